// Symmetry assignment of a crystal record: a stored symbol into the complete space group, the
// axis system from the cell, the P1 fallback, and the merging of atoms on one site.
#ifndef VELDRIX_SYMMETRY_ASSIGNSYM_H
#define VELDRIX_SYMMETRY_ASSIGNSYM_H

// Assigns the space group named by the current record's symbol: source 0 the Hermann-Mauguin
// symbol, 1 the Hall symbol, 2 the number text. Returns 1 when assigned, 0 when not.
int assignsym(int source);

// Derives axsys, rhombax and uniqax of the current record from its cell alone.
void setisyst();

// Merges input atoms on the same position into one site with several occupants.
void remdup();

// Makes the current record P1: one line "X,Y,Z;", symbols, number and point group of P1,
// lattice P, acentric, symmetry option 1, matrices to be rebuilt.
void setsymp1();

#endif
