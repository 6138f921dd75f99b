// FULLPROF import (format 14): one phase of a FULLPROF control file (.pcr), its title, symbol,
// operators, atoms with magnetic moments and cell.
#ifndef VELDRIX_READERS_QFULLP_H
#define VELDRIX_READERS_QFULLP_H

// Imports one phase; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qfullp(int fileopen);

#endif
