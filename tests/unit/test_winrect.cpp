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

// A child window never opens over the main window's title and menu bar: a new user's windows
// (stored at the main window's own place) open beside it where the screen has room, else
// cascaded below its menu bar; a place the user chose clear of the bar is kept.
TEST(Winrect, ChildWindowsOpenClearOfTheMenuBar)
{
    // The main window of a new user: at (2, 40), 500 wide, its menu bar ending at y 100.
    const MainPlace main{{2, 40, 500, 420, 0}, 100};
    struct Case { _winpos stored; int screenw, screenh, open; _winpos want; const char* note; };
    const Case cases[] = {
        {{2, 40, 500, 400, 0}, 1280, 1024, 0, {510, 40, 500, 400, 0}, "new user: beside the main window"},
        {{2, 40, 500, 400, 0}, 1280, 1024, 1, {540, 70, 500, 400, 0}, "a second window one step on"},
        {{2, 40, 500, 400, 0}, 800, 600, 0, {32, 100, 500, 400, 0}, "no room beside: cascaded below the menu bar"},
        {{2, 40, 500, 400, 0}, 800, 600, 2, {92, 160, 500, 400, 0}, "the third cascaded window"},
        {{2, 40, 500, 500, 0}, 800, 600, 0, {32, 100, 500, 460, 0}, "shortened to stay on the screen"},
        {{0, 0, 0, 0, 0}, 1280, 1024, 0, {510, 40, 500, 400, 0}, "never stored: (0, 0) at the default size reaches the bar"},
        {{0, 0, 500, 400, 0}, 1280, 1024, 0, {510, 40, 500, 400, 0}, "above the main window, reaching into its bar"},
        {{100, 300, 500, 400, 0}, 1280, 1024, 0, {100, 300, 500, 400, 0}, "over the panel, below the bar: kept"},
        {{600, 40, 500, 400, 0}, 1280, 1024, 0, {600, 40, 500, 400, 0}, "beside the main window: kept"},
        {{-5, 2000, 50, 5000, 0}, 1280, 1024, 0, {510, 40, 500, 400, 0}, "corrected to (0, 20) first, then moved"},
    };
    for (const Case& c : cases) {
        const _winpos r = childwinrect(c.stored, 500, 400, main, c.screenw, c.screenh, c.open);
        EXPECT_EQ(r.x, c.want.x) << c.note;
        EXPECT_EQ(r.y, c.want.y) << c.note;
        EXPECT_EQ(r.width, c.want.width) << c.note;
        EXPECT_EQ(r.height, c.want.height) << c.note;
    }
    // No main window: the stored rectangle as fixwinrect leaves it.
    const _winpos r = childwinrect(_winpos{2, 40, 500, 400, 0}, 500, 400, MainPlace{{0, 0, 0, 0, 0}, 0}, 1280, 1024, 0);
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 40);
}
