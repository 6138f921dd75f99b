// Large things given back off the caller's path: the return of a large block's pages to the
// system, or the dropping of a large file's old contents when it is written anew, takes
// milliseconds that a background thread can spend instead.
#ifndef VELDRIX_FRAMEWORK_RELEASE_H
#define VELDRIX_FRAMEWORK_RELEASE_H

#include <cstdio>

// Frees a block had from malloc, calloc or the big-block functions (null is allowed): a block
// of several megabytes on the background thread, a smaller one at once.
void freelater(void* block);

// Opens path for writing as fopen(path, "w") does. Where path is a large regular file of the
// user's own with no other name, the old file is taken out of the directory and a new one of
// the same mode made in its place, and the old contents are dropped on the background thread;
// otherwise, or where any of that cannot be done, it is fopen(path, "w") itself.
FILE* openrewrite(const char* path);

// Waits until everything handed to the background thread has been given back.
void releasewait();

#endif
