// Seitz-matrix algebra, classification of rotation parts and closure of operation lists.
#include "symmetry/seitz.h"

#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <initializer_list>

void RotMx_t_Vector(int* R_t_V, const int* RotMx, const int* Vector, int FacTr)
{
    int r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = RotMx[3 * i] * Vector[0] + RotMx[3 * i + 1] * Vector[1] + RotMx[3 * i + 2] * Vector[2];
        if (FacTr > 0) r[i] = iModPositive(r[i], FacTr);
    }
    for (int i = 0; i < 3; ++i) R_t_V[i] = r[i];
}

void RotMxMultiply(int* rmxab, const int* rmxa, const int* rmxb)
{
    int r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = rmxa[3 * i] * rmxb[j] + rmxa[3 * i + 1] * rmxb[3 + j] + rmxa[3 * i + 2] * rmxb[6 + j];
    memcpy(rmxab, r, sizeof r);
}

void SeitzMxMultiply(T_RTMx* smxab, const T_RTMx* smxa, const T_RTMx* smxb)
{
    T_RTMx r;
    RotMxMultiply(r.Rot, smxa->Rot, smxb->Rot);
    RotMx_t_Vector(r.Tr, smxa->Rot, smxb->Tr, 0);
    for (int i = 0; i < 3; ++i) r.Tr[i] = iModPositive(r.Tr[i] + smxa->Tr[i], 12);
    *smxab = r;
}

void InverseRotMx(const int* m, int* inv)
{
    int r[9];
    r[0] = m[4] * m[8] - m[5] * m[7];
    r[1] = -m[1] * m[8] + m[2] * m[7];
    r[2] = m[1] * m[5] - m[2] * m[4];
    r[3] = -m[3] * m[8] + m[5] * m[6];
    r[4] = m[0] * m[8] - m[2] * m[6];
    r[5] = -m[0] * m[5] + m[2] * m[3];
    r[6] = m[3] * m[7] - m[4] * m[6];
    r[7] = -m[0] * m[7] + m[1] * m[6];
    r[8] = m[0] * m[4] - m[1] * m[3];
    memcpy(inv, r, sizeof r);
}

int deterRotMx(const int* m)
{
    // Computed in 64 bits from coefficients of at most 2^20, whose products stay inside them; a
    // larger coefficient, or a determinant no int holds, is no rotation's.
    const long long limit = 1LL << 20;
    long long w[9];
    for (int k = 0; k < 9; ++k) {
        if (m[k] > limit || m[k] < -limit) return 0;
        w[k] = m[k];
    }
    const long long det = w[0] * (w[4] * w[8] - w[5] * w[7]) - w[1] * (w[3] * w[8] - w[5] * w[6])
                        + w[2] * (w[3] * w[7] - w[4] * w[6]);
    return det > INT_MAX || det < INT_MIN ? 0 : static_cast<int>(det);
}

int GetRotMxOrder(const int* RotMx)
{
    int det = deterRotMx(RotMx);
    if (det != 1 && det != -1) return 0;
    switch (RotMx[0] + RotMx[4] + RotMx[8]) {
    case -3: return -1;
    case -2: return -6;
    case -1: return det == -1 ? -4 : 2;
    case 0: return det == -1 ? -3 : 3;
    case 1: return det == -1 ? -2 : 4;
    case 2: return 6;
    case 3: return 1;
    default: return 0;
    }
}

