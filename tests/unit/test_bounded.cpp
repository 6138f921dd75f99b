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
    };
    for (const auto& c : cases) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        copystr(buf, c.size, c.src);
        EXPECT_STREQ(buf, c.want);
        EXPECT_EQ(buf[c.size], 'x') << "wrote past the field";
    }
}

TEST(Bounded, AppendCuts)
{
    char buf[6] = "ab";
    appendstr(buf, "cdefgh");
    EXPECT_STREQ(buf, "abcde");
}
