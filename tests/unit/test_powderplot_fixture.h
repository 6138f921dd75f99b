// The frame of the powder pattern drawing tests (test_powderplot.cpp, test_powderplotlabels.cpp):
// a recording drawing, the fixture that sets the job state up and fills the reflection list,
// and a reflection list as a cell gives it.
#ifndef VELDRIX_TESTS_UNIT_TEST_POWDERPLOT_FIXTURE_H
#define VELDRIX_TESTS_UNIT_TEST_POWDERPLOT_FIXTURE_H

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

#include "test_appstate_fixture.h"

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
    // Each stroke keeps its own copy of the pen state, since later colour() or dash() calls change
    // the recorder's members but must not alter strokes already made.
    struct Line { double x1, y1, x2, y2; bool red, dashed; };
    struct Text { double x, y; std::string s; double angle; int align; double size; };
    std::vector<Line> lines;
    std::vector<std::vector<std::pair<double, double>>> polys;
    std::vector<Text> texts;
    double penwidth = -1;

    void line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2, red, dashed}); }
    // Every call opens a new point list, so the curve's end in one call is never joined to the
    // start of the next. Colour and dash are not kept for polylines.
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
    // Every character counts as half the font size wide: "1 0 0" at size 10 measures 25. The label
    // tests rebuild the boxes of the drawn texts from the same 0.5 factor, so both must change
    // together.
    double textwidth(const char* s) override { return 0.5 * size * static_cast<double>(strlen(s)); }
    double textheight() override { return size; }
    void font(double s, bool) override { size = s; }
    void pen(double w) override { penwidth = w; }
    void grey(double) override { red = false; }
    // Only the red component decides; green and blue are ignored, and a later grey() clears the
    // flag.
    void colour(double r, double, double) override { red = r > 0.5; }
    void dash(double, double) override { dashed = true; }
    void solid() override { dashed = false; }

    // The h k l labels are told from the other texts by their angle of exactly 90, in drawing
    // order. The pointers lead into texts, so they hold only while the recorder lives and no
    // further text is recorded.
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

// The helpers hand their reflections over through the globals bc and form, so a test sets the
// range and mode in bc, fills the list, and only then draws.
class PowderPlot : public AppStateTest {
protected:
    std::string dir;

    void SetUp() override
    {
        // The base class goes first so that the values set below are the ones the test starts
        // from.
        AppStateTest::SetUp();
        bc.diffont.size = 10;
        memset(&bc.readout, 0, sizeof bc.readout);
        wxgen.outset.devcode = 0;
        dir = scratchDir();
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
            // The second wavelength's line lies 0.2 degrees higher at half the intensity: {30.0,
            // 50.0} also gives 30.2 with 25. It is filled in even when nwave is 1.
            f.tth[1] = p[i].first + 0.2;
            f.inten[1] = p[i].second * 0.5;
            // The index h is the entry's place counted from one, so a label names its entry: "3 0
            // 0" is the third pair given.
            f.h = static_cast<int>(i) + 1;
            f.k = 0;
            f.l = 0;
        }
    }

    // The input structure's pattern computed as the powder command does.
    void computenacl(void (*edit)(UiPowderSettings&) = nullptr)
    {
        // The scattering factor table is copied into the scratch directory, which stands in as the
        // installation directory for the run. A failing ASSERT here leaves only this helper, not
        // the calling test.
        copystr(wxgen.instdir, dir.c_str());
        ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", readWholeFile(instPath("SCATFAC.DAT"))));
        ASSERT_EQ(rdfile(sourcePath("tests/data/diffraction/nacl.vlx").c_str()), 1);
        ScriptedUi::PowderReply r;
        getpowdersettings(r.values);
        r.values.output = 1;
        // The edit runs after the current settings and output = 1 are in place, so it can override
        // either; replace is set afterwards regardless.
        if (edit) edit(r.values);
        r.replace = true;
        // The reply has to be queued before dopowder() runs, as nobody is there to answer the
        // dialog.
        sui.powderReplies.push_back(r);
        ASSERT_EQ(dopowder(), 0);
    }

    // Device y grows downwards, so height is y0 minus y. Only polylines count: a drawing of bars
    // alone gives 0.
    static double maxheight(const Recorder& d, int y0)
    {
        double top = 0;
        for (const auto& poly : d.polys)
            for (const auto& p : poly) top = std::max(top, y0 - p.second);
        return top;
    }
};


