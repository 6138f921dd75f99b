// Placement of the powder pattern's labels: the strongest first, stacks over coincident
// reflections, nothing overprinted, the weaker labels left out where there is no room, and
// every label read as its own peak's.
#include "diffraction/powderlabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

LabelWish wish(double x, double foot, double length, double strength, int group)
{
    LabelWish w;
    w.x = x;
    w.foot = foot;
    w.across = 8;
    w.length = length;
    w.strength = strength;
    w.group = group;
    return w;
}

LabelBox box(double x1, double y1, double x2, double y2)
{
    LabelBox b;
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    return b;
}

const LabelBox AREA = box(0, 0, 600, 400);

// The labels placed in order of strength (equal strengths in list order), as the drawing ranks
// them: the ordered placement over strongestfirst. The tests' own way in; the drawing ranks its
// peaks itself.
std::vector<double> placelabels(const std::vector<LabelWish>& wishes, double gap, const LabelBox& area,
                                const std::vector<LabelBox>& keepout)
{
    std::vector<double> strengths(wishes.size());
    for (size_t i = 0; i < wishes.size(); ++i) strengths[i] = wishes[i].strength;
    return ::placelabels(wishes, strongestfirst(strengths), gap, area, keepout);
}

} // namespace

TEST(PowderLabels, Cases)
{
    const double N = std::nan("");
    struct Case {
        std::vector<LabelWish> wishes;
        std::vector<LabelBox> keepout;
        std::vector<double> feet;
        const char* note;
    };
    const Case cases[] = {
        {{wish(100, 300, 20, 5, 0), wish(200, 300, 20, 1, 1)}, {}, {300, 300}, "apart: each at its own foot"},
        {{wish(100, 300, 20, 1, 0), wish(103, 300, 20, 5, 0)}, {}, {276, 300},
         "one group: the stronger at its foot, the weaker stacked gap above it"},
        {{wish(100, 300, 20, 3, 0), wish(102, 300, 20, 3, 0), wish(104, 300, 20, 3, 0)}, {}, {300, 276, 252},
         "equal strengths stack in list order"},
        {{wish(100, 300, 20, 1, 0), wish(106, 300, 20, 5, 1)}, {}, {N, 300},
         "another group's label in the way: the weaker is left out"},
        {{wish(100, 300, 20, 1, 0), wish(111, 300, 20, 5, 1)}, {}, {N, 300}, "closer across than the gap"},
        {{wish(100, 300, 20, 1, 0), wish(112, 300, 20, 5, 1)}, {}, {300, 300}, "the gap across kept"},
        {{wish(100, 50, 20, 5, 0)}, {box(50, 0, 300, 40)}, {N}, "it would reach into the heading"},
        {{wish(100, 60, 20, 5, 0)}, {box(50, 0, 300, 40)}, {60}, "touching the heading is no overlap"},
        {{wish(100, 15, 20, 5, 0)}, {}, {N}, "it would leave the drawing at the top"},
        {{wish(2, 300, 20, 5, 0)}, {}, {N}, "or at the side"},
        {{wish(100, 40, 20, 5, 0), wish(102, 300, 20, 1, 0)}, {}, {40, 300},
         "a stack without room above leaves the label at its own foot where that is free"},
        {{wish(100, 300, 20, 5, 0), wish(101, 300, 20, 4, 0), wish(102, 300, 20, 3, 0)},
         {box(0, 0, 600, 260)},
         {300, N, N},
         "the stack's top has no room: the rest of the group gives way"},
    };
    for (const Case& c : cases) {
        const std::vector<double> feet = placelabels(c.wishes, 4, AREA, c.keepout);
        ASSERT_EQ(feet.size(), c.feet.size()) << c.note;
        for (size_t i = 0; i < feet.size(); ++i) {
            if (std::isnan(c.feet[i])) EXPECT_TRUE(std::isnan(feet[i])) << c.note << " [" << i << "] " << feet[i];
            else EXPECT_EQ(feet[i], c.feet[i]) << c.note << " [" << i << "]";
        }
    }
}

