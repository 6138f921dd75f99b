// The powder pattern drawing's h k l labels: stacks, room above the curve and the bars, labels
// clear of the heading, the frame and one another, each reading as its own peak's, the
// strongest peaks named first.
#include "tests/unit/test_powderplot_fixture.h"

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
                if (!(stacked && over && std::fabs(at - x) < std::ceil(t->size))) {
                    EXPECT_EQ(at, x) << what << " centred on its own peak, on its stack, or on a leader to it";
                }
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
