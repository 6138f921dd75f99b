// The PostScript page writer: one page of the current pattern drawing, as an EPS file the
// user names or as a print job handed to the spooler.
#ifndef VELDRIX_OUTPUT_PSPAGE_H
#define VELDRIX_OUTPUT_PSPAGE_H

// Draws the page body of view kind (1 powder, 2 precession) in a frame of width by height
// dots; pspatternpage (output/drawhooks.h) by default. Null: the page carries no drawing.
extern void (*drawforpostsc)(int view, double xoff, double yoff, double width, double height);

// Hands a finished print file to the spooler and waits for it; its exit status is not
// examined. The default runs "lpr" with the file.
extern void (*psspool)(const char* path);

// Writes one page. Offsets and extents are dots of the PostScript resolution, measured
// inwards from the margins along the paper's width (x) and height (y).
void psout(double xoff, double yoff, double width, double height, int view);

// The page writer of a three-dimensional view: the image header of an RGB image, no data.
void ps3dout(double xoff, double yoff, double width, double height, int view);

#endif
