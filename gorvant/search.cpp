// The symmetry search: pure translations and a primitive cell, the operations of the lattice that map the
// structure onto itself, an origin that simplifies their translations, the space group and its setting,
// the conventional cell, symmetrized positions and the Wyckoff position of every orbit.
#include "search.h"

#include "bomb.h"
#include "driver.h"
#include "fortio.h"
#include "lattice.h"
#include "linalg.h"
#include "operation.h"
#include "report.h"
#include "spacegroup.h"
#include "tables.h"
#include "wyckoff.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sys/mman.h>

namespace {

const double radians_per_degree = 0.017453292519943295;
const double degrees_per_radian = 57.29577951308232;

[[noreturn]] void internal_error(const char* number)
{
    write_out(free_line("Error ", number, " in find_symmetry"));
    write_out(free_line("I did not anticipate that this error was possible."));
    bomb();
}

[[noreturn]] void input_error(const char* first, const char* second)
{
    write_out(free_line(first));
    write_out(free_line(second));
    bomb();
}

Mat3 mul(const Mat3& a, const Mat3& b)
{
    Mat3 c{};
    dmatmlt(a.data(), b.data(), c.data(), 3, 3, 3, 3, 3, 3);
    return c;
}

Vec3 mulv(const Mat3& a, const Vec3& v)
{
    Vec3 w{};
    dvmlt(a.data(), v.data(), w.data(), 3, 3, 3);
    return w;
}

Vec3 sub(const Vec3& u, const Vec3& v) { return {u[0] - v[0], u[1] - v[1], u[2] - v[2]}; }
Vec3 add(const Vec3& u, const Vec3& v) { return {u[0] + v[0], u[1] + v[1], u[2] + v[2]}; }
double length(const Vec3& v) { return dvlength(3, v.data()); }
double column_length(const Mat3& m, int k) { return dvlength(3, m.data() + 3 * (k - 1)); }
Vec3 column(const Mat3& m, int k) { return {m[3 * (k - 1)], m[3 * (k - 1) + 1], m[3 * (k - 1) + 2]}; }

// The inverse; false for a singular matrix.
bool invert(const Mat3& a, Mat3& inv) { return dmatinv(a.data(), inv.data()) == 0; }

double nint(double x) { return std::round(x); } // halves away from zero

bool integral_within(double x, double e) { return std::fabs(x - nint(x)) < e; }

// Brings a coordinate far outside the cell near it before the stepwise folding, so the loops stay short.
double prefold(double v) { return std::fabs(v) > 1e6 ? v - std::floor(v) : v; }

// Atoms of one type in a grid over the fractional coordinates of a cell. Each bin is at least as wide as
// the tolerance reaches in that coordinate, so every atom within tol of a point (after folding the
// difference into the cell around the origin) lies in the point's bin or a neighbouring one.
class TypeGrid {
public:
    void build(const Mat3& cart_to_x, double tol, const std::vector<Vec3>& pos, const std::vector<int>& members)
    {
        p_ = cart_to_x;
        for (int i = 0; i < 3; ++i) {
            const double row = std::sqrt(p_[i] * p_[i] + p_[i + 3] * p_[i + 3] + p_[i + 6] * p_[i + 6]);
            const double reach = tol * row * (1 + 1e-9) + 1e-12;
            const double bins = reach > 0 ? std::floor(1 / reach) : 1;
            n_[i] = static_cast<int>(std::max(1.0, std::min(bins, 1024.0)));
        }
        // No more bins than about twice the atoms: coarser bins stay correct, only less selective.
        const double cap = std::max(8.0, 2.0 * members.size());
        while (static_cast<double>(n_[0]) * n_[1] * n_[2] > cap) {
            const double f = std::cbrt(cap / (static_cast<double>(n_[0]) * n_[1] * n_[2]));
            for (int& n : n_) n = std::max(1, static_cast<int>(std::floor(n * f)));
        }
        const size_t nbins = static_cast<size_t>(n_[0]) * n_[1] * n_[2];
        start_.assign(nbins + 1, 0);
        std::vector<size_t> bin_of(members.size());
        for (size_t m = 0; m < members.size(); ++m) {
            bin_of[m] = bin(pos[members[m]]);
            ++start_[bin_of[m] + 1];
        }
        for (size_t b = 0; b < nbins; ++b) start_[b + 1] += start_[b];
        items_.assign(members.size(), 0);
        std::vector<size_t> fill(start_.begin(), start_.end() - 1);
        for (size_t m = 0; m < members.size(); ++m) items_[fill[bin_of[m]]++] = members[m];
    }

    // Calls f(atom) for every atom in the bins around the point x.
    template <class F>
    void near(const Vec3& x, F f) const
    {
        int c[3];
        cell_of(x, c);
        int off[3][3], count[3];
        for (int i = 0; i < 3; ++i) {
            count[i] = 0;
            for (int d = -1; d <= 1; ++d) {
                const int v = ((c[i] + d) % n_[i] + n_[i]) % n_[i];
                bool seen = false;
                for (int k = 0; k < count[i]; ++k) seen = seen || off[i][k] == v;
                if (!seen) off[i][count[i]++] = v;
            }
        }
        for (int a = 0; a < count[0]; ++a)
            for (int b = 0; b < count[1]; ++b)
                for (int k = 0; k < count[2]; ++k) {
                    const size_t idx = (static_cast<size_t>(off[2][k]) * n_[1] + off[1][b]) * n_[0] + off[0][a];
                    for (size_t q = start_[idx]; q < start_[idx + 1]; ++q) f(items_[q]);
                }
    }

private:
    void cell_of(const Vec3& x, int c[3]) const
    {
        const Vec3 v = mulv(p_, x);
        for (int i = 0; i < 3; ++i) {
            double f = v[i] - std::floor(v[i]);
            if (!(f >= 0 && f < 1)) f = 0; // not finite, or rounding of floor
            c[i] = std::min(n_[i] - 1, static_cast<int>(f * n_[i]));
        }
    }
    size_t bin(const Vec3& x) const
    {
        int c[3];
        cell_of(x, c);
        return (static_cast<size_t>(c[2]) * n_[1] + c[1]) * n_[0] + c[0];
    }

