// Integer and real linear algebra of gorvant: row echelon and diagonal forms, equations modulo integers,
// LU inverse, determinants and the real Gauss-Jordan elimination of the search.
#include "linalg.h"

#include "bomb.h"
#include "fortio.h"
#include "rational.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Element (i, j), counted from 1, of a column-major matrix.
template <class T>
T& el(T* a, int ld, int i, int j)
{
    return a[static_cast<size_t>(j - 1) * ld + (i - 1)];
}

template <class T>
void identity(T* a, int n, int ld)
{
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) el(a, ld, i, j) = (i == j) ? 1 : 0;
}

bool off_diagonal(const int* a, int m, int n, int lda)
{
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i)
            if (i != j && a[static_cast<size_t>(j - 1) * lda + (i - 1)] != 0) return true;
    return false;
}

// Folds a value into [-1e-6, 1 - 1e-6): repeated subtraction of 1, then addition of 1.
// A value far outside the cell is first brought near it, so the loops never run for long.
double fold_unit(double c)
{
    if (std::fabs(c) > 1e6) c -= std::floor(c);
    while (c > 1 || std::fabs(c - 1) <= 1e-6) c -= 1;
    while (c < 0 && std::fabs(c) > 1e-6) c += 1;
    return c;
}

} // namespace

void row_echelon_form(int* a, int m, int n, int lda, int* p, int ldp)
{
    if (lda < m || ldp < m) bomb();
    const int cols = n + m;
    // Column j of the augmented rows [A | P].
    auto at = [&](int i, int j) -> int& { return j <= n ? el(a, lda, i, j) : el(p, ldp, i, j - n); };
    for (int k = 1; k <= m; ++k) {
        for (;;) {
            int pivot = 0, best = 0;
            for (int r = k; r <= m; ++r) {
                const int v = std::abs(at(r, k));
                if (v != 0 && (pivot == 0 || v < best)) {
                    pivot = r;
                    best = v;
                }
            }
            if (pivot == 0) break;
            if (pivot != k)
                for (int j = 1; j <= cols; ++j) std::swap(at(pivot, j), at(k, j));
            if (at(k, k) < 0)
                for (int j = 1; j <= cols; ++j) at(k, j) = -at(k, j);
            bool others = false;
            for (int r = k + 1; r <= m; ++r) others = others || at(r, k) != 0;
            if (!others) break;
            for (int r = k + 1; r <= m; ++r) {
                if (at(r, k) == 0) continue;
                const int q = at(r, k) / at(k, k);
                for (int j = k; j <= cols; ++j) at(r, j) -= q * at(k, j);
            }
        }
    }
}

void smith_normal_form(int* a, int m, int n, int lda, int* p, int ldp, int* q, int ldq)
{
    if (lda < m || ldp < m || ldq < n) bomb();
    identity(p, m, ldp);
    identity(q, n, ldq);
    std::vector<int> w(static_cast<size_t>(n) * m);
    // Each round shrinks the smallest nonzero entry; the bound only guards against a fault looping for ever.
    for (int round = 0;; ++round) {
        if (round > 10000) bomb();
        row_echelon_form(a, m, n, lda, p, ldp);
        if (off_diagonal(a, m, n, lda)) {
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= m; ++i) el(w.data(), n, j, i) = el(a, lda, i, j);
            row_echelon_form(w.data(), n, m, n, q, ldq);
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= m; ++i) el(a, lda, i, j) = el(w.data(), n, j, i);
        }
        if (!off_diagonal(a, m, n, lda)) break;
    }
    for (int j = 1; j <= n; ++j)
        for (int i = j + 1; i <= n; ++i) std::swap(el(q, ldq, i, j), el(q, ldq, j, i));
}

