// Lattice reduction and the lattice's point group: the operations that keep the metric of the basis, and
// their labels among the table point operations through an isomorphism that respects both product tables.
#include "lattice.h"

#include "bomb.h"
#include "fortio.h"
#include "linalg.h"
#include "operation.h"
#include "tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int max_ops = 48;
// Limits of the lattice walk: the widest coefficient bound, the number of lines through the sphere, and
// the number of candidate choices tried for the basis images.
constexpr double max_shell = 1e6;
constexpr double max_lines = 4e6;
constexpr double max_choices = 2e8;
// More candidates than this for one basis vector mark a cell long and thin for the tolerance.
constexpr size_t max_candidates = 100;
// The most lattice vectors kept for one basis vector while the lattice is walked, in either walk.
// A tolerance small against the cell gives some tens; one as large as the cell itself gives
// millions (a tolerance of 1000 A on a 4 A cell once filled 14 GB). At this bound the lists take
// some tens of MB.
constexpr size_t max_found = 200000;

[[noreturn]] void internal_error(const char* number)
{
    if (number) write_out(free_line("Error ", number, " in lattice_symmetry"));
    write_out(free_line("I did not anticipate that this error was possible."));
    bomb();
}

const double* col(const Basis& b, int m) { return b.data() + 3 * (m - 1); }

double length3(const double* v) { return dvlength(3, v); }

double distance3(const double* u, const double* v)
{
    double d[3];
    dvsub(u, v, d, 3);
    return length3(d);
}

int trace(const IMat3& m) { return m(1, 1) + m(2, 2) + m(3, 3); }

int find_matrix(const std::vector<IMat3>& list, const IMat3& m)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == m) return static_cast<int>(i);
    return -1;
}

// Appends m to the lattice operations; false when there are 48 already.
bool append_op(std::vector<IMat3>& list, const IMat3& m)
{
    if (static_cast<int>(list.size()) >= max_ops) return false;
    list.push_back(m);
    return true;
}

struct Candidate {
    int coef[3];
    double v[3];
};

} // namespace

int iget_point_op_code(const IMat3& m)
{
    const int det = ndet(m);
    const int t = trace(m);
    if (det == 1) {
        switch (t) {
        case 3: return 531441;
        case 2: return 177147;
        case 1: return 59049;
        case 0: return 19683;
        case -1: return 6561;
        default: break;
        }
    } else if (det == -1) {
        switch (t) {
        case 1: return 81;
        case 0: return 27;
        case -1: return 9;
        case -2: return 3;
        case -3: return 1;
        default: break;
        }
    }
    bomb();
}

void nice_lattice3(Basis& b)
{
    double len[3];
    for (int i = 0; i < 3; ++i) len[i] = length3(&b[3 * i]);
    static const int pairs[3][2] = {{2, 1}, {3, 1}, {3, 2}};

    // v replaces b_j when it is shorter than b_j, else b_i when it is shorter than b_i, by more than 1e-6.
    auto try_replace = [&](int j, int i, const double* v) {
        const double l = length3(v);
        if (l < len[j - 1] && std::fabs(l - len[j - 1]) > 1e-6) {
            for (int c = 0; c < 3; ++c) b[3 * (j - 1) + c] = v[c];
            len[j - 1] = l;
            return true;
        }
        if (l < len[i - 1] - 1e-6) {
            for (int c = 0; c < 3; ++c) b[3 * (i - 1) + c] = v[c];
            len[i - 1] = l;
            return true;
        }
        return false;
    };

    // Each replacement shortens a vector by more than 1e-6, so the sweeps end; the bound only guards
    // against a basis of non-finite numbers.
    for (int sweep = 0; sweep < 100000; ++sweep) {
        bool changed = false;
        for (const auto& p : pairs) {
            const int j = p[0], i = p[1];
            double v[3];
            dvadd(col(b, j), col(b, i), v, 3);
            if (try_replace(j, i, v)) {
                changed = true;
                continue;
            }
            dvsub(col(b, j), col(b, i), v, 3);
            if (try_replace(j, i, v)) changed = true;
        }
        if (!changed) break;
    }

    for (int k = 0; k < 3; ++k) {
        int positive = 0, negative = 0;
        for (int c = 0; c < 3; ++c) {
            const double x = b[3 * k + c];
            if (std::fabs(x) > 1e-6) (x > 0 ? positive : negative)++;
        }
        if (negative > positive)
            for (int c = 0; c < 3; ++c) b[3 * k + c] = -b[3 * k + c];
    }
    if (ddet(b.data(), 3, 3) < 0)
        for (int c = 0; c < 3; ++c) b[6 + c] = -b[6 + c];
}

