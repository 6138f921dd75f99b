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

    std::vector<Candidate> cand[3];
    for (int n = 1;; ++n) {
        bool productive = false;
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j)
                for (int k = -n; k <= n; ++k) {
                    if (std::max(std::abs(i), std::max(std::abs(j), std::abs(k))) != n) continue;
                    Candidate c{{i, j, k}, {0, 0, 0}};
                    for (int x = 0; x < 3; ++x) c.v[x] = i * b[x] + j * b[3 + x] + k * b[6 + x];
                    const double l = length3(c.v);
                    if (l < rmax) productive = true;
                    for (int m = 0; m < 3; ++m) {
                        if (!(std::fabs(l - abc[m][m]) < tol)) continue;
                        if (static_cast<int>(cand[m].size()) >= max_candidates) {
                            write_out(free_line("Error in dlatmat:  nmax too small"));
                            bomb();
                        }
                        cand[m].push_back(c);
                    }
                }
        if (!productive) break;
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
