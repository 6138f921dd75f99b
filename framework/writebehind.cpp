// A file whose text is written by a background thread, in the order it was put.
#include "framework/writebehind.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace {

// Text goes to the thread a block at a time; the blocks are used again once written, and no
// more than MAXBLOCKS are ever made, so a fast writer waits for the file instead of filling
// memory.
const size_t BLOCK = size_t(256) << 10;
const size_t MAXBLOCKS = 64;
// How long the thread looks for the next block before it sleeps.
const auto LINGER = std::chrono::milliseconds(2);
// The stream's own buffer, between the program's writes and the blocks.
const size_t STREAMBUF = size_t(64) << 10;

struct Block {
    std::unique_ptr<char[]> data{new char[BLOCK]};
    size_t used = 0;
};

// Written blocks kept for the next stream, so that one does not begin with fresh pages.
const size_t KEPTBLOCKS = 16;
std::mutex keptlock;
std::vector<std::unique_ptr<Block>> kept;

std::unique_ptr<Block> keptblock()
{
    std::lock_guard<std::mutex> lk(keptlock);
    if (kept.empty()) return nullptr;
    std::unique_ptr<Block> b = std::move(kept.back());
    kept.pop_back();
    return b;
}

class Behind;

// The thread that serves the streams, one at a time: started with the first, it waits between
// streams (looking for the next a moment before it sleeps), so a listing does not pay for a
// thread's start and end. A stream opened while it serves another has a thread of its own.
class Runner {
public:
    ~Runner()
    {
        if (!thread_.joinable()) return;
        // A stream still open as the program ends is never closed: its thread is left to go
        // with the process rather than waited for.
        if (busy_.load()) {
            thread_.detach();
            return;
        }
        {
            std::lock_guard<std::mutex> lk(m_);
            stop_.store(true);
        }
        cv_.notify_all();
        thread_.join();
    }

    // Serves b on the thread; false when it serves another stream or cannot be started.
    bool post(Behind* b)
    {
        if (busy_.exchange(true)) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { loop(); });
            } catch (...) {
                busy_.store(false);
                return false;
            }
        }
        task_.store(b);
        if (sleeping_.load()) {
            std::lock_guard<std::mutex> lk(m_);
            cv_.notify_all();
        }
        return true;
    }

private:
    void loop();

    std::mutex m_;
    std::condition_variable cv_;
    std::thread thread_;
    std::atomic<Behind*> task_{nullptr};
    std::atomic<bool> busy_{false}, sleeping_{false}, stop_{false};
};

Runner& runner()
{
    static Runner r;
    return r;
}

class Behind {
public:
    explicit Behind(FILE* f) : f_(f) {}