    Mat3 p_{};
    int n_[3] = {1, 1, 1};
    std::vector<size_t> start_;
    std::vector<int> items_;
};

// The atoms of a cell X with a grid per type, for the partner look-ups of the matching steps.
class AtomMatcher {
public:
    AtomMatcher(const Mat3& cart_to_x, const Mat3& x_to_cart, double tol, const std::vector<Vec3>& pos,
                const std::vector<int>& types)
        : p_(cart_to_x), q_(x_to_cart), tol_(tol), pos_(pos), types_(types)
    {
        std::map<int, std::vector<int>> by_type;
        for (size_t i = 0; i < types.size(); ++i) by_type[types[i]].push_back(static_cast<int>(i));
        for (const auto& t : by_type) grids_[t.first].build(cart_to_x, tol, pos, t.second);
    }

    // The first atom (lowest index) of the type within tol of the point x, the difference folded into the
    // cell around the origin; -1 when there is none.
    int partner(int type, const Vec3& x) const
    {
        const auto it = grids_.find(type);
        if (it == grids_.end()) return -1;
        int best = -1;
        it->second.near(x, [&](int m) {
            if (best >= 0 && m >= best) return;
            if (iszero(length(near_origin(p_, q_, sub(x, pos_[m]))), tol_)) best = m;
        });
        return best;
    }

    // The permutation that the map x -> r x + t induces (r null: the identity); empty when an atom has no
    // partner or two atoms share one.
    std::vector<int> permutation(const Mat3* r, const Vec3& t) const
    {
        const size_t n = pos_.size();
        std::vector<int> perm(n);
        std::vector<char> hit(n, 0);
        for (size_t k = 0; k < n; ++k) {
            const Vec3 image = add(r ? mulv(*r, pos_[k]) : pos_[k], t);
            const int m = partner(types_[k], image);
            if (m < 0 || hit[m]) return {};
            hit[m] = 1;
            perm[k] = m;
        }
        return perm;
    }

private:
    Mat3 p_, q_;
    double tol_;
    const std::vector<Vec3>& pos_;
    const std::vector<int>& types_;
    std::map<int, TypeGrid> grids_;
};

// A zero-filled block of doubles. A large one (the origin system of a group with many operations takes up
// to 170 kB) is mapped with its pages filled in by one call: touching fresh pages one by one costs a fault
// each, which is much of a small deck's run.
class ZeroedBlock {
public:
    explicit ZeroedBlock(size_t n) : bytes_(n * sizeof(double))
    {
        if (bytes_ >= 65536) {
            void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (m != MAP_FAILED) {
                map_ = static_cast<double*>(m);
                return;
            }
        }
        small_.assign(n, 0.0);
    }
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;
    ~ZeroedBlock()
    {
        if (map_) munmap(map_, bytes_);
    }
    double* data() { return map_ ? map_ : small_.data(); }

private:
    size_t bytes_;
    double* map_ = nullptr;
    std::vector<double> small_;
};

// Cycle lengths of a permutation.
std::vector<int> cycle_lengths(const std::vector<int>& perm, int& length_of_first)
{
    std::vector<char> seen(perm.size(), 0);
    std::vector<int> lengths;
    length_of_first = 0;
    for (size_t s = 0; s < perm.size(); ++s) {
        if (seen[s]) continue;
        int len = 0;
        for (size_t k = s; !seen[k]; k = static_cast<size_t>(perm[k])) {
            seen[k] = 1;
            ++len;
        }
        if (s == 0) length_of_first = len;
        lengths.push_back(len);
    }
    return lengths;
}

// The reference type: fewest atoms, the type met first on a tie.
int reference_type(const std::vector<int>& types)
{
    std::vector<int> order;
    std::map<int, int> count;
    for (int t : types)
        if (count[t]++ == 0) order.push_back(t);
    int best = order.front();
    for (int t : order)
        if (count[t] < count[best]) best = t;
    return best;
}

// Refuses a lattice whose values give no cell in space.
void check_lattice(const double* l)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(l[i]) || !(l[i] > 0))
            input_error("Error 004 in find_symmetry", "Invalid input:  vectors a,b,c are coplanar");
    double c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::cos(l[3 + i] * radians_per_degree);
    // The Gram determinant of the unit vectors: negative (or not a number) means that no three vectors
    // have these angles; zero means that they lie in a plane.
    const double g = 1 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2 * c[0] * c[1] * c[2];
    if (!(g >= -1e-12)) input_error("Error 002 in find_symmetry", "Invalid input:  angles do not form a real cell");
    if (!(g > 0)) input_error("Error 004 in find_symmetry", "Invalid input:  vectors a,b,c are coplanar");
}

Mat3 integer_matrix(const IMat3& m)
{
    Mat3 r{};
    for (int i = 0; i < 9; ++i) r[i] = m.e[i];
    return r;
}

} // namespace

