// Stored window rectangles are corrected before a window opens with them.
#include "framework/winrect.h"

#include <gtest/gtest.h>

TEST(Winrect, Correction)
{
    struct Case { _winpos in; _winpos want; const char* note; };
    const Case cases[] = {
        {{-5, 2000, 50, 5000, 0}, {0, 20, 400, 300, 0}, "every value out of range"},
        {{10, 10, 500, 400, 0}, {10, 10, 500, 400, 0}, "defaults untouched"},
        {{0, 1000, 100, 4000, 0}, {0, 1000, 100, 4000, 0}, "limits themselves are kept"},
        {{1001, -1, 99, 4001, 0}, {20, 0, 400, 300, 0}, "just outside the limits"},
    };
    for (const auto& c : cases) {
        _winpos r = fixwinrect(c.in, 400, 300);
        EXPECT_EQ(r.x, c.want.x) << c.note;
        EXPECT_EQ(r.y, c.want.y) << c.note;
        EXPECT_EQ(r.width, c.want.width) << c.note;
        EXPECT_EQ(r.height, c.want.height) << c.note;
    }
}
