// The output dialogs' decisions: unit switches, what OK stores and passes on, the refusals,
// and that the saved output choices are the ones the dialogs and writers use.
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/vazuru.h"
#include "framework/wxgen.h"
#include "output/outdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every test starts from cleared globals that geninit and initapp have filled with the start-up
// values. The expected numbers rest on those values, such as a 4 inch PostScript frame at 300 dots
// per inch and a 3 inch image at 72. A changed default therefore breaks tests that have nothing to
// do with it.
class OutDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // wxgen and bc are globals shared by all tests in the program, so whatever an earlier test
        // stored must be wiped before the defaults are set. The cast to void* tells the compiler
        // that the raw overwrite of the struct is intended.
        memset(static_cast<void*>(&wxgen), 0, sizeof wxgen);
        memset(static_cast<void*>(&bc), 0, sizeof bc);
        // Cleared before the two start-up calls, so that a value set by another test cannot
        // influence them.
        initapp_loadsettings = nullptr;
        geninit();
        initapp();
    }
};

// The four frame fields in the dialog's current unit, gathered so that one call can compare them
// with a literal list.
struct Shown { double w, h, x, y; };

Shown shown(const PsDlg& d) { return {d.shownw, d.shownh, d.shownx, d.showny}; }

// Compares with a tolerance because switching through centimetres multiplies and divides by 2.54,
// which need not give back the exact double. EXPECT rather than ASSERT lets one run report all the
// fields that differ.
void expectShown(const Shown& got, const Shown& want, const char* note)
{
    EXPECT_NEAR(got.w, want.w, 1e-9) << note;
    EXPECT_NEAR(got.h, want.h, 1e-9) << note;
    EXPECT_NEAR(got.x, want.x, 1e-9) << note;
    EXPECT_NEAR(got.y, want.y, 1e-9) << note;
}

// Unit index 0 is dots, 1 inches and 2 centimetres. The 4 inch frame reads 4 * 300 = 1200 dots and
// 4 * 2.54 = 10.16 cm, and the way back to dots must not drift.
TEST_F(OutDlg, PostScriptUnitSwitchRoundTrip)
{
    PsDlg d;
    psdlgopen(d);
    EXPECT_EQ(d.unitidx, 0);
    expectShown(shown(d), {1200, 1200, 0, 0}, "start-up defaults in dots");
    psdlgswitch(d, 1);
    expectShown(shown(d), {4, 4, 0, 0}, "inches");
    psdlgswitch(d, 2);
    expectShown(shown(d), {10.16, 10.16, 0, 0}, "centimetres");
    psdlgswitch(d, 0);
    expectShown(shown(d), {1200, 1200, 0, 0}, "back to dots");
}

TEST_F(OutDlg, PostScriptOkStoresInchesAndTheUnit)
{
    // The same kind of width typed in each unit and the inches it must be stored as: 600 dots /
    // 300 = 2, 2.5 inches as they are, 5.08 cm / 2.54 = 2.
    struct Case { int unitidx; double across; double inches; };
    const Case cases[] = {{0, 600, 2.0}, {1, 2.5, 2.5}, {2, 5.08, 2.0}};
    for (const Case& c : cases) {
        PsDlg d;
        psdlgopen(d);
        psdlgswitch(d, c.unitidx);
        // Typed after the switch, because the switch converts what the fields hold and would
        // change a width entered before it.
        d.shownw = c.across;
        d.outtype = 1;
        EXPECT_EQ(psdlgcheck(d), "") << c.unitidx;
        psdlgok(d);
        EXPECT_NEAR(wxgen.outset.pswidth, c.inches, 1e-12) << c.unitidx;
        // The stored unit counts from 1 and the dialog's index from 0, so dots are stored as 1 and
        // centimetres as 3.
        EXPECT_EQ(wxgen.outset.frameunit, c.unitidx + 1);
    }
    // The next opening shows the stored frame in the stored unit.
    wxgen.outset.frameunit = 1;
    // 2 inches at 300 dots per inch must open as 600.
    wxgen.outset.pswidth = 2;
    PsDlg again;
    psdlgopen(again);
    EXPECT_DOUBLE_EQ(again.shownw, 600);
}

