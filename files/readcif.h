// CIF and mmCIF import (format 3): lists the data blocks, lets the user choose one, and reads
// its cell, symmetry, operator, fractionalisation and atom-site items into the import back-end.
#ifndef VELDRIX_FILES_READCIF_H
#define VELDRIX_FILES_READCIF_H

// Set while the chosen block's name begins with "CSD_CIF_"; cleared by every CIF import.
extern bool isCSD;

// Imports one data block; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int readcif(int fileopen);

#endif