Vec3 unitcell(const Mat3& p, const Mat3& q, const Vec3& x)
{
    Vec3 v = mulv(p, x);
    for (double& c : v) {
        c = prefold(c);
        while (c > 1 || std::fabs(c - 1) <= 1e-6) c -= 1;
        while (c < 0 && std::fabs(c) > 1e-6) c += 1;
    }
    return mulv(q, v);
}

Vec3 near_origin(const Mat3& p, const Mat3& q, const Vec3& x)
{
    Vec3 v = mulv(p, x);
    for (double& c : v) {
        c = prefold(c);
        while (c > 0.5) c -= 1;
        while (c <= -0.5) c += 1;
    }
    return mulv(q, v);
}

void zero_to_one(Vec3& x)
{
    for (double& c : x) {
        c = prefold(c);
        while (c > 1 || std::fabs(c - 1) < 1e-12) c -= 1;
        while (c < 0 && std::fabs(c) >= 1e-12) c += 1;
    }
}

namespace {

// The cells of the deck: the lattice cell the parameters give, the unit cell the atoms are given in
// (its vectors in lattice-cell coordinates), and the Cartesian frame of both.
struct Cells {
    Mat3 conv_to_cart{};
    Mat3 unit_to_conv{};
    Mat3 unit_to_cart{};
    Mat3 cart_to_unit{};
    bool integral_cell = true; // the lattice-cell vectors are whole multiples of the unit cell's
    double unitlength[3] = {0, 0, 0};
    double volume = 0;
};

// The lattice-cell vectors from a, b, c, alpha, beta, gamma: a along x, b in the xy plane.
Mat3 lattice_cell_vectors(const double* lat)
{
    const double ca = std::cos(lat[3] * radians_per_degree), cb = std::cos(lat[4] * radians_per_degree);
    const double cg = std::cos(lat[5] * radians_per_degree), sg = std::sin(lat[5] * radians_per_degree);
    Mat3 m = {lat[0], 0, 0, lat[1] * cg, lat[1] * sg, 0, lat[2] * cb, lat[2] * (ca - cb * cg) / sg, 0};
    const double cz2 = lat[2] * lat[2] - m[6] * m[6] - m[7] * m[7];
    m[8] = std::sqrt(std::max(0.0, cz2));
    return m;
}

// Step 1: the input checks of the lattice and the unit cell, and the bases between the cells.
Cells input_cells(const Deck& deck)
{
    const double* lat = deck.lattice;
    if (lat[3] + lat[4] + lat[5] > 360)
        input_error("Error 002 in find_symmetry", "Invalid input:  angles add up to more than 360");
    check_lattice(lat);
    Cells c;
    c.conv_to_cart = lattice_cell_vectors(lat);
    Mat3 cart_to_conv{};
    if (!invert(c.conv_to_cart, cart_to_conv))
        input_error("Error 004 in find_symmetry", "Invalid input:  vectors a,b,c are coplanar");
    std::copy(deck.unit_to_conv, deck.unit_to_conv + 9, c.unit_to_conv.begin());
    Mat3 conv_to_unit{};
    if (!invert(c.unit_to_conv, conv_to_unit))
        input_error("Error 003 in find_symmetry", "Invalid input:  basis vectors of unit cell are coplanar");
    for (double x : conv_to_unit) c.integral_cell = c.integral_cell && integral_within(x, 1e-6);
    c.unit_to_cart = mul(c.conv_to_cart, c.unit_to_conv);
    if (!invert(c.unit_to_cart, c.cart_to_unit)) internal_error("001");
    for (int i = 0; i < 3; ++i) c.unitlength[i] = column_length(c.unit_to_cart, i + 1);
    c.volume = std::fabs(ddet3(c.unit_to_cart.data()));
    return c;
}

// Step 2: the deck's atoms in Cartesian coordinates, folded into the unit cell.
std::vector<Vec3> folded_atoms(const Deck& deck, const Cells& c)
{
    std::vector<Vec3> pos(deck.natoms);
    for (int i = 0; i < deck.natoms; ++i) {
        const Vec3 x = {deck.positions[3 * i], deck.positions[3 * i + 1], deck.positions[3 * i + 2]};
        pos[i] = unitcell(c.cart_to_unit, c.unit_to_cart, mulv(c.conv_to_cart, x));
    }
    return pos;
}

// Step 2: error 011 for the first atom that lies within tol of an earlier one (periodically), naming
// the earliest such; true when it was written. The grid keeps each atom's look-up to its neighbourhood.
bool coincident_atoms(const Cells& c, double tol, const std::vector<Vec3>& pos)
{
    const int natoms = static_cast<int>(pos.size());
    std::vector<int> all(natoms);
    for (int i = 0; i < natoms; ++i) all[i] = i;
    TypeGrid grid;
    grid.build(c.cart_to_unit, tol, pos, all);
    for (int i = 0; i < natoms; ++i) {
        int first = -1;
        grid.near(pos[i], [&](int j) {
            if (j >= i || (first >= 0 && j >= first)) return;
            if (iszero(length(near_origin(c.cart_to_unit, c.unit_to_cart, sub(pos[i], pos[j]))), tol)) first = j;
        });
        if (first >= 0) {
            write_out(free_line("Error 011 in find_symmetry: Atoms ", first + 1, " and ", i + 1,
                                " are at the same position"));
            return true;
        }
    }
    return false;
}

// The pure translations of the structure, the zero translation first.
struct Translations {
    std::vector<Vec3> cart{{0, 0, 0}};   // folded into the unit cell
    std::vector<Vec3> tested{{0, 0, 0}}; // each as it was tested, for its permutation later
};

// True when the permutation is a pure translation's: the reference atom moves, and every cycle has the
// length of the reference atom's.
bool translation_cycles(const std::vector<int>& perm)
{
    int first_len = 0;
    const std::vector<int> lengths = cycle_lengths(perm, first_len);
    if (first_len <= 1) return false;
    return std::all_of(lengths.begin(), lengths.end(), [&](int l) { return l == first_len; });
}

// Step 3: the pure translations, tested as the differences of the reference atom (atom ref, the first of
// the rarest type) to the later atoms of its type. They form a group: an atom that products of the
// translations found so far carry the reference atom onto needs no test of its own. Only the others are
// tested, so a structure of n translations costs about log n full tests instead of n.
Translations pure_translations(const AtomMatcher& match, const Cells& c, const std::vector<Vec3>& pos,
                               const std::vector<int>& types, int ref)
{
    const int natoms = static_cast<int>(pos.size());
    Translations found;
    std::vector<char> reached(natoms, 0);
    reached[ref] = 1;
    std::vector<int> orbit{ref};
    std::vector<std::vector<int>> generators;
    for (int j = ref + 1; j < natoms; ++j) {
        if (types[j] != types[ref]) continue;
        const Vec3 t = near_origin(c.cart_to_unit, c.unit_to_cart, sub(pos[j], pos[ref]));
        if (!reached[j]) {
            std::vector<int> perm = match.permutation(nullptr, t);
            if (perm.empty() || !translation_cycles(perm)) continue;
            generators.push_back(std::move(perm));
            for (size_t o = 0; o < orbit.size(); ++o)
                for (const std::vector<int>& g : generators) {
                    const int m = g[orbit[o]];
                    if (!reached[m]) {
                        reached[m] = 1;
                        orbit.push_back(m);
                    }
                }
        }
        found.tested.push_back(t);
        found.cart.push_back(unitcell(c.cart_to_unit, c.unit_to_cart, t));
    }
    return found;
}

// Step 4: the translations snapped to multiples of 1/n_t of the unit-cell vectors (n_t translations
// form a group of order n_t, so each is such a multiple).
void snap_translations(const Cells& c, double tol, std::vector<Vec3>& trans)
{
    const int nt = static_cast<int>(trans.size());
    for (int k = 1; k < nt; ++k) {
        Vec3 u = mulv(c.cart_to_unit, trans[k]);
        for (int i = 0; i < 3; ++i) {
            u[i] *= nt;
            if (!integral_within(u[i], nt * tol / c.unitlength[i])) internal_error("006");
            u[i] = nint(u[i]) / nt;
        }
        trans[k] = mulv(c.unit_to_cart, u);
    }
}

// True when every vector of the list has whole coordinates (within tol) in the basis whose inverse is inv.
bool spans_all(const Mat3& inv, double tol, const std::vector<Vec3>& list)
{
    for (const Vec3& v : list) {
        const Vec3 x = mulv(inv, v);
        for (int c = 0; c < 3; ++c)
            if (!integral_within(x[c], tol / column_length(inv, c + 1))) return false;
    }
    return true;
}

// Step 5: a primitive cell among the unit-cell vectors and the translations: the first three of the list,
// in order, of the primitive volume that give every vector of the list whole coordinates. Each triple of
// the list is tried once; when none fits, that is an internal error.
Mat3 primitive_cell(const Cells& c, double tol, const std::vector<Vec3>& trans)
{
    std::vector<Vec3> list = {column(c.unit_to_cart, 1), column(c.unit_to_cart, 2), column(c.unit_to_cart, 3)};
    list.insert(list.end(), trans.begin() + 1, trans.end());
    const double vp = c.volume / static_cast<int>(trans.size());
    const int nl = static_cast<int>(list.size());
    for (int i = 0; i < nl; ++i)
        for (int j = i + 1; j < nl; ++j)
            for (int k = j + 1; k < nl; ++k) {
                const Mat3 m = {list[i][0], list[i][1], list[i][2], list[j][0], list[j][1], list[j][2],
                                list[k][0], list[k][1], list[k][2]};
                const double bound = tol * vp * (1 / length(list[i]) + 1 / length(list[j]) + 1 / length(list[k]));
                if (!(std::fabs(std::fabs(ddet3(m.data())) - vp) < bound)) continue;
                Mat3 inv{};
                if (!invert(m, inv)) continue;
                if (spans_all(inv, tol, list)) return m;
            }
    internal_error("012");
}

// The reduced primitive cell and its bases.
struct Primitive {
    Basis basis{};
    Mat3 to_cart{};
    Mat3 from_cart{};
    Mat3 to_unit{};
    double length[3] = {0, 0, 0};
    double eps = 0; // the tolerance in primitive coordinates, the widest of the three
};

// Step 6: the primitive cell reduced and its bases.
Primitive reduced_primitive(const Mat3& prim_to_cart, const Cells& c, double tol)
{
    Primitive p;
    std::copy(prim_to_cart.begin(), prim_to_cart.end(), p.basis.begin());
    nice_lattice3(p.basis);
    std::copy(p.basis.begin(), p.basis.end(), p.to_cart.begin());
    for (int i = 0; i < 3; ++i) {
        p.length[i] = column_length(p.to_cart, i + 1);
        p.eps = std::max(p.eps, tol / p.length[i]);
    }
    if (!invert(p.to_cart, p.from_cart)) internal_error("001");
    p.to_unit = mul(c.cart_to_unit, p.to_cart);
    return p;
}

// Step 6: the order of each lattice operation, from the point-operation table (no point operation of
// a crystal lattice has an order past 6; the bound of 72 only guards the table).
std::vector<int> operation_orders(const LatticeSymmetry& lsym)
{
    const SpaceTables& s = spacetab;
    const int nlat = static_cast<int>(lsym.ipt.size());
    std::vector<int> order(nlat);
    for (int q = 0; q < nlat; ++q) {
        int p = lsym.ipt[q], n = 1;
        while (p != lsym.ipt[0] && n <= 72) {
            p = s.point_op_product(p, lsym.ipt[q]);
            ++n;
        }
        order[q] = n;
    }
    return order;
}

// The atoms of one primitive cell.
struct PrimitiveAtoms {
    std::vector<Vec3> pos;   // Cartesian, folded into the primitive cell
    std::vector<int> type;
    std::vector<int> deckno; // number in the deck, from 1
    int ref = -1;            // the reference atom's place
};

// Step 7: each atom not yet met, without its images under the translations (each found exactly once).
PrimitiveAtoms primitive_atoms(const AtomMatcher& match, const Primitive& prim, const std::vector<Vec3>& pos,
                               const std::vector<int>& types, const std::vector<Vec3>& tested, int ref)
{
    const int natoms = static_cast<int>(pos.size()), nt = static_cast<int>(tested.size());
    PrimitiveAtoms a;
    std::vector<char> marked(natoms, 0);
    for (int i = 0; i < natoms; ++i) {
        if (marked[i]) continue;
        if (i == ref) a.ref = static_cast<int>(a.pos.size());
        a.pos.push_back(unitcell(prim.from_cart, prim.to_cart, pos[i]));
        a.type.push_back(types[i]);
        a.deckno.push_back(i + 1);
        for (int k = 1; k < nt; ++k) {
            const int m = match.partner(types[i], add(pos[i], tested[k]));
            if (m < 0 || marked[m]) internal_error("007");
            marked[m] = 1;
        }
    }
    return a;
}

// An operation of the structure.
struct FoundOp {
    int q;                 // index into the lattice operations
    Vec3 t;                // translation, Cartesian
    std::vector<int> perm; // image of each atom of the primitive list
    Mat3 r2;               // rotation in the primitive basis (integers)
};

Mat3 lattice_op(const LatticeSymmetry& lsym, int q)
{
    Mat3 ops{};
    std::copy(lsym.cart[q].begin(), lsym.cart[q].end(), ops.begin());
    return ops;
}

// The Cartesian rotation in the primitive basis, each element made a whole number.
Mat3 integral_rotation(const Primitive& prim, const Mat3& ops, double tol)
{
    Mat3 r2 = mul(prim.from_cart, mul(ops, prim.to_cart));
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 3; ++i) {
            double& e = r2[3 * (c - 1) + (i - 1)];
            if (!integral_within(e, tol / prim.length[i - 1])) internal_error("013");
            e = nint(e);
        }
    return r2;
}

