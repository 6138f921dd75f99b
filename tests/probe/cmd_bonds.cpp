// vxprobe bonds: the bond listing of a vlx structure, printed from the listing file.
#include "cmd_structure.h"

#include "framework/textutil.h"
#include "structure/bonds.h"

namespace {

int cmdBonds(const ProbeArgs& args, ScriptedUi&)
{
    using namespace probestruct;
    if (args.pos.size() != 1) return probeUsage("bonds");
    _coordfields f;
    f.structure = args.geti("record", 0);
    if (f.structure != 0 && f.structure != 1) return probeUsage("bonds");
    if (!load(args.pos[0])) return 0;
    setinstdir(args);
    // The presence of --atom sets the choice; without it atomnumber is still 1 but the choice
    // stays 0.
    f.atomchoice = args.has("atom") ? 1 : 0;
    f.atomnumber = args.geti("atom", 1);
    f.angles = args.has("angles");
    f.d1 = args.getd("d1", bc.bondd1);
    f.d2 = args.getd("d2", bc.bondd2);
    f.da = args.getd("da", bc.bondda);
    if (!coordapply(f)) return 0;
    char path[WXGEN_PATHLEN];
    // The name follows bc.irec as it stands after coordapply, not the --record value directly: 0
    // gives Bonds1.vlt, anything else Bonds2.vlt.
    makerootpath(path, bc.irec == 0 ? "Bonds1.vlt" : "Bonds2.vlt");
    FILE* in = fopen(path, "r");
    if (!in) return 0;
    char buf[1 << 16];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, got, stdout);
    fclose(in);
    return 0;
}

} // namespace

VXPROBE_COMMAND("bonds", "IN.vlx [--record 0|1] [--atom N] [--d1 A] [--d2 A] [--da A] [--angles] [--instdir DIR]", cmdBonds);