void rowop(int* a, int rows, int cols)
{
    if (rows > rowop_ld || cols > rowop_ld || rows < 0 || cols < 0) bomb();
    const int ld = rowop_ld;
    int row[rowop_ld];
    int s = 0;
    for (int i = 1;;) {
        const int c = i + s;
        if (c > cols || i > rows) break;
        if (el(a, ld, i, c) == 0) {
            int r = i + 1;
            while (r <= rows && el(a, ld, r, c) == 0) ++r;
            if (r > rows) {
                ++s;
                continue;
            }
            for (int j = 1; j <= cols; ++j) std::swap(el(a, ld, i, j), el(a, ld, r, j));
        }
        for (int r = 1; r <= rows; ++r) {
            if (r == i || el(a, ld, r, c) == 0) continue;
            const int arc = el(a, ld, r, c), aic = el(a, ld, i, c);
            for (int j = 1; j <= cols; ++j)
                if (j != c) el(a, ld, r, j) = aic * el(a, ld, r, j) - arc * el(a, ld, i, j);
            el(a, ld, r, c) = 0;
            for (int j = 1; j <= cols; ++j) row[j - 1] = el(a, ld, r, j);
            factor(cols, row);
            for (int j = 1; j <= cols; ++j) el(a, ld, r, j) = row[j - 1];
        }
        ++i;
    }
}

int solve_eqs_mod_int(const int* a, int m, int n, int lda, const int* b, int modulus, int* x, int ldx, int& e)
{
    if (lda < m) {
        write_out(free_line("Error in solve_eqs_mod_int:  nrow1 too small"));
        bomb();
    }
    if (ldx < n) {
        write_out(free_line("Error in solve_eqs_mod_int:  nrow2 too small"));
        bomb();
    }
    const int nn = std::max(m, n);
    std::vector<int> d(static_cast<size_t>(nn) * nn, 0), p(d.size()), q(d.size());
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) el(d.data(), nn, i, j) = el(a, lda, i, j);
    smith_normal_form(d.data(), nn, nn, nn, p.data(), nn, q.data(), nn);

    std::vector<long long> c(nn, 0);
    for (int i = 1; i <= nn; ++i) {
        for (int j = 1; j <= m; ++j) c[i - 1] += static_cast<long long>(el(p.data(), nn, i, j)) * b[j - 1];
        if (c[i - 1] != 0 && c[i - 1] % modulus == 0) c[i - 1] = 0;
    }
    std::vector<int32_t> diag;
    for (int i = 1; i <= nn; ++i) {
        const int dii = el(d.data(), nn, i, i);
        if (dii == 0 && c[i - 1] != 0) return 0;
        if (dii != 0) diag.push_back(dii);
    }
    if (diag.empty()) {
        for (int i = 0; i < n; ++i) x[i] = 0;
        e = 1;
        return 1;
    }
    const long long l = static_cast<long long>(modulus) * ngcd2(static_cast<int>(diag.size()), diag.data());
    std::vector<long long> y(nn, 0);
    for (int j = 1; j <= nn; ++j) {
        const int djj = el(d.data(), nn, j, j);
        if (djj != 0) y[j - 1] = (c[j - 1] * l / modulus) / djj;
    }
    std::vector<int32_t> list(static_cast<size_t>(n) + 1);
    list[0] = static_cast<int32_t>(l);
    for (int i = 1; i <= n; ++i) {
        long long s = 0;
        for (int j = 1; j <= nn; ++j) s += el(q.data(), nn, i, j) * y[j - 1];
        s %= l;
        if (s < 0) s += l;
        list[i] = static_cast<int32_t>(s);
    }
    factor(n + 1, list.data());
    for (int i = 0; i < n; ++i) x[i] = list[i + 1];
    e = list[0];
    return 1;
}

int dsolve_eqs_mod_int(int m, int n, const int* a, int lda, const double* b, double* x)
{
    if (lda < m) {
        write_out(free_line("Error in dsolve_eqs_mod_int:  nrow1 too small"));
        bomb();
    }
    const int nn = std::max(m, n);
    std::vector<int> d(static_cast<size_t>(nn) * nn, 0), p(d.size()), q(d.size());
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) el(d.data(), nn, i, j) = el(a, lda, i, j);
    smith_normal_form(d.data(), nn, nn, nn, p.data(), nn, q.data(), nn);

    std::vector<double> y(nn, 0.0);
    for (int i = 1; i <= nn; ++i) {
        double c = 0;
        for (int j = 1; j <= m; ++j) c += el(p.data(), nn, i, j) * b[j - 1];
        c = fold_unit(c);
        const int dii = el(d.data(), nn, i, i);
        if (dii == 0 && std::fabs(c) > 1e-6) return 1;
        if (dii != 0) y[i - 1] = c / dii;
    }
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (int j = 1; j <= nn; ++j) s += el(q.data(), nn, i, j) * y[j - 1];
        x[i - 1] = s;
    }
    return 0;
}

