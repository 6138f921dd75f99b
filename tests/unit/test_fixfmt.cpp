// Listing number formatting: the characters of printf for every kind of value.
#include "framework/fixfmt.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// Compares the listing formatters with snprintf, which serves as the reference for each character
// and, in the buffer functions, for the returned length too. The first helper runs the fast
// formatter and the second runs snprintf with the same value, width and precision, so the sweeps
// over edge values and random numbers only compare two strings. Later tests send the same values
// through the string appenders, through a block over a file or a string, and through number and
// row formats parsed from printf text. Expected text is built by snprintf alongside the calls or
// written out in tables.
std::string mine(double x, int width, int prec)
{
    char buf[512];
    const int n = fmtfixed(buf, sizeof buf, x, width, prec);
    // The count returned must equal the text's length. That holds only while nothing is cut: 1e300
    // with 9 decimals takes 311 characters, well inside the 512 of the buffer.
    EXPECT_EQ(n, static_cast<int>(strlen(buf))) << x;
    return buf;
}

// The reference: the two stars take width and precision as int arguments, so a single format
// string serves every combination the tests try.
std::string libc(double x, int width, int prec)
{
    char buf[512];
    snprintf(buf, sizeof buf, "%*.*f", width, prec, x);
    return buf;
}

} // namespace

TEST(FixFmt, SameAsPrintfOnEdgeValues)
{
    // Among these are exact binary ties: 0.015625 is 1/64, so at 5 decimals it lies halfway and
    // goes to the even 0.01562, while 3/64 = 0.046875 goes to 0.04688. Others carry into a new
    // digit, round to zero but keep their minus sign, or are not finite.
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, 0.015625, -0.015625, 0.000005, 0.0000049999,
                             0.123455, 0.123445, 9.999995, 99999.999995, 0.999999, -0.000001, -0.0000049,
                             1e-300, -1e-300, DBL_MIN, 4.9e-324, 3.0 / 64.0, 12345.678905, 8999999.9999999,
                             9.0e6, -9.0e6, 1e20, -1e20, 1e300, INFINITY, -INFINITY, NAN,
                             0.3, 0.1 + 0.2, 2.82, 3.98808, 57.29578, 1.0 / 3.0, 2.0 / 3.0, 0.00001, 0.00002};
    for (double v : values)
        for (int prec : {0, 1, 3, 5, 6, 9})
            for (int width : {0, 3, 10, 14}) EXPECT_EQ(mine(v, width, prec), libc(v, width, prec)) << v << " " << prec;
}

TEST(FixFmt, SameAsPrintfOnManyValues)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-12, 7), dyadic(1, 40);
    for (int i = 0; i < 200000; ++i) {
        double v = unit(gen) * pow(10.0, scale(gen));
        // The two exponents are drawn separately, so the numerator's size and the power of two
        // below it vary independently. An odd numerator over 64 has exactly six decimals ending in
        // 5, which is a true tie at the 5 decimals used for odd i.
        if (i % 4 == 1) v = std::ldexp(std::round(std::ldexp(unit(gen), dyadic(gen))), -dyadic(gen));   // exact ties
        if (i % 4 == 2) v = std::round(v * 1e5) / 1e5 + 5e-6;                                            // near ties
        const int prec = i % 2 ? 5 : 6;
        // ASSERT ends the test at the first mismatch; EXPECT could report thousands of them.
        ASSERT_EQ(mine(v, 10, prec), libc(v, 10, prec)) << v;
    }
}

TEST(FixFmt, IntegersAndCutBuffers)
{
    // The lowest long is written as a subtraction because its digits without the sign do not fit a
    // long. It is also the value whose negation overflows, so a formatter cannot simply flip the
    // sign and go on.
    const long values[] = {0, 1, -1, 7, 36, 999, -999, 12345, 2147483647L, -2147483647L - 1, 9223372036854775807L,
                           -9223372036854775807L - 1};
    for (long v : values)
        for (int width : {0, 3, 5, 12}) {
            char a[64], b[64];
            EXPECT_EQ(fmtint(a, sizeof a, v, width), snprintf(b, sizeof b, "%*ld", width, v));
            EXPECT_STREQ(a, b);
        }
    char small[4];
    // As with snprintf, the result is the full length even when the text is cut. The whole text is
    // " -12.50000", 10 characters; four bytes hold its first three and the terminator.
    EXPECT_EQ(fmtfixed(small, sizeof small, -12.5, 10, 5), 10);
    EXPECT_STREQ(small, " -1");
    EXPECT_EQ(fmtint(small, sizeof small, 123456, 0), 6);
    EXPECT_STREQ(small, "123");
    // A null buffer of size 0 only measures: 42 in a field of 5 gives 5, and nothing may be
    // stored.
    EXPECT_EQ(fmtint(nullptr, 0, 42, 5), 5);
}