namespace {
bool sameRot(const int* a, const int* b) { return memcmp(a, b, 9 * sizeof(int)) == 0; }

// m' = c * m * ci
void conjugate(int* out, const int* c, const int* m, const int* ci)
{
    int t[9];
    RotMxMultiply(t, c, m);
    RotMxMultiply(out, t, ci);
}

// Signed order and axis of a rotation part, by matching it with the orientations of the table
// rows: what GetRotMxInfo answers, for any matrix.
int classifyRotMx(const int* RotMx, T_RotMxInfo* RotMxInfo)
{
    int order = GetRotMxOrder(RotMx);
    if (order == 0) return 0;
    int absOrder = order < 0 ? -order : order;
    int m[9];
    for (int i = 0; i < 9; ++i) m[i] = order < 0 ? -RotMx[i] : RotMx[i];

    for (const T_TabXtalRotMx* row = TabXtalRotMx; row->Order != 0; ++row) {
        if (row->Order != absOrder) continue;
        int count;
        const int* c;
        const int* ci;
        switch (row->DirCode) {
        case '.': count = 1; c = RMx_3_111; ci = RMx_3i111; break;
        case '=': case '"': case '\'': case '|': case '\\':
            count = 3; c = RMx_3_111; ci = RMx_3i111; break;
        case '*': count = 4; c = RMx_4_001; ci = RMx_4i001; break;
        default:
            SetSgError("Internal Error: Corrupt DirCode");
            return 0;
        }
        int orient[9];
        memcpy(orient, row->RMx, sizeof orient);
        int axis[3] = {row->AxisVec[0], row->AxisVec[1], row->AxisVec[2]};
        for (int k = 0; k < count; ++k) {
            if (k > 0) {
                conjugate(orient, c, orient, ci);
                RotMx_t_Vector(axis, c, axis, 0);
            }
            int inverse = -1;
            if (sameRot(orient, m)) inverse = 0;
            else if (absOrder >= 3) {
                int adj[9];
                InverseRotMx(orient, adj);
                if (sameRot(adj, m)) inverse = 1;
            }
            if (inverse < 0) continue;
            if (RotMxInfo) {
                RotMxInfo->Order = order;
                RotMxInfo->InverseFlag = inverse;
                RotMxInfo->DirCode = row->DirCode;
                RotMxInfo->AxisLetter = (count == 3) ? "zxy"[k] : 'o';
                for (int i = 0; i < 3; ++i) RotMxInfo->AxisVec[i] = axis[i];
            }
            return order;
        }
    }
    return 0;
}

// Every rotation part that classifyRotMx recognises has entries -1, 0 or 1, so it is named by a
// code, the entries as base-3 digits. The table gives each recognised part a small id and holds
// its classification and its products with the others, so that the closure multiplies ids
// instead of matrices and GetRotMxInfo answers by a look-up.
constexpr int RotCodeCount = 19683, MaxXtalRot = 128, NoXtalRot = 255;

int rotCode(const int* m)
{
    int code = 0;
    for (int k = 0; k < 9; ++k) {
        if (m[k] < -1 || m[k] > 1) return -1;
        code = 3 * code + m[k] + 1;
    }
    return code;
}

struct XtalRotTable {
    bool complete = false;  // every recognised rotation is coded here
    int count = 0;
    int identity = NoXtalRot, inversion = NoXtalRot;
    int rot[MaxXtalRot][9];
    int order[MaxXtalRot];
    T_RotMxInfo info[MaxXtalRot];
    unsigned char idOfCode[RotCodeCount];
    unsigned char productBy[MaxXtalRot][MaxXtalRot];  // [b][a]: id of rot[a] * rot[b], NoXtalRot when none

