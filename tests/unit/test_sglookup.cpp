// Space-group symbol look-up: names, numbers, Schoenflies symbols, extensions and suffixes under
// the Volume A and Volume I defaults; setting extensions; monoclinic expansion.
#include "symmetry/sglookup.h"
#include "symmetry/seitz.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how a typed space-group request becomes a row of the table. Requests are judged by the
// Hall symbol of the row found, since that tells apart settings which share a number. The
// extension parser and the monoclinic expansion are also tested alone, so that a failing look-up
// can be traced to its step. The last test closes the circle: it feeds the Hall symbol of each row
// back into the builder and expects the same symbol and number. A look-up that finds nothing
// returns null and leaves SgError unset; reporting is left to BuildSgGroup.
struct LookupCase {
    const char* request;
    // Chooses the defaults when the request leaves the setting open. 'A' and 0 mean Volume A, 'I'
    // and '1' Volume I; another letter finds nothing.
    char volume;
    const char* hall;  // Hall symbol of the expected row, null for none
    const char* note;
};

// Pairs of rows show one rule from both sides. "14" gives -P 2ybc under A but -P 2bc under I,
// while "P21/c" stays -P 2ybc under both. An underscore is a separator in "P_4_2_2" (P 4 2) but
// joins a screw axis in "P 4_2 2 2" (P 4c 2). A long run of trailing blanks is accepted where a
// name of 21 characters is refused, so the length is that of the name without blanks. When
// changing a default, expect rows for both volumes to move.
const LookupCase LookupCases[] = {
    {"P21/c", 'A', "-P 2ybc", "short label"},
    {"P 1 21/c 1", 'A', "-P 2ybc", "full label with blanks"},
    {"14", 'A', "-P 2ybc", "bare number, b unique"},
    {"C2h^5", 'A', "-P 2ybc", "Schoenflies symbol"},
    {"c2h-5", 'A', "-P 2ybc", "any non-alphanumeric stands for ^"},
    {"P21/c:b1", 'A', "-P 2ybc", "extension with cell choice"},
    {"P21/n", 'A', "-P 2yn", "found only after expansion to P121/n1"},
    {"14", 'I', "-P 2bc", "Volume I: c unique, the row with three labels"},
    {"C2h^5", 'I', "-P 2bc", "Schoenflies is a number request too"},
    {"P21/c", 'I', "-P 2ybc", "rows of 14 carry cell choices, so b stays"},
    {"P2", 'A', " P 2y", "Volume A default unique axis b"},
    {"P2", 'I', " P 2", "Volume I default unique axis c"},
    {"C2", 'A', " C 2y", "cell choice 1 by default"},
    {"B2/b:-c1", 'A', "-B 2b", "reversed axis expands with c, not b"},
    {"P21a", 'A', " P 2xa", "trailing unique-axis letter"},
    {"Fd-3m", 'A', "-F 4vw 2vw 3", "origin choice 2 is the default"},
    {"Fd3m", 'A', "-F 4vw 2vw 3", "bar before 3 may be left out"},
    {"Fd-3m:1", 'A', " F 4d 2 3 -1d", "origin choice 1 by extension"},
    {"Fd-3mS", 'A', " F 4d 2 3 -1d", "origin choice 1 by suffix"},
    {"227S", 'A', " F 4d 2 3 -1d", "suffix on a number"},
    {"Fd-3mZ:1", 'A', nullptr, "suffix and extension disagree"},
    {"Pm3m", 'A', "-P 4 2 3", "cubic short form"},
    {"P1b", 'A', "-P 1", "bar typed as b after the digit"},
    {"Pnnn", 'A', "-P 2ab 2bc", "origin 2 default"},
    {"Pnnn:1", 'A', " P 2 2 -1n", "origin 1"},
    {"R-3", 'A', "-R 3", "hexagonal axes for Volume A"},
    {"R-3", 'I', "-P 3*", "rhombohedral axes for Volume I"},
    {"R-3:R", 'A', "-P 3*", "basis by extension"},
    {"R-3R", 'A', "-P 3*", "basis by suffix"},
    {"R-3:H", 'I', "-R 3", "hexagonal basis asked for under Volume I"},
    {"R-3S:H", 'A', nullptr, "origin choice and basis together"},
    {"Pbnm", 'A', "-P 2c 2ab", "non-standard setting through its label"},
    {"62", 'A', "-P 2ac 2n", "bare number gives the standard setting"},
    {"62:abc", 'A', "-P 2ac 2n", "abc accepts the row without axis code"},
    {"62:cab", 'A', "-P 2c 2ab", "axis permutation by extension"},
    {"Cmca", 'A', "-C 2bc 2", "older glide letters of the labels"},
    {"Cmce", 'A', "-C 2bc 2", "e glide: either glide of the C face, the table's first setting"},
    {"C m m e", 'A', "-C 2b 2", "e glide: C m m a, not its other setting C m m b"},
    {"B m e m", 'A', "-B 2 2c", "e glide: B m c m, listed before B m a m"},
    {"B b e b:2", 'A', "-B 2bc 2b", "e glide with origin choice"},
    {"A e m 2", 'A', " A 2 -2c", "e glide perpendicular to a on an A cell"},
    {"C e m m", 'A', nullptr, "no e glide perpendicular to a on a C cell"},
    {"P b c e", 'A', nullptr, "no e glide on a primitive cell"},
    {"P 21/b 21/c 21/a", 'A', "-P 2ac 2ab", "full symbol"},
    {"P21/b21/c21/a", 'A', "-P 2ac 2ab", "full symbol without blanks"},
    {"C 2/m 2/c 21/e", 'A', "-C 2bc 2", "full symbol with the e glide"},
    {"P 4/m 2/m 2/m", 'A', "-P 4 2", "full tetragonal symbol keeps its 4/m"},
    {"F 41/d -3 2/m:1", 'A', " F 4d 2 3 -1d", "full cubic symbol with origin choice"},
    {"P -3 2/m 1", 'A', "-P 3 2\"", "full trigonal symbol"},
    {"R -3 2/c:R", 'A', "-P 3* 2n", "full rhombohedral symbol on rhombohedral axes"},
    {"P 2/m 1 1", 'A', "-P 2x", "monoclinic full symbols are the table's own"},
    {"P 1 2/m 2/m", 'A', nullptr, "no full symbol"},
    {"P 4/m 21/m 2/m", 'A', nullptr, "full symbol with a 21 axis along a, which P 4/m m m lacks"},
    {"C 2/m 2/c 2/e", 'A', nullptr, "full symbol with a 2 axis along c, which C m c e lacks"},
    {"P 2/b 2/c 2/a", 'A', nullptr, "full symbol with 2 axes where P b c a has 21 axes"},
    {"I 21/m 21/m 21/a", 'A', "-I 2b 2", "21 axes of I m m a beside its 2 axes"},
    {"P 2_1/b 2_1/c 2_1/a", 'A', "-P 2ac 2ab", "screw axes written with '_'"},
    {"P2_1/b2_1/c2_1/a", 'A', "-P 2ac 2ab", "screw axes with '_', no blanks"},
    {"C 2/m 2/c 2_1/e", 'A', "-C 2bc 2", "screw axis with '_' in a full e-glide symbol"},
    {"P 4_2/n 2/b 2/c", 'A', "-P 4ac 2b", "tetragonal screw axis with '_'"},
    {"F 4_1/d -3 2/m", 'A', "-F 4vw 2vw 3", "cubic screw axis with '_'"},
    {"P2(1)/c", 'A', "-P 2ybc", "screw axis in parentheses"},
    {"P2(1)2(1)2(1)", 'A', " P 2ac 2ab", "screw axes in parentheses, no blanks"},
    {"Pna2(1)", 'A', " P 2c -2n", "screw axis in parentheses after planes"},
    {"P 6(3)/m 2/m 2/c", 'A', "-P 6c 2c", "6(3) in a full symbol"},
    {"P_4_2_2", 'A', " P 4 2", "'_' between positions, as the table's labels write them"},
    {"P 4_2 2 2", 'A', " P 4c 2", "4_2 is the screw axis"},
    {"C c c e Z", 'A', "-C 2b 2bc", "e glide with origin letter Z"},
    {"C c c e S", 'A', " C 2 2 -1bc", "e glide with origin letter S"},
    {"Ccce Z", 'A', "-C 2b 2bc", "e glide without blanks, origin letter Z"},
    {"A e a a Z", 'A', "-A 2a 2c", "e glide perpendicular to a, origin letter Z"},
    {"C m c e Z", 'A', "-C 2bc 2", "origin letter Z of a group with one origin"},
    {"C m c a Z", 'A', "-C 2bc 2", "Z names the one origin, as S does"},
    {"0", 'A', nullptr, "number below range"},
    {"231", 'A', nullptr, "number above range"},
    {"14b", 'A', nullptr, "digits followed by a letter"},
    {"14:b1xyzw", 'A', nullptr, "extension of 6 characters"},
    {"P21/cAAAAAAAAAAAAAAAA", 'A', nullptr, "name of 21 characters"},
    {"P 2 1 / c                                        ", 'A', "-P 2ybc", "blanks do not count"},
    {":b1", 'A', nullptr, "no name"},
    {"", 'A', nullptr, "empty request"},
    {"P21/c", 'X', nullptr, "unknown volume"},
    {"P21/c", 0, "-P 2ybc", "0 means Volume A"},
    {"2", '1', "-P 1", "'1' means Volume I"},
};