TEST_F(OutDlg, PostScriptFrameLaidOntoThePage)
{
    // The wanted call is in dots, measured within the printable area. The default 8.5 by 11 inch
    // paper with margins of 0.25 and 0.5 leaves 8 by 10 inches, which is 2400 by 3000 dots.
    struct Case { int outtype, orient; double w, h, x, y; PsCall want; };
    // In landscape the drawing's across runs down the page, so width swaps with height and the two
    // offsets swap as well: 1200 by 900 at 100, 50 becomes 900 by 1200 at 50, 100. The full-page
    // rows carry a 1 by 1 frame to show that its fields are ignored.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 0, {0, 0, 2400, 3000}},         // full page, portrait
        {0, 1, 1, 1, 0, 0, {0, 0, 2400, 3000}},         // full page, landscape: the same call
        {1, 1, 1200, 900, 100, 50, {50, 100, 900, 1200}},
        {1, 0, 1200, 900, 100, 50, {100, 50, 1200, 900}},
    };
    for (const Case& c : cases) {
        PsDlg d;
        psdlgopen(d);
        d.outtype = c.outtype;
        d.orient = c.orient;
        d.shownw = c.w; d.shownh = c.h; d.shownx = c.x; d.showny = c.y;
        ASSERT_EQ(psdlgcheck(d), "");
        const PsCall got = psdlgok(d);
        EXPECT_DOUBLE_EQ(got.x, c.want.x);
        EXPECT_DOUBLE_EQ(got.y, c.want.y);
        EXPECT_DOUBLE_EQ(got.w, c.want.w);
        EXPECT_DOUBLE_EQ(got.h, c.want.h);
        // The stored flag runs opposite to the dialog's choice: orient 0 is portrait and is stored
        // as 1.
        EXPECT_EQ(wxgen.outset.portrait, c.orient == 0 ? 1 : 0);
    }
}

TEST_F(OutDlg, PostScriptRefusesImpossibleFrames)
{
    struct Case { int orient; double w, h, x, y; bool ok; const char* note; };
    // The limits are the 2400 by 3000 dots of the printable area, and a frame that just fills it
    // passes. Offset and size count together: 1300 + 1200 = 2500 is over 2400. In landscape the
    // width is held against 3000 and the height against 2400, so 2800 by 2400 fits but 2400 by
    // 2800 does not.
    const Case cases[] = {
        {0, 0, 900, 0, 0, false, "zero width"},
        {0, 1200, -5, 0, 0, false, "negative height"},
        {0, 1200, 900, -1, 0, false, "negative offset"},
        {0, 2400, 3000, 0, 0, true, "exactly the printable area"},
        {0, 2401, 900, 0, 0, false, "one dot wider than the page"},
        {0, 1200, 900, 1300, 0, false, "offset pushes it off the page"},
        {1, 2800, 2400, 0, 0, true, "landscape: across the drawing is down the page"},
        {1, 2400, 2800, 0, 0, false, "landscape: too tall across the page"},
    };
    for (const Case& c : cases) {
        PsDlg d;
        psdlgopen(d);
        d.outtype = 1;
        d.orient = c.orient;
        d.shownw = c.w; d.shownh = c.h; d.shownx = c.x; d.showny = c.y;
        // The check returns its refusal as text, and an empty text means the frame is accepted. It
        // is called again to print the reason when the expectation fails.
        EXPECT_EQ(psdlgcheck(d).empty(), c.ok) << c.note << ": " << psdlgcheck(d);
    }
    // Full page takes no frame, but the page must leave room between its margins.
    PsDlg d;
    psdlgopen(d);
    d.shownw = -1;
    EXPECT_EQ(psdlgcheck(d), "");
    // Two margins of 4.25 inches use up the whole 8.5 inch width. The settings dialog's own check
    // accepts such margins, so the refusal has to come here.
    wxgen.outset.marginx = 4.25;
    EXPECT_NE(psdlgcheck(d), "");
}