// The first translation that maps the structure onto itself under the rotation, with cycles that divide
// the rotation's order, into op; false when there is none. The reference atom must go onto an atom of
// its type, so only those few differences are tried.
bool fitting_translation(const AtomMatcher& match, const Primitive& prim, const Mat3& ops, int order,
                         const PrimitiveAtoms& atoms, FoundOp& op)
{
    const Vec3 w = mulv(ops, atoms.pos[atoms.ref]);
    for (size_t j = 0; j < atoms.pos.size(); ++j) {
        if (atoms.type[j] != atoms.type[atoms.ref]) continue;
        const Vec3 t = near_origin(prim.from_cart, prim.to_cart, sub(atoms.pos[j], w));
        std::vector<int> perm = match.permutation(&ops, t);
        if (perm.empty()) continue;
        int first_len = 0;
        const std::vector<int> lengths = cycle_lengths(perm, first_len);
        if (!std::all_of(lengths.begin(), lengths.end(), [&](int l) { return order % l == 0; })) continue;
        op.t = t;
        op.perm = std::move(perm);
        return true;
    }
    return false;
}

// Step 8: the space-group operations, the lattice operations taken in the order of their table point
// operations (1..72), each with its first fitting translation.
std::vector<FoundOp> structure_operations(const Primitive& prim, double tol, const LatticeSymmetry& lsym,
                                          const std::vector<int>& order, const PrimitiveAtoms& atoms)
{
    const int nlat = static_cast<int>(lsym.ipt.size());
    const AtomMatcher match(prim.from_cart, prim.to_cart, tol, atoms.pos, atoms.type);
    std::vector<FoundOp> found;
    for (int p = 1; p <= 72; ++p) {
        int q = -1;
        for (int x = 0; x < nlat && q < 0; ++x)
            if (lsym.ipt[x] == p) q = x;
        if (q < 0) continue;
        const Mat3 ops = lattice_op(lsym, q);
        FoundOp op{q, {}, {}, integral_rotation(prim, ops, tol)};
        if (fitting_translation(match, prim, ops, order[q], atoms, op)) found.push_back(std::move(op));
    }
    return found;
}

