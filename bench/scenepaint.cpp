// Benchmark of the structure picture window with large cells: each structure named in
// SCENE_BENCH_VLX (a list separated by colons; bench/picture_bench.sh makes P 1 cells of 10,000
// and 100,000 atoms) is opened in the picture window, then the window is turned a few degrees
// at a time and each redraw timed from the request to the end of the paint the toolkit makes
// for it, in wall time and in the program's CPU time; the scene's building (once per structure)
// and the drawing without a device (the core's share) are timed beside it. Prints each figure
// and OVER where a redraw of the cell of 10,000 sites takes 50 ms or more of the program's time, or
// one of up to 100,000 atoms a second or more.
//
// Built on request only (make scenepaint_bench) and run by bench/picture_bench.sh under its
// own X server; it is no test of the test run.
#include "tests/gui/support/guitest.h"

#include "bench/benchclock.h"

#include "files/vlxfile.h"
#include "framework/jobstate.h"
#include "output/drawing.h"
#include "structure/gui/picturecanvas.h"
#include "structure/gui/pictureframe.h"
#include "structure/scene.h"
#include "structure/scenedraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

TEST(PictureBench, TurningLargeCells)
{
    const char* list = getenv("SCENE_BENCH_VLX");
    ASSERT_NE(list, nullptr) << "SCENE_BENCH_VLX names the structures";
    const int runs = getenv("SCENE_BENCH_RUNS") ? atoi(getenv("SCENE_BENCH_RUNS")) : 10;
    std::stringstream names(list);
    std::string file;
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, wxT("Picture bench host"));
    while (std::getline(names, file, ':')) {
        ASSERT_EQ(rdfile(file.c_str()), 1) << file;
        bc.irec = 0;
        Clock::time_point t0 = Clock::now();
        double c0 = cpums();
        Scene s;
        ASSERT_EQ(buildscene(0, 1, s), nullptr);
        const double buildwall = msince(t0), buildcpu = cpums() - c0;

        PictureFrame* f = PictureFrame::showpicture(host);
        ASSERT_NE(f, nullptr);
        f->SetClientSize(800, 800);
        PictureCanvas* c = f->canvas();
        ASSERT_TRUE(waitFor([&] { return f->IsShown() && c->GetClientSize().GetWidth() > 300; }));
        pump(300);
        std::vector<double> wall, cpu, core;
        for (int k = 0; k < runs; ++k) {
            turnview(c->view().axes, 3.0, 1.0);
            t0 = Clock::now();
            c0 = cpums();
            c->Refresh();
            c->Update();
            wall.push_back(msince(t0));
            cpu.push_back(cpums() - c0);
            // The core's share: projection, order and drawing on no device.
            c0 = cpums();
            SceneProjection p;
            const SceneView v = c->currentview();
            projectscene(c->scene(), v, p);
            NullDrawing d;
            drawscene(d, c->scene(), v, p, c->look());
            core.push_back(cpums() - c0);
        }
        const size_t n = c->scene().atoms.size();
        // The block of 10,000 sites draws a few more atoms: its images on the cell faces.
        const double limit = n < 50000 ? 50.0 : 1000.0;
        const double worst = *std::max_element(cpu.begin(), cpu.end());
        printf("structure %s: %zu atoms, %zu bonds; scene built in %.1f ms (%.1f ms CPU)\n", file.c_str(), n,
               c->scene().bonds.size(), buildwall, buildcpu);
        printf("redraw (%d turns): median %.1f ms wall, %.1f ms program CPU (worst %.1f), core %.1f ms; limit %.0f ms: %s\n",
               runs, median(wall), median(cpu), worst, median(core), limit, worst < limit ? "within" : "OVER");
        if (const char* shot = getenv("SCENE_BENCH_SHOT")) screenshot(f, std::string(shot) + "-" + std::to_string(n) + ".png");
        f->Destroy();
        pump(200);
    }
    host->Destroy();
}
