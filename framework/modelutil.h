// Model utilities on the global structure data: array growth, emptying, the element look-up,
// centring letters, d-spacings, the matrix inverse, cursors and bells of long operations.
#ifndef VELDRIX_FRAMEWORK_MODELUTIL_H
#define VELDRIX_FRAMEWORK_MODELUTIL_H

#include <string>

struct _subat;

// Grows (or creates) an array of records of recsize bytes whose capacity the caller keeps:
// to minimum when capacity is below it, else by 20 records. New records are zero; old ones
// are kept. On failure shows its message and returns null, leaving old and capacity alone.
void* malgen(void* old, unsigned recsize, int& capacity, long minimum);

// Empties all structure data: the atom arrays, uc, nc, their counts and capacities and
// both crystal records.
void deleteinp();

// Frees the three atom arrays, uc and nc and sets them null; counts and records stay.
void freestructarrays();

// What a structure's symmetry leaves in program-wide state (answers about lines, parses, the
// engine's error) is dropped by the function symmetry/ registers here, so that emptying the
// structure data and putting a held structure back reach nothing above framework/. Without
// one registered, resetsymmetry does nothing.
void setsymmetryreset(void (*reset)());
void resetsymmetry();

// Element number 1-99 of the symbol at the start of symbol (two characters looked at,
// case folded), 0 when none; a found symbol is left in bc.elsym.
int getelem(const char* symbol);

// The element symbol of type number z, without the table's blank ("Al", "T"); "" for a number
// outside the table (1 to NELEM).
std::string elementsymbol(int z);

// The element of a site occupant as the files and patterns take it: its element text, or, where
// that holds none (empty, blanks or "*", which the atom dialog gives the first occupant of a
// typed-in atom), the symbol of its type number. "" when neither names one: a vacancy.
std::string occupantelement(const _subat& s);

// The element part of a type symbol: the letters before a charge such as "4+", "2-" or "+3"
// ("Ti4+" gives "Ti", "O2-" gives "O"); any other text is returned as it is.
std::string chargeless(const std::string& type);

// Lattice code of a centring letter: P 1, A 2, B 3, C 4, F 5, I 6, R 7; anything else 1.
int setlat(const char* letter);

// Interplanar spacing of (h, k, l) in the cell of the current crystal record.
double dspace(int h, int k, int l);

// Inverts the n x n matrix a in place by Gauss-Jordan elimination with full pivoting;
// l and m are work arrays of n ints. A singular or badly scaled matrix (a pivot below 1e-20
// or above 1e30 in magnitude) gives det 0 and leaves a exactly as it was.
void minv(double* a, int n, double& det, int* l, int* m);

// The program's 3 x 3 inversion: minv over the matrix a (row by row) in place; the
// determinant, 0 where minv finds the matrix singular (a then as it was).
double invert3(double a[9]);

// Sets m to the identity.
void rdiag(double m[3][3]);

// Busy cursor at the start of long work, the arrow again at its end.
void setwatch();
void setarrow();

// The bell at the start and end of PostScript output, when beeping is on.
void stpeep();
void enpeep();

// Hook that would read Cartesian input; does nothing here and returns true.
bool readcart();

#endif
