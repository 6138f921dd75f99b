// The powder pattern drawing: layout and scales, the sampled curve, bars and labels, what a
// drawing leaves in the job state, the read-out, and the PostScript drawer and drawing.
#include "diffraction/powderplot.h"

#include "diffraction/powder.h"
#include "diffraction/powderlabels.h"
#include "diffraction/powdersettings.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/workers.h"
#include "framework/wxgen.h"
#include "output/drawing.h"
#include "output/drawroom.h"
#include "output/psdrawing.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what a drawing does, with the colour and dash state of each stroke.
class Recorder : public Drawing {
public:
    struct Line { double x1, y1, x2, y2; bool red, dashed; };
    struct Text { double x, y; std::string s; double angle; int align; double size; };
    std::vector<Line> lines;
    std::vector<std::vector<std::pair<double, double>>> polys;
    std::vector<Text> texts;
    double penwidth = -1;

    void line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2, red, dashed}); }
    void polyline(const double* x, const double* y, int n) override
    {
        polys.emplace_back();
        for (int i = 0; i < n; ++i) polys.back().push_back({x[i], y[i]});
    }
    void circle(double, double, double, bool) override {}
    void rect(double, double, double, double, bool) override {}
    void text(double x, double y, const char* s, double angle, int align) override
    {
        texts.push_back({x, y, s, angle, align, size});
    }
    double textwidth(const char* s) override { return 0.5 * size * static_cast<double>(strlen(s)); }
    double textheight() override { return size; }
    void font(double s, bool) override { size = s; }
    void pen(double w) override { penwidth = w; }
    void grey(double) override { red = false; }
    void colour(double r, double, double) override { red = r > 0.5; }
    void dash(double, double) override { dashed = true; }
    void solid() override { dashed = false; }

    std::vector<const Text*> labels() const
    {
        std::vector<const Text*> v;
        for (const Text& t : texts)
            if (t.angle == 90.0) v.push_back(&t);
        return v;
    }

private:
    bool red = false, dashed = false;
    double size = 10;
};

class PowderPlot : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;

    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initapp();
        deleteinp();
        bc.diffont.size = 10;
        memset(&bc.readout, 0, sizeof bc.readout);
        wxgen.outset.devcode = 0;
        dir = scratchDir();
    }
    void TearDown() override
    {
        deleteinp();
        setUi(nullptr);
    }

    // A reflection list of the input structure: one reflection per (2-theta, intensity).
    static void peaks(const std::vector<std::pair<double, double>>& p, int nwave = 1)
    {
        bc.irec = 0;
        bc.nwave = nwave;
        bc.nrefl[0] = static_cast<int>(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            _hklrec& f = form[0][i];
            memset(&f, 0, sizeof f);
            f.tth[0] = p[i].first;
            f.inten[0] = p[i].second;
            f.tth[1] = p[i].first + 0.2;
            f.inten[1] = p[i].second * 0.5;
            f.h = static_cast<int>(i) + 1;
            f.k = 0;
            f.l = 0;
        }
    }

    // The input structure's pattern computed as the powder command does.
    void computenacl(void (*edit)(UiPowderSettings&) = nullptr)
    {
        copystr(wxgen.instdir, dir.c_str());
        ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", readWholeFile(instPath("SCATFAC.DAT"))));
        ASSERT_EQ(rdfile(sourcePath("tests/data/diffraction/nacl.vlx").c_str()), 1);
        ScriptedUi::PowderReply r;
        getpowdersettings(r.values);
        r.values.output = 1;
        if (edit) edit(r.values);
        r.replace = true;
        sui.powderReplies.push_back(r);
        ASSERT_EQ(dopowder(), 0);
    }

    static double maxheight(const Recorder& d, int y0)
    {
        double top = 0;
        for (const auto& poly : d.polys)
            for (const auto& p : poly) top = std::max(top, y0 - p.second);
        return top;
    }
};

} // namespace

TEST_F(PowderPlot, LayoutAndScales)
{
    struct Case {
        int W, H; double dpi; int pt; int fixed; double deginch, tmin, tmax;
        int F, m, tick, top, x0, y0; double xsc, ysc;
        const char* note;
    };
    const Case cases[] = {
        {600, 400, 72, 10, 0, 8, 0, 60, 10, 14, 7, 54, 32, 356, 536.0 / 60, 271.8, "screen 600 x 400"},
        {664, 400, 72, 10, 0, 8, 0, 60, 10, 14, 7, 54, 32, 356, 10.0, 271.8, "the width that gives 10 per degree"},
        {300, 400, 72, 10, 1, 8, 0, 60, 10, 14, 7, 54, 32, 356, 9.0, 271.8, "fixed 8 deg/in whatever the width"},
        {600, 400, 72, -12, 0, 8, 0, 60, 12, 14, 7, 62, 32, 352, 536.0 / 60, 261.0, "a negative size by its magnitude"},
        {600, 400, 72, 2, 0, 8, 10, 30, 10, 14, 7, 54, 32, 356, 536.0 / 20, 271.8, "a size of 2 becomes 10"},
        {2400, 1800, 300, 10, 0, 8, 0, 60, 41, 60, 30, 223, 100, 1649, 2200.0 / 60, 1283.4, "a page at 300 dpi"},
        {600, 400, 72, 10, 1, 0, 0, 60, 10, 14, 7, 54, 32, 356, 536.0 / 60, 271.8, "fixed without deg/in is fitted"},
    };
    for (const Case& c : cases) {
        bc.diffont.size = c.pt;
        bc.powfixed = c.fixed;
        bc.deginch = c.deginch;
        bc.tthmin = c.tmin;
        bc.tthmax = c.tmax;
        const PowderLayout L = powderlayout(c.W, c.H, c.dpi, 0);
        EXPECT_EQ(L.F, c.F) << c.note;
        EXPECT_EQ(L.h2, c.F / 2) << c.note;
        EXPECT_EQ(L.m, c.m) << c.note;
        EXPECT_EQ(L.tick, c.tick) << c.note;
        EXPECT_EQ(L.top, c.top) << c.note;
        EXPECT_EQ(L.x0, c.x0) << c.note;
        EXPECT_EQ(L.y0, c.y0) << c.note;
        EXPECT_NEAR(L.xsc, c.xsc, 1e-9) << c.note;
        EXPECT_NEAR(L.ysc, c.ysc, 1e-9) << c.note;
    }
    EXPECT_EQ(bc.diffont.size, 10) << "the size correction is stored";

    // A maximum of 0 draws 0 to 80 and is stored; an empty range is drawn 80 wide, not stored.
    bc.tthmin = 0;
    bc.tthmax = 0;
    bc.powfixed = 0;
    PowderLayout L = powderlayout(664, 400, 72, 0);
    EXPECT_EQ(bc.tthmax, 80.0);
    EXPECT_NEAR(L.xsc, 600.0 / 80, 1e-12);
    bc.tthmin = 30;
    bc.tthmax = 30;
    L = powderlayout(664, 400, 72, 0);
    EXPECT_EQ(L.tmax, 110.0);
    EXPECT_EQ(bc.tthmax, 30.0);
    EXPECT_TRUE(std::isfinite(L.xsc));
}

TEST_F(PowderPlot, FrameScaleAndHeading)
{
    peaks({});
    bc.tthmin = 0;
    bc.tthmax = 60;
    copystr(bc.title, "nacl");
    Recorder d;
    drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
    EXPECT_TRUE(d.polys.empty()) << "no reflections: no curve";
    // Frame lines at 40 and 370, 61 ticks on each, long ones at multiples of 10.
    int frame = 0, ticks = 0, longticks = 0;
    for (const auto& l : d.lines) {
        if (l.y1 == l.y2 && l.x1 == 32) {
            ++frame;
            EXPECT_TRUE(l.y1 == 40 || l.y1 == 370);
            EXPECT_EQ(l.x2, 32 + 537);
        } else if (l.x1 == l.x2) {
            ++ticks;
            if (std::fabs(l.y2 - l.y1) == 7) ++longticks;
        }
    }
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(ticks, 2 * 61);
    EXPECT_EQ(longticks, 2 * 7);
    std::vector<std::string> numbers, heading;
    for (const auto& t : d.texts) (t.align == DRAW_CENTRE ? numbers : heading).push_back(t.s);
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60"}));
    ASSERT_EQ(heading.size(), 3u);
    EXPECT_EQ(heading[0], "nacl");
    EXPECT_EQ(heading[1].rfind("Lambda:  1.54180  Magnif:   1.0  FWHM:  0.200", 0), 0u) << heading[1];
    EXPECT_EQ(heading[2].rfind("Space grp: ", 0), 0u);
}

