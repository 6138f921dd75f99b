// From the operator lines of a crystal record to the space group they form and its symbols.
#ifndef VELDRIX_SYMMETRY_XYZ2SPACE_H
#define VELDRIX_SYMMETRY_XYZ2SPACE_H

// Finds the space group of the current record's lines (with its latcode and acentric) and
// writes hallsym, hmsym, sgnum, sgnumtxt and invoff. Returns 1 when the symbols of a table
// setting were written, 0 when the lines give no group the engine can complete or the group
// is no setting of the table.
int xyz2space();

#endif
