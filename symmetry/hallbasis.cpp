// A Hall symbol's change of basis "(x-z,y,z)": read from the symbol's end, and the group the
// symbol builds referred to the new axes (see hallbasis.h).
#include "symmetry/hallbasis.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"   // BuildSgGroup
#include "symmetry/symxyz.h"     // ParseSymXYZ

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {


// The most operations a record holds: a change to a cell larger than the symbol's by more than
// this factor gives more centring translations than that, and a cell as much smaller would
// give the group as many translations of its own that the symbol's group lacks.
const long long BasisVolumeMax = MAXSYMOP;
// Operations referred to the new basis with a coefficient beyond this are refused: they are
// no operations of a record (OpSet::crystallographic), and products of two stay inside an int.
const long long ChangedRotMax = OpSet::RotMax;

long long wideDeterminant(const int* m)
{
    const long long a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

void wideAdjugate(const int* m, long long* r)
{
    const long long a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    r[0] = e * i - f * h;
    r[1] = c * h - b * i;
    r[2] = b * f - c * e;
    r[3] = f * g - d * i;
    r[4] = a * i - c * g;
    r[5] = c * d - a * f;
    r[6] = d * h - e * g;
    r[7] = b * g - a * h;
    r[8] = a * e - b * d;
}

long long wideGcd(long long a, long long b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b) {
        const long long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Whether the text of a change has a number beyond OpSet::BasisMax, which the parser refuses.
bool beyondBasisMax(const char* op)
{
    for (const char* p = op; *p;) {
        if (!isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        long value = 0;
        for (; isdigit(static_cast<unsigned char>(*p)); ++p)
            if (value <= OpSet::BasisMax) value = 10 * value + (*p - '0');
        if (value > OpSet::BasisMax) return true;
    }
    return false;
}

// False, with the message of what the change asks, when the new cell is more than
// BasisVolumeMax times larger or smaller than the symbol's: its volume is 1728 / det of the
// symbol's.
bool basisVolumeHeld(long long det)
{
    const long long g = wideGcd(1728, det);
    const long long larger = 1728 / g, smaller = (det < 0 ? -det : det) / g;
    if (larger <= BasisVolumeMax * smaller && smaller <= BasisVolumeMax * larger) return true;
    if (SgError != nullptr) return false;
    char ratio[48];
    if (smaller == 1) snprintf(ratio, sizeof ratio, "%lld times the volume", larger);
    else snprintf(ratio, sizeof ratio, "%lld/%lld of the volume", larger, smaller);
    char msg[160];
    snprintf(msg, sizeof msg, "Error: Change of basis in Hall symbol asks for a cell of %s, beyond the %lld operations of a record",
             ratio, BasisVolumeMax);
    copystr(SgErrorBuffer, msg);
    SgError = SgErrorBuffer;
    return false;
}


// V W V^-1 with t' = V t + v - W' v: an operation referred to the basis of the change. False
// when W' or t' has a fraction (of a twelfth for t'): the new axes are no axes of the group's
// lattice, as a change whose determinant is not 1 or -1 may give them.
// 1 when referred, 0 for a fraction, -1 when a coefficient of W' is beyond ChangedRotMax (W is
// an operation of the engine, its coefficients 1, 0 or -1).
enum { OpChanged = 1, OpNoAxes = 0, OpTooLarge = -1 };
int changedOp(const T_RTMx& w, const BasisChange& b, T_RTMx& n)
{
    long long nw[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            long long sum = 0;
            for (int k = 0; k < 3; ++k) sum += static_cast<long long>(b.n[3 * r + k]) * w.Rot[3 * k + c];
            nw[3 * r + c] = sum;
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            long long sum = 0;
            for (int k = 0; k < 3; ++k) sum += nw[3 * r + k] * b.adj[3 * k + c];
            if (sum % b.det != 0) return OpNoAxes;
            const long long rot = sum / b.det;
            if (rot > ChangedRotMax || rot < -ChangedRotMax) return OpTooLarge;
            n.Rot[3 * r + c] = static_cast<int>(rot);
        }
    for (int r = 0; r < 3; ++r) {
        long long vt = 0, wv = 0;
        for (int k = 0; k < 3; ++k) {
            vt += static_cast<long long>(b.n[3 * r + k]) * w.Tr[k];
            wv += static_cast<long long>(n.Rot[3 * r + k]) * b.v[k];
        }
        if (vt % 12 != 0) return OpNoAxes;
        const long long t = (vt / 12 + b.v[r] - wv) % 12;
        n.Tr[r] = static_cast<int>(t < 0 ? t + 12 : t);
    }
    return OpChanged;
}

void setBasisError(int changed)
{
    if (changed == OpTooLarge)
        SetSgError("Error: Change of basis in Hall symbol gives operations with coefficients beyond 1000");
    else
        SetSgError("Error: Change of basis in Hall symbol gives no axes of the lattice");
}

// The translations of the cell: a change to a larger cell makes them centring translations.
void addCellTranslations(std::vector<T_RTMx>& gens)
{
    for (int k = 0; k < 3; ++k) {
        T_RTMx t = OpSet::identity();
        t.Tr[k] = 12;
        gens.push_back(t);
    }
}

}  // namespace

int splitChangeOfBasis(const char* text, char* head, size_t size, BasisChange& b)
{
    copystr(head, size, text);
    char* open = strrchr(head, '(');
    if (!open) return 0;
    char* close = strchr(open, ')');
    bool letters = false;
    for (const char* p = open + 1; *p && p != close; ++p)
        if (strchr("xyzXYZ", *p)) letters = true;
    if (!letters) return 0;
    if (!close) {
        SetSgError("Error: Change of basis in Hall symbol not closed");
        return -1;
    }
    for (const char* p = close + 1; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '_') {
            SetSgError("Error: Illegal character in Hall symbol");
            return -1;
        }
    *close = '\0';
    char op[64];
    copystr(op, open + 1);
    *open = '\0';
    // An operator as a line writes it, else one with fractions for coefficients.
    T_RTMx v;
    bool read = ParseSymXYZ(op, &v) == 0;
    if (read) {
        for (int k = 0; k < 9; ++k) b.n[k] = 12 * v.Rot[k];
        for (int k = 0; k < 3; ++k) b.v[k] = v.Tr[k];
    } else {
        read = OpSet::parsebasis(op, b.n, b.v);
    }
    if (!read && beyondBasisMax(op)) {
        SetSgError("Error: Change of basis in Hall symbol has a number beyond 1000");
        return -1;
    }
    b.det = read ? wideDeterminant(b.n) : 0;
    if (b.det == 0) {
        SetSgError("Error: Illegal change of basis in Hall symbol");
        return -1;
    }
    if (!basisVolumeHeld(b.det)) return -1;
    wideAdjugate(b.n, b.adj);   // the transposed cofactors
    return 1;
}

// Refers the group built from a symbol to another basis: every operation W, each centring
// translation, the translations of the cell and the inversion become V W V^-1, and the group
// is built again from them, so that its lattice, centre and table row are found as they are
// for operator lines.
int changeBasis(T_SgGroup* SgGroup, const BasisChange& b)
{
    std::vector<T_RTMx> ops(SgGroup->ListSeitzMx, SgGroup->ListSeitzMx + SgGroup->ListCount);
    const T_LatticeInfo* lat = SgGroup->Lattice ? SgGroup->Lattice : &LI_P;
    for (int k = 1; k < lat->VecCount; ++k)
        ops.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {lat->Vec[k][0], lat->Vec[k][1], lat->Vec[k][2]}});
    addCellTranslations(ops);
    if (SgGroup->CentreFlag != 0) ops.push_back({{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}});
    const T_TabSgNameRow* row = SgGroup->TabRow;
    if (ResetSgGroup(SgGroup) < 0) {
        SetSgError("Not enough core");
        return -1;
    }
    SgGroup->TabRow = row;
    for (const T_RTMx& w : ops) {
        T_RTMx n;
        const int changed = changedOp(w, b, n);
        if (changed != OpChanged) {
            setBasisError(changed);
            return -1;
        }
        if (Add2ListSeitzMx(SgGroup, &n) < 0) return -1;
    }
    if (SgGroup->LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(SgGroup, SgGroup->Lattice) < 0) return -1;
        SgGroup->LatticeTrState = 1;
    }
    return 0;
}