TEST_F(OutDlg, PostScriptOpeningCorrectionsAndRefresh)
{
    _outset& o = wxgen.outset;
    // Opening writes its corrections back into the settings: a resolution of 40 becomes 300 and
    // destination 2 becomes 0. The frame is then shown with the corrected resolution, 4 * 300 =
    // 1200.
    o.psdpi = 40;
    o.psdest = 2;
    o.frameunit = 7;   // out of range: dots
    PsDlg d;
    psdlgopen(d);
    EXPECT_EQ(o.psdpi, 300);
    EXPECT_EQ(o.psdest, 0);
    EXPECT_EQ(d.shownunit, UNIT_DOTS);
    EXPECT_DOUBLE_EQ(d.shownw, 1200);
    // After the settings dialog changed the resolution, the frame keeps its size in inches.
    o.psdpi = 600;
    // The second argument is the resolution the fields were shown with before the change. Dots are
    // rescaled by new over old, 1200 * 600 / 300 = 2400, which OK then stores as 4 inches again.
    psdlgrefresh(d, 300);
    EXPECT_DOUBLE_EQ(d.shownw, 2400);
    d.outtype = 1;
    psdlgok(d);
    EXPECT_DOUBLE_EQ(o.pswidth, 4);
}

// Width, height and dots per unit as the raster dialog shows them; in dots the last is shown as 1.
struct RasShown { double w, h, dpu; };

void expectRas(const RasDlg& d, const RasShown& want, const char* note)
{
    EXPECT_NEAR(d.shownw, want.w, 1e-9) << note;
    EXPECT_NEAR(d.shownh, want.h, 1e-9) << note;
    EXPECT_NEAR(d.showndpu, want.dpu, 1e-9) << note;
}

// The 3 inch image is 3 * 72 = 216 dots. Dots per unit must follow the unit, 72 per inch or 72 /
// 2.54 per centimetre, so that size times dots per unit stays 216.
TEST_F(OutDlg, RasterUnitSwitchRoundTrip)
{
    RasDlg d;
    rasdlgopen(d);
    EXPECT_EQ(d.filetype, 0);
    EXPECT_EQ(d.pixsize, 3);   // depth 0 at start-up shows as 24 bits
    expectRas(d, {216, 216, 1}, "dots");
    rasdlgswitch(d, 1);
    expectRas(d, {3, 3, 72}, "inches");
    rasdlgswitch(d, 2);
    expectRas(d, {7.62, 7.62, 72 / 2.54}, "centimetres");
    rasdlgswitch(d, 0);
    expectRas(d, {216, 216, 1}, "back to dots");
}

TEST_F(OutDlg, RasterOkPixelsAndStore)
{
    _outset& o = wxgen.outset;
    {
        RasDlg d;
        rasdlgopen(d);
        rasdlgswitch(d, 1);
        d.showndpu = 150;
        d.shownw = 2;
        d.shownh = 1.5;
        ASSERT_EQ(rasdlgcheck(d), "");
        double w, h;
        // OK returns the size in pixels through w and h and stores it in inches: 2 * 150 = 300 by
        // 1.5 * 150 = 225.
        rasdlgok(d, w, h);
        EXPECT_DOUBLE_EQ(w, 300);
        EXPECT_DOUBLE_EQ(h, 225);
        EXPECT_DOUBLE_EQ(o.raswidth, 2);
        EXPECT_DOUBLE_EQ(o.rasheight, 1.5);
        EXPECT_DOUBLE_EQ(o.rasdpu, 150);
        EXPECT_EQ(o.frameunit, 2);
    }
    {
        // In dots, the typed dots per unit is ignored.
        o.frameunit = 1;
        // The 150 dots per inch stored by the block above are still in force, so 640 dots are
        // stored as 640 / 150 inches and the typed 999 leaves no trace.
        RasDlg d;
        rasdlgopen(d);
        d.shownw = 640;
        d.shownh = 480;
        d.showndpu = 999;
        // Choices are stored as other numbers than their index: pixel size 0 as depth 1 with the
        // black-and-white flag set, patterns 1 as 32, and file type 3 as 4.
        d.pixsize = 0;
        d.patterns = 1;
        d.filetype = 3;
        double w, h;
        rasdlgok(d, w, h);
        EXPECT_DOUBLE_EQ(w, 640);
        EXPECT_DOUBLE_EQ(o.rasdpu, 150);
        EXPECT_DOUBLE_EQ(o.raswidth, 640 / 150.0);
        EXPECT_EQ(o.rasdepth, 1);
        EXPECT_EQ(o.rasbwflag, 1);
        EXPECT_EQ(o.raspatterns, 32);
        EXPECT_EQ(o.rastype, 4);
    }
    // A hidden depth opens selected and is stored again unchanged.
    o.rasdepth = 16;
    RasDlg d;
    rasdlgopen(d);
    EXPECT_EQ(d.pixsize, 2);
    double w, h;
    rasdlgok(d, w, h);
    EXPECT_EQ(o.rasdepth, 16);
    EXPECT_EQ(o.rasbwflag, 0);
}

