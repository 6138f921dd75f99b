// vxprobe vlx: reads a vlx file and writes it back, to OUT or standard output.
#include "probe.h"

#include "files/vlxfile.h"
#include "framework/progconst.h"   // geninit
#include "framework/wxgen.h"       // initapp

namespace {

int cmdVlx(const ProbeArgs& args, ScriptedUi&)
{
    if (args.pos.empty() || args.pos.size() > 2) return probeUsage("vlx");
    geninit();
    initapp();
    if (!rdfile(args.pos[0].c_str())) return 0;
    writevlxto(args.pos.size() > 1 ? args.pos[1].c_str() : nullptr);
    return 0;
}

} // namespace

VXPROBE_COMMAND("vlx", "IN.vlx [OUT.vlx]", cmdVlx);