TEST(SgLookup, RequestsFindTheirRows)
{
    for (const auto& c : LookupCases) {
        // Cleared for each request, so that the check at the end of the loop body speaks for this
        // look-up alone.
        SgError = nullptr;
        const T_TabSgNameRow* row = FindTabSgNameEntry(c.request, c.volume);
        if (c.hall == nullptr) {
            EXPECT_EQ(row, nullptr) << c.request << " (" << c.note << ")";
        } else {
            // ASSERT, because the next line reads through the row.
            ASSERT_NE(row, nullptr) << c.request << " (" << c.note << ")";
            EXPECT_STREQ(row->HallSymbol, c.hall) << c.request << " (" << c.note << ")";
        }
        // Holds for misses as well: a null row is an ordinary answer, not an engine error.
        EXPECT_EQ(SgError, nullptr) << c.request;
    }
}

TEST(SgLookup, TableEndsAtTheNullRow)
{
    // The null Hall symbol is what stops the count, as it does for the loop over all rows further
    // down; without that last row both would run off the array.
    int n = 0;
    while (TabSgName[n].HallSymbol != nullptr) ++n;
    // Catches a row lost or added by accident.
    EXPECT_EQ(n, 530);
    EXPECT_EQ(TabSgName[n].Number, 0);
}

