// The one computation the program shares among threads: the structure factors of a large
// cell, which a user would otherwise wait seconds for. A job is cut into pieces; runpieces
// starts its workers, the caller takes pieces beside them, and every worker has ended when it
// returns. No thread is kept, none writes a file or a program-wide record.
#ifndef VELDRIX_FRAMEWORK_WORKERS_H
#define VELDRIX_FRAMEWORK_WORKERS_H

#include <functional>

// Threads a job is shared among, the caller included: 1 (the caller alone) to 8.
int workercount();

// Sets the number of threads later jobs use (1 to 8, clamped); 0 goes back to one per
// processor that the process may run on (its affinity mask). The pieces are the same either
// way, so no result depends on it.
void setworkercount(int n);

// Runs piece(k) once for every k in [0, pieces) and returns when all have run and every
// worker has ended; the pieces must not depend on the order they run in and must write only
// what is their own. With a count of 1, or where no thread can be started, the caller runs
// every piece itself. An exception thrown by a piece is thrown again here once all have ended.
void runpieces(long pieces, const std::function<void(long)>& piece);

#endif
