// Listing number formatting: the characters of printf for every kind of value.
#include "framework/fixfmt.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string mine(double x, int width, int prec)
{
    char buf[512];
    const int n = fmtfixed(buf, sizeof buf, x, width, prec);
    EXPECT_EQ(n, static_cast<int>(strlen(buf))) << x;
    return buf;
}

std::string libc(double x, int width, int prec)
{
    char buf[512];
    snprintf(buf, sizeof buf, "%*.*f", width, prec, x);
    return buf;
}

} // namespace

TEST(FixFmt, SameAsPrintfOnEdgeValues)
{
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
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-12, 7), dyadic(1, 40);
    for (int i = 0; i < 200000; ++i) {
        double v = unit(gen) * pow(10.0, scale(gen));
        if (i % 4 == 1) v = std::ldexp(std::round(std::ldexp(unit(gen), dyadic(gen))), -dyadic(gen));   // exact ties
        if (i % 4 == 2) v = std::round(v * 1e5) / 1e5 + 5e-6;                                            // near ties
        const int prec = i % 2 ? 5 : 6;
        ASSERT_EQ(mine(v, 10, prec), libc(v, 10, prec)) << v;
    }
}

TEST(FixFmt, IntegersAndCutBuffers)
{
    const long values[] = {0, 1, -1, 7, 36, 999, -999, 12345, 2147483647L, -2147483647L - 1, 9223372036854775807L,
                           -9223372036854775807L - 1};
    for (long v : values)
        for (int width : {0, 3, 5, 12}) {
            char a[64], b[64];
            EXPECT_EQ(fmtint(a, sizeof a, v, width), snprintf(b, sizeof b, "%*ld", width, v));
            EXPECT_STREQ(a, b);
        }
    char small[4];
    EXPECT_EQ(fmtfixed(small, sizeof small, -12.5, 10, 5), 10);
    EXPECT_STREQ(small, " -1");
    EXPECT_EQ(fmtint(small, sizeof small, 123456, 0), 6);
    EXPECT_STREQ(small, "123");
    EXPECT_EQ(fmtint(nullptr, 0, 42, 5), 5);
}