struct ExtCase {
    const char* text;
    int result;
    // A blank means the extension says nothing about that property.
    int origin, cell, basis;
    const char* axis;  // canonical axis code
};

// A digit can be ambiguous: 1 and 2 fill both origin and cell choice when an axis code stands
// beside them, as in "b1", whereas the 3 of "-c3" fits a cell choice alone. S and Z are origin 1
// and 2. A reversed axis may be typed with its sign on either side or as two letters, so "c-",
// "bc" and "cb" all become "-c". A second digit, as in "b12" or "12", is refused.
const ExtCase ExtCases[] = {
    {"", 0, ' ', ' ', ' ', ""},
    {"b1", 0, '1', '1', ' ', "b"},
    {"-c3", 0, ' ', '3', ' ', "-c"},
    {"2cab", 0, '2', '2', ' ', "cab"},
    {"1-cba", 0, '1', '1', ' ', "-cba"},
    {"bac", 0, ' ', ' ', ' ', "ba-c"},
    {"CBA", 0, ' ', ' ', ' ', "-cba"},
    {"acb", 0, ' ', ' ', ' ', "a-cb"},
    {"b-", 0, ' ', ' ', ' ', "-b"},
    {"bb", 0, ' ', ' ', ' ', "-b"},
    {"c-", 0, ' ', ' ', ' ', "-c"},
    {"bc", 0, ' ', ' ', ' ', "-c"},
    {"cb", 0, ' ', ' ', ' ', "-c"},
    {"a-", 0, ' ', ' ', ' ', "-a"},
    {"ba", 0, ' ', ' ', ' ', "-a"},
    {"ab", 0, ' ', ' ', ' ', "-a"},
    {"S", 0, '1', ' ', ' ', ""},
    {"z", 0, '2', ' ', ' ', ""},
    {"h", 0, ' ', ' ', 'H', ""},
    {"R", 0, ' ', ' ', 'R', ""},
    {"b12", -1, ' ', ' ', ' ', nullptr},
    {"1x", -1, ' ', ' ', ' ', nullptr},
    {"12", -1, ' ', ' ', ' ', nullptr},
};

