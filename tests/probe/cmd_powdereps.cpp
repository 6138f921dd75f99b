// vxprobe powdereps: the powder pattern of a vlx file as an EPS page, as the pattern window's
// PostScript command writes it; prints the layout of the drawing so that a test can place the
// listing's reflections on the page.
#include "probe.h"

#include "diffraction/powder.h"
#include "diffraction/powderplot.h"
#include "diffraction/powdersettings.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/wxgen.h"
#include "output/psdrawing.h"
#include "output/pspage.h"
#include "output/psout.h"
#include "symmetry/crystalrec.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

int cmdPowderEps(const ProbeArgs& args, ScriptedUi& sui)
{
    if (args.pos.size() != 2) return probeUsage("powdereps");
    geninit();
    initapp();
    installpowderdrawers();
    const char* env = getenv("VELDRIX_INSTDIR");
    copystr(wxgen.instdir, absolute(args.has("instdir") ? args.get("instdir") : (env ? env : "")).c_str());
    wxgen.datadir[0] = '\0';
    if (!rdfile(absolute(args.pos[0]).c_str())) return 1;

    ScriptedUi::PowderReply reply;
    getpowdersettings(reply.values);
    reply.values.which = 0;
    reply.values.output = 1;
    reply.values.graph = args.geti("graph", reply.values.graph);
    reply.values.radmode = args.geti("mode", reply.values.radmode);
    reply.values.tthmax = args.getd("tthmax", reply.values.tthmax);
    reply.values.indexgraph = args.geti("index", 1) != 0;
    reply.replace = true;
    sui.powderReplies.push_back(reply);
    const int rc = dopowder();
    printf("result %d\n", rc);
    if (rc != 0) return 0;

    // A 6 x 4 inch frame at 300 dots per inch (or the frame and resolution asked for, such as
    // the raster dialog's 3 x 3 inches at 72), written as an EPS file.
    _outset& o = wxgen.outset;
    o.psdpi = args.geti("dpi", 300);
    o.psdest = 1;
    o.portrait = args.has("landscape") ? 0 : 1;
    o.bwflag = args.has("bw") ? 1 : 0;
    const double W = args.getd("width", 6) * o.psdpi, H = args.getd("height", 4) * o.psdpi;
    sui.files.push_back(absolute(args.pos[1]));
    psout(0, 0, W, H, 1);

    const int w = o.portrait ? psround(W) : psround(H), h = o.portrait ? psround(H) : psround(W);
    // At the page scale the drawing took (a small frame shrinks its texts and margins), its
    // heading measured in the page's font as the page measures it, with the lines it added.
    PsDrawing measure(bc.psfontname, false, h);
    const PowderLayout L = powderpagelayout(measure, w, h, o.psdpi, 0, nullptr, nullptr);
    printf("layout W %d H %d x0 %d y0 %d xsc %.9g ysc %.9g tmin %g tmax %.9g label %.9g upper %d tick %d\n", w, h, L.x0, L.y0,
           L.xsc, L.ysc, L.tmin, L.tmax, powderlabelsize(L), L.top - L.m, L.tick);
    return 0;
}

} // namespace

VXPROBE_COMMAND("powdereps", "IN.vlx OUT.eps [--graph 0|1] [--mode 0-4] [--tthmax T] [--index 0|1] [--landscape] [--bw] [--instdir DIR] "
                "[--width IN] [--height IN] [--dpi D]",
                cmdPowderEps);
