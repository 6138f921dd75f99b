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
// the identity, and the Apply-to mode as applyshown gives it.
void loadconvfields(_convfields& f);

// Stores the fields in the job state: columns below 1 are reset to 1 2 3 with a message, the
// number formats are rebuilt from the decimals (held to their range), the Apply-to mode as
// applystored gives it, and the P1 choice gives crystal record 1 the symbol texts "P1", "P 1"
// and "1".
void storeconvfields(const _convfields& f);

// Whether the input structure is a Cartesian-crystal conversion: atoms in Cartesian axes (the
// 1 Angstrom cube of a PDB or mmCIF import) with a conversion matrix set up. Its whole cells
// are no crystal's cells; the conversion takes its atoms one by one.
bool cartesianconversion();

// The Apply-to mode the dialog shows for the job's mode: "Input atoms only" (1) in place of
// "Full unit cells" (2) for a Cartesian-crystal conversion, else the job's mode.
int applyshown(int jobmode);

// The job's Apply-to mode stored from the mode shown: the conversion's "Input atoms only",
// shown for the job's "Full unit cells", leaves the job's mode as it is (the conversion's
// choice is its document's: the next structure opens with the job's); any other mode shown is
// the user's choice and becomes the job's.
int applystored(int shown, int jobmode);

// Inverts bc.xmat in place; a matrix that cannot be inverted is refused with a message and
// left as it was. True when inverted.
bool invertxmat();

// The message shown for a matrix that cannot be inverted.
extern const char* const SINGULARMATRIX;

#endif
