// PostScript primitives: the exact lines they write, the grey transfer mapping and the
// bounds of the line buffer and the polygon buffers.
#include "framework/wxgen.h"
#include "output/psout.h"

#include "test_pscapture_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST_F(PsCapture, PrimitiveLines)
{
    // The lambdas capture nothing so that they convert to plain function pointers; a case that
    // needs settings therefore puts them into wxgen.outset itself.
    struct Case { void (*draw)(); const char* expect; const char* note; };
    static const Case cases[] = {
        {[] { psmoveto(12, 3456); }, "   12  3456 m\n", "fields of 5, y as given (down)"},
        {[] { pslineto(-7, 123456); }, "   -7 123456 l\n", "six digits widen, not cut"},
        {[] { psstroke(); psfill(); psnewpath(); }, "s\nf\nn\n", "one letter each"},
        {[] { psgsave(); psgrestore(); psclosepath(); psclip(); psdoff(); },
         "v\nr\nc\nclip\n[] 0 d\n", "uncalled primitives"},
        {[] { double w = 2.25; pssetlw(w); }, "  2.2 w\n", "single precision, %5.1f"},
        {[] { wxgen.outset.psrgb[0] = 1; wxgen.outset.psrgb[1] = 0.5; wxgen.outset.psrgb[2] = 0;
              pssetrgb(); }, " 1.000 0.500 0.000 q\n", "colour of wxgen"},
        {[] { pssetgray(1.2); }, "1.200 g\n", "linear keeps levels above 1"},
        {[] { wxgen.outset.psdpi = 300; wxgen.outset.dashlen = 0.1; wxgen.outset.dashfrac = 0.25;
              // The period is 300 * 0.1 = 30 units: a quarter, 7.5, is dash, the other 22.5 gap,
              // and the phase is half the dash, 3.75.
              psdash(); }, "[  7.500  22.500]   3.750 d\n", "dash, gap, phase"},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, so a colour or dash set by one cannot reach the next.
        wxgen.outset = _outset();
        c.draw();
        EXPECT_EQ(take(), c.expect) << c.note;
    }
}

TEST_F(PsCapture, CustomTransfer)
{
    struct Case { double level; const char* expect; const char* note; };
    // T[k] = k*k/100: a curve, so a wrong segment or lower bound shows.
    static const Case cases[] = {
        {0.3, "0.090 g\n", "exact boundary falls in segment 3: T[3]"},
        {0.25, "0.065 g\n", "midway in segment 3"},
        {0.0, "0.000 g\n", "zero: T[0]"},
        {-0.1, "-0.010 g\n", "below 0 extrapolates along segment 1"},
        {1.0, "1.000 g\n", "top of the table"},
        {1.2, "0.000 g\n", "above 1 has no segment"},
    };
    wxgen.outset.transfermode = 1;
    // Eleven knots 0.1 apart. Level 0.25 lies halfway between T[2] = 0.04 and T[3] = 0.09, which
    // gives 0.065; -0.1 follows the first slope, 0.01 per 0.1, down to -0.010.
    for (int k = 0; k <= 10; ++k) wxgen.outset.transfer[k] = k * k / 100.0;
    for (const Case& c : cases) {
        pssetgray(c.level);
        EXPECT_EQ(take(), c.expect) << c.note;
    }
}

TEST_F(PsCapture, IdentityTransferMatchesLinear)
{
    for (int k = 0; k <= 10; ++k) wxgen.outset.transfer[k] = k / 10.0;
    // The step of 0.037 puts nearly all levels between knots, so the interpolation is compared and
    // not just the table entries; the last level is 0.999.
    for (double v = 0.0; v <= 1.0; v += 0.037) {
        wxgen.outset.transfermode = 0;
        pssetgray(v);
        std::string lin = take();
        wxgen.outset.transfermode = 1;
        pssetgray(v);
        EXPECT_EQ(take(), lin) << v;
    }
}

