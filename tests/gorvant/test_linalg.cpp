// Integer and real linear algebra of gorvant.
#include "gorvant/bomb.h"
#include "gorvant/fortio.h"
#include "gorvant/linalg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// Column-major n x n product of integer matrices.
std::vector<int> imul(const std::vector<int>& a, const std::vector<int>& b, int m, int l, int n)
{
    // a is m x l and b is l x n, so the result has m rows and n columns; element (i, j) of it is
    // at j * m + i.
    std::vector<int> c(static_cast<size_t>(m) * n, 0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < l; ++k) c[j * m + i] += a[k * m + i] * b[j * l + k];
    return c;
}

// Captures the output for as long as the object lives and drops the log. Since the reset is in the
// destructor, it also happens when a failed ASSERT leaves the test early.
struct Quiet {
    std::ostringstream out;
    Quiet() { set_channels(&out, nullptr); }
    // The destructor body runs before the members are destroyed, so the channel lets go of the
    // stream while it still exists.
    ~Quiet() { set_channels(nullptr, nullptr); }
};

} // namespace

TEST(Linalg, RowEchelonOfAColumn)
{
    int a[2] = {4, 6};
    // Starts as the identity and collects the row operations applied to a. Its final rows
    // reproduce the result: -4 + 6 = 2, the greatest common divisor of 4 and 6, and 3 * 4 - 2 * 6
    // = 0.
    int p[4] = {1, 0, 0, 1};
    row_echelon_form(a, 2, 1, 2, p, 2);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 0);
    // P as rows (-1, 1), (3, -2), stored column by column.
    EXPECT_EQ((std::vector<int>(p, p + 4)), (std::vector<int>{-1, 3, 1, -2}));
}

