// Numbers written without a negative zero: the formatter gives printf's text, but a finite
// value that prints as zero has no minus sign, in the width and flags of its conversion.
#include "framework/nozero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The sign is judged by the digits printed, not by the value: -0.0004 loses its minus under %.3f,
// where it prints as 0.000, and keeps it under %.4f.
TEST(NoZero, FormatsAsPrintfWithoutTheSignOfAZero)
{
    struct Case {
        // The formatter runs while the table is being built, so every result is stored as a string
        // before the first comparison.
        std::string got, want;
        const char* note;
    };
    const Case cases[] = {
        {formatnum("%f", -1e-9), "0.000000", "a negative value that rounds to zero"},
        {formatnum("%f", -0.0), "0.000000", "a negative zero itself"},
        {formatnum("%8.5f", -0.000001), " 0.00000", "the width kept"},
        {formatnum("%-11g|", -0.0), "0          |", "left-justified, the blanks kept"},
        {formatnum("%e", -0.0), "0.000000e+00", "an exponent of a zero"},
        {formatnum("%g", -1e-20), "-1e-20", "a small value that prints as itself keeps its sign"},
        {formatnum("%f", -0.5), "-0.500000", "-0.5 is no zero"},
        {formatnum("%.3f", -0.0004), "0.000", "zero at three decimals"},
        {formatnum("%.4f", -0.0004), "-0.0004", "not zero at four"},
        {formatnum("%*.*f|%d|%s|%5.2f", 9, 6, -1e-12, -7, "-0", -0.001), " 0.000000|-7|-0| 0.00",
         "star width and precision, an integer and a text of \"-0\" untouched"},
        {formatnum("%f %f", -HUGE_VAL, -0.0), "-inf 0.000000", "infinity keeps its sign"},
        {formatnum("%zu %ld %c%%", static_cast<size_t>(3), -4L, 'x'), "3 -4 x%", "lengths and a percent"},
        {formatnum("x-0.0 %f", 1.0), "x-0.0 1.000000", "the format's own text untouched"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.note;

    // Eight bytes hold seven characters and the terminator. The full text is four blanks and
    // "0.0000", ten characters, so the return value is 10 as with snprintf, while the buffer keeps
    // only four blanks and "0.0".
    char buf[8];
    EXPECT_EQ(snprintfnum(buf, sizeof buf, "%10.4f", -0.00001), 10) << "the whole length";
    EXPECT_STREQ(buf, "    0.0") << "cut to fit, terminated";
    // The result is 2009 characters long, and the zero comes at its very end, so its sign must
    // also be dropped in long output.
    const std::string longtext(2000, 'a');
    EXPECT_EQ(formatnum("%s %f", longtext.c_str(), -0.0), longtext + " 0.000000") << "past the quick buffer";
}
