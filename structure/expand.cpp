// Layer expansion of the input structure along one cell axis.
#include "structure/expand.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "symmetry/assignsym.h"   // setsymp1
#include "symmetry/crystalrec.h"
#include "symmetry/symxyz.h"      // RTMx2XYZ
#include "symmetry/xyz2space.h"   // linesgroup

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Scales one edge of crystal record 0 and recomputes the input atoms' fractional coordinates, so
// that along the axis each slab's atoms keep their real distance from its centre. The five
// settings here are shared state: expandapply writes them, and expand and expandsymmetry read
// them. The symmetry is handled around that step: expandsplit must sort the operations while the
// record still describes the unexpanded structure, and expandsymmetry uses the two lists once
// expand has succeeded.
double expfac = 2.0;
int iexpand = 2;
int nxdiv = 1;
bool atzero = true;
double toler = 0.0001;

namespace {
// Fractional range along the axis and the point its atoms keep their distance from. The centre
// need not be the middle: the half slabs at the cell ends have it at 0 and 1.
struct Slab {
    double lower;
    double upper;
    double centre;
};
} // namespace

bool expand()
{
    const int k = iexpand;
    const double f = expfac;
    // Tested before anything is written, so false means an untouched structure. The negated
    // comparison also refuses a NaN factor.
    if (k < 0 || k > 2 || !(f > 0.0)) return false;
    const int n = nxdiv;
    const double t = toler;
    symm[0].cell[k] *= f;

    // The slab table has as many entries as the planes ask for.
    std::vector<Slab> slabs;
    if (n >= 1) {
        // With 2 planes, atzero gives 0 to 0.5 and 0.5 to 1, centred on 0.25 and 0.75; otherwise
        // the slabs are 0 to 0.25, 0.25 to 0.75 and 0.75 to 1, centred on 0, 0.5 and 1.
        if (atzero) {
            for (int i = 0; i < n; ++i)
                slabs.push_back({static_cast<double>(i) / n, static_cast<double>(i + 1) / n, (2.0 * i + 1) / (2.0 * n)});
        } else {
            slabs.push_back({0.0, 1.0 / (2.0 * n), 0.0});
            for (int i = 1; i < n; ++i)
                slabs.push_back({(2.0 * i - 1) / (2.0 * n), (2.0 * i + 1) / (2.0 * n), static_cast<double>(i) / n});
            slabs.push_back({(2.0 * n - 1) / (2.0 * n), 1.0, 1.0});
        }
    }

    if (!inat[0]) return true;
    for (int a = 0; a < bc.inatcnt; ++a) {
        double x = inat[0][a].xyz[k];
        if (std::isfinite(x)) {
            x -= floor(x);   // the same as adding or subtracting 1 until x lies in [0, 1)
            if (x > 0.999999) x -= 1.0;
        }
        for (const Slab& s : slabs) {
            if (x < s.lower - t) continue;
            if (x < s.lower + t) break;       // on the slab boundary: moves with the cell
            // An atom on the upper boundary is left to the next slab, whose lower test catches it;
            // after the last slab x stays as it is.
            if (x > s.upper - t) continue;
            // Dividing the offset by the factor cancels the longer edge: with factor 2 and centre
            // 0.5, x = 0.3 becomes 0.4, which is 2 from the centre on an edge of 10 and still 2 on
            // one of 20.
            x = s.centre - (s.centre - x) / f;
            break;
        }
        inat[0][a].xyz[k] = x;
    }
    return true;
}

void expandsplit(const _symm& rec, int axis, int planes, std::vector<GroupOp>& kept, std::vector<GroupOp>& broken)
{
    kept.clear();
    broken.clear();
    if (axis < 0 || axis > 2) return;
    for (const GroupOp& op : groupops(rec)) {
        bool apart = true;   // the axis goes to itself alone, and no other axis into it
        for (int j = 0; j < 3; ++j)
            if (j != axis && (op.rot[axis][j] != 0 || op.rot[j][axis] != 0)) apart = false;
        apart = apart && (op.rot[axis][axis] == 1 || op.rot[axis][axis] == -1);
        bool whole = true;
        if (planes >= 1) {
            // With 2 planes a shift of 1/2 is one whole slab and passes, while 1/3 gives 0.667 and
            // breaks.
            const double slabs = op.t[axis] * planes;
            whole = std::fabs(slabs - std::round(slabs)) < 1e-6;
        }
        (apart && whole ? kept : broken).push_back(op);
    }
}

