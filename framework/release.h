// Large things given back off the caller's path: the return of a large block's pages to the
// system, or the dropping of a large file's old contents when it is written anew, takes
// milliseconds that a background thread can spend instead.
#ifndef VELDRIX_FRAMEWORK_RELEASE_H
#define VELDRIX_FRAMEWORK_RELEASE_H

// Frees a block had from malloc, calloc or the big-block functions (null is allowed): a block
// of several megabytes on the background thread, a smaller one at once.
void freelater(void* block);

// Whether a file of this many bytes is large enough for its old contents to be dropped on the
// background thread when a new file replaces it.
bool largefile(long long bytes);

// Closes fd on the background thread (at once where there is none): where fd holds the last
// reference to a file already taken out of its folder, its contents are dropped there.
void closelater(int fd);

// Waits until everything handed to the background thread has been given back.
void releasewait();

#endif