    XtalRotTable()
    {
        memset(idOfCode, NoXtalRot, sizeof idOfCode);
        // classifyRotMx answers only for plus or minus an orientation of a table row or its
        // adjugate; those are the candidates.
        bool fits = true;
        for (const T_TabXtalRotMx* row = TabXtalRotMx; row->Order != 0; ++row) {
            int turns = row->DirCode == '.' ? 1 : row->DirCode == '*' ? 4 : 3;
            const int* c = row->DirCode == '*' ? RMx_4_001 : RMx_3_111;
            const int* ci = row->DirCode == '*' ? RMx_4i001 : RMx_3i111;
            int orient[9];
            memcpy(orient, row->RMx, sizeof orient);
            for (int k = 0; k < turns; ++k) {
                if (k > 0) conjugate(orient, c, orient, ci);
                int adj[9];
                InverseRotMx(orient, adj);
                for (const int* base : {orient, adj})
                    for (int sign : {1, -1}) {
                        int m[9];
                        for (int i = 0; i < 9; ++i) m[i] = sign * base[i];
                        if (!add(m)) fits = false;
                    }
            }
        }
        static const int One[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        static const int MinusOne[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
        identity = idOfCode[rotCode(One)];
        inversion = idOfCode[rotCode(MinusOne)];
        complete = fits && identity != NoXtalRot && inversion != NoXtalRot;
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b) {
                int m[9];
                RotMxMultiply(m, rot[a], rot[b]);
                int code = rotCode(m);
                productBy[b][a] = code < 0 ? NoXtalRot : idOfCode[code];
            }
    }

    // Classifies m and keeps it when recognised; false when it cannot be kept.
    bool add(const int* m)
    {
        T_RotMxInfo mi;
        memset(&mi, 0, sizeof mi);
        int o = classifyRotMx(m, &mi);
        if (o == 0) return true;
        int code = rotCode(m);
        if (code < 0 || count >= MaxXtalRot) return false;
        if (idOfCode[code] != NoXtalRot) return true;
        memcpy(rot[count], m, sizeof rot[count]);
        order[count] = o;
        info[count] = mi;
        idOfCode[code] = static_cast<unsigned char>(count);
        ++count;
        return true;
    }
};

const XtalRotTable& xtalRots()
{
    static const XtalRotTable table;
    return table;
}

// Table id of a rotation part, NoXtalRot when the table does not know it.
int xtalRotId(const XtalRotTable& t, const int* m)
{
    int code = rotCode(m);
    return code < 0 ? NoXtalRot : t.idOfCode[code];
}
}  // namespace

int GetRotMxInfo(const int* RotMx, T_RotMxInfo* RotMxInfo)
{
    const XtalRotTable& t = xtalRots();
    if (!t.complete || rotCode(RotMx) < 0) return classifyRotMx(RotMx, RotMxInfo);
    int id = xtalRotId(t, RotMx);
    if (id == NoXtalRot) return 0;
    if (RotMxInfo) *RotMxInfo = t.info[id];
    return t.order[id];
}

namespace {
bool isCentringTr(const T_LatticeInfo* lt, const int* tr)
{
    for (int v = 0; v < lt->VecCount; ++v) {
        int k = 0;
        for (; k < 3; ++k)
            if (iModPositive(tr[k] + lt->Vec[v][k], 12) != 0) break;
        if (k == 3) return true;
    }
    return false;
}
}  // namespace

int IsSpecialSeitzMx(T_SgGroup* SgGroup, const T_RTMx* SMx, int ExpandLT)
{
    int kind = 0;
    const int* r = SMx->Rot;
    bool offZero = r[1] == 0 && r[2] == 0 && r[3] == 0 && r[5] == 0 && r[6] == 0 && r[7] == 0;
    if (offZero && r[0] == 1 && r[4] == 1 && r[8] == 1) kind = 1;
    else if (offZero && r[0] == -1 && r[4] == -1 && r[8] == -1) kind = 2;
    else return 0;

    if (isCentringTr(SgGroup->Lattice, SMx->Tr)) return kind | 4;

    if (ExpandLT && (kind == 1 || SgGroup->CentreFlag != 0)) {
        static const T_LatticeInfo* const fromP[] = {&LI_A, &LI_B, &LI_C, &LI_I, &LI_R, &LI_S, &LI_T, &LI_F, nullptr};
        static const T_LatticeInfo* const fromABC[] = {&LI_F, nullptr};
        const T_LatticeInfo* const* tryList = nullptr;
        switch (SgGroup->Lattice->Letter) {
        case 'P': tryList = fromP; break;
        case 'A': case 'B': case 'C': tryList = fromABC; break;
        default: break;
        }
        for (; tryList && *tryList; ++tryList) {
            if (isCentringTr(*tryList, SMx->Tr)) {
                SgGroup->Lattice = *tryList;
                SgGroup->LatticeTrState = -1;
                return kind | 4;
            }
        }
    }
    return kind;
}

namespace {

bool sameSeitz(const T_RTMx& a, const T_RTMx& b)
{
    return sameRot(a.Rot, b.Rot) && a.Tr[0] == b.Tr[0] && a.Tr[1] == b.Tr[1] && a.Tr[2] == b.Tr[2];
}

// Appends an operation known to be absent from the list, with the classification of its
// rotation; the list must have room. 1 when added, -1 after the error.
int appendClassifiedSeitzMx(T_SgGroup* SgGroup, const T_RTMx& NewSMx, const T_RotMxInfo& info)
{
    if (SgGroup->ListCount >= SgGroup->ListMax || SgGroup->ListSeitzMx == nullptr
        || SgGroup->ListRotMxInfo == nullptr) {
        if (SgGroup->ListMax < SgListMax) SetSgError("Internal Error: Allocated space for ListSeitzMx too small");
        else SetSgError("Error: Generators produce non-crystallographic operation");
        return -1;
    }
    SgGroup->ListSeitzMx[SgGroup->ListCount] = NewSMx;
    SgGroup->ListRotMxInfo[SgGroup->ListCount] = info;
    SgGroup->ListCount++;
    return 1;
}

// Appends an operation known to be absent from the list: its rotation must be
// crystallographic and the list must have room. 1 when added, -1 after the error.
int appendNewSeitzMx(T_SgGroup* SgGroup, const T_RTMx* NewSMx)
{
    T_RotMxInfo info;
    memset(&info, 0, sizeof info);
    if (GetRotMxInfo(NewSMx->Rot, &info) == 0) {
        SetSgError("Error: Generators produce non-crystallographic operation");
        return -1;
    }
    return appendClassifiedSeitzMx(SgGroup, *NewSMx, info);
}

// What an operation met by the closure does to the group: an inversion at a centring translation
// puts the centre at the origin, one elsewhere marks a centre off the origin, and a pure
// translation must be a centring (the lattice is widened when it can be). 0, or -1 after the error.
int noteSpecialSeitzMx(T_SgGroup* SgGroup, const T_RTMx& smx)
{
    int special = IsSpecialSeitzMx(SgGroup, &smx, 1);
    if (special == 1) {
        SetSgError("Error: Illegal lattice translation");
        return -1;
    }
    if (special == (2 | 4)) {
        if (SgGroup->InvOffOrigin == 1) SgGroup->InvOffOrigin = 0;
        SgGroup->CentreFlag = 1;
    } else if (special == 2) {
        if (SgGroup->CentreFlag != 0) {
            SetSgError("Error: Illegal lattice translation");
            return -1;
        }
        SgGroup->InvOffOrigin = 1;
    }
    return 0;
}

// ab = a * b as SeitzMxMultiply computes it.
inline void productSeitzMx(T_RTMx& ab, const T_RTMx& a, const T_RTMx& b)
{
    const int* ra = a.Rot;
    const int* rb = b.Rot;
    for (int r = 0; r < 3; ++r) {
        const int a0 = ra[3 * r], a1 = ra[3 * r + 1], a2 = ra[3 * r + 2];
        ab.Rot[3 * r] = a0 * rb[0] + a1 * rb[3] + a2 * rb[6];
        ab.Rot[3 * r + 1] = a0 * rb[1] + a1 * rb[4] + a2 * rb[7];
        ab.Rot[3 * r + 2] = a0 * rb[2] + a1 * rb[5] + a2 * rb[8];
        ab.Tr[r] = iModPositive(a0 * b.Tr[0] + a1 * b.Tr[1] + a2 * b.Tr[2] + a.Tr[r], 12);
    }
}

// The closure of Add2ListSeitzMx for any list: trial and every product of the list's operations
// that it brings, in the order they are met, each looked up by scanning the list.
int closeListSeitzMx(T_SgGroup* SgGroup, T_RTMx trial)
{
    int i = SgGroup->ListCount;
    int j = 1;
    for (;;) {
        if (noteSpecialSeitzMx(SgGroup, trial) < 0) return -1;
        if (CoreAdd2ListSeitzMx(SgGroup, &trial) < 0) return -1;
        if (j > i) {
            ++i;
            j = 1;
        }
        if (i >= SgGroup->ListCount) return 0;
        productSeitzMx(trial, SgGroup->ListSeitzMx[j], SgGroup->ListSeitzMx[i]);
        ++j;
    }
}

// Which operations a group's list holds: for each rotation of the list, one bit for each of the
// 12^3 translations. It serves lists whose rotations are all in the table, with translations in
// 0 to 11, within the group limit, which is every list the engine builds.
class SeitzListIndex {
public:
    static int key(const int* tr) { return (tr[0] * 12 + tr[1]) * 12 + tr[2]; }