TEST_F(PowderPlot, CurveSamplingKeepsEveryPeakAtItsHeight)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powfixed = 0;
    struct Case { double fwhm; const char* note; };
    const Case cases[] = {
        {0.2, "the default width"},
        {0.013, "narrower than one device unit"},
        {0.001, "far narrower than the sampling floor"},
        {3.0, "wide peaks"},
    };
    for (const Case& c : cases) {
        bc.fwhm = c.fwhm;
        peaks({{20.03, 100.0}, {41.117, 40.0}});
        const PowderLayout L = powderlayout(600, 400, 72, 0);
        const PowderCurve C = powdercurve(L);
        ASSERT_EQ(C.t.size(), C.c.size());
        EXPECT_TRUE(std::is_sorted(C.t.begin(), C.t.end())) << c.note;
        EXPECT_EQ(C.t.front(), 0.0);
        EXPECT_EQ(C.t.back(), 60.0);
        EXPECT_NEAR(C.cmax, 100.0, 1e-9) << c.note << ": the peak reaches its height";
        const double sigma = c.fwhm / 2.3548200450309493;
        double widest = 0;
        for (size_t i = 1; i < C.t.size(); ++i) widest = std::max(widest, C.t[i] - C.t[i - 1]);
        EXPECT_LE(widest, std::max(std::min(sigma / 4, 1.0 / L.xsc), 1.0 / L.xsc / 16) + 1e-12) << c.note;
    }

    // The width setting is the full width at half maximum: half height at +-FWHM/2.
    bc.fwhm = 0.4;
    peaks({{30.0, 80.0}});
    const PowderCurve C = powdercurve(powderlayout(600, 400, 72, 0));
    auto at = [&](double t) {
        const size_t i = std::lower_bound(C.t.begin(), C.t.end(), t) - C.t.begin();
        const double f = (t - C.t[i - 1]) / (C.t[i] - C.t[i - 1]);
        return C.c[i - 1] + f * (C.c[i] - C.c[i - 1]);
    };
    EXPECT_NEAR(at(30.2), 40.0, 0.3);
    EXPECT_NEAR(at(29.8), 40.0, 0.3);
    EXPECT_NEAR(at(30.0), 80.0, 1e-9);
    EXPECT_EQ(at(35.0), 0.0) << "nothing beyond 5 sigma";
}

TEST_F(PowderPlot, BarsAreScaledByTheLargestIntensity)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powgraph = 0;
    bc.fwhm = 0.01;   // a curve this narrow sampled coarsely would have missed the top
    for (double V : {1.0, 2.0}) {
        bc.vscale = V;
        peaks({{20.0, 50.0}, {33.3, 200.0}, {70.0, 900.0}});   // the last lies out of range
        Recorder d;
        drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
        EXPECT_TRUE(d.polys.empty());
        std::vector<double> heights;
        for (const auto& l : d.lines)
            if (l.x1 == l.x2 && l.y1 == 356 && l.y2 < 356) heights.push_back(356 - l.y2);
        ASSERT_EQ(heights.size(), 2u) << V;
        EXPECT_EQ(heights[0], std::lround(0.25 * 271.8)) << "bars keep their heights for V " << V;
        EXPECT_EQ(heights[1], std::lround(271.8)) << "the strongest drawn bar reaches the top";
    }
}

TEST_F(PowderPlot, CurveClipsAtTheVerticalScale)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powgraph = 1;
    bc.powindex = 1;
    bc.fwhm = 0.2;
    for (double V : {1.0, 2.0}) {
        bc.vscale = V;
        peaks({{20.0, 50.0}, {40.0, 100.0}});
        Recorder d;
        drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
        ASSERT_EQ(d.polys.size(), 1u);
        EXPECT_EQ(maxheight(d, 356), std::lround(271.8));
        // The weaker peak's top and its label follow V; at V 2 it reaches the top too.
        double top20 = 0;
        const int x20 = 32 + static_cast<int>(std::lround(20 * 536.0 / 60));
        for (const auto& p : d.polys[0])
            if (std::fabs(p.first - x20) < 0.5) top20 = std::max(top20, 356 - p.second);
        EXPECT_EQ(top20, std::lround(std::min(1.0, 0.5 * V) * 271.8)) << V;
        const auto labels = d.labels();
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->s, "1 0 0");
        // It stands clear of the curve by half the pen (of width 1) and the gap, a third of its
        // size.
        EXPECT_EQ(356 - labels[0]->y, std::lround(std::min(1.0, 0.5 * V) * 271.8) + 1 + std::floor(8 / 3.0)) << V;
        // Marks hang below the baseline.
        int marks = 0;
        for (const auto& l : d.lines)
            if (l.y1 == 356 && l.y2 == 356 + 3) ++marks;
        EXPECT_EQ(marks, 2);
    }
}

TEST_F(PowderPlot, CloseLabelsStackWithoutOverlap)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    bc.powgraph = 0;
    // Bars half as tall as the pattern's top, so that the stack has room within the frame; lines
    // further apart than the peak width are peaks of their own, whose labels stack where they
    // share a column.
    bc.fwhm = 0.01;
    peaks({{30.0, 50.0}, {30.05, 50.0}, {30.1, 50.0}, {45.0, 50.0}, {55.0, 100.0}});
    Recorder d;
    drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
    const auto labels = d.labels();
    ASSERT_EQ(labels.size(), 5u);
    // Each label of a group starts above the end of the one below it.
    for (int i = 1; i < 3; ++i) {
        const double below = labels[i - 1]->y - 0.5 * labels[i - 1]->size * labels[i - 1]->s.size();
        EXPECT_LT(labels[i]->y, below) << i;
    }
    EXPECT_EQ(labels[3]->y, labels[0]->y) << "a label far away starts a new stack";
}

// The bars of each wavelength by their pen: plain (first pen), red or dashed.
struct PenCount { int plain = 0, red = 0, dashed = 0; };
PenCount bypen(const Recorder& d)
{
    PenCount c;
    for (const auto& l : d.lines)
        if (l.x1 == l.x2 && l.y1 == 356 && l.y2 < 356) (l.red ? c.red : l.dashed ? c.dashed : c.plain) += 1;
    return c;
}

TEST_F(PowderPlot, SecondWavelengthPens)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powgraph = 0;
    peaks({{20.0, 100.0}, {30.0, 60.0}}, 2);
    struct Case { int pen; int plain, red, dashed; const char* note; };
    const Case cases[] = {
        {POWDER_KA2_RED, 2, 2, 0, "red"},
        {POWDER_KA2_DASHED, 2, 0, 2, "dashed in black (a black-and-white page)"},
        {POWDER_KA2_FIRST, 4, 0, 0, "in the first pen"},
    };
    for (const Case& c : cases) {
        Recorder d;
        drawpowder(d, 600, 400, 1, 72, 0, c.pen, nullptr);
        const PenCount n = bypen(d);
        EXPECT_EQ(n.plain, c.plain) << c.note;
        EXPECT_EQ(n.red, c.red) << c.note;
        EXPECT_EQ(n.dashed, c.dashed) << c.note;
    }
}

TEST_F(PowderPlot, DeviceDrawerTakesTheSecondPenFromThePrintColourFlag)
{
    // The device-context drawer's drawing for the screen, a raster file and a printout: the
    // second wavelength red on the screen, elsewhere only with the print colour flag set (the
    // raster colour flag, 0 for every colour image, says nothing about it).
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powgraph = 0;
    peaks({{20.0, 100.0}, {30.0, 60.0}}, 2);
    struct Case { int out, devcode, prcolour; bool red; const char* note; };
    const Case cases[] = {
        {0, 0, 0, true, "screen"},
        {1, 4, 0, false, "raster file, print colour flag off"},
        {1, 4, 1, true, "raster file, print colour flag on"},
        {1, 1, 0, false, "printout, print colour flag off"},
        {1, 1, 1, true, "printout, print colour flag on"},
    };
    for (const Case& c : cases) {
        wxgen.outset.devcode = c.devcode;
        wxgen.outset.prcolour = c.prcolour;
        wxgen.outset.rasbwflag = 0;
        Recorder d;
        drawpowderdevice(d, 600, 400, c.out, 72, 0);
        const PenCount n = bypen(d);
        EXPECT_EQ(n.red, c.red ? 2 : 0) << c.note;
        EXPECT_EQ(n.plain, c.red ? 2 : 4) << c.note << ": else both wavelengths in the first pen";
        EXPECT_EQ(n.dashed, 0) << c.note;
    }
    wxgen.outset.devcode = 0;
    wxgen.outset.prcolour = 0;
}