std::string expandopline(const GroupOp& op)
{
    T_RTMx m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.Rot[3 * i + j] = op.rot[i][j];
        // Translations are stored in twelfths, so 1/3 becomes 4; the remainder turns a value
        // rounded up to 12, a full cell, into 0.
        m.Tr[i] = static_cast<int>(std::lround(op.t[i] * 12.0)) % 12;
    }
    const char* t = RTMx2XYZ(&m);
    return t ? t : "";
}

bool expandsymmetry(const std::vector<GroupOp>& kept, const std::vector<GroupOp>& broken)
{
    if (broken.empty() || kept.empty()) return false;
    _symm& r = symm[0];
    const char* sym = r.symsrc == 1 ? r.hallsym : r.symsrc == 2 ? r.sgnumtxt : r.hmsym;
    std::string group = r.symopt == SYMOPT_CUSTOM || !sym[0] ? std::string("the group of the operator lines")
                                                              : "the space group " + std::string(sym, strnlen(sym, 40));
    const char axis = "abc"[iexpand < 0 || iexpand > 2 ? 2 : iexpand];
    char head[400];
    snprintf(head, sizeof head,
             "After the expansion along %c, %d of the %d operations of %s no longer fit the structure (such as %s): "
             "they move atoms along %c by a fraction of the cell or turn %c into another axis, and so relate atoms "
             "of different layers.",
             axis, static_cast<int>(broken.size()), static_cast<int>(kept.size() + broken.size()), group.c_str(),
             expandopline(broken.front()).c_str(), axis, axis);
    std::string q = std::string(head) + "\n\nYes: ";
    if (kept.size() == 1) {
        q += "P1 for the expanded structure";
    } else {
        q += "the " + std::to_string(kept.size()) + " operations that still fit as its operator lines (";
        for (size_t i = 0; i < kept.size() && i < 4; ++i) q += (i ? "; " : "") + expandopline(kept[i]);
        q += kept.size() > 4 ? "; ...)" : ")";
    }
    q += "\nNo: keep " + group;
    if (ui().ask(q.c_str(), "Expand Layers", UI_BTN_YES_NO) != UI_YES) return false;

    const int irec = bc.irec;
    bc.irec = 0;
    if (kept.size() == 1) {
        setsymp1();
    } else {
        // The operations as lines of their own, with the symbols of the group they form.
        const int n = static_cast<int>(kept.size() < size_t(MAXSYMOP) ? kept.size() : size_t(MAXSYMOP));
        memset(r.symline, 0, sizeof r.symline);
        for (int i = 0; i < n; ++i) copystr(r.symline[i], expandopline(kept[static_cast<size_t>(i)]).c_str());
        r.nsym = n;
        // The kept operations already include the centring and inversion ones written out, so the
        // record must not add either again.
        r.latcode = LAT_P;
        copystr(r.latlet, "P");
        r.acentric = 1;
        r.invoff = 0;
        r.symopt = SYMOPT_CUSTOM;
        r.matok = 0;
        // The old symbols go first, so that none stays behind when linesgroup finds no group for
        // the lines.
        r.hmsym[0] = r.hallsym[0] = r.sgnumtxt[0] = '\0';
        r.sgnum = 0;
        LinesGroup lg;
        if (linesgroup(r, lg)) {
            copystr(r.hmsym, lg.hmsym);
            copystr(r.hallsym, lg.hallsym);
            copystr(r.sgnumtxt, lg.sgnumtxt);
            r.sgnum = lg.sgnum;
        }
    }
    bc.irec = irec;
    return true;
}
