// IZA zeolite-framework import (format 22): title, material name, crystal data (space group,
// cell edges, cell angles) and the atomic coordinates of a framework description.
#ifndef VELDRIX_FILES_READIZA_H
#define VELDRIX_FILES_READIZA_H

// Imports the framework; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qiza(int fileopen);

#endif
