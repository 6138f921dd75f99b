// Opening a file that the program reads: only a regular file is opened. A named pipe would
// hold the open (and the program) until some writer comes, a device could give endless input,
// and a directory reads as an empty file. The open does not wait: it is made without blocking
// and checked on the descriptor it gave, so no other file can take the name between the check
// and the read.
#ifndef VELDRIX_FRAMEWORK_REGULARFILE_H
#define VELDRIX_FRAMEWORK_REGULARFILE_H

#include <cstdio>

// A descriptor open for reading on the regular file at path (O_RDONLY | O_CLOEXEC | flags,
// blocking reads), or -1 with errno set (EINVAL when path names no regular file).
int openregularfd(const char* path, int flags = 0);

// The same as a stream opened with mode (a read mode: "r" or "rb"); null with errno set.
FILE* openregular(const char* path, const char* mode = "r");

// True when path names a regular file: for readers that open a name themselves (the toolkit's
// image and text readers).
bool isregularfile(const char* path);

#endif
