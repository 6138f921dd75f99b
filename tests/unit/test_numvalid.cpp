// The text rules of numeric dialog fields: what is a number, how values are shown, the
// fixed range and invalid-text messages.
#include "framework/numvalid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

TEST(NumValid, IntegerText)
{
    struct Case { const char* text; bool ok; int value; const char* note; };
    const Case cases[] = {
        {"12", true, 12, "plain digits"},
        {"-7", true, -7, "minus in the first place"},
        {"007", true, 7, "leading zeros"},
        {"2147483647", true, 2147483647, "largest int"},
        {"-2147483648", true, -2147483647 - 1, "smallest int"},
        {"", false, 0, "empty text"},
        {"+7", false, 0, "plus sign"},
        {" 7", false, 0, "blank before"},
        {"7 ", false, 0, "blank after"},
        {"1-2", false, 0, "minus not first"},
        {"1.0", false, 0, "a point anywhere"},
        {"-", false, 0, "lone minus"},
        {"--1", false, 0, "second minus"},
        {"2147483648", false, 0, "beyond int: refused, not wrapped"},
        {"99999999999999999999", false, 0, "beyond long as well"},
    };
    for (const auto& c : cases) {
        int v = 4321;
        EXPECT_EQ(numtextint(c.text, v), c.ok) << c.note;
        EXPECT_EQ(v, c.ok ? c.value : 4321) << c.note << ": a refused text leaves the value";
    }
}

TEST(NumValid, RealText)
{
    struct Case { const char* text; bool ok; double value; const char* note; };
    const Case cases[] = {
        {"2.5", true, 2.5, "plain"},
        {"1e3", true, 1000.0, "exponent"},
        {"2.5abc", false, 0, "trailing letters: not a number as a whole"},
        {"0,1", false, 0, "a decimal comma is refused, not read as 0"},
        {"2.5 mm", false, 0, "a unit after the number"},
        {"1.5.2", false, 0, "a second point"},
        {"  -0.25", true, -0.25, "leading blanks skipped"},
        {"0.25 \t", true, 0.25, "trailing blanks skipped"},
        {".5", true, 0.5, "no leading digit"},
        {"abc", false, 0, "letters only"},
        {"", false, 0, "empty"},
        {"   ", false, 0, "blanks only"},
        {"nan", false, 0, "not a number is no entry"},
        {"inf", false, 0, "infinity is no entry"},
    };
    for (const auto& c : cases) {
        double d = 99.0;
        EXPECT_EQ(numtextdouble(c.text, d), c.ok) << c.note;
        EXPECT_DOUBLE_EQ(d, c.ok ? c.value : 99.0) << c.note;
        float f = 99.0f;
        EXPECT_EQ(numtextfloat(c.text, f), c.ok) << c.note;
        EXPECT_FLOAT_EQ(f, c.ok ? static_cast<float>(c.value) : 99.0f) << c.note;
    }
    float f = 0;
    EXPECT_FALSE(numtextfloat("1e50", f)) << "too large for a float";
    double d = 0;
    EXPECT_TRUE(numtextdouble("1e50", d)) << "fits a double";
}

TEST(NumValid, ShownText)
{
    EXPECT_EQ(numshow(-12), "-12");
    EXPECT_EQ(numshow(0.1f), "0.1") << "a float widened and shown with six digits";
    EXPECT_EQ(numshow(1234567.0), "1.23457e+06");
    // A value with more than six significant digits comes back rounded when OK is pressed
    // on the unedited field.
    double back = 0;
    ASSERT_TRUE(numtextdouble(numshow(3.14159265).c_str(), back));
    EXPECT_DOUBLE_EQ(back, 3.14159);
}

TEST(NumValid, RangeMessages)
{
    struct Case { int v; const char* msg; const char* note; };
    const Case ints[] = {
        {0, "Value of 0 is lower than limit of 1", "below"},
        {11, "Value of 11 is higher than limit of 10", "above"},
        {10, "", "the upper limit passes"},
        {1, "", "the lower limit passes"},
    };
    for (const auto& c : ints) EXPECT_EQ(numrange(c.v, 1, 10), c.msg) << c.note;

    EXPECT_EQ(numrange(double(1.5f), 0.0, 1.0), "Value of 1.5 is higher than limit of 1");
    EXPECT_EQ(numrange(-0.5, 0.0, 1.0), "Value of -0.5 is lower than limit of 0");
    EXPECT_EQ(numrange(1.0, 0.0, 1.0), "");
    EXPECT_EQ(numinvalid("1.0"), "'1.0' is invalid");
    EXPECT_STREQ(NUMCAP_INT, "Error retrieving integer from input box");
    EXPECT_STREQ(NUMCAP_REAL, "Error retrieving number from input box");
}
