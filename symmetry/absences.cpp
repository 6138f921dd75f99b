// Systematic absences, the precession pattern's long-lived group, and the powder pattern's
// reflection list: one reflection of each class of equivalents with its multiplicity.
#include "symmetry/absences.h"

#include "framework/jobstate.h"
#include "framework/modelutil.h"   // dspace
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"        // FreeSgGroupLists, iModPositive
#include "symmetry/sgrecord.h"     // patterngroup

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {
// (h, k, l) as a row vector times the rotation part: hR.
void hklTimesR(const int* R, int h, int k, int l, int out[3])
{
    for (int c = 0; c < 3; ++c) out[c] = h * R[c] + k * R[3 + c] + l * R[6 + c];
}

const char* InconsistentMsg = "Internal Error: Inconsistent symmetry matrices";
}  // namespace

int IsSysAbsent_hkl(const T_SgGroup* g, int h, int k, int l, int* restriction)
{
    if (restriction) *restriction = -1;
    if (!g || !g->ListSeitzMx || g->ListCount <= 0) return 0;
    const int n = g->ListCount;
    const T_LatticeInfo* lat = g->Lattice ? g->Lattice : &LI_P;
    const bool centric = g->CentreFlag == -1;
    int first = -1;
    bool mismatch = false;
    for (int i = 0; i < n; ++i) {
        const T_RTMx& s = g->ListSeitzMx[i];
        int hr[3];
        hklTimesR(s.Rot, h, k, l, hr);
        const bool friedel = hr[0] == -h && hr[1] == -k && hr[2] == -l;
        const bool self = hr[0] == h && hr[1] == k && hr[2] == l;
        if (!friedel && !self) continue;
        for (int j = 0; j < lat->VecCount; ++j) {
            const int* v = lat->Vec[j];
            const int th = iModPositive((s.Tr[0] + v[0]) * h + (s.Tr[1] + v[1]) * k + (s.Tr[2] + v[2]) * l, 12);
            if (friedel) {
                if (th != 0 && centric) return -(i + 1 + j * n);
                if (first < 0) first = th;
                else if (th != first) mismatch = true;
            } else if (th != 0) {
                return i + 1 + j * n;
            }
        }
    }
    if (mismatch) SetSgError(InconsistentMsg);
    if (restriction) *restriction = centric ? 0 : first;
    return 0;
}

int testhkl(int h, int k, int l)
{
    const int r = IsSysAbsent_hkl(&MySgGroup, h, k, l, nullptr);
    return SgError ? -1 : r;
}

void killsggroup()
{
    FreeSgGroupLists(&MySgGroup);
}

int IsSuppressed_hkl(const T_SgGroup* g, int minh, int mink, int minl, int maxk, int maxl, int h, int k, int l)
{
    auto before = [&](const int t[3]) {
        if (t[0] < minh || t[0] > h || t[1] < mink || t[1] > maxk || t[2] < minl || t[2] > maxl) return false;
        if (t[0] != h) return t[0] < h;
        if (t[1] != k) return t[1] < k;
        return t[2] < l;
    };
    const int mate[3] = {-h, -k, -l};
    if (before(mate)) return -1;
    if (!g || !g->ListSeitzMx) return 0;
    for (int i = 1; i < g->ListCount; ++i) {
        int t[3];
        hklTimesR(g->ListSeitzMx[i].Rot, h, k, l, t);
        if (before(t)) return i + 1;
        const int neg[3] = {-t[0], -t[1], -t[2]};
        if (before(neg)) return -(i + 1);
    }
    return 0;
}

