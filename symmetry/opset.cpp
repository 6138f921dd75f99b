// A set of symmetry operations with hashed lookup: parsing, wrapping, comparison, closure
// from a few generators and the expansion by centring and inversion.
#include "symmetry/opset.h"

#include "framework/bounded.h"   // copystr
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/symxyz.h"

#include <algorithm>
#include <cstring>

namespace {

// No space group modulo a cell of twelfths has more operations than this (48 rotations with
// 24 centring translations), as the type finder bounds it.
constexpr size_t MaxGroup = 1152;

// Centring vectors in twelfths by lattice code, the zero vector first, in the order the unit
// cell is filled with them.
const int VecP[1][3] = {{0, 0, 0}};
const int VecA[2][3] = {{0, 0, 0}, {0, 6, 6}};
const int VecB[2][3] = {{0, 0, 0}, {6, 0, 6}};
const int VecC[2][3] = {{0, 0, 0}, {6, 6, 0}};
const int VecF[4][3] = {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
const int VecI[2][3] = {{0, 0, 0}, {6, 6, 6}};
const int VecR[3][3] = {{0, 0, 0}, {4, 8, 8}, {8, 4, 4}};
const int VecS[3][3] = {{0, 0, 0}, {4, 4, 8}, {8, 8, 4}};
const int VecT[3][3] = {{0, 0, 0}, {4, 8, 4}, {8, 4, 8}};

struct Centring {
    char letter;
    int count;
    const int (*vec)[3];
    const T_LatticeInfo* info;
};

const Centring& centringof(int latcode)
{
    static const Centring table[] = {
        {'P', 1, VecP, &LI_P}, {'P', 1, VecP, &LI_P}, {'A', 2, VecA, &LI_A}, {'B', 2, VecB, &LI_B},
        {'C', 2, VecC, &LI_C}, {'F', 4, VecF, &LI_F}, {'I', 2, VecI, &LI_I}, {'R', 3, VecR, &LI_R},
        {'S', 3, VecS, &LI_S}, {'T', 3, VecT, &LI_T},
    };
    const int n = static_cast<int>(sizeof table / sizeof table[0]);
    return table[latcode >= 1 && latcode < n ? latcode : 1];
}

}  // namespace

bool OpSet::parse(const char* text, T_RTMx& m)
{
    char line[SYMLINELEN * 4];
    if (!text) return false;
    const size_t n = strnlen(text, sizeof line);
    if (n >= sizeof line) {
        // Longer than any line a record holds: read whole all the same.
        std::vector<char> whole(text, text + strlen(text) + 1);
        for (char& c : whole)
            if (c == ';') c = ' ';
        if (ParseSymXYZ(whole.data(), &m) != 0) return false;
    } else {
        memcpy(line, text, n);
        line[n] = '\0';
        for (char* p = line; *p; ++p)
            if (*p == ';') *p = ' ';
        if (ParseSymXYZ(line, &m) != 0) return false;
    }
    m = wrapped(m);
    return true;
}

T_RTMx OpSet::wrapped(const T_RTMx& m)
{
    T_RTMx w = m;
    for (int k = 0; k < 3; ++k) w.Tr[k] = iModPositive(m.Tr[k], 12);
    return w;
}

bool OpSet::same(const T_RTMx& a, const T_RTMx& b)
{
    return memcmp(a.Rot, b.Rot, sizeof a.Rot) == 0 && memcmp(a.Tr, b.Tr, sizeof a.Tr) == 0;
}

T_RTMx OpSet::product(const T_RTMx& a, const T_RTMx& b)
{
    T_RTMx p;
    for (int r = 0; r < 3; ++r) {
        const int a0 = a.Rot[3 * r], a1 = a.Rot[3 * r + 1], a2 = a.Rot[3 * r + 2];
        p.Rot[3 * r] = a0 * b.Rot[0] + a1 * b.Rot[3] + a2 * b.Rot[6];
        p.Rot[3 * r + 1] = a0 * b.Rot[1] + a1 * b.Rot[4] + a2 * b.Rot[7];
        p.Rot[3 * r + 2] = a0 * b.Rot[2] + a1 * b.Rot[5] + a2 * b.Rot[8];
        p.Tr[r] = iModPositive(a0 * b.Tr[0] + a1 * b.Tr[1] + a2 * b.Tr[2] + a.Tr[r], 12);
    }
    return p;
}

const T_RTMx& OpSet::identity()
{
    static const T_RTMx one = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    return one;
}

const T_RTMx& OpSet::inversion()
{
    static const T_RTMx minus = {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}};
    return minus;
}

