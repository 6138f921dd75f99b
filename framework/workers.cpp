// Worker threads for the long loops over a large structure.
#include "framework/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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

// Set on the threads while they run pieces, so that a job asked for from a piece runs there.
thread_local bool inpiece = false;

// Gives the processor a moment while waiting for another thread: a pause most times, the
// processor itself now and then.
void relax(unsigned long spins)
{
#if defined(__x86_64__) || defined(__i386__)
    if (spins % 64 != 63) {
        __builtin_ia32_pause();
        return;
    }
#endif
    (void)spins;
    std::this_thread::yield();
}

// How long a worker keeps looking for the next job before it sleeps. The jobs of one
// computation come a fraction of a millisecond apart, and on a virtual machine waking a
// sleeping thread costs hundreds of microseconds, more than a whole job of a mid-sized cell.
const auto LINGER = std::chrono::milliseconds(2);

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lk(m_);
            stop_.store(true);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs the job on want workers (started as needed) and, unless alongside, on the caller.
    // False when no worker could be had.
    bool run(int want, long pieces, const std::function<void(long)>& piece, const std::function<void()>* alongside)
    {
        while (static_cast<int>(threads_.size()) < want) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (...) {
                break;   // a thread that cannot be started: the job runs on those there are
            }
        }
        want = std::min(want, static_cast<int>(threads_.size()));
        if (want < 1) return false;
        piece_ = &piece;
        pieces_ = pieces;
        next_.store(0);
        error_ = nullptr;
        ended_.store(0);
        // The ticket holds the job's number, the workers it wants and those that have joined
        // it, in one word: a worker still looking at the last job, full, sees that job's own
        // want with it, never this one's, and cannot join the old ticket before it is replaced.
        const unsigned long job = (ticket_.load() >> 16) + 1;
        ticket_.store(job << 16 | static_cast<unsigned long>(want) << 8);
        if (sleepers_.load() > 0) {
            std::lock_guard<std::mutex> lk(m_);
            wake_.notify_all();
        }

        std::exception_ptr mine;
        try {
            if (alongside) {
                (*alongside)();
            } else {
                // A job asked for from a piece the caller runs runs there, as on a worker.
                inpiece = true;
                take();
                inpiece = false;
            }
        } catch (...) {
            inpiece = false;
            mine = std::current_exception();
            next_.store(pieces_);   // the pieces not yet taken are given up
        }
        for (unsigned long spins = 0; ended_.load(std::memory_order_acquire) != want; ++spins) relax(spins);
        piece_ = nullptr;
        std::exception_ptr e = mine ? mine : error_;
        if (e) std::rethrow_exception(e);
        return true;
    }

private:
    void take()
    {
        for (long k; (k = next_.fetch_add(1)) < pieces_;) (*piece_)(k);
    }

    // Waits for a job after the one numbered seen; false when the pool stops.
    bool await(unsigned long seen)
    {
        const auto until = std::chrono::steady_clock::now() + LINGER;
        for (unsigned long spins = 0;; ++spins) {
            if (stop_.load()) return false;
            if ((ticket_.load(std::memory_order_acquire) >> 16) != seen) return true;
            if (spins % 256 == 255 && std::chrono::steady_clock::now() > until) break;
            relax(spins);
        }
        std::unique_lock<std::mutex> lk(m_);
        sleepers_.fetch_add(1);
        wake_.wait(lk, [&] { return stop_.load() || (ticket_.load() >> 16) != seen; });
        sleepers_.fetch_sub(1);
        return !stop_.load();
    }

    void serve()
    {
        unsigned long seen = 0;
        while (await(seen)) {
            unsigned long t = ticket_.load(std::memory_order_acquire);
            const unsigned long job = t >> 16;
            seen = job;
            // Joins the job if it still wants workers, counted on the ticket of that very job.
            bool joined = false;
            while ((t >> 16) == job && (t & 0xff) < ((t >> 8) & 0xff)) {
                if (ticket_.compare_exchange_weak(t, t + 1)) {
                    joined = true;
                    break;
                }
            }
            if (!joined) continue;
            inpiece = true;
            try {
                take();
            } catch (...) {
                std::lock_guard<std::mutex> lk(m_);
                if (!error_) error_ = std::current_exception();
                next_.store(pieces_);
            }
            inpiece = false;
            ended_.fetch_add(1, std::memory_order_release);
        }
    }

    std::mutex m_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;   // the caller's (jobs are one at a time)
    std::atomic<bool> stop_{false};
    std::atomic<int> sleepers_{0};
    // The job in hand, set before its ticket is given out.
    const std::function<void(long)>* piece_ = nullptr;
    long pieces_ = 0;
    std::atomic<long> next_{0};
    std::exception_ptr error_;
    std::atomic<int> ended_{0};
    std::atomic<unsigned long> ticket_{0};
};

Pool& pool()
{
    static Pool p;
    return p;
}

// One job at a time: a second thread's job runs on that thread.
std::mutex jobs;

void alone(long pieces, const std::function<void(long)>& piece)
{
    for (long k = 0; k < pieces; ++k) piece(k);
}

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
    const int want = std::min(static_cast<long>(workercount()), pieces) - 1;
    if (want < 1 || inpiece) return alone(pieces, piece);
    std::unique_lock<std::mutex> lk(jobs, std::try_to_lock);
    if (!lk.owns_lock() || !pool().run(want, pieces, piece, nullptr)) alone(pieces, piece);
}

bool runbeside(long pieces, const std::function<void(long)>& piece, const std::function<void()>& alongside)
{
    const int want = static_cast<int>(std::min(static_cast<long>(workercount()) - 1, std::max(pieces, 1L)));
    if (want < 1 || inpiece) return false;
    std::unique_lock<std::mutex> lk(jobs, std::try_to_lock);
    if (!lk.owns_lock()) return false;
    return pool().run(want, pieces, piece, &alongside);
}

void runranges(long n, long grain, const std::function<void(long, long)>& range)
{
    if (n <= 0) return;
    if (grain < 1) grain = 1;
    // A few pieces per thread, so that a slow one does not hold the rest up.
    const long pieces = std::min(n / grain, 4L * workercount());
    if (pieces < 2) return range(0, n);
    runpieces(pieces, [&](long k) { range(n * k / pieces, n * (k + 1) / pieces); });
}
