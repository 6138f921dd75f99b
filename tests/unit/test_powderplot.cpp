// The powder pattern drawing: layout and scales, the sampled curve and the bars, what a drawing
// leaves in the job state, the read-out, the heading, and the PostScript drawer and drawing.
// (Its labels: test_powderplotlabels.cpp.)
#include "tests/unit/test_powderplot_fixture.h"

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
