// The fixed-format lines of the result block: the Space Group line, Wyckoff lines and member lines.
#include "gorvant/report.h"
#include "gorvant/tables.h"
#include "gorvant/wyckoff.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Report, SpaceGroupLineKeepsItsTrailingBlanks)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    EXPECT_EQ(space_group_line(221), "Space Group 221  Pm-3m     Pm-3m     ");
    // The width does not depend on the number or the symbols: 12 for the words, 3 for the number,
    // 2 blanks and two symbol fields of 10.
    for (int g : {1, 14, 166, 227, 230}) EXPECT_EQ(space_group_line(g).size(), 37u) << g;
}

// The first position of group 10 (P2/m) whose record uses directions 1 and 3 but not 2.
int position_x_and_z()
{
    for (int w = 1; w <= wyckofftab.wyckoff_count(10); ++w) {
        const WyckoffRec r = wyckoff_table_record(10, w);
        // Entry 0 of a record is the fixed point, so the directions are 1 to 3. One with three
        // zero numerators is unused, whatever its denominator.
        auto used = [&](int k) { return r[k][0] != 0 || r[k][1] != 0 || r[k][2] != 0; };
        if (used(1) && !used(2) && used(3)) return w;
    }
    return 0;
}

TEST(Report, WyckoffLines)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    const int xz = position_x_and_z();
    // Must come before the letter is formed: a result of 0 means no position was found, and 96 + 0
    // is no letter.
    ASSERT_GT(xz, 0);
    // Position 1 is 97, the letter a. This holds up to 26; the 27th position is written out as
    // "alpha".
    const std::string xz_letter(1, static_cast<char>(96 + xz));
    struct Case {
        int g, w;
        std::array<double, 3> u;
        std::string want;
        const char* note;
    } cases[] = {
        {221, 1, {0, 0, 0}, "Wyckoff position a", "fixed point: the letter alone"},
        {3, 1, {0, 0.125, 0}, "Wyckoff position a, y =  0.12500", "only slot 2 used: y and no x"},
        {10, xz, {0.25, 0, -0.375}, "Wyckoff position " + xz_letter + ", x =  0.25000, z = -0.37500", "slots 1 and 3"},
        {47, 27, {0.1, 0.2, 0.3}, "Wyckoff position alpha, x =  0.10000, y =  0.20000, z =  0.30000",
         "27th position"},
    };
    for (const Case& c : cases) EXPECT_EQ(wyckoff_line(c.g, c.w, c.u), c.want) << c.note;
}

// The GUI reads a member line as blank-separated words: the number and three reals.
TEST(Report, MemberLineNumberNeverTurnsIntoAsterisks)
{
    // The number has a field of four. 10000 needs five places, so the field grows and the reals
    // move right instead of the digits being lost.
    struct Case {
        int n;
        std::string want;
    } cases[] = {
        {7, "   7   0.50000   0.25000   0.00000"},
        {9999, "9999   0.50000   0.25000   0.00000"},
        {10000, "10000   0.50000   0.25000   0.00000"},
        {1234567, "1234567   0.50000   0.25000   0.00000"},
    };
    for (const Case& c : cases) {
        const std::string line = member_line(c.n, {0.5, 0.25, 0});
        EXPECT_EQ(line, c.want);
        // Reads the line back word by word, so numbers that run together would fail here.
        std::istringstream in(line);
        int n = 0;
        double x, y, z;
        EXPECT_TRUE(static_cast<bool>(in >> n >> x >> y >> z));
        EXPECT_EQ(n, c.n);
    }
}

} // namespace
