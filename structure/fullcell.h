// The full-cell closure of the transformation: the positions of the old cell carried into the
// new cell and merged there (nc), then the new cell closed under the old lattice translations,
// by the translation classes of the matrix where it has them.
#ifndef VELDRIX_STRUCTURE_FULLCELL_H
#define VELDRIX_STRUCTURE_FULLCELL_H

#include "structure/posindex.h"
#include "structure/transform.h"   // ClosureWay

#include <vector>

struct _atrec;

// Full-cell state of one run.
struct FullCell {
    double tol[3];
    // Per nc entry: further source sites of other types; after the closure by classes it may
    // end before nc does, and an entry past its end holds none.
    std::vector<std::vector<int>> extra;
    PosIndex index;
    bool separate = false;   // no two positions of nc within the tolerances of each other
    // Whether a position of nc carries a vector: set as the old cell's positions are carried
    // over; the closure only copies them.
    bool anyvec = false;
};

// Averages y into q (weight n of q): y is first moved by one unit towards q on every axis
// where the two lie on opposite sides of the cell.
void average(double* q, const double* y0, int n);

// Adds the occupants of the source sites merged into nc entry q to the new site at.
void addmerged(const FullCell& fc, int q, _atrec& at, int atomno);

// Step 4: every position of the old cell carried into the new cell and merged with those
// already there.
void carryover(FullCell& fc);

// Step 5: the new cell closed under the old lattice translations, the way way says. False
// when the user stops the run at the matrix-error question or at the question before very
// many positions.
bool closure(FullCell& fc, double ratio, ClosureWay way);

#endif