    // Indexes the list; false when it is not one the index serves.
    bool build(const T_SgGroup* g, const XtalRotTable& t)
    {
        memset(slotOf_, 0, sizeof slotOf_);
        memset(bits_[0], 0, sizeof bits_[0]);
        slots_ = 1;
        if (g->ListMax > SgListMax || g->ListCount > SgListMax) return false;
        for (int i = 0; i < g->ListCount; ++i) {
            const T_RTMx& m = g->ListSeitzMx[i];
            for (int v : m.Tr)
                if (v < 0 || v > 11) return false;
            int id = xtalRotId(t, m.Rot);
            if (id == NoXtalRot) return false;
            insert(i, id, key(m.Tr));
        }
        return true;
    }
    // Table rotation of list entry i.
    int rot(int i) const { return rot_[i]; }
    bool contains(int id, int k) const { return bits_[slotOf_[id]][k >> 6] >> (k & 63) & 1; }
    // List entry i has table rotation id and translation key k.
    void insert(int i, int id, int k)
    {
        if (slotOf_[id] == 0) {
            slotOf_[id] = static_cast<unsigned char>(slots_);
            memset(bits_[slots_], 0, sizeof bits_[slots_]);
            ++slots_;
        }
        bits_[slotOf_[id]][k >> 6] |= uint64_t(1) << (k & 63);
        rot_[i] = static_cast<unsigned char>(id);
    }

private:
    enum { Words = 12 * 12 * 12 / 64 };
    // Slot 0 stays empty: rotations not in the list look up their translations there.
    unsigned char slotOf_[MaxXtalRot];
    int slots_;
    uint64_t bits_[MaxXtalRot + 1][Words];
    unsigned char rot_[SgListMax];
};

// x modulo 12 for x from -36 up.
inline int mod12(int x) { return (x + 36) % 12; }

// The closure of closeListSeitzMx on an indexed list: the same operations met in the same order,
// with rotations multiplied through the table. Only products with the identity or the inversion
// as rotation part can change the group's flags, and only absent ones are appended.
int closeIndexedListSeitzMx(T_SgGroup* SgGroup, const T_RTMx& trial, SeitzListIndex& index, const XtalRotTable& t)
{
    const int firstNew = SgGroup->ListCount;
    if (noteSpecialSeitzMx(SgGroup, trial) < 0) return -1;
    const int id = xtalRotId(t, trial.Rot);
    const int k = SeitzListIndex::key(trial.Tr);
    if (id == NoXtalRot || !index.contains(id, k)) {
        // A rotation outside the table is no crystallographic rotation, so it is refused here.
        if (appendNewSeitzMx(SgGroup, &trial) < 0 || id == NoXtalRot) return -1;
        index.insert(SgGroup->ListCount - 1, id, k);
    }

    const T_RTMx* list = SgGroup->ListSeitzMx;
    for (int i = firstNew; i < SgGroup->ListCount; ++i) {
        const unsigned char* productWith = t.productBy[index.rot(i)];
        const int t0 = list[i].Tr[0], t1 = list[i].Tr[1], t2 = list[i].Tr[2];
        for (int j = 1; j <= i; ++j) {
            const int rp = productWith[index.rot(j)];
            if (rp == NoXtalRot) {
                // Not crystallographic: refused when it is appended, as the scan would.
                T_RTMx p;
                productSeitzMx(p, list[j], list[i]);
                if (noteSpecialSeitzMx(SgGroup, p) >= 0) appendNewSeitzMx(SgGroup, &p);
                return -1;
            }
            // The translation of list[j] * list[i]: R_j t_i + t_j.
            const int* r = list[j].Rot;
            const int* tj = list[j].Tr;
            T_RTMx p;
            p.Tr[0] = mod12(r[0] * t0 + r[1] * t1 + r[2] * t2 + tj[0]);
            p.Tr[1] = mod12(r[3] * t0 + r[4] * t1 + r[5] * t2 + tj[1]);
            p.Tr[2] = mod12(r[6] * t0 + r[7] * t1 + r[8] * t2 + tj[2]);
            const int pk = SeitzListIndex::key(p.Tr);
            const bool special = rp == t.identity || rp == t.inversion;
            if (!special && index.contains(rp, pk)) continue;
            memcpy(p.Rot, t.rot[rp], sizeof p.Rot);
            if (special && noteSpecialSeitzMx(SgGroup, p) < 0) return -1;
            if (special && index.contains(rp, pk)) continue;
            if (appendClassifiedSeitzMx(SgGroup, p, t.info[rp]) < 0) return -1;
            index.insert(SgGroup->ListCount - 1, rp, pk);
        }
    }
    return 0;
}

}  // namespace

int CoreAdd2ListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* NewSMx)
{
    for (int i = 0; i < SgGroup->ListCount; ++i)
        if (sameSeitz(SgGroup->ListSeitzMx[i], *NewSMx)) return 0;
    return appendNewSeitzMx(SgGroup, NewSMx);
}

