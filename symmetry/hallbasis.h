// A Hall symbol's change of basis: the operator in parentheses that ends a symbol ("-P 2ybc
// (x-z,y,z)"), read, and the group the symbol builds referred to the new basis.
#ifndef VELDRIX_SYMMETRY_HALLBASIS_H
#define VELDRIX_SYMMETRY_HALLBASIS_H

#include "symmetry/sgtypes.h"

#include <cstddef>
#include <vector>

// A change of basis x' = V x + v: V in twelfths (n = 12 V, so that a coefficient 1/2 is whole),
// v in twelfths, with n's adjugate and determinant for V^-1 = 12 adj / det. The parser bounds
// n and v (OpSet::BasisMax); the adjugate, the determinant and every product with them are
// 64-bit, which holds them for any n so bounded.
struct BasisChange {
    int n[9];
    int v[3];
    long long adj[9];
    long long det;
};

// A Hall symbol may end in a change of basis in parentheses written as an operator,
// "-P 2ybc (x-z,y,z)" (an origin shift "(0 0 1)" is read by the symbol's own parser). Splits
// such a text into the symbol before it (head) and the change (b): 1 when there is one, 0
// when there is none (head is then the whole text), -1 with an error when it is no operator of
// a change of basis (does not parse, a number beyond OpSet::BasisMax, its matrix singular, a
// cell more than BasisVolumeMax times larger or smaller, characters after it). The matrix
// need not be unimodular: "(-x+y+z,x-y+z,x+y-z)" takes an F cell to its primitive cell, and
// "(1/2*x+1/2*y,-1/2*x+1/2*y,z)" a cell to one of twice its size.
int splitChangeOfBasis(const char* text, char* head, size_t size, BasisChange& b);

// Refers the group SgGroup built from a symbol to the basis of b: every operation W, each
// centring translation, the translations of the cell and the inversion become V W V^-1, and
// the group is built again from them, so that its lattice, centre and table row are found as
// they are for operator lines. 0, or -1 with the message (an operation with a fraction in the
// new basis, a coefficient beyond OpSet::RotMax).
int changeBasis(T_SgGroup* SgGroup, const BasisChange& b);

// The operations of a Hall symbol that ends in a change of basis ("-P 6 2 (x-y,-x,z)") in the
// new basis, each once modulo the cell, the identity first, whether or not the engine's lists
// can hold them (a hexagonal cell of 60 degrees): 1 with ops filled; 0 when the symbol has no
// change of basis; -1 when the symbol or its change does not build. SgError is left as it was.
int HallBasisOps(const char* text, std::vector<T_RTMx>& ops);

#endif