bool ncmpd(double x) { return std::fabs(x) > 1e-6; }

void dvadd(const double* u, const double* v, double* w, int n)
{
    for (int i = 0; i < n; ++i) w[i] = u[i] + v[i];
}

void dvsub(const double* u, const double* v, double* w, int n)
{
    for (int i = 0; i < n; ++i) w[i] = u[i] - v[i];
}

void dvmlt2(double s, const double* v, double* w, int n)
{
    for (int i = 0; i < n; ++i) w[i] = s * v[i];
}

double dvlength(int n, const double* v)
{
    double s = 0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    return n <= 0 ? 0.0 : std::sqrt(s);
}

// The products go through a scratch array (the result may alias an operand); small products, the
// 3 x 3 ones of the search above all, use one on the stack.
void dvmlt(const double* a, const double* v, double* w, int m, int n, int lda)
{
    if (m <= 0) return;
    double small[16];
    std::vector<double> big;
    double* t = small;
    if (m > 16) {
        big.assign(m, 0.0);
        t = big.data();
    }
    for (int i = 1; i <= m; ++i) {
        t[i - 1] = 0.0;
        for (int k = 1; k <= n; ++k) t[i - 1] += el(a, lda, i, k) * v[k - 1];
    }
    std::copy(t, t + m, w);
}

void dmatmlt(const double* a, const double* b, double* c, int m, int l, int n, int lda, int ldb, int ldc)
{
    if (m <= 0 || n <= 0) return;
    const size_t cells = static_cast<size_t>(m) * n;
    double small[16];
    std::vector<double> big;
    double* t = small;
    if (cells > 16) {
        big.assign(cells, 0.0);
        t = big.data();
    }
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) {
            double s = 0;
            for (int k = 1; k <= l; ++k) s += el(a, lda, i, k) * el(b, ldb, k, j);
            t[static_cast<size_t>(j - 1) * m + (i - 1)] = s;
        }
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= m; ++i) el(c, ldc, i, j) = t[static_cast<size_t>(j - 1) * m + (i - 1)];
}

double ddet3(const double* a)
{
    auto A = [&](int i, int j) { return el(a, 3, i, j); };
    return A(1, 1) * (A(2, 2) * A(3, 3) - A(2, 3) * A(3, 2)) - A(1, 2) * (A(2, 1) * A(3, 3) - A(2, 3) * A(3, 1)) +
           A(1, 3) * (A(2, 1) * A(3, 2) - A(2, 2) * A(3, 1));
}

double ddet(const double* a, int n, int lda)
{
    std::vector<double> w(static_cast<size_t>(n > 0 ? n : 0) * (n > 0 ? n : 0));
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) el(w.data(), n, i, j) = el(a, lda, i, j);
    auto W = [&](int i, int j) -> double& { return el(w.data(), n, i, j); };
    double det = 1;
    for (int k = 1; k <= n; ++k) {
        if (!ncmpd(W(k, k))) {
            int i = k + 1;
            while (i <= n && !ncmpd(W(i, k))) ++i;
            if (i > n) return 0;
            for (int j = 1; j <= n; ++j) std::swap(W(k, j), W(i, j));
            det = -det;
        }
        det *= W(k, k);
        const double piv = W(k, k);
        for (int j = k; j <= n; ++j) W(k, j) /= piv;
        for (int r = 1; r <= n; ++r) {
            if (r == k || !ncmpd(W(r, k))) continue;
            const double f = W(r, k);
            for (int j = k; j <= n; ++j) W(r, j) -= f * W(k, j);
        }
    }
    return det;
}

