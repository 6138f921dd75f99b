// The workers of the one computation shared among threads: every piece run once on any thread
// count, a count of one runs every piece on the caller, exceptions come back to the caller,
// no thread outlives its job, and with no threads to be had the caller does the work itself.
#include "framework/workers.h"

#include "tests/support/isolation.h"
#include "tests/support/nothreads.h"
#include "tests/support/threadcount.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Every test leaves the thread count as one per processor.
class Workers : public ::testing::Test {
protected:
    void TearDown() override { setworkercount(0); }
};

// One counter per piece, so that a piece run twice or never shows.
struct Tally {
    explicit Tally(long n) : hits(new std::atomic<int>[static_cast<size_t>(n)]), n(n)
    {
        for (long k = 0; k < n; ++k) hits[k].store(0);
    }
    void hit(long k)
    {
        ASSERT_GE(k, 0);
        ASSERT_LT(k, n);
        hits[k].fetch_add(1);
    }
    // The first piece not run exactly once, or -1.
    long wrong() const
    {
        for (long k = 0; k < n; ++k)
            if (hits[k].load() != 1) return k;
        return -1;
    }
    std::unique_ptr<std::atomic<int>[]> hits;
    long n;
};

// Waits for a condition another thread makes true; the tests only wait on work that runs.
template <class F>
void until(F done)
{
    while (!done()) std::this_thread::yield();
}

// The body of the no-threads test, in its child: the exit code names the first check that failed.
void withoutthreads()
{
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
    setworkercount(8);
    Tally t(1000);
    runpieces(1000, [&](long k) { t.hit(k); });
    if (t.wrong() != -1) _exit(12);
    _exit(0);
}

} // namespace

// The processors this process may run on, at most 8.
int allowedprocessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    const int hw = n > 0 ? n : static_cast<int>(std::thread::hardware_concurrency());
    return hw < 1 ? 1 : std::min(hw, 8);
}

TEST_F(Workers, CountIsClampedAndZeroIsOnePerProcessor)
{
    const int perprocessor = allowedprocessors();
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {8, 8}, {9, 8}, {100, 8}, {0, perprocessor}, {-3, perprocessor}};
    for (const auto& c : cases) {
        setworkercount(c.first);
        EXPECT_EQ(workercount(), c.second) << c.first;
    }
}

// Under a mask of fewer processors (taskset, a container's limit) the jobs run on as many
// threads as the mask allows, not on one per processor of the machine.
TEST_F(Workers, ProcessorsAreThoseTheProcessMayRunOn)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cpus.push_back(c);
    for (size_t allowed : {size_t(1), size_t(2)}) {
        if (cpus.size() < allowed) continue;
        const int r = inchild([&]() -> int {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            for (size_t k = 0; k < allowed; ++k) CPU_SET(cpus[k], &mask);
            if (sched_setaffinity(0, sizeof mask, &mask) != 0) return 1;
            setworkercount(0);
            return workercount() == static_cast<int>(allowed) ? 0 : 2;
        });
        EXPECT_EQ(r, 0) << allowed << " processors allowed: 1 no mask set, 2 another thread count";
    }
}

TEST_F(Workers, EveryPieceRunsOnceWhateverTheThreadCount)
{
    // No pieces, one, fewer than the threads, about as many, and many more.
    for (int threads : {1, 2, 8, 0}) {
        setworkercount(threads);
        for (long pieces : {0L, 1L, 3L, 7L, 8L, 9L, 1000L, 100000L}) {
            Tally t(pieces);
            runpieces(pieces, [&](long k) { t.hit(k); });
            EXPECT_EQ(t.wrong(), -1) << threads << " threads, " << pieces << " pieces";
        }
    }
    runpieces(-5, [](long) { FAIL() << "a negative count runs nothing"; });
}

