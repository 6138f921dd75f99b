// The native structure file (vlx): the reader rdfile, the writer wrtfile and the stream
// writer the probe and other tools use to hand a structure on as vlx text.
#ifndef VELDRIX_FILES_VLXFILE_H
#define VELDRIX_FILES_VLXFILE_H

#include <cstdio>
#include <string>

// Reads the vlx file at path into the input atoms, both crystal records, the title and the
// job-state values the file keeps. 1 read; 0 failed after a message (a file that cannot be
// opened as a regular file: "File open failed: " and the path), and then nothing of the
// current structure has changed.
int rdfile(const char* path);

// The read error of the vlx file at path: the file, the number of the line where reading
// stopped and that line as read (vlxshownline), with why when given; without a line, why
// alone says what stopped the reading (the file ends inside an atom group, for one). Where the
// complete text of a save that did not finish stands beside the file, that file is named too
// (keptnote).
std::string vlxreaderror(const char* path, long number, const char* line, const char* why);

// A line as a message shows it: blanks at both ends removed, a character that is not printable
// ASCII as '?', at most 60 characters, then "..." when it was longer.
std::string vlxshownline(const char* line);

// A second line for a message about the file at path, naming the complete text of a save of
// it that did not finish (keptnewtext), or empty when there is none.
std::string keptnote(const char* path);

// Writes the current structure to the document path of wxgen. The old file is replaced only
// when every write succeeded; false after a message otherwise, the old file then untouched. A
// structure whose cell the reader would refuse is not written ("File not saved: " and why).
bool wrtfile();

// The message of a save that failed: what ("File write failed"), the file and why: that a
// folder or another file that is not a regular one stands at path, else the system's reason
// for the error number err (none when err is 0).
std::string savefailtext(const char* what, const char* path, int err);

// Writes the current structure as vlx text to path in the same safe way as wrtfile, or to
// standard output when path is null or "-". False after a message when a write failed.
bool writevlxto(const char* path);

// Writes the current structure as vlx text to an open stream; false when the stream failed.
bool writevlx(FILE* f);

#endif
