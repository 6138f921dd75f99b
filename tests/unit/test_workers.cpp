// Worker threads for long loops: every piece run once on any thread count, jobs asked for from
// inside a piece or from a second thread run on the caller, exceptions come back to the caller
// and leave the pool usable, and with no threads to be had the caller does the work itself.
#include "framework/workers.h"

#include "tests/support/isolation.h"
#include "tests/support/nothreads.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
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
    bool ran = false;
    if (runbeside(10, [&](long) { ran = true; }, [&] { ran = true; }) || ran) _exit(13);
    Tally r(5000);
    runranges(5000, 1, [&](long b, long e) {
        for (long i = b; i < e; ++i) r.hit(i);
    });
    if (r.wrong() != -1) _exit(14);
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

TEST_F(Workers, ShortJobsOneAfterAnotherEachGetTheirOwnWorkers)
{
    // Jobs wanting few workers and many in turn, each handed to workers still waking from the
    // last: a worker late for a full job must not be counted in the next one (the caller would
    // wait for it for ever) nor run that job's pieces.
    setworkercount(8);
    for (int job = 0; job < 20000; ++job) {
        const long pieces = job % 2 ? 8 : 2 + job % 3;
        Tally t(pieces);
        runpieces(pieces, [&](long k) { t.hit(k); });
        ASSERT_EQ(t.wrong(), -1) << "job " << job;
    }
}

TEST_F(Workers, JobsFromInsidePiecesRunThereAndComplete)
{
    setworkercount(4);
    const long outer = 40, inner = 25;
    Tally t(outer * inner);
    runpieces(outer, [&](long i) {
        runpieces(inner, [&](long j) { t.hit(i * inner + j); });
        // A job that needs the caller beside the workers cannot have them from a piece.
        bool ran = false;
        EXPECT_FALSE(runbeside(3, [&](long) { ran = true; }, [&] { ran = true; }));
        EXPECT_FALSE(ran);
    });
    EXPECT_EQ(t.wrong(), -1);

    // Ranges within ranges.
    Tally r(100 * 50);
    runranges(100, 1, [&](long b, long e) {
        for (long i = b; i < e; ++i)
            runranges(50, 1, [&](long b2, long e2) {
                for (long j = b2; j < e2; ++j) r.hit(i * 50 + j);
            });
    });
    EXPECT_EQ(r.wrong(), -1);
}

TEST_F(Workers, ExceptionFromAPieceReachesTheCallerAndThePoolGoesOn)
{
    // One piece failing, and every piece failing (on the workers and the caller at once).
    struct Case {
        int threads;
        long pieces;
        long bad;   // the failing piece, or -1 for all
    };
    const Case cases[] = {{1, 100, 50}, {4, 100, 0}, {4, 100, 99}, {4, 1000, 500}, {8, 1000, -1}, {8, 3, -1}};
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
        // The next job runs in full.
        Tally t(5000);
        runpieces(5000, [&](long k) { t.hit(k); });
        EXPECT_EQ(t.wrong(), -1) << "after a failure with " << c.threads << " threads";
    }

    // A failing alongside, with the pieces still running on the workers.
    setworkercount(4);
    Tally t(200);
    EXPECT_THROW(runbeside(200, [&](long k) { t.hit(k); }, [] { throw std::logic_error("alongside failed"); }),
                 std::logic_error);
    Tally after(300);
    runpieces(300, [&](long k) { after.hit(k); });
    EXPECT_EQ(after.wrong(), -1);
}

