// Operator text: the parser of lines such as "X,1/2+Y,-Z", fractions and the writer.
#include "framework/scriptedui.h"
#include "symmetry/sgtypes.h"
#include "symmetry/symxyz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks operator text in both directions: ParseSymXYZ turns text into an integer matrix with a
// translation in twelfths, while FormatFraction and RTMx2XYZ turn numbers back into text. The
// helpers flatten a matrix into strings, so expected values stay readable and a mismatch prints
// the complete matrix or vector. Fixed cases settle what is accepted and refused; generated texts
// then compare the parser's two routes with each other. SgError is shared between calls, so the
// buffer test clears it before and after use.
std::string rot(const T_RTMx& m)
{
    std::string s;
    for (int i = 0; i < 9; ++i) s += std::to_string(m.Rot[i]) + (i < 8 ? " " : "");
    return s;
}
// Prints the stored twelfths as they are, so a shift of 1/2 shows as 6.
std::string tr(const T_RTMx& m)
{
    return std::to_string(m.Tr[0]) + " " + std::to_string(m.Tr[1]) + " " + std::to_string(m.Tr[2]);
}
}  // namespace

TEST(ParseSymXYZ, Accepts)
{
    struct Case { const char* text; const char* rot; const char* tr; const char* note; };
    // Translations are summed, scaled to twelfths and brought into 0 to 11. For example -0.75 is
    // -9 and becomes 3, 1.5 is 18 and becomes 6, and 1/2+1/4 is 6+3 = 9. The decimal 0.08 is 0.96
    // twelfths, 0.04 away from 1, and is rounded.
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
    // The parser is strict about structure: exactly three components, a letter in each, and a sign
    // between terms. "2*X" is refused even though RTMx2XYZ writes that form for a coefficient of
    // 2.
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

// The common form is read by a shortcut with whole numbers; anything it does not read goes to
// the full parser. A '_' at the end is a character the shortcut leaves alone and the full
// parser skips, so each text read with and without one must come out the same: the shortcut
// agrees with the full parser on operators and refuses no text the full parser accepts. The
// texts: every case above, operators built of signed letters and fractions (whole twelfths
// or not, zero or long denominators, blanks), and random strings of the characters the
// shortcut reads.
TEST(ParseSymXYZ, CommonFormAsTheFullParser)
{
    // Refused texts belong here as much as accepted ones, since the two routes must agree on both.
    std::vector<std::string> texts = {
        "X,Y,Z", "x, y+1/2, -z", "-Y,X-Y,Z", "X-1/-2,Y,Z", "X+1/2+1/4,Y,Z", "X+0/0,Y,Z", "XY,Y,Z", "X,Y", "X,Y,Z,",
        "X,Y,X+X", "1/2,Y,Z", "X+,Y,Z", "X+1/,Y,Z", "X+-Y,Y,Z", "2X,Y,Z", "X1/2,Y,Z", "X+1/0,Y,Z", "", ",,",
        "x,y,z,x", "x,y,z,,", "-x+1/3,-y+2/3,z+1/6", "1/5+x,y,z", "x+4/5+1/5,y,z", "x+1234567/12,y,z",
        "x+999999/3,y,z", "x+12/1000000,y,z", "1 2+x,y,z", "+x,+y,+z", "x+1/2-1/2,y,z", "-1/12-x,y,z",
        "1/2/3+x,y,z", "x+1/-+2,y,z", "x-y+z,y-x,z-y", "x,y,z-", "/2+x,y,z", "x+/2,y,z",
    };
    // A fixed seed gives the same texts on each run, so a failure can be reproduced.
    unsigned seed = 777;
    auto rnd = [&seed](unsigned n) {
        // A linear congruential step that relies on unsigned wrap-around. The result is taken from
        // the upper bits because the low bits of such a generator repeat after short periods. The
        // argument n must not be 0.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* const letters[] = {"x", "y", "z", "X", "Y", "Z"};
    // Chosen to reach the edges: 5 and 7 do not divide 12, 0 can land in a denominator, and the
    // last two are long enough to strain a reader that works with whole numbers.
    const char* const numbers[] = {"0", "1", "2", "3", "5", "6", "7", "11", "12", "13", "100000", "1000000"};
    for (int t = 0; t < 4000; ++t) {
        std::string text;
        // Seven times in eight the text has three components; otherwise it has two or four, which
        // must be refused.
        const int parts = rnd(8) ? 3 : 2 + 2 * static_cast<int>(rnd(2));
        for (int c = 0; c < parts; ++c) {
            // About one separator in forty is doubled, which leaves an empty component.
            if (c) text += rnd(40) ? "," : ",,";
            // A letter among the terms, mostly.
            const int terms = 1 + static_cast<int>(rnd(3));
            // Picks the term that is sure to be a letter; -1, once in twelve, means that none is.
            const int letter = rnd(12) ? static_cast<int>(rnd(static_cast<unsigned>(terms))) : -1;
            for (int k = 0; k < terms; ++k) {
                // The first term gets a sign half of the time and later terms get one without
                // exception. The draw comes before the test of k, so swapping the two would change
                // all texts that follow.
                if (rnd(2) || k) text += rnd(2) ? "+" : "-";
                if (rnd(8) == 0) text += " ";
                if (k == letter || (k != letter && rnd(4) == 0)) {
                    text += letters[rnd(6)];
                } else {
                    text += numbers[rnd(12)];
                    if (rnd(4)) {
                        text += "/";
                        // A signed denominator, as in "X-1/-2", is legal and has to be covered as
                        // well.
                        if (rnd(10) == 0) text += "-";
                        text += numbers[rnd(12)];
                    }
                }
            }
        }
        texts.push_back(text);
    }
    const char alphabet[] = "xyzXYZ+-/,0123456789 ";
    for (int t = 0; t < 4000; ++t) {
        std::string text;
        const int n = 1 + static_cast<int>(rnd(18));
        // The size of the array includes the terminator, so one is taken off to keep a null
        // character out of the text.
        for (int k = 0; k < n; ++k) text += alphabet[rnd(sizeof alphabet - 1)];
        texts.push_back(text);
    }
    int accepted = 0;
    for (const std::string& text : texts) {
        T_RTMx a, b;
        const int ra = ParseSymXYZ(text.c_str(), &a);
        const int rb = ParseSymXYZ((text + "_").c_str(), &b);
        ASSERT_EQ(ra, rb) << "[" << text << "]";
        // Both routes refused the text, so neither matrix has a meaning to compare.
        if (ra != 0) continue;
        ++accepted;
        EXPECT_EQ(rot(a), rot(b)) << "[" << text << "]";
        EXPECT_EQ(tr(a), tr(b)) << "[" << text << "]";
    }
    // Guards against an empty success: if nearly all of the roughly 8000 texts were refused, the
    // matrix comparisons above would hardly run.
    EXPECT_GT(accepted, 1000) << "operators as well as refusals";
}

TEST(FormatFraction, Texts)
{
    struct Case { int num, den; const char* want; const char* note; };
    // The fraction is reduced and the sign moves to the top: 3/-12 becomes 1/-4 and then -1/4. A
    // denominator of 1 is left out, so 12/12 is "1".
    const Case cases[] = {
        {6, 12, "1/2", "reduced"},
        {0, 12, "0", "zero"},
        {12, 12, "1", "whole number"},
        {3, -12, "-1/4", "sign to the numerator"},
        {-8, -12, "2/3", "both negative"},
        {1, 12, "1/12", "twelfth"},
    };
    for (const Case& c : cases) {
        // With a null buffer and size 0 the function supplies the storage itself, so the caller
        // passes nothing and frees nothing.
        const char* s = FormatFraction(c.num, c.den, nullptr, 0);
        ASSERT_NE(s, nullptr) << c.note;
        EXPECT_STREQ(s, c.want) << c.note;
    }
}

TEST(FormatFraction, BufferTooSmall)
{
    SgError = nullptr;
    // Four bytes hold "1/2" and its terminator exactly; "1/12" needs five and is the shortest step
    // over the limit.
    char buf[4];
    EXPECT_STREQ(FormatFraction(1, 2, buf, sizeof buf), "1/2") << "three characters and the end fit";
    SgError = nullptr;
    // Failure shows twice, as a null return and as a text in SgError, which is why SgError is
    // cleared just before.
    EXPECT_EQ(FormatFraction(1, 12, buf, sizeof buf), nullptr);
    EXPECT_STREQ(SgError, "Internal Error: FormatFraction(): Buffer too small");
    SgError = nullptr;
}

TEST(RTMx2XYZ, Texts)
{
    struct Case { T_RTMx m; const char* want; const char* note; };
    // The translation comes first and a zero one is left out, so a positive letter needs its '+'
    // only after a fraction: 4 twelfths and +Y give "1/3+Y". The last case is for display only, as
    // ParseSymXYZ does not take "2*X" back.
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
