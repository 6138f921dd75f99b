// Long listings written in order while their lines are put together on several threads.
#include "framework/listrows.h"

#include "framework/workers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Rows in one run: tens of kilobytes of text, few enough runs to wait on, enough to share.
const long RUN = 1024;
// Below this many runs the threads would cost more than they save.
const long FEWRUNS = 4;

struct Slot {
    std::string text;               // the text of the run last put together here, kept for its room
    std::atomic<long> run{-1};      // the run the text holds, -1 while none is ready
};

// The slots are kept from one listing to the next, with the room their texts have taken, so a
// listing does not begin by asking the system for fresh pages; a listing made while another
// holds them (on another thread) makes its own.
std::mutex kept;
std::unique_ptr<Slot[]> keptring;
long keptsize = 0;

// Waits until ready() holds. The waits are for a run being put together, a fraction of a
// millisecond, so they spin (giving the processor up between looks) rather than sleep: on a
// virtual machine the wake-up of a sleeping thread costs more than the run.
template <class Ready>
void waitfor(Ready ready)
{
    for (int spins = 0; !ready(); ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        if (spins < 64) {
            __builtin_ia32_pause();
            continue;
        }
#endif
        std::this_thread::yield();
    }
}

} // namespace

void listrows(FILE* f, long n, const std::function<void(ListBlock&, long)>& row)
{
    const long runs = (n + RUN - 1) / RUN;
    if (runs >= FEWRUNS && workercount() > 1) {
        // A ring of slots, a few per thread: run r goes into slot r % size once the run before
        // it in that slot has been written, so the text in memory stays within the ring.
        const long size = 2L * workercount();
        std::unique_lock<std::mutex> own(kept, std::try_to_lock);
        std::unique_ptr<Slot[]> mine;
        if (!own.owns_lock() || keptsize < size) {
            mine.reset(new Slot[static_cast<size_t>(size)]);
        }
        Slot* ring = mine ? mine.get() : keptring.get();
        for (long k = 0; k < size; ++k) ring[k].run.store(-1);
        std::atomic<long> written{0};   // runs written so far
        std::atomic<bool> failed{false};
        auto piece = [&](long r) {
            Slot& s = ring[static_cast<size_t>(r % size)];
            waitfor([&] { return failed.load(std::memory_order_acquire) || written.load(std::memory_order_acquire) > r - size; });
            if (failed.load()) return;
            try {
                ListBlock out(s.text);
                const long end = std::min(n, (r + 1) * RUN);
                for (long i = r * RUN; i < end; ++i) row(out, i);
            } catch (...) {
                failed.store(true, std::memory_order_release);
                throw;
            }
            s.run.store(r, std::memory_order_release);
        };
        auto writer = [&] {
            for (long r = 0; r < runs; ++r) {
                Slot& s = ring[static_cast<size_t>(r % size)];
                waitfor([&] { return failed.load(std::memory_order_acquire) || s.run.load(std::memory_order_acquire) == r; });
                if (failed.load()) return;
                fwrite(s.text.data(), 1, s.text.size(), f);
                written.store(r + 1, std::memory_order_release);
            }
        };
        const bool done = runbeside(runs, piece, writer);
        if (mine && own.owns_lock()) {
            keptring = std::move(mine);
            keptsize = size;
        }
        if (done) return;
    }
    ListBlock out(f);
    for (long i = 0; i < n; ++i) row(out, i);
}

long RowsAhead::cut(long n, long grain)
{
    clear();
    n_ = n < 0 ? 0 : n;
    if (grain < 1) grain = 1;
    // As runranges cuts a loop: a few pieces per thread, so that a slow one does not hold the
    // rest up, and one where the loop is short.
    runs_ = std::max(1L, std::min(n_ / grain, 4L * workercount()));
    if (n_ == 0) runs_ = 0;
    if (texts_.size() < static_cast<size_t>(runs_)) texts_.resize(static_cast<size_t>(runs_));
    used_.assign(texts_.size(), 0);
    return runs_;
}

void RowsAhead::write(FILE* f)
{
    for (long k = 0; k < runs_; ++k) {
        const size_t n = used_[static_cast<size_t>(k)];
        if (n > 0) fwrite(texts_[static_cast<size_t>(k)].data(), 1, n, f);
    }
    clear();
}

void RowsAhead::clear()
{
    // The room is kept for the next listing, unless it has grown past what a long listing
    // needs again soon.
    const size_t KEEP = size_t(16) << 20;
    size_t room = 0;
    for (const std::string& t : texts_) room += t.size();
    if (room > KEEP) texts_.clear();
    used_.assign(texts_.size(), 0);
    runs_ = 0;
    n_ = 0;
}
