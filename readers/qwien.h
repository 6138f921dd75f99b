// WIEN2K structure file import (format 21): title, lattice, cell in bohr, the inequivalent atoms
// and the symmetry operations, read by fixed columns.
#ifndef VELDRIX_READERS_QWIEN_H
#define VELDRIX_READERS_QWIEN_H

// Imports a WIEN2K structure file; fileopen non-zero reads limpfile without dialogs. 1 when
// imported, 0 when cancelled or the file ended too early.
int qwien(int fileopen);

#endif