void dludcmp(double* a, int n, int lda, int* indx, double& d)
{
    auto A = [&](int i, int j) -> double& { return el(a, lda, i, j); };
    std::vector<double> scale(n > 0 ? n : 0);
    d = 1;
    for (int i = 1; i <= n; ++i) {
        double big = 0;
        for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(A(i, j)));
        if (!ncmpd(big)) {
            d = 0;
            return;
        }
        scale[i - 1] = 1 / big;
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            double s = A(i, j);
            for (int k = 1; k < i; ++k) s -= A(i, k) * A(k, j);
            A(i, j) = s;
        }
        double big = 0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double s = A(i, j);
            for (int k = 1; k < j; ++k) s -= A(i, k) * A(k, j);
            A(i, j) = s;
            const double v = scale[i - 1] * std::fabs(s);
            if (v >= big) {
                big = v;
                imax = i;
            }
        }
        if (imax != j) {
            for (int k = 1; k <= n; ++k) std::swap(A(imax, k), A(j, k));
            d = -d;
            scale[imax - 1] = scale[j - 1];
        }
        indx[j - 1] = imax;
        if (A(j, j) == 0) A(j, j) = 1e-20;
        if (j < n)
            for (int i = j + 1; i <= n; ++i) A(i, j) /= A(j, j);
    }
}

int dmatinv(const double* a, double* ainv)
{
    double lu[9];
    std::copy(a, a + 9, lu);
    int indx[3];
    double d = 0;
    dludcmp(lu, 3, 3, indx, d);
    if (d == 0) return 1;
    auto LU = [&](int i, int j) { return el(lu, 3, i, j); };
    for (int col = 1; col <= 3; ++col) {
        double b[3] = {0, 0, 0};
        b[col - 1] = 1;
        // Forward substitution in pivot order, starting at the first nonzero of the right-hand side.
        int first = 0;
        for (int i = 1; i <= 3; ++i) {
            const int ip = indx[i - 1];
            double s = b[ip - 1];
            b[ip - 1] = b[i - 1];
            if (first)
                for (int k = first; k < i; ++k) s -= LU(i, k) * b[k - 1];
            else if (s != 0)
                first = i;
            b[i - 1] = s;
        }
        for (int i = 3; i >= 1; --i) {
            double s = b[i - 1];
            for (int k = i + 1; k <= 3; ++k) s -= LU(i, k) * b[k - 1];
            b[i - 1] = s / LU(i, i);
        }
        for (int i = 1; i <= 3; ++i) el(ainv, 3, i, col) = b[i - 1];
    }
    return 0;
}

// The elimination skips the rows where the pivot equation is exactly zero: there the step would leave the
// coefficient as it is, apart from sending a value below eps (or a negative zero) to zero. Every entry is
// kept below eps only as an exact zero except in columns that were divided by a pivot, so those columns get
// the full step the first time they are changed and count as clean afterwards. The arithmetic on the other
// entries is the same, in the same order per entry, so the result is the same to the last bit; the origin
// systems of the search, where each equation holds at most a few non-zero coefficients, cost a small part of
// the dense work.
void solve_eqs(double* e, int neq, int ncoef, int lde, double eps)
{
    auto E = [&](int i, int j) -> double& { return el(e, lde, i, j); };
    const int r = ncoef;
    for (int j = 1; j <= neq; ++j)
        for (int i = 1; i <= r; ++i)
            if (std::fabs(E(i, j)) < eps) E(i, j) = 0;
    // clean[j]: every entry of equation j is an exact +0 or at least eps in size.
    std::vector<char> clean(static_cast<size_t>(std::max(neq, 0)) + 1, 1);
    std::vector<int> rows; // the rows where the pivot equation is not exactly zero, the pivot row left out
    rows.reserve(static_cast<size_t>(std::max(r, 0)));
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
            std::swap(clean[j], clean[k]);
        }
        const double piv = E(i, j);
        for (int p = i; p <= r; ++p) E(p, j) /= piv;
        clean[j] = 0;
        rows.clear();
        for (int p = 1; p <= r; ++p)
            if (p != i && E(p, j) != 0) rows.push_back(p);
        for (int k = 1; k <= neq; ++k) {
            if (k == j || std::fabs(E(i, k)) < eps) continue;
            const double f = E(i, k);
            if (clean[k] && std::isfinite(f)) { // f * 0 is 0 only for a finite f
                for (const int p : rows) {
                    E(p, k) -= f * E(p, j);
                    if (std::fabs(E(p, k)) < eps) E(p, k) = 0;
                }
            } else {
                for (int p = 1; p <= r; ++p) {
                    if (p == i) continue;
                    E(p, k) -= f * E(p, j);
                    if (std::fabs(E(p, k)) < eps) E(p, k) = 0;
                }
                clean[k] = 1;
            }
            E(i, k) = 0;
        }
        if (j == neq) break;
        ++j;
    }
}
