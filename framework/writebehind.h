// A file whose text is written by a background thread, in the order it was put, while the
// program goes on: handing megabytes of a listing to the system takes longer than putting them
// together.
#ifndef VELDRIX_FRAMEWORK_WRITEBEHIND_H
#define VELDRIX_FRAMEWORK_WRITEBEHIND_H

#include <cstdio>

// A stream for writing that takes f over: whatever is written to it reaches f in the same
// order, written by the background thread, and fclose on it writes the rest, closes f and
// gives what fclose(f) would (EOF as well where a write failed). The stream does not seek.
// Where no such stream or thread can be had, f itself.
FILE* writebehind(FILE* f);

#endif
