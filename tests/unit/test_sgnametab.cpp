// The generated table of space-group settings: its shape and a few rows the look-up relies on.
#include "symmetry/sgnametab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The walk stops at the first null HallSymbol, so a null inside the table would cut the count
// short and fail the check for 530.
int rowCount()
{
    int n = 0;
    while (TabSgName[n].HallSymbol) ++n;
    return n;
}

// Returns the first match in table order, or null when the end row is reached. The extension must
// match exactly and "" is no wildcard: (62, "") passes over the "cab" row.
const T_TabSgNameRow* findRow(int number, const char* ext)
{
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r)
        if (r->Number == number && std::strcmp(r->Extension, ext) == 0) return r;
    return nullptr;
}

} // namespace

TEST(SgNameTab, FiveHundredThirtyRowsThenNullRow)
{
    // Fatal on a mismatch, because the next line indexes row 530 on the strength of this count.
    ASSERT_EQ(rowCount(), 530);
    const T_TabSgNameRow& end = TabSgName[530];
    EXPECT_EQ(end.Number, 0);
    EXPECT_EQ(end.Extension, nullptr);
    EXPECT_EQ(end.Labels, nullptr);
}

TEST(SgNameTab, RowsWellFormedAndNumbersNeverDecrease)
{
    // Starting from 1 makes the first comparison reject a number below 1 as well.
    int last = 1;
    for (int i = 0; i < 530; ++i) {
        const T_TabSgNameRow& r = TabSgName[i];
        SCOPED_TRACE(r.HallSymbol);
        // The first character is part of the symbol: '-' for a centric group, a blank otherwise,
        // as in " P 31 2\"".
        EXPECT_TRUE(r.HallSymbol[0] == ' ' || r.HallSymbol[0] == '-');
        // findRow hands Extension to strcmp, which must not get a null.
        ASSERT_NE(r.Extension, nullptr);
        ASSERT_NE(r.Labels, nullptr);
        EXPECT_GE(r.Number, last);
        EXPECT_LE(r.Number, 230);
        last = r.Number;
    }
    EXPECT_EQ(last, 230);
}

TEST(SgNameTab, SettingsTheLookUpNeeds)
{
    struct Case { int number; const char* ext; const char* hall; const char* labels; };
    const Case cases[] = {
        {14, "b1", "-P 2ybc", "P_21/c = P_1_21/c_1"},        // screw digits joined
        {14, "c3", "-P 2bc", "P_21/c = P_1_1_21/b = P_21/b"}, // Volume I default for 14
        {62, "", "-P 2ac 2n", "P_n_m_a"},                     // first row of 62: standard
        {62, "cab", "-P 2c 2ab", "P_b_n_m"},
        {64, "", "-C 2bc 2", "C_m_c_a"},                      // older symbol, not C m c e
        {68, "2bca", "-B 2bc 2b", "B_b_c_b"},
        {152, "", " P 31 2\"", "P_31_2_1"},                   // quote inside the Hall symbol
        {166, "H", "-R 3 2\"", "R_-3_m"},
        {166, "R", "-P 3* 2", "R_-3_m"},
        {227, "1", " F 4d 2 3 -1d", "F_d_-3_m"},
        {227, "2", "-F 4vw 2vw 3", "F_d_-3_m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + ":" + c.ext);
        const T_TabSgNameRow* r = findRow(c.number, c.ext);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->HallSymbol, c.hall);
        EXPECT_STREQ(r->Labels, c.labels);
    }
    // The first row of 62 is the standard setting, and origin choice 1 of 227 precedes 2.
    const T_TabSgNameRow* first62 = TabSgName;
    while (first62->Number != 62) ++first62;
    EXPECT_STREQ(first62->Extension, "");
    // Both pointers lie in the one table, so < compares row order. The loop above has already
    // asserted that these rows exist.
    EXPECT_LT(findRow(227, "1"), findRow(227, "2"));
    EXPECT_LT(findRow(166, "H"), findRow(166, "R"));
}

TEST(SgNameTab, SchoenfliesSymbols)
{
    // The space-group number is the index itself, so slot 0 stays null and the last symbol is at
    // 230.
    EXPECT_EQ(SchoenfliesSymbols[0], nullptr);
    EXPECT_STREQ(SchoenfliesSymbols[1], "C1^1");
    EXPECT_STREQ(SchoenfliesSymbols[14], "C2h^5");
    EXPECT_STREQ(SchoenfliesSymbols[62], "D2h^16");
    EXPECT_STREQ(SchoenfliesSymbols[230], "Oh^10");
    for (int n = 1; n <= 230; ++n) EXPECT_NE(SchoenfliesSymbols[n], nullptr) << n;
}
