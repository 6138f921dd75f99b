// Integer and real linear algebra of gorvant. Matrices are stored column by column with an explicit
// leading dimension (number of stored rows); element (i, j), counted from 1, is a[(j-1)*ld + (i-1)].
#ifndef GORVANT_LINALG_H
#define GORVANT_LINALG_H

#include <array>

// Integer routines.
void row_echelon_form(int* a, int m, int n, int lda, int* p, int ldp);
void smith_normal_form(int* a, int m, int n, int lda, int* p, int ldp, int* q, int ldq);
// Integer Gauss-Jordan on a matrix of leading dimension 50.
constexpr int rowop_ld = 50;
void rowop(int* a, int rows, int cols);
// One solution x / e (components in [0,1)) of A x = b / M (mod 1); returns 1, or 0 when there is none.
int solve_eqs_mod_int(const int* a, int m, int n, int lda, const int* b, int modulus, int* x, int ldx, int& e);
// One solution of A x = b (mod 1) with real b; returns the error flag: 0 solved, 1 no solution.
int dsolve_eqs_mod_int(int m, int n, const int* a, int lda, const double* b, double* x);

// Real routines.
bool ncmpd(double x);
void dvadd(const double* u, const double* v, double* w, int n);
void dvsub(const double* u, const double* v, double* w, int n);
void dvmlt2(double s, const double* v, double* w, int n);
double dvlength(int n, const double* v);
void dvmlt(const double* a, const double* v, double* w, int m, int n, int lda);
// C (m x n) = A (m x l) B (l x n).
void dmatmlt(const double* a, const double* b, double* c, int m, int l, int n, int lda, int ldb, int ldc);
double ddet3(const double* a);
double ddet(const double* a, int n, int lda);
void dludcmp(double* a, int n, int lda, int* indx, double& d);
// 3 x 3 inverse; returns the error flag (1 for a singular matrix); a is not changed.
int dmatinv(const double* a, double* ainv);
// Gauss-Jordan on equations stored as columns of e: neq equations of ncoef coefficients, leading dimension lde.
void solve_eqs(double* e, int neq, int ncoef, int lde, double eps);

#endif