namespace {

// How a walk with one tolerance ended.
enum class Walk { done, too_many_candidates, too_many_choices, too_many_ops };

double dot3(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The metric the operations must keep: the basis lengths on the diagonal, the distances between the
// basis vectors off it, and the radius of the walk (the longest basis vector and tol).
struct Metric {
    double abc[3][3];
    double rmax = 0;
};

Metric basis_metric(const Basis& b, double tol)
{
    Metric mt;
    for (int m = 1; m <= 3; ++m) {
        mt.abc[m - 1][m - 1] = length3(col(b, m));
        mt.rmax = std::max(mt.rmax, mt.abc[m - 1][m - 1]);
        for (int l = 1; l < m; ++l) mt.abc[l - 1][m - 1] = mt.abc[m - 1][l - 1] = distance3(col(b, m), col(b, l));
    }
    mt.rmax += tol;
    return mt;
}

// The bound of each coefficient of a lattice vector shorter than rmax: rmax times the length of its row
// of the inverse basis, and one more. False for a singular or non-finite basis.
bool coefficient_limits(const Basis& b, double rmax, double lim[3])
{
    double inv[9];
    bool finite = dmatinv(b.data(), inv) == 0 && std::isfinite(rmax);
    for (int r = 0; r < 3 && finite; ++r) {
        const double row = std::sqrt(inv[r] * inv[r] + inv[3 + r] * inv[3 + r] + inv[6 + r] * inv[6 + r]);
        lim[r] = std::ceil(rmax * row * (1 + 1e-9)) + 1;
        finite = std::isfinite(lim[r]);
    }
    return finite;
}

// The candidates of b_m are the lattice vectors in the shell |b_m| - tol .. |b_m| + tol, about its
// volume over the cell's; false when a shell holds more than the lists may keep.
bool shells_fit(const Basis& b, double tol, const Metric& mt)
{
    const double cellvol = std::fabs(ddet(b.data(), 3, 3));
    for (int m = 0; m < 3; ++m) {
        const double outer = mt.abc[m][m] + tol, inner = std::max(0.0, mt.abc[m][m] - tol);
        const double shell = 4.18879020478639 * (outer * outer * outer - inner * inner * inner);
        if (!(shell < static_cast<double>(max_found) * cellvol)) return false;
    }
    return true;
}

// The lattice walk. The lattice vectors are taken in shells of growing max |coefficient| n, each shell in
// the order of its coefficients (i, j, k), until a shell holds no vector shorter than rmax; the vectors
// whose lengths match the basis lengths are the candidates. Only vectors shorter than rmax can be
// candidates or keep the walk going: the two outer coefficients are bounded by rmax times the length of
// their row of the inverse basis, and along the third (the one with the widest bound) the vectors
// shorter than a radius form an interval, found from the quadratic and widened by one step on each side.
// Along that line only the ends of the interval shorter than rmax are tested (they give the shells the
// line reaches), and only the points near a basis length are tested as candidates; the candidates are
// then put into shell order. A long thin cell so costs about the number of lines through the sphere,
// not the points inside it.
class LatticeWalk {
public:
    LatticeWalk(const Basis& b, double tol, const Metric& mt, const double lim[3]) : b_(b), tol_(tol), mt_(mt)
    {
        for (int r = 1; r < 3; ++r)
            if (lim[r] > lim[axis_]) axis_ = r;
        outer1_ = axis_ == 0 ? 1 : 0;
        outer2_ = axis_ == 2 ? 1 : 2;
        for (int r = 0; r < 3; ++r) lim_[r] = lim[r];
    }

    // Bounds past these mean a cell thousands of times longer than wide, which no crystal has; the walk
    // would take too long, and the coefficients would no longer fit the integer matrices.
    bool too_long_and_thin() const
    {
        return lim_[axis_] > max_shell || (2 * lim_[outer1_] + 1) * (2 * lim_[outer2_] + 1) > max_lines;
    }

    // Walks every line of the outer coefficients; too_many_candidates when a list would pass max_found.
    Walk walk()
    {
        for (int r = 0; r < 3; ++r) bound_[r] = static_cast<int>(lim_[r]);
        reach_.assign(static_cast<size_t>(bound_[axis_]) + 2, 0);
        z_ = &b_[3 * axis_];
        zz_ = z_[0] * z_[0] + z_[1] * z_[1] + z_[2] * z_[2];
        if (!(zz_ > 0)) return Walk::done; // no line to walk: no candidates
        for (int p = -bound_[outer1_]; p <= bound_[outer1_]; ++p)
            for (int q = -bound_[outer2_]; q <= bound_[outer2_]; ++q)
                if (!walk_line(p, q)) return Walk::too_many_candidates;
        return Walk::done;
    }

    // The candidates of b_m in shell order, up to the last shell the walk reaches.
    std::vector<Candidate> candidates(int m)
    {
        const int last = last_shell();
        std::sort(found_[m].begin(), found_[m].end(), [](const Found& x, const Found& y) {
            if (x.n != y.n) return x.n < y.n;
            return std::lexicographical_compare(x.c.coef, x.c.coef + 3, y.c.coef, y.c.coef + 3);
        });
        std::vector<Candidate> cand;
        for (const Found& f : found_[m]) {
            if (f.n > last) break;
            cand.push_back(f.c);
        }
        return cand;
    }

private:
    struct Found {
        int n;
        Candidate c;
    };

    // The line v0 + r z of the inner coefficient r.
    struct Line {
        double bz, vv, zz;
        // The roots of |v0 + r z| = radius; a line that misses the sphere gives its nearest point twice.
        bool roots(double radius, double& r1, double& r2) const
        {
            const double disc = bz * bz - 4 * zz * (vv - radius * radius);
            const double root = disc > 0 ? std::sqrt(disc) : 0;
            r1 = (-bz - root) / (2 * zz);
            r2 = (-bz + root) / (2 * zz);
            return disc > 0;
        }
    };

    // The vector of the current outer coefficients and inner coefficient r into c; its length.
    double vector_at(int r, Candidate& c)
    {
        coef_[axis_] = r;
        for (int x = 0; x < 3; ++x) c.coef[x] = coef_[x];
        for (int x = 0; x < 3; ++x) c.v[x] = coef_[0] * b_[x] + coef_[1] * b_[3 + x] + coef_[2] * b_[6 + x];
        return length3(c.v);
    }

    // One line of the walk: the shells it reaches and its candidates. False when a list is full.
    bool walk_line(int p, int q)
    {
        coef_[outer1_] = p;
        coef_[outer2_] = q;
        double v0[3];
        for (int x = 0; x < 3; ++x) v0[x] = p * b_[3 * outer1_ + x] + q * b_[3 * outer2_ + x];
        const Line line{2 * (v0[0] * z_[0] + v0[1] * z_[1] + v0[2] * z_[2]), v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2],
                        zz_};
        double r1, r2;
        line.roots(mt_.rmax, r1, r2);
        double lo = std::floor(r1) - 1, hi = std::ceil(r2) + 1;
        lo = std::max(lo, static_cast<double>(-bound_[axis_]));
        hi = std::min(hi, static_cast<double>(bound_[axis_]));
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return true;
        const int ilo = static_cast<int>(lo), ihi = static_cast<int>(hi);
        const int m0 = std::max(std::abs(p), std::abs(q));
        Candidate c;

        // The shells of this line: from the first to the last point shorter than rmax, every point in
        // between is shorter too (the length is convex along the line).
        int first = ilo, last = ihi;
        while (first <= ihi && !(vector_at(first, c) < mt_.rmax)) ++first;
        while (last >= first && !(vector_at(last, c) < mt_.rmax)) --last;
        if (first > last) return true;
        const int amin = first <= 0 && last >= 0 ? 0 : std::min(std::abs(first), std::abs(last));
        const int amax = std::max(std::abs(first), std::abs(last));
        const int nlo = std::max(1, std::max(m0, amin)), nhi = std::max(m0, amax);
        if (nlo <= nhi) {
            ++reach_[nlo];
            --reach_[nhi + 1];
        }
        for (int m = 0; m < 3; ++m)
            if (!line_candidates(line, m, first, last, m0)) return false;
        return true;
    }

    // The points of [first, last] whose length lies within tol of |b_m|. Those well inside the sphere of
    // radius |b_m| - tol are skipped; they are shorter still. False when the list is full.
    bool line_candidates(const Line& line, int m, int first, int last, int m0)
    {
        const double len = mt_.abc[m][m];
        int skip_lo = 1, skip_hi = 0;
        const double inner = len - tol_;
        double s1, s2;
        if (inner > 0 && line.roots(inner, s1, s2) && s2 - s1 > 6) {
            skip_lo = static_cast<int>(std::max(std::ceil(s1) + 2, static_cast<double>(first)));
            skip_hi = static_cast<int>(std::min(std::floor(s2) - 2, static_cast<double>(last)));
        }
        double t1, t2;
        line.roots(len + tol_, t1, t2);
        const int from = static_cast<int>(std::max(std::floor(t1) - 1, static_cast<double>(first)));
        const int to = static_cast<int>(std::min(std::ceil(t2) + 1, static_cast<double>(last)));
        Candidate c;
        for (int r = from; r <= to; ++r) {
            if (r >= skip_lo && r <= skip_hi) {
                r = skip_hi;
                continue;
            }
            const double l = vector_at(r, c);
            const int n = std::max(m0, std::abs(r));
            if (n == 0 || !(l < mt_.rmax)) continue;
            if (std::fabs(l - len) < tol_) {
                if (found_[m].size() >= max_found) return false;
                found_[m].push_back({n, c});
            }
        }
        return true;
    }

    // The walk ends at the first shell without a vector shorter than rmax.
    int last_shell() const
    {
        const int maxn = bound_[axis_];
        int last = 0;
        for (int run = 0; last + 1 <= maxn; ++last) {
            run += reach_[last + 1];
            if (run <= 0) break;
        }
        return last;
    }

    const Basis& b_;
    double tol_;
    const Metric& mt_;
    double lim_[3];
    int axis_ = 0; // the inner coefficient
    int outer1_ = 1, outer2_ = 2;
    int bound_[3] = {0, 0, 0};
    const double* z_ = nullptr; // the inner axis's basis vector
    double zz_ = 0;
    int coef_[3] = {0, 0, 0};
    std::vector<int> reach_; // shells reached by some vector shorter than rmax, as a difference array over n
    std::vector<Found> found_[3];
};

// The dot products of the basis pairs and how far each image pair may move them: 2 tol times the
// shorter length (each tip moved by less than about tol along the other vector).
class DotProducts {
public:
    DotProducts(const Basis& b, double tol, const Metric& mt)
    {
        for (int l = 0; l < 3; ++l)
            for (int m = 0; m < 3; ++m) {
                gram_[l][m] = dot3(col(b, l + 1), col(b, m + 1));
                reach_[l][m] = 2 * tol * std::min(mt.abc[l][l], mt.abc[m][m]);
            }
    }
    bool kept_by(const Candidate* cs[3]) const
    {
        for (int l = 0; l < 3; ++l)
            for (int m = l; m < 3; ++m)
                if (!(std::fabs(dot3(cs[l]->v, cs[m]->v) - gram_[l][m]) <= reach_[l][m])) return false;
        return true;
    }

private:
    double gram_[3][3], reach_[3][3];
};

// Every choice of images of the three basis vectors among the candidates that keeps the distances
// (and with `strict` the dot products) and gives a unimodular matrix, into ops; the identity takes
// slot 1. The candidate lists follow from the cell; only a choice too large to try in reasonable time
// stops, and more than 48 operations form no point group.
Walk image_choices(const Basis& b, double tol, bool strict, const Metric& mt, const std::vector<Candidate> cand[3],
                   std::vector<IMat3>& ops)
{
    const DotProducts dots(b, tol, mt);
    if (static_cast<double>(cand[0].size()) * cand[1].size() * cand[2].size() > max_choices)
        return Walk::too_many_choices;
    for (const Candidate& c1 : cand[0])
        for (const Candidate& c2 : cand[1]) {
            // The distance of the first two is tested before the third is chosen.
            if (!(std::fabs(distance3(c1.v, c2.v) - mt.abc[0][1]) <= tol)) continue;
            for (const Candidate& c3 : cand[2]) {
                IMat3 m;
                const Candidate* cs[3] = {&c1, &c2, &c3};
                for (int c = 1; c <= 3; ++c)
                    for (int r = 1; r <= 3; ++r) m(r, c) = cs[c - 1]->coef[r - 1];
                if (std::abs(ndet(m)) != 1) continue;
                if (!(std::fabs(distance3(c1.v, c3.v) - mt.abc[0][2]) <= tol)) continue;
                if (!(std::fabs(distance3(c2.v, c3.v) - mt.abc[1][2]) <= tol)) continue;
                if (strict && !dots.kept_by(cs)) continue;
                if (trace(m) == 3) {
                    ops[0] = m;
                } else if (!append_op(ops, m)) {
                    return Walk::too_many_ops;
                }
            }
        }
    return Walk::done;
}

// Closes the operations under products: every ordered pair once, the appended matrices included (the
// list stops at 48).
Walk close_under_products(std::vector<IMat3>& ops)
{
    for (size_t i = 0; i < ops.size(); ++i)
        for (size_t k = 0; k <= i; ++k) {
            const IMat3 p1 = matmlt(ops[i], ops[k]);
            if (find_matrix(ops, p1) < 0 && !append_op(ops, p1)) return Walk::too_many_ops;
            if (k != i) {
                const IMat3 p2 = matmlt(ops[k], ops[i]);
                if (find_matrix(ops, p2) < 0 && !append_op(ops, p2)) return Walk::too_many_ops;
            }
        }
    return Walk::done;
}

// The operations that keep the lengths and mutual distances of the basis within tol, closed under
// products, into ops (identity first). With `strict` each image pair must also keep the dot product of
// its basis pair within 2 tol times the shorter length (each tip moved by less than about tol along
// the other vector), and the candidate lists are not limited to 100 each.
Walk metric_ops(const Basis& b, double tol, bool strict, std::vector<IMat3>& ops)
{
    const Metric mt = basis_metric(b, tol);
    double lim[3] = {0, 0, 0};
    const bool finite = coefficient_limits(b, mt.rmax, lim);
    ops.assign(1, imat3_identity()); // slot 1 is kept for the identity
    // A singular or non-finite basis keeps only the identity; the caller refuses such a basis.
    if (!finite) return Walk::done;
    LatticeWalk walk(b, tol, mt, lim);
    if (walk.too_long_and_thin()) {
        write_out(free_line("Error in dlatmat:  primitive cell too long and thin to search"));
        write_out(free_line("Check the lattice parameters and the unit cell vectors of the deck."));
        bomb();
    }
    if (!shells_fit(b, tol, mt)) return Walk::too_many_candidates;
    const Walk w = walk.walk();
    if (w != Walk::done) return w;
    std::vector<Candidate> cand[3];
    for (int m = 0; m < 3; ++m) {
        cand[m] = walk.candidates(m);
        if (!strict && cand[m].size() > max_candidates) return Walk::too_many_candidates;
    }
    const Walk chosen = image_choices(b, tol, strict, mt, cand, ops);
    if (chosen != Walk::done) return chosen;
    return close_under_products(ops);
}

} // namespace