TEST_F(PowderPlot, ScreenDrawingKeepsTheReadOutOutputLeavesNoTrace)
{
    peaks({{20.0, 100.0}});
    bc.tthmax = 0;
    bc.diffont.size = 1;
    Recorder d;
    drawpowder(d, 664, 400, 1, 300, 0, POWDER_KA2_RED, nullptr);
    EXPECT_EQ(bc.tthmax, 0.0) << "an output restores the settings";
    EXPECT_EQ(bc.diffont.size, 1);
    EXPECT_EQ(bc.readout.powxsc[0], 0.0) << "and leaves no read-out values";
    bc.tthmax = 60;
    bc.diffont.size = 10;
    drawpowder(d, 664, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
    EXPECT_EQ(bc.readout.powx0[0], 32);
    EXPECT_EQ(bc.readout.powy0[0], 356);
    EXPECT_EQ(bc.readout.powxsc[0], 10.0);
    EXPECT_NEAR(bc.readout.powysc[0], 271.8, 1e-9);
    EXPECT_EQ(bc.readout.powxsc[1], 0.0) << "the other structure's values are its own";
}

TEST_F(PowderPlot, ReadOut)
{
    peaks({{20.0, 100.0}});
    bc.lambda1 = 1.5418;
    bc.tthmin = 0;
    bc.tthmax = 60;
    char buf[96];
    powderreadouttext(0, 132, 220, buf, sizeof buf);
    EXPECT_STREQ(buf, "2-theta:   0.00  d-spacing:  0.0000  Intensity:   0.0") << "never drawn";
    Recorder d;
    drawpowder(d, 664, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
    struct Case { int mx, my; const char* want; const char* note; };
    const Case cases[] = {
        {132, 220, "2-theta:  10.00  d-spacing:  8.8451  Intensity:  50.0", "the middle of the pattern"},
        {32, 300, "2-theta:   0.00  d-spacing:  0.0000  Intensity:  20.6", "left of 0.1 degree"},
        {400, 10, "2-theta:  36.80  d-spacing:  2.4423  Intensity: 100.0", "above the relative height 1"},
        {400, 390, "2-theta:  36.80  d-spacing:  2.4423  Intensity:   0.0", "below the baseline"},
    };
    for (const Case& c : cases) {
        powderreadouttext(0, c.mx, c.my, buf, sizeof buf);
        EXPECT_STREQ(buf, c.want) << c.note;
    }
    const char* c0 = cases[0].want;
    char tiny[8];
    powderreadouttext(0, 132, 220, tiny, sizeof tiny);
    EXPECT_EQ(strlen(tiny), 7u) << "a short buffer is cut, not overrun";

    // No reading (the pointer not over the drawing): the labels in their columns, no number.
    powderreadoutempty(buf, sizeof buf);
    EXPECT_STREQ(buf, "2-theta:      -  d-spacing:       -  Intensity:     -");
    EXPECT_EQ(strlen(buf), strlen(c0)) << "the columns of a reading";
}

TEST_F(PowderPlot, StrongestPeakOfARealPatternWhereTheListingPutsIt)
{
    computenacl();
    int best = 0;
    for (int i = 1; i < bc.nrefl[0]; ++i)
        if (form[0][i].inten[0] > form[0][best].inten[0]) best = i;
    const _hklrec& s = form[0][best];
    EXPECT_EQ(s.h + s.k + s.l, 2) << "NaCl: 0 0 2 is the strongest";
    Recorder d;
    drawpowder(d, 800, 500, 0, 72, 0, POWDER_KA2_RED, nullptr);
    ASSERT_EQ(d.polys.size(), 1u);
    const PowderLayout L = powderlayout(800, 500, 72, 0);
    const auto& poly = d.polys[0];
    const auto top = std::min_element(poly.begin(), poly.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(top->first, L.xof(s.tth[0]));
    EXPECT_EQ(L.y0 - top->second, std::lround(L.ysc));
    char want[32];
    snprintf(want, sizeof want, "%d %d %d", s.h, s.k, s.l);
    bool labelled = false;
    for (const auto* t : d.labels()) labelled |= t->s == want;
    EXPECT_TRUE(labelled);
}

TEST_F(PowderPlot, PostScriptDrawer)
{
    computenacl([](UiPowderSettings& s) { s.radmode = 1; });
    const std::string path = dir + "/page.ps";
    auto page = [&](int portrait, int bw) {
        wxgen.outset.portrait = portrait;
        wxgen.outset.bwflag = bw;
        wxgen.psfile = fopen(path.c_str(), "w");
        wxgen.outset.devcode = 2;
        dmspec(3000, 2000, 1, 300, 0);
        fclose(wxgen.psfile);
        wxgen.psfile = nullptr;
        return readWholeFile(path);
    };
    const std::string colour = page(1, 0);
    EXPECT_NE(colour.find("/Times-Roman findfont"), std::string::npos);
    EXPECT_NE(colour.find(" 1.000 0.000 0.000 q"), std::string::npos) << "Ka2 in red";
    EXPECT_NE(colour.find("1 -1 scale 90 rotate (2 0 0) show -90 rotate 1 -1 scale "), std::string::npos);
    EXPECT_NE(colour.find("(Lambda\\(1\\):  1.54051  Lambda\\(2\\):  1.54433  Magnif:   1.0  FWHM:  0.200)"), std::string::npos);
    const std::string bw = page(1, 1);
    EXPECT_NE(bw.find("[3] 0 setdash"), std::string::npos) << "Ka2 dashed in black and white";
    EXPECT_EQ(bw.find(" q\n"), std::string::npos);

    // Landscape: laid out 2000 wide and 3000 high; (x, y) goes to (3000 - y, x).
    const std::string land = page(0, 0);
    const PowderLayout L = powderlayout(2000, 3000, 300, 0);
    char frame[64];
    snprintf(frame, sizeof frame, "%5d %5d m\n%5d %5d l\n", 3000 - (L.top - L.m), L.x0, 3000 - (L.top - L.m),
             L.x0 + static_cast<int>(std::lround((L.tmax - L.tmin) * L.xsc + 1.0)));
    EXPECT_NE(land.find(frame), std::string::npos) << frame;
    EXPECT_NE(land.find("1 -1 scale -90 rotate (nacl) show 90 rotate 1 -1 scale "), std::string::npos);
    EXPECT_NE(land.find("1 -1 scale (2 0 0) show 1 -1 scale "), std::string::npos);

    // Outside a PostScript page nothing is written; the job state is as it was.
    wxgen.outset.devcode = 4;
    wxgen.psfile = fopen(path.c_str(), "w");
    dmspec(3000, 2000, 1, 300, 0);
    fclose(wxgen.psfile);
    wxgen.psfile = nullptr;
    EXPECT_EQ(readWholeFile(path), "");
}

TEST(PsDrawingText, EscapedAndNeverCut)
{
    const std::string path = scratchDir() + "/t.ps";
    struct Case { std::string text; std::string want; const char* note; };
    const Case cases[] = {
        {"a(b)c\\d", "1 -1 scale (a\\(b\\)c\\\\d) show 1 -1 scale \n", "backslash and parentheses"},
        {"\xc3\xa9", "1 -1 scale (\\303\\251) show 1 -1 scale \n", "bytes beyond ASCII as octal"},
        {std::string(150, '('), "", "a long text goes on over lines"},
    };
    for (const Case& c : cases) {
        wxgen.psfile = fopen(path.c_str(), "w");
        PsDrawing d("Times-Roman");
        d.text(10, 20, c.text.c_str(), 0, DRAW_LEFT);
        fclose(wxgen.psfile);
        wxgen.psfile = nullptr;
        const std::string out = readWholeFile(path);
        ASSERT_EQ(out.rfind("   10    20 m\n", 0), 0u) << c.note;
        const std::string body = out.substr(14);
        if (!c.want.empty()) {
            EXPECT_EQ(body, c.want) << c.note;
            continue;
        }
        // Every line fits the line buffer and the string, joined, is the whole text.
        std::string joined;
        size_t start = 0;
        for (size_t nl; (nl = body.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::string line = body.substr(start, nl - start);
            EXPECT_LE(line.size(), 127u);
            if (!line.empty() && line.back() == '\\' && line.find(") show") == std::string::npos) line.pop_back();
            joined += line;
        }
        std::string esc;
        for (int i = 0; i < 150; ++i) esc += "\\(";
        EXPECT_EQ(joined, "1 -1 scale (" + esc + ") show 1 -1 scale ") << c.note;
    }
    // A font name that is not one PostScript name falls back to Times-Roman.
    wxgen.psfile = fopen(path.c_str(), "w");
    PsDrawing bad("Times (Roman)");
    bad.font(12, false);
    fclose(wxgen.psfile);
    wxgen.psfile = nullptr;
    EXPECT_EQ(readWholeFile(path), "/Times-Roman findfont 12.000000 scalefont setfont\n");
}

TEST(PowderTicks, StepFromTheRange)
{
    struct Case { double tmin, tmax; int step; const char* numbers; const char* note; };
    const Case cases[] = {
        {19, 27, 1, "19 20 21 22 23 24 25 26 27", "a narrow range numbers every degree"},
        {5, 15, 2, "6 8 10 12 14", "eleven whole degrees: every second"},
        {10, 30, 5, "10 15 20 25 30", "twenty degrees: every fifth"},
        {0, 60, 10, "0 10 20 30 40 50 60", "the usual range keeps every tenth"},
        {0, 90, 10, "0 10 20 30 40 50 60 70 80 90", "ten numbers are not too many"},
        {0, 120, 20, "0 20 40 60 80 100 120", "a wide range every twentieth"},
        {0, 180, 20, "0 20 40 60 80 100 120 140 160", "the whole range, numbers to 179"},
        {20.5, 21.5, 1, "21", "a range below three degrees cannot show four"},
        {9.95, 59.95, 10, "10 20 30 40 50 60", "the maximum taken 0.1 further"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(powdertickstep(c.tmin, c.tmax), c.step) << c.note;
        // The numbers the drawing puts under the scale.
        ScriptedUi sui;
        setUi(&sui);
        geninit();
        initapp();
        deleteinp();
        bc.diffont.size = 10;
        bc.tthmin = c.tmin;
        bc.tthmax = c.tmax;
        bc.nrefl[0] = 0;
        Recorder d;
        drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
        std::string numbers;
        int longticks = 0;
        for (const auto& t : d.texts)
            if (t.align == DRAW_CENTRE) numbers += (numbers.empty() ? "" : " ") + t.s;
        for (const auto& l : d.lines)
            if (l.x1 == l.x2 && std::fabs(l.y2 - l.y1) == 7) ++longticks;
        EXPECT_EQ(numbers, c.numbers) << c.note;
        EXPECT_EQ(longticks, 2 * static_cast<int>(std::count(numbers.begin(), numbers.end(), ' ') + 1)) << c.note;
        deleteinp();
        setUi(nullptr);
    }
}

TEST_F(PowderPlot, SmallFramesScaleTheWholePageAlike)
{
    // Where the heading does not fit the width (or the data area would be too short), the
    // page shrinks alike: the heading, the degree numbers and the labels keep their ratios,
    // the margins and ticks shrink with them, and the curve stays below the upper frame line,
    // clear of the heading.
    peaks({{20.0, 100.0}, {35.0, 60.0}});
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powgraph = 1;
    bc.powindex = 1;
    copystr(bc.title, "A title that is long enough to need more room than a narrow frame gives it");
    struct Case { int W, H; double dpi; bool smaller; const char* note; };
    const Case cases[] = {
        {900, 400, 72, false, "a wide window keeps the page as it is"},
        {300, 400, 72, true, "a narrow one shrinks it"},
        {120, 400, 72, true, "a very narrow one shrinks it further"},
        {900, 110, 72, true, "a low one too"},
        {300, 150, 150, true, "a frame of 2 x 1 inches at 150 dpi"},
    };
    for (const Case& c : cases) {
        Recorder d;
        drawpowder(d, c.W, c.H, 1, c.dpi, 0, POWDER_KA2_RED, nullptr);
        std::vector<const Recorder::Text*> heading, numbers;
        for (const auto& t : d.texts) {
            if (t.align == DRAW_LEFT && t.angle == 0.0) heading.push_back(&t);
            if (t.align == DRAW_CENTRE) numbers.push_back(&t);
        }
        // Three lines, or more where the cell's values need a line of their own.
        ASSERT_GE(heading.size(), 3u) << c.note;
        ASSERT_FALSE(numbers.empty()) << c.note;
        const PowderLayout full = powderlayout(c.W, c.H, c.dpi, 0);
        const double F = heading[0]->size;
        EXPECT_EQ(F < full.F, c.smaller) << c.note << ": " << F;
        // The layout at the scale the page took, from the heading before it was fitted.
        NullDrawing nd;
        char lines[3][200];
        powderheadinglines(lines, symm[0]);
        const char* lp[3] = {lines[0], lines[1], lines[2]};
        const double scale = powderpagescale(nd, c.W, c.H, c.dpi, 0, lp, 3, nullptr);
        const PowderLayout L = powderlayout(c.W, c.H, c.dpi, 0, scale);
        EXPECT_EQ(F, L.F) << c.note;
        // The page's own layout: the data area lowered by the lines added.
        const PowderLayout P = powderpagelayout(nd, c.W, c.H, c.dpi, 0, nullptr, nullptr);
        EXPECT_EQ(P.F, L.F) << c.note;
        EXPECT_EQ(P.top, L.top + (static_cast<int>(heading.size()) - 3) * L.F) << c.note;
        for (const auto* t : heading) {
            EXPECT_EQ(t->x, L.x0) << c.note;
            EXPECT_LE(t->x + 0.5 * t->size * t->s.size(), c.W - L.m) << c.note << ": " << t->s;
            EXPECT_EQ(t->size, F) << c.note << ": one size for the three lines";
        }
        EXPECT_EQ(heading[1]->y - heading[0]->y, L.F) << c.note;
        for (const auto* t : numbers) EXPECT_EQ(t->size, F) << c.note << ": the numbers alike";
        // The labels shrink alike, but not below text that can be read where the page stops
        // at that size.
        double S = 0.8 * L.pt * c.dpi * scale / 72.0;
        if (scale < 1.0 && L.F >= POWDER_READTEXT) S = std::max(S, std::min(6.0, 0.8 * L.pt * c.dpi / 72.0));
        for (const auto* t : d.labels()) EXPECT_NEAR(t->size, S, 1e-9) << c.note;
        EXPECT_GE(L.y0 - L.top, 5 * L.F) << c.note << ": room for the data";
        EXPECT_GE(P.y0 - P.top, 3 * P.F) << c.note << ": room for the data below the lines added";
        // Nothing of the curve rises above the upper frame line, which lies below the heading.
        const double upper = P.top - P.m;
        EXPECT_GT(upper, heading.back()->y) << c.note;
        ASSERT_EQ(d.polys.size(), 1u) << c.note;
        for (const auto& p : d.polys[0]) EXPECT_GT(p.second, upper) << c.note;
    }

    // A raster frame whose text would come out less than 4 dots high is refused with a message
    // when it is written; the 2 x 1 inch frame at 150 dpi and the default frame (3 x 3 inches
    // at 72 dpi, its text 6 dots high) are drawn.
    EXPECT_TRUE(powderframefits(300, 150, 150));
    EXPECT_TRUE(powderframefits(216, 216, 72));
    EXPECT_TRUE(sui.events.empty());
    EXPECT_FALSE(powderframefits(150, 75, 150));
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_NE(sui.events[0].text.find("too small for the powder pattern"), std::string::npos);
    EXPECT_EQ(bc.tthmax, 60.0) << "the check leaves the settings as they were";
    // The dialog's form of the check names the side to make larger, and says nothing itself.
    sui.clear();
    EXPECT_EQ(powderframeshort(300, 150, 150), 0);
    EXPECT_NE(powderframeshort(150, 75, 150), 0);
    EXPECT_EQ(powderframeshort(2000, 40, 150), 2) << "a wide strip: the height is short";
    EXPECT_EQ(powderframeshort(60, 1000, 150), 1) << "a tall strip: the width is short";
    EXPECT_TRUE(sui.events.empty());
    EXPECT_EQ(bc.tthmax, 60.0);

    // What the raster dialog says of a frame: nothing where the text can be read, as in the
    // default frame, whose page shrinks no further than text of 6 dots; that it is too small
    // below 4 dots; that the text could not be read below 6, in a frame with no room for the
    // pattern's frame and scale at 6 dots; with the side to make larger.
    struct Frame { int W, H; double dpi; const char* says; int side; const char* note; };
    const Frame frames[] = {
        {600, 400, 72, nullptr, 0, "the window's size"},
        {300, 150, 150, nullptr, 0, "2 x 1 inches at 150 dots per inch"},
        {320, 200, 72, nullptr, 0, "320 x 200 dots"},
        {216, 216, 72, nullptr, 0, "the default frame, 3 x 3 inches at 72 dots per inch: text of 6 dots"},
        {100, 80, 72, POWDER_SMALLFRAME, 1, "100 x 80 dots: no room for the frame and scale at 6 dots"},
        {2000, 60, 150, POWDER_UNREADABLE, 2, "a wide strip"},
        {150, 75, 150, POWDER_SMALLFRAME, 1, "1 x 0.5 inches at 150 dots per inch"},
    };
    for (const Frame& f : frames) {
        int side = -1;
        const char* says = powderframerefusal(f.W, f.H, f.dpi, side);
        EXPECT_EQ(says, f.says) << f.note << ": " << (says ? says : "nothing");
        EXPECT_EQ(side, f.side) << f.note;
    }
    EXPECT_NE(std::string(POWDER_UNREADABLE).find("less than 6 dots"), std::string::npos);
    EXPECT_TRUE(sui.events.empty()) << "the dialog shows what it says";
    EXPECT_EQ(bc.tthmax, 60.0);
}

// The box a recorded label covers: reading upwards from its foot, centred across on the bar
// (the baseline lies a third of the size right of it), as tall as the Recorder's text.
LabelBox recordedbox(const Recorder::Text& t)
{
    const double S = t.size;
    const double x = t.x - std::lround(S / 3.0);
    LabelBox b;
    b.x1 = x - 0.5 * std::ceil(S);
    b.x2 = x + 0.5 * std::ceil(S);
    b.y2 = t.y;
    b.y1 = t.y - std::ceil(0.5 * S * static_cast<double>(t.s.size()));
    return b;
}

TEST_F(PowderPlot, CrowdedLabelsNeverOverprintEachOtherOrTheHeading)
{
    // Four hundred reflections, many closer than a label is wide, some as strong as the
    // pattern's top: the kept labels overlap neither one another nor the heading, and every
    // reflection whose label is left out has a stronger kept one, the heading or the edge in
    // its own label's place.
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    bc.powgraph = 1;
    copystr(bc.title, "crowded");
    std::vector<std::pair<double, double>> p;
    unsigned seed = 12345;
    auto rnd01 = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 65536.0;
    };
    for (int i = 0; i < 400; ++i) p.push_back({0.5 + 59.0 * i / 400.0 + 0.05 * rnd01(), 1.0 + 99.0 * rnd01() * rnd01()});
    peaks(p);
    Recorder d;
    drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
    const auto labels = d.labels();
    ASSERT_GT(labels.size(), 10u);
    ASSERT_LT(labels.size(), p.size()) << "some labels give way";
    std::vector<LabelBox> heading;
    for (const auto& t : d.texts)
        if (t.angle == 0.0 && t.align == DRAW_LEFT) {
            LabelBox b;
            b.x1 = t.x;
            b.x2 = t.x + 0.5 * t.size * t.s.size();
            b.y1 = t.y - std::lround(0.8 * 10);
            b.y2 = b.y1 + 10;
            heading.push_back(b);
        }
    ASSERT_EQ(heading.size(), 3u);
    std::vector<LabelBox> boxes;
    for (const auto* t : labels) boxes.push_back(recordedbox(*t));
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (const LabelBox& h : heading) EXPECT_FALSE(boxesoverlap(boxes[i], h)) << labels[i]->s;
        EXPECT_GE(boxes[i].y1, 0) << labels[i]->s;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxesoverlap(boxes[i], boxes[j])) << labels[i]->s << " and " << labels[j]->s;
    }
    // The strongest reflection keeps its label.
    size_t best = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].second > p[best].second) best = i;
    char want[32];
    snprintf(want, sizeof want, "%d  0  0", static_cast<int>(best) + 1);
    bool kept = false;
    for (const auto* t : labels) kept |= t->s == want;
    EXPECT_TRUE(kept) << want;
}

