// Group completion: sorts and reduces the operation list of a generated group, classifies it
// and writes its canonical Hall symbol.
#include "symmetry/sgcomplete.h"

#include "framework/bounded.h"
#include "symmetry/seitz.h"
#include "symmetry/sgnametab.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The group that SgGroupListSortFunction compares in; set only while a sort runs.
const T_SgGroup* SortGroup = nullptr;

bool isZeroVec(const int* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// Translations differing by a centring vector of the group's lattice.
bool differByCentring(const T_SgGroup* g, const T_RTMx* a, const T_RTMx* b)
{
    const T_LatticeInfo* lt = g->Lattice;
    // The sum tested is a - b plus the vector, so a match means a - b is minus a centring vector.
    // That is the same question, because the negative of a centring vector is again one modulo the
    // cell.
    for (int v = 0; v < lt->VecCount; ++v) {
        int k = 0;
        for (; k < 3; ++k)
            if (iModPositive(a->Tr[k] - b->Tr[k] + lt->Vec[v][k], 12) != 0) break;
        if (k == 3) return true;
    }
    return false;
}

// Same rotation part, translations differing by a centring vector of the group's lattice.
bool equalModCentring(const T_SgGroup* g, const T_RTMx* a, const T_RTMx* b)
{
    return memcmp(a->Rot, b->Rot, sizeof a->Rot) == 0 && differByCentring(g, a, b);
}

// A number naming a rotation part, so that most comparisons of two parts compare numbers: the
// entries as base-3 digits when all are -1, 0 or 1, else -1 (such parts are compared in full).
int rotFingerprint(const int* r)
{
    // Each entry gives the digit entry + 1, first entry most significant: the identity has the
    // digits 2 1 1 1 2 1 1 1 2 and the number 16484. Nine digits stay below 19683, so -1 is free
    // to mean "no number".
    int code = 0;
    for (int k = 0; k < 9; ++k) {
        if (r[k] < -1 || r[k] > 1) return -1;
        code = 3 * code + r[k] + 1;
    }
    return code;
}

// equalModCentring for operations with these fingerprints.
bool equalModCentring(const T_SgGroup* g, const T_RTMx* a, int fa, const T_RTMx* b, int fb)
{
    // Equal numbers from 0 up prove equal rotation parts. Two values of -1 prove nothing, so only
    // then are the matrices themselves compared.
    if (fa != fb) return false;
    if (fa < 0 && memcmp(a->Rot, b->Rot, sizeof a->Rot) != 0) return false;
    return differByCentring(g, a, b);
}

// Fills the gap with the last entry, in both lists so that they stay parallel. The order of the
// list is not kept, and a loop that removes entry j must look at j again, since another operation
// now stands there.
void removeEntry(T_SgGroup* g, int j)
{
    int last = g->ListCount - 1;
    if (j != last) {
        g->ListSeitzMx[j] = g->ListSeitzMx[last];
        g->ListRotMxInfo[j] = g->ListRotMxInfo[last];
    }
    g->ListCount--;
}

int cmp(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

int zeroCount(const int* v) { return (v[0] == 0) + (v[1] == 0) + (v[2] == 0); }

}  // namespace

// Compares two list positions, not two operations, in the group SortGroup points to. It finds a
// pair equal when no group is set or an error is pending. The fields are tried in turn and the
// first that differs decides; sortKey packs the same fields in the same sequence, so a change here
// must be made there too.
int SgGroupListSortFunction(int a, int b)
{
    const T_SgGroup* g = SortGroup;
    if (SgError != nullptr || g == nullptr) return 0;
    const T_RotMxInfo* ia = &g->ListRotMxInfo[a];
    const T_RotMxInfo* ib = &g->ListRotMxInfo[b];
    int oa = abs(ia->Order), ob = abs(ib->Order);
    int r;

    // Without these two tests the rule of higher orders first would put the identity and the
    // inversion last.
    if (oa == 1 && ob != 1) return -1;
    if (ob == 1 && oa != 1) return 1;
    if ((r = cmp(ob, oa)) != 0) return r;                 // higher order first
    if ((r = cmp(ib->Order, ia->Order)) != 0) return r;   // identity before inversion, proper first

    // Axes along a cell edge, with two zero components, come before face diagonals and those
    // before body diagonals.
    int za = zeroCount(ia->AxisVec), zb = zeroCount(ib->AxisVec);
    if ((r = cmp(zb, za)) != 0) return r;

    int ma = std::max({abs(ia->AxisVec[0]), abs(ia->AxisVec[1]), abs(ia->AxisVec[2])});
    int mb = std::max({abs(ib->AxisVec[0]), abs(ib->AxisVec[1]), abs(ib->AxisVec[2])});
    if ((r = cmp(ma, mb)) != 0) return r;

    // Axes along z come before x before y.
    int ka = 100 * abs(ia->AxisVec[2]) + 10 * abs(ia->AxisVec[0]) + abs(ia->AxisVec[1]);
    // Both axes have the same number of zeros by now. Edge axes sort by falling number, z 100, x
    // 10, y 1; the others by rising number, so 1 1 0 (11) comes before 0 1 1 (101) and 1 0 1
    // (110).
    int kb = 100 * abs(ib->AxisVec[2]) + 10 * abs(ib->AxisVec[0]) + abs(ib->AxisVec[1]);
    if ((r = (za < 2 ? cmp(ka, kb) : cmp(kb, ka))) != 0) return r;

    for (int k = 0; k < 3; ++k)
        if ((r = cmp(ib->AxisVec[k], ia->AxisVec[k])) != 0) return r;

    if ((r = cmp(ia->InverseFlag, ib->InverseFlag)) != 0) return r;

    const int* ta = g->ListSeitzMx[a].Tr;
    const int* tb = g->ListSeitzMx[b].Tr;
    for (int k = 0; k < 3; ++k)
        if ((r = cmp(ta[k], tb[k])) != 0) return r;
    return 0;
}

namespace {

// The order of SgGroupListSortFunction as one number for each listed operation, when every
// compared field is within the range the number holds: equal numbers for operations that compare
// equal, and a smaller number for the operation that sorts first.
bool sortKey(const T_SgGroup* g, int e, uint64_t& key)
{
    const T_RotMxInfo& in = g->ListRotMxInfo[e];
    const int* ax = in.AxisVec;
    const int* tr = g->ListSeitzMx[e].Tr;
    int order = abs(in.Order);
    // A value outside its bit field would spill into the neighbouring field and upset the order,
    // so such an operation gets no key and sortIndices falls back on the comparison function.
    if (order > 6 || in.Order < -6 || (in.InverseFlag != 0 && in.InverseFlag != 1)) return false;
    for (int k = 0; k < 3; ++k)
        if (ax[k] < -7 || ax[k] > 7 || tr[k] < 0 || tr[k] > 15) return false;
    int z = zeroCount(ax);
    int maxAbs = std::max({abs(ax[0]), abs(ax[1]), abs(ax[2])});
    int along = 100 * abs(ax[2]) + 10 * abs(ax[0]) + abs(ax[1]);   // at most 777
    // The fields are packed from the most significant down, in 1, 3, 4, 2, 3, 10, 12, 1 and 12
    // bits. That makes 48, which leaves room for the 8 bits of list position that sortIndices adds
    // below. Fields that sort downwards are stored as a difference from their maximum.
    uint64_t k = order == 1 ? 0 : 1;                  // identity and inversion first
    k = k << 3 | static_cast<uint64_t>(6 - order);   // higher order first
    k = k << 4 | static_cast<uint64_t>(6 - in.Order);  // proper before improper
    k = k << 2 | static_cast<uint64_t>(3 - z);       // more zero components first
    k = k << 3 | static_cast<uint64_t>(maxAbs);      // smaller components first
    k = k << 10 | static_cast<uint64_t>(z < 2 ? along : 1023 - along);
    for (int c = 0; c < 3; ++c) k = k << 4 | static_cast<uint64_t>(7 - ax[c]);  // larger first
    k = k << 1 | static_cast<uint64_t>(in.InverseFlag);
    for (int c = 0; c < 3; ++c) k = k << 4 | static_cast<uint64_t>(tr[c]);
    key = k;
    return true;
}

// Positions run from 0 to SgListMax - 1, so 256 entries are the most that 8 bits can number.
static_assert(SgListMax <= 256, "a list position fits the low byte of a key");

// Sorts the indices 0 to n-1 as a stable sort by SgGroupListSortFunction does.
void sortIndices(T_SgGroup* g, int* index, int n)
{
    // The comparison finds every pair equal while an error is pending: the order stays.
    if (SgError != nullptr) return;
    uint64_t keys[SgListMax];
    bool keyed = true;
    for (int i = 0; i < n && keyed; ++i) keyed = sortKey(g, i, keys[i]);
    if (keyed) {
        // The position below the key keeps equal operations in list order, as a stable sort does.
        for (int i = 0; i < n; ++i) keys[i] = keys[i] << 8 | static_cast<uint64_t>(i);
        std::sort(keys, keys + n);
        for (int i = 0; i < n; ++i) index[i] = static_cast<int>(keys[i] & 0xff);
        return;
    }
    // One operation without a key sends the whole list here, as keys and comparisons can't be
    // mixed in one sort. SortGroup is set just around the sort because the comparison receives
    // only positions.
    SortGroup = g;
    std::stable_sort(index, index + n, [](int a, int b) { return SgGroupListSortFunction(a, b) < 0; });
    SortGroup = nullptr;
}

}  // namespace

// Sorts in three steps: an index list is put in order, the powers of each operation are pulled up
// behind it, and then the two lists of the group are rearranged to match. On return List_iList[i]
// holds the old position of the entry now at i. The caller's array needs room for SgListMax
// indices.
void SortSgGroupList(T_SgGroup* SgGroup, int* List_iList)
{
    int n = SgGroup->ListCount;
    if (n > SgListMax) n = SgListMax;
    for (int i = 0; i < n; ++i) List_iList[i] = i;
    sortIndices(SgGroup, List_iList, n);

    // Each operation is followed by its powers.
    int fp[SgListMax];
    for (int i = 0; i < n; ++i) fp[i] = rotFingerprint(SgGroup->ListSeitzMx[i].Rot);
    // p is the first position not yet settled. Powers that are moved up are settled at once, so
    // they don't start a series of their own.
    for (int p = 0; p < n;) {
        int e = List_iList[p++];
        int order = SgGroup->ListRotMxInfo[e].Order;
        // An operation of order -3 returns to the identity only after six steps, since its cube is
        // the inversion, so its powers 2 to 5 are looked for. For -1 the change makes no
        // difference: it has no further powers either way.
        if (order == -1) order = -2;
        else if (order == -3) order = -6;
        int m = abs(order) - 1;
        // Orders 1 and 2 have no powers besides the identity and themselves.
        if (m <= 1) continue;
        T_RTMx power = SgGroup->ListSeitzMx[e];
        for (int k = 2; k <= m; ++k) {
            // After this product power holds the k-th power of e, its translation reduced modulo
            // the cell. The listed operation may differ from it by a centring vector, hence the
            // comparison modulo the centring below.
            SeitzMxMultiply(&power, &SgGroup->ListSeitzMx[e], &power);
            const int powerFp = rotFingerprint(power.Rot);
            for (int q = p; q < n; ++q) {
                int idx = List_iList[q];
                if (equalModCentring(SgGroup, &SgGroup->ListSeitzMx[idx], fp[idx], &power, powerFp)) {
                    // The entries between move up by one, so the rest keep their sorted order. A
                    // list that begins 1, 4, 4 inverse, 2 about the same axis becomes 1, 4, 2, 4
                    // inverse. A power that is not found is passed over.
                    for (int s = q; s > p; --s) List_iList[s] = List_iList[s - 1];
                    List_iList[p++] = idx;
                    break;
                }
            }
        }
    }

    // Permute both lists into the index order by following the index cycles.
    bool seen[SgListMax] = {};
    // The cycles below only close when the indices are a permutation of 0 to n-1, so this is
    // checked before anything is moved; on an error both lists are still in their former order.
    for (int i = 0; i < n; ++i) {
        int idx = List_iList[i];
        if (idx < 0 || idx >= n || seen[idx]) {
            SetSgError("Internal Error: SortSgGroupList(): Corrupt List_iList");
            return;
        }
        seen[idx] = true;
    }
    bool done[SgListMax] = {};
    for (int start = 0; start < n; ++start) {
        if (done[start]) continue;
        // The first entry of a cycle is overwritten at once, so a copy waits for the last slot.
        // With the indices 1 2 0, slot 0 takes entry 1, slot 1 takes entry 2 and slot 2 takes the
        // copy of entry 0.
        T_RTMx keepS = SgGroup->ListSeitzMx[start];
        T_RotMxInfo keepI = SgGroup->ListRotMxInfo[start];
        int cur = start;
        for (;;) {
            done[cur] = true;
            int next = List_iList[cur];
            if (next == start) {
                SgGroup->ListSeitzMx[cur] = keepS;
                SgGroup->ListRotMxInfo[cur] = keepI;
                break;
            }
            SgGroup->ListSeitzMx[cur] = SgGroup->ListSeitzMx[next];
            SgGroup->ListRotMxInfo[cur] = SgGroup->ListRotMxInfo[next];
            cur = next;
        }
    }
}

// Returns the first match in list order, or -1, so the result depends on the list being sorted.
// Without HonorSign an order of 2 also finds -2, a mirror. Zero for AxisLetter or DirCode accepts
// any value, and entries with InverseFlag set are never returned.
int FindSeitzMx(const T_SgGroup* SgGroup, int Order, int HonorSign, int AxisLetter, int DirCode)
{
    for (int i = 0; i < SgGroup->ListCount; ++i) {
        const T_RotMxInfo* info = &SgGroup->ListRotMxInfo[i];
        if (HonorSign ? info->Order != Order : abs(info->Order) != abs(Order)) continue;
        if (info->InverseFlag != 0) continue;
        if (AxisLetter != 0 && info->AxisLetter != AxisLetter) continue;
        if (DirCode != 0) {
            if (info->DirCode != DirCode) continue;
            // Of the body diagonals only 1 1 1 itself is accepted, not one with a negative
            // component.
            if (DirCode == '*' && (info->AxisVec[0] != 1 || info->AxisVec[1] != 1 || info->AxisVec[2] != 1)) continue;
        }
        return i;
    }
    return -1;
}

// Counts the rotation orders without regard to sign and derives the system from the counts.
// XS_Unknown is returned without storing a message; -1 means that an order was corrupt and a
// message is stored.
int FindXtalSystem(T_SgGroup* SgGroup)
{
    int n1 = 0, n2 = 0, n3 = 0, n4 = 0, n6 = 0;
    for (int i = 0; i < SgGroup->ListCount; ++i) {
        const T_RotMxInfo* info = &SgGroup->ListRotMxInfo[i];
        int* slot = nullptr;
        switch (abs(info->Order)) {
        case 1: slot = &n1; break;
        case 2: slot = &n2; break;
        case 3: slot = &n3; break;
        case 4: slot = &n4; break;
        case 6: slot = &n6; break;
        default:
            SetSgError("Internal Error: FindXtalSystem(): Corrupt ListRotMxInfo");
            return -1;
        }
        // Entries with InverseFlag set are left out, so that a rotation and its inverse count as
        // one axis.
        if (info->InverseFlag == 0) ++*slot;
    }
    // With the inversion off the origin the list still holds each rotation together with its
    // product with the inversion, and both have the same absolute order. Every count is therefore
    // double, and an odd one can't come from a proper group.
    if (SgGroup->InvOffOrigin == 1) {
        if (n1 % 2 || n2 % 2 || n3 % 2 || n4 % 2 || n6 % 2) return XS_Unknown;
        n1 /= 2;
        n2 /= 2;
        n3 /= 2;
        n4 /= 2;
        n6 /= 2;
    }
    // The order of the tests matters: cubic groups may also have fourfold axes, hexagonal ones
    // have a threefold axis as well, and 422 has one fourfold and five twofold axes, which would
    // pass as orthorhombic if n2 were tested first.
    if (n3 >= 4) return XS_Cubic;
    if (n3 >= 2) return XS_Unknown;
    if (n6 == 1) return XS_Hexagonal;
    if (n6 > 1) return XS_Unknown;
    if (n3 == 1) return XS_Trigonal;
    if (n4 == 1) return XS_Tetragonal;
    if (n4 > 1) return XS_Unknown;
    if (n2 >= 3) return XS_Orthorhombic;
    if (n2 >= 1) return XS_Monoclinic;
    if (n1 > 0) return XS_Triclinic;
    return XS_Unknown;
}

namespace {

// A generator as the Hall symbol will state it: the rotation of a listed operation with its
// translation moved to the shifted origin. The listed operation itself is not altered.
struct HallGen {
    int Rot[9];
    int Tr[3];
    T_RotMxInfo info;
};

// Appends the translation part of one generator; false when it cannot be written.
bool appendTranslation(char* buf, size_t size, const HallGen& gen, const T_LatticeInfo* lt)
{
    // A translation that the lattice already contains needs no text, so this is a success with
    // nothing appended.
    for (int v = 0; v < lt->VecCount; ++v) {
        int k = 0;
        for (; k < 3; ++k)
            if (iModPositive(gen.Tr[k] + lt->Vec[v][k], 12) != 0) break;
        if (k == 3) return true;
    }
    const int* ax = gen.info.AxisVec;
    int axisComp = -1;
    // Only an axis along a positive cell edge can take a screw digit; for other axes the
    // translation must be written with the table's letters alone.
    if (zeroCount(ax) == 2)
        for (int k = 0; k < 3; ++k)
            if (ax[k] == 1) axisComp = k;
    // The same operation can be written with each centring vector added, and one form may be
    // expressible where another is not. Text goes into buf only once a form has worked out
    // completely.
    for (int v = 0; v < lt->VecCount; ++v) {
        int t[3];
        for (int k = 0; k < 3; ++k) t[k] = iModPositive(gen.Tr[k] + lt->Vec[v][k], 12);
        char part[32];
        size_t len = 0;
        if (axisComp >= 0) {
            // The digit counts steps of 12 / order along the axis. A sixfold axis with translation
            // 10 has unit 2 and q 5, so '5' is written and nothing remains. With translation 6 the
            // product is a multiple of 3, so no digit is written and the letters must express it;
            // orders 2 and 4 always take that way.
            int unit = 12 / abs(gen.info.Order);
            int q = t[axisComp] / unit;
            if ((q * unit) % 3 != 0) {
                part[len++] = static_cast<char>('0' + q);
                t[axisComp] -= q * unit;
            }
        }
        // Each table row is tried once, in table order, and subtracted when it fits in the three
        // components, so the order of the rows decides which letters are chosen.
        for (const T_HallTranslation* ht = HallTranslations; ht->Symbol != 0; ++ht) {
            if (ht->Tr[0] <= t[0] && ht->Tr[1] <= t[1] && ht->Tr[2] <= t[2]) {
                part[len++] = static_cast<char>(ht->Symbol);
                for (int k = 0; k < 3; ++k) t[k] -= ht->Tr[k];
            }
        }
        part[len] = '\0';
        if (isZeroVec(t)) {
            appendstr(buf, size, part);
            return true;
        }
    }
    return false;
}

}  // namespace

// Writes the Hall symbol for the current OriginShift. Returns 1 when it is stored, 0 when a
// translation can't be written with this shift, so that BuildHallSymbol goes on to the next, and
// -1 after an error. Needs GenIndex to match the present order of the list.
int BuildHSym(T_SgGroup* SgGroup)
{
    if (SgGroup->GenCount <= 0) {
        SetSgError("Internal Error: BuildHSym(): Empty generator list");
        return -1;
    }
    const int* s = SgGroup->OriginShift;
    // Up to four generators are read from the group, and the inversion may be added as a fifth.
    HallGen gens[5];
    int nGen = 0;
    bool leadMinus = false;

    for (int g = 0; g < SgGroup->GenCount && g < 4; ++g) {
        const T_RTMx* smx = &SgGroup->ListSeitzMx[SgGroup->GenIndex[g]];
        HallGen gen;
        memcpy(gen.Rot, smx->Rot, sizeof gen.Rot);
        int rs[3];
        // Moving the origin by s turns the translation t into t + R s - s; the rotation part stays
        // the same.
        RotMx_t_Vector(rs, smx->Rot, s, 12);
        for (int k = 0; k < 3; ++k) gen.Tr[k] = iModPositive(smx->Tr[k] + rs[k] - s[k], 12);
        memset(&gen.info, 0, sizeof gen.info);
        if (GetRotMxInfo(gen.Rot, &gen.info) == 0) {
            SetSgError("Internal Error: BuildHSym(): Corrupt GetRotMxInfo()");
            return -1;
        }
        // An inversion at the origin is expressed by the leading minus sign and is not repeated as
        // a generator.
        if (gen.info.Order == -1 && isZeroVec(gen.Tr)) {
            leadMinus = true;
            continue;
        }
        gens[nGen++] = gen;
    }

    // A non-zero CentreFlag means the inversion is implied and not in the list. Seen from a
    // shifted origin its translation is -2 s, for example 10 for a shift of 1, so the minus sign
    // no longer fits and it must be written as a generator.
    if (SgGroup->CentreFlag != 0) {
        if (!isZeroVec(s)) {
            HallGen inv;
            static const int MinusI[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
            memcpy(inv.Rot, MinusI, sizeof inv.Rot);
            for (int k = 0; k < 3; ++k) inv.Tr[k] = iModPositive(-2 * s[k], 12);
            memset(&inv.info, 0, sizeof inv.info);
            GetRotMxInfo(inv.Rot, &inv.info);
            int slot = -1;
            // A generator of order 1, such as the identity of a triclinic group, is replaced, as
            // the inversion says more than it does; otherwise the inversion goes at the end.
            for (int g = 0; g < nGen && slot < 0; ++g)
                if (abs(gens[g].info.Order) == 1) slot = g;
            if (slot >= 0) gens[slot] = inv;
            else gens[nGen++] = inv;
        } else {
            leadMinus = true;
        }
    }

    char buf[128] = {0};
    buf[0] = leadMinus ? '-' : ' ';
    buf[1] = static_cast<char>(SgGroup->Lattice->Letter);
    int prevAbs = 0, prevAxis = 0, prevCode = 0;
    for (int g = 0; g < nGen; ++g) {
        const T_RotMxInfo& info = gens[g].info;
        int absOrder = abs(info.Order);
        char head[8];
        size_t len = 0;
        head[len++] = ' ';
        if (info.Order < 0) head[len++] = '-';
        head[len++] = static_cast<char>('0' + absOrder);

        // The notation leaves out an axis or direction that a reader would assume from the
        // position and the generator before. So a fourfold axis along z followed by a twofold one
        // along x gives " 4 2", with neither letter written.
        bool axisOmitted = false, codeOmitted = false;
        if (g == 0) {
            axisOmitted = info.AxisLetter == 'z';
        } else if (absOrder == 2) {
            if (prevAbs == 2 || prevAbs == 4) {
                axisOmitted = info.AxisLetter == 'x';
            } else if (prevAbs == 3 || prevAbs == 6) {
                if (info.AxisLetter == prevAxis || prevCode == '*') {
                    axisOmitted = true;
                    codeOmitted = info.DirCode == '\'';
                }
            }
        } else if (absOrder == 3) {
            codeOmitted = info.DirCode == '*';
        }
        if (info.AxisLetter != 'o' && !axisOmitted) head[len++] = static_cast<char>(info.AxisLetter);
        if (info.DirCode != '.' && info.DirCode != '=' && !codeOmitted) head[len++] = static_cast<char>(info.DirCode);
        head[len] = '\0';
        appendstr(buf, head);
        if (!appendTranslation(buf, sizeof buf, gens[g], SgGroup->Lattice)) return 0;
        prevAbs = absOrder;
        prevAxis = info.AxisLetter;
        prevCode = info.DirCode;
    }
    // This happens when the inversion at the origin was the only generator; the symbol still needs
    // one rotation after the lattice letter.
    if (nGen == 0) appendstr(buf, " 1");

    if (!isZeroVec(s)) {
        char shift[64];
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = iModPositive(s[k], 12);
        char part[3][16];
        for (int k = 0; k < 3; ++k) {
            // Values above 6 are written as the shorter negative shift: 10 becomes -2.
            if (c[k] <= 6) snprintf(part[k], sizeof part[k], "%d", c[k]);
            else snprintf(part[k], sizeof part[k], "-%d", 12 - c[k]);
        }
        snprintf(shift, sizeof shift, " (%s %s %s)", part[0], part[1], part[2]);
        appendstr(buf, shift);
    }

    if (strlen(buf) >= MaxLenHallSymbol) {
        SetSgError("Internal Error: BuildHSym(): MaxLenHallSymbol too small");
        return -1;
    }
    copystr(SgGroup->HallSymbol, buf);
    return 1;
}

// Tries the 216 shifts made from the table, starting with no shift and varying z fastest, and
// keeps the first that can be written. OriginShift then holds the shift that belongs to
// HallSymbol.
int BuildHallSymbol(T_SgGroup* SgGroup)
{
    static const int ShiftTable[] = {0, 1, -1, 2, -2, 3};
    for (int x : ShiftTable)
        for (int y : ShiftTable)
            for (int z : ShiftTable) {
                SgGroup->OriginShift[0] = x;
                SgGroup->OriginShift[1] = y;
                SgGroup->OriginShift[2] = z;
                int r = BuildHSym(SgGroup);
                if (r == 1) return 0;
                if (r < 0) return -1;
            }
    SetSgError("Error: Can't build Hall Symbol");
    return -1;
}

namespace {

// Removes the operations that equal an earlier one modulo the centring.
int removeCentringCopies(T_SgGroup* g)
{
    if (g->Lattice->Letter == 'P') return 0;
    // The centring vectors are first added as operations of their own, with the products this
    // generates, before the copies are removed again.
    if (g->LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(g, g->Lattice) < 0) return -1;
        g->LatticeTrState = 1;
    }
    if (g->ListCount > SgListMax) {
        for (int i = 0; i < g->ListCount; ++i)
            for (int j = i + 1; j < g->ListCount;) {
                if (equalModCentring(g, &g->ListSeitzMx[i], &g->ListSeitzMx[j])) removeEntry(g, j);
                else ++j;
            }
    } else {
        // The same, with the rotation parts compared by fingerprint; the fingerprints follow
        // the entries that removeEntry moves.
        int fp[SgListMax];
        for (int i = 0; i < g->ListCount; ++i) fp[i] = rotFingerprint(g->ListSeitzMx[i].Rot);
        for (int i = 0; i < g->ListCount; ++i)
            for (int j = i + 1; j < g->ListCount;) {
                if (equalModCentring(g, &g->ListSeitzMx[i], fp[i], &g->ListSeitzMx[j], fp[j])) {
                    // This must come before removeEntry, which lowers ListCount; afterwards the
                    // index would no longer name the entry that is moved into j.
                    fp[j] = fp[g->ListCount - 1];
                    removeEntry(g, j);
                } else {
                    ++j;
                }
            }
    }
    g->LatticeTrState = 0;
    return 0;
}

// Looks for the first inversion in the list and settles how the group records it: absent, off the
// origin with the list kept whole, or at the origin, where the improper half is dropped and
// CentreFlag stands for it. For 2/m the four operations shrink to the identity and the twofold
// rotation.
int removeCentrosymmetricHalf(T_SgGroup* g)
{
    int first = -1;
    int special = 0;
    for (int i = 0; i < g->ListCount && first < 0; ++i) {
        special = IsSpecialSeitzMx(g, &g->ListSeitzMx[i], 0);
        if (special & 2) first = i;
    }
    if (first < 0) {
        if (g->CentreFlag != 0) g->CentreFlag = -1;
        g->InvOffOrigin = 0;
        return 0;
    }
    // Bit 4 is missing, so the inversion's translation is no centring vector and no minus sign can
    // stand for it; the full list is kept.
    if ((special & 4) == 0) {
        g->CentreFlag = 0;
        g->InvOffOrigin = 1;
        return 0;
    }
    g->InvOffOrigin = 0;
    for (int i = 0; i < g->ListCount;) {
        int det = deterRotMx(g->ListSeitzMx[i].Rot);
        if (det == -1) {
            // i stays where it is, because the former last entry now stands at this place.
            removeEntry(g, i);
        } else if (det == 1) {
            ++i;
        } else {
            SetSgError("Error: Illegal SeitzMx in list");
            return -1;
        }
    }
    g->CentreFlag = -1;
    return 0;
}

// Replaces each translation by its shortest form over the centring vectors.
void tidyTranslations(T_SgGroup* g)
{
    const T_LatticeInfo* lt = g->Lattice;
    for (int i = 0; i < g->ListCount; ++i) {
        int* tr = g->ListSeitzMx[i].Tr;
        int best[3] = {tr[0], tr[1], tr[2]};
        bool have = false;
        for (int v = 0; v < lt->VecCount; ++v) {
            int t[3];
            for (int k = 0; k < 3; ++k) t[k] = iModPositive(tr[k] + lt->Vec[v][k], 12);
            // The first candidate is taken as it is. After that more zeros win, then the smaller
            // sum, then the smaller x, then y; z needs no test, as it follows from the others.
            // With a centring vector 6 6 6 the translation 6 6 0 becomes 0 0 6.
            bool better = !have;
            if (have) {
                int zt = zeroCount(t), zb = zeroCount(best);
                int st = t[0] + t[1] + t[2], sb = best[0] + best[1] + best[2];
                if (zt != zb) better = zt > zb;
                else if (st != sb) better = st < sb;
                else if (t[0] != best[0]) better = t[0] < best[0];
                else better = t[1] < best[1];
            }
            if (better) {
                memcpy(best, t, sizeof best);
                have = true;
            }
        }
        memcpy(tr, best, sizeof best);
    }
}

// Chooses the unique axis and up to four list positions that generate the group, by the rules of
// its crystal system. The list must be in its final order, since GenIndex stores positions and
// FindSeitzMx takes the first match.
int findUniqueAndGenerators(T_SgGroup* g)
{
    // With an inversion in the list proper and improper forms are both present, so the proper one
    // is asked for. Without it an axis may exist only as its improper form, as a mirror does for
    // order 2, and the sign is ignored.
    int honor = FindSeitzMx(g, -1, 1, 'o', '.') >= 0;
    int def = -1;
    switch (g->CrystalSystem) {
    case XS_Monoclinic: def = FindSeitzMx(g, 2, honor, 0, '='); break;
    case XS_Tetragonal: def = FindSeitzMx(g, 4, honor, 0, '='); break;
    case XS_Trigonal:
        def = FindSeitzMx(g, 3, honor, 0, '=');
        // A threefold axis along no cell edge is sought along the body diagonal 1 1 1.
        if (def < 0) def = FindSeitzMx(g, 3, honor, 0, '*');
        break;
    case XS_Hexagonal: def = FindSeitzMx(g, 6, honor, 0, '='); break;
    case XS_Cubic: def = FindSeitzMx(g, 4, honor, 0, '='); break;
    default: break;
    }
    switch (g->CrystalSystem) {
    // These four systems are defined by their one main axis, so failing to find it makes the
    // system unknown. A cubic group may lack a fourfold axis and is not rejected here.
    case XS_Monoclinic: case XS_Tetragonal: case XS_Trigonal: case XS_Hexagonal:
        if (def < 0) g->CrystalSystem = XS_Unknown;
        break;
    default: break;
    }
    if (g->CrystalSystem == XS_Unknown) {
        SetSgError("Error: Can't determine crystal system");
        return -1;
    }
    if (g->CrystalSystem != XS_Cubic && def >= 0) {
        g->UniqueAxis = g->ListRotMxInfo[def].AxisLetter;
        g->UniqueDirCode = g->ListRotMxInfo[def].DirCode;
    }

    int gen[4];
    int n = 0;
    bool ok = true;
    // need marks the choice as failed when an operation is missing; maybe leaves it out, as for
    // the twofold axis that a group such as 4 doesn't have.
    auto need = [&](int idx) {
        if (idx < 0) ok = false;
        else if (n < 4) gen[n++] = idx;
    };
    auto maybe = [&](int idx) {
        if (idx >= 0 && n < 4) gen[n++] = idx;
    };
    auto twofoldOf = [&](int a1, int a2) {
        int i = FindSeitzMx(g, 2, honor, a1, '=');
        return i >= 0 ? i : FindSeitzMx(g, 2, honor, a2, '=');
    };
    auto trigonalTwofold = [&]() {
        int i = FindSeitzMx(g, 2, honor, 0, '\'');
        return i >= 0 ? i : FindSeitzMx(g, 2, honor, 0, '"');
    };

    switch (g->CrystalSystem) {
    case XS_Triclinic: {
        int i = honor ? FindSeitzMx(g, -1, honor, 'o', '.') : FindSeitzMx(g, 1, honor, 'o', '.');
        need(i);
        break;
    }
    case XS_Monoclinic: need(FindSeitzMx(g, 2, honor, 0, '=')); break;
    case XS_Orthorhombic: {
        static const int Axes[3] = {'z', 'x', 'y'};
        // Two perpendicular axes are enough, since the third is their product; with z and x found,
        // y is not used.
        for (int a : Axes) {
            int i = FindSeitzMx(g, 2, honor, a, '=');
            if (i >= 0 && n < 2) gen[n++] = i;
        }
        if (n < 2) ok = false;
        break;
    }
    case XS_Tetragonal: {
        int i4 = FindSeitzMx(g, 4, honor, 0, '=');
        need(i4);
        if (i4 >= 0) {
            int ua = g->ListRotMxInfo[i4].AxisLetter;
            if (ua == 'z') maybe(twofoldOf('x', 'y'));
            else if (ua == 'x') maybe(twofoldOf('z', 'y'));
            else if (ua == 'y') maybe(twofoldOf('x', 'z'));
        }
        break;
    }
    case XS_Trigonal: {
        int i3 = FindSeitzMx(g, 3, honor, 0, '=');
        if (i3 < 0) i3 = FindSeitzMx(g, 3, honor, 0, '*');
        need(i3);
        maybe(trigonalTwofold());
        break;
    }
    case XS_Hexagonal:
        need(FindSeitzMx(g, 6, honor, 0, '='));
        maybe(trigonalTwofold());
        break;
    case XS_Cubic: {
        int i = FindSeitzMx(g, 4, honor, 'z', '=');
        // Groups without a fourfold axis along z have a twofold one there.
        if (i < 0) i = FindSeitzMx(g, 2, honor, 'z', '=');
        need(i);
        need(FindSeitzMx(g, 2, honor, 'x', '='));
        need(FindSeitzMx(g, 3, honor, 'o', '*'));
        break;
    }
    default: ok = false; break;
    }
    // The inversion off the origin is a generator of its own. A triclinic group has already taken
    // it above, and the cubic choice of three leaves just the one free place.
    if (ok && g->CrystalSystem != XS_Triclinic && honor) need(FindSeitzMx(g, -1, 1, 'o', '.'));
    if (!ok) {
        SetSgError("Error: Can't build generator list");
        return -1;
    }
    g->GenCount = n;
    for (int i = 0; i < n; ++i) g->GenIndex[i] = gen[i];
    return 0;
}

// The first table row with this Hall symbol, or null: a binary search in the rows sorted by
// symbol, equal symbols in table order.
const T_TabSgNameRow* firstRowOfHallSymbol(const char* hall)
{
    // Built at the first call and kept: pointers to the table's rows, which end at the row with a
    // null HallSymbol.
    static const std::vector<const T_TabSgNameRow*> bySymbol = [] {
        std::vector<const T_TabSgNameRow*> v;
        for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) v.push_back(row);
        std::stable_sort(v.begin(), v.end(), [](const T_TabSgNameRow* a, const T_TabSgNameRow* b) {
            return strcmp(a->HallSymbol, b->HallSymbol) < 0;
        });
        return v;
    }();
    auto it = std::lower_bound(bySymbol.begin(), bySymbol.end(), hall, [](const T_TabSgNameRow* row, const char* h) {
        return strcmp(row->HallSymbol, h) < 0;
    });
    // The search gives the first row not below the symbol, which may be a different symbol, so
    // equality is still tested.
    return it != bySymbol.end() && strcmp((*it)->HallSymbol, hall) == 0 ? *it : nullptr;
}

// Each of the letters R, S and T rules out one unique axis; the other lattices go with any.
int checkLatticeAndAxis(const T_SgGroup* g)
{
    bool ok;
    switch (g->Lattice->Letter) {
    case 'P': case 'A': case 'B': case 'C': case 'F': case 'I': ok = true; break;
    case 'R': ok = g->UniqueAxis != 'x'; break;
    case 'S': ok = g->UniqueAxis != 'z'; break;
    case 'T': ok = g->UniqueAxis != 'y'; break;
    default: ok = false; break;
    }
    if (!ok) {
        SetSgError("Internal Error: Illegal lattice code");
        return -1;
    }
    return 0;
}

}  // namespace