std::vector<IMat3> dlatmat2(const Basis& b, double tol)
{
    // A cell much longer than wide has, within a tolerance in Angstrom, maps that change its lengths and
    // distances by less than the tolerance (a short vector added to a long one, a near mirror of a
    // slightly tilted long axis), and these give more than 100 candidates for a vector or form no point
    // group. Such a cell is walked again with the dot products tested as well, which tells these maps
    // from the lattice's operations; should that still give no point group, with half the tolerance
    // each time down to the program's least tolerance. The atoms are still matched with the user's
    // tolerance. An ordinary cell passes at the first walk, with the lengths and distances alone.
    std::vector<IMat3> ops;
    Walk w = metric_ops(b, tol, false, ops);
    if (w != Walk::done) w = metric_ops(b, tol, true, ops);
    for (double t = tol / 2; w != Walk::done && t >= 1e-6; t /= 2) w = metric_ops(b, t, true, ops);
    if (w == Walk::too_many_choices || w == Walk::too_many_candidates) {
        write_out(free_line("Error in dlatmat:  nmax too small"));
        bomb();
    }
    if (w == Walk::too_many_ops) {
        write_out(free_line("Error in dlatmat2: more than 48 point operators"));
        bomb();
    }
    return ops;
}

namespace {

// The products of the operations as indices into the list. A product outside the list is appended and the
// table is built again; the list stops at 48.
std::vector<std::vector<int>> product_table(std::vector<IMat3>& ops)
{
    std::vector<std::vector<int>> prod;
    for (bool restart = true; restart;) {
        restart = false;
        const int n = static_cast<int>(ops.size());
        prod.assign(n, std::vector<int>(n, -1));
        for (int i = 0; i < n && !restart; ++i)
            for (int k = 0; k < n && !restart; ++k) {
                const IMat3 p = matmlt(ops[i], ops[k]);
                const int j = find_matrix(ops, p);
                if (j >= 0) {
                    prod[i][k] = j;
                    continue;
                }
                if (n >= max_ops) internal_error("006");
                ops.push_back(p);
                restart = true;
            }
    }
    return prod;
}

// B M B^-1 of each operation M, column by column; binv is B^-1.
std::vector<std::array<double, 9>> cartesian_ops(const Basis& b, const double* binv, const std::vector<IMat3>& ops)
{
    std::vector<std::array<double, 9>> cart(ops.size());
    for (size_t k = 0; k < ops.size(); ++k) {
        double m[9], t[9];
        for (int i = 0; i < 9; ++i) m[i] = ops[k].e[i];
        dmatmlt(m, binv, t, 3, 3, 3, 3, 3, 3);
        dmatmlt(b.data(), t, cart[k].data(), 3, 3, 3, 3, 3, 3);
    }
    return cart;
}

// The point group whose sum of operation types is that of the codes.
int point_group_of_codes(const std::vector<int>& code)
{
    const SpaceTables& s = spacetab;
    long long sum = 0;
    for (int c : code) sum += c;
    int ipg = 0;
    for (int j = 1; j <= 32 && ipg == 0; ++j)
        if (s.point_group_type_sum(j) == sum) ipg = j;
    if (ipg == 0) internal_error("003");
    return ipg;
}

// The first table group of the point group.
int first_group_of(int ipg)
{
    int g = 0;
    for (int x = 1; x <= 230 && g == 0; ++x)
        if (spacetab.group_point_group(x) == ipg) g = x;
    if (g == 0) internal_error("004");
    return g;
}

// A table group's records, their product table by point operation, and its generators' records.
struct TableGroup {
    std::vector<OpRecord> recs;
    std::vector<std::vector<int>> prod;
    std::vector<OpRecord> gens;
    std::vector<int> gen_rec;