bool OpSet::crystallographic(const int* rot)
{
    const long long d = static_cast<long long>(rot[0]) * (rot[4] * rot[8] - rot[5] * rot[7]) -
                        static_cast<long long>(rot[1]) * (rot[3] * rot[8] - rot[5] * rot[6]) +
                        static_cast<long long>(rot[2]) * (rot[3] * rot[7] - rot[4] * rot[6]);
    if (d != 1 && d != -1) return false;
    // Entries of a crystallographic rotation in any sane basis are small; larger ones would
    // only overflow the powers below.
    for (int i = 0; i < 9; ++i)
        if (rot[i] > 1000 || rot[i] < -1000) return false;
    long long p[9], q[9];
    for (int i = 0; i < 9; ++i) p[i] = rot[i];
    for (int k = 1; k <= 6; ++k) {
        bool one = true;
        for (int i = 0; i < 9 && one; ++i) one = p[i] == (i % 4 == 0 ? 1 : 0);
        if (one) return k != 5;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                q[3 * r + c] = p[3 * r] * rot[c] + p[3 * r + 1] * rot[3 + c] + p[3 * r + 2] * rot[6 + c];
        memcpy(p, q, sizeof p);
        for (long long v : p)
            if (v > 1000000 || v < -1000000) return false;
    }
    return false;
}

bool OpSet::puretranslation(const T_RTMx& m)
{
    return memcmp(m.Rot, identity().Rot, sizeof m.Rot) == 0 && (m.Tr[0] != 0 || m.Tr[1] != 0 || m.Tr[2] != 0);
}

bool OpSet::impliesinversion(const _symm& r) { return r.acentric == 0 && r.invoff == 0; }

void OpSet::setcentre(_symm& r, int acentric)
{
    r.acentric = acentric ? 1 : 0;
    if (!acentric) r.invoff = 0;
}

int OpSet::centring(int latcode, const int (**vec)[3])
{
    const Centring& c = centringof(latcode);
    *vec = c.vec;
    return c.count;
}

char OpSet::latticeletter(int latcode) { return centringof(latcode).letter; }

bool OpSet::fromlines(const _symm& r, OpSet& out, int* badline, int* repeats)
{
    out.clear();
    if (badline) *badline = -1;
    if (repeats) *repeats = 0;
    const int nsym = r.nsym < 0 ? 0 : r.nsym > MAXSYMOP ? MAXSYMOP : r.nsym;
    for (int k = 0; k < nsym; ++k) {
        char line[SYMLINELEN + 1];
        memcpy(line, r.symline[k], SYMLINELEN);
        line[SYMLINELEN] = '\0';
        T_RTMx m;
        if (!parse(line, m)) {
            if (badline) *badline = k;
            return false;
        }
        if (!out.add(m) && repeats) ++*repeats;
    }
    return true;
}

uint64_t OpSet::hash(const T_RTMx& m)
{
    uint64_t h = 1469598103934665603ull;
    for (int v : m.Rot) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    for (int v : m.Tr) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    // The products carry bits upwards only; the table takes the low bits, so the high ones
    // are folded in.
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

void OpSet::rehash(size_t slots)
{
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t k = 0; k < ops_.size(); ++k) {
        size_t i = static_cast<size_t>(hash(ops_[k])) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(k + 1);
    }
}

bool OpSet::add(const T_RTMx& m)
{
    const T_RTMx w = wrapped(m);
    if (find(w) >= 0) return false;
    ops_.push_back(w);
    if (ops_.size() * 2 > slots_.size()) {
        rehash(slots_.size() < 16 ? 32 : slots_.size() * 2);
        return true;
    }
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(hash(w)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<uint32_t>(ops_.size());
    return true;
}

int OpSet::find(const T_RTMx& m) const
{
    if (slots_.empty()) return -1;
    const T_RTMx w = wrapped(m);
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash(w)) & mask; slots_[i] != 0; i = (i + 1) & mask)
        if (same(ops_[slots_[i] - 1], w)) return static_cast<int>(slots_[i] - 1);
    return -1;
}

bool OpSet::contains(const T_RTMx& m) const { return find(m) >= 0; }

void OpSet::clear()
{
    ops_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
}

bool OpSet::operator==(const OpSet& o) const
{
    if (size() != o.size()) return false;
    for (const T_RTMx& m : ops_)
        if (!o.contains(m)) return false;
    return true;
}

