// The space-group engine and the crystal records: a symbol (Hermann-Mauguin, Hall or number)
// into the current record's symbols, centre flags and operator lines; the long-lived group of
// the absence tests; one operator line into the record's matrices.
#ifndef VELDRIX_SYMMETRY_SGRECORD_H
#define VELDRIX_SYMMETRY_SGRECORD_H

// Builds the group named by symbol (mode 0 Hermann-Mauguin, 1 Hall, 2 number; volone selects
// the Volume I convention) and fills the current record: number, number text, symbols,
// centre flags and operator lines, with the axis-system, monoclinic and rhombohedral checks.
// With complete false every operation of the group becomes a line. Returns 0 on success, 1
// after an error has been shown.
int dosggroup(const char* symbol, int mode, int volone, bool complete);

// Builds the current record's group (by its symsrc) into MySgGroup. Returns 1, or 0 after an
// error has been shown.
int setupsggroup();

// Parses operator line index of the current record into matrix slot nmat - 1 (rotmx holds
// the transposed rotation, tx, ty, tz the translations in cell fractions). 1, or 0 when the
// line does not parse.
int SgParse(int index);

#endif