TEST(FixFmt, LineAppendersGivePrintfsCharacters)
{
    auto printed = [](const char* fmt, auto... v) {
        char buf[1024];
        snprintf(buf, sizeof buf, fmt, v...);
        return std::string(buf);
    };
    std::string s;
    putint(s, 42, 4);
    // A width is a minimum, never a cut: the seven characters of -123456 all appear in a field of
    // 3.
    putint(s, -123456, 3);
    putfixed(s, 0.1234565, 10, 6);
    putfixed(s, -1e300, 0, 2);   // longer than any line buffer
    EXPECT_EQ(s, printed("%4ld%3ld%10.6f%.2f", 42L, -123456L, 0.1234565, -1e300));

    // Labels as "%6.6s" and "%-6s" print them: cut to the precision, padded to the width, and
    // never read past a field without a terminator.
    const char full[7] = {'A', 'B', 'C', 'D', 'E', 'F', 'G'};
    s.clear();
    puttext(s, "O1", 6, 6);
    puttext(s, "LONGLABEL", 6, 6);
    puttext(s, full, 6, 6);
    // The third argument is the most characters taken from the text and the fourth is the field
    // width; the last one puts the blanks after the text. Here that gives "N" and five blanks.
    puttext(s, "N", 8, 6, true);
    puttext(s, "", 6, 0);
    EXPECT_EQ(s, printed("%6.6s%6.6s%6.6s%-6s", "O1", "LONGLABEL", "ABCDEF", "N"));

    s.clear();
    putformat(s, " %7.3f %7.3f %7.3f   %g", 1e300, -0.0005, 2.5, 0.1);
    EXPECT_EQ(s, printed(" %7.3f %7.3f %7.3f   %g", 1e300, -0.0005, 2.5, 0.1));
    // 1e300 with three decimals alone takes 305 characters, so this confirms that the long case
    // was really reached and not cut on both sides.
    EXPECT_GT(s.size(), 300u);
}

TEST(FixFmt, ListingNumberFormatsAsTheDecimalsSettingMakesThem)
{
    // The settings' own forms take the quick path, anything else goes through printf; both
    // must give printf's characters.
    const char* formats[] = {"%10.6f", " %10.6f", "%4.0f", " %7.3f", "%24.20f", "%.f", "%10f", "%010.5f",
                             "%-10.4f", "%+8.3f", "%12.4e", "x%8.2f", "%8.2fx", ""};
    const double values[] = {0.0, -0.0, 0.5, 0.123456789, -0.9999995, 12345.6789, 1e-7, 1e300, -2.5};
    for (const char* f : formats)
        for (double v : values) {
            std::string s;
            NumFormat(f).put(s, v);
            char buf[1024];
            snprintf(buf, sizeof buf, f, v);
            EXPECT_EQ(s, buf) << "format \"" << f << "\" value " << v;
        }
}

TEST(FixFmt, SameAsPrintfAtEveryPrecisionAndMagnitude)
{
    // Exact ties and their neighbours at every precision, magnitudes up to and past the bound
    // where the integer rounding gives way to the general conversion, subnormals and signs.
    std::mt19937_64 gen(777);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> scale(-20, 10), prec(0, 9), sign(0, 1);
    for (int i = 0; i < 300000; ++i) {
        const int p = prec(gen);
        double v = unit(gen) * pow(10.0, scale(gen));
        // With p = 2 and v = 0.1234 this gives (12 + 0.5) / 100 = 0.125, an exact tie. With 0.1334
        // it gives 0.135, which binary cannot hold, so the double lies just to one side and must
        // round that way.
        if (i % 3 == 1) v = (std::floor(v * pow(10.0, p)) + 0.5) / pow(10.0, p);   // a tie, or the double next to it
        // The doubles directly below and above 1e9. This and the next line replace whatever v held
        // before, so the last condition that matches decides the value.
        if (i % 7 == 3) v = std::nextafter(1e9, i % 2 ? 0.0 : 2e9);
        // Values below 2^-1060 are subnormal and keep only a few significant bits.
        if (i % 11 == 5) v = std::ldexp(unit(gen), -1060);
        // The sign comes last so that it applies to ties, bounds and subnormals alike.
        if (sign(gen)) v = -v;
        ASSERT_EQ(mine(v, 0, p), libc(v, 0, p)) << v << " " << p;
        ASSERT_EQ(mine(v, 12, p), libc(v, 12, p)) << v << " " << p;
    }
}