TEST(PowderLabels, CrowdedPatternKeepsTheStrongestAndOverprintsNothing)
{
    // Thousands of labels across the drawing, in groups of coincident lines: no two kept boxes
    // overlap or come closer than the gap, none meets the heading or leaves the area, and each
    // label left out finds, at its own foot, a stronger kept label within the gap, the heading
    // or the edge.
    unsigned seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    std::vector<LabelWish> wishes;
    double x = 5;
    int group = 0;
    while (x < 590) {
        if (next() < 0.3) {
            x += 0.5 + 2 * next();
            ++group;
        }
        wishes.push_back(wish(x, 60 + 330 * next(), 12 + 20 * next(), std::floor(100 * next()), group));
    }
    const std::vector<LabelBox> heading = {box(30, 5, 400, 35)};
    const double gap = 4;
    const std::vector<double> feet = placelabels(wishes, gap, AREA, heading);
    std::vector<size_t> kept;
    for (size_t i = 0; i < feet.size(); ++i)
        if (!std::isnan(feet[i])) kept.push_back(i);
    ASSERT_GT(kept.size(), 50u);
    ASSERT_LT(kept.size(), wishes.size() / 4);
    auto grown = [gap](LabelBox b) {
        b.x1 -= gap / 2;
        b.y1 -= gap / 2;
        b.x2 += gap / 2;
        b.y2 += gap / 2;
        return b;
    };
    for (size_t a = 0; a < kept.size(); ++a) {
        const LabelBox ba = labelbox(wishes[kept[a]], feet[kept[a]]);
        EXPECT_FALSE(boxesoverlap(ba, heading[0]));
        EXPECT_TRUE(ba.x1 >= 0 && ba.y1 >= 0 && ba.x2 <= 600 && ba.y2 <= 400);
        for (size_t b = a + 1; b < kept.size(); ++b)
            ASSERT_FALSE(boxesoverlap(grown(ba), grown(labelbox(wishes[kept[b]], feet[kept[b]]))))
                << kept[a] << " and " << kept[b];
    }
    size_t strongest = 0;
    for (size_t i = 1; i < wishes.size(); ++i)
        if (wishes[i].strength > wishes[strongest].strength) strongest = i;
    for (size_t i = 0; i < wishes.size(); ++i) {
        if (!std::isnan(feet[i])) continue;
        const LabelBox own = labelbox(wishes[i], wishes[i].foot);
        bool reason = boxesoverlap(own, heading[0]) || own.y1 < 0 || own.x1 < 0 || own.x2 > 600;
        for (size_t k : kept) {
            const bool before = wishes[k].strength > wishes[i].strength ||
                                (wishes[k].strength == wishes[i].strength && k < i);
            if (before && boxesoverlap(grown(own), grown(labelbox(wishes[k], feet[k])))) reason = true;
        }
        EXPECT_TRUE(reason) << "label " << i << " was left out with its place free";
    }
    EXPECT_FALSE(std::isnan(feet[strongest])) << "the strongest label stands";
}

