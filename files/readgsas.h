// GSAS import (format 12): one phase of a GSAS experiment file, its name, symbol, cell and
// atoms with their temperature factors and magnetic moments.
#ifndef VELDRIX_FILES_READGSAS_H
#define VELDRIX_FILES_READGSAS_H

// Imports one phase; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qgsas(int fileopen);

#endif
