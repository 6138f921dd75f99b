// SHELX instruction file import (format 2): title, cell, lattice type, symmetry operators, element
// names and atom lines with free-variable codes, following '+' include files.
#ifndef VELDRIX_READERS_QSHELX_H
#define VELDRIX_READERS_QSHELX_H

// Imports a SHELX .ins file; fileopen non-zero reads limpfile without dialogs. 1 when imported,
// 0 when cancelled or the user aborted.
int qshelx(int fileopen);

#endif
