// CCDC FDAT import (format 1): one entry of a file of fixed-column 80-character records, each
// entry starting with a '#' record, read through the Fortran-format record reader on unit 4.
#ifndef VELDRIX_READERS_QFDAT_H
#define VELDRIX_READERS_QFDAT_H

// Imports one entry; fileopen non-zero reads the recorded import path without dialogs.
// 1 when imported.
int fdat(int fileopen);

#endif
