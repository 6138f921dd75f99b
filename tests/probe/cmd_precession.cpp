// vxprobe precession: the precession settings given as options on a vlx file, the OK checks,
// the photograph's geometry and every drawn spot and absent mark one a line, a click's
// read-out, and the photograph as an EPS file.
#include "cmd_structure.h"

#include "diffraction/precess.h"
#include "diffraction/precesssettings.h"
#include "diffraction/scatfac.h"   // patternscatters
#include "output/drawhooks.h"
#include "output/pspage.h"

namespace {

int cmdPrecession(const ProbeArgs& args, ScriptedUi& sui)
{
    if (args.pos.size() != 1) return probeUsage("precession");
    probestruct::setinstdir(args);
    if (!probestruct::load(args.pos[0])) return 1;
    bc.diffont.size = args.geti("font", 10);

    // The stored settings are the starting point, so each option left out passes its current value
    // through unchanged.
    PrecessSettings s;
    getprecesssettings(s);
    s.which = args.geti("record", 0);
    s.hax = args.geti("hax", s.hax);
    s.oax = args.geti("oax", s.oax);
    s.level = args.geti("level", s.level);
    s.angle = args.getd("angle", s.angle);
    s.film = args.getd("film", s.film);
    s.rad = args.geti("rad", s.rad);
    s.intfac = args.getd("intfac", s.intfac);
    // The three switches go through integers: a stored true becomes the fallback 1 and comes back
    // as true, and any nonzero number given turns the switch on.
    s.lp = args.geti("lp", s.lp ? 1 : 0) != 0;
    s.ext = args.geti("ext", s.ext ? 1 : 0) != 0;
    s.grid = args.geti("grid", s.grid ? 1 : 0) != 0;
    // Giving the option selects scaling 1 together with its factor; without it both stay as the
    // settings had them.
    if (args.has("fixed")) {
        s.scaling = 1;
        s.fixfac = args.getd("fixed", 1.0);
    }
    char why[256];
    // Checked before anything is stored, so refused settings never reach storeprecesssettings. A
    // refusal is an outcome for the test to read, hence the printed reason and the return of 0.
    if (precessrefusal(s, why, sizeof why)) {
        printf("refused %s\n", why);
        return 0;
    }
    // precesspicture below is not handed s, so the settings have to be stored before it is called.
    const int stored = storeprecesssettings(s);
    printf("result %d\n", stored);
    if (!stored) return 0;
    // As the Precession command: sites without an element are named, and a structure of which
    // nothing scatters has no photograph.
    if (!patternscatters()) {
        printf("nothing scatters\n");
        return 0;
    }

    const int W = args.geti("width", 800), H = args.geti("height", 600);
    const double dpi = args.getd("dpi", 72.0);
    PrecessPicture p;
    if (!precesspicture(W, H, 0, dpi, 0, false, p)) {
        printf("no scattering factors\n");
        return 0;
    }
    for (int n = 0; n < 3; ++n) printf("header %s\n", p.header[n]);
    printf("defined %d origin %d %d scale %.6f R %.6f blind %d %d mark %d F000 %.6f\n", p.defined ? 1 : 0, p.x0, p.y0,
           p.S, p.cam.R, p.blind ? 1 : 0, p.ri, p.r0, p.F000);
    printf("layer a %.6f across %.6f up %.6f shift %.6f %.6f height %.6f\n", p.layer.a, p.layer.bx, p.layer.by,
           p.layer.sx, p.layer.sy, p.layer.height);
    // The spot count includes the absent marks, which share the list with the drawn spots; their
    // lines carry no d, F or Lp.
    printf("grid %zu spots %zu\n", p.grid.size(), p.spots.size());
    for (const PrecessSpot& sp : p.spots) {
        if (sp.absent) printf("%d %d %d at %d %d r %d absent\n", sp.h, sp.k, sp.l, sp.X, sp.Y, sp.r);
        else
            printf("%d %d %d at %d %d r %d %s d %.6f F %.6f Lp %.6f\n", sp.h, sp.k, sp.l, sp.X, sp.Y, sp.r,
                   sp.outline ? "outline" : "filled", sp.d, sp.F, sp.Lp);
    }

    double click[2];
    // Without two numbers no read-out line is printed at all, whereas a click that hits nothing
    // prints "readout none". The coordinates are cut to whole pixels, so 120.7 becomes 120.
    if (args.numbers("click", 2, click)) {
        PrecessSpot r;
        if (precessreadout(bc.irec, static_cast<int>(click[0]), static_cast<int>(click[1]), r)) {
            char text[256];
            precessreadouttext(r, text, sizeof text);
            // Line breaks in the text become '|', so that the read-out stays one line of output.
            for (char* c = text; *c; ++c)
                if (*c == '\n') *c = '|';
            printf("readout %s\n", text);
        } else {
            printf("readout none\n");
        }
    }

    if (args.has("eps")) {
        const std::string path = probestruct::absolute(args.get("eps"));
        _outset& o = wxgen.outset;
        o.psdest = 1;
        o.portrait = args.geti("portrait", 1);
        o.bwflag = args.geti("bw", 0);
        o.psdpi = 300.0;
        // The drawing hooks and the queued file name must be in place before psout runs. prspec
        // sits in slot 2, the number also passed to psout, and the page is 5 x 300 = 1500 dots
        // each way.
        pspatterns[2] = prspec;
        drawforpostsc = pspatternpage;
        sui.files.push_back(path);
        psout(0.0, 0.0, 5.0 * o.psdpi, 5.0 * o.psdpi, 2);
        printf("eps %s\n", path.c_str());
    }
    return 0;
}

} // namespace

VXPROBE_COMMAND("precession",
                "IN.vlx [--record 0|1] [--hax 0-2] [--oax 0-2] [--level N] [--angle MU] [--film MM] [--rad 0-6] "
                "[--intfac F] [--lp 0|1] [--ext 0|1] [--grid 0|1] [--fixed F] [--width W] [--height H] [--dpi D] "
                "[--font PT] [--click X Y] [--eps PATH [--portrait 0|1] [--bw 0|1]] [--instdir D]",
                cmdPrecession);
