// Seitz-matrix algebra, classification of rotation parts and closure of operation lists.
#include "symmetry/seitz.h"

#include <cstdlib>
#include <cstring>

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
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
         + m[2] * (m[3] * m[7] - m[4] * m[6]);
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
}  // namespace

int GetRotMxInfo(const int* RotMx, T_RotMxInfo* RotMxInfo)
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
    if (SgGroup->ListCount >= SgGroup->ListMax || SgGroup->ListSeitzMx == nullptr
        || SgGroup->ListRotMxInfo == nullptr) {
        if (SgGroup->ListMax < SgListMax) SetSgError("Internal Error: Allocated space for ListSeitzMx too small");
        else SetSgError("Error: Generators produce non-crystallographic operation");
        return -1;
    }
    SgGroup->ListSeitzMx[SgGroup->ListCount] = *NewSMx;
    SgGroup->ListRotMxInfo[SgGroup->ListCount] = info;
    SgGroup->ListCount++;
    return 1;
}

// Which operations a group's list holds, by hashing, so that the closure below need not scan
// the whole list for every product: it answers as the scan of CoreAdd2ListSeitzMx does.
class SeitzListIndex {
public:
    explicit SeitzListIndex(const T_SgGroup* g) : g_(g)
    {
        for (short& s : slot_) s = -1;
        for (int i = 0; i < g->ListCount; ++i) insert(i);
    }
    // Lists longer than the group limit (a caller's own capacity) are not indexed.
    static bool fits(const T_SgGroup* g) { return g->ListMax <= SgListMax && g->ListCount <= SgListMax; }
    bool contains(const T_RTMx& m) const
    {
        for (unsigned p = hash(m);; p = (p + 1) & (Size - 1)) {
            const int i = slot_[p];
            if (i < 0) return false;
            if (sameSeitz(g_->ListSeitzMx[i], m)) return true;
        }
    }
    // Entry i of the list, which must not be in the index yet.
    void insert(int i)
    {
        unsigned p = hash(g_->ListSeitzMx[i]);
        while (slot_[p] >= 0) p = (p + 1) & (Size - 1);
        slot_[p] = static_cast<short>(i);
    }

private:
    enum { Size = 1024 };   // a power of two, well over SgListMax, so probes stay short
    static unsigned hash(const T_RTMx& m)
    {
        unsigned h = 2166136261u;
        for (int v : m.Rot) h = (h ^ static_cast<unsigned>(v)) * 16777619u;
        for (int v : m.Tr) h = (h ^ static_cast<unsigned>(v)) * 16777619u;
        return (h ^ (h >> 15)) & (Size - 1);
    }
    const T_SgGroup* g_;
    short slot_[Size];
};

// ab = a * b as SeitzMxMultiply computes it, written out for the closure's inner loop.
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

// The closure of Add2ListSeitzMx: trial and every product of the list's operations that it
// brings, in the order they are met.
int closeListSeitzMx(T_SgGroup* SgGroup, T_RTMx trial, SeitzListIndex* index)
{
    int i = SgGroup->ListCount;
    int j = 1;
    for (;;) {
        int special = IsSpecialSeitzMx(SgGroup, &trial, 1);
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
        if (!index) {
            if (CoreAdd2ListSeitzMx(SgGroup, &trial) < 0) return -1;
        } else if (!index->contains(trial)) {
            if (appendNewSeitzMx(SgGroup, &trial) < 0) return -1;
            index->insert(SgGroup->ListCount - 1);
        }

        if (j > i) {
            ++i;
            j = 1;
        }
        if (i >= SgGroup->ListCount) return 0;
        productSeitzMx(trial, SgGroup->ListSeitzMx[j], SgGroup->ListSeitzMx[i]);
        ++j;
    }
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
    if (!SeitzListIndex::fits(SgGroup)) return closeListSeitzMx(SgGroup, trial, nullptr);
    SeitzListIndex index(SgGroup);
    return closeListSeitzMx(SgGroup, trial, &index);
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