// Labels one above the other in one column (a stack over coinciding reflections, or labels
// lifted over a stronger neighbour's) stand clearly further apart than the blank between the
// indices within a label, so that a column of labels never reads as one string of numbers.
TEST_F(PowderPlot, StackedLabelsReadApart)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    struct Case {
        std::vector<std::pair<double, double>> peaks;
        int graph;
        const char* note;
    };
    const Case cases[] = {
        {{{30.0, 40.0}, {30.05, 40.0}, {30.1, 40.0}, {55.0, 100.0}}, 0, "a stack over coinciding bars"},
        {{{30.0, 50.0}, {31.0, 41.0}, {55.0, 100.0}}, 0, "a weaker neighbour's label lifted over a stronger one's"},
        {{{30.0, 50.0}, {31.0, 41.0}, {55.0, 100.0}}, 1, "the same on the curve"},
    };
    // Lines further apart than the peak width are peaks of their own: the coinciding bars too.
    bc.fwhm = 0.01;
    for (const Case& c : cases) {
        bc.powgraph = c.graph;
        peaks(c.peaks);
        Recorder d;
        drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
        const auto labels = d.labels();
        int columns = 0;
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = 0; j < labels.size(); ++j) {
                const LabelBox a = recordedbox(*labels[i]), b = recordedbox(*labels[j]);
                // b above a, nearer across than the labels' gap (half their size): one column.
                const double blank = 0.5 * labels[i]->size;   // the recorder's width of " "
                if (i == j || !(a.x1 < b.x2 + blank && b.x1 < a.x2 + blank) || !(b.y2 <= a.y1)) continue;
                ++columns;
                EXPECT_GE(a.y1 - b.y2, 2.0 * blank)
                    << c.note << ": " << labels[j]->s << " over " << labels[i]->s << " reads as one text";
            }
        EXPECT_GT(columns, 0) << c.note << ": no labels stand in one column";
    }
}

