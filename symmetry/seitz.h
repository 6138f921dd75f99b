// Seitz-matrix algebra of the space-group engine and the closure of a group's operation list.
#ifndef VELDRIX_SYMMETRY_SEITZ_H
#define VELDRIX_SYMMETRY_SEITZ_H

#include "symmetry/sgtypes.h"

// Reduces x modulo m into 0 to m-1 (m > 0).
inline int iModPositive(int x, int m)
{
    int r = x % m;
    return r < 0 ? r + m : r;
}

// R_t_V = RotMx * Vector; with FacTr above 0 each component is reduced modulo FacTr.
void RotMx_t_Vector(int* R_t_V, const int* RotMx, const int* Vector, int FacTr);
// rmxab = rmxa * rmxb.
void RotMxMultiply(int* rmxab, const int* rmxa, const int* rmxb);
// smxab = smxa * smxb, translation reduced into 0 to 11.
void SeitzMxMultiply(T_RTMx* smxab, const T_RTMx* smxa, const T_RTMx* smxb);
// InvRotMx = adjugate of RotMx: the inverse for determinant +1, minus it for -1.
void InverseRotMx(const int* RotMx, int* InvRotMx);
// The determinant; 0 for one no int holds (or a coefficient beyond 2^20).
int deterRotMx(const int* RotMx);
// Signed order from determinant and trace; 0 when the determinant is not +1 or -1.
int GetRotMxOrder(const int* RotMx);
// Signed order (0 when RotMx is no crystallographic rotation) and, when info is given, the axis,
// sense, axis letter and direction code.
int GetRotMxInfo(const int* RotMx, T_RotMxInfo* RotMxInfo);

// Bit set: 1 identity rotation, 2 inversion, 4 centring translation of the group's lattice
// (widening the lattice when ExpandLT is set); 0 for any other rotation.
int IsSpecialSeitzMx(T_SgGroup* SgGroup, const T_RTMx* SMx, int ExpandLT);
// 1 stored, 0 already listed, -1 error.
int CoreAdd2ListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* NewSMx);
// Adds NewSMx and everything its products with the list generate; 0 or -1.
int Add2ListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* NewSMx);
// Fills the empty list of a group with operations that are already a group modulo the cell
// (count of them, each once, every product of two of them among them): what Add2ListSeitzMx
// would list given them, without multiplying them again. The identity comes first, the others
// follow in their order, each classified, and the centre flags, the lattice and its state are
// what adding the same operations would leave. The caller vouches for the closure (no check
// here would cost less than the closure itself). 0, or -1 after the error the closure would
// meet (a rotation no crystallographic one, a pure translation no centring, more operations
// than the list holds), or for a list not empty or operations without the identity.
int SetClosedListSeitzMx(T_SgGroup* SgGroup, const T_RTMx* ops, int count);
// Adds the non-zero centring vectors of the group's lattice as pure translations; 0 or -1.
int AddLatticeTr2ListSeitzMx(T_SgGroup* SgGroup, const T_LatticeInfo* LatticeInfo);

// Gives the group its two lists of SgListMax entries (kept when already there) and resets every
// other field: no centre, lattice P, no shift, empty lists, no system, no generators, no symbol,
// no table row. Returns 0, or -1 when the lists cannot be allocated (no message stored).
int ResetSgGroup(T_SgGroup* SgGroup);
// Releases the two lists; a second call releases nothing.
void FreeSgGroupLists(T_SgGroup* SgGroup);

#endif
