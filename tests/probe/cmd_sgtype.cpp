// vxprobe sgtype: groups of operations from a file (one a line, a group closed by a line "end")
// into the space-group type of each; prints one number a group (0 when none). An operation is
// an operator line, or twelve integers: the rotation row by row and the translation in twelfths
// (for bases whose rotations an operator line cannot write).
#include "probe.h"

#include "framework/textutil.h"   // xgets, trim
#include "symmetry/symxyz.h"      // ParseSymXYZ
#include "symmetry/sgtype.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
int cmdSgtype(const ProbeArgs& args, ScriptedUi&)
{
    if (args.pos.size() != 1) return probeUsage("sgtype");
    FILE* f = fopen(args.pos[0].c_str(), "r");
    if (!f) {
        fprintf(stderr, "vxprobe: cannot open %s\n", args.pos[0].c_str());
        return 2;
    }
    std::vector<T_RTMx> ops;
    bool bad = false;
    char buf[256];
    while (xgets(buf, sizeof buf, f)) {
        char* nl = strchr(buf, '\n');
        if (nl) *nl = '\0';
        trim(buf, true, true, false, static_cast<int>(sizeof buf));
        if (!buf[0]) continue;
        if (strcmp(buf, "end") == 0) {
            printf("%d\n", bad ? 0 : SpaceGroupTypeOfOps(ops.data(), static_cast<int>(ops.size())));
            ops.clear();
            bad = false;
            continue;
        }
        T_RTMx m;
        int* v[12];
        for (int i = 0; i < 9; ++i) v[i] = &m.Rot[i];
        for (int i = 0; i < 3; ++i) v[9 + i] = &m.Tr[i];
        int used = 0;
        if (sscanf(buf, "%d %d %d %d %d %d %d %d %d %d %d %d%n", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                   v[9], v[10], v[11], &used) == 12 && buf[used] == '\0')
            ops.push_back(m);
        else if (ParseSymXYZ(buf, &m) != 0) bad = true;
        else ops.push_back(m);
    }
    fclose(f);
    return 0;
}
}  // namespace

VXPROBE_COMMAND("sgtype", "FILE", cmdSgtype);
