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
constexpr int max_candidates = 100;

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

// Appends m to the lattice operations; past 48 the run stops.
void append_op(std::vector<IMat3>& list, const IMat3& m)
{
    if (static_cast<int>(list.size()) >= max_ops) {
        write_out(free_line("Error in dlatmat2: more than 48 point operators"));
        bomb();
    }
    list.push_back(m);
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

std::vector<IMat3> dlatmat2(const Basis& b, double tol)
{
    double abc[3][3];
    double rmax = 0;
    for (int m = 1; m <= 3; ++m) {
        abc[m - 1][m - 1] = length3(col(b, m));
        rmax = std::max(rmax, abc[m - 1][m - 1]);
        for (int l = 1; l < m; ++l) abc[l - 1][m - 1] = abc[m - 1][l - 1] = distance3(col(b, m), col(b, l));
    }
    rmax += tol;

    // The lattice vectors are taken in shells of growing max |coefficient| n, each shell in the order
    // of its coefficients (i, j, k), until a shell holds no vector shorter than rmax; the vectors whose
    // lengths match the basis lengths are the candidates. Only vectors shorter than rmax can be
    // candidates or keep the walk going, so just those are visited: the two outer coefficients are
    // bounded by rmax times the length of their row of the inverse basis, and along the third (the
    // one with the widest bound) the vectors shorter than rmax form an interval, found from the
    // quadratic and widened by one step on each side (every point is still tested exactly). The
    // candidates are then put into shell order. A long thin cell so costs the points inside the
    // sphere of radius rmax, not the fourth power of its axis ratio.
    int bound[3] = {1 << 20, 1 << 20, 1 << 20};
    {
        double inv[9];
        if (dmatinv(b.data(), inv) == 0) {
            for (int r = 0; r < 3; ++r) {
                const double row = std::sqrt(inv[r] * inv[r] + inv[3 + r] * inv[3 + r] + inv[6 + r] * inv[6 + r]);
                const double lim = std::ceil(rmax * row * (1 + 1e-9)) + 1;
                if (std::isfinite(lim) && lim < bound[r]) bound[r] = static_cast<int>(lim);
            }
        }
    }
    int axis = 0;   // the inner coefficient
    for (int r = 1; r < 3; ++r)
        if (bound[r] > bound[axis]) axis = r;
    const int outer1 = axis == 0 ? 1 : 0, outer2 = axis == 2 ? 1 : 2;
    const int maxn = std::max(bound[0], std::max(bound[1], bound[2]));

    struct Found {
        int n;
        Candidate c;
    };
    std::vector<Found> found[3];
    std::vector<char> productive(static_cast<size_t>(maxn) + 2, 0);
    const double* z = &b[3 * axis];
    const double zz = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
    for (int p = -bound[outer1]; p <= bound[outer1]; ++p)
        for (int q = -bound[outer2]; q <= bound[outer2]; ++q) {
            int coef[3];
            coef[outer1] = p;
            coef[outer2] = q;
            double v0[3];
            for (int x = 0; x < 3; ++x) v0[x] = p * b[3 * outer1 + x] + q * b[3 * outer2 + x];
            const double bz = 2 * (v0[0] * z[0] + v0[1] * z[1] + v0[2] * z[2]);
            const double cc = v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2] - rmax * rmax;
            const double disc = bz * bz - 4 * zz * cc;
            if (!(zz > 0)) continue;
            const double root = disc > 0 ? std::sqrt(disc) : 0;
            double lo = std::floor((-bz - root) / (2 * zz)) - 1, hi = std::ceil((-bz + root) / (2 * zz)) + 1;
            lo = std::max(lo, static_cast<double>(-bound[axis]));
            hi = std::min(hi, static_cast<double>(bound[axis]));
            if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
            for (int r = static_cast<int>(lo); r <= static_cast<int>(hi); ++r) {
                coef[axis] = r;
                const int i = coef[0], j = coef[1], k = coef[2];
                Candidate c{{i, j, k}, {0, 0, 0}};
                for (int x = 0; x < 3; ++x) c.v[x] = i * b[x] + j * b[3 + x] + k * b[6 + x];
                const double l = length3(c.v);
                if (!(l < rmax)) continue;
                const int n = std::max(std::abs(i), std::max(std::abs(j), std::abs(k)));
                if (n == 0 || n > maxn) continue;
                productive[n] = 1;
                for (int m = 0; m < 3; ++m)
                    if (std::fabs(l - abc[m][m]) < tol) found[m].push_back({n, c});
            }
        }
    // The walk ends at the first shell without a vector shorter than rmax.
    int last = 0;
    while (last + 1 <= maxn && productive[last + 1]) ++last;
    std::vector<Candidate> cand[3];
    for (int m = 0; m < 3; ++m) {
        std::sort(found[m].begin(), found[m].end(), [](const Found& x, const Found& y) {
            if (x.n != y.n) return x.n < y.n;
            return std::lexicographical_compare(x.c.coef, x.c.coef + 3, y.c.coef, y.c.coef + 3);
        });
        for (const Found& f : found[m]) {
            if (f.n > last) break;
            if (static_cast<int>(cand[m].size()) >= max_candidates) {
                write_out(free_line("Error in dlatmat:  nmax too small"));
                bomb();
            }
            cand[m].push_back(f.c);
        }
    }

    std::vector<IMat3> ops(1); // slot 1 is kept for the identity
    bool have_identity = false;
    for (const Candidate& c1 : cand[0])
        for (const Candidate& c2 : cand[1])
            for (const Candidate& c3 : cand[2]) {
                IMat3 m;
                const Candidate* cs[3] = {&c1, &c2, &c3};
                for (int c = 1; c <= 3; ++c)
                    for (int r = 1; r <= 3; ++r) m(r, c) = cs[c - 1]->coef[r - 1];
                if (std::abs(ndet(m)) != 1) continue;
                bool fits = true;
                for (int l = 0; l < 3 && fits; ++l)
                    for (int mm = l + 1; mm < 3 && fits; ++mm)
                        fits = std::fabs(distance3(cs[l]->v, cs[mm]->v) - abc[l][mm]) <= tol;
                if (!fits) continue;
                if (trace(m) == 3) {
                    ops[0] = m;
                    have_identity = true;
                } else {
                    append_op(ops, m);
                }
            }
    // The identity always keeps the metric; this only covers a basis whose lengths are not finite.
    if (!have_identity) ops[0] = imat3_identity();

    // Close under products: every ordered pair once, the appended matrices included.
    for (size_t i = 0; i < ops.size(); ++i)
        for (size_t k = 0; k <= i; ++k) {
            const IMat3 p1 = matmlt(ops[i], ops[k]);
            if (find_matrix(ops, p1) < 0) append_op(ops, p1);
            if (k != i) {
                const IMat3 p2 = matmlt(ops[k], ops[i]);
                if (find_matrix(ops, p2) < 0) append_op(ops, p2);
            }
        }
    return ops;
}

