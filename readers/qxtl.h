// XTLVIEW import (format 10): one data set of an XTLVIEW structure file (.xtl), its title,
// symbol, cell, operators with centring or an axis transposition, and atoms.
#ifndef VELDRIX_READERS_QXTL_H
#define VELDRIX_READERS_QXTL_H

// Imports one data set; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qxtlview(int fileopen);

#endif