    bool start()
    {
        if (runner().post(this)) {
            pooled_ = true;
            return true;
        }
        try {
            thread_ = std::thread([this] { serve(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    // Called by the runner once serve has returned; the stream may then be deleted at once.
    void served()
    {
        std::lock_guard<std::mutex> lk(m_);
        ended_ = true;
        done_.notify_all();
    }

    void put(const char* s, size_t n)
    {
        while (n > 0) {
            if (!current_) current_ = take();
            const size_t k = std::min(n, BLOCK - current_->used);
            memcpy(current_->data.get() + current_->used, s, k);
            current_->used += k;
            s += k;
            n -= k;
            if (current_->used == BLOCK) hand();
        }
    }

    // Writes the rest, ends the thread and closes the file: fclose's result, EOF where any
    // write failed.
    int finish()
    {
        if (!pooled_ && !thread_.joinable()) return 0;   // never started: f is not the stream's
        if (current_ && current_->used > 0) hand();
        {
            std::lock_guard<std::mutex> lk(m_);
            closing_ = true;
            ready_.store(true, std::memory_order_release);
        }
        work_.notify_all();
        if (pooled_) {
            std::unique_lock<std::mutex> lk(m_);
            done_.wait(lk, [this] { return ended_; });
        } else {
            thread_.join();
        }
        {
            std::lock_guard<std::mutex> lk(keptlock);
            while (!free_.empty() && kept.size() < KEPTBLOCKS) {
                kept.push_back(std::move(free_.back()));
                free_.pop_back();
            }
        }
        const int r = fclose(f_);
        return failed_ ? EOF : r;
    }

    // Writes the blocks as they come, until the stream closes.
    void serve()
    {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            if (full_.empty()) {
                if (closing_) return;
                // The next block of a long listing comes soon: the thread looks for it a
                // while before it sleeps, as a wake-up costs more than the wait.
                lk.unlock();
                const auto until = std::chrono::steady_clock::now() + LINGER;
                for (unsigned long spins = 1; !ready_.load(std::memory_order_acquire); ++spins) {
                    if (spins % 64 == 0) {
                        if (std::chrono::steady_clock::now() > until) break;
                        std::this_thread::yield();
                    }
                }
                lk.lock();
                if (!full_.empty() || closing_) continue;
                idle_ = true;
                work_.wait(lk, [this] { return closing_ || !full_.empty(); });
                idle_ = false;
                continue;
            }
            std::unique_ptr<Block> b = std::move(full_.front());
            full_.pop_front();
            ready_.store(!full_.empty() || closing_, std::memory_order_release);
            lk.unlock();
            if (fwrite(b->data.get(), 1, b->used, f_) != b->used) failed_ = true;
            lk.lock();
            free_.push_back(std::move(b));
            if (waiting_) room_.notify_one();
        }
    }

private:
    // A written block, or a new one while there are fewer than MAXBLOCKS.
    std::unique_ptr<Block> take()
    {
        std::unique_lock<std::mutex> lk(m_);
        if (free_.empty() && made_ < MAXBLOCKS) {
            ++made_;
            lk.unlock();
            std::unique_ptr<Block> b = keptblock();
            if (b) b->used = 0;
            else b.reset(new Block);
            return b;
        }
        waiting_ = true;
        room_.wait(lk, [this] { return !free_.empty(); });
        waiting_ = false;
        std::unique_ptr<Block> b = std::move(free_.back());
        free_.pop_back();
        b->used = 0;
        return b;
    }

    void hand()
    {
        bool wake;
        {
            std::lock_guard<std::mutex> lk(m_);
            full_.push_back(std::move(current_));
            ready_.store(true, std::memory_order_release);
            wake = idle_;
        }
        // The thread is woken only when it sleeps: on a virtual machine a wake-up is dear.
        if (wake) work_.notify_one();
    }

    FILE* f_;
    std::thread thread_;   // the stream's own, where the runner serves another
    bool pooled_ = false;  // served by the runner
    bool ended_ = false;   // the runner is done with the stream
    std::condition_variable done_;
    std::unique_ptr<Block> current_;   // the block being filled, the caller's alone
    std::mutex m_;
    std::condition_variable work_, room_;
    std::deque<std::unique_ptr<Block>> full_;   // blocks to write, in order
    std::vector<std::unique_ptr<Block>> free_;  // written blocks
    size_t made_ = 0;
    bool idle_ = false, waiting_ = false, closing_ = false;
    std::atomic<bool> ready_{false};   // a block to write or the end, for the lingering thread
    bool failed_ = false;   // the thread's alone until it has ended
};

void Runner::loop()
{
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + LINGER;
        Behind* b = nullptr;
        for (unsigned long spins = 1; !(b = task_.load()) && !stop_.load(); ++spins) {
            if (spins % 64 == 0) {
                if (std::chrono::steady_clock::now() > until) break;
                std::this_thread::yield();
            }
        }
        if (!b && !stop_.load()) {
            std::unique_lock<std::mutex> lk(m_);
            sleeping_.store(true);
            cv_.wait(lk, [this] { return stop_.load() || task_.load() != nullptr; });
            sleeping_.store(false);
            b = task_.load();
        }
        if (!b) return;   // stopping, with no stream in hand
        b->serve();
        task_.store(nullptr);
        busy_.store(false);
        b->served();   // the last use of b: its stream may be deleted from here on
    }
}

ssize_t behindwrite(void* cookie, const char* buf, size_t n)
{
    try {
        static_cast<Behind*>(cookie)->put(buf, n);
    } catch (...) {
        return -1;   // no block to be had: the stream reports the write failed
    }
    return static_cast<ssize_t>(n);
}

int behindclose(void* cookie)
{
    Behind* b = static_cast<Behind*>(cookie);
    const int r = b->finish();
    delete b;
    return r == 0 ? 0 : -1;
}

} // namespace

FILE* writebehind(FILE* f)
{
    if (!f) return f;
    std::unique_ptr<Behind> b(new (std::nothrow) Behind(f));
    if (!b) return f;
    cookie_io_functions_t io = {};
    io.write = behindwrite;
    io.close = behindclose;
    FILE* s = fopencookie(b.get(), "w", io);
    if (!s) return f;
    // From here the stream owns b: its close deletes it.
    Behind* behind = b.release();
    if (!behind->start()) {
        // The stream holds nothing yet, and closing it leaves f alone.
        fclose(s);
        return f;
    }
    setvbuf(s, nullptr, _IOFBF, STREAMBUF);
    return s;
}