TEST_F(PowderPlot, KeptSamplesDrawTheSameAsFreshOnes)
{
    // A repaint takes the samples kept from the drawing before, a resize that keeps the step
    // too; either draws what a fresh computation (on one thread or on several) draws.
    computenacl([](UiPowderSettings& s) { s.radmode = 1; });
    auto record = [](int W) {
        Recorder d;
        drawpowder(d, W, 500, 0, 72, 0, POWDER_KA2_RED, nullptr);
        return d;
    };
    auto same = [](const Recorder& a, const Recorder& b) {
        if (a.polys != b.polys || a.lines.size() != b.lines.size() || a.texts.size() != b.texts.size()) return false;
        for (size_t i = 0; i < a.lines.size(); ++i) {
            const Recorder::Line &p = a.lines[i], &q = b.lines[i];
            if (p.x1 != q.x1 || p.y1 != q.y1 || p.x2 != q.x2 || p.y2 != q.y2 || p.red != q.red || p.dashed != q.dashed)
                return false;
        }
        for (size_t i = 0; i < a.texts.size(); ++i)
            if (a.texts[i].s != b.texts[i].s || a.texts[i].x != b.texts[i].x || a.texts[i].y != b.texts[i].y) return false;
        return true;
    };
    for (int W : {800, 620}) {
        powdercurveforget();
        const Recorder fresh = record(W);
        EXPECT_TRUE(same(record(W), fresh)) << W << ": a repaint";
        record(W + 40);   // another size in between
        EXPECT_TRUE(same(record(W), fresh)) << W << ": back after a resize";
        setworkercount(1);
        powdercurveforget();
        EXPECT_TRUE(same(record(W), fresh)) << W << ": computed on one thread";
        setworkercount(0);
    }
    // A changed list is sampled anew.
    const Recorder before = record(800);
    int best = 0;
    for (int i = 1; i < bc.nrefl[0]; ++i)
        if (form[0][i].inten[0] > form[0][best].inten[0]) best = i;
    form[0][best].inten[0] *= 0.5;
    EXPECT_FALSE(same(record(800), before)) << "the list changed";
    form[0][best].inten[0] *= 2.0;
    EXPECT_TRUE(same(record(800), before)) << "and back";
    bc.fwhm = 0.3;
    EXPECT_FALSE(same(record(800), before)) << "the peak width changed";
}

TEST_F(PowderPlot, LinesTooWeakToSeeHaveNoLabel)
{
    // With room for every label, a line that would not rise a whole device unit above the
    // baseline (0.1 % of the strongest: 0.27 of a unit at this size) is not named.
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    struct Case { int graph; double weak; bool named; const char* note; };
    const Case cases[] = {
        {1, 0.1, false, "curve, 0.27 of a unit"},
        {1, 0.3, true, "curve, 0.8 of a unit rounds to one"},
        {0, 0.1, false, "bars alike"},
        {0, 1.0, true, "a bar of 2.7 units"},
    };
    for (const Case& c : cases) {
        bc.powgraph = c.graph;
        peaks({{20.0, 100.0}, {40.0, c.weak}});
        Recorder d;
        drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
        std::vector<std::string> named;
        for (const auto* t : d.labels()) named.push_back(t->s);
        EXPECT_EQ(named, c.named ? (std::vector<std::string>{"1 0 0", "2 0 0"}) : (std::vector<std::string>{"1 0 0"}))
            << c.note;
    }
}

