// The one computation shared among threads: workers started for the job and joined before
// it returns.
#include "framework/workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>   // sched_getaffinity
#include <thread>
#include <vector>

namespace {

const int MAXTHREADS = 8;

// The processors this process may run on (its affinity mask, which taskset and container
// limits narrow), not those of the machine; the machine's count where the mask cannot be read.
int processors()
{
    int n = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n < 1) n = static_cast<int>(std::thread::hardware_concurrency());
    return n < 1 ? 1 : (n > MAXTHREADS ? MAXTHREADS : n);
}

std::atomic<int> asked{0};   // setworkercount's value, 0 for one thread per processor

} // namespace

int workercount()
{
    const int n = asked.load();
    return n > 0 ? n : processors();
}

void setworkercount(int n)
{
    asked.store(n <= 0 ? 0 : std::min(n, MAXTHREADS));
}

void runpieces(long pieces, const std::function<void(long)>& piece)
{
    if (pieces <= 0) return;
    const long want = std::min(static_cast<long>(workercount()), pieces) - 1;
    if (want < 1) {
        for (long k = 0; k < pieces; ++k) piece(k);
        return;
    }
    // Every thread, the caller's too, takes the next piece not yet taken; a piece that throws
    // stops the taking of more, and the first exception goes to the caller.
    std::atomic<long> next{0};
    std::mutex lock;
    std::exception_ptr error;
    auto take = [&] {
        try {
            for (long k; (k = next.fetch_add(1)) < pieces;) piece(k);
        } catch (...) {
            next.store(pieces);
            std::lock_guard<std::mutex> lk(lock);
            if (!error) error = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(want));
    for (long w = 0; w < want; ++w) {
        try {
            threads.emplace_back(take);
        } catch (...) {
            break;   // a thread that cannot be started: the pieces go to those there are
        }
    }
    take();
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}
