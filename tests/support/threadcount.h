// The threads of the test process as the system lists them (/proc/self/task), for the tests
// that no thread outlives the work it was started for.
#ifndef VELDRIX_TESTS_SUPPORT_THREADCOUNT_H
#define VELDRIX_TESTS_SUPPORT_THREADCOUNT_H

// The threads listed now.
int threadsnow();

// The threads once those that ended are gone from the list: a joined thread can stay listed for
// a moment while the system releases it (long on a loaded machine), so the count is read again
// for up to half a second while it stands above the one expected.
int threadsonceended(int expected);

#endif
