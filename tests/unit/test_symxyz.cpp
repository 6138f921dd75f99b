// Operator text: the parser of lines such as "X,1/2+Y,-Z", fractions and the writer.
#include "framework/scriptedui.h"
#include "symmetry/sgtypes.h"
#include "symmetry/symxyz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
std::string rot(const T_RTMx& m)
{
    std::string s;
    for (int i = 0; i < 9; ++i) s += std::to_string(m.Rot[i]) + (i < 8 ? " " : "");
    return s;
}
std::string tr(const T_RTMx& m)
{
    return std::to_string(m.Tr[0]) + " " + std::to_string(m.Tr[1]) + " " + std::to_string(m.Tr[2]);
}
}  // namespace

TEST(ParseSymXYZ, Accepts)
{
    struct Case { const char* text; const char* rot; const char* tr; const char* note; };
    const Case cases[] = {
        {"X,Y,Z", "1 0 0 0 1 0 0 0 1", "0 0 0", "identity"},
        {"x, y+1/2, -z", "1 0 0 0 1 0 0 0 -1", "0 6 0", "lower case, blanks, translation after the letter"},
        {"1/2+X,Y,Z", "1 0 0 0 1 0 0 0 1", "6 0 0", "translation first"},
        {"-Y,X-Y,Z", "0 -1 0 1 -1 0 0 0 1", "0 0 0", "two letters joined by a sign"},
        {"-x+1/4;y-0.75;z", "-1 0 0 0 1 0 0 0 1", "3 3 0", "';' separators, decimal translation reduced"},
        {"X+1:3,Y,Z", "1 0 0 0 1 0 0 0 1", "4 0 0", "':' as fraction bar"},
        {"X-1/-2,Y,Z", "1 0 0 0 1 0 0 0 1", "6 0 0", "signed denominator"},
        {"X+1/2+1/4,Y,Z", "1 0 0 0 1 0 0 0 1", "9 0 0", "translation terms add up"},
        {"X+1.5,Y-2,Z", "1 0 0 0 1 0 0 0 1", "6 0 0", "whole periods dropped"},
        {"X_,Y\t,Z   ", "1 0 0 0 1 0 0 0 1", "0 0 0", "underscore, tab and trailing blanks skipped"},
        {"X+0/0,Y,Z", "1 0 0 0 1 0 0 0 1", "0 0 0", "0/0 is zero"},
        {"X+0.08,Y,Z", "1 0 0 0 1 0 0 0 1", "1 0 0", "within 0.12 twelfths of 1/12"},
    };
    for (const Case& c : cases) {
        T_RTMx m;
        ASSERT_EQ(ParseSymXYZ(c.text, &m), 0) << c.note;
        EXPECT_EQ(rot(m), c.rot) << c.note;
        EXPECT_EQ(tr(m), c.tr) << c.note;
    }
}

TEST(ParseSymXYZ, Rejects)
{
    const char* const cases[][2] = {
        {"XY,Y,Z", "two letters without a sign"},
        {"X,Y", "two components"},
        {"X,Y,Z,", "separator after the third component"},
        {"X,Y,Z;", "';' after the third component"},
        {"X+0.3,Y,Z", "3.6 twelfths is more than 0.12 off 4"},
        {"X,Y,X+X", "a letter twice in one component"},
        {"1/2,Y,Z", "component without a letter"},
        {"X+,Y,Z", "ends in a sign"},
        {"X+1/,Y,Z", "ends in a fraction bar"},
        {"X+-Y,Y,Z", "two signs in a row"},
        {"2X,Y,Z", "letter after a number"},
        {"2*X,Y,Z", "coefficients are not part of the notation"},
        {"X1/2,Y,Z", "number after a letter"},
        {"X+1/0,Y,Z", "zero denominator"},
        {"", "empty text"},
    };
    for (const auto& c : cases) {
        T_RTMx m;
        EXPECT_EQ(ParseSymXYZ(c[0], &m), -1) << c[1];
    }
}

TEST(FormatFraction, Texts)
{
    struct Case { int num, den; const char* want; const char* note; };
    const Case cases[] = {
        {6, 12, "1/2", "reduced"},
        {0, 12, "0", "zero"},
        {12, 12, "1", "whole number"},
        {3, -12, "-1/4", "sign to the numerator"},
        {-8, -12, "2/3", "both negative"},
        {1, 12, "1/12", "twelfth"},
    };
    for (const Case& c : cases) {
        const char* s = FormatFraction(c.num, c.den, nullptr, 0);
        ASSERT_NE(s, nullptr) << c.note;
        EXPECT_STREQ(s, c.want) << c.note;
    }
}

TEST(FormatFraction, BufferTooSmall)
{
    SgError = nullptr;
    char buf[4];
    EXPECT_STREQ(FormatFraction(1, 2, buf, sizeof buf), "1/2") << "three characters and the end fit";
    SgError = nullptr;
    EXPECT_EQ(FormatFraction(1, 12, buf, sizeof buf), nullptr);
    EXPECT_STREQ(SgError, "Internal Error: FormatFraction(): Buffer too small");
    SgError = nullptr;
}

TEST(RTMx2XYZ, Texts)
{
    struct Case { T_RTMx m; const char* want; const char* note; };
    const Case cases[] = {
        {{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}, "X,Y,Z", "identity"},
        {{{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 6, 0}}, "-X,1/2+Y,-Z", "screw along b"},
        {{{0, -1, 0, 1, -1, 0, 0, 0, 1}, {0, 0, 0}}, "-Y,X-Y,Z", "hexagonal 3-fold"},
        {{{-1, 1, 0, 0, 1, 0, 0, 0, 1}, {8, 4, 10}}, "2/3-X+Y,1/3+Y,5/6+Z", "translation then signed terms"},
        {{{2, 0, 0, 0, -2, 0, 0, 0, 1}, {1, 0, 0}}, "1/12+2*X,-2*Y,Z", "coefficients other than 1"},
    };
    for (const Case& c : cases) {
        const char* s = RTMx2XYZ(&c.m);
        ASSERT_NE(s, nullptr) << c.note;
        EXPECT_STREQ(s, c.want) << c.note;
    }
}