// Labels that must read as their own peak's, over narrow and wide frames and sparse and dense
// patterns of bars: every label stands nearer to its own peak than to any other drawn peak, or
// hangs on a leader from just below its foot down to just above its own peak, crossing no label;
// no two labels overprint; and the strongest are placed first (the strongest k alone stand where
// they stand among all).
TEST(PowderLabels, EveryLabelReadsAsItsOwnPeaks)
{
    struct Case { double width; int peaks; const char* note; };
    const Case cases[] = {{150, 30, "narrow, sparse"}, {150, 300, "narrow, dense"}, {450, 60, "the window"},
                          {450, 600, "the window, dense"}, {1200, 200, "wide"}, {1200, 3000, "wide, dense"}};
    const double gap = 4, across = 8, y0 = 300, clear = 5;
    unsigned seed = 99;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (const Case& c : cases) {
        const LabelBox area = box(0, 20, c.width, y0);
        const size_t W = static_cast<size_t>(c.width);
        // Bars: a few strong ones, most weak; the highest top drawn in each column.
        std::vector<double> px, ptop, reach(W + 1, y0);
        for (int i = 0; i < c.peaks; ++i) {
            px.push_back(std::floor(3 + (c.width - 6) * next()));
            const double r = next();
            ptop.push_back(y0 - std::max(1.0, std::floor(220 * r * r * r)));
            reach[static_cast<size_t>(px.back())] = std::min(reach[static_cast<size_t>(px.back())], ptop.back());
        }
        std::vector<size_t> byx(px.size());
        for (size_t i = 0; i < byx.size(); ++i) byx[i] = i;
        std::stable_sort(byx.begin(), byx.end(), [&](size_t a, size_t b) { return px[a] < px[b]; });
        std::vector<LabelWish> wishes;
        double labelx = -10;
        int group = -1;
        for (size_t k : byx) {
            if (px[k] - labelx > gap) {
                labelx = px[k];
                ++group;
            }
            double top = y0;
            for (double x = std::max(0.0, px[k] - across / 2 - gap / 2); x <= std::min(c.width, px[k] + across / 2 + gap / 2); ++x)
                top = std::min(top, reach[static_cast<size_t>(x)]);
            LabelWish w = wish(px[k], top - clear, 12 + std::floor(18 * next()), y0 - ptop[k], group);
            w.top = reach[static_cast<size_t>(px[k])];
            wishes.push_back(w);
        }
        std::vector<int> order(wishes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return wishes[a].strength > wishes[b].strength; });
        const std::vector<LabelPlace> at = placejoinedlabels(wishes, order, gap, area, {}, 2 * across);
        ASSERT_EQ(at.size(), wishes.size()) << c.note;
        auto grown = [gap](LabelBox b) {
            b.x1 -= gap / 2;
            b.y1 -= gap / 2;
            b.x2 += gap / 2;
            b.y2 += gap / 2;
            return b;
        };
        std::vector<size_t> kept;
        for (size_t i = 0; i < at.size(); ++i)
            if (!std::isnan(at[i].foot)) kept.push_back(i);
        ASSERT_FALSE(kept.empty()) << c.note;
        EXPECT_FALSE(std::isnan(at[static_cast<size_t>(order[0])].foot)) << c.note << ": the strongest is named";
        // A label stands where it is placed: over its own bar, or over the label it tops on a
        // stack.
        auto placedbox = [&](size_t i) {
            LabelWish v = wishes[i];
            v.x = at[i].x;
            return labelbox(v, at[i].foot);
        };
        int leaders = 0;
        for (size_t a : kept) {
            const LabelWish& w = wishes[a];
            const LabelBox ba = placedbox(a);
            const std::string what = std::string(c.note) + ": label at x " + std::to_string(w.x);
            EXPECT_TRUE(ba.x1 >= area.x1 && ba.x2 <= area.x2 && ba.y1 >= area.y1 && ba.y2 <= area.y2) << what;
            for (size_t b : kept) {
                if (b > a) {
                    ASSERT_FALSE(boxesoverlap(grown(ba), grown(placedbox(b)))) << what;
                }
            }
            const double own = reach[static_cast<size_t>(w.x)];
            if (at[a].leader) {
                ++leaders;
                EXPECT_GE(at[a].leaderfrom, at[a].foot) << what;
                EXPECT_LE(at[a].leaderto, own) << what << ": the leader ends above its own peak";
                EXPECT_GE(at[a].leaderto - at[a].leaderfrom, gap) << what;
                LabelBox line = box(w.x - 0.5, at[a].leaderfrom, w.x + 0.5, at[a].leaderto);
                for (size_t b : kept) {
                    EXPECT_FALSE(boxesoverlap(line, placedbox(b))) << what << ": crosses a label";
                }
                continue;
            }
            // Nearer to its own peak than to any other drawn peak; or stacked, a stack's step over
            // a label of its group whose peak is nearer than a label's width: a stack reads as
            // its group's.
            bool stacked = false;
            for (size_t b : kept)
                if (b != a && wishes[b].group == w.group && std::fabs(at[b].x - w.x) < across &&
                    std::fabs(placedbox(b).y1 - 2 * across - at[a].foot) < 1e-9)
                    stacked = true;
            if (stacked) continue;
            const double mine = peakdistance(w.x, at[a].foot, w.x, own);
            for (size_t x = 0; x <= W; ++x) {
                if (static_cast<double>(x) == w.x || reach[x] >= y0) continue;
                ASSERT_LT(mine, peakdistance(w.x, at[a].foot, static_cast<double>(x), reach[x]))
                    << what << " reads as the peak at x " << x;
            }
        }
        if (c.peaks >= 300) {
            EXPECT_GT(leaders, 0) << c.note << ": dense patterns lift some labels";
        }
        // The strongest first: the strongest k alone stand where they stand among all.
        for (size_t k : {size_t(1), size_t(5), size_t(20)}) {
            if (k > order.size()) continue;
            const std::vector<int> first(order.begin(), order.begin() + static_cast<long>(k));
            const std::vector<LabelPlace> alone = placejoinedlabels(wishes, first, gap, area, {}, 2 * across);
            for (int id : first) {
                const LabelPlace& p = alone[static_cast<size_t>(id)];
                const LabelPlace& q = at[static_cast<size_t>(id)];
                EXPECT_TRUE((std::isnan(p.foot) && std::isnan(q.foot)) || (p.foot == q.foot && p.leader == q.leader))
                    << c.note << ": the strongest " << k << " placed otherwise among all";
            }
        }
    }
}