namespace {

// A reflection list as a cell gives it: every h k l of the half sphere (or the cubic unique
// wedge) within 2-theta max at 1.5418 A that the rule keeps, with made-up intensities, a few of
// them strong; in order of 2-theta as the computation leaves them.
void cellpattern(double a, double b, double c, double al, double be, double ga, bool cubic, double tmax,
                 unsigned seed)
{
    const double d2r = M_PI / 180.0;
    const double ca = cos(al * d2r), cb = cos(be * d2r), cg = cos(ga * d2r);
    const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    // The reciprocal metric: the inverse of G.
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) - G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    double R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            R[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
        }
    const double lambda = 1.5418, smax = 2.0 * sin(0.5 * tmax * d2r) / lambda;
    const int hmax = static_cast<int>(smax * a) + 2, kmax = static_cast<int>(smax * b) + 2, lmax = static_cast<int>(smax * c) + 2;
    struct R4 { double t; int h, k, l; };
    std::vector<R4> list;
    for (int h = cubic ? 0 : -hmax; h <= hmax; ++h)
        for (int k = cubic ? 0 : -kmax; k <= kmax; ++k)
            for (int l = cubic ? 0 : -lmax; l <= lmax; ++l) {
                if (cubic ? (k > h || l > k || (h + k + l) % 2 != 0) : (h < 0 || (h == 0 && (k < 0 || (k == 0 && l <= 0)))))
                    continue;
                if (h == 0 && k == 0 && l == 0) continue;
                const int v[3] = {h, k, l};
                double s2 = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) s2 += v[i] * R[i][j] * v[j];
                const double s = lambda * sqrt(s2) / 2.0;
                if (s >= 1.0) continue;
                const double t = 2.0 * asin(s) / d2r;
                if (t <= tmax) list.push_back({t, h, k, l});
            }
    std::stable_sort(list.begin(), list.end(), [](const R4& x, const R4& y) { return x.t < y.t; });
    ASSERT_TRUE(hklroom(0, static_cast<long>(list.size())));
    bc.irec = 0;
    bc.nwave = 1;
    bc.nrefl[0] = static_cast<int>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const double u = ((seed >> 8) & 0xffff) / 65536.0;
        _hklrec& f = form[0][i];
        memset(&f, 0, sizeof f);
        f.tth[0] = list[i].t;
        f.inten[0] = 100.0 * u * u * u * u;
        f.h = list[i].h;
        f.k = list[i].k;
        f.l = list[i].l;
    }
}

// Whether the segment from (x1, y1) to (x2, y2) passes through the inside of box b.
bool crosses(double x1, double y1, double x2, double y2, const LabelBox& b)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - b.x1, b.x2 - x1, y1 - b.y1, b.y2 - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] <= 0.0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    return t0 < t1;
}

} // namespace

TEST_F(PowderPlot, LabelsStandClearOfTheCurveTheFrameTheHeadingAndOneAnother)
{
    // In Bars and in Curve mode, for a small cubic cell, a garnet-like one, a triclinic one and a
    // large P 1 cell: no label's box is crossed by any line drawn (the curve, a bar, a mark,
    // a frame line or tick), none overlaps another or the heading, none rises above the upper
    // frame line; the strongest reflections are named.
    struct Case { double a, b, c, al, be, ga; bool cubic; const char* note; };
    const Case cases[] = {
        {5.64, 5.64, 5.64, 90, 90, 90, true, "rock salt's cell"},
        {11.95, 11.95, 11.95, 90, 90, 90, true, "a garnet's cell"},
        {5.1, 6.3, 7.2, 82, 97, 104, false, "a triclinic cell"},
        {20.0, 21.0, 22.0, 90, 90, 90, false, "a large P 1 cell"},
    };
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    copystr(bc.title, "labels");
    for (const Case& c : cases) {
        cellpattern(c.a, c.b, c.c, c.al, c.be, c.ga, c.cubic, 60.0, 777);
        for (int graph : {0, 1}) {
            bc.powgraph = graph;
            const std::string note = std::string(c.note) + (graph ? ", curve" : ", bars");
            Recorder d;
            drawpowder(d, 600, 400, 0, 72, 0, POWDER_KA2_RED, nullptr);
            const PowderLayout L = powderlayout(600, 400, 72, 0);
            const auto labels = d.labels();
            ASSERT_GE(labels.size(), 3u) << note;
            std::vector<LabelBox> boxes;
            for (const auto* t : labels) boxes.push_back(recordedbox(*t));
            std::vector<LabelBox> heading;
            for (const auto& t : d.texts)
                if (t.angle == 0.0 && t.align == DRAW_LEFT) {
                    LabelBox b;
                    b.x1 = t.x;
                    b.x2 = t.x + 0.5 * t.size * t.s.size();
                    b.y1 = t.y - std::lround(0.8 * t.size);
                    b.y2 = b.y1 + t.size;
                    heading.push_back(b);
                }
            ASSERT_EQ(heading.size(), 3u);
            for (size_t i = 0; i < boxes.size(); ++i) {
                const LabelBox& b = boxes[i];
                const std::string what = note + ": " + labels[i]->s;
                EXPECT_GE(b.y1, L.top - L.m) << what;
                for (const auto& l : d.lines) EXPECT_FALSE(crosses(l.x1, l.y1, l.x2, l.y2, b)) << what << " crossed by a line";
                for (const auto& poly : d.polys)
                    for (size_t p = 1; p < poly.size(); ++p)
                        ASSERT_FALSE(crosses(poly[p - 1].first, poly[p - 1].second, poly[p].first, poly[p].second, b))
                            << what << " crossed by the curve at x " << poly[p].first;
                for (const LabelBox& h : heading) EXPECT_FALSE(boxesoverlap(b, h)) << what;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxesoverlap(b, boxes[j])) << what << " and " << labels[j]->s;
            }
            // The strongest reflection is named.
            int best = 0;
            for (int i = 1; i < bc.nrefl[0]; ++i)
                if (form[0][i].inten[0] > form[0][best].inten[0]) best = i;
            // One blank apart for three one-digit indices, two where any has a sign or digits more.
            const _hklrec& sb = form[0][best];
            const bool plain = sb.h >= 0 && sb.h <= 9 && sb.k >= 0 && sb.k <= 9 && sb.l >= 0 && sb.l <= 9;
            char want[40];
            snprintf(want, sizeof want, plain ? "%d %d %d" : "%d  %d  %d", sb.h, sb.k, sb.l);
            bool named = false;
            for (const auto* t : labels) named |= t->s == want;
            EXPECT_TRUE(named) << note << ": " << want;
        }
    }
}

TEST_F(PowderPlot, OneBarOrMarkToAColumn)
{
    // The bars and marks drawn are the distinct columns of the reflections in range, each once;
    // a column's bar is its tallest reflection's. At a PostScript page's 300 dpi the same holds,
    // and where no two reflections share a column (rock salt) each has its own bar as before.
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 0;
    struct Case { int W, H; double dpi; bool dense; const char* note; };
    const Case cases[] = {
        {600, 400, 72, true, "a large cell on the screen"},
        {2400, 1800, 300, true, "a large cell on a page"},
        {2400, 1800, 300, false, "rock salt on a page"},
    };
    for (const Case& c : cases) {
        if (c.dense) cellpattern(20.0, 21.0, 22.0, 90, 90, 90, false, 60.0, 99);
        else cellpattern(5.64, 5.64, 5.64, 90, 90, 90, true, 60.0, 99);
        for (int graph : {0, 1}) {
            bc.powgraph = graph;
            const std::string note = std::string(c.note) + (graph ? ", marks" : ", bars");
            Recorder d;
            drawpowder(d, c.W, c.H, 1, c.dpi, 0, POWDER_KA2_RED, nullptr);
            const PowderLayout L = powderlayout(c.W, c.H, c.dpi, 0);
            double ref = 0;
            for (int i = 0; i < bc.nrefl[0]; ++i) ref = std::max(ref, form[0][i].inten[0]);
            std::map<int, long> want;   // column: tallest height
            for (int i = 0; i < bc.nrefl[0]; ++i) {
                const double t = form[0][i].tth[0];
                if (t < L.tmin || t > L.tmax) continue;
                const long h = graph ? -(L.tick / 2) : std::lround(form[0][i].inten[0] * L.ysc / ref);
                auto it = want.emplace(L.xof(t), h).first;
                it->second = graph ? h : std::max(it->second, h);
            }
            std::map<int, long> got;
            int drawn = 0;
            for (const auto& l : d.lines)
                if (l.x1 == l.x2 && l.y1 == L.y0 && (graph ? l.y2 == L.y0 + L.tick / 2 : l.y2 <= L.y0)) {
                    ++drawn;
                    got[static_cast<int>(l.x1)] = std::lround(L.y0 - l.y2);
                }
            EXPECT_EQ(drawn, static_cast<int>(got.size())) << note << ": one to a column";
            EXPECT_EQ(got, want) << note;
            if (!c.dense) {
                EXPECT_EQ(drawn, bc.nrefl[0]) << note << ": every reflection its own";
            } else {
                EXPECT_LT(drawn, bc.nrefl[0] / 2) << note << ": the fixture shares columns";
            }
        }
    }
}

