// Operator lines of a crystal record as matrices, detection of centring and inversion among
// the lines, and one operator given as a matrix appended as a line.
#ifndef VELDRIX_SYMMETRY_SYMCON_H
#define VELDRIX_SYMMETRY_SYMCON_H

#include "symmetry/sgtypes.h"   // T_RTMx

struct _symm;

// Builds rotmx, tx, ty, tz of the current record from its lines (nmat), adds the inversion
// images of a record centric at the origin (nmatinv) and sets matok.
void symcon();

// The operation of matrix k of a record (k below nmat; the matrices must be valid, matok):
// the matrices are built from twelfths, so they round back exactly.
T_RTMx matrixop(const _symm& r, int k);

// Looks for centring translations (cent nonzero) and then the inversion at the origin (inv
// nonzero) among the lines of the current record and, when the user agrees, removes the lines
// they generate and sets the lattice or the centre flag instead.
void findcl(int inv, int cent);

// Appends the operator m (rows x, y, z: coefficients of X, Y, Z and the translation) to the
// current record as a line such as "-X,1/2+Y,-Z; ".
void symxyz(const double m[3][4]);

// Appends one operator line to the current record: 1 when stored; 0 when it repeats the
// operation of a line the record holds (a repeat counts once); -1 when the record holds the
// most lines it may (counted for saysymlinesover, nothing shown).
int addsymline(const char* line);
// The lines past the limit since the last reset, and the one message that says how many (shown
// when there were any; the count then starts again).
int symlinesover();
void saysymlinesover();
// Forgets the lines held and the count (a new import).
void resetsymlines();

#endif
