// Fitting the heading of a pattern to its frame: the size kept where the text fits, scaled
// down where it does not, measured again on a device whose widths do not scale exactly.
#include "output/textfit.h"

#include "output/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(TextFit, Sizes)
{
    struct Case { double width, size, room, minsize, want; const char* note; };
    const Case cases[] = {
        {300, 10, 400, 1, 10, "fits: the size stays"},
        {400, 10, 400, 1, 10, "exactly the room"},
        {800, 10, 400, 1, 5, "twice too wide: half the size"},
        {10000, 10, 400, 1, 1, "never below the least size"},
        {800, 10, 0, 1, 1, "no room at all"},
        {std::nan(""), 10, 400, 1, 10, "a width that is no number leaves the size"},
        {800, 0.5, 400, 1, 0.5, "a size already below the least stays"},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(fittedsize(c.width, c.size, c.room, c.minsize), c.want) << c.note;
}

namespace {

// Text widths that grow faster than the size below 8 (as hinting may make them): 0.6 of the
// size a character, and a further character's width for every line below size 8.
class Uneven : public NullDrawing {
public:
    using NullDrawing::size;   // the test reads the font size the fit left
    double textwidth(const char* s) override
    {
        const double w = 0.6 * size * static_cast<double>(strlen(s));
        return size < 8 ? w + 0.6 * size : w;
    }
};

} // namespace

TEST(TextFit, LinesFitAsTheDeviceMeasuresThem)
{
    const char* lines[3] = {"short", "the longest line of the three", "middle line"};
    struct Case { double room; bool kept; const char* note; };
    const Case cases[] = {
        {400, true, "all fit at 10"},
        {120, false, "the longest needs a smaller size, measured again"},
        {30, false, "far too narrow"},
    };
    for (const Case& c : cases) {
        Uneven d;
        const double s = fitlines(d, lines, 3, 10, c.room, 1);
        EXPECT_EQ(d.size, s) << c.note << ": the font is left at the size found";
        if (c.kept) {
            EXPECT_EQ(s, 10) << c.note;
            continue;
        }
        EXPECT_LT(s, 10) << c.note;
        if (s > 1) {
            for (const char* l : lines) EXPECT_LE(d.textwidth(l), c.room) << c.note << ": " << l;
        }
    }
}
