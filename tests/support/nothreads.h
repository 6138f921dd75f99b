// For the tests of what the program does when no thread can be started.
#ifndef VELDRIX_TESTS_SUPPORT_NOTHREADS_H
#define VELDRIX_TESTS_SUPPORT_NOTHREADS_H

// Whether a child process of the user nobody (when run as root) with no processes allowed is
// refused new threads, as the no-threads tests need; they run their checks in such a child.
bool threadscanbedenied();

#endif
