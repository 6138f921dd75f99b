// Input sites built in code, as an import leaves them, for the tests that set a structure up
// without a file.
#ifndef VELDRIX_TESTS_SUPPORT_INPUTSITE_H
#define VELDRIX_TESTS_SUPPORT_INPUTSITE_H

#include "structure/atoms.h"

// Appends a site to the input atoms (the array grows as needed) with one occupant of its own
// label, of element elem (the label when null), full occupancy and no temperature factor.
_atrec& addinputsite(const char* label, int type, double x, double y, double z, const char* elem = nullptr);

#endif