TEST_F(OutDlg, RasterDrawingResolution)
{
    // The image is drawn at the screen's resolution in dots, whatever dots per unit an earlier
    // choice of inches or centimetres left, and at the image's own in the other units.
    struct Case { int earlier; double earlierdpu; int unit; double dpu; double want; const char* note; };
    // An earlier unit of -1 means that no dialog was confirmed before. In centimetres the result
    // is turned into dots per inch: 50 * 2.54 = 127.
    const Case cases[] = {
        {-1, 0, 0, 0, SCREEN_DPI, "dots from the start"},
        {1, 150, 0, 0, SCREEN_DPI, "dots after an image of 150 dots per inch"},
        {2, 300 / 2.54, 0, 0, SCREEN_DPI, "dots after one in centimetres"},
        {-1, 0, 1, 150, 150, "inches"},
        {-1, 0, 2, 50, 127, "centimetres, 50 dots per centimetre"},
    };
    for (const Case& c : cases) {
        _outset& o = wxgen.outset;
        // OK in one case changes the stored resolution and unit, so both are put back before the
        // next case.
        o.rasdpu = 72;
        o.frameunit = 1;
        if (c.earlier >= 0) {
            RasDlg d;
            rasdlgopen(d);
            rasdlgswitch(d, c.earlier);
            d.showndpu = c.earlierdpu;
            double w, h;
            rasdlgok(d, w, h);
        }
        RasDlg d;
        rasdlgopen(d);
        rasdlgswitch(d, c.unit);
        if (c.unit != 0) d.showndpu = c.dpu;
        EXPECT_NEAR(rasdrawres(d), c.want, 1e-9) << c.note;
    }
}

// Going back to dots uses the 150 typed in inches, 3 * 150 = 450, although the settings still hold
// 72. The dialog must carry that value itself until OK, or OK would divide 450 by 72 and store a
// wrong width.
TEST_F(OutDlg, RasterSwitchStoresNothing)
{
    RasDlg d;
    rasdlgopen(d);
    rasdlgswitch(d, 1);
    d.showndpu = 150;
    rasdlgswitch(d, 0);
    // The settings stay as they were: Cancel now stores nothing.
    EXPECT_DOUBLE_EQ(wxgen.outset.rasdpu, 72);
    EXPECT_DOUBLE_EQ(d.shownw, 450);
    // OK takes the dots per unit the dialog switched with.
    double w, h;
    rasdlgok(d, w, h);
    EXPECT_DOUBLE_EQ(wxgen.outset.rasdpu, 150);
    EXPECT_DOUBLE_EQ(wxgen.outset.raswidth, 3);
}

TEST_F(OutDlg, RasterRefusals)
{
    struct Case { int unitidx; double w, h, dpu; bool ok; const char* note; };
    // Limits apply to the size in pixels after rounding: 0.4 gives none, while 2 inches at 0.5
    // dots per inch gives exactly one. A single side and the product of both are limited
    // separately, so 10000 by 10000 is refused for its area.
    const Case cases[] = {
        {0, 640, 480, 1, true, "plain image"},
        {0, 0, 480, 1, false, "zero width"},
        {0, 640, -3, 1, false, "negative height"},
        {0, 0.4, 480, 1, false, "rounds to no pixel"},
        {0, 30000, 10, 1, false, "side too long"},
        {0, 10000, 10000, 1, false, "too many pixels"},
        {1, 2, 2, 0, false, "dots per unit 0"},
        {2, 2, 2, -1, false, "negative dots per unit"},
        {1, 2, 2, 0.5, true, "one pixel square"},
    };
    for (const Case& c : cases) {
        RasDlg d;
        rasdlgopen(d);
        rasdlgswitch(d, c.unitidx);
        d.shownw = c.w; d.shownh = c.h; d.showndpu = c.dpu;
        EXPECT_EQ(rasdlgcheck(d).empty(), c.ok) << c.note << ": " << rasdlgcheck(d);
    }
    // A stored dots per unit of 0 reached through the settings is refused in dots too.
    wxgen.outset.rasdpu = 0;
    RasDlg d;
    rasdlgopen(d);
    EXPECT_NE(rasdlgcheck(d), "");
}