// Step 9: the point operations found must form a group; error 017 names the first product outside it.
void check_closure(const LatticeSymmetry& lsym, const std::vector<FoundOp>& found)
{
    const SpaceTables& s = spacetab;
    for (const FoundOp& a : found)
        for (const FoundOp& b : found) {
            const int prod = s.point_op_product(lsym.ipt[a.q], lsym.ipt[b.q]);
            bool in = false;
            for (const FoundOp& f : found) in = in || lsym.ipt[f.q] == prod;
            if (!in) {
                write_out(free_line(a.q + 1, " ", b.q + 1, " ", prod));
                input_error("Error 017 in find_symmetry: incomplete symmetry", "Try adjusting the tolerance");
            }
        }
}

// Step 10: the origin shift o that simplifies the translations: (I - R_n) o + m_n = t_n for every
// operation n (primitive coordinates, m_n the new translation), free unknowns set to zero. Each
// operation's translation becomes m_n; the shift is returned, Cartesian. The system has 3 equations and
// 3 unknowns per operation, and 3 for the shift.
Vec3 origin_shift(const Primitive& prim, std::vector<FoundOp>& found)
{
    const int nops = static_cast<int>(found.size());
    const int neq = 3 * nops, ncoef = 3 * nops + 4;
    const int ld = ncoef; // one column per equation, no more rows than coefficients
    ZeroedBlock eqs(static_cast<size_t>(ld) * neq);
    auto E = [&](int i, int j) -> double& { return eqs.data()[static_cast<size_t>(j - 1) * ld + (i - 1)]; };
    for (int n = 1; n <= nops; ++n) {
        const Vec3 tp = mulv(prim.from_cart, found[n - 1].t);
        for (int c = 1; c <= 3; ++c) {
            const int j = 3 * (n - 1) + c;
            for (int k = 1; k <= 3; ++k) E(k, j) = (c == k ? 1.0 : 0.0) - found[n - 1].r2[3 * (k - 1) + (c - 1)];
            E(3 + 3 * (n - 1) + c, j) = 1;
            E(ncoef, j) = tp[c - 1];
        }
    }
    solve_eqs(eqs.data(), neq, ncoef, ld, prim.eps);
    // Each unknown is read from the first equation that holds it as its leading term.
    std::vector<double> unknown(ncoef, 0.0);
    for (int u = 1; u < ncoef; ++u) {
        for (int j = 1; j <= std::min(neq, std::max(u, 3)); ++j) {
            if (std::fabs(E(u, j)) < prim.eps) continue;
            bool earlier = false;
            for (int v = 1; v < u; ++v) earlier = earlier || std::fabs(E(v, j)) >= prim.eps;
            if (!earlier) unknown[u - 1] = E(ncoef, j);
            break;
        }
    }
    for (int n = 0; n < nops; ++n)
        found[n].t = mulv(prim.to_cart, {unknown[3 + 3 * n], unknown[4 + 3 * n], unknown[5 + 3 * n]});
    return mulv(prim.to_cart, {unknown[0], unknown[1], unknown[2]});
}

