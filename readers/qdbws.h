// DBWS and LHPM import (formats 4 and 5): one phase of a Rietveld refinement input file of
// numbered fixed-column input lines, read through the Fortran-format record reader on unit 4.
#ifndef VELDRIX_READERS_QDBWS_H
#define VELDRIX_READERS_QDBWS_H

// Imports one phase; layout 0 DBWS, 1 LHPM; fileopen non-zero reads the recorded import path
// without dialogs. 1 when imported.
int qdbws(int layout, int fileopen);

// The two layouts as entries of the import-format table.
inline int qdbws_dbws(int fileopen) { return qdbws(0, fileopen); }
inline int qdbws_lhpm(int fileopen) { return qdbws(1, fileopen); }

#endif
