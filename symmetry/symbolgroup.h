// The group a symbol names, as the engine builds it, expanded to every operation: the one
// place the rest of the program asks "which operations does this symbol stand for?" (the
// exports' choice of a symbol, the CIF block's group tags, the look-up's check of a full
// symbol's rotations).
#ifndef VELDRIX_SYMMETRY_SYMBOLGROUP_H
#define VELDRIX_SYMMETRY_SYMBOLGROUP_H

#include <string>

class OpSet;

// Every operation (modulo the cell) of the group the text builds: mode 1 reads it as a Hall
// symbol, any other mode looks it up (an H-M symbol, a number, a table name) in Volume I when
// volone is set. The engine lists a centred or centric group without its centring vectors and
// without the inversion its completion took out; ops holds them all. type, when given, gets the
// number of the group's type (1 to 230; 0 when the engine builds nothing or finds no type).
// False when the text builds no group (empty, 64 characters or longer, or refused). Asked on
// the side: the engine's message and the current record's lattice stay as they were.
bool symbolgroup(const std::string& text, int mode, int volone, OpSet& ops, int* type = nullptr);

// The type number of the group the engine completes from ops (on a primitive lattice, the
// centring the operations widen it to; no inversion added), 0 when it builds none. Asked on the
// side as symbolgroup is.
int opsgrouptype(const OpSet& ops);

#endif