LatticeSymmetry lattice_symmetry(const Basis& b, double tol)
{
    const SpaceTables& s = spacetab;
    LatticeSymmetry out;
    std::vector<IMat3> ops = dlatmat2(b, tol);
    double binv[9];
    if (dmatinv(b.data(), binv)) internal_error("001");

    // Multiplication table; a product outside the list is appended and the table is built again.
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
    const int n = static_cast<int>(ops.size());

    out.cart.resize(n);
    for (int k = 0; k < n; ++k) {
        double m[9], t[9];
        for (int i = 0; i < 9; ++i) m[i] = ops[k].e[i];
        dmatmlt(m, binv, t, 3, 3, 3, 3, 3, 3);
        dmatmlt(b.data(), t, out.cart[k].data(), 3, 3, 3, 3, 3, 3);
    }

    std::vector<int> code(n);
    long long sum = 0;
    for (int k = 0; k < n; ++k) sum += code[k] = iget_point_op_code(ops[k]);
    for (int j = 1; j <= 32 && out.ipg == 0; ++j)
        if (s.point_group_type_sum(j) == sum) out.ipg = j;
    if (out.ipg == 0) internal_error("003");

    int g = 0;
    for (int x = 1; x <= 230 && g == 0; ++x)
        if (s.group_point_group(x) == out.ipg) g = x;
    if (g == 0) internal_error("004");

    // The table group's records and their product table, by point operation.
    const std::vector<OpRecord> recs = generate_space_group(g);
    const int nr = static_cast<int>(recs.size());
    auto record_of = [&](int ipt) {
        for (int r = 0; r < nr; ++r)
            if (recs[r][4] == ipt) return r;
        return -1;
    };
    std::vector<std::vector<int>> rprod(nr, std::vector<int>(nr));
    for (int a = 0; a < nr; ++a)
        for (int c = 0; c < nr; ++c) {
            rprod[a][c] = record_of(s.point_op_product(recs[a][4], recs[c][4]));
            if (rprod[a][c] < 0) internal_error("005");
        }

    const std::vector<OpRecord> gens = get_generators(g, "pml");
    const int ngen = static_cast<int>(gens.size());
    std::vector<int> gen_rec(ngen);
    for (int j = 0; j < ngen; ++j) {
        gen_rec[j] = record_of(gens[j][4]);
        if (gen_rec[j] < 0) internal_error(nullptr);
    }

    long long assignments = 1;
    for (int j = 0; j < ngen; ++j) assignments *= n;
    std::vector<int> map(n);
    std::vector<int> chosen(ngen);
    bool found = false;
    for (long long a = 0; a < assignments && !found; ++a) {
        long long rest = a;
        bool ok = true;
        for (int j = 0; j < ngen && ok; ++j) {
            chosen[j] = static_cast<int>(rest % n);
            rest /= n;
            for (int q = 0; q < j && ok; ++q) ok = chosen[q] != chosen[j];
            if (ok) ok = s.point_op_type(gens[j][4]) == code[chosen[j]];
        }
        if (!ok) continue;
        std::fill(map.begin(), map.end(), -1);
        for (int j = 0; j < ngen; ++j) map[chosen[j]] = gen_rec[j];

        // Extend by products until nothing more is added; the last sweep checks every pair of the map.
        for (bool added = true; added && ok;) {
            added = false;
            for (int i = 0; i < n && ok; ++i) {
                if (map[i] < 0) continue;
                for (int k = 0; k < n && ok; ++k) {
                    if (map[k] < 0) continue;
                    const int p = prod[i][k];
                    const int image = rprod[map[i]][map[k]];
                    if (map[p] < 0) {
                        if (code[p] != s.point_op_type(recs[image][4])) ok = false;
                        else {
                            map[p] = image;
                            added = true;
                        }
                    } else if (map[p] != image) {
                        ok = false;
                    }
                }
            }
        }
        if (!ok) continue;
        found = std::all_of(map.begin(), map.end(), [](int x) { return x >= 0; });
    }
    if (!found) internal_error(nullptr);

    out.ops = ops;
    out.ipt.resize(n);
    for (int k = 0; k < n; ++k) out.ipt[k] = recs[map[k]][4];
    return out;
}