// The steps depend on each other. Removing the centring copies keeps the earlier of two
// operations, so the list is sorted before; the removals and new translations disturb that order,
// so it is sorted again before positions are chosen as generators. FindXtalSystem needs the
// InvOffOrigin that removeCentrosymmetricHalf sets.
int CompleteSgGroup(T_SgGroup* SgGroup, bool complete)
{
    int iList[SgListMax];
    if (SgError != nullptr) return -1;
    if (SgGroup->ListCount > SgListMax) {
        SetSgError("Internal Error: CompleteSgGroup()");
        return -1;
    }
    // Without completion the list is only sorted: nothing is removed or classified and no symbol
    // is built.
    if (!complete) {
        if (SgGroup->ListCount > 1) {
            SortSgGroupList(SgGroup, iList);
            SortSgGroupList(SgGroup, iList);
        }
        return SgError != nullptr ? -1 : 0;
    }

    if (SgGroup->ListCount > 1) {
        SortSgGroupList(SgGroup, iList);
        if (SgError != nullptr) return -1;
    }
    if (removeCentringCopies(SgGroup) < 0) return -1;
    if (removeCentrosymmetricHalf(SgGroup) < 0) return -1;
    tidyTranslations(SgGroup);
    if (SgGroup->ListCount > 1) {
        SortSgGroupList(SgGroup, iList);
        if (SgError != nullptr) return -1;
    }

    int xs = FindXtalSystem(SgGroup);
    if (xs < 0) return -1;
    SgGroup->CrystalSystem = xs;
    if (findUniqueAndGenerators(SgGroup) < 0) return -1;
    if (BuildHallSymbol(SgGroup) < 0) return -1;

    // A row already set must carry the very symbol built here. Without one the table is searched,
    // and TabRow stays null, with no error, when no row has the symbol.
    if (SgGroup->TabRow != nullptr) {
        if (SgGroup->TabRow->HallSymbol == nullptr || strcmp(SgGroup->TabRow->HallSymbol, SgGroup->HallSymbol) != 0) {
            // The buffer is written only when it becomes the pending error, so the first error stays.
            if (SgError == nullptr) {
                snprintf(SgErrorBuffer, sizeof SgErrorBuffer, "Internal Error: Input/Output HallSymbol mismatch: %s <> %s",
                         SgGroup->TabRow->HallSymbol ? SgGroup->TabRow->HallSymbol : "", SgGroup->HallSymbol);
                SgError = SgErrorBuffer;
            }
            return -1;
        }
    } else {
        SgGroup->TabRow = firstRowOfHallSymbol(SgGroup->HallSymbol);
    }
    return checkLatticeAndAxis(SgGroup);
}

