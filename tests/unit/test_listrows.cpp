// Listings put together on several threads and written in order: the file holds the characters
// one ListBlock on it would write, whatever the length and the thread count, a failing row
// comes back to the caller, and a ListBlock made on a string gives the text it gives a file.
#include "framework/fixfmt.h"
#include "framework/listrows.h"
#include "framework/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ListRows : public ::testing::Test {
protected:
    void TearDown() override { setworkercount(0); }
};

// Row i of a listing using every appender, of a length that varies from row to row; a few rows
// are far longer than the runs' 64 KiB first room (and one than a file block of 1 MiB).
void row(ListBlock& out, long i)
{
    out.putint(i, 7);
    out.put("  ");
    out.putfixed(static_cast<double>(i) * 0.37 - 250.0, 12, static_cast<int>(i % 7));
    out.blanks(static_cast<size_t>(i % 23));
    out.puttext("Fe1 Cu2 O3 Si4 label", static_cast<size_t>(i % 21), 10, i % 2 == 0);
    out.putformat(" %s|%5.2e|%ld", i % 3 ? "x" : "long-ish text", static_cast<double>(i) / 7.0, -i);
    if (i % 997 == 500) {
        const std::string big(70000 + static_cast<size_t>(i % 11), static_cast<char>('a' + i % 26));
        out.put(big.data(), big.size());
        out.blanks(66000);
        out.put('|');
    }
    if (i == 4321) out.putformat("%s", std::string((1 << 20) + 17, 'Z').c_str());
    out.put('\n');
}

// The text of f after a last line, and f closed.
std::string readback(FILE* f)
{
    fputs("tail\n", f);
    const long size = ftell(f);
    std::string text(static_cast<size_t>(size), '\0');
    rewind(f);
    EXPECT_EQ(fread(&text[0], 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

// What one ListBlock on a file writes for rows 0 .. n-1, with text before and after.
std::string byoneblock(long n, const std::function<void(ListBlock&, long)>& rowfn)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    fputs("head\n", f);
    {
        ListBlock out(f);
        for (long i = 0; i < n; ++i) rowfn(out, i);
    }
    return readback(f);
}

// The same rows through listrows.
std::string bylistrows(long n, const std::function<void(ListBlock&, long)>& rowfn)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    fputs("head\n", f);
    listrows(f, n, rowfn);
    return readback(f);
}

// Where two texts first differ, for a readable failure.
std::string firstdifference(const std::string& a, const std::string& b)
{
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(k);
}

} // namespace

TEST_F(ListRows, SameFileAsOneBlockForEveryLengthAndThreadCount)
{
    // No rows, one, one run and its edge, the edge where runs begin to be shared (four runs),
    // and many runs going round the ring of slots several times.
    const long lengths[] = {0, 1, 1023, 1024, 1025, 3072, 3073, 4096, 5000, 100000};
    for (long n : lengths) {
        const std::string want = byoneblock(n, row);
        for (int threads : {1, 2, 8}) {
            setworkercount(threads);
            std::unique_ptr<std::atomic<int>[]> calls(new std::atomic<int>[static_cast<size_t>(n) + 1]);
            for (long i = 0; i < n; ++i) calls[i].store(0);
            const std::string got = bylistrows(n, [&](ListBlock& out, long i) {
                calls[i].fetch_add(1);
                row(out, i);
            });
            EXPECT_TRUE(got == want) << n << " rows on " << threads << " threads: " << firstdifference(got, want);
            long wrong = -1;
            for (long i = 0; i < n && wrong < 0; ++i)
                if (calls[i].load() != 1) wrong = i;
            EXPECT_EQ(wrong, -1) << "each row put together once; " << n << " rows on " << threads << " threads";
        }
    }
}

TEST_F(ListRows, ListingsOneAfterAnotherAndFromInsideAJob)
{
    // Listings of different lengths in turn on the same threads, each starting afresh.
    setworkercount(8);
    for (long n : {20000L, 4000L, 50000L, 3073L}) {
        const std::string got = bylistrows(n, row);
        EXPECT_TRUE(got == byoneblock(n, row)) << n << " rows after another listing";
    }

    // Listings asked for from inside pieces, so from workers and from the caller at once: each
    // is written whole to its own file.
    const long n = 6000;
    const std::string want = byoneblock(n, row);
    std::vector<std::string> got(6);
    runpieces(static_cast<long>(got.size()), [&](long k) { got[static_cast<size_t>(k)] = bylistrows(n, row); });
    for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k] == want) << "listing " << k;
}

TEST_F(ListRows, FailingRowReachesTheCallerAndTheNextListingWorks)
{
    struct Case {
        int threads;
        long n, bad;
    };
    // The first row, a row inside a later run, and the last row; shared and not.
    const Case cases[] = {{8, 20000, 0}, {8, 20000, 2500}, {8, 20000, 19999}, {2, 10000, 7000}, {1, 5000, 1234}};
    for (const Case& c : cases) {
        setworkercount(c.threads);
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_THROW(listrows(f, c.n,
                              [&](ListBlock& out, long i) {
                                  if (i == c.bad) throw std::runtime_error("row failed");
                                  row(out, i);
                              }),
                     std::runtime_error)
            << c.n << " rows, row " << c.bad << " failing, " << c.threads << " threads";
        fclose(f);
        const long n = 9000;
        EXPECT_TRUE(bylistrows(n, row) == byoneblock(n, row)) << "after row " << c.bad << " failed";
    }
}

TEST(ListBlockOnString, SameTextAsOnAFile)
{
    // Short, past the first 64 KiB of room, and past a file block.
    for (long n : {0L, 1L, 200L, 3000L, 5000L}) {
        std::string text;
        {
            ListBlock out(text);
            for (long i = 0; i < n; ++i) row(out, i);
        }
        const std::string want = byoneblock(n, row);
        EXPECT_TRUE("head\n" + text + "tail\n" == want) << n << " rows: " << firstdifference("head\n" + text + "tail\n", want);
    }
}

TEST(ListBlockOnString, OldContentsAreOverwrittenAndTheRoomKept)
{
    // A string holding text, one with room reserved beyond its text, and one reused after a
    // longer listing: it ends with the new text alone, grown as far as needed.
    std::string text = "old contents that must go";
    {
        ListBlock out(text);
        out.put("new");
    }
    EXPECT_EQ(text, "new");

    std::string roomy = "stale";
    roomy.reserve(300000);
    const size_t room = roomy.capacity();
    {
        ListBlock out(roomy);
        for (long i = 0; i < 2000; ++i) row(out, i);
    }
    EXPECT_TRUE("head\n" + roomy + "tail\n" == byoneblock(2000, row));
    EXPECT_GE(roomy.capacity(), room);

    const size_t before = roomy.capacity();
    {
        ListBlock out(roomy);
        out.putint(42, 5);
        out.put('\n');
    }
    EXPECT_EQ(roomy, "   42\n");
    EXPECT_GE(roomy.capacity(), before) << "the room is kept for the next block on it";

    // Nothing put: the string is left empty.
    {
        ListBlock out(roomy);
    }
    EXPECT_EQ(roomy, "");

    // One text far longer than the room, and blanks, grow it in one go.
    std::string grown;
    {
        ListBlock out(grown);
        const std::string big(300000, 'q');
        out.put(big.data(), big.size());
        out.blanks(200000);
        out.put('!');
    }
    EXPECT_EQ(grown, std::string(300000, 'q') + std::string(200000, ' ') + "!");
}
