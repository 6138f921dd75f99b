// American Mineralogist import (format 13): one entry of a crystal-structure file (.amc) with
// its name, cell, symbol, origin offset and a table of atoms under column headings.
#ifndef VELDRIX_READERS_QAMMIN_H
#define VELDRIX_READERS_QAMMIN_H

// Imports one entry; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qammin(int fileopen);

#endif