TEST(FixFmt, ListBlockWritesWhatPrintfWrites)
{
    // Many lines through one block (so it is written several times), every appender, texts and
    // numbers wider than the block's short pieces and than the block itself.
    FILE* f = tmpfile();
    ASSERT_TRUE(f);
    std::string expect;
    auto printed = [&expect](const char* fmt, auto... v) {
        char buf[1024];
        // snprintf returns the length the full text needs. When that does not fit, the text is
        // printed again into a string with one more place for the terminator, and only the n
        // characters are appended.
        const int n = snprintf(buf, sizeof buf, fmt, v...);
        if (n >= static_cast<int>(sizeof buf)) {
            std::string wide(static_cast<size_t>(n) + 1, '\0');
            snprintf(&wide[0], wide.size(), fmt, v...);
            expect.append(wide.c_str(), static_cast<size_t>(n));
        } else {
            expect.append(buf, static_cast<size_t>(n));
        }
    };
    const std::string longtext(3000000, 'x');
    {
        // The block lives in its own scope and is not flushed by hand: the file is read only after
        // the scope ends, so the comparison also requires that destroying the block writes what it
        // still holds.
        ListBlock out(f);
        const NumFormat num(" %10.6f"), odd("%+9.3e");
        for (int i = 0; i < 20000; ++i) {
            const double x = (i - 10000) / 777.0;
            out.put(' ');
            out.putint(i + 1, 4);
            out.put("  ");
            out.puttext(i % 3 ? "O1" : "LONGLABEL", 6, 6);
            out.puttext("N", 8, i % 2 ? 70 : 3, true);
            num.put(out, x);
            odd.put(out, x);
            out.putfixed(x * 1e7, 0, i % 10);
            // Widths run from 17 to 64 and decimals from 0 to 9. As 48 and 10 are not multiples of
            // each other, the pairs keep shifting from row to row.
            out.putfixed(-x, 17 + i % 48, i % 10);
            out.putint(-i, 80);
            out.blanks(static_cast<size_t>(i % 100));
            out.putformat(" %7.3f %g", x, x);
            out.put('\n');
            // One format covers the whole row, so its arguments must follow the order of the calls
            // above. Each star takes its int just before the value it belongs to, and "%*s" with
            // an empty text stands for the blanks.
            printed(" %4d  %6.6s%-*.8s %10.6f%+9.3e%.*f%*.*f%80d%*s %7.3f %g\n", i + 1, i % 3 ? "O1" : "LONGLABEL",
                    i % 2 ? 70 : 3, "N", x, x, i % 10, x * 1e7, 17 + i % 48, i % 10, -x, -i, i % 100, "", x, x);
        }
        out.put(longtext.data(), longtext.size());
        out.putfixed(-1e300, 200, 2);
        out.putfixed(NAN, 5, 3);
        out.putfixed(0.5, 3, 12);
        out.blanks(3000000);
        out.putint(7, 2000000);
        expect += longtext;
        printed("%200.2f%5.3f%3.12f", -1e300, NAN, 0.5);
        expect.append(3000000, ' ');
        // Spelled out by hand, as the field of 2000000 holds 1999999 blanks before the single
        // digit.
        expect.append(1999999, ' ');
        expect += '7';
    }
    fflush(f);
    // A stream that was written must be flushed or repositioned before it is read; this also goes
    // back to the start.
    rewind(f);
    std::string got;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) got.append(buf, n);
    fclose(f);
    ASSERT_EQ(got.size(), expect.size());
    // Compared as a bool so that a failure does not print two texts of over eight million
    // characters. The size check before it already tells a lost or doubled piece from wrong
    // characters.
    EXPECT_TRUE(got == expect);
}

