// Large things given back off the caller's path.
#include "framework/release.h"

#include "framework/bigblock.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Below this a block is freed at once: its pages cost little to give back.
const size_t LARGEBLOCK = size_t(4) << 20;
// Below this a file's old contents are dropped where it is opened.
const off_t LARGEFILE = off_t(1) << 20;

struct Item {
    void* block;   // to free, or null
    int fd;        // to close, or -1
};

class Releaser {
public:
    ~Releaser()
    {
        {
            std::lock_guard<std::mutex> lk(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // False when the thread cannot be started; the caller then gives the item back itself.
    bool hand(Item it)
    {
        std::lock_guard<std::mutex> lk(m_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { serve(); });
            } catch (...) {
                return false;
            }
        }
        items_.push_back(it);
        ++pending_;
        cv_.notify_all();
        return true;
    }

    void wait()
    {
        std::unique_lock<std::mutex> lk(m_);
        idle_.wait(lk, [this] { return pending_ == 0; });
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            cv_.wait(lk, [this] { return stop_ || !items_.empty(); });
            if (items_.empty()) return;   // stopping, with nothing left
            const Item it = items_.front();
            items_.pop_front();
            lk.unlock();
            free(it.block);
            if (it.fd >= 0) close(it.fd);
            lk.lock();
            if (--pending_ == 0) idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<Item> items_;
    long pending_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

Releaser& releaser()
{
    static Releaser r;
    return r;
}

} // namespace

bool largefile(long long bytes) { return bytes >= LARGEFILE; }

void closelater(int fd)
{
    if (fd < 0) return;
    if (!releaser().hand(Item{nullptr, fd})) close(fd);
}

void freelater(void* block)
{
    if (!block) return;
    // A block the big-block functions keep for their next request is not given back at all.
    if (bigkeeps(block)) return bigfree(block);
    if (malloc_usable_size(block) < LARGEBLOCK || !releaser().hand(Item{block, -1})) free(block);
}

void releasewait()
{
    releaser().wait();
}
