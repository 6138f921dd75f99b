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

// A window whose contents need more room than the stored rectangle gives opens larger; the
// correction of place and size comes first.
TEST(Winrect, FitToContents)
{
    struct Case { _winpos in; int needw, needh; _winpos want; const char* note; };
    const Case cases[] = {
        {{10, 10, 500, 400, 0}, 490, 376, {10, 10, 500, 400, 0}, "room enough: kept"},
        {{10, 10, 300, 200, 0}, 490, 376, {10, 10, 490, 376, 0}, "too small both ways"},
        {{10, 10, 800, 200, 0}, 490, 376, {10, 10, 800, 376, 0}, "only too low"},
        {{-5, 2000, 50, 5000, 0}, 490, 376, {0, 20, 490, 376, 0}, "corrected first, then fitted"},
        {{-5, 2000, 50, 5000, 0}, 0, 0, {0, 20, 400, 300, 0}, "no contents: the defaults"},
        {{5, 5, 4000, 4000, 1}, 5000, 10, {5, 5, 5000, 4000, 1}, "contents beyond the limit win; flag kept"},
    };
    for (const auto& c : cases) {
        const _winpos r = fitwinrect(c.in, 400, 300, c.needw, c.needh);
        EXPECT_EQ(r.x, c.want.x) << c.note;
        EXPECT_EQ(r.y, c.want.y) << c.note;
        EXPECT_EQ(r.width, c.want.width) << c.note;
        EXPECT_EQ(r.height, c.want.height) << c.note;
        EXPECT_EQ(r.flag, c.want.flag) << c.note;
    }
}