TEST_F(OutDlg, RasterTypesAndResolutionLine)
{
    EXPECT_STREQ(rasext(2), "pcx");
    EXPECT_STREQ(rastypename(2), "PC Paintbrush file");
    EXPECT_STREQ(rasext(3), "tif");
    // Stored file types run from 1 to 4, one above the dialog's index. Numbers on either side give
    // a null pointer, which a caller must test for.
    EXPECT_EQ(rasext(0), nullptr);
    EXPECT_EQ(rasext(5), nullptr);
    EXPECT_EQ(rasreslabel(72), "Current screen resolution (dots per in.): 72");
    EXPECT_EQ(rasreslabel(95.5), "Current screen resolution (dots per in.): 96");
}

TEST_F(OutDlg, GraphicsPrintDialog)
{
    _outset& o = wxgen.outset;
    // Opened in dots, it shows inches and OK stores the unit inches.
    o.prwidth = 2;
    o.prheight = 1;
    // This dialog has no dots: index 0 is inches and 1 is centimetres. The stored unit is
    // therefore the index plus 2, unlike the plus 1 of the PostScript and raster dialogs.
    GprDlg d;
    gprdlgopen(d);
    EXPECT_EQ(d.unitidx, 0);
    gprdlgswitch(d, 1);
    EXPECT_DOUBLE_EQ(d.shownw, 5.08);
    EXPECT_DOUBLE_EQ(d.shownh, 2.54);
    gprdlgok(d);
    EXPECT_DOUBLE_EQ(o.prwidth, 2);
    EXPECT_DOUBLE_EQ(o.prheight, 1);
    EXPECT_EQ(o.frameunit, 3);
    gprdlgswitch(d, 0);
    gprdlgok(d);
    EXPECT_EQ(o.frameunit, 2);

    // Both ends of the range, 50 and 4800, are accepted, and the nearest whole numbers outside it
    // are refused.
    for (double res : {49.0, 4801.0}) {
        d.prnres = res;
        EXPECT_NE(gprdlgcheck(d), "") << res;
    }
    for (double res : {50.0, 4800.0}) {
        d.prnres = res;
        EXPECT_EQ(gprdlgcheck(d), "") << res;
    }
    d.outtype = 1;
    d.shownw = 0;
    EXPECT_NE(gprdlgcheck(d), "");
    EXPECT_STREQ(gprcaption(1), "Print Powder Diffraction Pattern");
    EXPECT_STREQ(gprcaption(2), "Print Precession Pattern");
    EXPECT_STREQ(gprcaption(0), "Print Structure Image");
}

// Settings are in inches and the plotter's units are 250 to the inch, so a width of 4 shows as
// 1000. With orient 1 the offsets swap, giving x = 0.5 * 250 = 125 and y = 1 * 250 = 250, and the
// width runs down the page.
TEST_F(OutDlg, PenPlotRectangle)
{
    _plotset& p = wxgen.plotset;
    ASSERT_DOUBLE_EQ(p.upi, 250);
    p.width = 4; p.height = 3; p.xoff = 1; p.yoff = 0.5;
    PenDlg d;
    pendlgopen(d);
    EXPECT_DOUBLE_EQ(d.shownw, 1000);
    d.outtype = 1;
    d.orient = 1;
    ASSERT_EQ(pendlgcheck(d), "");
    PlotRect r = pendlgok(d);
    EXPECT_DOUBLE_EQ(r.x, 125);
    EXPECT_DOUBLE_EQ(r.y, 250);
    EXPECT_DOUBLE_EQ(r.down, 1000);
    EXPECT_DOUBLE_EQ(r.across, 750);
    EXPECT_EQ(wxgen.outset.devcode, 3);
    EXPECT_EQ(wxgen.outset.drawport, 0);

    // A full page takes its size from the centre, doubled: 2 * 3750 = 7500 down and 2 * 5000 =
    // 10000 across. The frame fields play no part.
    p.centrex = 5000; p.centrey = 3750;
    d.outtype = 0;
    r = pendlgok(d);
    EXPECT_DOUBLE_EQ(r.down, 7500);
    EXPECT_DOUBLE_EQ(r.across, 10000);

    // Inches to centimetres and back leaves the fields as they were.
    pendlgswitch(d, 1);
    const double w = d.shownw, x = d.shownx;
    pendlgswitch(d, 2);
    pendlgswitch(d, 1);
    EXPECT_NEAR(d.shownw, w, 1e-12);
    EXPECT_NEAR(d.shownx, x, 1e-12);

    // Zero units per inch leaves no way to convert between plotter units and inches, so the check
    // must refuse it even for a full page.
    p.upi = 0;
    EXPECT_NE(pendlgcheck(d), "");
}