int Add2ListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* NewSMx)
{
    if (SgGroup->ListCount == 0) {
        T_RTMx one = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
        if (CoreAdd2ListSeitzMx(SgGroup, &one) < 0) return -1;
    }
    T_RTMx trial = *NewSMx;
    for (int k = 0; k < 3; ++k) trial.Tr[k] = iModPositive(trial.Tr[k], 12);
    // An operation the list holds already brings no product the closure would not have met:
    // only what it says about the centre and the lattice is noted, as the closure would note it
    // (a centring or the inversion added to a group that has it).
    for (int i = 0; i < SgGroup->ListCount; ++i)
        if (sameSeitz(SgGroup->ListSeitzMx[i], trial)) return noteSpecialSeitzMx(SgGroup, trial) < 0 ? -1 : 0;
    const XtalRotTable& t = xtalRots();
    SeitzListIndex index;
    if (!t.complete || !index.build(SgGroup, t)) return closeListSeitzMx(SgGroup, trial);
    return closeIndexedListSeitzMx(SgGroup, trial, index, t);
}

int SetClosedListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* ops, int count)
{
    if (SgGroup->ListCount != 0 || SgGroup->ListSeitzMx == nullptr || SgGroup->ListRotMxInfo == nullptr) {
        SetSgError("Internal Error: SetClosedListSeitzMx(): list not empty");
        return -1;
    }
    static const T_RTMx One = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    // The operations wrapped into the cell, the identity first: it stays at the list's head, as
    // every closure starts from it.
    const int n = count < 0 ? 0 : count;
    int identity = -1;
    for (int i = 0; i < n && identity < 0; ++i) {
        T_RTMx w = ops[i];
        for (int& v : w.Tr) v = iModPositive(v, 12);
        if (sameSeitz(w, One)) identity = i;
    }
    if (identity < 0) {
        SetSgError("Internal Error: SetClosedListSeitzMx(): no identity, no group");
        return -1;
    }
    // What the closure notes of the operations it meets; in a group its result does not depend
    // on the order it met them in. The pure translations first (each a centring of the
    // lattice, which they widen as far as they need), then the inversions, which meet that
    // lattice: one at a centring puts the centre at the origin, else the centre is off it.
    // Every other operation notes nothing.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const int* r = ops[i].Rot;
            const int d = pass == 0 ? 1 : -1;
            if (r[0] != d || r[4] != d || r[8] != d || r[1] != 0 || r[2] != 0 || r[3] != 0 || r[5] != 0
                || r[6] != 0 || r[7] != 0)
                continue;
            T_RTMx w = ops[i];
            for (int& v : w.Tr) v = iModPositive(v, 12);
            if (noteSpecialSeitzMx(SgGroup, w) < 0) return -1;
        }
    // Each operation classified as the closure classifies the ones it appends; a rotation
    // outside the table, or more operations than the list holds, is the closure's error too.
    for (int k = 0; k < n; ++k) {
        const int i = k == 0 ? identity : k <= identity ? k - 1 : k;
        T_RTMx w = ops[i];
        for (int& v : w.Tr) v = iModPositive(v, 12);
        if (appendNewSeitzMx(SgGroup, &w) < 0) return -1;
    }
    return 0;
}

