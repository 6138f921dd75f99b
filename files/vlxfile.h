// The native structure file (vlx): the reader rdfile, the writer wrtfile and the stream
// writer the probe and other tools use to hand a structure on as vlx text.
#ifndef VELDRIX_FILES_VLXFILE_H
#define VELDRIX_FILES_VLXFILE_H

#include <cstdio>

// Reads the vlx file at path into the input atoms, both crystal records, the title and the
// job-state values the file keeps. 1 read; 0 failed after a message (a file that cannot be
// opened as a regular file: "File open failed: " and the path), and then nothing of the
// current structure has changed.
int rdfile(const char* path);

// Writes the current structure to the document path of wxgen. The old file is replaced only
// when every write succeeded; false after a message otherwise, the old file then untouched. A
// structure whose cell the reader would refuse is not written ("File not saved: " and why).
bool wrtfile();

// Writes the current structure as vlx text to path in the same safe way as wrtfile, or to
// standard output when path is null or "-". False after a message when a write failed.
bool writevlxto(const char* path);

// Writes the current structure as vlx text to an open stream; false when the stream failed.
bool writevlx(FILE* f);

#endif