TEST_F(OutDlg, PostScriptSettingsChecks)
{
    struct Case { double res, mx, my, pw, ph; bool ok; const char* note; };
    // A margin may reach half the paper but not pass it: 2 * 4.25 = 8.5 is accepted, 2 * 4.26 =
    // 8.52 is not.
    const Case cases[] = {
        {300, 0.25, 0.5, 8.5, 11, true, "defaults"},
        {0, 0.25, 0.5, 8.5, 11, false, "resolution 0"},
        {-300, 0.25, 0.5, 8.5, 11, false, "negative resolution"},
        {300, -0.1, 0.5, 8.5, 11, false, "negative margin"},
        {300, 4.25, 5.5, 8.5, 11, true, "margins of half the paper"},
        {300, 4.26, 0.5, 8.5, 11, false, "margin over half the width"},
        {300, 0.25, 5.6, 8.5, 11, false, "margin over half the height"},
        {300, 0, 0, 0, 11, false, "no paper width"},
        {50, 0, 0, 0.5, 0.5, true, "tiny paper is stored as typed"},
    };
    for (const Case& c : cases) {
        PssetDlg d;
        d.res = c.res; d.marginx = c.mx; d.marginy = c.my; d.paperw = c.pw; d.paperh = c.ph;
        EXPECT_EQ(pssetcheck(d).empty(), c.ok) << c.note;
    }
    PssetDlg d;
    pssetopen(d);
    d.res = 600;
    d.transfer = 1;
    pssetok(d);
    EXPECT_EQ(wxgen.outset.psdpi, 600);
    EXPECT_EQ(wxgen.outset.transfermode, 1);
}

// The saved output choices are read and written in the records the dialogs and the page
// writer use: a saved orientation reaches the dialog, a changed one is saved.
TEST_F(OutDlg, SavedChoicesAreTheOnesInUse)
{
    int needed = 0;
    // Line 26: colour flag (inverted), portrait, destination, full page / frame in values 2, 3, 4, 7.
    ASSERT_EQ(vzparse(26, "0 1 1 1 0 0 1 0 10", &needed), 9);
    // Line 25: pixel depth, graph kind, compression, file type in values 4, 5, 9, 10.
    ASSERT_EQ(vzparse(25, "0 0 0 1 2 0 0 0 1 3", &needed), 10);
    PsDlg d;
    psdlgopen(d);
    EXPECT_FALSE(d.colour);
    EXPECT_EQ(d.orient, 0);
    EXPECT_EQ(d.dest, 1);
    EXPECT_EQ(d.outtype, 1);
    RasDlg r;
    rasdlgopen(r);
    EXPECT_EQ(r.pixsize, 0);
    EXPECT_TRUE(r.compress);
    EXPECT_EQ(r.filetype, 2);
    EXPECT_EQ(wxgen.outset.graphkind, 2);

    d.orient = 1;
    d.colour = true;
    d.dest = 0;
    d.outtype = 0;
    psdlgok(d);
    EXPECT_EQ(wxgen.outset.portrait, 0);
    // Colour switched on is written as 0 in value 2 because that flag is inverted. The last value,
    // 10, belongs to no choice made here and must come through unchanged.
    EXPECT_EQ(vzformat(26, false), "0 0 0 0 0 0 0 0 10");
}

}  // namespace
