// Benchmark of the powder pattern window with a large cell: the structure in POWDER_BENCH_VLX
// (bench/powder_bench.sh makes a 2,000-atom P 1 cell of about 30 A) and, beside it, the small
// one in POWDER_BENCH_SMALL (rock salt), each computed from 0 to 120 degrees through the powder
// dialog, its window opened, then the window's own paint timed: the first paint after the
// computation, repaints at the window's size, and the paints that follow resizes. Each time runs
// from the request (a refresh, or the new size) to the end of the paint the toolkit makes for
// it; besides the wall time it takes the program's CPU time and, where POWDER_BENCH_XPID names
// the X server's process, the server's CPU time over the same span. It also times the drawing
// without a device (the core's share) and keeps a screenshot where POWDER_BENCH_SHOT names a
// PNG file.
//
// Built on request only (make powderpaint_bench) and run by bench/powder_bench.sh under its
// own X server; it is no test of the test run.
#include "tests/gui/patternwindow.h"

#include "bench/benchclock.h"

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
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// The X server's CPU time in ms (its scheduler's count, to the nanosecond), -1 when unknown.
double xms()
{
    const char* pid = getenv("POWDER_BENCH_XPID");
    if (!pid) return -1;
    std::ifstream in(std::string("/proc/") + pid + "/schedstat");
    double ns = -1;
    if (!(in >> ns)) return -1;
    return ns / 1e6;
}

// One timed paint: wall, the program's CPU and the server's CPU, ms.
struct Cost {
    double wall = 0, cpu = 0, x = 0;
    double both() const { return cpu + (x > 0 ? x : 0); }
};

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

// The median cost of a resize: the program's CPU time, and the program's and the X server's.
struct Resize {
    double program = 0, both = 0;
};

