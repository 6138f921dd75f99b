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
        {"ab\xb0\xb0c", 4, "ab\xb0"},                // Latin-1 bytes (no lead byte) are cut where they fall
    };
    for (const auto& c : cases) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        copystr(buf, c.size, c.src);
        EXPECT_STREQ(buf, c.want) << c.size;
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the field";
    }
}

TEST(Bounded, AppendCuts)
{
    char buf[6] = "ab";
    appendstr(buf, "cdefgh");
    EXPECT_STREQ(buf, "abcde");
}