OpSet OpSet::expanded(int latcode, bool centric) const
{
    const Centring& c = centringof(latcode);
    OpSet out;
    for (const T_RTMx& m : ops_)
        for (int s = 0; s < (centric ? 2 : 1); ++s)
            for (int v = 0; v < c.count; ++v) {
                T_RTMx e;
                for (int i = 0; i < 9; ++i) e.Rot[i] = s ? -m.Rot[i] : m.Rot[i];
                for (int i = 0; i < 3; ++i) e.Tr[i] = (s ? -m.Tr[i] : m.Tr[i]) + c.vec[v][i];
                out.add(e);
            }
    return out;
}

OpSet OpSet::expanded(const _symm& r) const { return expanded(r.latcode, impliesinversion(r)); }

bool OpSet::close(OpSet& group, OpSet* gens) const
{
    group.clear();
    if (gens) gens->clear();
    group.add(identity());
    std::vector<T_RTMx> kept;
    for (const T_RTMx& op : ops_) {
        if (!crystallographic(op.Rot)) return false;
        if (group.contains(op)) continue;
        kept.push_back(op);
        if (gens) gens->add(op);
        // The set stays closed under multiplication by every generator from the left: the
        // elements found so far by the new one, every new element by all of them.
        const size_t before = group.size();
        for (size_t i = 0; i < before; ++i) {
            const T_RTMx p = product(op, group[i]);
            if (group.contains(p)) continue;
            if (!crystallographic(p.Rot) || group.size() >= MaxGroup) return false;
            group.add(p);
        }
        for (size_t i = before; i < group.size(); ++i)
            for (const T_RTMx& g : kept) {
                const T_RTMx p = product(g, group[i]);
                if (group.contains(p)) continue;
                if (!crystallographic(p.Rot) || group.size() >= MaxGroup) return false;
                group.add(p);
            }
    }
    return true;
}

bool OpSet::buildgroup(T_SgGroup& g, int latcode, bool centric, bool complete, const OpSet* known) const
{
    if (ResetSgGroup(&g) < 0) {
        SetSgError("Not enough memory");
        return false;
    }
    // The engine closes each operation it is given with its list: given the generators alone
    // it does the least work. Operations that close into no group go in as they are, so that
    // the engine says what is wrong with them.
    OpSet group, gens;
    const OpSet& given = known ? *known : close(group, &gens) ? gens : *this;
    for (const T_RTMx& m : given)
        if (Add2ListSeitzMx(&g, &m) != 0) return false;
    // Without operations the group still holds its identity.
    if (g.ListCount == 0 && Add2ListSeitzMx(&g, &identity()) != 0) return false;
    if (centric && Add2ListSeitzMx(&g, &inversion()) != 0) return false;
    if (latcode >= 2 && latcode <= 9) {
        if (AddLatticeTr2ListSeitzMx(&g, centringof(latcode).info) != 0) return false;
    } else if (latcode < 2 && g.LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(&g, g.Lattice) != 0) return false;
        g.LatticeTrState = 1;
    }
    if (g.ListCount > SgListMax) {
        SetSgError("Internal Error: CompleteSgGroup()");
        return false;
    }
    return CompleteSgGroup(&g, complete) == 0;
}

OpSet OpSet::ofgroup(const T_SgGroup& g)
{
    OpSet out;
    if (!g.ListSeitzMx) return out;
    for (int i = 0; i < g.ListCount && i < SgListMax; ++i) out.add(g.ListSeitzMx[i]);
    return out;
}

int OpSet::centringvectors(int latcode, const double (**vec)[3])
{
    // Built once from the twelfths: 6/12, 4/12 and 8/12 are the doubles nearest 1/2, 1/3, 2/3.
    struct Fractions {
        double vec[10][4][3];
    };
    static const Fractions table = [] {
        Fractions f{};
        for (int code = 0; code < 10; ++code) {
            const Centring& c = centringof(code);
            for (int v = 0; v < c.count; ++v)
                for (int i = 0; i < 3; ++i) f.vec[code][v][i] = c.vec[v][i] / 12.0;
        }
        return f;
    }();
    const int code = latcode >= 1 && latcode < 10 ? latcode : 1;
    *vec = table.vec[code];
    return centringof(code).count;
}

int OpSet::singlecentring(const double v[3], double tol)
{
    for (int code : {LAT_I, LAT_A, LAT_B, LAT_C}) {
        const Centring& c = centringof(code);
        bool near = true;
        for (int i = 0; i < 3 && near; ++i) {
            const double d = v[i] - c.vec[1][i] / 12.0;
            near = d < tol && d > -tol;
        }
        if (near) return code;
    }
    return 0;
}
