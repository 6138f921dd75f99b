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

int find_symmetry(Deck& deck, SearchResult& result)
{
    const SpaceTables& s = spacetab;
    result = SearchResult{};
    const double tol = deck.tolerance;
    const double* lat = deck.lattice;
    const int natoms = deck.natoms;
    if (natoms < 1 || static_cast<int>(deck.types.size()) < natoms ||
        static_cast<int>(deck.positions.size()) < 3 * natoms)
        bomb();

    // 1. Input checks and bases.
    if (lat[3] + lat[4] + lat[5] > 360)
        input_error("Error 002 in find_symmetry", "Invalid input:  angles add up to more than 360");
    check_lattice(lat);
    Mat3 conv_to_cart{};
    {
        const double ca = std::cos(lat[3] * radians_per_degree), cb = std::cos(lat[4] * radians_per_degree);
        const double cg = std::cos(lat[5] * radians_per_degree), sg = std::sin(lat[5] * radians_per_degree);
        conv_to_cart = {lat[0], 0, 0, lat[1] * cg, lat[1] * sg, 0, lat[2] * cb, lat[2] * (ca - cb * cg) / sg, 0};
        const double cz2 = lat[2] * lat[2] - conv_to_cart[6] * conv_to_cart[6] - conv_to_cart[7] * conv_to_cart[7];
        conv_to_cart[8] = std::sqrt(std::max(0.0, cz2));
    }
    Mat3 cart_to_conv{};
    if (!invert(conv_to_cart, cart_to_conv))
        input_error("Error 004 in find_symmetry", "Invalid input:  vectors a,b,c are coplanar");
    Mat3 unit_to_conv{};
    std::copy(deck.unit_to_conv, deck.unit_to_conv + 9, unit_to_conv.begin());
    Mat3 conv_to_unit{};
    if (!invert(unit_to_conv, conv_to_unit))
        input_error("Error 003 in find_symmetry", "Invalid input:  basis vectors of unit cell are coplanar");
    bool integral_cell = true;
    for (double x : conv_to_unit) integral_cell = integral_cell && integral_within(x, 1e-6);
    const Mat3 unit_to_cart = mul(conv_to_cart, unit_to_conv);
    Mat3 cart_to_unit{};
    if (!invert(unit_to_cart, cart_to_unit)) internal_error("001");
    double unitlength[3];
    for (int i = 0; i < 3; ++i) unitlength[i] = column_length(unit_to_cart, i + 1);
    const double volume = std::fabs(ddet3(unit_to_cart.data()));

    // 2. Atoms in Cartesian coordinates, folded into the unit cell; no two at one position (periodically).
    std::vector<Vec3> pos(natoms);
    std::vector<int> types(deck.types.begin(), deck.types.begin() + natoms);
    for (int i = 0; i < natoms; ++i) {
        const Vec3 x = {deck.positions[3 * i], deck.positions[3 * i + 1], deck.positions[3 * i + 2]};
        pos[i] = unitcell(cart_to_unit, unit_to_cart, mulv(conv_to_cart, x));
    }
    {
        std::vector<int> all(natoms);
        for (int i = 0; i < natoms; ++i) all[i] = i;
        TypeGrid grid;
        grid.build(cart_to_unit, tol, pos, all);
        for (int i = 0; i < natoms; ++i) {
            int first = -1;
            grid.near(pos[i], [&](int j) {
                if (j >= i || (first >= 0 && j >= first)) return;
                if (iszero(length(near_origin(cart_to_unit, unit_to_cart, sub(pos[i], pos[j]))), tol)) first = j;
            });
            if (first >= 0) {
                write_out(free_line("Error 011 in find_symmetry: Atoms ", first + 1, " and ", i + 1,
                                    " are at the same position"));
                return 11;
            }
        }
    }

    // 3. Pure translations, tested against the first atom of the rarest type.
    const int reftype = reference_type(types);
    const int ref = static_cast<int>(std::find(types.begin(), types.end(), reftype) - types.begin());
    std::vector<Vec3> trans{{0, 0, 0}};
    std::vector<Vec3> tested{{0, 0, 0}}; // each translation as it was tested, for its permutation later
    {
        const AtomMatcher match(cart_to_unit, unit_to_cart, tol, pos, types);
        // Pure translations form a group: an atom that products of the translations found so far carry
        // the reference atom onto needs no test of its own. Only the others are tested, so a structure
        // of n translations costs about log n full tests instead of n.
        std::vector<char> reached(natoms, 0);
        reached[ref] = 1;
        std::vector<int> orbit{ref};
        std::vector<std::vector<int>> generators;
        for (int j = ref + 1; j < natoms; ++j) {
            if (types[j] != reftype) continue;
            const Vec3 t = near_origin(cart_to_unit, unit_to_cart, sub(pos[j], pos[ref]));
            if (!reached[j]) {
                std::vector<int> perm = match.permutation(nullptr, t);
                if (perm.empty()) continue;
                int first_len = 0;
                const std::vector<int> lengths = cycle_lengths(perm, first_len);
                if (first_len <= 1) continue;
                if (!std::all_of(lengths.begin(), lengths.end(), [&](int l) { return l == first_len; })) continue;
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
            tested.push_back(t);
            trans.push_back(unitcell(cart_to_unit, unit_to_cart, t));
        }
    }
    const int nt = static_cast<int>(trans.size());

    // 4. Translations snapped to multiples of 1/n_t of the unit-cell vectors.
    for (int k = 1; k < nt; ++k) {
        Vec3 u = mulv(cart_to_unit, trans[k]);
        for (int i = 0; i < 3; ++i) {
            u[i] *= nt;
            if (!integral_within(u[i], nt * tol / unitlength[i])) internal_error("006");
            u[i] = nint(u[i]) / nt;
        }
        trans[k] = mulv(unit_to_cart, u);
    }

    // 5. A primitive cell among the unit-cell vectors and the translations.
    Mat3 prim_to_cart{};
    {
        std::vector<Vec3> list = {column(unit_to_cart, 1), column(unit_to_cart, 2), column(unit_to_cart, 3)};
        list.insert(list.end(), trans.begin() + 1, trans.end());
        const double vp = volume / nt;
        const int nl = static_cast<int>(list.size());
        bool found = false;
        for (int i = 0; i < nl && !found; ++i)
            for (int j = i + 1; j < nl && !found; ++j)
                for (int k = j + 1; k < nl && !found; ++k) {
                    const Mat3 m = {list[i][0], list[i][1], list[i][2], list[j][0], list[j][1], list[j][2],
                                    list[k][0], list[k][1], list[k][2]};
                    const double bound = tol * vp * (1 / length(list[i]) + 1 / length(list[j]) + 1 / length(list[k]));
                    if (!(std::fabs(std::fabs(ddet3(m.data())) - vp) < bound)) continue;
                    Mat3 inv{};
                    if (!invert(m, inv)) continue;
                    bool all = true;
                    for (int v = 0; v < nl && all; ++v) {
                        const Vec3 x = mulv(inv, list[v]);
                        for (int c = 0; c < 3 && all; ++c) all = integral_within(x[c], tol / column_length(inv, c + 1));
                    }
                    if (all) {
                        prim_to_cart = m;
                        found = true;
                    }
                }
        if (!found) internal_error("012");
    }

    // 6. Reduced primitive basis and the lattice's operations.
    Basis basis{};
    std::copy(prim_to_cart.begin(), prim_to_cart.end(), basis.begin());
    nice_lattice3(basis);
    std::copy(basis.begin(), basis.end(), prim_to_cart.begin());
    double primlength[3];
    double eps = 0;
    for (int i = 0; i < 3; ++i) {
        primlength[i] = column_length(prim_to_cart, i + 1);
        eps = std::max(eps, tol / primlength[i]);
    }
    Mat3 cart_to_prim{};
    if (!invert(prim_to_cart, cart_to_prim)) internal_error("001");
    const Mat3 prim_to_unit = mul(cart_to_unit, prim_to_cart);
    const LatticeSymmetry lsym = lattice_symmetry(basis, tol);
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

    // 7. The atoms of one primitive cell: each atom not yet met, without its images under the translations.
    std::vector<Vec3> ppos;
    std::vector<int> ptype, deckno;
    int pref = -1;
    {
        const AtomMatcher match(cart_to_unit, unit_to_cart, tol, pos, types);
        std::vector<char> marked(natoms, 0);
        for (int i = 0; i < natoms; ++i) {
            if (marked[i]) continue;
            if (i == ref) pref = static_cast<int>(ppos.size());
            ppos.push_back(unitcell(cart_to_prim, prim_to_cart, pos[i]));
            ptype.push_back(types[i]);
            deckno.push_back(i + 1);
            for (int k = 1; k < nt; ++k) {
                const int m = match.partner(types[i], add(pos[i], tested[k]));
                if (m < 0 || marked[m]) internal_error("007");
                marked[m] = 1;
            }
        }
    }
    const int np = static_cast<int>(ppos.size());

    // 8. Space-group operations: for each lattice operation the first translation that maps the structure
    // onto itself with cycles that divide the operation's order.
    struct FoundOp {
        int q;                 // index into the lattice operations
        Vec3 t;                // translation, Cartesian
        std::vector<int> perm; // image of each atom of the primitive list
        Mat3 r2;               // rotation in the primitive basis (integers)
    };
    std::vector<FoundOp> found;
    {
        const AtomMatcher match(cart_to_prim, prim_to_cart, tol, ppos, ptype);
        for (int p = 1; p <= 72; ++p) {
            int q = -1;
            for (int x = 0; x < nlat && q < 0; ++x)
                if (lsym.ipt[x] == p) q = x;
            if (q < 0) continue;
            Mat3 ops{};
            std::copy(lsym.cart[q].begin(), lsym.cart[q].end(), ops.begin());
            Mat3 r2 = mul(cart_to_prim, mul(ops, prim_to_cart));
            for (int c = 1; c <= 3; ++c)
                for (int i = 1; i <= 3; ++i) {
                    double& e = r2[3 * (c - 1) + (i - 1)];
                    if (!integral_within(e, tol / primlength[i - 1])) internal_error("013");
                    e = nint(e);
                }
            const Vec3 w = mulv(ops, ppos[pref]);
            for (int j = 0; j < np; ++j) {
                if (ptype[j] != ptype[pref]) continue;
                const Vec3 t = near_origin(cart_to_prim, prim_to_cart, sub(ppos[j], w));
                std::vector<int> perm = match.permutation(&ops, t);
                if (perm.empty()) continue;
                int first_len = 0;
                const std::vector<int> lengths = cycle_lengths(perm, first_len);
                if (!std::all_of(lengths.begin(), lengths.end(), [&](int l) { return order[q] % l == 0; })) continue;
                found.push_back({q, t, std::move(perm), r2});
                break;
            }
        }
    }
    const int nops = static_cast<int>(found.size());

    // 9. The point operations found must form a group.
    for (int a = 0; a < nops; ++a)
        for (int b = 0; b < nops; ++b) {
            const int prod = s.point_op_product(lsym.ipt[found[a].q], lsym.ipt[found[b].q]);
            bool in = false;
            for (const FoundOp& f : found) in = in || lsym.ipt[f.q] == prod;
            if (!in) {
                write_out(free_line(found[a].q + 1, " ", found[b].q + 1, " ", prod));
                input_error("Error 017 in find_symmetry: incomplete symmetry", "Try adjusting the tolerance");
            }
        }

    // 10. Origin shift: (I - R_n) o + m_n = t_n, free unknowns set to zero.
    Vec3 origin{};
    {
        const int neq = 3 * nops, ncoef = 3 * nops + 4;
        const int ld = ncoef; // one column per equation, no more rows than coefficients
        ZeroedBlock eqs(static_cast<size_t>(ld) * neq);
        auto E = [&](int i, int j) -> double& { return eqs.data()[static_cast<size_t>(j - 1) * ld + (i - 1)]; };
        for (int n = 1; n <= nops; ++n) {
            const Vec3 tp = mulv(cart_to_prim, found[n - 1].t);
            for (int c = 1; c <= 3; ++c) {
                const int j = 3 * (n - 1) + c;
                for (int k = 1; k <= 3; ++k) E(k, j) = (c == k ? 1.0 : 0.0) - found[n - 1].r2[3 * (k - 1) + (c - 1)];
                E(3 + 3 * (n - 1) + c, j) = 1;
                E(ncoef, j) = tp[c - 1];
            }
        }
        solve_eqs(eqs.data(), neq, ncoef, ld, eps);
        std::vector<double> unknown(ncoef, 0.0);
        for (int u = 1; u < ncoef; ++u) {
            for (int j = 1; j <= std::min(neq, std::max(u, 3)); ++j) {
                if (std::fabs(E(u, j)) < eps) continue;
                bool earlier = false;
                for (int v = 1; v < u; ++v) earlier = earlier || std::fabs(E(v, j)) >= eps;
                if (!earlier) unknown[u - 1] = E(ncoef, j);
                break;
            }
        }
        origin = mulv(prim_to_cart, {unknown[0], unknown[1], unknown[2]});
        for (Vec3& x : ppos) x = sub(x, origin);
        for (int n = 0; n < nops; ++n)
            found[n].t = mulv(prim_to_cart, {unknown[3 + 3 * n], unknown[4 + 3 * n], unknown[5 + 3 * n]});
    }

    // 11. Exact operations: rational translations with denominators up to 12.
    std::vector<OpRecord> iops(nops);
    std::vector<IMat3> mat_op(nops);
    for (int n = 0; n < nops; ++n) {
        const Vec3 x = mulv(cart_to_prim, found[n].t);
        int d = 0;
        for (int cand = 1; cand <= 12 && d == 0; ++cand) {
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) ok = integral_within(cand * x[i], 2 * cand * tol / primlength[i]);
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
        found[n].t = mulv(prim_to_cart, exact);
        for (int i = 0; i < 9; ++i) mat_op[n].e[i] = static_cast<int32_t>(found[n].r2[i]);
    }

    // 12. The space group.
    const SpaceGroupMatch sg = id_spacegroup(iops, mat_op);
    const int g = sg.group;
    if (g == 0) {
        write_out(free_line("Error 009 in find_symmetry"));
        write_out(free_line("space group not found"));
        write_out(free_line("I did not anticipate that this error was possible."));
        bomb();
    }

    // 13. Orbits and the point group of each orbit's site.
    struct Orbit {
        std::vector<int> members;
        int site_pg = 0;
    };
    std::vector<Orbit> orbits;
    {
        std::vector<char> in_orbit(np, 0);
        for (int i = 0; i < np; ++i) {
            if (in_orbit[i]) continue;
            Orbit o;
            long long sum = 0;
            for (int n = 0; n < nops; ++n) {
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
    }

    // 14. Symmetrize: every atom moves to the mean of the images that land on it.
    {
        std::vector<Vec3> sum(np, Vec3{0, 0, 0});
        std::vector<int> count(np, 0);
        for (int n = 0; n < nops; ++n) {
            Mat3 ops{};
            std::copy(lsym.cart[found[n].q].begin(), lsym.cart[found[n].q].end(), ops.begin());
            for (int i = 0; i < np; ++i) {
                const int j = found[n].perm[i];
                ++count[j];
                sum[j] = add(sum[j], near_origin(cart_to_prim, prim_to_cart,
                                                 sub(ppos[j], add(mulv(ops, ppos[i]), found[n].t))));
            }
        }
        for (int j = 0; j < np; ++j)
            if (count[j] > 0)
                for (int c = 0; c < 3; ++c) ppos[j][c] -= sum[j][c] / count[j];
    }

    // 15. The new conventional cell.
    Mat3 convnew_to_primnew{};
    for (int k = 1; k <= 3; ++k) {
        HMat4 m4 = hmat4_identity();
        m4(k, 4) = 1;
        mat_change_setting(g, "cinter", "pml", m4);
        for (int i = 1; i <= 3; ++i) convnew_to_primnew[3 * (k - 1) + (i - 1)] = static_cast<double>(m4(i, 4)) / m4(4, 4);
    }
    const Mat3 primnew_to_prim = integer_matrix(sg.basis);
    const Mat3 convnew_to_prim = mul(primnew_to_prim, convnew_to_primnew);
    Mat3 prim_to_convnew{};
    if (!invert(convnew_to_prim, prim_to_convnew)) internal_error("008");
    const Mat3 convnew_to_conv = mul(unit_to_conv, mul(prim_to_unit, convnew_to_prim));
    double cell[6];
    {
        const Mat3 cart = mul(prim_to_cart, convnew_to_prim);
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

    // 16. Cell values made exact for the lattice.
    {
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

    // 17. The reported origin: the origin of the setting's conventional cell in lattice-cell coordinates.
    Vec3 reported{};
    {
        RatVec iv = {0, 0, 0, 1};
        iv = xyz_change_setting(g, "pml", "cinter", iv);
        iv = vector_change_setting(g, "cinter", "pml", iv);
        const std::array<int32_t, 3> bi = vmlt(sg.basis, {iv[0], iv[1], iv[2]});
        iv = vsub(sg.origin, RatVec{bi[0], bi[1], bi[2], iv[3]});
        const Vec3 origin2 = mulv(prim_to_cart, {static_cast<double>(iv[0]) / iv[3],
                                                 static_cast<double>(iv[1]) / iv[3],
                                                 static_cast<double>(iv[2]) / iv[3]});
        reported = mulv(unit_to_conv, mulv(prim_to_unit, mulv(cart_to_prim, add(origin, origin2))));
        if (integral_cell) zero_to_one(reported);
    }

    // 18. The basis change must be unimodular.
    IMat3 ibasis_inv;
    int32_t det = 0;
    matinv(sg.basis, ibasis_inv, det);
    if (det != 1) internal_error("015");
    const Mat3 ibasis_inv_r = integer_matrix(ibasis_inv);

    // 19. Positions in the new cell.
    std::vector<Vec3> newpos(np);
    const Vec3 iorigin = {static_cast<double>(sg.origin[0]) / sg.origin[3],
                          static_cast<double>(sg.origin[1]) / sg.origin[3],
                          static_cast<double>(sg.origin[2]) / sg.origin[3]};
    for (int i = 0; i < np; ++i) {
        Vec3 v = mulv(ibasis_inv_r, sub(mulv(cart_to_prim, ppos[i]), iorigin));
        zero_to_one(v);
        newpos[i] = dxyz_change_setting(g, "pml", "cinter", v);
        if (integral_cell) zero_to_one(newpos[i]);
    }

    // 20. Wyckoff positions.
    Report report;
    report.group = g;
    report.origin = reported;
    std::copy(convnew_to_conv.begin(), convnew_to_conv.end(), report.vectors.begin());
    std::copy(cell, cell + 6, report.cell.begin());
    WyckoffOrbitCache cache;
    for (const Orbit& o : orbits) {
        const Vec3 v = dxyz_change_setting(g, "cinter", "pml", newpos[o.members[0]]);
        const WyckoffMatch wm = id_wyckoff2d(g, v, &cache);
        const WyckoffTables& w = wyckofftab;
        if (w.wyckoff_site_point_group(w.first_wyckoff(g) + wm.position - 1) != o.site_pg)
            internal_error("016");
        ReportOrbit ro;
        ro.wyckoff = wm.position;
        ro.u = wm.u;
        for (int m : o.members) ro.members.push_back({deckno[m], newpos[m]});
        report.orbits.push_back(ro);
        result.iwyid.push_back(wm.position);
        result.iwytype.push_back(ptype[o.members[0]]);
        result.xyz.insert(result.xyz.end(), wm.u.begin(), wm.u.end());
    }

    // 21. The result block.
    write_report(report);
    result.group = g;
    std::copy(cell, cell + 6, result.cell);
    result.norbits = static_cast<int>(orbits.size());
    result.lattice_points = nt;
    deck.natoms = np;
    return 0;
}
