// vxprobe scene: the picture of a vlx structure for one view: every drawn atom with its place
// on the frame, radius and depth, every bond's atoms and ends, the painter's order; with --eps
// the picture written as the picture window's PostScript command writes it.
#include "cmd_structure.h"

#include "output/psout.h"
#include "output/pspage.h"
#include "structure/scene.h"
#include "structure/scenedraw.h"

namespace {

int cmdScene(const ProbeArgs& args, ScriptedUi& sui)
{
    using namespace probestruct;
    if (args.pos.size() != 1) return probeUsage("scene");
    const int record = args.geti("record", 0);
    if (record != 0 && record != 1) return probeUsage("scene");
    if (!load(args.pos[0])) return 0;
    setinstdir(args);
    // Read after load, so the fallback is the value in force once the structure is in, and set
    // before buildscene runs.
    bc.bondd1 = args.getd("d1", bc.bondd1);
    Scene s;
    // buildscene returns null on success and otherwise the reason as text, which is printed as the
    // command's outcome.
    if (const char* why = buildscene(record, args.geti("range", 1), s)) {
        printf("error %s\n", why);
        return 0;
    }
    SceneView v;
    // --rot takes precedence: its nine numbers go straight into the axes and --view is not looked
    // at.
    if (args.has("rot")) {
        if (!args.numbers("rot", 9, v.axes)) return probeUsage("scene");
    } else {
        const int which = sceneviewnumber(args.get("view", "reset").c_str());
        // An unknown view name gives a negative number, tested first so that sceneaxisview is not
        // called with it.
        if (which < 0 || !sceneaxisview(s.orth, which, v.axes)) return probeUsage("scene");
    }
    double size[2] = {600, 600};
    if (args.has("size") && !args.numbers("size", 2, size)) return probeUsage("scene");
    v.width = size[0];
    v.height = size[1];
    v.zoom = args.getd("zoom", 1.0);
    if (args.has("shift") && !args.numbers("shift", 2, v.shift)) return probeUsage("scene");
    SceneProjection p;
    projectscene(s, v, p);
    printf("scene atoms %zu bonds %zu range %d scale %.9g extent %.9g centre %.9g %.9g %.9g\n", s.atoms.size(),
           s.bonds.size(), s.range, p.scale, s.extent, s.centre[0], s.centre[1], s.centre[2]);
    printf("rot");
    for (double r : v.axes) printf(" %.12g", r);
    printf("\nheading %s | %s\n", s.title.c_str(), s.group.c_str());
    // The projection's x, y, r and z run parallel to s.atoms, so one index serves both.
    for (size_t i = 0; i < s.atoms.size(); ++i) {
        const SceneAtom& a = s.atoms[i];
        printf("atom %zu %s %s frac %.9g %.9g %.9g at %.6f %.6f r %.6f z %.6f occ %g%s\n", i, a.label,
               elemdraw_symbol(a.elem), a.frac[0], a.frac[1], a.frac[2], p.x[i], p.y[i], p.r[i], p.z[i], a.occupancy,
               a.partial ? " partial" : "");
    }
    // b.a and b.b are atom indices, the same numbers as in the atom lines; the ends printed are
    // the projected places of those two atoms.
    for (const SceneBond& b : s.bonds)
        printf("bond %d %d from %.6f %.6f to %.6f %.6f\n", b.a, b.b, p.x[static_cast<size_t>(b.a)], p.y[static_cast<size_t>(b.a)],
               p.x[static_cast<size_t>(b.b)], p.y[static_cast<size_t>(b.b)]);
    printf("order");
    for (int i : p.order) printf(" %d", i);
    printf("\n");

    if (args.has("eps")) {
        // The window's frame as a page of the same size at 300 dots per inch.
        _outset& o = wxgen.outset;
        o.psdpi = args.geti("dpi", 300);
        o.psdest = 1;
        o.portrait = 1;
        o.bwflag = 0;
        // scenepicture keeps only a pointer to the local s, while the view is copied. The pointer
        // must be set before psout draws and cleared before this function returns, or it would
        // point at a scene that no longer exists.
        scenepicture.scene = &s;
        scenepicture.view = v;
        scenepicture.look.labels = args.has("labels");
        // The frame size counts as points, 72 to the inch: 600 at 300 dots per inch gives 600 / 72
        // x 300 = 2500 dots.
        const double W = v.width / 72.0 * o.psdpi, H = v.height / 72.0 * o.psdpi;
        sui.files.push_back(absolute(args.get("eps")));
        psout(0, 0, W, H, 3);
        scenepicture.scene = nullptr;
    }
    return 0;
}

} // namespace

VXPROBE_COMMAND("scene", "IN.vlx [--record 0|1] [--range N] [--view a|b|c|astar|bstar|cstar|reset | --rot R11 .. R33] "
                "[--size W H] [--zoom Z] [--shift X Y] [--d1 A] [--eps OUT.eps [--labels] [--dpi D]] [--instdir DIR]",
                cmdScene);