int AddLatticeTr2ListSeitzMx(T_SgGroup* SgGroup, const T_LatticeInfo* LatticeInfo)
{
    for (int v = 1; v < LatticeInfo->VecCount; ++v) {
        T_RTMx smx = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {LatticeInfo->Vec[v][0], LatticeInfo->Vec[v][1], LatticeInfo->Vec[v][2]}};
        if (Add2ListSeitzMx(SgGroup, &smx) < 0) return -1;
    }
    return 0;
}

int ResetSgGroup(T_SgGroup* SgGroup)
{
    T_RTMx* smx = SgGroup->ListSeitzMx;
    T_RotMxInfo* info = SgGroup->ListRotMxInfo;
    if (smx == nullptr) smx = static_cast<T_RTMx*>(malloc(SgListMax * sizeof(T_RTMx)));
    if (info == nullptr) info = static_cast<T_RotMxInfo*>(malloc(SgListMax * sizeof(T_RotMxInfo)));
    if (smx == nullptr || info == nullptr) {
        free(smx);
        free(info);
        memset(SgGroup, 0, sizeof *SgGroup);
        SgGroup->Lattice = &LI_P;
        return -1;
    }
    memset(SgGroup, 0, sizeof *SgGroup);
    SgGroup->ListSeitzMx = smx;
    SgGroup->ListRotMxInfo = info;
    SgGroup->ListMax = SgListMax;
    SgGroup->Lattice = &LI_P;
    return 0;
}

void FreeSgGroupLists(T_SgGroup* SgGroup)
{
    free(SgGroup->ListSeitzMx);
    free(SgGroup->ListRotMxInfo);
    SgGroup->ListSeitzMx = nullptr;
    SgGroup->ListRotMxInfo = nullptr;
    SgGroup->ListCount = 0;
    SgGroup->ListMax = 0;
}