TEST_F(PowderPlot, ADrawingOutOfMemoryEndsCleanly)
{
    // Limits that fail the drawing at its first buffer and at later ones: an output puts the
    // settings back all the same, and the next drawing with room draws what a fresh one does.
    computenacl();
    auto record = [](int out) {
        Recorder d;
        drawpowder(d, 800, 500, out, 72, 0, POWDER_KA2_RED, nullptr);
        return d;
    };
    powdercurveforget();
    const Recorder fresh = record(0);
    const double tthmax = bc.tthmax;
    int failed = 0;
    for (size_t limit : {size_t(1), size_t(64), size_t(1024), size_t(4096), size_t(65536)}) {
        powdercurveforget();
        setdrawlimit(limit);
        bc.tthmax = 0;   // corrected by the drawing's layout
        const bool drawn = drawwithinmemory([&] { record(1); });
        failed += !drawn;
        EXPECT_EQ(bc.tthmax, 0.0) << limit << ": the output's settings are put back";
        bc.tthmax = tthmax;
        const bool screen = drawwithinmemory([&] { record(0); });
        setdrawlimit(0);
        const Recorder after = record(0);
        EXPECT_EQ(after.polys, fresh.polys) << limit << (screen ? "" : " after a failed paint");
        EXPECT_EQ(after.texts.size(), fresh.texts.size()) << limit;
    }
    EXPECT_GE(failed, 2) << "the limits reach the drawing's buffers";
    setdrawlimit(0);
}

namespace {

// The highest point drawn at column x: the curve's segments over it, or the bars standing on
// the baseline y0 there; y0 where nothing rises.
double drawntop(const Recorder& d, double x, double y0)
{
    double top = y0;
    for (const auto& poly : d.polys)
        for (size_t p = 1; p < poly.size(); ++p) {
            const auto& a = poly[p - 1];
            const auto& b = poly[p];
            if (std::min(a.first, b.first) <= x && x <= std::max(a.first, b.first)) top = std::min({top, a.second, b.second});
        }
    for (const auto& l : d.lines)
        if (l.x1 == x && l.x2 == x && l.y1 == y0 && l.y2 < y0 && !l.red) top = std::min(top, l.y2);
    return top;
}

} // namespace

// Olivine (forsterite, P n m a) with the default settings: "2 2 0" (1/100, 34.78 degrees)
// stands a degree from the strong 3 1 1 (80/100, 35.78), and once stood over the 3 1 1 peak,
// which had no label. In the window (450 x 350), an EPS frame of 1200 x 900 dots, a 400 x 300
// raster, as curve and as bars: every label stands nearer to its own peak's top than to that of
// any other peak the listing names (1/100 or more), or hangs on a thin leader line that runs from
// just below its foot down to its own peak; and the strongest, 1 2 1, is named. (3 1 1, three
// or four dots from 1 2 1 in these frames, reads as its own nowhere and gives way.)
TEST_F(PowderPlot, OlivineLabelsReadAsTheirOwnPeaks)
{
    copystr(wxgen.instdir, dir.c_str());
    ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", readWholeFile(instPath("SCATFAC.DAT"))));
    ASSERT_EQ(rdfile(sourcePath("tests/data/diffraction/olivine.vlx").c_str()), 1);
    ScriptedUi::PowderReply r;
    getpowdersettings(r.values);
    r.values.output = 1;
    r.replace = true;
    sui.powderReplies.push_back(r);
    ASSERT_EQ(dopowder(), 0);
    bc.powindex = 1;
    struct Case { int W, H; double dpi; const char* note; };
    const Case cases[] = {{450, 350, 72, "the window at 450 x 350"}, {1200, 900, 300, "EPS at 1200 x 900 dots"},
                          {400, 300, 72, "a 400 x 300 raster"}};
    for (const Case& c : cases)
        for (int graph : {1, 0}) {
            bc.powgraph = graph;
            const std::string note = std::string(c.note) + (graph ? ", curve" : ", bars");
            Recorder d;
            drawpowder(d, c.W, c.H, 0, c.dpi, 0, POWDER_KA2_RED, nullptr);
            const _readout& ro = bc.readout;
            const double y0 = ro.powy0[0];
            auto xof = [&](double t) { return ro.powx0[0] + std::lround((t - bc.tthmin) * ro.powxsc[0]); };
            // The peaks the listing names, by column.
            std::map<long, double> peaks;
            for (int i = 0; i < bc.nrefl[0]; ++i) {
                const _hklrec& f = form[0][i];
                if (f.tth[0] < bc.tthmin || f.tth[0] > bc.tthmax || std::lround(100.0 * f.inten[0] / bc.imax) < 1) continue;
                const long x = xof(f.tth[0]);
                if (!peaks.count(x)) peaks[x] = drawntop(d, static_cast<double>(x), y0);
            }
            bool named121 = false;
            const auto labels = d.labels();
            ASSERT_GT(labels.size(), 3u) << note;
            for (const auto* t : labels) {
                named121 |= t->s == "1 2 1";
                int h = 0, k = 0, l = 0;
                ASSERT_EQ(sscanf(t->s.c_str(), "%d %d %d", &h, &k, &l), 3) << t->s;
                int own = -1;
                for (int i = 0; i < bc.nrefl[0] && own < 0; ++i)
                    if (form[0][i].h == h && form[0][i].k == k && form[0][i].l == l) own = i;
                ASSERT_GE(own, 0) << t->s;
                const double x = static_cast<double>(xof(form[0][own].tth[0]));
                const std::string what = note + ": " + t->s;
                const double at = t->x - std::lround(t->size / 3.0);
                const double ownTop = drawntop(d, x, y0);
                // A leader from just below the label, straight down or slanting from where the
                // label stood aside, to its own peak.
                bool leader = false;
                for (const auto& ln : d.lines)
                    if (ln.x1 == at && ln.x2 == x && ln.y1 > t->y && ln.y1 - t->y <= t->size && ln.y2 <= ownTop &&
                        ln.y2 > ln.y1)
                        leader = true;
                if (leader) continue;
                // A label stacked on another, whose peak is nearer than a label's width, reads as
                // one of its stack's peaks: the stack's first label reads as its own. A strong
                // peak's label whose own column is taken may stand on its stack off its own column,
                // over the label it tops and within a label's width of its own peak.
                bool stacked = false, over = false;
                for (const auto* u : labels) {
                    const double ux = u->x - std::lround(u->size / 3.0);
                    const double uhead = u->y - std::ceil(0.5 * u->size * static_cast<double>(u->s.size()));
                    if (u != t && std::fabs(ux - x) < std::ceil(t->size) && uhead > t->y &&
                        uhead - t->y <= 2.0 * std::ceil(t->size)) {
                        stacked = true;
                        over |= std::fabs(ux - at) < std::ceil(t->size);
                    }
                }
                if (!(stacked && over && std::fabs(at - x) < std::ceil(t->size)))
                    EXPECT_EQ(at, x) << what << " centred on its own peak, on its stack, or on a leader to it";
                if (stacked) continue;
                const double mine = peakdistance(x, t->y, x, ownTop);
                for (const auto& p : peaks) {
                    if (static_cast<double>(p.first) == x) continue;
                    EXPECT_LT(mine, peakdistance(x, t->y, static_cast<double>(p.first), p.second))
                        << what << " reads as the peak at x " << p.first;
                }
            }
            EXPECT_TRUE(named121) << note;
        }
}
// The strongest reflection is labelled first in every frame that has any label: where the
// frame is too low for its label above the pattern's top, the data take less of the height
// (and the read-out follows them), and where even that leaves no room no label is drawn.
TEST_F(PowderPlot, StrongestIsLabelledFirstInEveryFrame)
{
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    copystr(bc.title, "strongest");
    // 1 0 0 is the strongest; the others are weaker and lower, with room above them.
    peaks({{31.7, 100.0}, {22.3, 30.0}, {45.4, 45.0}, {51.2, 20.0}, {56.5, 35.0}});
    struct Case { int W, H; double dpi; const char* note; };
    const Case cases[] = {
        {300, 150, 150, "a PCX of 2 x 1 inches at 150 dots per inch"},
        {300, 150, 72, "300 x 150 dots"},
        {216, 216, 72, "the default raster frame"},
        {2000, 60, 150, "a low strip"},
        {600, 400, 72, "the window"},
        {1800, 1200, 300, "an EPS page"},
    };
    for (int graph : {0, 1})
        for (const Case& c : cases) {
            bc.powgraph = graph;
            const std::string note = std::string(c.note) + (graph ? ", curve" : ", bars");
            Recorder d;
            drawpowder(d, c.W, c.H, 0, c.dpi, 0, POWDER_KA2_RED, nullptr);
            const auto labels = d.labels();
            bool strongest = false;
            for (const auto* t : labels) strongest |= t->s == "1 0 0";
            EXPECT_TRUE(strongest) << note << ": " << labels.size() << " labels without the strongest's";
            // The read-out reads the strongest peak's drawn top as 100.
            const _readout& ro = bc.readout;
            const double top = ro.powy0[0] - (graph ? maxheight(d, ro.powy0[0]) : ro.powysc[0]);
            double tth, dsp, inten;
            powderreadout(0, ro.powx0[0] + 10, static_cast<int>(std::lround(top)), tth, dsp, inten);
            EXPECT_NEAR(inten, 100.0, 100.0 / ro.powysc[0] + 0.5) << note;
            if (graph == 0) {
                // The strongest bar is as tall as the read-out's scale.
                double tallest = 0.0;
                for (const auto& l : d.lines)
                    if (l.x1 == l.x2 && l.y1 == ro.powy0[0] && l.y2 < l.y1) tallest = std::max(tallest, l.y1 - l.y2);
                EXPECT_NEAR(tallest, ro.powysc[0], 1.0) << note;
            }
        }
}