namespace {
// The index ranges a reflection list walks: h from 0, k and l over [kmin, kmax] x [lmin, lmax].
struct HklRegion {
    int kmin, kmax, lmin, lmax;
    bool holds(int k, int l) const { return k >= kmin && k <= kmax && l >= lmin && l <= lmax; }
};

// The main ranges by crystal system. For Laue classes -3 and -31m on hexagonal axes they do
// not meet every class of equivalents (the class of 1 1 -1 in P -3 has no member with h, k and
// l all non-negative); the rest of the half box h >= 0 is walked after them, see makehkl.
HklRegion mainRegion(const T_SgGroup& g, int maxk, int maxl)
{
    HklRegion r = {0, maxk, 0, maxl};
    switch (g.CrystalSystem) {
    case XS_Triclinic:
        r.kmin = -maxk;
        r.lmin = -maxl;
        break;
    case XS_Monoclinic:
        if (g.UniqueAxis == 'z') r.kmin = -maxk;
        else r.lmin = -maxl;
        break;
    case XS_Trigonal:
        if (g.UniqueDirCode == '*') r.kmin = -maxk;   // rhombohedral axes
        break;
    default:
        break;
    }
    return r;
}

// Position of a reflection in the walk: the main region first, then the rest of the half box
// in the quarters k >= 0 with l < 0, k < 0 with l >= 0, k < 0 with l < 0; -1 outside the box.
int walkRegion(const HklRegion& main, int maxh, int maxk, int maxl, int h, int k, int l)
{
    if (h < 0 || h > maxh || k < -maxk || k > maxk || l < -maxl || l > maxl) return -1;
    if (main.holds(k, l)) return 0;
    if (k >= 0) return 1;
    return l >= 0 ? 2 : 3;
}

// Non-zero when a member of the class of (h, k, l) (hR or -hR) comes earlier in the walk.
bool metBefore(const T_SgGroup& g, const HklRegion& main, int maxh, int maxk, int maxl, int h, int k, int l)
{
    const int here = walkRegion(main, maxh, maxk, maxl, h, k, l);
    for (int i = 0; i < g.ListCount; ++i) {
        int t[3];
        hklTimesR(g.ListSeitzMx[i].Rot, h, k, l, t);
        for (int sign = 1; sign >= -1; sign -= 2) {
            const int a = sign * t[0], b = sign * t[1], c = sign * t[2];
            const int there = walkRegion(main, maxh, maxk, maxl, a, b, c);
            if (there < 0) continue;
            if (there < here) return true;
            if (there == here && (a < h || (a == h && (b < k || (b == k && c < l))))) return true;
        }
    }
    return false;
}

// The member of the class of (h, k, l) (every hR and -hR) by which the list names it: the one
// with h >= k >= l >= 0 where the class has such a member (the first of them in decreasing
// order of h, then k, then l), as crystallographers name 2 0 0 and 5 3 1 of a cubic class;
// else one with h >= 0 and the fewest minus signs (0 0 2 rather than 0 0 -2): (h, k, l) itself
// where it has that few, else the first of them in decreasing order. The spacing and the
// multiplicity are those of the whole class.
void namedmember(const T_SgGroup& g, int& h, int& k, int& l)
{
    auto minuses = [](int a, int b, int c) { return (a < 0) + (b < 0) + (c < 0); };
    auto later = [](int a, int b, int c, const int* than) {
        return a < than[0] || (a == than[0] && (b < than[1] || (b == than[1] && c <= than[2])));
    };
    int best[3] = {0, 0, 0}, fewest[3] = {h, k, l};
    bool found = false;
    int least = minuses(h, k, l);
    for (int i = 0; i < g.ListCount; ++i) {
        int t[3];
        hklTimesR(g.ListSeitzMx[i].Rot, h, k, l, t);
        for (int sign = 1; sign >= -1; sign -= 2) {
            const int a = sign * t[0], b = sign * t[1], c = sign * t[2];
            const int m = minuses(a, b, c);
            const bool own = fewest[0] == h && fewest[1] == k && fewest[2] == l;
            if (a >= 0 && (m < least || (m == least && !own && !later(a, b, c, fewest)))) {
                least = m;
                fewest[0] = a;
                fewest[1] = b;
                fewest[2] = c;
            }
            if (!(a >= b && b >= c && c >= 0)) continue;
            if (found && later(a, b, c, best)) continue;
            best[0] = a;
            best[1] = b;
            best[2] = c;
            found = true;
        }
    }
    const int* named = found ? best : fewest;
    h = named[0];
    k = named[1];
    l = named[2];
}

// Multiplicity of (h, k, l): twice the number of distinct hR, a triple and its negative
// counting as one; 0 when the operations are inconsistent.
int multiplicity(const T_SgGroup& g, int h, int k, int l)
{
    int seen[24][3];
    int count = 0;
    for (int i = 0; i < g.ListCount; ++i) {
        int t[3];
        hklTimesR(g.ListSeitzMx[i].Rot, h, k, l, t);
        bool known = false;
        for (int s = 0; s < count && !known; ++s)
            known = (seen[s][0] == t[0] && seen[s][1] == t[1] && seen[s][2] == t[2]) ||
                    (seen[s][0] == -t[0] && seen[s][1] == -t[1] && seen[s][2] == -t[2]);
        if (known) continue;
        if (count == 24) return 0;
        memcpy(seen[count], t, sizeof t);
        ++count;
    }
    if (count == 0 || g.ListCount % count != 0) return 0;
    return 2 * count;
}
}  // namespace

