// vxprobe expand: layer expansion of a vlx structure; prints the cell edge and the atoms and
// writes the result to OUT.vlx.
#include "cmd_structure.h"

#include "structure/expand.h"

namespace {

int cmdExpand(const ProbeArgs& args, ScriptedUi&)
{
    using namespace probestruct;
    if (args.pos.size() != 2) return probeUsage("expand");
    const std::string out = absolute(args.pos[1]);
    if (!load(args.pos[0])) return 0;
    expfac = args.getd("factor", expfac);
    const std::string ax = args.get("axis", "c");
    iexpand = ax == "a" ? 0 : ax == "b" ? 1 : ax == "c" ? 2 : atoi(ax.c_str());
    nxdiv = args.geti("planes", nxdiv);
    atzero = args.geti("atzero", atzero ? 1 : 0) != 0;
    toler = args.getd("tol", toler);
    if (!expand()) printf("refused\n");
    printf("cell %.6f %.6f %.6f\n", symm[0].cell[0], symm[0].cell[1], symm[0].cell[2]);
    printatoms("ATOM", inat[0], inat[0] ? bc.inatcnt : 0);
    writevlxto(out.c_str());
    return 0;
}

} // namespace

VXPROBE_COMMAND("expand", "IN.vlx OUT.vlx [--factor f] [--axis a|b|c] [--planes N] [--atzero 0|1] [--tol t]", cmdExpand);
