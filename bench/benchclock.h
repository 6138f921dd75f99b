// The clocks of the window benchmarks (powderpaint.cpp, scenepaint.cpp): wall time since a
// moment, and the program's CPU time.
#ifndef VELDRIX_BENCH_BENCHCLOCK_H
#define VELDRIX_BENCH_BENCHCLOCK_H

#include <chrono>
#include <ctime>

using Clock = std::chrono::steady_clock;

inline double msince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The program's CPU time, all threads, in ms.
inline double cpums()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

#endif
