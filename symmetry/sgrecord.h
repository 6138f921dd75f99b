// The space-group engine and the crystal records: a symbol (Hermann-Mauguin, Hall or number)
// into the current record's symbols, centre flags and operator lines; the group of the
// diffraction patterns and its long-lived copy for the absence tests; one operator line into
// the record's matrices.
#ifndef VELDRIX_SYMMETRY_SGRECORD_H
#define VELDRIX_SYMMETRY_SGRECORD_H

#include "symmetry/sgtypes.h"

// Builds the group named by symbol (mode 0 Hermann-Mauguin, 1 Hall, 2 number; volone selects
// the Volume I convention) and fills the current record: number, number text, symbols,
// centre flags and operator lines, with the axis-system, monoclinic and rhombohedral checks.
// With complete false every operation of the group becomes a line. Returns 0 on success, 1
// after an error has been shown.
int dosggroup(const char* symbol, int mode, int volone, bool complete);

// Builds the current record's group into MySgGroup, as patterngroup chooses it. Returns 1, or
// 0 after an error has been shown.
int setupsggroup();

struct _symm;

// Builds the group whose absences and equivalent reflections the diffraction patterns of
// record r use into g (zero-filled or holding lists of its own): for a record with operator
// lines of its own (symmetry option 4) the group those lines form, as the unit cell is filled
// from them; else the group of its symbol (by symsrc), and the lines when the symbol gives
// none. A group the engine cannot complete is used as the closed list of all its operations.
// Returns 0, or -1 with the symbol's message in SgError. The caller frees g's lists.
int patterngroup(const _symm& r, T_SgGroup& g);

// For a completed group without a table row: shows that the group is a table setting with its
// origin shifted (its canonical Hall symbol ends in the shift) and returns the number of its
// type, or shows "Unable to assign space-group symbols" and returns 0. hm, when given, is the
// H-M symbol the group was built from, which the message names as kept.
int untabulatedgroup(const T_SgGroup& g, const char* hm = nullptr);

// Parses operator line index of the current record into matrix slot nmat - 1 (rotmx holds
// the transposed rotation, tx, ty, tz the translations in cell fractions). 1, or 0 when the
// line does not parse.
int SgParse(int index);

#endif
