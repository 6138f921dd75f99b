// RIETAN structure file import (format 11): title, the atoms after ENDCON1, the cell from edges
// and angle cosines, and the symmetry operations up to ENDSYM.
#ifndef VELDRIX_READERS_QRIETAN_H
#define VELDRIX_READERS_QRIETAN_H

// Imports a RIETAN structure file; fileopen non-zero reads limpfile without dialogs. 1 when
// imported, 0 when cancelled or the file is unusable.
int qrietan(int fileopen);

#endif
