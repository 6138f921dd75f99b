// vxprobe hkl-reindex: an HKL file re-indexed with a matrix, with the dialog's column check.
#include "cmd_structure.h"

#include "structure/hklreindex.h"
#include "structure/stdmatrix.h"

namespace {

int cmdHklReindex(const ProbeArgs& args, ScriptedUi&)
{
    using namespace probestruct;
    if (args.pos.size() != 2) return probeUsage("hkl-reindex");
    geninit();
    initapp();
    _convfields f;
    // Fills f before the flags overwrite parts of it, so without --cols the loaded hklcol values
    // stand.
    loadconvfields(f);
    if (!fractions(args, "matrix", 9, f.xmat)) return probeUsage("hkl-reindex");
    if (args.has("cols")) {
        const auto v = args.values("cols");
        if (v.size() != 3) return probeUsage("hkl-reindex");
        for (int i = 0; i < 3; ++i) f.hklcol[i] = atoi(v[i].c_str());
    }
    // Must come before the re-indexing call, which receives only the two paths and so depends on
    // the stored state for the matrix and columns.
    storeconvfields(f);
    reindexhklfiles(args.pos[0].c_str(), args.pos[1].c_str());
    return 0;
}

} // namespace

VXPROBE_COMMAND("hkl-reindex", "IN.hkl OUT.hkl --matrix m11 .. m33 [--cols h k l]", cmdHklReindex);
