// vxprobe record: a space-group symbol into crystal record 0 through dosggroup, printed field
// by field with its operator lines.
#include "probe.h"

#include "framework/angles.h"   // todegrees
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/wxgen.h"
#include "symmetry/assignsym.h"    // setisyst
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"

#include <cstdio>

namespace {
// Texts are printed in quotes, so that an empty field or a blank at either end shows in the
// output.
void printRecord(const _symm& r)
{
    printf("hmsym \"%s\"\n", r.hmsym);
    printf("hallsym \"%s\"\n", r.hallsym);
    printf("sgnumtxt \"%s\"\n", r.sgnumtxt);
    printf("sgnum %d\n", r.sgnum);
    printf("pgschoen \"%s\"\n", r.pgschoen);
    printf("pghm \"%s\"\n", r.pghm);
    printf("latlet \"%s\"\n", r.latlet);
    printf("latcode %d\n", r.latcode);
    printf("acentric %d\n", r.acentric);
    printf("invoff %d\n", r.invoff);
    printf("axsys %d\n", r.axsys);
    printf("rhombax %d\n", r.rhombax);
    printf("uniqax %d\n", r.uniqax);
    printf("nonper %d %d %d\n", r.nonper[0], r.nonper[1], r.nonper[2]);
    // The record holds its cell angles in radians, so they are turned back into degrees here; the
    // three lengths print as stored.
    printf("cell %.6g %.6g %.6g %.6g %.6g %.6g\n", r.cell[0], r.cell[1], r.cell[2], todegrees(r.cell[3]),
           todegrees(r.cell[4]), todegrees(r.cell[5]));
    printf("symsrc %d\n", r.symsrc);
    printf("volone %d\n", r.volone);
    printf("symopt %d\n", r.symopt);
    printf("matok %d\n", r.matok);
    printf("p1flag %d\n", r.p1flag);
    printf("nsym %d\n", r.nsym);
    // The second bound keeps the loop inside MAXSYMOP lines even if nsym is larger; the nsym line
    // above shows the count unclipped.
    for (int i = 0; i < r.nsym && i < MAXSYMOP; ++i) printf("line %d \"%s\"\n", i + 1, r.symline[i]);
}

int cmdRecord(const ProbeArgs& args, ScriptedUi&)
{
    if (args.pos.size() != 1) return probeUsage("record");
    geninit();
    initprog();
    bc.irec = 0;
    _symm& r = symm[0];
    const int source = args.geti("source", 2);
    if (source < 0 || source > 2) return probeUsage("record");
    const std::string vol = args.get("volume", "A");
    if (vol != "A" && vol != "I") return probeUsage("record");
    r.symsrc = source;
    r.volone = vol == "I" ? 1 : 0;
    // Without --cell a cube of edge 10 is used; a --cell that does not give six numbers is a usage
    // error and does not fall back on the cube.
    double cell[6] = {10, 10, 10, 90, 90, 90};
    if (args.has("cell") && !args.numbers("cell", 6, cell)) return probeUsage("record");
    for (int i = 0; i < 3; ++i) r.cell[i] = cell[i];
    // Degrees become radians: 90 is stored as about 1.5708.
    for (int i = 3; i < 6; ++i) r.cell[i] = cell[i] * wxgen.degrad;
    // setisyst takes no argument, so bc.irec and the cell are filled in before the call.
    setisyst();
    // --all turns the last argument to false. The record is printed whatever the result, so a
    // failed call shows what it left there.
    const int rc = dosggroup(args.pos[0].c_str(), source, r.volone, !args.has("all"));
    printf("result %d\n", rc);
    printRecord(r);
    return 0;
}
}  // namespace

VXPROBE_COMMAND("record", "SYMBOL [--source 0|1|2] [--volume A|I] [--cell a b c al be ga] [--all]", cmdRecord);