// Step 11: the exact operations: each translation made rational with the least denominator up to 12, as
// records and integer rotations. A translation that fits no denominator up to 12 stops the run, so each
// takes at most twelve trials.
void exact_operations(const Primitive& prim, double tol, const LatticeSymmetry& lsym, std::vector<FoundOp>& found,
                      std::vector<OpRecord>& iops, std::vector<IMat3>& mat_op)
{
    const int nops = static_cast<int>(found.size());
    iops.assign(nops, OpRecord{});
    mat_op.assign(nops, IMat3{});
    for (int n = 0; n < nops; ++n) {
        const Vec3 x = mulv(prim.from_cart, found[n].t);
        int d = 0;
        for (int cand = 1; cand <= 12 && d == 0; ++cand) {
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) ok = integral_within(cand * x[i], 2 * cand * tol / prim.length[i]);
            if (ok) d = cand;
        }
        if (d == 0) {
            write_out(free_line("Error in 011 find_symmetry"));
            write_out(free_line("I did not anticipate that this error was possible."));
            bomb();
        }
        Vec3 exact{};
        for (int i = 0; i < 3; ++i) {
            iops[n][i] = static_cast<int32_t>(nint(d * x[i]));
            exact[i] = static_cast<double>(iops[n][i]) / d;
        }
        iops[n][3] = d;
        iops[n][4] = lsym.ipt[found[n].q];
        found[n].t = mulv(prim.to_cart, exact);
        for (int i = 0; i < 9; ++i) mat_op[n].e[i] = static_cast<int32_t>(found[n].r2[i]);
    }
}

// Step 12: the space group of the operations.
SpaceGroupMatch identified_group(const std::vector<OpRecord>& iops, const std::vector<IMat3>& mat_op)
{
    const SpaceGroupMatch sg = id_spacegroup(iops, mat_op);
    if (sg.group == 0) {
        write_out(free_line("Error 009 in find_symmetry"));
        write_out(free_line("space group not found"));
        write_out(free_line("I did not anticipate that this error was possible."));
        bomb();
    }
    return sg;
}

// An orbit of the primitive atoms and the point group of its site.
struct Orbit {
    std::vector<int> members;
    int site_pg = 0;
};

// Step 13: the orbits, in the order of their first atoms, and the point group of each site: the one whose
// sum of operation types is that of the operations that keep the site's first atom.
std::vector<Orbit> orbits_of(const std::vector<FoundOp>& found, const std::vector<OpRecord>& iops, int np)
{
    const SpaceTables& s = spacetab;
    std::vector<Orbit> orbits;
    std::vector<char> in_orbit(np, 0);
    for (int i = 0; i < np; ++i) {
        if (in_orbit[i]) continue;
        Orbit o;
        long long sum = 0;
        for (size_t n = 0; n < found.size(); ++n) {
            const int j = found[n].perm[i];
            if (!in_orbit[j]) {
                in_orbit[j] = 1;
                o.members.push_back(j);
            }
            if (j == i) sum += s.point_op_type(iops[n][4]);
        }
        for (int pg = 1; pg <= 32 && o.site_pg == 0; ++pg)
            if (s.point_group_type_sum(pg) == sum) o.site_pg = pg;
        if (o.site_pg == 0)
            input_error("Error 014 in find_symmetry", "Symmetry incomplete: try adjusting the tolerance");
        orbits.push_back(o);
    }
    return orbits;
}

