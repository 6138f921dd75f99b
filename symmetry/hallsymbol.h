// Hall-symbol parser: turns a Hall symbol into the full operation list of a space group.
#ifndef VELDRIX_SYMMETRY_HALLSYMBOL_H
#define VELDRIX_SYMMETRY_HALLSYMBOL_H

#include "symmetry/sgtypes.h"

// Parses hsym into the group (lists allocated, fields reset). Success or failure is read from
// SgError; the result is the position reached in the text. The lattice letter and code are
// written into the current crystal record (latlet, latcode) as soon as they are read.
int ParseHallSymbol(const char* hsym, T_SgGroup* SgGroup);

// Refers every listed operation to the origin shift of the group: T - R s + s.
// 0 when the shift is zero, 1 after applying it.
int ApplyOriginShift(T_SgGroup* SgGroup);

#endif
