// Blocks for the large arrays of a structure, on huge pages where the system has them.
#include "framework/bigblock.h"

#include "framework/modelutil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

const size_t HUGEPAGE = size_t(2) << 20;
// Below this a block is an ordinary one: the faults saved would not pay for a whole huge page.
const size_t HUGEFROM = size_t(256) << 10;

} // namespace

void* bigmalloc(size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HUGEFROM && bytes <= SIZE_MAX - HUGEPAGE) {
        const size_t whole = (bytes + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE;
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
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HUGEFROM && bytes <= SIZE_MAX - HUGEPAGE) {
        const size_t whole = (bytes + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE;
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
                free(old);
            }
            capacity = static_cast<int>(newcap);
            return block;
        }
    }
    return malgen(old, recsize, capacity, minimum);
}