// Step 14: symmetrize: every atom moves to the mean of the images that land on it.
void symmetrize(const Primitive& prim, const LatticeSymmetry& lsym, const std::vector<FoundOp>& found,
                std::vector<Vec3>& ppos)
{
    const size_t np = ppos.size();
    std::vector<Vec3> sum(np, Vec3{0, 0, 0});
    std::vector<int> count(np, 0);
    for (const FoundOp& f : found) {
        const Mat3 ops = lattice_op(lsym, f.q);
        for (size_t i = 0; i < np; ++i) {
            const int j = f.perm[i];
            ++count[j];
            sum[j] = add(sum[j], near_origin(prim.from_cart, prim.to_cart, sub(ppos[j], add(mulv(ops, ppos[i]), f.t))));
        }
    }
    for (size_t j = 0; j < np; ++j)
        if (count[j] > 0)
            for (int c = 0; c < 3; ++c) ppos[j][c] -= sum[j][c] / count[j];
}

// Step 15: the vectors of the group's conventional cell in its primitive cell, column by column.
Mat3 conventional_in_primitive(int g)
{
    Mat3 m{};
    for (int k = 1; k <= 3; ++k) {
        HMat4 m4 = hmat4_identity();
        m4(k, 4) = 1;
        mat_change_setting(g, "cinter", "pml", m4);
        for (int i = 1; i <= 3; ++i) m[3 * (k - 1) + (i - 1)] = static_cast<double>(m4(i, 4)) / m4(4, 4);
    }
    return m;
}

// Step 15: a, b, c, alpha, beta, gamma of the Cartesian cell vectors.
void cell_values(const Mat3& cart, double cell[6])
{
    const Vec3 va = column(cart, 1), vb = column(cart, 2), vc = column(cart, 3);
    cell[0] = length(va);
    cell[1] = length(vb);
    cell[2] = length(vc);
    auto angle = [](const Vec3& u, const Vec3& v) {
        const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (length(u) * length(v));
        return std::acos(std::max(-1.0, std::min(1.0, c))) * degrees_per_radian;
    };
    cell[3] = angle(vb, vc);
    cell[4] = angle(va, vc);
    cell[5] = angle(va, vb);
}

// Step 16: the cell values made exact for the group's lattice and the setting's axes.
void exact_cell_values(int g, double cell[6])
{
    const SpaceTables& s = spacetab;
    const std::string label = s.lattice_label(s.group_lattice(g));
    const std::string axes = s.setting_axes(s.current_setting(g));
    auto hexagonal = [&] {
        cell[0] = cell[1] = (cell[0] + cell[1]) / 2;
        cell[3] = cell[4] = 90;
        cell[5] = 120;
    };
    if (label[0] == 'M') {
        if (axes == "B") cell[3] = cell[5] = 90;
        else if (axes == "C") cell[3] = cell[4] = 90;
        else if (axes == "A") cell[4] = cell[5] = 90;
    } else if (label[0] == 'O') {
        cell[3] = cell[4] = cell[5] = 90;
    } else if (label[0] == 'T') {
        cell[0] = cell[1] = (cell[0] + cell[1]) / 2;
        cell[3] = cell[4] = cell[5] = 90;
    } else if (label == "HP") {
        hexagonal();
    } else if (label == "HR") {
        if (axes == "H") hexagonal();
        else if (axes == "R") {
            cell[0] = cell[1] = cell[2] = (cell[0] + cell[1] + cell[2]) / 3;
            cell[3] = cell[4] = cell[5] = (cell[3] + cell[4] + cell[5]) / 3;
        }
    } else if (label[0] == 'C') {
        cell[0] = cell[1] = cell[2] = (cell[0] + cell[1] + cell[2]) / 3;
        cell[3] = cell[4] = cell[5] = 90;
    }
}

// Step 17: the reported origin: the origin of the setting's conventional cell in lattice-cell coordinates,
// origin being the shift of step 10.
Vec3 reported_origin(int g, const SpaceGroupMatch& sg, const Primitive& prim, const Cells& c, const Vec3& origin)
{
    RatVec iv = {0, 0, 0, 1};
    iv = xyz_change_setting(g, "pml", "cinter", iv);
    iv = vector_change_setting(g, "cinter", "pml", iv);
    const std::array<int32_t, 3> bi = vmlt(sg.basis, {iv[0], iv[1], iv[2]});
    iv = vsub(sg.origin, RatVec{bi[0], bi[1], bi[2], iv[3]});
    const Vec3 origin2 = mulv(prim.to_cart, {static_cast<double>(iv[0]) / iv[3], static_cast<double>(iv[1]) / iv[3],
                                             static_cast<double>(iv[2]) / iv[3]});
    Vec3 reported = mulv(c.unit_to_conv, mulv(prim.to_unit, mulv(prim.from_cart, add(origin, origin2))));
    if (c.integral_cell) zero_to_one(reported);
    return reported;
}

// Step 18: the inverse of the basis change, which must be unimodular.
Mat3 inverse_basis(const SpaceGroupMatch& sg)
{
    IMat3 ibasis_inv;
    int32_t det = 0;
    matinv(sg.basis, ibasis_inv, det);
    if (det != 1) internal_error("015");
    return integer_matrix(ibasis_inv);
}

