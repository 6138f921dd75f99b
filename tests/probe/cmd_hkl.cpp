// vxprobe hkl: the powder reflection list of a space group and cell (makehkl on record 0),
// one reflection a line: h k l d mult.
#include "probe.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/wxgen.h"
#include "symmetry/absences.h"
#include "symmetry/crystalrec.h"

#include <cmath>
#include <cstdio>

namespace {
int cmdHkl(const ProbeArgs& args, ScriptedUi&)
{
    if (args.pos.size() != 1) return probeUsage("hkl");
    double cell[6];
    if (!args.numbers("cell", 6, cell)) return probeUsage("hkl");
    geninit();
    initprog();
    bc.irec = 0;
    _symm& r = symm[0];
    const int source = args.geti("source", 0);
    if (source < 0 || source > 2) return probeUsage("hkl");
    char* field = source == 1 ? r.hallsym : source == 2 ? r.sgnumtxt : r.hmsym;
    const size_t size = source == 2 ? sizeof r.sgnumtxt : sizeof r.hmsym;
    copystr(field, size, args.pos[0].c_str());
    r.symsrc = source;
    r.volone = args.get("volume", "A") == "I" ? 1 : 0;
    for (int i = 0; i < 3; ++i) r.cell[i] = cell[i];
    for (int i = 3; i < 6; ++i) r.cell[i] = cell[i] * wxgen.degrad;
    bc.lambda1 = args.getd("lambda", 1.5406);
    bc.thmax = args.getd("thmax", 30.0);
    bc.maxrefl = MAXREFL;
    // Index bounds that hold the whole sphere of the angle limit: |h| <= a / dmin.
    const double dmin = bc.lambda1 / (2.0 * sin(std::fmin(bc.thmax, 90.0) * wxgen.degrad));
    int maxidx[3];
    for (int i = 0; i < 3; ++i) maxidx[i] = static_cast<int>(floor(cell[i] / dmin));
    double given[3];
    if (args.has("max")) {
        if (!args.numbers("max", 3, given)) return probeUsage("hkl");
        for (int i = 0; i < 3; ++i) maxidx[i] = static_cast<int>(given[i]);
    }
    makehkl(maxidx[0], maxidx[1], maxidx[2]);
    printf("count %d\n", bc.nrefl[0]);
    for (int i = 0; i < bc.nrefl[0]; ++i) {
        const _hklrec& f = form[0][i];
        printf("%d %d %d %.6f %d\n", f.h, f.k, f.l, f.dsp, f.mult);
    }
    return 0;
}
}  // namespace

VXPROBE_COMMAND("hkl", "SYMBOL --cell a b c al be ga [--lambda L] [--thmax T] [--source 0|1|2] [--volume A|I] [--max h k l]", cmdHkl);
