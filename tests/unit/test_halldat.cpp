// The HALL.DAT settings list: reading (line ends, over-long lines, a missing file), cutting a
// line into its three columns, and the line a number text preselects.
#include "symmetry/halldat.h"

#include "framework/bounded.h"
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The digit line works as a ruler: counted from 0, character i holds the digit (i + 4) % 10. So
// the expected texts put the first column at characters 3 to 10, the second at 14 to 26 and the
// third at 28 to 45. Blanks around a text are dropped, and a column that the line does not reach
// comes out empty.
TEST(HallDat, ColumnsOfALine)
{
    struct Case { const char* line; const char* num; const char* hm; const char* hall; const char* note; };
    const Case cases[] = {
        {"   14:b1      P 1 21/c 1    -P 2ybc", "14:b1", "P 1 21/c 1", "-P 2ybc", "a full line"},
        {"   227:2      F d -3 m      -F 4vw 2vw 3", "227:2", "F d -3 m", "-F 4vw 2vw 3", "longest Hall symbols"},
        {"   1          P 1", "1", "P 1", "", "the Hall column past the end"},
        {"   12", "12", "", "", "only a number"},
        {"  ", "", "", "", "shorter than the first column"},
        {"", "", "", "", "empty line"},
        // The Hall column ends at character 45: what stands after it is no part of the symbol.
        {"   3:b        P 1 2 1        P 2y              EXTRA", "3:b", "P 1 2 1", "P 2y", "text past column 45"},
        {"   7890123456789012345678901234567890123456789012", "78901234", "8901234567890", "234567890123456789",
         "every column full"},
    };
    for (const Case& c : cases) {
        HallColumns col;
        hallcolumns(c.line, col);
        EXPECT_STREQ(col.num, c.num) << c.note;
        EXPECT_STREQ(col.hm, c.hm) << c.note;
        EXPECT_STREQ(col.hall, c.hall) << c.note;
    }
}

TEST(HallDat, PreselectionByNumberText)
{
    // File order decides: a line numbered 140 before the lines of 14 is the one chosen.
    const std::vector<std::string> lines = {
        "   1          P 1            P 1",
        "   140        I 4/m c m     -I 4 2c",
        "   14:b1      P 1 21/c 1    -P 2ybc",
        "   14:b2      P 1 21/n 1    -P 2yn",
        "x",
    };
    struct Case { const char* num; int index; const char* note; };
    const Case cases[] = {
        {"14", 1, "prefix of 140, met first"},
        {"14:b2", 3, "a whole setting"},
        {"1", 0, "first line"},
        {"", -1, "empty number text skips the search"},
        {"230", -1, "no such line"},
        {"14:b2:long", -1, "longer than every line's number"},
    };
    for (const Case& c : cases) EXPECT_EQ(hallpreselect(lines, c.num), c.index) << c.note;
}

TEST(HallDat, ReadsEveryLineEndAndCutsLongLines)
{
    const std::string dir = scratchDir();
    const std::string longline = "   1          P 1            P 1" + std::string(60, 'z');
    // CR LF has to count as one end, or an empty line would appear after the first entry. The long
    // line has 32 + 60 = 92 characters; what is cut off must be dropped, not returned as a further
    // line.
    ASSERT_TRUE(writeWholeFile(dir + "/HALL.DAT", "   1          P 1\r\n   2          P -1\r" + longline +
                                                      "\n\n   4:b        P 1 21 1       P 2yb"));
    // readhalldat takes no path and looks in this folder, so it has to be set before the call.
    copystr(wxgen.instdir, dir.c_str());
    std::vector<std::string> lines;
    ASSERT_TRUE(readhalldat(lines));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "   1          P 1");
    EXPECT_EQ(lines[1], "   2          P -1");
    EXPECT_EQ(lines[2], longline.substr(0, HALLDAT_LINELEN));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "   4:b        P 1 21 1       P 2yb") << "last line without its end";

    copystr(wxgen.instdir, (dir + "/missing").c_str());
    // lines still holds the five entries of the first read, and a failed read must clear them.
    EXPECT_FALSE(readhalldat(lines));
    EXPECT_TRUE(lines.empty());
}

TEST(HallDat, InstalledFile)
{
    std::vector<std::string> lines;
    ASSERT_TRUE(readhalldatfile(instPath("HALL.DAT").c_str(), lines));
    ASSERT_EQ(lines.size(), 530u);
    const int i = hallpreselect(lines, "14:b1");
    // A result of -1 would become a huge index in the cast below, so the test stops here.
    ASSERT_GE(i, 0);
    EXPECT_EQ(hallpreselect(lines, "14"), i) << "the first setting of 14 comes before 140";
    HallColumns col;
    hallcolumns(lines[static_cast<size_t>(i)].c_str(), col);
    EXPECT_STREQ(col.hm, "P 1 21/c 1");
    EXPECT_STREQ(col.hall, "-P 2ybc");
}