// Step 19: the positions in the setting's conventional cell.
std::vector<Vec3> new_positions(int g, const SpaceGroupMatch& sg, const Mat3& ibasis_inv, const Primitive& prim,
                                const std::vector<Vec3>& ppos, bool integral_cell)
{
    std::vector<Vec3> newpos(ppos.size());
    const Vec3 iorigin = {static_cast<double>(sg.origin[0]) / sg.origin[3],
                          static_cast<double>(sg.origin[1]) / sg.origin[3],
                          static_cast<double>(sg.origin[2]) / sg.origin[3]};
    for (size_t i = 0; i < ppos.size(); ++i) {
        Vec3 v = mulv(ibasis_inv, sub(mulv(prim.from_cart, ppos[i]), iorigin));
        zero_to_one(v);
        newpos[i] = dxyz_change_setting(g, "pml", "cinter", v);
        if (integral_cell) zero_to_one(newpos[i]);
    }
    return newpos;
}

// Step 20: the Wyckoff position of every orbit, into the report and the result.
void wyckoff_orbits(int g, const std::vector<Orbit>& orbits, const std::vector<Vec3>& newpos,
                    const PrimitiveAtoms& atoms, Report& report, SearchResult& result)
{
    const WyckoffTables& w = wyckofftab;
    WyckoffOrbitCache cache;
    for (const Orbit& o : orbits) {
        const Vec3 v = dxyz_change_setting(g, "cinter", "pml", newpos[o.members[0]]);
        const WyckoffMatch wm = id_wyckoff2d(g, v, &cache);
        if (w.wyckoff_site_point_group(w.first_wyckoff(g) + wm.position - 1) != o.site_pg) internal_error("016");
        ReportOrbit ro;
        ro.wyckoff = wm.position;
        ro.u = wm.u;
        for (int m : o.members) ro.members.push_back({atoms.deckno[m], newpos[m]});
        report.orbits.push_back(ro);
        result.iwyid.push_back(wm.position);
        result.iwytype.push_back(atoms.type[o.members[0]]);
        result.xyz.insert(result.xyz.end(), wm.u.begin(), wm.u.end());
    }
}

} // namespace

int find_symmetry(Deck& deck, SearchResult& result)
{
    result = SearchResult{};
    const double tol = deck.tolerance;
    const int natoms = deck.natoms;
    if (natoms < 1 || static_cast<int>(deck.types.size()) < natoms ||
        static_cast<int>(deck.positions.size()) < 3 * natoms)
        bomb();

    // The deck's cells and atoms; no two atoms at one position.
    const Cells cells = input_cells(deck);
    const std::vector<Vec3> pos = folded_atoms(deck, cells);
    const std::vector<int> types(deck.types.begin(), deck.types.begin() + natoms);
    if (coincident_atoms(cells, tol, pos)) return 11;

    // The lattice: the pure translations, a primitive cell and the lattice's operations.
    const int reftype = reference_type(types);
    const int ref = static_cast<int>(std::find(types.begin(), types.end(), reftype) - types.begin());
    const AtomMatcher unit_match(cells.cart_to_unit, cells.unit_to_cart, tol, pos, types);
    Translations trans = pure_translations(unit_match, cells, pos, types, ref);
    const int nt = static_cast<int>(trans.cart.size());
    snap_translations(cells, tol, trans.cart);
    const Primitive prim = reduced_primitive(primitive_cell(cells, tol, trans.cart), cells, tol);
    const LatticeSymmetry lsym = lattice_symmetry(prim.basis, tol);
    const std::vector<int> order = operation_orders(lsym);

    // The operations of the structure, their origin and the space group.
    PrimitiveAtoms atoms = primitive_atoms(unit_match, prim, pos, types, trans.tested, ref);
    const int np = static_cast<int>(atoms.pos.size());
    std::vector<FoundOp> found = structure_operations(prim, tol, lsym, order, atoms);
    check_closure(lsym, found);
    const Vec3 origin = origin_shift(prim, found);
    for (Vec3& x : atoms.pos) x = sub(x, origin);
    std::vector<OpRecord> iops;
    std::vector<IMat3> mat_op;
    exact_operations(prim, tol, lsym, found, iops, mat_op);
    const SpaceGroupMatch sg = identified_group(iops, mat_op);
    const int g = sg.group;

    // The orbits and the symmetrized atoms.
    const std::vector<Orbit> orbits = orbits_of(found, iops, np);
    symmetrize(prim, lsym, found, atoms.pos);

    // The setting's conventional cell, its origin and the atoms in it.
    const Mat3 convnew_to_prim = mul(integer_matrix(sg.basis), conventional_in_primitive(g));
    Mat3 prim_to_convnew{};
    if (!invert(convnew_to_prim, prim_to_convnew)) internal_error("008");
    const Mat3 convnew_to_conv = mul(cells.unit_to_conv, mul(prim.to_unit, convnew_to_prim));
    double cell[6];
    cell_values(mul(prim.to_cart, convnew_to_prim), cell);
    exact_cell_values(g, cell);
    Report report;
    report.group = g;
    report.origin = reported_origin(g, sg, prim, cells, origin);
    const Mat3 ibasis_inv = inverse_basis(sg);
    const std::vector<Vec3> newpos = new_positions(g, sg, ibasis_inv, prim, atoms.pos, cells.integral_cell);

    // The result block.
    std::copy(convnew_to_conv.begin(), convnew_to_conv.end(), report.vectors.begin());
    std::copy(cell, cell + 6, report.cell.begin());
    wyckoff_orbits(g, orbits, newpos, atoms, report, result);
    write_report(report);
    result.group = g;
    std::copy(cell, cell + 6, result.cell);
    result.norbits = static_cast<int>(orbits.size());
    result.lattice_points = nt;
    deck.natoms = np;
    return 0;
}
