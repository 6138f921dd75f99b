// The real Gauss-Jordan elimination of the origin search against the plain dense elimination: the same
// matrices to the last bit (negative zeros included) on origin systems of real point operations and on
// random sparse systems with values below eps, negative pivots, negative zeros and non-finite entries.
#include "gorvant/linalg.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The dense elimination: every row of every equation with a coefficient in the pivot row.
void dense_solve_eqs(double* e, int neq, int ncoef, int lde, double eps)
{
    auto E = [&](int i, int j) -> double& { return e[static_cast<size_t>(j - 1) * lde + (i - 1)]; };
    const int r = ncoef;
    for (int j = 1; j <= neq; ++j)
        for (int i = 1; i <= r; ++i)
            if (std::fabs(E(i, j)) < eps) E(i, j) = 0;
    int i = 1, j = 1;
    while (i <= r && neq > 0) {
        if (std::fabs(E(i, j)) < eps) {
            int k = j + 1;
            while (k <= neq && std::fabs(E(i, k)) < eps) ++k;
            if (k > neq) {
                ++i;
                continue;
            }
            for (int p = 1; p <= r; ++p) std::swap(E(p, j), E(p, k));
        }
        const double piv = E(i, j);
        for (int p = i; p <= r; ++p) E(p, j) /= piv;
        for (int k = 1; k <= neq; ++k) {
            if (k == j || std::fabs(E(i, k)) < eps) continue;
            const double f = E(i, k);
            for (int p = 1; p <= r; ++p) {
                if (p == i) continue;
                E(p, k) -= f * E(p, j);
                if (std::fabs(E(p, k)) < eps) E(p, k) = 0;
            }
            E(i, k) = 0;
        }
        if (j == neq) break;
        ++j;
    }
}

// Runs both eliminations on copies of the system; the results must agree bit for bit.
void expect_same(const std::vector<double>& system, int neq, int ncoef, int lde, double eps, const std::string& what)
{
    std::vector<double> a = system, b = system;
    solve_eqs(a.data(), neq, ncoef, lde, eps);
    dense_solve_eqs(b.data(), neq, ncoef, lde, eps);
    for (size_t n = 0; n < a.size(); ++n)
        if (std::memcmp(&a[n], &b[n], sizeof(double)) != 0 && !(std::isnan(a[n]) && std::isnan(b[n]))) {
            ADD_FAILURE() << what << ": entry " << n % lde + 1 << "," << n / lde + 1 << " is " << a[n]
                          << ", the dense elimination gives " << b[n];
            return;
        }
}

// The origin system of the search for the operations (r_n, t_n): equation 3(n-1)+c is
// ((I - R_n) o)_c + m_(n,c) = t_(n,c), its coefficients o, m and the right-hand side last.
std::vector<double> origin_system(const std::vector<std::array<int, 9>>& rot, const std::vector<std::array<double, 3>>& t,
                                  int& neq, int& ncoef)
{
    const int nops = static_cast<int>(rot.size());
    neq = 3 * nops;
    ncoef = 3 * nops + 4;
    std::vector<double> e(static_cast<size_t>(ncoef) * neq, 0.0);
    auto E = [&](int i, int j) -> double& { return e[static_cast<size_t>(j - 1) * ncoef + (i - 1)]; };
    for (int n = 1; n <= nops; ++n)
        for (int c = 1; c <= 3; ++c) {
            const int j = 3 * (n - 1) + c;
            for (int k = 1; k <= 3; ++k) E(k, j) = (c == k ? 1.0 : 0.0) - rot[n - 1][3 * (k - 1) + (c - 1)];
            E(3 + 3 * (n - 1) + c, j) = 1;
            E(ncoef, j) = t[n - 1][c - 1];
        }
    return e;
}

TEST(Elimination, OriginSystemsOfPointOperations)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    const SpaceTables& s = spacetab;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> op(1, 72), twelfth(0, 11);
    std::uniform_real_distribution<double> noise(-2e-7, 2e-7);
    // Whole point groups as the search finds them (the identity first), and random subsets.
    for (int trial = 0; trial < 60; ++trial) {
        std::vector<int> ops{1};
        const int want = 1 + trial % 48;
        for (int tries = 0; static_cast<int>(ops.size()) < want && tries < 2000; ++tries) {
            const int p = op(rng);
            if (std::find(ops.begin(), ops.end(), p) == ops.end()) ops.push_back(p);
        }
        std::vector<std::array<int, 9>> rot;
        std::vector<std::array<double, 3>> t;
        for (int p : ops) {
            std::array<int, 9> r{};
            for (int c = 1; c <= 3; ++c)
                for (int i = 1; i <= 3; ++i) r[3 * (c - 1) + (i - 1)] = s.point_op_matrix(i, c, p);
            rot.push_back(r);
            std::array<double, 3> x{};
            for (double& v : x) v = twelfth(rng) / 12.0 + (trial % 3 == 0 ? noise(rng) : 0.0) - (trial % 2 ? 0.5 : 0.0);
            t.push_back(x);
        }
        int neq = 0, ncoef = 0;
        const std::vector<double> e = origin_system(rot, t, neq, ncoef);
        expect_same(e, neq, ncoef, ncoef, trial % 4 == 0 ? 1e-3 : 2.5e-3, "operations " + std::to_string(ops.size()));
    }
}

TEST(Elimination, RandomSparseSystems)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(-3, 3), unit(0, 1);
    const double eps = 1e-3;
    const double specials[] = {-0.0, 0.5e-3, -0.9e-3, 1e-3, -1e-3, 1.0000001e-3, 1, -1, 2, -2, 1e-300};
    for (int trial = 0; trial < 300; ++trial) {
        const int neq = 1 + trial % 13, ncoef = 1 + (trial / 13) % 11, lde = ncoef + trial % 3;
        const double density = 0.1 + 0.8 * unit(rng);
        std::vector<double> e(static_cast<size_t>(lde) * neq, 0.0);
        for (int j = 0; j < neq; ++j)
            for (int i = 0; i < ncoef; ++i) {
                double& x = e[static_cast<size_t>(j) * lde + i];
                if (unit(rng) > density) continue;
                x = unit(rng) < 0.3 ? specials[rng() % (sizeof specials / sizeof specials[0])] : value(rng);
            }
        // Some systems carry a non-finite coefficient: its products spread through the elimination.
        if (trial % 25 == 24) e[rng() % e.size()] = trial % 50 == 49 ? std::numeric_limits<double>::infinity() : NAN;
        expect_same(e, neq, ncoef, lde, eps, "random system " + std::to_string(trial));
    }
}

} // namespace
