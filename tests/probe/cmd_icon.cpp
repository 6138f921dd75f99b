// vxprobe icon: the program's icon as an EPS file of size x size dots at 300 dots per inch, drawn
// by the page writer that writes the pattern windows' EPS pages (tools/make_icons.sh renders it).
#include "probe.h"

#include "framework/bounded.h"
#include "framework/progconst.h"   // geninit
#include "framework/wxgen.h"
#include "output/appicon.h"
#include "output/psdrawing.h"
#include "output/pspage.h"
#include "output/psprolog.h"   // pslcap

#include <cstdio>
#include <string>

namespace {

void iconpage(int, double, double, double width, double height)
{
    pslcap(height, width);   // the page's line caps and its frame
    PsDrawing d("Helvetica", false, static_cast<int>(height));
    drawappicon(d, width);
}

int cmdIcon(const ProbeArgs& args, ScriptedUi& sui)
{
    if (args.pos.size() != 1) return probeUsage("icon");
    geninit();
    const double size = args.getd("size", 1024);
    _outset& o = wxgen.outset;
    o.psdpi = 300;
    o.psdest = 1;
    o.portrait = 1;
    o.bwflag = 0;
    o.prcolour = 1;
    o.bgflag = 0;     // a transparent ground
    o.legendon = 0;
    copystr(wxgen.epstitle, "VELDRIX");
    sui.files.push_back(args.pos[0]);
    drawforpostsc = iconpage;
    psout(0, 0, size, size, 1);
    return 0;
}

}  // namespace

VXPROBE_COMMAND("icon", "OUT.eps [--size DOTS]", cmdIcon);
