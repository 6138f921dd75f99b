// SHELX instruction file import (format 2): title, cell, lattice type, symmetry operators, element
// names and atom lines with free-variable codes, following '+' include files.
#ifndef VELDRIX_READERS_QSHELX_H
#define VELDRIX_READERS_QSHELX_H

// Imports a SHELX .ins file; fileopen non-zero reads limpfile without dialogs. 1 when imported,
// 0 when cancelled or the user aborted.
int qshelx(int fileopen);

// Whether the reader takes a line that begins with text for something other than an atom: an
// instruction it knows (compared without regard to case), the title, a command of the ignore
// list (its first four characters), a continuation or include line. A writer must not begin an
// atom line so.
bool shelxnotatom(const char* text);

// The value a SHELX parameter v stands for when it names no free variable: v itself up to 8
// in magnitude, a fixed value (10 off) below 17; false for a free-variable reference (or a
// value that is not a number). A writer's value reads back unchanged only where this gives it.
bool shelxliteral(double v, double& value);

// Whether the reader takes an isotropic U of u as riding on the atom before (u times its U).
bool shelxriding(double u);

#endif
