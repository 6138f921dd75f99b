// ORTEP import (format 9): title, cell, symmetry and atom cards of a thermal-ellipsoid drawing
// program's instruction file, read through the Fortran-format record reader on unit 13.
#ifndef VELDRIX_FILES_READORTEP_H
#define VELDRIX_FILES_READORTEP_H

// Imports an ORTEP file; fileopen non-zero reads the recorded import path without dialogs.
// 1 when imported.
int qortep(int fileopen);

#endif