TEST_F(Workers, BesideRunsTheCallerAlongsideThePieces)
{
    const std::thread::id caller = std::this_thread::get_id();
    for (int threads : {2, 4, 8}) {
        setworkercount(threads);
        for (long pieces : {0L, 1L, 3L, 50L, 5000L}) {
            Tally t(pieces);
            std::atomic<long> done{0}, oncaller{0};
            bool besideran = false;
            // The alongside waits for every piece: this ends only if the workers run them.
            const bool shared = runbeside(
                pieces,
                [&](long k) {
                    if (std::this_thread::get_id() == caller) oncaller.fetch_add(1);
                    t.hit(k);
                    done.fetch_add(1, std::memory_order_release);
                },
                [&] {
                    besideran = std::this_thread::get_id() == caller;
                    until([&] { return done.load(std::memory_order_acquire) == pieces; });
                });
            EXPECT_TRUE(shared) << threads << " threads, " << pieces << " pieces";
            EXPECT_TRUE(besideran);
            EXPECT_EQ(oncaller.load(), 0);
            EXPECT_EQ(t.wrong(), -1) << threads << " threads, " << pieces << " pieces";
        }
    }

    // Only the caller allowed: nothing runs and the caller is told to do the work.
    setworkercount(1);
    bool ran = false;
    EXPECT_FALSE(runbeside(10, [&](long) { ran = true; }, [&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(Workers, SecondThreadsJobRunsOnThatThreadMeanwhile)
{
    setworkercount(4);
    std::atomic<bool> otherdone{false};
    Tally mine(100), theirs(1000);
    std::thread::id theirthread;
    bool theirbeside = true, theirbesideran = false;
    std::atomic<long> theirsoff{0};
    const bool shared = runbeside(
        100, [&](long k) { mine.hit(k); },
        [&] {
            // While this job holds the workers another thread asks for two jobs of its own.
            std::thread other([&] {
                theirthread = std::this_thread::get_id();
                runpieces(1000, [&](long k) {
                    if (std::this_thread::get_id() != theirthread) theirsoff.fetch_add(1);
                    theirs.hit(k);
                });
                theirbeside = runbeside(5, [&](long) { theirbesideran = true; }, [&] { theirbesideran = true; });
                otherdone.store(true);
            });
            until([&] { return otherdone.load(); });
            other.join();
        });
    EXPECT_TRUE(shared);
    EXPECT_EQ(mine.wrong(), -1);
    EXPECT_EQ(theirs.wrong(), -1);
    EXPECT_EQ(theirsoff.load(), 0) << "the second job ran on its own thread";
    EXPECT_FALSE(theirbeside);
    EXPECT_FALSE(theirbesideran);
}

TEST_F(Workers, RangesCoverTheLoopOnceInOrder)
{
    const std::thread::id caller = std::this_thread::get_id();
    struct Case {
        long n, grain;
    };
    // Empty, shorter than two grains (one range), exactly two grains, grain 0 taken as 1, long.
    const Case cases[] = {{0, 10},  {-4, 1},  {1, 1},    {5, 10},   {19, 10},   {20, 10},
                          {21, 10}, {7, 0},   {1000, 1}, {1000, 3}, {100003, 7}, {1L << 20, 4096}};
    for (int threads : {1, 3, 8}) {
        setworkercount(threads);
        for (const Case& c : cases) {
            std::mutex m;
            std::vector<std::pair<long, long>> ranges;
            std::vector<std::thread::id> where;
            runranges(c.n, c.grain, [&](long b, long e) {
                std::lock_guard<std::mutex> lk(m);
                ranges.emplace_back(b, e);
                where.push_back(std::this_thread::get_id());
            });
            std::sort(ranges.begin(), ranges.end());
            const long grain = std::max(c.grain, 1L);
            const std::string what = std::to_string(c.n) + "/" + std::to_string(c.grain) + " on " + std::to_string(threads);
            if (c.n <= 0) {
                EXPECT_TRUE(ranges.empty()) << what;
                continue;
            }
            long at = 0;
            for (const auto& r : ranges) {
                EXPECT_EQ(r.first, at) << what;
                EXPECT_GE(r.second - r.first, std::min(grain, c.n)) << what;
                at = r.second;
            }
            EXPECT_EQ(at, c.n) << what;
            if (c.n < 2 * grain) {
                ASSERT_EQ(ranges.size(), 1u) << what;
                EXPECT_EQ(where[0], caller) << what << ": a short loop runs on the caller";
            }
        }
    }
}

TEST_F(Workers, WithNoThreadsToBeHadTheCallerDoesTheWork)
{
    if (!threadscanbedenied()) GTEST_SKIP() << "new threads cannot be refused here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh child that may start no thread: the jobs run on the caller, in full, and a job
    // needing the caller beside the workers is refused with nothing run.
    EXPECT_EXIT(withoutthreads(), ::testing::ExitedWithCode(0), "");
}