TEST(SgLookup, ParseExtension)
{
    for (const auto& c : ExtCases) {
        // Deliberately left unset: on success the parser has to fill all four fields itself,
        // blanks included.
        T_ExtInfo ei;
        EXPECT_EQ(ParseExtension(c.text, &ei), c.result) << c.text;
        // After a refusal the contents are not specified, so they are not read.
        if (c.result != 0) continue;
        EXPECT_EQ(ei.OriginCh, c.origin) << c.text;
        EXPECT_EQ(ei.CellCh, c.cell) << c.text;
        EXPECT_EQ(ei.BasisCh, c.basis) << c.text;
        EXPECT_STREQ(ei.AxisCode, c.axis) << c.text;
    }
}

// Equal meanings share one text, so they compare equal by pointer.
TEST(SgLookup, EqualAxisCodesShareOneText)
{
    // Left the form a user may type, right the canonical text it must resolve to.
    const char* pairs[][2] = {{"bac", "ba-c"}, {"cba", "-cba"}, {"acb", "a-cb"}, {"bb", "-b"}, {"cb", "-c"}, {"ab", "-a"}};
    for (const auto& p : pairs) {
        T_ExtInfo a, b;
        ASSERT_EQ(ParseExtension(p[0], &a), 0);
        ASSERT_EQ(ParseExtension(p[1], &b), 0);
        // On char pointers EXPECT_EQ compares addresses; EXPECT_STREQ would pass even if the texts
        // were separate copies.
        EXPECT_EQ(a.AxisCode, b.AxisCode) << p[0];
    }
}

TEST(SgLookup, ExpandMonoclinic)
{
    // The symbol after the lattice letter goes to the place of the unique axis and the other two
    // places get a 1: P21/c becomes P, 1, 21/c, 1 for b, but P, 1, 1, 21/c for c. Upper-case axis
    // letters count like lower-case ones.
    const struct {
        int axis;
        const char* shortName;
        const char* full;
    } cases[] = {
        {'b', "P21/c", "P121/c1"},
        {'c', "P21/c", "P1121/c"},
        {'a', "P21/c", "P21/c11"},
        {'A', "C2", "C211"},
        {'x', "Pm", "P1m1"},  // any other letter counts as b
    };
    for (const auto& c : cases) {
        // One more than the longest expansion, for the terminating null.
        char full[SgLookupMaxExpanded + 1];
        ExpandMonoclinic(c.axis, c.shortName, full, sizeof full);
        EXPECT_STREQ(full, c.full) << c.shortName;
    }
    char tiny[5];
    // Filled with a non-null character, so a forgotten terminator cannot be hidden by a zero
    // already in the buffer.
    memset(tiny, 'x', sizeof tiny);
    // Five bytes hold four characters and the null, so P121/c1 is cut after P121.
    ExpandMonoclinic('b', "P21/c", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "P121");  // cut, terminated inside the buffer
}

}  // namespace

// A symbol the table finds names the type of its row without a build: that holds because the
// group of every row builds and completes, its canonical Hall symbol equal to the row's.
TEST(SgLookup, EveryRowBuildsItsOwnSetting)
{
    // Counted so that the test cannot pass on a table that ends too early.
    int rows = 0;
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row, ++rows) {
        SgError = nullptr;
        T_SgGroup g;
        // The record must start zeroed in each turn, as its list pointers are otherwise undefined
        // when the build looks at them.
        memset(&g, 0, sizeof g);
        EXPECT_EQ(BuildSgGroup(&g, row->HallSymbol, 1, 0, true), 0) << row->HallSymbol << ": " << (SgError ? SgError : "");
        EXPECT_EQ(SgError, nullptr) << row->HallSymbol;
        // The row's symbol must be a fixed point: building and rewriting it gives the same text,
        // blank or minus sign in front included.
        EXPECT_STREQ(g.HallSymbol, row->HallSymbol);
        // Stops at the first row without a match, as the number is read through this pointer.
        ASSERT_NE(g.TabRow, nullptr) << row->HallSymbol;
        EXPECT_EQ(g.TabRow->Number, row->Number) << row->HallSymbol;
        // Released within the loop, since the record goes out of scope here and has no destructor
        // to do it.
        FreeSgGroupLists(&g);
    }
    SgError = nullptr;
    EXPECT_EQ(rows, 530);
}
