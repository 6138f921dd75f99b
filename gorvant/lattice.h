// The lattice of gorvant's search: basis reduction, the lattice's own point operations and their table labels.
#ifndef GORVANT_LATTICE_H
#define GORVANT_LATTICE_H

#include "rational.h"

#include <array>
#include <vector>

// A basis is three Cartesian vectors stored as the columns of a 3 x 3 matrix, column by column: b_m is
// b[3(m-1)] .. b[3(m-1)+2].
using Basis = std::array<double, 9>;

// Kind of a rotation as a power of 3, from its determinant and trace (identity 3^12 ... inversion 3^0).
// A determinant other than +-1 or a trace outside the table stops the run.
int iget_point_op_code(const IMat3& m);

// Makes the basis short (pairwise sums and differences), its vectors pointing mostly along positive axes,
// and right-handed.
void nice_lattice3(Basis& b);

// Integer matrices (column m: image of b_m in the basis) that keep the lengths and mutual distances of the
// basis within tol, closed under products; the identity comes first.
std::vector<IMat3> dlatmat2(const Basis& b, double tol);

// The point group of the lattice and, per lattice operation, its table point operation and Cartesian matrix.
struct LatticeSymmetry {
    int ipg = 0;                          // point group 1..32
    std::vector<IMat3> ops;               // integer matrices in the basis, identity first
    std::vector<int> ipt;                 // table point operation 1..72 of each
    std::vector<std::array<double, 9>> cart; // B M B^-1, column by column
};
LatticeSymmetry lattice_symmetry(const Basis& b, double tol);

#endif
