// The PostScript page writer: one page of the current pattern drawing, as an EPS file the
// user names or as a print job handed to the spooler.
#ifndef VELDRIX_OUTPUT_PSPAGE_H
#define VELDRIX_OUTPUT_PSPAGE_H

#include <string>

// Draws the page body of view kind (1 powder, 2 precession) in a frame of width by height
// dots; pspatternpage (output/drawhooks.h) by default. Null: the page carries no drawing.
extern void (*drawforpostsc)(int view, double xoff, double yoff, double width, double height);

// Hands a finished print file to the spooler and waits for it; returns why the job was not
// sent (the spooler could not be started, or it failed), empty when it was. The default,
// runlpr, runs "lpr" with the file.
extern std::string (*psspool)(const char* path);
std::string runlpr(const char* path);

// Runs program with the file as its one argument (searched on PATH, no shell) and waits for
// it: the message of a job that was not sent, naming the program and the system's reason, or
// empty when it ended with status 0.
std::string runspooler(const char* program, const char* path);

// Writes one page. Offsets and extents are dots of the PostScript resolution, measured
// inwards from the margins along the paper's width (x) and height (y).
void psout(double xoff, double yoff, double width, double height, int view);

// The page writer of a three-dimensional view: the image header of an RGB image, no data.
void ps3dout(double xoff, double yoff, double width, double height, int view);

#endif
