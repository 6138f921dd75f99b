// Shared steps of the structure subcommands of vxprobe (cell, transform, bonds, expand):
// reading the input vlx, completing a record given by its symbol only, printing positions and
// atoms, and handing the transformed structure on as the input of a vlx file.
#ifndef VELDRIX_TESTS_PROBE_CMD_STRUCTURE_H
#define VELDRIX_TESTS_PROBE_CMD_STRUCTURE_H

#include "probe.h"

#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace probestruct {

// An absolute form of path, so that a change of the working directory does not lose it.
inline std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// The install directory: --instdir (given without a value: none), else VELDRIX_INSTDIR of
// the environment.
inline void setinstdir(const ProbeArgs& args)
{
    std::string d;
    if (args.has("instdir")) d = args.get("instdir");
    else if (getenv("VELDRIX_INSTDIR")) d = getenv("VELDRIX_INSTDIR");
    copystr(wxgen.instdir, absolute(d).c_str());
}

// A record that names its group but holds no operator lines gets them from the symbol.
inline void completerecord(int r)
{
    if (symm[r].nsym > 0 || symm[r].hmsym[0] == '\0') return;
    const int keep = bc.irec;
    bc.irec = r;
    symm[r].symsrc = 0;
    if (r == 1) {
        // The file does not keep the transformed cell; the checks need one.
        memcpy(symm[1].cell, symm[0].cell, sizeof symm[1].cell);
    }
    setisyst();
    assignsym(0);
    bc.irec = keep;
}

// Program state and the input file; false after the reader's message.
inline bool load(const std::string& path)
{
    geninit();
    initapp();
    if (!rdfile(absolute(path).c_str())) return false;
    completerecord(0);
    completerecord(1);
    return true;
}

// A coordinate as printed: values that round to zero from below print as 0.
inline double clean(double x)
{
    const double r = std::round(x * 100000.0) / 100000.0;
    return r == 0.0 ? 0.0 : r;
}

inline void printatoms(const char* tag, const _atrec* a, int n)
{
    for (int i = 0; i < n; ++i) {
        printf("%s %d %s %d %.5f %.5f %.5f itf %d", tag, i + 1, a[i].label, a[i].itype, clean(a[i].xyz[0]),
               clean(a[i].xyz[1]), clean(a[i].xyz[2]), a[i].itf);
        for (int j = 0; j < a[i].nsub && j < MAXSUB; ++j) printf(" %s:%s:%g", a[i].sub[j].label, a[i].sub[j].elem, a[i].sub[j].sof);
        printf("\n");
    }
}

// The transformed structure becomes the input structure (both records alike), as the
// program's Transformed to Input does, so that it can be written as a vlx file.
// The transformed array takes the input array's place (nothing is copied, which matters
// for a large cell); the old input array is freed.
inline bool newtoinput()
{
    symm[0] = symm[1];
    free(inat[0]);
    inat[0] = nullptr;
    bc.inatcap = 0;
    bc.inatcnt = 0;
    const int n = inat[1] ? bc.newcnt : 0;
    if (n > 0 && bc.newcap >= n) {
        inat[0] = inat[1];
        bc.inatcap = bc.newcap;
        inat[1] = nullptr;
        bc.newcap = 0;
        bc.newcnt = 0;
    } else {
        inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, n + 1));
        if (!inat[0]) return false;
        if (n > 0) memcpy(inat[0], inat[1], sizeof(_atrec) * n);
    }
    bc.inatcnt = n;
    bc.irec = 0;
    return true;
}

// Reads "p/q" or a plain number.
inline bool fraction(const std::string& s, double& v)
{
    const char* p = s.c_str();
    char* end = nullptr;
    v = strtod(p, &end);
    if (end == p) return false;
    if (*end == '/') {
        const char* q = end + 1;
        const double d = strtod(q, &end);
        if (end == q || d == 0.0) return false;
        v /= d;
    }
    return *end == '\0';
}

inline bool fractions(const ProbeArgs& args, const char* name, size_t n, double* out)
{
    const auto v = args.values(name);
    if (v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!fraction(v[i], out[i])) return false;
    return true;
}

} // namespace probestruct

#endif