// Where labels compete for room the stronger keeps its label, and every label lifted off its
// place hangs on a leader. Peaks stand on a baseline at 300; a label clears what is drawn by 3.
// The ground is what is drawn in each column: each peak a line of one column up to its top.
TEST(PowderLabels, StrongerKeepsItsLabelAndLiftedOnesHang)
{
    const double y0 = 300, gap = 4, clear = 3, across = 8;
    const LabelBox area = box(0, 0, 400, y0);
    struct Peak { double x, top, strength; };
    struct Case {
        std::vector<Peak> peaks;
        const char* note;
        // For each peak: 'o' at its own foot, 'v' lifted on a straight leader, 's' set aside on
        // a slanting leader, '-' left out.
        const char* want;
    };
    const Case cases[] = {
        {{{100, 100, 10}, {106, 200, 5}}, "a stronger neighbour's label across its column: set aside, on a leader", "os"},
        {{{100, 250, 10}, {108, 240, 5}}, "lifted past the corner of a stronger label: on a straight leader", "ov"},
        {{{100, 220, 10}, {101, 280, 5}}, "a straight leader would cross the stronger label: set aside", "os"},
        {{{100, 25, 10}, {106, 26, 5}, {104, 290, 1}},
         "no room for the second anywhere: the weaker third does not stand in its column", "o--"},
    };
    for (const Case& c : cases) {
        std::vector<double> ground(401, y0);
        for (const Peak& p : c.peaks) ground[static_cast<size_t>(p.x)] = std::min(ground[static_cast<size_t>(p.x)], p.top);
        std::vector<LabelWish> wishes;
        int group = 0;
        for (const Peak& p : c.peaks) {
            double top = y0;
            for (double x = p.x - across / 2 - gap / 2; x <= p.x + across / 2 + gap / 2; ++x)
                top = std::min(top, ground[static_cast<size_t>(x)]);
            LabelWish w = wish(p.x, top - clear, 20, p.strength, group++);
            w.top = p.top;
            wishes.push_back(w);
        }
        std::vector<int> order(wishes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return wishes[a].strength > wishes[b].strength; });
        const std::vector<LabelPlace> at = placejoinedlabels(wishes, order, gap, area, {}, across, ground, clear);
        ASSERT_EQ(at.size(), wishes.size()) << c.note;
        std::string got;
        for (size_t i = 0; i < at.size(); ++i) {
            const LabelPlace& p = at[i];
            const LabelWish& w = wishes[i];
            if (std::isnan(p.foot)) {
                got += '-';
                continue;
            }
            if (!p.leader) {
                got += p.x == w.x && p.foot == w.foot ? 'o' : '?';
                continue;
            }
            got += p.x == w.x ? 'v' : 's';
            // The leader runs from just below the label's foot down to just above its own peak.
            EXPECT_GT(p.leaderfrom, p.foot) << c.note;
            EXPECT_LE(p.leaderfrom - p.foot, gap) << c.note;
            EXPECT_LT(p.leaderto, w.top) << c.note;
            EXPECT_GE(p.leaderto, w.top - gap) << c.note;
            // Set aside, the label stands above what is drawn across its own width.
            LabelWish v = w;
            v.x = p.x;
            const LabelBox b = labelbox(v, p.foot);
            for (double x = std::floor(b.x1); x <= std::ceil(b.x2); ++x) EXPECT_LT(b.y2, ground[static_cast<size_t>(x)]) << c.note;
        }
        EXPECT_EQ(got, c.want) << c.note;
    }
}

