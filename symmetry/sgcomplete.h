// Group completion: canonical operation list, crystal system, generators, canonical Hall symbol.
#ifndef VELDRIX_SYMMETRY_SGCOMPLETE_H
#define VELDRIX_SYMMETRY_SGCOMPLETE_H

#include "symmetry/sgtypes.h"

// With complete set: sorts, drops centring copies and the centrosymmetric half (centre at the
// origin), tidies translations, finds crystal system, unique axis and generators, builds the
// canonical Hall symbol and ties the group to its table row. Without: only sorts the full list.
// Returns 0 or -1 (message in SgError).
int CompleteSgGroup(T_SgGroup* SgGroup, bool complete);

// Sorts the operations in place; List_iList holds at least ListCount entries.
void SortSgGroupList(T_SgGroup* SgGroup, int* List_iList);
// Order of two listed operations of the group being sorted: -1, 0 or 1.
int SgGroupListSortFunction(int a, int b);

// Index of the first listed operation of this order (exact sign when HonorSign, else by absolute
// value), InverseFlag 0, and the axis letter and direction code when given (non-zero); -1 none.
int FindSeitzMx(const T_SgGroup* SgGroup, int Order, int HonorSign, int AxisLetter, int DirCode);

// Crystal system from the counts of rotation orders (XS_Unknown when they fit none); -1 on error.
int FindXtalSystem(T_SgGroup* SgGroup);

// Writes the canonical Hall symbol for the current OriginShift: 1 written, 0 not writable with
// Hall letters, -1 error.
int BuildHSym(T_SgGroup* SgGroup);
// Searches the origin shift for which BuildHSym succeeds; 0 or -1.
int BuildHallSymbol(T_SgGroup* SgGroup);

#endif