int HallBasisOps(const char* text, std::vector<T_RTMx>& ops)
{
    ops.clear();
    char head[128];
    BasisChange basis;
    const char* saved = SgError;
    char kept[SgErrorBufferSize];
    copystr(kept, saved ? saved : "");
    SgError = nullptr;
    const int changed = splitChangeOfBasis(text ? text : "", head, sizeof head, basis);
    // The parser writes the symbol's lattice into the current record; these operations are
    // only looked at.
    _symm* rec = bc.irec == 0 || bc.irec == 1 ? &symm[bc.irec] : nullptr;
    char latlet[sizeof rec->latlet] = "";
    int latcode = 0;
    if (rec) {
        memcpy(latlet, rec->latlet, sizeof latlet);
        latcode = rec->latcode;
    }
    int result = changed > 0 ? 1 : changed;
    if (changed > 0) {
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        if (BuildSgGroup(&g, head, 1, 0, true) != 0) {
            result = -1;
        } else {
            // Generators of the whole group: its listed operations, its centring and the
            // inversion its completion took out.
            std::vector<T_RTMx> gens(g.ListSeitzMx, g.ListSeitzMx + g.ListCount);
            const T_LatticeInfo* lat = g.Lattice ? g.Lattice : &LI_P;
            for (int k = 1; k < lat->VecCount; ++k)
                gens.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {lat->Vec[k][0], lat->Vec[k][1], lat->Vec[k][2]}});
            addCellTranslations(gens);
            if (g.CentreFlag == -1) gens.push_back({{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}});
            OpSet given, group;
            bool axes = true;
            for (const T_RTMx& w : gens) {
                T_RTMx n;
                axes = axes && changedOp(w, basis, n) == OpChanged;
                if (axes) given.add(n);
            }
            if (axes && given.close(group)) {
                ops = group.ops();
            } else {
                ops.clear();
                result = -1;
            }
        }
        FreeSgGroupLists(&g);
    }
    if (rec) {
        memcpy(rec->latlet, latlet, sizeof latlet);
        rec->latcode = latcode;
    }
    if (saved == SgErrorBuffer) copystr(SgErrorBuffer, kept);
    SgError = saved;
    return result;
}

