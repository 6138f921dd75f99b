// Bounded copies never write past the field and cut over-long text.
#include "framework/bounded.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Bounded, CopyCutsAndTerminates)
{
    struct Case { const char* src; size_t size; const char* want; };
    const Case cases[] = {
        {"abc", 8, "abc"},
        {"abcdefgh", 4, "abc"},   // cut to size-1
        {"", 4, ""},
        {nullptr, 4, ""},          // null stores empty
        {"ABCDE\xe4\xb8\xad", 7, "ABCDE"},           // a UTF-8 character that does not fit is left out whole
        {"ABCD\xe4\xb8\xad", 8, "ABCD\xe4\xb8\xad"},   // one that fits is kept
        {"ABCDE\xc3\xa9", 7, "ABCDE"},               // two-byte character
        {"ab\xb0\xb0" "c", 4, "ab\xb0"},                // Latin-1 bytes (no lead byte) are cut where they fall
    };
    for (const auto& c : cases) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        copystr(buf, c.size, c.src);
        EXPECT_STREQ(buf, c.want) << c.size;
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the field";
    }
}

// A value inside a line (not terminated where it ends) and a text cut to a width: the same cut
// before a character that does not fit whole.
TEST(Bounded, SpansAndWidthsCutBeforeACharacter)
{
    struct Case { const char* src; size_t len, size; const char* want; };
    const Case spans[] = {
        {"ABCDE\xe4\xb8\xad rest", 8, 7, "ABCDE"},               // the field is full inside it
        {"ABCDE\xe4\xb8\xad rest", 8, 9, "ABCDE\xe4\xb8\xad"},   // the value fits whole
        {"ABC rest", 3, 16, "ABC"},                                  // the value ends before the field
    };
    for (const auto& c : spans) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        copyspan(buf, c.size, c.src, c.len);
        EXPECT_STREQ(buf, c.want) << c.len << " " << c.size;
    }
    EXPECT_EQ(cutspan("ABCDE\xe4\xb8\xad", 6), "ABCDE");
    EXPECT_EQ(cutspan("ABCDE\xe4\xb8\xad", 8), "ABCDE\xe4\xb8\xad");
    EXPECT_EQ(cutspan("ab\xb0\xb0" "c", 3), "ab\xb0") << "Latin-1 bytes are cut where they fall";
    EXPECT_EQ(cutspan("abc", 10), "abc");
}

TEST(Bounded, AppendCuts)
{
    char buf[6] = "ab";
    appendstr(buf, "cdefgh");
    EXPECT_STREQ(buf, "abcde");
}