// A heading line too wide for the frame keeps every value of the cell: the padding and then the
// longer words go first, and where even that does not fit the cut is marked.
TEST_F(PowderPlot, NarrowFramesKeepEveryValueOfTheHeading)
{
    struct Case {
        double room;   // in units of the recorder's half-size character, 5 wide at size 10
        const char* want;
        const char* note;
    } cases[] = {
        {5 * 90, "Space grp: A 1 2 1  Direct cell:    7.4600    6.1910    9.3480   90.00  103.57   90.00",
         "fits as it stands"},
        {5 * 75, "Space grp: A 1 2 1 Direct cell: 7.4600 6.1910 9.3480 90.00 103.57 90.00", "single blanks"},
        {5 * 60, "SG: A 1 2 1 Cell: 7.4600 6.1910 9.3480 90.00 103.57 90.00", "shorter words"},
        {5 * 30, "SG: A 1 2 1 Cell: 7.4600 ...", "the cut is marked"},
        {5 * 3, "", "not even a word"},
    };
    for (const Case& c : cases) {
        Recorder d;
        d.font(10, false);
        char line[200] = "Space grp: A 1 2 1  Direct cell:    7.4600    6.1910    9.3480   90.00  103.57   90.00";
        powderheadingkeep(d, line, sizeof line, c.room);
        EXPECT_STREQ(line, c.want) << c.note;
        EXPECT_LE(d.textwidth(line), c.room) << c.note;
    }

    // The default raster frame (3 x 3 inches at 72 dpi) of a monoclinic cell shows beta.
    peaks({{20.0, 100.0}, {35.0, 60.0}});
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    const double cell[6] = {7.46, 6.191, 9.348, 90, 103.57, 90};
    for (int i = 0; i < 6; ++i) symm[0].cell[i] = i < 3 ? cell[i] : cell[i] * wxgen.degrad;
    copystr(symm[0].hmsym, "A 1 2 1");
    for (int W : {216, 300, 900}) {
        Recorder d;
        drawpowder(d, W, 216, 1, 72, 0, POWDER_KA2_RED, nullptr);
        std::string line;
        for (const auto& t : d.texts)
            if (t.align == DRAW_LEFT && t.angle == 0.0 && t.s.find("ell:") != std::string::npos) line = t.s;
        for (const char* v : {"7.4600", "6.1910", "9.3480", "90.00", "103.57"})
            EXPECT_NE(line.find(v), std::string::npos) << W << ": " << v << " lost from '" << line << "'";
    }
}

// The labels name the peaks a reader sees: three lines within a peak width blend into the
// pattern's tallest peak, which is named by its strongest line however many weak lines compete
// for the room; the strongest peaks each carry a label even in the raster dialog's 216 x 216
// dots, before any weak one.
TEST_F(PowderPlot, PeaksAreNamedByTheirStrongestLineStrongestFirst)
{
    bc.tthmin = 0;
    bc.tthmax = 120;
    bc.powindex = 1;
    bc.fwhm = 0.2;
    copystr(bc.title, "peaks");
    // 1 0 0 stands alone; 2, 3 and 4 blend at 26.8 degrees; 5 and 6 are the next peaks; the rest
    // are weak lines, one every 0.35 degrees.
    std::vector<std::pair<double, double>> p = {{40.0, 100.0}, {26.8, 87.8}, {26.9, 78.6}, {27.05, 66.2},
                                                {61.3, 45.0},  {88.7, 30.0}};
    for (double t = 5.1; t < 119.0; t += 0.35)
        if (std::fabs(t - 26.9) > 1.0 && std::fabs(t - 40.0) > 1.0 && std::fabs(t - 61.3) > 1.0 &&
            std::fabs(t - 88.7) > 1.0)
            p.push_back({t, 1.0 + std::fmod(t, 1.0)});
    // Wurtzite's lines to 60 degrees: 0 0 2 (70 %) between 1 0 0 and 0 1 1 (100 % and 99 %),
    // closer to each than a label's width in the raster dialog's 216 x 216 dots.
    {
        peaks({{27.015114, 137.8}, {28.637779, 96.1}, {30.649320, 136.6}, {39.775794, 52.5}, {47.727285, 89.0},
               {52.001719, 79.2}, {55.698550, 12.5}, {56.610525, 58.9}, {57.794077, 16.8}, {59.291625, 2.2}});
        bc.tthmax = 60;
        for (int graph : {1, 0}) {
            bc.powgraph = graph;
            Recorder d;
            drawpowder(d, 216, 216, 1, 72, 0, POWDER_KA2_RED, nullptr);
            std::set<std::string> shown;
            for (const auto* t : d.labels()) shown.insert(t->s);
            for (const char* want : {"1 0 0", "3 0 0", "2 0 0", "5 0 0"})
                EXPECT_TRUE(shown.count(want)) << (graph ? "curve" : "bars") << ": " << want << " bare among the first "
                                               << "four peaks, " << shown.size() << " labels";
        }
        bc.tthmax = 120;
    }
    peaks(p);
    struct Case { int W, H; double dpi; int named; const char* note; };
    const Case cases[] = {{216, 216, 72, 4, "the default raster frame"},
                          {640, 480, 72, 4, "640 x 480 dots"},
                          {1800, 1200, 300, 4, "a 6 x 4 inch page"}};
    for (int graph : {1, 0})
        for (const Case& c : cases) {
            bc.powgraph = graph;
            const std::string note = std::string(c.note) + (graph ? ", curve" : ", bars");
            Recorder d;
            drawpowder(d, c.W, c.H, 1, c.dpi, 0, POWDER_KA2_RED, nullptr);
            std::set<std::string> shown;
            for (const auto* t : d.labels()) shown.insert(t->s);
            // 1 0 0, then the blend by 2 0 0 (its weaker lines need not be named), 5 0 0, 6 0 0.
            const char* const want[] = {"1 0 0", "2 0 0", "5 0 0", "6 0 0"};
            for (int i = 0; i < c.named; ++i)
                EXPECT_TRUE(shown.count(want[i])) << note << ": peak " << i + 1 << " (" << want[i] << ") bare, "
                                                  << shown.size() << " labels";
        }
}

// A heading too wide for the frame keeps all six values of the cell: in the shorter number forms
// where they fit, else on a line of their own; where the line fits as it stands it stays.
TEST_F(PowderPlot, TheHeadingKeepsTheWholeCellInEveryFrame)
{
    peaks({{20.0, 100.0}, {35.0, 60.0}});
    bc.tthmin = 0;
    bc.tthmax = 60;
    bc.powindex = 1;
    copystr(bc.title, "heading");
    struct Case { double cell[6]; const char* hm; const char* gamma; };
    const Case cells[] = {{{12.871, 12.871, 30.577, 90, 90, 120}, "R -3 m", "120.00"},
                          {{7.4612, 16.2911, 10.0305, 90, 90, 90.24}, "P 1 1 21/n", "90.24"},
                          {{123.456, 98.765, 111.222, 91.11, 102.34, 95.67}, "P -1", "95.67"}};
    for (const Case& c : cells) {
        for (int i = 0; i < 6; ++i) symm[0].cell[i] = i < 3 ? c.cell[i] : c.cell[i] * wxgen.degrad;
        copystr(symm[0].hmsym, c.hm);
        // 170 and 196 dots wide: the raster dialog takes them, their text at its least size.
        for (int W : {170, 196, 216, 260, 400, 1800}) {
            Recorder d;
            drawpowder(d, W, W == 1800 ? 1200 : 216, 1, W == 1800 ? 300 : 72, 0, POWDER_KA2_RED, nullptr);
            std::string heading;
            for (const auto& t : d.texts)
                if (t.align == DRAW_LEFT && t.angle == 0.0) heading += t.s + " / ";
            const std::string note = std::string(c.hm) + " in " + std::to_string(W) + ": '" + heading + "'";
            EXPECT_EQ(heading.find("..."), std::string::npos) << note;
            const size_t at = heading.find("ell:");
            ASSERT_NE(at, std::string::npos) << note;
            double v[6];
            std::string rest = heading.substr(at + 4);
            for (char& ch : rest)
                if (ch == '/') ch = ' ';
            ASSERT_EQ(sscanf(rest.c_str(), "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6)
                << note;
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], c.cell[i], i < 3 ? 0.0005 : 0.005) << note << " value " << i;
            EXPECT_NE(heading.find(c.gamma), std::string::npos) << note;
            // The wide page keeps the line as it stands.
            if (W == 1800) {
                EXPECT_NE(heading.find("Space grp: "), std::string::npos) << note;
            }
        }
    }
}
