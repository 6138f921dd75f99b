// Blocks for large arrays: zeroed, kept and released like calloc's, grown as malgen grows.
#include "framework/bigblock.h"
#include "framework/modelutil.h"

#include "framework/scriptedui.h"
#include "framework/ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

TEST(BigBlock, ZeroedWhateverTheBlockHeldBefore)
{
    // Sizes below and above the huge-page bound; a block written full and released first, so
    // that the next one may be the same memory.
    for (size_t bytes : {size_t(1000), size_t(300) << 10, size_t(5) << 20}) {
        auto* dirty = static_cast<unsigned char*>(bigmalloc(bytes));
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xA5, bytes);
        bigfree(dirty);   // a large one is kept, and may come back from bigcalloc
        auto* p = static_cast<unsigned char*>(bigcalloc(bytes / 8, 8));
        ASSERT_NE(p, nullptr) << bytes;
        size_t nonzero = 0;
        for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
        EXPECT_EQ(nonzero, 0u) << bytes;
        p[bytes - 1] = 1;   // the whole block is there to write
        free(p);
    }
    EXPECT_EQ(bigcalloc(SIZE_MAX / 4, 8), nullptr);   // the size does not fit
}

TEST(BigBlock, KeptBlocksComeBackForTheirSizeOnly)
{
    bigrelease();
    const size_t mb = size_t(1) << 20;
    void* a = bigmalloc(7 * mb);
    ASSERT_NE(a, nullptr);
    memset(a, 0x5A, 7 * mb);
    EXPECT_TRUE(bigkeeps(a));
    bigfree(a);
    // Too small a request (under half the block) or too large a one gets another block.
    void* small = bigmalloc(mb);
    void* large = bigmalloc(20 * mb);
    EXPECT_NE(small, a);
    EXPECT_NE(large, a);
    // A request of about its size takes it as it was, the whole request writable.
    auto* again = static_cast<unsigned char*>(bigmalloc(6 * mb + 5));
    EXPECT_EQ(again, a);
    again[6 * mb + 4] = 1;
    EXPECT_EQ(again[0], 0x5A);
    // Small blocks and ordinary ones are freed, never kept.
    void* tiny = malloc(100);
    EXPECT_FALSE(bigkeeps(tiny));
    EXPECT_FALSE(bigkeeps(nullptr));
    bigfree(tiny);
    bigfree(nullptr);
    // More blocks than are kept: the oldest go back; every one is freed once (the sanitizer
    // build reports a double free or a leak).
    for (void* p : {static_cast<void*>(again), small, large}) bigfree(p);
    for (int i = 0; i < 6; ++i) bigfree(bigmalloc((3 + i) * mb));
    bigrelease();
}

#ifdef __linux__
// The pages of [p, p + bytes) in memory, by mincore.
static size_t residentpages(void* p, size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(p, bytes, in.data()) != 0) return 0;
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}
#endif

TEST(BigBlock, KeptBlockClearedWhereverItWasWritten)
{
    // A kept block comes back zero-filled whatever part of it was written before, and the
    // part never written stays out of memory (room reserved ahead costs nothing).
    const size_t mb = size_t(1) << 20;
    struct Case {
        size_t from, to;   // the bytes written before the block is kept
        const char* note;
    };
    const Case cases[] = {
        {0, 3 * mb, "the first three MiB"},
        {9 * mb, 9 * mb + 10, "a few bytes in the middle only"},
        {0, 16 * mb, "all of it"},
        {16 * mb - 1, 16 * mb, "its last byte"},
    };
    for (const Case& c : cases) {
        bigrelease();
        auto* dirty = static_cast<unsigned char*>(bigmalloc(16 * mb));
        ASSERT_NE(dirty, nullptr);
        memset(dirty + c.from, 0xC3, c.to - c.from);
#ifdef __linux__
        // The allocator may hand out memory that is in memory already (its heap).
        const size_t before = residentpages(dirty + 4 * mb, 12 * mb);
#endif
        bigfree(dirty);
        auto* p = static_cast<unsigned char*>(bigcalloc(16 * mb / 8, 8));
        ASSERT_NE(p, nullptr) << c.note;
#ifdef __linux__
        if (c.from == 0 && c.to == 3 * mb) {
            // Past the written part rounded up to whole huge pages, nothing more was brought in
            // (looked at before the reads below bring in every page).
            EXPECT_LE(residentpages(p + 4 * mb, 12 * mb), before) << c.note;
        }
#endif
        size_t nonzero = 0;
        for (size_t i = 0; i < 16 * mb; i += 512) nonzero += p[i] != 0 || p[i + 511] != 0;
        for (size_t i = c.from; i < c.to; ++i) nonzero += p[i] != 0;
        EXPECT_EQ(nonzero, 0u) << c.note;
        bigfree(p);
    }
    bigrelease();
}

TEST(BigBlock, GrowsAsMalgenDoes)
{
    ScriptedUi sui;
    setUi(&sui);
    struct Rec {
        double x[3];
        int n;
    };
    // First blocks and growth steps, small and past the huge-page bound.
    struct Case {
        int cap;
        long minimum;
    };
    const Case cases[] = {{0, 0}, {0, 10}, {0, 200000}, {40, 0}, {40, 41}, {100, 400000}, {150000, 0}};
    for (const Case& c : cases) {
        int capA = c.cap, capB = c.cap;
        Rec* old = c.cap ? static_cast<Rec*>(calloc(c.cap, sizeof(Rec))) : nullptr;
        Rec* copy = c.cap ? static_cast<Rec*>(calloc(c.cap, sizeof(Rec))) : nullptr;
        for (int i = 0; i < c.cap; ++i) old[i].n = copy[i].n = i + 1;
        auto* a = static_cast<Rec*>(malgen(copy, sizeof(Rec), capA, c.minimum));
        auto* b = static_cast<Rec*>(bigmalgen(old, sizeof(Rec), capB, c.minimum));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(capA, capB) << c.cap << " " << c.minimum;
        EXPECT_EQ(memcmp(a, b, sizeof(Rec) * static_cast<size_t>(capA)), 0) << "records kept, the rest zero";
        free(a);
        free(b);
    }
    EXPECT_TRUE(sui.events.empty());
    // A capacity the int cannot hold: malgen's failure, with its message, the old block kept.
    int cap = 5;
    auto* keep = static_cast<Rec*>(calloc(5, sizeof(Rec)));
    keep[4].n = 9;
    EXPECT_EQ(bigmalgen(keep, sizeof(Rec), cap, 3000000000L), nullptr);
    EXPECT_EQ(cap, 5);
    EXPECT_EQ(keep[4].n, 9);
    EXPECT_TRUE(sui.shown("** Failure of reallocation in malgen()"));
    free(keep);
    setUi(nullptr);
}

TEST(BigBlock, VectorsOnBigBlocks)
{
    std::vector<int, BigAllocator<int>> v;
    for (int i = 0; i < 300000; ++i) v.push_back(i);
    long long sum = 0;
    for (int x : v) sum += x;
    EXPECT_EQ(sum, 300000LL * 299999 / 2);
    v.assign(10, 7);
    v.shrink_to_fit();
    EXPECT_EQ(v.size(), 10u);
}