TEST_F(PsCapture, LineBufferNeverOverflows)
{
    // A caller's line longer than the buffer is cut at 127 characters.
    std::string longtext(300, 'x');
    psline("%s", longtext.c_str());
    psopt();
    EXPECT_EQ(take(), std::string(127, 'x') + "\n");
    // A buffer filled to the last byte without a terminator is still read within bounds.
    std::memset(wxgen.psline, 'y', sizeof wxgen.psline);
    // psopt adds the newline itself, after at most 127 characters of the buffer.
    psopt();
    EXPECT_EQ(take(), std::string(127, 'y') + "\n");
    // No open file: nothing is written and nothing crashes.
    FILE* f = wxgen.psfile;
    wxgen.psfile = nullptr;
    psmoveto(1, 2);
    // The file has to be back before take(), which flushes and measures it, and before TearDown,
    // which closes it.
    wxgen.psfile = f;
    EXPECT_EQ(take(), "");
}

TEST_F(PsCapture, PolygonStaysInBuffer)
{
    // The two buffers hold different points, so the output tells which one was read.
    for (int k = 0; k < NPOLY; ++k) {
        wxgen.polybuf[1][k] = {k, -k};
        wxgen.polybuf[2][k] = {100 + k, 0};
    }
    polyps(3, 1);
    EXPECT_EQ(take(), "    0     0 m\n    1    -1 l\n    2    -2 l\nc\n");
    polyps(0, 7);
    EXPECT_EQ(take(), "  100     0 m\nc\n") << "point 1 always, other selector is buffer 2";
    // The count is cut to NPOLY; the close straight after point 129 shows that no further point
    // was written.
    polyps(NPOLY + 50, 1);
    std::string all = take();
    EXPECT_NE(all.find("  129  -129 l\nc\n"), std::string::npos) << "stops at the last point";
}

TEST_F(PsCapture, DrawingTransform)
{
    _outset& o = wxgen.outset;
    o.drawscale = 2; o.drawox = 1; o.drawoy = 0; o.aspect = 1.5; o.drawcx = 100; o.drawcy = 200;
    double x = 10.25, y = 5;
    o.drawport = 1;
    psxmov(x, y);   // X 22.5, Y 10: column 22.5*1.5+100 = 133.75, row 190
    // The radius is scaled but not stretched by the aspect: 3.25 * 2 = 6.5, written as 7. The end
    // angle comes before the start angle, and with drawport 0 both are turned by 90 degrees.
    pscirc(x, y, 3.25, 10, 20);
    o.drawport = 0;
    psxlin(x, y);   // column 10*1.5+100 = 115, row 22.5+200 = 222.5 -> 223
    pscirc(x, y, 3.25, 10, 20);
    EXPECT_EQ(take(), "  134   190 m\n"
                      "  134   190     7   20.000  10.000 a\n"
                      "  115   223 l\n"
                      "  115   223     7  110.000 100.000 a\n");
}

TEST(RgbSurf, ScalesAndClamps)
{
    wxgen.outset.crefcur = 0x00336699u;   // red 0x99, green 0x66, blue 0x33
    unsigned int c = 0;
    // Halves round up: red 153 gives 76.5, so 77 (0x4d); green 102 gives 51 (0x33); blue 51 gives
    // 25.5, so 26 (0x1a).
    rgbsurf(0, 0.5, c);
    EXPECT_EQ(c, 0x001a334du);
    rgbsurf(0, 2.0, c);
    EXPECT_EQ(c, 0x0066ccffu) << "red saturates instead of carrying into green";
    // With selector 1 the colour goes to psrgb as fractions of 255, read here in place of c.
    rgbsurf(1, 1.0, c);
    EXPECT_DOUBLE_EQ(wxgen.outset.psrgb[0], 0x99 / 255.0);
    EXPECT_DOUBLE_EQ(wxgen.outset.psrgb[2], 0x33 / 255.0);
}

}  // namespace
