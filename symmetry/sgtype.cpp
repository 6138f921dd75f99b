// The space-group type of a group from its operations alone. The group is referred to a
// primitive basis of its translation lattice; the rotation parts give the crystal system and
// the rotation axes, from which a conventional cell is built (axes along the symmetry
// directions, the shortest lattice vectors of the planes that a 3-, 4- or 6-fold leaves
// fixed); the group in that cell then is a setting of the table up to an origin shift and one
// of the few proper changes of axes that keep the conventional cell's shape. The shift is found
// by solving the congruences (I - R) s = t' - t modulo the lattice exactly.
#include "symmetry/sgtype.h"

#include "framework/jobstate.h"    // bc: the parser writes the current record's lattice
#include "symmetry/crystalrec.h"   // symm
#include "symmetry/seitz.h"        // FreeSgGroupLists
#include "symmetry/sglookup.h"     // BuildSgGroup
#include "symmetry/sgnametab.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>   // std::gcd
#include <set>
#include <utility>
#include <vector>

namespace {

using i64 = long long;
using M3 = std::array<i64, 9>;
using V3 = std::array<i64, 3>;

// The largest group modulo the cell the closure builds: 48 rotations times 24 translations.
constexpr size_t MaxOps = 1152;

M3 ident() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

M3 mul(const M3& a, const M3& b)
{
    M3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    return c;
}

V3 mulv(const M3& a, const V3& v)
{
    return {a[0] * v[0] + a[1] * v[1] + a[2] * v[2], a[3] * v[0] + a[4] * v[1] + a[5] * v[2],
            a[6] * v[0] + a[7] * v[1] + a[8] * v[2]};
}

i64 det(const M3& m)
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// m * adj(m) = det(m) * I.
M3 adj(const M3& m)
{
    return {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
            m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
            m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
}

M3 add(const M3& a, const M3& b)
{
    M3 c;
    for (int i = 0; i < 9; ++i) c[i] = a[i] + b[i];
    return c;
}

M3 scaled(const M3& a, i64 f)
{
    M3 c;
    for (int i = 0; i < 9; ++i) c[i] = a[i] * f;
    return c;
}

M3 fromCols(const V3& a, const V3& b, const V3& c) { return {a[0], b[0], c[0], a[1], b[1], c[1], a[2], b[2], c[2]}; }

V3 neg(const V3& v) { return {-v[0], -v[1], -v[2]}; }

i64 modp(i64 x, i64 m)
{
    i64 r = x % m;
    return r < 0 ? r + m : r;
}

// m / d when every entry divides, else false.
bool divided(M3& m, i64 d)
{
    for (i64& x : m) {
        if (x % d != 0) return false;
        x /= d;
    }
    return true;
}

// Order of a proper or improper rotation part: 1, 2, 3, 4 or 6 for the least power that is
// the identity; 0 when no such power up to 6 is.
int rotOrder(const M3& r)
{
    M3 p = r;
    for (int k = 1; k <= 6; ++k) {
        if (p == ident()) return k == 5 ? 0 : k;
        p = mul(p, r);
    }
    return 0;
}

// An operation: integer rotation part, translation as numerators over a denominator kept
// beside the list, reduced into 0 to den - 1.
struct Op {
    M3 R;
    V3 t;
};

bool opLess(const Op& a, const Op& b) { return a.R != b.R ? a.R < b.R : a.t < b.t; }

// The group the operations generate, modulo the cell (translations over den): false when a
// rotation part is no crystallographic rotation or the group grows past the limit.
bool closeGroup(const std::vector<Op>& gens, i64 den, std::vector<Op>& out)
{
    auto cmp = [](const Op& a, const Op& b) { return opLess(a, b); };
    std::set<Op, decltype(cmp)> seen(cmp);
    out.clear();
    Op one{ident(), {0, 0, 0}};
    out.push_back(one);
    seen.insert(one);
    for (size_t i = 0; i < out.size(); ++i) {
        for (const Op& g : gens) {
            Op p;
            p.R = mul(out[i].R, g.R);
            V3 rt = mulv(out[i].R, g.t);
            for (int k = 0; k < 3; ++k) p.t[k] = modp(rt[k] + out[i].t[k], den);
            if (seen.count(p)) continue;
            if (rotOrder(p.R) == 0 || out.size() >= MaxOps) return false;
            seen.insert(p);
            out.push_back(p);
        }
    }
    return true;
}

// An integer basis of the lattice the rows generate, as upper-triangular rows with positive
// diagonal (so the matrix of the basis as columns has a positive determinant); false when the
// rows span less than three dimensions.
bool latticeBasis(std::vector<V3> rows, M3& basisCols)
{
    size_t r = 0;
    for (int col = 0; col < 3; ++col) {
        for (;;) {
            size_t best = rows.size();
            for (size_t i = r; i < rows.size(); ++i)
                if (rows[i][col] != 0 && (best == rows.size() || llabs(rows[i][col]) < llabs(rows[best][col]))) best = i;
            if (best == rows.size()) break;
            std::swap(rows[r], rows[best]);
            bool clear = true;
            for (size_t i = r + 1; i < rows.size(); ++i) {
                if (rows[i][col] == 0) continue;
                i64 q = rows[i][col] / rows[r][col];
                for (int k = 0; k < 3; ++k) rows[i][k] -= q * rows[r][k];
                if (rows[i][col] != 0) clear = false;
            }
            if (clear) break;
        }
        if (r >= rows.size() || rows[r][col] == 0) return false;
        if (rows[r][col] < 0) rows[r] = neg(rows[r]);
        ++r;
    }
    basisCols = fromCols(rows[0], rows[1], rows[2]);
    return true;
}

// A basis of the integer vectors that m sends to zero (a saturated sublattice).
std::vector<V3> kernel(const M3& m)
{
    i64 a[3][3], v[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            a[i][j] = m[3 * i + j];
            v[i][j] = i == j;
        }
    auto swapCols = [&](int x, int y) {
        for (int i = 0; i < 3; ++i) {
            std::swap(a[i][x], a[i][y]);
            std::swap(v[i][x], v[i][y]);
        }
    };
    int pc = 0;
    for (int r = 0; r < 3 && pc < 3; ++r) {
        for (;;) {
            int best = -1;
            for (int j = pc; j < 3; ++j)
                if (a[r][j] != 0 && (best < 0 || llabs(a[r][j]) < llabs(a[r][best]))) best = j;
            if (best < 0) break;
            swapCols(best, pc);
            bool clear = true;
            for (int j = pc + 1; j < 3; ++j) {
                if (a[r][j] == 0) continue;
                i64 q = a[r][j] / a[r][pc];
                for (int i = 0; i < 3; ++i) {
                    a[i][j] -= q * a[i][pc];
                    v[i][j] -= q * v[i][pc];
                }
                if (a[r][j] != 0) clear = false;
            }
            if (clear) {
                ++pc;
                break;
            }
        }
    }
    std::vector<V3> out;
    for (int j = pc; j < 3; ++j) out.push_back({v[0][j], v[1][j], v[2][j]});
    return out;
}

i64 form(const M3& g, const V3& a, const V3& b)
{
    V3 gb = mulv(g, b);
    return a[0] * gb[0] + a[1] * gb[1] + a[2] * gb[2];
}

// The shortest vector of the plane lattice spanned by p and q under the metric g.
V3 shortest(V3 p, V3 q, const M3& g)
{
    for (int guard = 0; guard < 200; ++guard) {
        if (form(g, q, q) < form(g, p, p)) std::swap(p, q);
        i64 pp = form(g, p, p);
        if (pp <= 0) break;
        i64 pq = form(g, p, q);
        // mu = round(pq / pp)
        i64 mu = pq >= 0 ? (2 * pq + pp) / (2 * pp) : -((-2 * pq + pp) / (2 * pp));
        if (mu == 0) break;
        for (int k = 0; k < 3; ++k) q[k] -= mu * p[k];
    }
    return form(g, q, q) < form(g, p, p) ? q : p;
}

// One table setting: lattice letter, its rotation parts in order and one operation of each
// (translations in twelfths of its own cell).
struct Setting {
    int number;
    char letter;
    std::vector<Op> ops;
};

using RotKey = std::pair<char, std::vector<M3>>;

struct SettingTable {
    std::vector<Setting> rows;
    std::map<RotKey, std::vector<size_t>> byRotations;

    SettingTable()
    {
        // Building a group from its Hall symbol writes the lattice into the current record.
        _symm& rec = symm[bc.irec == 1 ? 1 : 0];
        char latlet[sizeof rec.latlet];
        memcpy(latlet, rec.latlet, sizeof latlet);
        const int latcode = rec.latcode;
        const char* savedError = SgError;
        for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) {
            T_SgGroup g;
            memset(&g, 0, sizeof g);
            SgError = nullptr;
            if (BuildSgGroup(&g, row->HallSymbol, 1, 0, true) == 0) {
                Setting s;
                s.number = row->Number;
                s.letter = row->HallSymbol[1];
                for (int i = 0; i < g.ListCount; ++i) {
                    Op op;
                    for (int k = 0; k < 9; ++k) op.R[k] = g.ListSeitzMx[i].Rot[k];
                    for (int k = 0; k < 3; ++k) op.t[k] = modp(g.ListSeitzMx[i].Tr[k], 12);
                    s.ops.push_back(op);
                    if (g.CentreFlag == -1) {
                        Op inv;
                        inv.R = scaled(op.R, -1);
                        for (int k = 0; k < 3; ++k) inv.t[k] = modp(-op.t[k], 12);
                        s.ops.push_back(inv);
                    }
                }
                std::sort(s.ops.begin(), s.ops.end(), opLess);
                RotKey key;
                key.first = s.letter;
                for (const Op& op : s.ops) key.second.push_back(op.R);
                byRotations[key].push_back(rows.size());
                rows.push_back(std::move(s));
            }
            FreeSgGroupLists(&g);
        }
        SgError = savedError;
        memcpy(rec.latlet, latlet, sizeof latlet);
        rec.latcode = latcode;
    }
};

const SettingTable& settings()
{
    static const SettingTable table;
    return table;
}

// Whether some s satisfies (I - R_i) s = d_i modulo the integer lattice for every i, the d_i
// given as numerators over den. Unimodular row operations bring the stacked matrices to echelon
// form; s is rational and free, so only the rows that vanish constrain the right-hand side.
bool shiftExists(std::vector<std::array<i64, 3>> a, std::vector<i64> b, i64 den)
{
    size_t r = 0;
    for (int col = 0; col < 3 && r < a.size(); ++col) {
        bool pivot = false;
        for (;;) {
            size_t best = a.size();
            for (size_t i = r; i < a.size(); ++i)
                if (a[i][col] != 0 && (best == a.size() || llabs(a[i][col]) < llabs(a[best][col]))) best = i;
            if (best == a.size()) break;
            pivot = true;
            std::swap(a[r], a[best]);
            std::swap(b[r], b[best]);
            bool clear = true;
            for (size_t i = r + 1; i < a.size(); ++i) {
                if (a[i][col] == 0) continue;
                i64 q = a[i][col] / a[r][col];
                for (int k = 0; k < 3; ++k) a[i][k] -= q * a[r][k];
                b[i] = modp(b[i] - q * modp(b[r], den), den);
                if (a[i][col] != 0) clear = false;
            }
            if (clear) break;
        }
        if (pivot) ++r;
    }
    for (size_t i = r; i < a.size(); ++i)
        if (modp(b[i], den) != 0) return false;
    return true;
}

// The proper changes of axes that keep a conventional cell of the system: the holohedry's
// rotations (cubic and orthorhombic: the signed permutations), and for the monoclinic cell
// the changes of the a-c plane that the translations can tell apart.
std::vector<M3> axisChanges(int system)
{
    std::vector<M3> out;
    auto closeUnder = [&out](const std::vector<M3>& gens) {
        out.push_back(ident());
        for (size_t i = 0; i < out.size(); ++i)
            for (const M3& g : gens) {
                M3 p = mul(out[i], g);
                if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
            }
    };
    switch (system) {
    case XS_Monoclinic: {
        static const int Plane[6][4] = {{1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 1},
                                        {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}};
        for (const auto& p : Plane) {
            i64 e = p[0] * p[3] - p[1] * p[2];
            out.push_back({p[0], 0, p[1], 0, e, 0, p[2], 0, p[3]});
        }
        break;
    }
    case XS_Orthorhombic:
    case XS_Cubic:
        closeUnder({{0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}});
        break;
    case XS_Tetragonal:
        closeUnder({{0, -1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, -1, 0, 0, 0, -1}});
        break;
    default:   // trigonal and hexagonal
        closeUnder({{1, -1, 0, 1, 0, 0, 0, 0, 1}, {1, -1, 0, 0, -1, 0, 0, 0, -1}});
        break;
    }
    return out;
}

// The centring letter of the lattice Z^3 (primitive coordinates) seen in the cell whose axes
// are b's columns, or 0 when it is no centring of the table; 'r' for the reverse rhombohedral
// centring.
char centringLetter(const M3& b)
{
    const i64 d = det(b);
    if (d <= 0 || 12 % d != 0) return 0;
    const M3 ad = adj(b);
    std::set<V3> vecs;
    vecs.insert({0, 0, 0});
    for (bool grew = true; grew;) {
        grew = false;
        std::vector<V3> now(vecs.begin(), vecs.end());
        for (const V3& v : now)
            for (int c = 0; c < 3; ++c) {
                V3 w = {modp(v[0] + ad[c] * (12 / d), 12), modp(v[1] + ad[3 + c] * (12 / d), 12),
                        modp(v[2] + ad[6 + c] * (12 / d), 12)};
                if (vecs.insert(w).second) grew = true;
            }
        if (vecs.size() > 12) return 0;
    }
    auto same = [&vecs](const T_LatticeInfo& li) {
        if (static_cast<size_t>(li.VecCount) != vecs.size()) return false;
        for (int v = 0; v < li.VecCount; ++v)
            if (!vecs.count({li.Vec[v][0], li.Vec[v][1], li.Vec[v][2]})) return false;
        return true;
    };
    static const T_LatticeInfo* const Letters[] = {&LI_P, &LI_A, &LI_B, &LI_C, &LI_I, &LI_R, &LI_F};
    for (const T_LatticeInfo* li : Letters)
        if (same(*li)) return static_cast<char>(li->Letter);
    if (vecs.size() == 3 && vecs.count({4, 8, 4}) && vecs.count({8, 4, 8})) return 'r';
    return 0;
}

// The conventional cell of the group (rotations in primitive coordinates, properOps the
// proper rotations det(R) R): its axes as columns. False when no cell can be built.
bool conventionalCell(int system, const std::vector<M3>& proper, M3& cell)
{
    auto withOrder = [&proper](int n) -> const M3* {
        for (const M3& r : proper)
            if (rotOrder(r) == n) return &r;
        return nullptr;
    };
    auto axisOf = [](const M3& r, V3& v) {
        std::vector<V3> k = kernel(add(r, scaled(ident(), -1)));
        if (k.size() != 1) return false;
        v = k[0];
        return true;
    };
    M3 g{};
    for (const M3& r : proper) {
        M3 rt = {r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
        g = add(g, mul(rt, r));
    }
    switch (system) {
    case XS_Monoclinic: {
        const M3* r2 = withOrder(2);
        V3 b;
        if (!r2 || !axisOf(*r2, b)) return false;
        std::vector<V3> plane = kernel(add(*r2, ident()));
        if (plane.size() != 2) return false;
        cell = fromCols(plane[0], b, plane[1]);
        if (det(cell) < 0) cell = fromCols(plane[0], neg(b), plane[1]);
        return det(cell) != 0;
    }
    case XS_Orthorhombic: {
        std::vector<V3> axes;
        for (const M3& r : proper) {
            V3 v;
            if (rotOrder(r) == 2 && axisOf(r, v)) axes.push_back(v);
        }
        if (axes.size() != 3) return false;
        cell = fromCols(axes[0], axes[1], axes[2]);
        if (det(cell) < 0) cell = fromCols(axes[0], axes[1], neg(axes[2]));
        return det(cell) != 0;
    }
    case XS_Tetragonal:
    case XS_Trigonal:
    case XS_Hexagonal: {
        const int n = system == XS_Tetragonal ? 4 : 3;
        const M3* turn = withOrder(n);
        M3 sq;
        if (!turn && n == 3) {
            const M3* r6 = withOrder(6);
            if (r6) {
                sq = mul(*r6, *r6);
                turn = &sq;
            }
        }
        V3 c;
        if (!turn || !axisOf(*turn, c)) return false;
        const M3 t2 = mul(*turn, *turn);
        const M3 planeOf = n == 4 ? add(t2, ident()) : add(add(t2, *turn), ident());
        std::vector<V3> plane = kernel(planeOf);
        if (plane.size() != 2) return false;
        const V3 a = shortest(plane[0], plane[1], g);
        const V3 b = mulv(*turn, a);
        const V3 up = det(fromCols(a, b, c)) < 0 ? neg(c) : c;
        cell = fromCols(a, b, up);
        // The obverse rhombohedral centring: a and b turned by 180 degrees about c.
        if (n == 3 && centringLetter(cell) == 'r') cell = fromCols(neg(a), neg(b), up);
        return det(cell) > 0;
    }
    case XS_Cubic: {
        const M3* r3 = withOrder(3);
        const M3* ax = withOrder(4);
        if (!ax) ax = withOrder(2);
        V3 a;
        if (!r3 || !ax || !axisOf(*ax, a)) return false;
        const V3 b = mulv(*r3, a), c = mulv(*r3, b);
        cell = fromCols(a, b, c);
        if (det(cell) < 0) cell = fromCols(neg(a), neg(b), neg(c));
        return det(cell) > 0;
    }
    default:
        return false;
    }
}

}  // namespace

int SpaceGroupTypeOfOps(const T_RTMx* ops, int count, bool* sameBasis)
{
    if (sameBasis) *sameBasis = false;
    if (!ops || count < 0) return 0;
    std::vector<Op> gens;
    for (int i = 0; i < count; ++i) {
        Op op;
        for (int k = 0; k < 9; ++k) op.R[k] = ops[i].Rot[k];
        for (int k = 0; k < 3; ++k) op.t[k] = modp(ops[i].Tr[k], 12);
        if (std::abs(det(op.R)) != 1 || rotOrder(op.R) == 0) return 0;
        gens.push_back(op);
    }
    std::vector<Op> group;
    if (!closeGroup(gens, 12, group)) return 0;

    // The translation lattice in twelfths and a primitive basis of it.
    std::vector<V3> lat = {{12, 0, 0}, {0, 12, 0}, {0, 0, 12}};
    for (const Op& op : group)
        if (op.R == ident() && op.t != V3{0, 0, 0}) lat.push_back(op.t);
    M3 q;
    if (!latticeBasis(lat, q)) return 0;
    const i64 d0 = det(q);
    if (d0 <= 0) return 0;
    const M3 qa = adj(q);

    // One operation of each rotation in primitive coordinates, translations over d0.
    std::map<M3, V3> prim;
    for (const Op& op : group) {
        M3 r = mul(mul(qa, op.R), q);
        if (!divided(r, d0)) return 0;
        if (prim.count(r)) continue;
        V3 t = mulv(qa, op.t);
        for (i64& x : t) x = modp(x, d0);
        prim[r] = t;
    }
    std::vector<M3> proper;
    bool centric = false;
    for (const auto& e : prim) {
        const M3 p = scaled(e.first, det(e.first));
        if (p == ident() && e.first != ident()) centric = true;
        if (std::find(proper.begin(), proper.end(), p) == proper.end()) proper.push_back(p);
    }
    int n2 = 0, n4 = 0, n6 = 0;
    for (const M3& p : proper) {
        int o = rotOrder(p);
        n2 += o == 2;
        n4 += o == 4;
        n6 += o == 6;
    }
    int system;
    switch (proper.size()) {
    case 1:
        if (sameBasis) *sameBasis = d0 == 1728;
        return centric ? 2 : 1;
    case 2: system = XS_Monoclinic; break;
    case 3: system = XS_Trigonal; break;
    case 4: system = n4 > 0 ? XS_Tetragonal : n2 == 3 ? XS_Orthorhombic : 0; break;
    case 6: system = n6 > 0 ? XS_Hexagonal : XS_Trigonal; break;
    case 8: system = XS_Tetragonal; break;
    case 12: system = n6 > 0 ? XS_Hexagonal : XS_Cubic; break;
    case 24: system = XS_Cubic; break;
    default: return 0;
    }
    if (system == 0) return 0;

    M3 cell;
    if (!conventionalCell(system, proper, cell)) return 0;
    const char letter = centringLetter(cell);
    if (letter == 0 || letter == 'r') return 0;
    const i64 dc = det(cell);
    const M3 ca = adj(cell);

    // The rotations in the conventional cell.
    std::vector<std::pair<M3, M3>> rots;   // (conventional, primitive)
    for (const auto& e : prim) {
        M3 r = mul(mul(ca, e.first), cell);
        if (!divided(r, dc)) return 0;
        rots.push_back({r, e.first});
    }

    const SettingTable& table = settings();
    const i64 den = d0 / std::gcd(d0, i64{12}) * 12;
    // The change that brings the cell back onto the operations' own axes comes first, so that
    // a table setting with its origin moved is found as such.
    std::vector<M3> changes = axisChanges(system);
    {
        M3 w0 = mul(q, cell);   // 12 times the cell's axes in the operations' basis
        if (divided(w0, 12) && det(w0) == 1) changes.insert(changes.begin(), w0);
    }
    for (const M3& w : changes) {
        // The change must keep the cell's lattice: integer in primitive coordinates.
        M3 mw = mul(mul(cell, w), ca);
        if (!divided(mw, dc)) continue;
        const M3 mwi = adj(mw);   // det(mw) = 1
        RotKey key;
        key.first = letter;
        for (const auto& rc : rots) key.second.push_back(mul(mul(w, rc.first), adj(w)));
        std::sort(key.second.begin(), key.second.end());
        auto found = table.byRotations.find(key);
        if (found == table.byRotations.end()) continue;
        // The group with its axes changed, in primitive coordinates.
        std::map<M3, V3> ours;
        for (const auto& e : prim) {
            V3 t = mulv(mw, e.second);
            for (i64& x : t) x = modp(x, d0);
            ours[mul(mul(mw, e.first), mwi)] = t;
        }
        for (size_t idx : found->second) {
            const Setting& s = table.rows[idx];
            std::vector<std::array<i64, 3>> a;
            std::vector<i64> b;
            bool fits = true;
            for (const Op& op : s.ops) {
                M3 r = mul(mul(cell, op.R), ca);
                if (!divided(r, dc)) {
                    fits = false;
                    break;
                }
                auto it = ours.find(r);
                if (it == ours.end()) {
                    fits = false;
                    break;
                }
                const V3 tr = mulv(cell, op.t);   // twelfths
                for (int k = 0; k < 3; ++k) {
                    a.push_back({(k == 0) - r[3 * k], (k == 1) - r[3 * k + 1], (k == 2) - r[3 * k + 2]});
                    b.push_back(modp(tr[k] * (den / 12) - it->second[k] * (den / d0), den));
                }
            }
            if (fits && shiftExists(a, b, den)) {
                // The setting's axes in the operations' basis: q/12 * cell * w^-1.
                if (sameBasis) *sameBasis = mul(mul(q, cell), adj(w)) == scaled(ident(), 12);
                return s.number;
            }
        }
    }
    return 0;
}

bool CloseOps(const T_RTMx* ops, int count, std::vector<T_RTMx>& group)
{
    group.clear();
    if (!ops || count < 0) return false;
    std::vector<Op> gens;
    for (int i = 0; i < count; ++i) {
        Op op;
        for (int k = 0; k < 9; ++k) op.R[k] = ops[i].Rot[k];
        for (int k = 0; k < 3; ++k) op.t[k] = modp(ops[i].Tr[k], 12);
        if (std::abs(det(op.R)) != 1 || rotOrder(op.R) == 0) return false;
        gens.push_back(op);
    }
    std::vector<Op> closed;
    if (!closeGroup(gens, 12, closed)) return false;
    for (const Op& op : closed) {
        T_RTMx m;
        for (int k = 0; k < 9; ++k) m.Rot[k] = static_cast<int>(op.R[k]);
        for (int k = 0; k < 3; ++k) m.Tr[k] = static_cast<int>(op.t[k]);
        group.push_back(m);
    }
    return true;
}

int SpaceGroupTypeOfGroup(const T_SgGroup& g, bool* sameBasis)
{
    if (!g.ListSeitzMx || g.ListCount <= 0 || g.ListCount > SgListMax) return 0;
    std::vector<T_RTMx> ops(g.ListSeitzMx, g.ListSeitzMx + g.ListCount);
    const T_LatticeInfo* lat = g.Lattice ? g.Lattice : &LI_P;
    for (int v = 1; v < lat->VecCount; ++v)
        ops.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {lat->Vec[v][0], lat->Vec[v][1], lat->Vec[v][2]}});
    if (g.CentreFlag == -1) ops.push_back({{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}});
    return SpaceGroupTypeOfOps(ops.data(), static_cast<int>(ops.size()), sameBasis);
}
