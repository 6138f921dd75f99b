// PDB import (format 15): the atoms of a Protein Data Bank file as a molecule in Cartesian
// axes, and the SCALE matrix that the cell transformation can turn into the crystal.
#ifndef VELDRIX_FILES_READPDB_H
#define VELDRIX_FILES_READPDB_H

// The SCALE records of the last PDB import: SCALEn's matrix elements in column n (the
// transpose of the file's matrix S) and its vector element in posttran[n - 1]. Every PDB
// import starts them as the identity and zero; a file without SCALE records takes the matrix its
// CRYST1 cell gives, and one without either asks nothing.
extern double trmat[3][3];
extern double posttran[3];

// The fractionalisation matrix the PDB format defines for a cell (edges in Angstrom, angles
// in degrees; a along x, b in the x-y plane), stored as trmat holds SCALE records: false for
// angles that make no cell.
bool cellscale(const double cell[6], double out[3][3]);
// Where every element of m (stored as trmat) agrees with the matrix of the cell to the six
// decimals PDB and mmCIF files write, m becomes that matrix exactly.
void cellforscale(const double cell[6], double m[3][3]);

// Imports a PDB file; fileopen non-zero reads limpfile without dialogs. 1 when imported.
int qpdb(int fileopen);

#endif
