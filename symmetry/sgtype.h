// The space-group type (1 to 230) of a group given by its operations alone, in any basis and
// with any origin: settings that the table of 530 does not hold still have their number.
#ifndef VELDRIX_SYMMETRY_SGTYPE_H
#define VELDRIX_SYMMETRY_SGTYPE_H

#include "symmetry/sgtypes.h"

#include <vector>

// The type of the group that the operations generate (translations in twelfths, taken modulo
// the unit cell; the list need not be closed, pure translations are centrings). 0 when they
// generate no crystallographic space group (a rotation that is none, a translation group
// finer than the limit) or no type can be found. When sameBasis is given it is set when the
// group is a table setting in the very basis of the operations, its origin at most moved.
int SpaceGroupTypeOfOps(const T_RTMx* ops, int count, bool* sameBasis = nullptr);

// The group the operations generate modulo the unit cell, in any basis: each operation once
// (translations in twelfths, 0 to 11), the identity first, then in the order they are found.
// False when a rotation part is not unimodular or of no crystallographic order, or the group
// grows past the size of any space group in a cell of twelfths.
bool CloseOps(const T_RTMx* ops, int count, std::vector<T_RTMx>& group);

// The type of a group the engine built: its list, completed or only closed, with the
// centring of its lattice and, after completion, the inversion at the origin.
int SpaceGroupTypeOfGroup(const T_SgGroup& g, bool* sameBasis = nullptr);

#endif
