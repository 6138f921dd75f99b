// The space-group type (1 to 230) of a group given by its operations alone, in any basis and
// with any origin: settings that the table of 530 does not hold still have their number.
#ifndef VELDRIX_SYMMETRY_SGTYPE_H
#define VELDRIX_SYMMETRY_SGTYPE_H

#include "symmetry/sgtypes.h"

// The type of the group that the operations generate (translations in twelfths, taken modulo
// the unit cell; the list need not be closed, pure translations are centrings). 0 when they
// generate no crystallographic space group (a rotation that is none, a translation group
// finer than the limit) or no type can be found. When sameBasis is given it is set when the
// group is a table setting in the very basis of the operations, its origin at most moved.
int SpaceGroupTypeOfOps(const T_RTMx* ops, int count, bool* sameBasis = nullptr);

// The type of a group the engine built: its list, completed or only closed, with the
// centring of its lattice and, after completion, the inversion at the origin.
int SpaceGroupTypeOfGroup(const T_SgGroup& g, bool* sameBasis = nullptr);

#endif
