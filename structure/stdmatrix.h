// The transformation dialog's non-GUI side: the 17 standard matrices, the rules by which its
// fields are stored in the job state, and the matrix inversion it offers.
#ifndef VELDRIX_STRUCTURE_STDMATRIX_H
#define VELDRIX_STRUCTURE_STDMATRIX_H

enum { NSTDMATRIX = 17 };

// One standard matrix: rows give a', b', c' in terms of a, b, c.
struct StdMatrix {
    const char* label;      // shown by the choice
    const char* question;   // 15-character name shown by the replace question
    double m[9];            // row-major
};

extern const StdMatrix stdmatrices[NSTDMATRIX];

// The fields of the transformation dialog, each a working copy of a job-state field.
struct _convfields {
    double xmat[9];
    double trns[6];        // post-matrix, then pre-matrix translation
    double trnx[3];        // pre-symmetry translation
    double atomtol;
    double symtol;
    int applymode;
    bool vecsym;
    int newsymindex;       // newsym + 1
    int hklcol[3];
    int ndec;
};

// Fills the fields from the job state; a matrix of zeros (none was ever stored) is shown as
// the identity.
void loadconvfields(_convfields& f);

// Stores the fields in the job state: columns below 1 are reset to 1 2 3 with a message, the
// number formats are rebuilt from the decimals, and the P1 choice gives crystal record 1 the
// symbol texts "P1", "P 1" and "1".
void storeconvfields(const _convfields& f);

// Inverts bc.xmat in place; a matrix that cannot be inverted is refused with a message and
// left as it was. True when inverted.
bool invertxmat();

// The message shown for a matrix that cannot be inverted.
extern const char* const SINGULARMATRIX;

#endif
