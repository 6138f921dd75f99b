// Unit-cell filling: every position of one whole cell from the symmetry-unique sites of an
// atom array, by the operators, inversion images and centring vectors of the current record.
#ifndef VELDRIX_STRUCTURE_UNITCELL_H
#define VELDRIX_STRUCTURE_UNITCELL_H

#include "symmetry/crystalrec.h"   // _symm

#include <cmath>

class CoordTexts;

// Volume of the current crystal record's cell in cubic Angstrom; a non-periodic edge counts
// with the largest coordinate of the current structure along it.
double ucvol();

// Record rec's operator matrices made ready: read from its Cartesian operator lines where it
// has them (false where they cannot be read), else built from its lines where they are
// not valid.
bool opsready(_symm& rec);

// Frees uc and creates it empty with room for max(V / 8, inatcnt) + 50 positions.
void ucarray();

// Fills uc with every position of the sites of inat[which] (count sites) under the current
// record's symmetry; ncell receives the number of positions (bc.uccnt in every caller) and
// each site its npos. With bc.liston set the positions are listed to bc.listfile; where sitetexts
// is given, it holds the coordinate texts last listed for the sites by site index, and a
// position on the coordinates of its site copies them.
void unitcell(int which, int& count, int& ncell, const CoordTexts* sitetexts = nullptr);

// Number of centring vectors of a lattice code (the zero vector included; code 0 counts as P)
// and the vectors themselves, as fractions of the cell: the operation set's (OpSet::centringvectors).
int latticevectors(int latcode, const double (**vec)[3]);

// The interval of a coordinate in the cell: [LOWEDGE, HIGHEDGE).
const double LOWEDGE = -0.00001;
const double HIGHEDGE = 0.99999;

// Brings a coordinate into [-0.00001, 0.99999) by whole units, however far away it lies.
inline double wrapcell(double x)
{
    if (!std::isfinite(x)) return x;
    x -= floor(x);
    if (x >= HIGHEDGE) x -= 1.0;
    if (x < LOWEDGE) x += 1.0;
    return x;
}

// Brings a coordinate into [-0.00001, 0.99999) by whole cells, keeping one already there to
// the bit; false for a coordinate that is not a finite number.
inline bool intocell(double& x)
{
    if (x >= LOWEDGE && x < HIGHEDGE) return true;
    if (!std::isfinite(x)) return false;
    // Whole cells along a periodic axis, however many: an operator of a skewed setting carries
    // a position in the cell many cells away.
    x = wrapcell(x);
    return x >= LOWEDGE && x < HIGHEDGE;
}

// Applies operator k of rec with sign s: out_j = s sum_i R[i][j] in_i (no translation).
inline void rotate(const _symm& rec, int k, double s, const double* in, double* out)
{
    for (int j = 0; j < 3; ++j)
        out[j] = s * (rec.rotmx[k][0][j] * in[0] + rec.rotmx[k][1][j] * in[1] + rec.rotmx[k][2][j] * in[2]);
}

#endif
