// Plain decimal numbers read without the general scanner: the same double as strtod for every
// plain number, and a refusal of everything else.
#include "framework/plainnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

bool sameasstrtod(const std::string& t)
{
    double v = -12345.0;
    if (!plainreal(t.data(), t.size(), v)) return false;
    const double want = strtod(t.c_str(), nullptr);
    return memcmp(&v, &want, sizeof v) == 0;
}

}  // namespace

TEST(PlainReal, SameDoubleAsStrtod)
{
    const char* const fixed[] = {"0",     "-0",       "-0.000", "+1.5",   "1.",        ".5",       "-.25",
                                 "5e3",   "1.5E-3",   "1e22",   "1e23",   "123456789012345",  "1234567890123456789",
                                 "0.1",   "0.3",      "9007199254740993", "2.2250738585072014e-308",
                                 "4.9e-324", "1.7976931348623157e308", "0.000000000000000000000000001234",
                                 "105.600", "-999.999", "00000000000000000000012.5"};
    for (const char* t : fixed) EXPECT_TRUE(sameasstrtod(t)) << t;

    // Coordinates as files write them, and long digit strings that need the slow path.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        if (rng() % 3 == 0) t += rng() % 2 ? '-' : '+';
        const int intdigits = static_cast<int>(rng() % 8);
        const int fracdigits = static_cast<int>(rng() % (i % 10 == 0 ? 25 : 8));
        for (int k = 0; k < intdigits; ++k) t += static_cast<char>('0' + rng() % 10);
        if (fracdigits > 0 || intdigits == 0) {
            t += '.';
            for (int k = 0; k < std::max(fracdigits, 1); ++k) t += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 8 == 0) t += "e" + std::to_string(static_cast<int>(rng() % 40) - 20);
        ASSERT_TRUE(sameasstrtod(t)) << t;
    }
}

TEST(PlainReal, RefusesWhatIsNotAPlainNumber)
{
    const char* const refused[] = {"", "+", "-", ".", "+.", "e5", "1e", "1e+", "1.2.3", "1-2", "0x10", "inf",
                                   "nan", "1e400", "-1e400", "1,5", " 1", "1 ", "1e5x"};
    for (const char* t : refused) {
        double v = 42.0;
        EXPECT_FALSE(plainreal(t, strlen(t), v)) << '"' << t << '"';
        EXPECT_EQ(v, 42.0) << '"' << t << '"';
    }
    // Only the n characters given are read.
    double v = 0;
    EXPECT_TRUE(plainreal("12.5xyz", 4, v));
    EXPECT_EQ(v, 12.5);
}
