// vxprobe cell: every position of the unit cell of a vlx structure, one a line (with --atoms,
// the number of its atom in the input list first, as labels need not tell atoms apart).
#include "cmd_structure.h"

#include "structure/unitcell.h"

namespace {

int cmdCell(const ProbeArgs& args, ScriptedUi&)
{
    using namespace probestruct;
    if (args.pos.size() != 1) return probeUsage("cell");
    const int rec = args.geti("record", 0);
    if (rec != 0 && rec != 1) return probeUsage("cell");
    if (!load(args.pos[0])) return 0;
    // Record 1 fills the input atoms with its own symmetry in the input cell (the file does
    // not keep a transformed cell or transformed atoms).
    if (rec == 1) memcpy(symm[1].cell, symm[0].cell, sizeof symm[1].cell);
    bc.irec = rec;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    const bool numbered = args.has("atoms");
    printf("positions %d\n", bc.uccnt);
    for (int i = 0; i < bc.uccnt; ++i) {
        const _ucat& u = uc[i];
        if (numbered) printf("%4d ", u.iatom);
        printf("%-6s %3d %.5f %.5f %.5f\n", inat[0][u.iatom - 1].label, u.itype, clean(u.xyz[0]), clean(u.xyz[1]),
               clean(u.xyz[2]));
    }
    return 0;
}

} // namespace

VXPROBE_COMMAND("cell", "IN.vlx [--record 0|1] [--atoms]", cmdCell);
