// Blocks for the large arrays of a structure (atoms, unit-cell positions, search tables): a
// block of a quarter megabyte or more is laid on huge pages where the system offers them, so
// that its first use takes a page fault for every 2 MiB instead of one for every 4 KiB.
#ifndef VELDRIX_FRAMEWORK_BIGBLOCK_H
#define VELDRIX_FRAMEWORK_BIGBLOCK_H

#include <cstddef>
#include <cstdlib>
#include <new>

// A block of bytes bytes (not cleared), released with free() like malloc's; null when it
// cannot be had.
void* bigmalloc(size_t bytes);

// A zeroed block of count records of size bytes, released with free() like calloc's; null
// when it cannot be had (or count * size does not fit a size_t).
void* bigcalloc(size_t count, size_t size);

// Gives back a block had from bigmalloc, bigcalloc or malloc (null is allowed). A large block
// of bigmalloc's is kept, a few at a time, for a later bigmalloc of about its size, which then
// takes it as it is; any other block is freed.
void bigfree(void* block);

// Whether bigfree keeps block rather than freeing it.
bool bigkeeps(void* block);

// Returns the kept blocks to the system.
void bigrelease();

// malgen (framework/modelutil.h) on these blocks: the same capacity, a zeroed block with the
// old records copied and the old block freed; where no such block can be had, malgen's own
// (with its message when that fails too).
void* bigmalgen(void* old, unsigned recsize, int& capacity, long minimum);

// A bound on the blocks bigmalloc, bigcalloc and malgen give, in bytes: a larger one is not
// had, as when the memory runs out. Tests set it to make a command's allocations fail; 0 (the
// start value) is no bound.
void setblocklimit(size_t bytes);
bool blockrefused(size_t bytes);

// The allocator of a std::vector that may grow large.
template <class T>
struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <class U>
    BigAllocator(const BigAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = bigmalloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { bigfree(p); }
    template <class U>
    bool operator==(const BigAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const BigAllocator<U>&) const noexcept
    {
        return false;
    }
};

#endif