TEST(Linalg, SmithNormalForm)
{
    struct Case { int m, n; std::vector<int> a; const char* note; };
    const Case cases[] = {
        {3, 3, {2, 0, 0, 0, 3, 0, 0, 0, 0}, "already diagonal: unchanged, P = Q = I"},
        {3, 3, {2, 1, 0, -1, 1, 1, 4, 3, 2}, "full matrix"},
        {2, 3, {1, 2, 3, 4, 5, 6}, "more columns than rows"},
        {3, 2, {6, 4, 2, 9, 6, 3}, "rank 1, more rows than columns"},
        {3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, "zero matrix"},
    };
    for (const Case& c : cases) {
        // The routine overwrites its matrix with D, so it works on a copy; c.a is needed again for
        // the product P A Q.
        std::vector<int> d = c.a, p(c.m * c.m), q(c.n * c.n);
        smith_normal_form(d.data(), c.m, c.n, c.m, p.data(), c.m, q.data(), c.n);
        for (int j = 0; j < c.n; ++j)
            for (int i = 0; i < c.m; ++i) {
                // Only the shape is checked here: zeros off the diagonal and no negative entry on
                // it. The product check below ties D to the original matrix.
                if (i != j) EXPECT_EQ(d[j * c.m + i], 0) << c.note;
                else EXPECT_GE(d[j * c.m + i], 0) << c.note;
            }
        EXPECT_EQ(imul(imul(p, c.a, c.m, c.m, c.n), q, c.m, c.n, c.n), d) << c.note << ": P A Q = D";
    }
    std::vector<int> d = cases[0].a, p(9), q(9);
    smith_normal_form(d.data(), 3, 3, 3, p.data(), 3, q.data(), 3);
    // A matrix that is already diagonal stays as it is, even though 2 does not divide 3. Callers
    // therefore cannot count on each diagonal entry dividing the next, as in the textbook form,
    // which would be 1, 6, 0.
    EXPECT_EQ(d, cases[0].a);
    EXPECT_EQ(p, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(q, p);
}

TEST(Linalg, RowopGaussJordan)
{
    // rowop works with the fixed column length rowop_ld, so even a 3 x 3 matrix needs columns that
    // long, and A must step by it.
    std::vector<int> a(rowop_ld * 3, 0);
    auto A = [&](int i, int j) -> int& { return a[(j - 1) * rowop_ld + (i - 1)]; };
    // rows (0 2 4), (1 1 1), (2 4 6): rank 2, the first column needs a row swap
    const int rows[3][3] = {{0, 2, 4}, {1, 1, 1}, {2, 4, 6}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) A(i, j) = rows[i - 1][j - 1];
    // After the swap, the rows start with (1 1 1) and (0 2 4). Clearing the second column of the
    // first row gives 2 * (1 1 1) - (0 2 4) = (2 0 -2), which divided by 2 is (1 0 -1).
    rowop(a.data(), 3, 3);
    // Rows are swapped to find a pivot, other rows are combined and divided by their common factor; the pivot
    // rows themselves stay as they are, and the dependent row ends as zeros.
    const int want[3][3] = {{1, 0, -1}, {0, 2, 4}, {0, 0, 0}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(A(i, j), want[i - 1][j - 1]) << i << "," << j;
    Quiet q;
    EXPECT_THROW(rowop(a.data(), 51, 3), GorvantStop);
}

TEST(Linalg, SolveModuloIntegers)
{
    // The system is a x = b / modulus, up to whole numbers. The answer comes as integers x over
    // one common denominator e, and flag is 1 when a solution exists. For 2x = 1/2, that is x = 1
    // with e = 4.
    struct Case { int m, n; std::vector<int> a; std::vector<int> b; int modulus; int flag; std::vector<int> x; int e; const char* note; };
    const Case cases[] = {
        {1, 1, {2}, {1}, 2, 1, {1}, 4, "2x = 1/2: x = 1/4"},
        {1, 1, {0}, {1}, 2, 0, {}, 0, "0x = 1/2: none"},
        {1, 1, {0}, {2}, 2, 1, {0}, 1, "0x = 2/2 = 0: x = 0"},
        {2, 2, {1, 0, 0, 1}, {1, 3}, 4, 1, {1, 3}, 4, "identity keeps b / M"},
    };
    for (const Case& c : cases) {
        // -7 cannot be a valid answer, so an x that was never written shows up in the comparison.
        std::vector<int> x(c.n, -7);
        int e = 0;
        EXPECT_EQ(solve_eqs_mod_int(c.a.data(), c.m, c.n, c.m, c.b.data(), c.modulus, x.data(), c.n, e), c.flag) << c.note;
        if (c.flag) {
            EXPECT_EQ(x, c.x) << c.note;
            EXPECT_EQ(e, c.e) << c.note;
        }
    }
    // (I - R) p = delta for a two-fold rotation about z in three rows over p: a residue check of the answer.
    const std::vector<int> a = {2, 0, 0, 0, 2, 0, 0, 0, 0};
    const std::vector<int> b = {1, 1, 0};
    std::vector<int> x(3);
    int e = 0;
    // Must be an ASSERT: without a solution e could still be 0, and the remainder by 2 * e below
    // would be undefined.
    ASSERT_EQ(solve_eqs_mod_int(a.data(), 3, 3, 3, b.data(), 2, x.data(), 3, e), 1);
    for (int i = 0; i < 3; ++i) {
        long long lhs = 0;
        for (int j = 0; j < 3; ++j) lhs += static_cast<long long>(a[j * 3 + i]) * x[j];
        // lhs / e == b / 2 (mod 1)  <=>  2 lhs - e b is a multiple of 2 e
        EXPECT_EQ((2 * lhs - static_cast<long long>(e) * b[i]) % (2LL * e), 0) << i;
        // Each x / e lies in the unit cell, from 0 up to but not including 1.
        EXPECT_GE(x[i], 0);
        EXPECT_LT(x[i], e);
    }

    Quiet q;
    // First the column length of a, 2, is less than its 3 rows; then the room for x, 2, is less
    // than the 3 unknowns. Both messages collect in one stream, so the text below depends on the
    // order of these calls.
    EXPECT_THROW(solve_eqs_mod_int(a.data(), 3, 3, 2, b.data(), 2, x.data(), 3, e), GorvantStop);
    EXPECT_THROW(solve_eqs_mod_int(a.data(), 3, 3, 3, b.data(), 2, x.data(), 2, e), GorvantStop);
    EXPECT_EQ(q.out.str(), " Error in solve_eqs_mod_int:  nrow1 too small\nThis program has bombed.\nexit\n"
                           " Error in solve_eqs_mod_int:  nrow2 too small\nThis program has bombed.\nexit\n");
}

TEST(Linalg, RealSolveModuloOne)
{
    struct Case { std::vector<int> a; double b; int err; double x; const char* note; };
    const Case cases[] = {
        {{0}, 1 - 5e-7, 0, 0, "just below 1 counts as 0"},
        {{0}, -5e-7, 0, 0, "just below 0 counts as 0"},
        {{0}, 0.5, 1, 0, "0 u = 1/2: no solution"},
        {{2}, 0.5, 0, 0.25, "2 u = 1/2"},
        {{1}, 1.75, 0, 0.75, "folded into the cell"},
        {{1}, -0.25, 0, 0.75, "negative folded"},
        {{1}, 1e12 + 0.25, 0, 0.25, "a huge value is folded without a long loop"},
    };
    for (const Case& c : cases) {
        double x = -9;
        EXPECT_EQ(dsolve_eqs_mod_int(1, 1, c.a.data(), 1, &c.b, &x), c.err) << c.note;
        // x is compared only when a solution was reported. The return value here is 0 for success,
        // the reverse of solve_eqs_mod_int.
        if (c.err == 0) {
            EXPECT_NEAR(x, c.x, 1e-9) << c.note;
        }
    }
    // A Wyckoff direction (1,1,0) and a point (0.3, 0.3, 0.5) - (0, 0, 1/2): u = 0.3.
    const std::vector<int> d = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    const double rhs[3] = {0.3, 0.3, 0};
    double u[3];
    // Only the first column of d is nonzero, so u[0] alone decides: the first two equations both
    // ask for 0.3. With 0.4 in the second, they contradict each other and the call returns 1.
    EXPECT_EQ(dsolve_eqs_mod_int(3, 3, d.data(), 3, rhs, u), 0);
    EXPECT_NEAR(u[0], 0.3, 1e-12);
    const double off[3] = {0.3, 0.4, 0};
    EXPECT_EQ(dsolve_eqs_mod_int(3, 3, d.data(), 3, off, u), 1) << "a point off the line";

    Quiet q;
    EXPECT_THROW(dsolve_eqs_mod_int(3, 3, d.data(), 2, rhs, u), GorvantStop);
    EXPECT_EQ(q.out.str(), " Error in dsolve_eqs_mod_int:  nrow1 too small\nThis program has bombed.\nexit\n");
}

TEST(Linalg, RealInverseAndDeterminants)
{
    const double m[9] = {2, 0.5, 0, 1, 3, 0, 0.25, 1, 4}; // column by column
    double inv[9];
    ASSERT_EQ(dmatinv(m, inv), 0);
    double prod[9];
    dmatmlt(m, inv, prod, 3, 3, 3, 3, 3, 3);
    // In a 3 x 3 matrix stored as nine numbers, the diagonal sits at 0, 4 and 8, the multiples of
    // 4.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(prod[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-12);
    EXPECT_EQ(m[0], 2) << "dmatinv leaves its input";
    EXPECT_NEAR(ddet(m, 3, 3), ddet3(m), 1e-12);
    // By hand: 4 * (2 * 3 - 1 * 0.5) = 22.
    EXPECT_NEAR(ddet3(m), 22, 1e-12);

    // Pivots on a permuted matrix: rows (0 1 0), (2 0 0), (0 0 3): one swap, det = -6.
    const double perm[9] = {0, 2, 0, 1, 0, 0, 0, 0, 3};
    EXPECT_NEAR(ddet(perm, 3, 3), -6, 1e-12);
    EXPECT_NEAR(ddet3(perm), -6, 1e-12);
    const double flat[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    // The second column is twice the first, and the result must be exactly 0, without rounding
    // residue.
    EXPECT_EQ(ddet(flat, 3, 3), 0);

    // A row (1e-7, 0, 0) makes the LU decomposition call the matrix singular although det = 1e-7.
    const double tiny[9] = {1e-7, 0, 0, 0, 1, 0, 0, 0, 1};
    // A return of 1 therefore does not prove that the determinant is zero; ddet3 still gives 1e-7
    // for the same matrix.
    EXPECT_EQ(dmatinv(tiny, inv), 1);
    EXPECT_NEAR(ddet3(tiny), 1e-7, 1e-20);

    double lu[9] = {0, 2, 0, 1, 0, 0, 0, 0, 3};
    int indx[3];
    double d = 0;
    // The decomposition overwrites its matrix, so lu is a writable copy of the permuted one. d
    // carries the sign of the row swaps, and indx counts rows from 1: the first pivot, 2, comes
    // from row 2.
    dludcmp(lu, 3, 3, indx, d);
    EXPECT_EQ(d, -1) << "one row swap";
    EXPECT_EQ(indx[0], 2);

    const double v[3] = {3, 4, 12};
    EXPECT_DOUBLE_EQ(dvlength(3, v), 13);
    EXPECT_EQ(dvlength(0, v), 0);
    double w[3] = {1, 1, 1};
    dvmlt(m, w, w, 3, 3, 3);
    // The first row of m is (2, 1, 0.25), so its product with (1, 1, 1) is 3.25.
    EXPECT_DOUBLE_EQ(w[0], 3.25) << "dvmlt may write over its input";
}

TEST(Linalg, RealGaussJordanOnColumns)
{
    // Three equations of 3 positions (two unknowns and the right-hand side), one per column:
    // x + y = 3, zero equation, x - y = 1.
    double e[9] = {1, 1, 3, 0, 0, 0, 1, -1, 1};
    // Subtracting the first equation from x - y = 1 leaves -2y = -2, so y = 1 and x = 2. The
    // columns then read (1, 0, 2) and (0, 1, 1).
    solve_eqs(e, 3, 3, 3, 1e-6);
    const double want[9] = {1, 0, 2, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(e[i], want[i], 1e-12) << i << ": pivots first, the zero equation last";

    double small[4] = {1e-9, 1, 0, 0};
    // 1e-9 is below eps and must be cleared before a pivot is chosen; dividing by it would turn
    // the 1 beside it into 1e9.
    solve_eqs(small, 2, 2, 2, 1e-6);
    EXPECT_EQ(small[0], 0) << "values below eps become zero";
    EXPECT_EQ(small[1], 1);
}
