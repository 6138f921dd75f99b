// vxprobe ops2sg: operator lines from a file (one a line) into crystal record 0, then xyz2space;
// prints the result, the symbols it wrote and the lines left.
#include "probe.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setlat
#include "framework/progconst.h"
#include "framework/textutil.h"    // xgets, trim
#include "symmetry/crystalrec.h"
#include "symmetry/xyz2space.h"

#include <cstdio>
#include <cstring>

namespace {
int cmdOps2sg(const ProbeArgs& args, ScriptedUi&)
{
    if (args.pos.size() != 1) return probeUsage("ops2sg");
    geninit();
    initprog();
    bc.irec = 0;
    _symm& r = symm[0];
    FILE* f = fopen(args.pos[0].c_str(), "r");
    if (!f) {
        fprintf(stderr, "vxprobe: cannot open %s\n", args.pos[0].c_str());
        return 2;
    }
    char buf[256];
    while (xgets(buf, sizeof buf, f)) {
        char* nl = strchr(buf, '\n');
        if (nl) *nl = '\0';
        trim(buf, true, true, false, static_cast<int>(sizeof buf));
        if (!buf[0]) continue;
        if (r.nsym >= MAXSYMOP) {
            fprintf(stderr, "vxprobe: more than %d lines\n", MAXSYMOP);
            fclose(f);
            return 2;
        }
        copystr(r.symline[r.nsym++], buf);
    }
    fclose(f);
    r.acentric = args.has("centric") ? 0 : 1;
    const std::string lat = args.get("lattice", "P");
    copystr(r.latlet, lat.c_str());
    // setlat knows P to R; S and T are the two other settings of the rhombohedral centring.
    r.latcode = lat == "S" ? LAT_S : lat == "T" ? LAT_T : setlat(lat.c_str());
    const int rc = xyz2space();
    printf("result %d\n", rc);
    printf("hallsym \"%s\"\n", r.hallsym);
    printf("hmsym \"%s\"\n", r.hmsym);
    printf("sgnum %d\n", r.sgnum);
    printf("sgnumtxt \"%s\"\n", r.sgnumtxt);
    printf("latlet \"%s\"\n", r.latlet);
    printf("latcode %d\n", r.latcode);
    printf("acentric %d\n", r.acentric);
    printf("invoff %d\n", r.invoff);
    printf("nsym %d\n", r.nsym);
    for (int i = 0; i < r.nsym; ++i) printf("line %d \"%s\"\n", i + 1, r.symline[i]);
    return 0;
}
}  // namespace

VXPROBE_COMMAND("ops2sg", "FILE [--centric] [--lattice L]", cmdOps2sg);