// The stacks of a group: a strong peak's label whose own column is taken stands on its group's
// stack, over the label it tops, rather than stay bare; weak labels stop a stack at three
// labels (no towers), strong ones never. Peaks stand on a baseline at 300; a label clears what
// is drawn by 3. want, for each peak: 'o' at its own foot, 't' on its group's stack in its own
// column, 'k' on the stack in the column of the label it tops, 'v' or 's' on a leader, '-' left
// out.
TEST(PowderLabels, StacksTakeStrongPeaksAndBuildNoWeakTowers)
{
    const double y0 = 300, gap = 4, clear = 3, across = 8;
    const LabelBox area = box(0, 0, 400, y0);
    struct Peak { double x, top, strength, length; int group; };
    struct Case {
        std::vector<Peak> peaks;
        bool ground;   // what is drawn is known (labels may step aside)
        const char* note;
        const char* want;
    };
    const Case cases[] = {
        {{{100, 100, 10, 20, 0}, {102, 110, 8, 20, 0}, {112, 105, 9, 60, 1}},
         true, "a neighbour's long label across its stack: on the stack over the label it tops", "oko"},
        {{{100, 100, 10, 20, 0}, {102, 110, 8, 20, 0}, {112, 105, 9, 60, 1}},
         false, "the same where what is drawn is not known", "oko"},
        {{{104, 200, 10, 20, 0}, {108, 210, 6, 20, 0}, {93, 170, 9, 100, 1}, {119.5, 200, 8, 150, 2}},
         false, "neighbours on both sides: on the stack a dot off its own column, still over the label it tops",
         "okoo"},
        {{{100, 60, 10, 40, 0}, {110, 250, 9, 20, 0}, {105, 260, 8, 20, 0}},
         false, "no room over the stack's highest label: on a lower one of the stack, over its own peak", "oot"},
        {{{200, 150, 100, 20, 0}, {200, 150, 3, 20, 0}, {200, 150, 2, 20, 0}, {200, 150, 1.5, 20, 0},
          {200, 150, 1, 20, 0}},
         false, "weak labels: three to a stack, the rest left out", "ott--"},
        {{{200, 150, 100, 20, 0}, {200, 150, 90, 20, 0}, {200, 150, 80, 20, 0}, {200, 150, 70, 20, 0},
          {200, 150, 60, 20, 0}},
         false, "strong labels stack on", "otttt"},
    };
    for (const Case& c : cases) {
        std::vector<double> ground(401, y0);
        for (const Peak& p : c.peaks) ground[static_cast<size_t>(p.x)] = std::min(ground[static_cast<size_t>(p.x)], p.top);
        std::vector<LabelWish> wishes;
        for (const Peak& p : c.peaks) {
            double top = y0;
            for (double x = p.x - across / 2 - gap / 2; x <= p.x + across / 2 + gap / 2; ++x)
                top = std::min(top, ground[static_cast<size_t>(x)]);
            LabelWish w = wish(p.x, top - clear, p.length, p.strength, p.group);
            w.top = p.top;
            wishes.push_back(w);
        }
        std::vector<int> order(wishes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return wishes[a].strength > wishes[b].strength; });
        const std::vector<LabelPlace> at =
            placejoinedlabels(wishes, order, gap, area, {}, across, c.ground ? ground : std::vector<double>(), clear);
        ASSERT_EQ(at.size(), wishes.size()) << c.note;
        std::string got;
        std::vector<LabelBox> boxes;
        for (size_t i = 0; i < at.size(); ++i) {
            const LabelPlace& p = at[i];
            const LabelWish& w = wishes[i];
            if (std::isnan(p.foot)) {
                got += '-';
                continue;
            }
            LabelWish v = w;
            v.x = p.x;
            boxes.push_back(labelbox(v, p.foot));
            if (p.leader) got += p.x == w.x ? 'v' : 's';
            else if (p.foot == w.foot && p.x == w.x) got += 'o';
            else got += p.x == w.x ? 't' : 'k';
        }
        EXPECT_EQ(got, c.want) << c.note;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) EXPECT_FALSE(boxesoverlap(boxes[a], boxes[b])) << c.note;
    }
}

