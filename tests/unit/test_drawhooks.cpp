// The PostScript drawing hook: the body set-up comes first, and the drawer of the view kind
// gets the frame that is left for the drawing, at the PostScript resolution.
#include "diffraction/powderplot.h"
#include "diffraction/precess.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"
#include "output/pspage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Call { int view = 0, w = 0, h = 0, out = 0; double dpi = 0; long at = -1; };
Call last;

int powderdrawer(int w, int h, int out, double dpi, int)
{
    last = Call{1, w, h, out, dpi, std::ftell(wxgen.psfile)};
    return 1;
}
int precessdrawer(int w, int h, int out, double dpi, int)
{
    last = Call{2, w, h, out, dpi, std::ftell(wxgen.psfile)};
    return 1;
}

class PsHook : public ::testing::Test {
protected:
    PsPatternDrawer keep[3] = {};
    void SetUp() override
    {
        // The drawer table is global, so its entries are saved before two are replaced and put
        // back in TearDown. By the time a test body runs, only this copy still shows the defaults.
        for (int i = 0; i < 3; ++i) keep[i] = pspatterns[i];
        // Starting from a fresh struct keeps the legend settings of one test from reaching the
        // next.
        wxgen.outset = _outset();
        wxgen.outset.psdpi = 300;
        wxgen.outset.portrait = 1;
        wxgen.psfile = std::tmpfile();
        pspatterns[1] = powderdrawer;
        pspatterns[2] = precessdrawer;
        last = Call();
    }
    void TearDown() override
    {
        std::fclose(wxgen.psfile);
        wxgen.psfile = nullptr;
        for (int i = 0; i < 3; ++i) pspatterns[i] = keep[i];
    }
};

TEST_F(PsHook, IsThePageWritersDefault)
{
    EXPECT_EQ(drawforpostsc, &pspatternpage);
    EXPECT_EQ(keep[1], &dmspec);
    EXPECT_EQ(keep[2], &prspec);
}

TEST_F(PsHook, DrawerOfTheViewKindAfterTheSetUp)
{
    struct Case { int view; double w, h; int wantview, W, H; };
    // Sizes go to the nearest whole dot: 1999.6 gives 2000, 2400.4 gives 2400, and the half in
    // 900.5 goes up to 901. View 3 must reach neither drawer, so zeros are expected.
    const Case cases[] = {{1, 1999.6, 2400.4, 1, 2000, 2400}, {2, 900.5, 1200, 2, 901, 1200}, {3, 100, 100, 0, 0, 0}};
    for (const Case& c : cases) {
        // Without this reset, the view 3 case would see the call left by view 2.
        last = Call();
        wxgen.outset.frameh = c.h;
        pspatternpage(c.view, 0, 0, c.w, c.h);
        EXPECT_EQ(last.view, c.wantview);
        EXPECT_EQ(last.w, c.W);
        EXPECT_EQ(last.h, c.H);
        if (c.wantview) {
            EXPECT_EQ(last.out, 1);
            EXPECT_EQ(last.dpi, 300);
            EXPECT_GT(last.at, 0) << "the clip is written before the drawer runs";
        }
    }
}

TEST_F(PsHook, LegendStripIsNotOverdrawn)
{
    // A strip of half an inch at 300 dots per inch: 150 dots less for the drawing.
    _outset& o = wxgen.outset;
    o.legendon = 1;
    o.legendh = 0.5;
    o.frameh = 1200;
    pspatternpage(1, 0, 0, 1000, 1200);
    EXPECT_EQ(last.w, 1000);
    EXPECT_EQ(last.h, 1050);
    // Out of portrait the strip comes off the width instead: 1000 - 150 = 850, with the height
    // left at 1200.
    o.portrait = 0;
    pspatternpage(1, 0, 0, 1000, 1200);
    EXPECT_EQ(last.w, 850);
    EXPECT_EQ(last.h, 1200);
}

}  // namespace
