// Listing rows put together ahead and written later: the file holds the characters one
// ListBlock on it would write, whatever the length and however far the rows pass the room
// asked for, and a ListBlock made on a string gives the text it gives a file.
#include "framework/fixfmt.h"
#include "framework/listrows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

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

// The same rows made ahead in rows (room asked for at width characters a row), then written.
std::string byrowsahead(RowsAhead& rows, long n, size_t width, const std::function<void(ListBlock&, long)>& rowfn)
{
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    fputs("head\n", f);
    rows.start(n, width);
    {
        ListBlock out(rows.block(), rows.room(), rows.used());
        for (long i = 0; i < n; ++i) rowfn(out, i);
    }
    EXPECT_EQ(rows.rows(), n);
    rows.write(f);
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

TEST(RowsAhead, SameFileAsOneBlockWhateverTheRoomAskedFor)
{
    // No rows, one, and many; room for rows of about their length, far too little (the text
    // grows past it) and far too much; listings one after another on the same room, each
    // starting afresh, a long one among them.
    RowsAhead rows;
    const long lengths[] = {0, 1, 1023, 5000, 100000, 3073};
    for (long n : lengths) {
        const std::string want = byoneblock(n, row);
        for (size_t width : {size_t(60), size_t(1), size_t(400)}) {
            const std::string got = byrowsahead(rows, n, width, row);
            EXPECT_TRUE(got == want) << n << " rows, room for " << width << " a row: " << firstdifference(got, want);
        }
    }
    // Rows made and dropped leave nothing for the next listing.
    rows.start(10, 60);
    {
        ListBlock out(rows.block(), rows.room(), rows.used());
        for (long i = 0; i < 10; ++i) row(out, i);
    }
    rows.clear();
    EXPECT_EQ(rows.rows(), 0);
    EXPECT_EQ(rows.used(), 0u);
    EXPECT_TRUE(byrowsahead(rows, 3, 60, row) == byoneblock(3, row));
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
