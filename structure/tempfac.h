// Temperature-factor forms and their conversion, the metric tensor, the reciprocal cell and
// the per-element numbering of site occupants.
#ifndef VELDRIX_STRUCTURE_TEMPFAC_H
#define VELDRIX_STRUCTURE_TEMPFAC_H

struct _atrec;
struct _symm;

// Temperature-factor form codes of _atrec::itf.
enum {
    TF_NONE = -1,
    TF_BETA2 = 0,      // anisotropic beta, cross terms twice
    TF_BETA1 = 1,      // anisotropic beta, cross terms once
    TF_BETA2B2 = 2,    // beta with base-2 exponent, cross terms twice
    TF_BETA1B2 = 3,    // beta with base-2 exponent, cross terms once
    TF_B2 = 4,         // anisotropic B, cross terms twice
    TF_B1 = 5,         // anisotropic B, cross terms once
    TF_BISO = 6,       // isotropic B
    TF_URMS = 7,       // isotropic root-mean-square displacement
    TF_U2 = 8,         // anisotropic U, cross terms twice
    TF_U1 = 9,         // anisotropic U, cross terms once
    TF_UISO = 10       // isotropic U
};

// True for the isotropic form codes 6, 7 and 10.
bool tfisotropic(int itf);
// True for the anisotropic form codes 0-5, 8 and 9.
bool tfanisotropic(int itf);

// Converts the temperature factor of site atom (0-based) of inat[irec] to form target (0-10),
// or to the form the export preferences choose (-1 keeping convertible forms, -2 anisotropic
// unless they ask for isotropic). Results in bc.tfout: isotropic value, then 11 22 33 12 13 23.
// Returns the form of the results, -1 for a site without temperature factor. Needs the
// reciprocal cell of the current record (recip).
int gettfacs(int target, int atom);

// The same on a given site and crystal record (its rcell and cell are used); target 0-10 or
// the negative choices above. out receives seven values as bc.tfout does.
int tfconvert(const _atrec& at, const _symm& rec, int target, double out[7]);

// Metric tensor of the current crystal record's cell into bc.gmet (row-major).
void mettens();

// Reciprocal cell of the current crystal record into its rcell.
void recip();

// Solves A X_r = B_r for the n right-hand sides B_r (rows of B) by Gaussian elimination with
// row pivoting; X receives the solutions as rows. A (3 x 3, row-major) and B are not changed.
// An exactly zero pivot is replaced by a tiny one, so a singular A still gives finite values.
void axeqb(const double* A, double* X, const double* B, int n);

// Which anisotropic heading the two writers that print one must print: 1 the U heading.
int itfheada();

// Numbers the occupants of every site of the current structure per element symbol.
void getseq();

// The metric tensor of a cell (a, b, c, radians), row-major.
void metric(const double* cell, double* g);

#endif
