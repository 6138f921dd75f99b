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
    // The shown text of a value with more than six significant digits is rounded: what an
    // unedited field stores is numtake's (below), not this text's number.
    double back = 0;
    ASSERT_TRUE(numtextdouble(numshow(3.14159265).c_str(), back));
    EXPECT_DOUBLE_EQ(back, 3.14159);
}

// OK on a field the user did not edit stores the value it was given, to the last digit; an
// edited field stores what was typed.
TEST(NumValid, UneditedFieldKeepsItsValue)
{
    const double third = 2.0 / 3.0;
    const double p = 9.800980392156863;   // a cell edge of many digits
    // The field was given `given` and showed numshow(given) ("0.666667", "9.80098").
    struct Case { const char* text; double given; bool ok; double want; const char* note; };
    const Case cases[] = {
        {"0.666667", third, true, third, "a third of a standard matrix stays a third"},
        {" 0.666667 ", third, true, third, "blanks around the shown text are no edit"},
        {"0.6666667", third, true, 0.6666667, "a digit added: the typed value"},
        {"0.666666", third, true, 0.666666, "a digit changed: the typed value"},
        {"9.80098", p, true, p, "a cell edge kept to the last digit"},
        {"9.801", p, true, 9.801, "the edge typed over"},
        {"", p, false, -1.0, "emptied: refused"},
        {"abc", p, false, -1.0, "letters: refused"},
    };
    for (const Case& c : cases) {
        double v = -1.0;
        EXPECT_EQ(numtake(c.text, numshow(c.given), c.given, v), c.ok) << c.note;
        EXPECT_EQ(v, c.want) << c.note;
    }
    // Never shown (no text put in yet): the text is taken as typed.
    double v = 0;
    EXPECT_TRUE(numtake("0.666667", std::string(), third, v));
    EXPECT_EQ(v, 0.666667);
    float f = 0;
    EXPECT_TRUE(numtake("0.333333", numshow(1.0f / 3.0f), 1.0f / 3.0f, f));
    EXPECT_EQ(f, 1.0f / 3.0f) << "the float field keeps its value as well";
    int i = 0;
    EXPECT_TRUE(numtake("12", "7", 7, i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(numedited("7 ", "") && !numedited(" 7", "7") && numedited("7.0", "7"));
}

// The message for a text that is no number names the field it was typed in, by its label.
TEST(NumValid, InvalidTextNamesTheField)
{
    struct Case { const char* label; const char* msg; const char* note; };
    const Case cases[] = {
        {"Tolerance (A): ", "'abc' is invalid in the field 'Tolerance (A)'", "trailing colon and blank go"},
        {"a (new) = ", "'abc' is invalid in the field 'a (new)'", "an equals sign goes"},
        {" Tolerance for GORVANT: ", "'abc' is invalid in the field 'Tolerance for GORVANT'", "leading blank"},
        {"", "'abc' is invalid", "no label: no name"},
        {" : ", "'abc' is invalid", "a label of punctuation only: no name"},
        {nullptr, "'abc' is invalid", "none at all"},
    };
    for (const Case& c : cases) EXPECT_EQ(numinvalid("abc", c.label), c.msg) << c.note;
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
    // The field named as the invalid-number message names it.
    EXPECT_EQ(numrange(50, 0, 17, "Numbers after decimal: "),
              "Value of 50 is higher than limit of 17 in the field 'Numbers after decimal'");
    EXPECT_EQ(numrange(1.2, -0.99999, 0.99999, "Post-matrix translation:  "),
              "Value of 1.2 is higher than limit of 0.99999 in the field 'Post-matrix translation'");
    EXPECT_EQ(numrange(5, 0, 17, "Numbers after decimal: "), "") << "in range: no message";
    EXPECT_EQ(numrange(-1, 0, 17, ""), "Value of -1 is lower than limit of 0") << "no label: no name";
    EXPECT_STREQ(NUMCAP_INT, "Error retrieving integer from input box");
    EXPECT_STREQ(NUMCAP_REAL, "Error retrieving number from input box");
}