TEST_F(Workers, NoThreadOutlivesItsJobAndOneRunsOnTheCaller)
{
    // Jobs one after another: while a job runs its workers are there (as many as asked, the
    // caller one of them), and when it returns every one has ended.
    const int before = threadsnow();
    ASSERT_GT(before, 0);
    for (int threads : {2, 4, 8}) {
        setworkercount(threads);
        for (int job = 0; job < 20; ++job) {
            std::atomic<int> started{0}, most{0};
            runpieces(threads, [&](long) {
                // Each piece waits until every thread has one, so all are seen at once.
                started.fetch_add(1);
                until([&] { return started.load() == threads; });
                const int n = threadsnow();
                int m = most.load();
                while (n > m && !most.compare_exchange_weak(m, n)) {
                }
            });
            EXPECT_EQ(most.load(), before + threads - 1) << threads << " threads: the workers beside the caller";
            EXPECT_EQ(threadsonceended(before), before) << threads << " threads, job " << job << ": every worker ended";
        }
    }
    // A count of one: every piece on the caller and no thread started.
    setworkercount(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<long> elsewhere{0};
    std::atomic<int> most{0};
    runpieces(5000, [&](long) {
        if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
        if (threadsnow() > most.load()) most.store(threadsnow());
    });
    EXPECT_EQ(elsewhere.load(), 0);
    EXPECT_EQ(most.load(), before);
    EXPECT_EQ(threadsonceended(before), before);
}

TEST_F(Workers, WorkersRunBesideTheCaller)
{
    // Pieces that each wait until all have started end only if they run on threads at once.
    for (int threads : {2, 4}) {
        setworkercount(threads);
        std::atomic<int> started{0};
        std::vector<std::thread::id> where(static_cast<size_t>(threads));
        runpieces(threads, [&](long k) {
            started.fetch_add(1);
            where[static_cast<size_t>(k)] = std::this_thread::get_id();
            until([&] { return started.load() == threads; });
        });
        std::sort(where.begin(), where.end());
        EXPECT_EQ(std::unique(where.begin(), where.end()) - where.begin(), threads) << threads << " threads";
    }
}

TEST_F(Workers, JobsFromInsidePiecesComplete)
{
    setworkercount(4);
    const long outer = 40, inner = 25;
    Tally t(outer * inner);
    runpieces(outer, [&](long i) { runpieces(inner, [&](long j) { t.hit(i * inner + j); }); });
    EXPECT_EQ(t.wrong(), -1);
}

TEST_F(Workers, ExceptionFromAPieceReachesTheCallerAndTheNextJobRuns)
{
    // One piece failing, and every piece failing (on the workers and the caller at once).
    struct Case {
        int threads;
        long pieces;
        long bad;   // the failing piece, or -1 for all
    };
    const Case cases[] = {{1, 100, 50}, {4, 100, 0}, {4, 100, 99}, {4, 1000, 500}, {8, 1000, -1}, {8, 3, -1}};
    const int before = threadsnow();
    for (const Case& c : cases) {
        setworkercount(c.threads);
        std::atomic<long> ran{0};
        EXPECT_THROW(runpieces(c.pieces,
                               [&](long k) {
                                   ran.fetch_add(1);
                                   if (c.bad < 0 || k == c.bad) throw std::runtime_error("piece failed");
                               }),
                     std::runtime_error)
            << c.threads << " threads, piece " << c.bad;
        EXPECT_LE(ran.load(), c.pieces);
        EXPECT_EQ(threadsnow(), before) << "every worker ended after a failure";
        // The next job runs in full.
        Tally t(5000);
        runpieces(5000, [&](long k) { t.hit(k); });
        EXPECT_EQ(t.wrong(), -1) << "after a failure with " << c.threads << " threads";
    }
}

TEST_F(Workers, WithNoThreadsToBeHadTheCallerDoesTheWork)
{
    if (!threadscanbedenied()) GTEST_SKIP() << "new threads cannot be refused here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh child that may start no thread: the job runs on the caller, in full.
    EXPECT_EXIT(withoutthreads(), ::testing::ExitedWithCode(0), "");
}
