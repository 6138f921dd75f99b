// The drawing on pixels in memory that the structure picture's screen paints into: discs cover
// their area and no more, clipped at the image's edges; thick and thin lines reach their ends;
// texts are kept for the device that draws over the image.
#include "output/rasterdrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int count(RasterDrawing& d, int r, int g, int b)
{
    int n = 0;
    const unsigned char* p = d.pixels();
    for (int i = 0; i < d.width() * d.height(); ++i, p += 3)
        if (p[0] == r && p[1] == g && p[2] == b) ++n;
    return n;
}

bool at(RasterDrawing& d, int x, int y, int r, int g, int b)
{
    const unsigned char* p = d.pixels() + (static_cast<size_t>(y) * d.width() + x) * 3;
    return p[0] == r && p[1] == g && p[2] == b;
}

TEST(RasterDrawing, DiscsCoverTheirAreaClippedAtTheEdges)
{
    struct Case { double x, y, r; double area; const char* note; };
    const Case cases[] = {
        {50, 50, 20, M_PI * 400, "whole disc"},
        {0, 50, 20, M_PI * 200, "half of it off the left edge"},
        {100, 100, 20, M_PI * 100, "a quarter in the far corner"},
        {-50, 50, 20, 0, "wholly outside"},
    };
    for (const Case& c : cases) {
        RasterDrawing d(100, 100);
        EXPECT_EQ(count(d, 255, 255, 255), 10000) << "starts white";
        d.colour(1, 0, 0);
        d.circle(c.x, c.y, c.r, true);
        EXPECT_NEAR(count(d, 255, 0, 0), c.area, 2 * M_PI * c.r * 0.5 + 1) << c.note;
    }
    // A sphere zoomed far past the frame covers it, with no row count overflowing.
    RasterDrawing d(100, 100);
    d.colour(0, 1, 0);
    d.circle(50, 50, 1e12, true);
    EXPECT_EQ(count(d, 0, 255, 0), 10000);
    d.rect(0, 0, 1e300, 1e300, true);
}

TEST(RasterDrawing, LinesReachTheirEndsAndTextsAreKept)
{
    RasterDrawing d(60, 40);
    d.grey(0);
    d.line(5, 5, 50, 30);
    EXPECT_TRUE(at(d, 5, 5, 0, 0, 0));
    EXPECT_TRUE(at(d, 50, 30, 0, 0, 0));
    d.colour(0, 0, 1);
    d.pen(5);
    d.line(10, 20, 10, 35);   // vertical, five pixels across
    for (int x = 8; x <= 12; ++x) EXPECT_TRUE(at(d, x, 28, 0, 0, 255)) << x;
    EXPECT_FALSE(at(d, 14, 28, 0, 0, 255));
    d.line(1e300, 0, -1e300, 5);   // far off: drawn within the image's length, no hang
    d.font(12, true);
    d.grey(0.5);
    d.text(3, 4, "Na1", 0, DRAW_CENTRE);
    d.text(3, 4, "", 0, DRAW_CENTRE);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0].s, "Na1");
    EXPECT_DOUBLE_EQ(d.texts()[0].size, 12);
    EXPECT_TRUE(d.texts()[0].bold);
    EXPECT_DOUBLE_EQ(d.texts()[0].rgb[1], 0.5);
}

} // namespace
