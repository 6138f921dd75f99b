// Benchmark of the powder pattern window with a large cell: the structure in POWDER_BENCH_VLX
// (bench/powder_bench.sh makes a 2,000-atom P 1 cell of about 30 A) computed from 0 to 120
// degrees through the powder dialog, its window opened, then the window's own paint timed:
// the first paint after the computation, repaints at the window's size, and the paints that
// follow resizes. Each time runs from the request (a refresh, or the new size) to the end of
// the paint the toolkit makes for it. It also times the drawing without a device (the core's
// share) and keeps a screenshot where POWDER_BENCH_SHOT names a PNG file.
//
// Built on request only (make powderpaint_bench) and run by bench/powder_bench.sh under its
// own X server; it is no test of the test run.
#include "tests/gui/patternwindow.h"

#include "diffraction/gui/cpowder.h"
#include "diffraction/gui/dopowder.h"
#include "diffraction/gui/powframe.h"
#include "diffraction/powderplot.h"
#include "files/vlxfile.h"
#include "framework/jobstate.h"
#include "output/drawing.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace guitest;

namespace {

using Clock = std::chrono::steady_clock;

double msince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A target that draws nothing but counts what it is asked to draw.
class Counting : public NullDrawing {
public:
    long lines = 0, points = 0, texts = 0;
    void line(double, double, double, double) override { ++lines; }
    void polyline(const double*, const double*, int n) override { points += n; }
    void text(double, double, const char*, double, int) override { ++texts; }
};

struct Stats {
    double best = 0, median = 0, worst = 0;
};

Stats stats(std::vector<double> v)
{
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.best = v.front();
    s.median = v[v.size() / 2];
    s.worst = v.back();
    return s;
}

// Paints that have ended since the window was opened.
int paints = 0;

// Runs the loop until a paint more than before has ended; false after two seconds without one.
bool painted(int before)
{
    const Clock::time_point t0 = Clock::now();
    while (paints <= before) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        if (msince(t0) > 2000) return false;
    }
    return true;
}

} // namespace

TEST(PowderPaintBench, LargeCell)
{
    const char* vlx = getenv("POWDER_BENCH_VLX");
    ASSERT_TRUE(vlx) << "POWDER_BENCH_VLX names the structure";
    ASSERT_EQ(rdfile(vlx), 1);
    bc.irec = 0;
    bc.winrect[WIN_POWDER] = _winpos{20, 20, 900, 600, 0};
    expect(answerDialog("Powder Diffraction", [](wxDialog* d) {
        select(d, ID_POW_WHICH, 0);
        select(d, ID_POW_OUTPUT, 1);
        select(d, ID_POW_GRAPH, 1);
        check(d, ID_POW_INDEX, true);
        setText(d, ID_POW_TTHMAX, wxT("120"));
    }, ID_DLG_OK));
    patterntest::Host& h = patterntest::host(wxT("Powder bench host"));
    const Clock::time_point c0 = Clock::now();
    ASSERT_EQ(dopowder(h.frame), 0);
    const double compute = msince(c0);
    ASSERT_TRUE(waitHandled());
    printf("structure: %d atoms, %d reflections from 0 to 120 degrees (computed in %.0f ms)\n", bc.inatcnt,
           bc.nrefl[0], compute);

    powframe* w = showpowderwindow(h.frame, h.slot, h.open);
    // Counted after the window's own paint handler: a handler bound later runs first, so the
    // count is taken by the idle time that follows the paint.
    w->Bind(wxEVT_PAINT, [](wxPaintEvent& e) {
        e.Skip();
        wxTheApp->CallAfter([] { ++paints; });
    });
    powdercurveforget();
    const Clock::time_point f0 = Clock::now();
    ASSERT_TRUE(waitFor([w] { return w->IsShown(); }));
    ASSERT_TRUE(painted(0));
    printf("first paint (samples computed): %.1f ms\n", msince(f0));
    pump(200);

    const int runs = getenv("POWDER_BENCH_RUNS") ? std::max(1, atoi(getenv("POWDER_BENCH_RUNS"))) : 15;
    auto repaint = [&]() {
        const int before = paints;
        const Clock::time_point t0 = Clock::now();
        w->Refresh(true);
        w->Update();
        EXPECT_TRUE(painted(before));
        return msince(t0);
    };
    auto resize = [&](const wxSize& s) {
        const int before = paints;
        const Clock::time_point t0 = Clock::now();
        w->SetClientSize(s);
        EXPECT_TRUE(painted(before));
        return msince(t0);
    };

    bool fast = true;
    std::vector<double> all;
    for (const wxSize size : {wxSize(900, 560), wxSize(1200, 760), wxSize(640, 400)}) {
        std::vector<double> rs;
        for (int i = 0; i < runs; ++i) rs.push_back(resize((runs - i) % 2 ? size : wxSize(size.x - 37, size.y - 23)));
        pump(100);
        const wxSize cs = w->GetClientSize();
        std::vector<double> ps;
        for (int i = 0; i < runs; ++i) ps.push_back(repaint());
        const Stats r = stats(rs), p = stats(ps);
        printf("client %dx%d: repaint %.1f ms (best %.1f, worst %.1f), resize %.1f ms (best %.1f, worst %.1f)\n", cs.x,
               cs.y, p.median, p.best, p.worst, r.median, r.best, r.worst);
        fast = fast && p.median < 50.0 && r.median < 50.0;

        // The drawing without a device, at the same size.
        Counting d;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < runs; ++i) drawpowderdevice(d, cs.x, cs.y, 0, 72.0, 0);
        printf("    drawing without a device %.1f ms: %ld lines, %ld curve points, %ld texts a paint\n",
               msince(t0) / runs, d.lines / runs, d.points / runs, d.texts / runs);
    }
    printf("%s\n", fast ? "repaint and resize under 50 ms" : "repaint or resize OVER 50 ms");

    if (const char* shot = getenv("POWDER_BENCH_SHOT")) {
        w->SetClientSize(wxSize(900, 560));
        pump(400);
        EXPECT_TRUE(screenshot(w, shot));
        printf("screenshot %s\n", shot);
    }
    menu(w, ID_PAT_CLOSE);
    pump(100);
}
