// The import file on a unit of the Fortran-format record reader, and the import scratch values
// that the readers scan the numbers of a line into.
#ifndef VELDRIX_READERS_RECUNIT_H
#define VELDRIX_READERS_RECUNIT_H

// Opens the recorded import path (wxgen.imppath) on the record-reader unit. 1 when the unit is
// ready for zreadf; 0 after "File open failed" (caption "Error").
int zopenfunit(int unit);

// Sets the twelve import scratch values (wxgen.scanval) to 0.
void zeroscd();

#endif
