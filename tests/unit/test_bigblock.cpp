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

TEST(BigBlock, ZeroedWhateverTheBlockHeldBefore)
{
    // Sizes below and above the huge-page bound; a block written full and released first, so
    // that the next one may be the same memory.
    for (size_t bytes : {size_t(1000), size_t(300) << 10, size_t(5) << 20}) {
        auto* dirty = static_cast<unsigned char*>(bigmalloc(bytes));
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xA5, bytes);
        free(dirty);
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
