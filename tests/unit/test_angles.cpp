// Angles between degrees and radians: right angles that compute as right angles, every angle a
// user or a file gives coming back exactly, and the vlx file's radians read and written as before.
#include "framework/angles.h"
#include "framework/progconst.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The ten decimals the vlx file writes for a stored angle.
std::string vlxtext(double rad)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, tovlxangle(rad), std::chars_format::fixed, 10);
    return std::string(buf, r.ptr);
}

}  // namespace

TEST(Angles, RightAnglesCompute)
{
    // The old factor stored 90 degrees as 1.57079635, whose cosine is -2.3e-8: a cubic cell
    // came out of a transformation with angles of 89.999997.
    EXPECT_EQ(DEGRAD, M_PI / 180.0);
    EXPECT_LT(std::fabs(std::cos(toradians(90.0))), 1e-15);
    EXPECT_LT(std::fabs(std::cos(toradians(120.0)) + 0.5), 1e-15);
    EXPECT_EQ(todegrees(std::acos(0.0)), 90.0);
}

TEST(Angles, GivenDegreesComeBackExactly)
{
    // Every angle of up to four decimals from 0 to 180: stored and read back to the last bit
    // (a plain quotient misses about one in fifteen by one step).
    int missed = 0;
    double first = -1;
    for (int i = 0; i <= 1800000; ++i) {
        const double d = i / 10000.0;
        if (todegrees(toradians(d)) != d) {
            if (missed++ == 0) first = d;
        }
    }
    EXPECT_EQ(missed, 0) << "first " << first;
    // A few given with more decimals, and negative ones.
    for (double d : {109.4712206, 53.791645, 89.9999999, 0.0000001, -30.25, 179.99999999})
        EXPECT_EQ(todegrees(toradians(d)), d) << d;
    // A computed angle with no exact degrees keeps the nearest that gives it back.
    const double r = std::acos(0.3);
    EXPECT_EQ(toradians(todegrees(r)), r);
}

TEST(Angles, VlxFileRadians)
{
    struct Case { double filevalue; const char* text; double degrees; const char* note; };
    const Case cases[] = {
        {1.5707963500, "1.5707963500", 90.0, "a right angle as the file holds it"},
        {2.0943951333, "2.0943951333", 120.0, "the hexagonal angle, ten decimals short of 120 times the factor"},
        {0.9379399539, "0.9379399539", 53.74, "a rhombohedral angle typed with two decimals"},
        {1.7715092169, "1.7715092169", 101.5, "a monoclinic beta"},
        {1.8238690953, "1.8238690953", 104.5, "another"},
    };
    for (const Case& c : cases) {
        const double rad = fromvlxangle(c.filevalue);
        EXPECT_EQ(todegrees(rad), c.degrees) << c.note;
        EXPECT_EQ(rad, toradians(c.degrees)) << c.note;
        EXPECT_EQ(vlxtext(rad), c.text) << c.note << ": the CELL line changes when the file is saved again";
    }
    // A file written with six decimals reads as it always did: 1.570796 is 89.99998 degrees,
    // not 90, and is written back as the same angle.
    const double old = fromvlxangle(1.570796);
    EXPECT_NEAR(todegrees(old), 1.570796 / VLXDEGRAD, 1e-8);
    EXPECT_EQ(vlxtext(old), "1.5707960000");
    // An angle typed now is written as the old factor gives it.
    EXPECT_EQ(vlxtext(toradians(90.0)), "1.5707963500");
    EXPECT_EQ(vlxtext(toradians(60.0)), "1.0471975667");
}

// Radians a file gives by either factor: the angle each stands for, and a value that stands for
// no short decimal read as the file's factor gives it, as before.
TEST(Angles, FileRadiansByEitherFactor)
{
    struct Case { double filevalue; double degrees; const char* note; };
    const Case cases[] = {
        {1.5707963268, 90.0, "pi/2 to ten decimals"},
        {1.5707963500, 90.0, "a right angle by the vlx factor"},
        {2.0943951024, 120.0, "2 pi/3"},
        {1.7715092169, 101.5, "a monoclinic beta by the vlx factor"},
        {1.570796, 1.570796 / VLXDEGRAD, "six decimals: no short angle, over the vlx factor as ever"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileradiansdegrees(c.filevalue), c.degrees) << c.note;
}