// A reflection list as a cell gives it: every h k l of the half sphere (or the cubic unique
// wedge) within 2-theta max at 1.5418 A that the rule keeps, with made-up intensities, a few of
// them strong; in order of 2-theta as the computation leaves them.
void cellpattern(double a, double b, double c, double al, double be, double ga, bool cubic, double tmax,
                 unsigned seed)
{
    const double d2r = M_PI / 180.0;
    const double ca = cos(al * d2r), cb = cos(be * d2r), cg = cos(ga * d2r);
    // The metric tensor of the cell, from its edges and the cosines of its angles.
    const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    // The reciprocal metric: the inverse of G.
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) - G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    double R[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the other two indices cyclically gives each cofactor its sign without a
            // separate factor of -1; rows and columns are swapped as the inverse requires.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            R[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
        }
    // The largest 1/d within tmax, from Bragg's law: for 60 degrees, 2 * 0.5 / 1.5418 = 0.649.
    const double lambda = 1.5418, smax = 2.0 * sin(0.5 * tmax * d2r) / lambda;
    // An index cannot exceed its cell edge times 1/d, even in an oblique cell. For a = 5.64 that
    // is 3.66, cut to 3, and the 2 added leaves a margin.
    const int hmax = static_cast<int>(smax * a) + 2, kmax = static_cast<int>(smax * b) + 2, lmax = static_cast<int>(smax * c) + 2;
    struct R4 { double t; int h, k, l; };
    std::vector<R4> list;
    for (int h = cubic ? 0 : -hmax; h <= hmax; ++h)
        for (int k = cubic ? 0 : -kmax; k <= kmax; ++k)
            for (int l = cubic ? 0 : -lmax; l <= lmax; ++l) {
                // The cubic case keeps h >= k >= l with an even sum, so 2 1 1 stays and 1 1 1
                // goes. Otherwise one of each pair h k l and -h -k -l is kept: 0 0 1 stays, 0 0 -1
                // goes.
                if (cubic ? (k > h || l > k || (h + k + l) % 2 != 0) : (h < 0 || (h == 0 && (k < 0 || (k == 0 && l <= 0)))))
                    continue;
                // Needed for the cubic case, whose test above lets 0 0 0 through.
                if (h == 0 && k == 0 && l == 0) continue;
                const int v[3] = {h, k, l};
                double s2 = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) s2 += v[i] * R[i][j] * v[j];
                const double s = lambda * sqrt(s2) / 2.0;
                // Beyond this sine no angle exists, and asin would return NaN.
                if (s >= 1.0) continue;
                const double t = 2.0 * asin(s) / d2r;
                if (t <= tmax) list.push_back({t, h, k, l});
            }
    // Reflections at equal angles keep their loop order, so the intensities dealt out below fall
    // on the same indices each run.
    std::stable_sort(list.begin(), list.end(), [](const R4& x, const R4& y) { return x.t < y.t; });
    // The count is known only now, and the room must be there before form[0] is written.
    ASSERT_TRUE(hklroom(0, static_cast<long>(list.size())));
    bc.irec = 0;
    bc.nwave = 1;
    bc.nrefl[0] = static_cast<int>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // Unsigned overflow wraps by definition, so a given seed yields the same series
        // everywhere.
        seed = seed * 1103515245u + 12345u;
        const double u = ((seed >> 8) & 0xffff) / 65536.0;
        _hklrec& f = form[0][i];
        memset(&f, 0, sizeof f);
        f.tth[0] = list[i].t;
        // The fourth power makes most lines weak and a few strong: u = 0.5 gives 6.25, u = 0.9
        // gives 65.6, and 100 is never quite reached.
        f.inten[0] = 100.0 * u * u * u * u;
        f.h = list[i].h;
        f.k = list[i].k;
        f.l = list[i].l;
    }
}

} // namespace

#endif
