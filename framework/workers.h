// Worker threads for the long loops over a large structure: a loop is cut into pieces that the
// workers and the calling thread take in turn. The threads are started once, on the first job
// that needs them, and wait between jobs, so a job costs a wake-up rather than a thread start.
#ifndef VELDRIX_FRAMEWORK_WORKERS_H
#define VELDRIX_FRAMEWORK_WORKERS_H

#include <functional>

// Threads a job is shared among, the caller included: 1 (no workers) to 8.
int workercount();

// Sets the number of threads later jobs use (1 to 8, clamped); 0 goes back to one per
// processor that the process may run on (its affinity mask). The pieces are the same either way, so no result depends on it.
void setworkercount(int n);

// Runs piece(k) once for every k in [0, pieces) and returns when all have run; the pieces must
// not depend on the order they run in. The workers take pieces and so does the caller, on its
// own when there are no workers, when the call comes from inside a piece or while another
// thread's job runs. An exception thrown by a piece is thrown again here once all have ended.
void runpieces(long pieces, const std::function<void(long)>& piece);

// The same, with the caller running alongside() instead of taking pieces; alongside may wait
// for pieces to end. Returns false, having run nothing, where only the caller could run the
// pieces (the caller then does the whole work itself).
bool runbeside(long pieces, const std::function<void(long)>& piece, const std::function<void()>& alongside);

// [0, n) cut into consecutive ranges of at least grain items, range(begin, end) run for each
// as a piece; a loop shorter than two grains is one range, run on the caller.
void runranges(long n, long grain, const std::function<void(long, long)>& range);

#endif
