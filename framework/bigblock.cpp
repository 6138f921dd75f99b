// Blocks for the large arrays of a structure, on huge pages where the system has them.
#include "framework/bigblock.h"

#include "framework/modelutil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <malloc.h>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const size_t HUGEPAGE = size_t(2) << 20;
// Below this a block is an ordinary one: the faults saved would not pay for a whole huge page.
const size_t HUGEFROM = size_t(256) << 10;

// Large blocks given back by bigfree and kept for a later bigmalloc, newest last. A
// structure's arrays are freed and had again at about the same sizes each time it is read or
// transformed, and a kept block spares the system's mapping of fresh pages and their clearing,
// which cost as much as filling them. A few blocks, within a bound, are kept; the oldest go
// back to the system. The size of each is the allocator's own.
struct Kept {
    void* block;
    size_t bytes;
};
const size_t MAXKEPT = 4;
const size_t KEPTBYTES = size_t(256) << 20;
std::mutex keptlock;
Kept kept[MAXKEPT];
size_t nkept = 0;

// A kept block of at least whole bytes and not over twice that, taken off the list; null
// when there is none.
void* reuse(size_t whole)
{
    std::lock_guard<std::mutex> lk(keptlock);
    for (size_t i = nkept; i-- > 0;) {
        if (kept[i].bytes < whole || kept[i].bytes / 2 > whole) continue;
        void* block = kept[i].block;
        for (size_t j = i + 1; j < nkept; ++j) kept[j - 1] = kept[j];
        --nkept;
        return block;
    }
    return nullptr;
}

size_t blocklimit = 0;   // setblocklimit's bound; 0: none

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// The bytes of a kept block from its start to the end of its last page in memory: the part its
// earlier use wrote. 0 when that cannot be told.
size_t residentspan(void* p, size_t whole)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || whole % static_cast<size_t>(page) != 0) return 0;
    const size_t pages = whole / static_cast<size_t>(page);
    std::vector<unsigned char> in;
    try {
        in.resize(pages);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (mincore(p, whole, in.data()) != 0) return 0;
    size_t last = pages;
    while (last > 0 && !(in[last - 1] & 1)) --last;
    return last * static_cast<size_t>(page);
}
#endif

} // namespace

void setblocklimit(size_t bytes) { blocklimit = bytes; }

bool blockrefused(size_t bytes) { return blocklimit != 0 && bytes > blocklimit; }

void* bigmalloc(size_t bytes)
{
    if (blockrefused(bytes)) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HUGEFROM && bytes <= SIZE_MAX - HUGEPAGE) {
        const size_t whole = (bytes + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE;
        if (void* p = reuse(whole)) return p;
        if (void* p = aligned_alloc(HUGEPAGE, whole)) {
            // Only a hint: without huge pages the block is an ordinary one.
            madvise(p, whole, MADV_HUGEPAGE);
            return p;
        }
    }
#endif
    return malloc(bytes ? bytes : 1);
}

void* bigcalloc(size_t count, size_t size)
{
    if (count == 0 || size == 0) return calloc(1, 1);
    if (count > SIZE_MAX / size) return nullptr;
    const size_t bytes = count * size;
    if (blockrefused(bytes)) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HUGEFROM && bytes <= SIZE_MAX - HUGEPAGE) {
        const size_t whole = (bytes + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE;
        if (void* p = reuse(whole)) {
            // The part of a kept block that its earlier use brought into memory is cleared in
            // place: its pages stay, so writing them again costs no page faults (nor, on huge
            // pages, the system's compaction of memory for new ones), which cost several times
            // the clearing. The rest, never written or out in swap, is given back as below and
            // comes zero-filled when first touched, so room reserved ahead still costs nothing.
            const size_t used = residentspan(p, whole);
            memset(p, 0, std::min(bytes, used));
            if (used < whole && madvise(static_cast<char*>(p) + used, whole - used, MADV_DONTNEED) != 0 && bytes > used)
                memset(static_cast<char*>(p) + used, 0, bytes - used);
            return p;
        }
        if (void* p = aligned_alloc(HUGEPAGE, whole)) {
            madvise(p, whole, MADV_HUGEPAGE);
            // The block is cleared the way calloc clears a fresh one: its pages are given back
            // and come again zero-filled when first touched, so room reserved ahead and never
            // used costs nothing. Where that is refused, it is cleared by hand.
            if (madvise(p, whole, MADV_DONTNEED) != 0) memset(p, 0, bytes);
            return p;
        }
    }
#endif
    return calloc(count, size);
}

bool bigkeeps(void* block)
{
    return block && reinterpret_cast<uintptr_t>(block) % HUGEPAGE == 0 && malloc_usable_size(block) >= HUGEFROM;
}

void bigfree(void* block)
{
    if (!bigkeeps(block)) {
        free(block);
        return;
    }
    const size_t bytes = malloc_usable_size(block);
    void* out[MAXKEPT + 1];
    size_t nout = 0;
    {
        std::lock_guard<std::mutex> lk(keptlock);
        size_t total = bytes;
        for (size_t i = 0; i < nkept; ++i) total += kept[i].bytes;
        // The oldest go first, while the list is full or over its bound.
        while (nkept > 0 && (nkept == MAXKEPT || total > KEPTBYTES)) {
            out[nout++] = kept[0].block;
            total -= kept[0].bytes;
            for (size_t j = 1; j < nkept; ++j) kept[j - 1] = kept[j];
            --nkept;
        }
        if (total <= KEPTBYTES) kept[nkept++] = Kept{block, bytes};
        else out[nout++] = block;
    }
    for (size_t i = 0; i < nout; ++i) free(out[i]);
}

void bigrelease()
{
    std::lock_guard<std::mutex> lk(keptlock);
    for (size_t i = 0; i < nkept; ++i) free(kept[i].block);
    nkept = 0;
}

void* bigmalgen(void* old, unsigned recsize, int& capacity, long minimum)
{
    // malgen's growth: geometric (by half, at least 20 records), a larger minimum as asked.
    const bool grow = old != nullptr && capacity != 0;
    long newcap = capacity < minimum ? minimum : static_cast<long>(capacity) + 20;
    if (grow) newcap = std::max(minimum, static_cast<long>(capacity) + std::max(20L, capacity / 2L));
    if (newcap > 0 && newcap <= INT_MAX && recsize > 0) {
        if (void* block = bigcalloc(static_cast<size_t>(newcap), recsize)) {
            if (grow) {
                memcpy(block, old, static_cast<size_t>(capacity) * recsize);
                bigfree(old);
            }
            capacity = static_cast<int>(newcap);
            return block;
        }
    }
    return malgen(old, recsize, capacity, minimum);
}