// A weak peak just beside a strong one's label, under a frame too low to lift it a whole label
// size over that label: its label stands a plain gap above the stronger label's end, beside its
// axis, before a weaker peak elsewhere is named. On the stronger label's axis (within two thirds
// of a label's width of it) it stays bare, so that the two labels never read as one string.
TEST(PowderLabels, AStrongerPeakBesideALabelTakesThePlainGapBeforeAWeakerOne)
{
    struct Case { double dx; bool named; const char* note; };
    const Case cases[] = {{7, true, "beside the strong label's axis: a plain gap from it"},
                          {5, false, "under two thirds of a label's width from its axis: one column"},
                          {2, false, "on the strong label's axis: the lift, for which there is no room"}};
    const double gap = 3, across = 8, y0 = 100, clear = 2;
    for (const Case& c : cases) {
        // The strong peak at 50, the weak one c.dx from it, a weaker one far away; the strong
        // one's label reaches to 2 dots below the frame's top.
        LabelWish strong = wish(50, 60 - clear, 26, 100, 0);
        strong.top = 60;
        LabelWish weak = wish(50 + c.dx, 95 - clear, 30, 3, 1);
        weak.top = 95;
        LabelWish weaker = wish(150, 95 - clear, 30, 1, 2);
        weaker.top = 95;
        const std::vector<LabelWish> wishes = {strong, weak, weaker};
        const std::vector<LabelPlace> at =
            placejoinedlabels(wishes, {0, 1, 2}, gap, box(0, 30, 200, y0), {}, across);
        ASSERT_EQ(at.size(), 3u);
        EXPECT_EQ(at[0].foot, strong.foot) << c.note;
        EXPECT_EQ(at[2].foot, weaker.foot) << c.note;
        EXPECT_EQ(!std::isnan(at[1].foot), c.named) << c.note;
        if (!c.named || std::isnan(at[1].foot)) continue;
        // Over its own peak, the gap clear of the strong label's box.
        EXPECT_EQ(at[1].x, weak.x) << c.note;
        const LabelBox s = labelbox(strong, at[0].foot), w = labelbox(weak, at[1].foot);
        EXPECT_GE(w.y1 - s.y2, gap) << c.note;
    }
}