// The window of the structure in the vlx file vlx timed at three sizes; returns the median
// resize cost at each.
std::vector<Resize> bench(const char* vlx, const char* name)
{
    std::vector<Resize> out;
    EXPECT_EQ(rdfile(vlx), 1);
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
    EXPECT_EQ(dopowder(h.frame), 0);
    const double compute = msince(c0);
    EXPECT_TRUE(waitHandled());
    printf("%s structure: %d atoms, %d reflections from 0 to 120 degrees (computed in %.0f ms)\n", name, bc.inatcnt,
           bc.nrefl[0], compute);

    powframe* w = showpowderwindow(h.frame, h.slot, h.open);
    // Counted after the window's own paint handler: a handler bound later runs first, so the
    // count is taken by the idle time that follows the paint.
    paints = 0;
    w->Bind(wxEVT_PAINT, [](wxPaintEvent& e) {
        e.Skip();
        wxTheApp->CallAfter([] { ++paints; });
    });
    powdercurveforget();
    const Clock::time_point f0 = Clock::now();
    EXPECT_TRUE(waitFor([w] { return w->IsShown(); }));
    EXPECT_TRUE(painted(0));
    printf("  first paint (samples computed): %.1f ms\n", msince(f0));
    pump(200);

    const int runs = getenv("POWDER_BENCH_RUNS") ? std::max(1, atoi(getenv("POWDER_BENCH_RUNS"))) : 15;
    auto timed = [&](auto request) {
        const int before = paints;
        Cost c;
        const double x0 = xms(), p0 = cpums();
        const Clock::time_point t0 = Clock::now();
        request();
        EXPECT_TRUE(painted(before));
        c.wall = msince(t0);
        c.cpu = cpums() - p0;
        const double x1 = xms();
        c.x = x0 >= 0 && x1 >= 0 ? x1 - x0 : -1;
        return c;
    };
    auto median = [](std::vector<Cost> v, double (*f)(const Cost&)) {
        std::vector<double> d;
        for (const Cost& c : v) d.push_back(f(c));
        return stats(d).median;
    };
    for (const wxSize size : {wxSize(900, 560), wxSize(1200, 760), wxSize(640, 400)}) {
        std::vector<Cost> rs, ps;
        for (int i = 0; i < runs; ++i) {
            const wxSize s = (runs - i) % 2 ? size : wxSize(size.x - 37, size.y - 23);
            rs.push_back(timed([&] { w->SetClientSize(s); }));
        }
        pump(100);
        const wxSize cs = w->GetClientSize();
        for (int i = 0; i < runs; ++i)
            ps.push_back(timed([&] {
                w->Refresh(true);
                w->Update();
            }));
        auto wall = [](const Cost& c) { return c.wall; };
        auto cpu = [](const Cost& c) { return c.cpu; };
        auto x = [](const Cost& c) { return c.x; };
        auto both = [](const Cost& c) { return c.both(); };
        printf("  client %dx%d: repaint %.1f ms wall, %.1f ms CPU + %.1f ms X server; resize %.1f ms wall, %.1f ms CPU + "
               "%.1f ms X server = %.1f ms\n",
               cs.x, cs.y, median(ps, wall), median(ps, cpu), median(ps, x), median(rs, wall), median(rs, cpu),
               median(rs, x), median(rs, both));
        out.push_back({median(rs, cpu), median(rs, both)});

        // The drawing without a device, at the same size.
        Counting d;
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < runs; ++i) drawpowderdevice(d, cs.x, cs.y, 0, 72.0, 0);
        printf("    drawing without a device %.1f ms: %ld lines, %ld curve points, %ld texts a paint\n",
               msince(t0) / runs, d.lines / runs, d.points / runs, d.texts / runs);
        // The same after each resize (the sizes the window alternates between): the core's
        // share of a resize, in the program's CPU time.
        Counting r;
        const double r0 = cpums();
        for (int i = 0; i < runs; ++i) {
            const bool other = (runs - i) % 2 == 0;
            drawpowderdevice(r, other ? cs.x - 37 : cs.x, other ? cs.y - 23 : cs.y, 0, 72.0, 0);
        }
        const double core = (cpums() - r0) / runs;
        printf("    drawing without a device after a resize %.1f ms CPU\n", core);
    }

    if (const char* shot = getenv("POWDER_BENCH_SHOT")) {
        if (strcmp(name, "large") == 0) {
            w->SetClientSize(wxSize(900, 560));
            pump(400);
            EXPECT_TRUE(screenshot(w, shot));
            printf("  screenshot %s\n", shot);
        }
    }
    menu(w, ID_PAT_CLOSE);
    pump(200);
    return out;
}

} // namespace

TEST(PowderPaintBench, LargeCellAgainstRockSalt)
{
    const char* vlx = getenv("POWDER_BENCH_VLX");
    ASSERT_TRUE(vlx) << "POWDER_BENCH_VLX names the structure";
    const std::vector<Resize> large = bench(vlx, "large");
    const char* small = getenv("POWDER_BENCH_SMALL");
    if (!small) return;
    const std::vector<Resize> rock = bench(small, "small");
    // Each figure within twice rock salt's and under 50 ms: the program's own time, and with the
    // X server's.
    bool fast = true;
    for (size_t i = 0; i < large.size() && i < rock.size(); ++i) {
        const Resize& a = large[i];
        const Resize& b = rock[i];
        printf("resize at size %zu: program %.1f ms against %.1f ms (%.2f times), with the X server %.1f ms against "
               "%.1f ms (%.2f times)\n",
               i + 1, a.program, b.program, b.program > 0 ? a.program / b.program : 0.0, a.both, b.both,
               b.both > 0 ? a.both / b.both : 0.0);
        fast = fast && a.program < 50.0 && a.program <= 2.0 * b.program && a.both < 50.0 && a.both <= 2.0 * b.both;
    }
    printf("%s\n", fast ? "large resize within twice the small one's and under 50 ms (program, and with the X server)"
                          : "large resize OVER twice the small one's or over 50 ms");
    EXPECT_TRUE(fast);
}
