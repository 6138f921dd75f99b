// The export writers, one per foreign layout: each asks for a file name, writes the current
// structure (bc.irec) in one pass and closes the file. DBWS and LHPM share one writer.
#ifndef VELDRIX_FILES_WRITERS_H
#define VELDRIX_FILES_WRITERS_H

void writeinp();      // 0 Free-Form keyword file (.inp)
void wshelx();        // 2 SHELX instruction file (.ins)
void wcif();          // 3 CIF (.cif)
void wlhpm(int dbws); // 4 DBWS (.dbw) with dbws 1, 5 LHPM (.lhp) with dbws 0
void wretrieve();     // 6 ICSD RETRIEVE (.ret)
void wcansnd();       // 7 ICSD CANSND (.cry)
void wcaos();         // 8 ICSD Original (.cry)
void wortep();        // 9 ORTEP (.ort)
void wrietan();       // 11 RIETAN (.xyz)
void wgsas();         // 12 GSAS experiment file (.exp)
void wfullp();        // 14 FULLPROF phase block (.pcr)
void wzorvik();       // 20 Zorvik QUARN input file (.inp)

#endif
