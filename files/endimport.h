// Finishing an import: the reader's summary and the appended atoms become the complete input
// crystal record (cell in radians, axis system, lattice, symbols, operators and matrices).
#ifndef VELDRIX_FILES_ENDIMPORT_H
#define VELDRIX_FILES_ENDIMPORT_H

#include "files/importback.h"   // _lsymm

// The last call of every reader. preferops makes the operator lines win over the symbol
// whatever the import option says (SHELX, ORTEP, RIETAN, Zorvik QUARN, IZA).
// True when the input record holds the imported structure; false (the reader then returns 0)
// after a refused value, for a cell that is no cell (non-finite, an edge not above 0 or outside
// the import bounds, angles that close no cell), for a file without atoms and cell, for operator
// lines that form no group without a symbol of a group to take instead, and for a symbol of no
// group without operator lines of a group to take instead.
bool endimport(bool preferops, _lsymm s);

// Edges (Angstrom) and angles (degrees) that form a cell of positive volume.
bool importcellreal(const double cell[3], const double angle[3]);

#endif