namespace {
// Past this many records a list would take more memory than any pattern is worth; a list cut
// there keeps its reflections of largest spacing, and says so.
const long REFLCEILING = 1L << 22;

// Decreasing spacing; records of equal spacing keep the order in which the walk met them.
bool widerfirst(const _hklrec& a, const _hklrec& b) { return a.dsp > b.dsp; }

// Keeps the keep records of largest spacing, sorted, in the order of the walk among equals.
void cutto(std::vector<_hklrec>& list, size_t keep)
{
    std::stable_sort(list.begin(), list.end(), widerfirst);
    if (list.size() > keep) list.resize(keep);
}
}  // namespace

void makehkl(int maxh, int maxk, int maxl)
{
    const int rec = bc.irec == 1 ? 1 : 0;
    _symm& r = symm[rec];
    SgError = nullptr;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    if (patterngroup(r, g) != 0) {
        FreeSgGroupLists(&g);
        ui().message(SgError ? SgError : "", "Message");
        return;
    }

    // The walk collects every reflection; the list is sorted once at the end. A limit in
    // bc.maxrefl (above 0) keeps, as the list has always held, maxrefl - 1 records: the ones of
    // largest spacing, so that a cut list lacks only the highest angles.
    long limit = bc.maxrefl > 0 ? static_cast<long>(bc.maxrefl) - 1 : REFLCEILING;
    if (limit > REFLCEILING) limit = REFLCEILING;
    if (limit < 0) limit = 0;
    const size_t keep = static_cast<size_t>(limit);
    std::vector<_hklrec> list;
    size_t found = 0;     // reflections the walk accepted
    bool cut = false;     // some were dropped on the way
    const HklRegion main = mainRegion(g, maxk, maxl);
    bool stop = false;
    for (int region = 0; region < 4 && !stop; ++region) {
        for (int h = 0; h <= maxh && !stop; ++h) {
            for (int k = -maxk; k <= maxk && !stop; ++k) {
                for (int l = -maxl; l <= maxl && !stop; ++l) {
                    if (walkRegion(main, maxh, maxk, maxl, h, k, l) != region) continue;
                    if (h == 0 && k == 0 && l == 0) continue;
                    // The main region follows the classic walk: absence and consistency tested
                    // for every triple. The rest of the box only adds the classes the main
                    // region missed, so its triples are tested only when they are new.
                    const int absent = IsSysAbsent_hkl(&g, h, k, l, nullptr);
                    if (SgError) {
                        stop = true;
                        break;
                    }
                    if (region > 0 && (absent || metBefore(g, main, maxh, maxk, maxl, h, k, l))) continue;
                    const int mult = multiplicity(g, h, k, l);
                    if (mult == 0) {
                        SetSgError(InconsistentMsg);
                        stop = true;
                        break;
                    }
                    if (region == 0 && (absent || IsSuppressed_hkl(&g, 0, main.kmin, main.lmin, main.kmax, main.lmax, h, k, l)))
                        continue;
                    const double d = dspace(h, k, l);
                    const double s = bc.lambda1 / (2.0 * d);
                    if (!(s <= 1.0)) continue;
                    if (asin(s) / wxgen.degrad > bc.thmax) continue;
                    _hklrec one;
                    memset(&one, 0, sizeof one);
                    one.dsp = d;
                    one.h = h;
                    one.k = k;
                    one.l = l;
                    namedmember(g, one.h, one.k, one.l);
                    one.mult = mult;
                    try {
                        // Cut back to the limit now and then, so a limited list stays small.
                        if (list.size() > keep + keep / 2) cutto(list, keep);
                        list.push_back(one);
                        ++found;
                    } catch (const std::bad_alloc&) {
                        cut = true;
                        stop = true;
                    }
                }
            }
        }
    }
    cutto(list, keep);
    if (!hklroom(rec, static_cast<long>(list.size()))) {
        list.resize(static_cast<size_t>(form[rec].room()));
        cut = true;
    }
    if (!list.empty()) memcpy(form[rec].data(), list.data(), list.size() * sizeof(_hklrec));
    bc.nrefl[rec] = static_cast<int>(list.size());
    if (cut || found > keep) ui().message("Limit exceeded for hkls", "Message");
    FreeSgGroupLists(&g);
}

