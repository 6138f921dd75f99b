// QUARN import (format 16): a structure file (.str) of the drawing program QUARN, version 3.0
// or later, in its keyword form ("ATUNIV2") or its older positional form ("ATUNIV").
#ifndef VELDRIX_READERS_QQUARN_H
#define VELDRIX_READERS_QQUARN_H

// Imports the structure; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int rdquarn(int fileopen);

#endif