TEST(FixFmt, ListingNumbersByTable)
{
    // What the listings write, value by value: rounding ties (exact binary halves go to even,
    // decimal "halves" that lie below or above in binary go that way), negatives, -0 and
    // negatives that round to zero, values next to the rounding point of the double product,
    // and large ones, through the block the listings use and through the string appender.
    struct Case {
        double x;
        int width, prec;
        const char* text;
    };
    // 0.125 and 0.375 are exact halves and give 0.12 and 0.38, both even; 2.675 is stored slightly
    // below its decimal form and gives 2.67. Doubles near 4503599627370496 (2^52) are 1 apart, so
    // the .5 of that entry is already gone before any formatting.
    const Case cases[] = {
        {0.5, 0, 0, "0"},
        {1.5, 0, 0, "2"},
        {2.5, 0, 0, "2"},
        {-2.5, 4, 0, "  -2"},
        {0.125, 0, 2, "0.12"},
        {0.375, 0, 2, "0.38"},
        {-0.125, 6, 2, " -0.12"},
        {0.0000005, 10, 6, "  0.000000"},
        {0.0000015, 10, 6, "  0.000002"},
        {0.1234565, 10, 6, "  0.123456"},
        {0.1234575, 10, 6, "  0.123457"},
        {2.675, 0, 2, "2.67"},
        {1.005, 0, 2, "1.00"},
        {0.346300, 9, 5, "  0.34630"},
        {0.99999, 10, 6, "  0.999990"},
        {0.9999995, 10, 6, "  1.000000"},
        {-0.9999995, 10, 6, " -1.000000"},
        {0.0, 10, 6, "  0.000000"},
        {-0.0, 10, 6, " -0.000000"},
        {-0.0000004, 10, 6, " -0.000000"},
        {-0.00001, 9, 5, " -0.00001"},
        {-1e-300, 0, 3, "-0.000"},
        {4.9e-324, 0, 9, "0.000000000"},
        {12345.678905, 0, 5, "12345.67891"},
        {-98765.4321, 12, 3, "  -98765.432"},
        {999999999.5, 0, 0, "1000000000"},
        {999999999.4, 0, 0, "999999999"},
        {123456789.123456789, 0, 9, "123456789.123456791"},
        {1e9, 0, 2, "1000000000.00"},
        {-1e15, 0, 1, "-1000000000000000.0"},
        {1e20, 0, 0, "100000000000000000000"},
        {4503599627370496.5, 0, 0, "4503599627370496"},
        {0.1, 0, 9, "0.100000000"},
        {57.29578, 10, 5, "  57.29578"},
        {7.0, 3, 0, "  7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mine(c.x, c.width, c.prec), c.text) << c.x << " %" << c.width << "." << c.prec << "f";
        // Checking the expected text against printf too shows whether a failure comes from the
        // table or from the formatter.
        EXPECT_EQ(libc(c.x, c.width, c.prec), c.text) << "the table itself, against printf: " << c.x;
        std::string s;
        {
            ListBlock out(s);
            out.putfixed(c.x, c.width, c.prec);
        }
        EXPECT_EQ(s, c.text) << "block: " << c.x;
        s.clear();
        putfixed(s, c.x, c.width, c.prec);
        EXPECT_EQ(s, c.text) << "appender: " << c.x;
    }
    // Integers as the listings' counters and numbers write them.
    struct Int {
        long v;
        int width;
        const char* text;
    };
    // Entries beyond 32 bits need a platform whose long has 64 bits.
    const Int ints[] = {{0, 4, "   0"},        {7, 3, "  7"},          {-7, 3, " -7"},      {999, 3, "999"},
                        {1000, 3, "1000"},     {54880, 4, "54880"},    {-12345, 0, "-12345"}, {4294967295L, 0, "4294967295"},
                        {4294967296L, 12, "  4294967296"}, {-2147483648L, 5, "-2147483648"},
                        {9223372036854775807L, 0, "9223372036854775807"}, {12, 40, "                                      12"},
                        // Where the quick path for counts ends: six digits, a field of 16.
                        {999999, 4, "999999"},     {1000000, 4, "1000000"}, {100000, 16, "          100000"},
                        {5, 16, "               5"}, {5, 17, "                5"}, {10, 1, "10"}, {100, 0, "100"},
                        {-1, 16, "              -1"}};
    for (const Int& c : ints) {
        char want[128];
        snprintf(want, sizeof want, "%*ld", c.width, c.v);
        std::string s;
        {
            ListBlock out(s);
            out.putint(c.v, c.width);
        }
        EXPECT_EQ(s, want) << c.v;
        EXPECT_STREQ(want, c.text) << "the table itself: " << c.v;
    }
}

namespace {

// What snprintf gives for one row, whatever its length.
template <class... A>
std::string printedrow(const char* format, const A&... args)
{
    // The first call only measures. The string gets one extra place for the terminator that
    // snprintf writes, and the resize drops it again.
    const int n = snprintf(nullptr, 0, format, args...);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    snprintf(&s[0], s.size(), format, args...);
    s.resize(static_cast<size_t>(n));
    return s;
}

} // namespace

TEST(RowFormat, ListingRowsGivePrintfsCharacters)
{
    // The bond listing's rows, with short and long labels, numbers past their fields,
    // negative and halfway values, NaN and large values that leave the quick paths.
#define ROW(fmt, ...) EXPECT_EQ(RowFormat(fmt).text(__VA_ARGS__), printedrow(fmt, __VA_ARGS__)) << fmt
    const char* central = "\n Central:%5d %-6s - Type: %3d - Fr. Co.: %f %f %f \n";
    ROW(central, 1, "Fe1", 26, 0.125, -0.5, 1.0000005);
    // The number and the label are wider than their fields of 5 and 6, so the columns after them
    // must move right just as printf moves them.
    ROW(central, 123456, "LongLab", -3, 1e12, -0.0, 0.9999995);
    const char* neighbour = " %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n";
    ROW(neighbour, 1, 2, 8, "O12", 1.95123456, 0.5, -0.25, 1.000005);
    ROW(neighbour, 1000, 123456, 1234, "", 123456789.123, -1e10, NAN, 2.5e-6);
    const char* pair = "%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f \n";
    ROW(pair, 1, 1, 5, 6, "C1", 2, 9, 8, "O22", 2.4, 109.4712206);
    ROW(pair, -7, 36, 99999, 0, "ABCDEFGH", 37, 100000, -1, "X", 0.0, 180.0);
    // The other kinds the formats take: left integers, left numbers, cut texts, "%%", "%ld".
    ROW("%-5d|%-9.3f|%4.2s|%%|%8ld|%-3s|", 42, -1.23456, "label", 77L, "toolong");
#undef ROW
    // A format without conversions takes no arguments and comes back as plain text.
    EXPECT_EQ(RowFormat("tail only").text(), "tail only");
}

TEST(RowFormat, FormatsOutsideItsKindsAreRefused)
{
    // The refusal comes from the constructor, before any row is written. The braces matter: with
    // parentheses, the statement would declare a new variable f instead of building a format from
    // this one.
    for (const char* f : {"%x", "%+5d", "%05.2f", "%*d", "%5.2d", "%e", "%12345d", "%"})
        EXPECT_THROW(RowFormat{f}, std::invalid_argument) << f;
}

TEST(RowFormat, RowsThroughAFileBlockAsThroughAString)
{
    const RowFormat row(" %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n");
    std::string want;
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    {
        ListBlock out(f);
        for (int i = 0; i < 30000; ++i) {
            const double x = i * 0.001234567;
            row.put(out, i, i * 7, i % 100, i % 3 ? "Si4" : "O1", x, x - 0.5, -x, x * 3.0);
            want += row.text(i, i * 7, i % 100, i % 3 ? "Si4" : "O1", x, x - 0.5, -x, x * 3.0);
        }
        out.flush();
        // Checked while the block still exists, so it is flush and not the destructor that has
        // passed everything to the stream; ftell also counts what the stream itself still buffers.
        EXPECT_EQ(ftell(f), static_cast<long>(want.size())) << "flush writes what the block holds";
    }
    std::string got(want.size(), '\0');
    rewind(f);
    EXPECT_EQ(fread(&got[0], 1, got.size(), f), got.size());
    fclose(f);
    EXPECT_TRUE(got == want);
    // Both texts above come from RowFormat and could share an error, so the first row is checked
    // against printf itself. At i = 0 the label is "O1" and -x is -0.0, which must keep its sign.
    const std::string first = printedrow(" %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n", 0, 0, 0, "O1", 0.0, -0.5, -0.0, 0.0);
    EXPECT_EQ(want.substr(0, first.size()), first);
}
