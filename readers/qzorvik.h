// Zorvik QUARN import (format 20): the input file (.inp) of the Zorvik QUARN program, with its
// title, space-group symbol, cell and table of atoms.
#ifndef VELDRIX_READERS_QZORVIK_H
#define VELDRIX_READERS_QZORVIK_H

// Imports the structure; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qzquarn(int fileopen);

#endif
