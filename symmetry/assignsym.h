// Symmetry assignment of a crystal record: a stored symbol into the complete space group, the
// axis system from the cell, the P1 fallback, and the merging of atoms on one site.
#ifndef VELDRIX_SYMMETRY_ASSIGNSYM_H
#define VELDRIX_SYMMETRY_ASSIGNSYM_H

#include <cstddef>   // size_t

struct _symm;

// Assigns the space group named by the current record's symbol: source 0 the Hermann-Mauguin
// symbol, 1 the Hall symbol, 2 the number text. Returns 1 when assigned, 0 when not.
int assignsym(int source);

// A Hall symbol of the current record that ends in a change of basis taking its group to axes
// the engine's operations cannot hold ("-P 6 2 (x-y,-x,z)", a hexagonal cell of 60 degrees):
// its operations in the new basis become the record's operator lines, as a file's lines of that
// group are kept (all of them, lattice P, no centre added; symmetry option 2), with the number
// of the group's type and a message. Returns 1 when done; 0 when the symbol is none of these
// (the engine builds it, or it has no change of basis); -1 when its operations cannot be the
// record's lines (a coefficient 2, a line too long, more than the record holds), the record
// unchanged. grouptype, when given, receives the number of the group's type (0 unknown).
int hallbasislines(int* grouptype = nullptr);

// On a rhombohedral cell of the current record (rhombohedral axes, a = b = c), a symbol that
// names a rhombohedral group without choosing its axes (no extension or an empty one, no H or
// R suffix; kind 0 a Hermann-Mauguin symbol, 2 a number) gets ":R", so that the look-up takes the
// rhombohedral-axes setting rather than the hexagonal one, and a message says so. True when
// the symbol was changed; a symbol that would not fit size is left as it is.
bool rhombaxessetting(char* symbol, size_t size, int kind);

// Derives axsys, rhombax and uniqax of the current record from its cell alone.
void setisyst();
// The axis system (1 to 8) of a cell (edges, then angles in degrees or, below 7, radians) as
// setisyst classifies it, with edges equal within lentol and angles within angtol (setisyst's
// are 1e-4); rhombax is set, uniqax only for a monoclinic cell.
int cellaxsys(const double cell[6], double lentol, double angtol, int& rhombax, int& uniqax);

// A cell is on rhombohedral axes by its symmetry, not by its shape alone: a record of that
// shape (a = b = c, equal angles other than 90 degrees) whose lattice has a centring other than
// R (an F cell of a rhombohedral lattice, all angles 105 degrees) keeps its centring, loses the
// rhombohedral-axes flag and has triclinic axes. True when it changed r.
bool centredcellaxes(_symm& r);

// The axis system of the current record for the group it holds: the cell's own (setisyst),
// unless the group is of a lower system whose shape the cell has (a cell may have more
// symmetry than its group). Then the group's system is taken: triclinic for any cell,
// monoclinic for right angles at the group's unique axis (with that axis), orthorhombic for
// three right angles, tetragonal for these and a = b. So the check against the cell warns only
// about a group the cell cannot hold. A record whose group cannot be built keeps the cell's.
void setgroupaxes();

// Merges input atoms on the same position into one site with several occupants.
void remdup();

// Makes the current record P1: one line "X,Y,Z;", symbols, number and point group of P1,
// lattice P, acentric, symmetry option 1, matrices to be rebuilt.
void setsymp1();

#endif
