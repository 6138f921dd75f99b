// Fortran-style fields and free-format lines of gorvant's output.
#include "gorvant/fortio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

TEST(Fortio, RealField)
{
    struct Case { double x; int w, d; const char* want; const char* note; };
    // Each row is value, width, decimals and expected text. The zero before the point goes only
    // when it costs the fit: 0.50000 needs 7 characters, so width 6 gives .50000. A number still
    // too wide fills the field with asterisks: 12345.00000 needs 11 characters, one more than its
    // field of 10.
    const Case cases[] = {
        {0.1, 10, 5, "   0.10000", "plain value keeps its leading zero"},
        {1.0 / 3, 10, 5, "   0.33333", "rounded to d decimals"},
        {-0.25, 10, 5, "  -0.25000", "negative"},
        {1e-6, 10, 5, "   0.00000", "the raised tolerance shows as zero"},
        {90, 10, 5, "  90.00000", ""},
        {0.125, 8, 5, " 0.12500", "Wyckoff parameter field"},
        {0.5, 7, 5, "0.50000", "exactly fills"},
        {0.5, 6, 5, ".50000", "leading zero dropped only when it must"},
        {-0.5, 7, 5, "-.50000", "negative without leading zero"},
        {12345.0, 10, 5, "**********", "too wide: asterisks"},
        {99999.999999, 10, 5, "**********", "rounding up makes it too wide"},
        {1e8, 7, 3, "*******", "point size of a lone point"},
        {2.0, 4, 0, "  2.", "F w.0 keeps the point"},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt_f(c.x, c.w, c.d), c.want) << c.x << " " << c.note;
    EXPECT_EQ(fmt_f(std::nan(""), 10, 5), "       NaN");
    // -Infinity takes 9 characters and is right-justified in 10. The full word does not fit in 3,
    // so the next check expects the short form Inf.
    EXPECT_EQ(fmt_f(-std::numeric_limits<double>::infinity(), 10, 5), " -Infinity");
    EXPECT_EQ(fmt_f(std::numeric_limits<double>::infinity(), 3, 1), "Inf");
}

TEST(Fortio, IntegerAndTextFields)
{
    struct Case { long long n; int w; const char* want; };
    // The sign counts towards the width: -100 needs 4 characters and overflows a field of 3, as
    // 1000 does.
    const Case cases[] = {
        {5, 3, "  5"}, {999, 3, "999"}, {1000, 3, "***"}, {-5, 3, " -5"}, {-100, 3, "***"}, {12, 4, "  12"},
    };
    for (const Case& c : cases) EXPECT_EQ(fmt_i(c.n, c.w), c.want) << c.n;
    EXPECT_EQ(fmt_a("P 1", 8), "     P 1");        // shorter text right-justified, as Fortran's Aw
    EXPECT_EQ(fmt_a("Space Group X", 12), "Space Group "); // longer text keeps its first w
    EXPECT_EQ(fmt_x(2), "  ");
    const double v[3] = {1, 0.5, -2};
    // Three fields of 10 follow each other without a separator; the gaps come from the padding
    // alone.
    EXPECT_EQ(fmt_f_list(v, 3, 10, 5), "   1.00000   0.50000  -2.00000");
}

TEST(Fortio, FreeLinesAndChannels)
{
    // A free line starts with one blank and joins its items as they are, so blanks between them
    // must be in the strings.
    EXPECT_EQ(free_line("Error: cannot open file ", std::string("/d/"), "data_space.bin"),
              " Error: cannot open file /d/data_space.bin");
    EXPECT_EQ(free_line("Atoms ", 1, " and ", 12), " Atoms 1 and 12");
    EXPECT_EQ(rtrim("ab  "), "ab");
    EXPECT_EQ(rtrim("   "), "");

    std::ostringstream out, log;
    // The first stream is the output and the second the log: "a" goes only to the output, "b" only
    // to the log and "c" to both.
    set_channels(&out, &log);
    write_out("a");
    write_log("b");
    write_both("c");
    // With a null log channel, write_log discards its text, so the log string below still ends
    // with "c".
    set_channels(&out, nullptr);
    write_log("dropped");
    EXPECT_EQ(out.str(), "a\nc\n");
    EXPECT_EQ(log.str(), "b\nc\n");
}