    int record_of(int ipt) const
    {
        for (size_t r = 0; r < recs.size(); ++r)
            if (recs[r][4] == ipt) return static_cast<int>(r);
        return -1;
    }
};

TableGroup table_group(int g)
{
    const SpaceTables& s = spacetab;
    TableGroup t;
    t.recs = generate_space_group(g);
    const int nr = static_cast<int>(t.recs.size());
    t.prod.assign(nr, std::vector<int>(nr));
    for (int a = 0; a < nr; ++a)
        for (int c = 0; c < nr; ++c) {
            t.prod[a][c] = t.record_of(s.point_op_product(t.recs[a][4], t.recs[c][4]));
            if (t.prod[a][c] < 0) internal_error("005");
        }
    t.gens = get_generators(g, "pml");
    t.gen_rec.resize(t.gens.size());
    for (size_t j = 0; j < t.gens.size(); ++j) {
        t.gen_rec[j] = t.record_of(t.gens[j][4]);
        if (t.gen_rec[j] < 0) internal_error(nullptr);
    }
    return t;
}

// Assignment a of the generators to lattice operations, its digits in base n: false when two generators
// take one operation or one takes an operation of another type.
bool generator_assignment(long long a, int n, const TableGroup& t, const std::vector<int>& code,
                          std::vector<int>& chosen)
{
    const SpaceTables& s = spacetab;
    long long rest = a;
    for (size_t j = 0; j < t.gens.size(); ++j) {
        chosen[j] = static_cast<int>(rest % n);
        rest /= n;
        for (size_t q = 0; q < j; ++q)
            if (chosen[q] == chosen[j]) return false;
        if (s.point_op_type(t.gens[j][4]) != code[chosen[j]]) return false;
    }
    return true;
}

// Extends the map (lattice operation -> table record, -1 where not yet known) by products until nothing
// more is added; false when a product goes onto a record of another type or contradicts the map. Each
// sweep that adds nothing ends it, and there are at most 48 additions; the last sweep checks every pair
// of the map.
bool extend_by_products(const std::vector<std::vector<int>>& prod, const TableGroup& t, const std::vector<int>& code,
                        std::vector<int>& map)
{
    const SpaceTables& s = spacetab;
    const int n = static_cast<int>(map.size());
    for (bool added = true; added;) {
        added = false;
        for (int i = 0; i < n; ++i) {
            if (map[i] < 0) continue;
            for (int k = 0; k < n; ++k) {
                if (map[k] < 0) continue;
                const int p = prod[i][k];
                const int image = t.prod[map[i]][map[k]];
                if (map[p] < 0) {
                    if (code[p] != s.point_op_type(t.recs[image][4])) return false;
                    map[p] = image;
                    added = true;
                } else if (map[p] != image) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The table record of each lattice operation: an isomorphism onto the table group that respects both
// product tables and the operation types, tried from every assignment of the generators (n to the
// power of the generators, each extended by products).
std::vector<int> table_records(const std::vector<std::vector<int>>& prod, const TableGroup& t,
                               const std::vector<int>& code)
{
    const int n = static_cast<int>(code.size());
    const int ngen = static_cast<int>(t.gens.size());
    long long assignments = 1;
    for (int j = 0; j < ngen; ++j) assignments *= n;
    std::vector<int> map(n);
    std::vector<int> chosen(ngen);
    for (long long a = 0; a < assignments; ++a) {
        if (!generator_assignment(a, n, t, code, chosen)) continue;
        std::fill(map.begin(), map.end(), -1);
        for (int j = 0; j < ngen; ++j) map[chosen[j]] = t.gen_rec[j];
        if (!extend_by_products(prod, t, code, map)) continue;
        if (std::all_of(map.begin(), map.end(), [](int x) { return x >= 0; })) return map;
    }
    internal_error(nullptr);
}

} // namespace

LatticeSymmetry lattice_symmetry(const Basis& b, double tol)
{
    LatticeSymmetry out;
    std::vector<IMat3> ops = dlatmat2(b, tol);
    double binv[9];
    if (dmatinv(b.data(), binv)) internal_error("001");
    const std::vector<std::vector<int>> prod = product_table(ops);
    const int n = static_cast<int>(ops.size());
    out.cart = cartesian_ops(b, binv, ops);
    std::vector<int> code(n);
    for (int k = 0; k < n; ++k) code[k] = iget_point_op_code(ops[k]);
    out.ipg = point_group_of_codes(code);

    // The labels: the point operations of the first table group of the point group.
    const TableGroup t = table_group(first_group_of(out.ipg));
    const std::vector<int> map = table_records(prod, t, code);
    out.ops = ops;
    out.ipt.resize(n);
    for (int k = 0; k < n; ++k) out.ipt[k] = t.recs[map[k]][4];
    return out;
}
