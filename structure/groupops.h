// The distinct operations of a crystal record's group: its operator matrices with the
// inversion images of a record centric at the origin and every centring translation of its
// lattice, each operation once, translations taken modulo whole cell periods. Writers and the
// import's occupancy rescaling count the group from these, so that operator lines that already
// hold the centring or the inversion (a CIF listing all 192 operations of F m -3 m) are not
// counted again. The set is built in the operation-set type (OpSet); GroupOp is how the writers
// and the position counts read its operations.
#ifndef VELDRIX_STRUCTURE_GROUPOPS_H
#define VELDRIX_STRUCTURE_GROUPOPS_H

#include "symmetry/opset.h"

#include <vector>

struct _symm;

// One operation of the set x' = rot x + t: rot[row][col] gives the coefficient of input col in
// output row; t lies in [0, 1) (the set's twelfths over 12).
struct GroupOp {
    int rot[3][3];
    double t[3];
};

// Whether two operations are the same modulo whole cell periods.
bool sameop(const GroupOp& a, const GroupOp& b);

// The operations of the record's matrices (rec.nmat, as built from its lines) expanded as the
// record implies (OpSet::expanded): for each matrix, first the matrix itself, then its image
// through the origin when the record is centric at the origin, each with the centring vectors
// of the record's lattice code in turn; an operation met before is left out. A record without matrices gives the
// identity alone (with the centring vectors). The matrices must be valid (matok), as after a
// unit-cell filling.
std::vector<GroupOp> groupops(const _symm& rec);
// The same operations in the same order, as the operation set they are built in.
OpSet groupopset(const _symm& rec);

// The number of distinct operations: the general multiplicity of the record's group in its
// cell; at least 1.
int grouporder(const _symm& rec);

// The number of distinct positions the operations make of the site xyz, as the unit-cell
// filling counts them (positions closer than 0.001 on every axis are one; along a periodic
// axis modulo whole periods, along an axis the record marks non-periodic as they are), but
// for a site anywhere, also one the filling's reach into the cell misses.
int siteimages(const std::vector<GroupOp>& ops, const _symm& rec, const double xyz[3]);

#endif
