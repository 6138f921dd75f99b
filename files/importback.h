// The import back-end that every structure reader feeds: the hand-over records, the open
// import file, and the services that append atoms, operator lines, temperature factors and
// vectors to the input structure (crystal record 0 and inat[0]).
#ifndef VELDRIX_FILES_IMPORTBACK_H
#define VELDRIX_FILES_IMPORTBACK_H

#include "structure/atoms.h"

#include <cstdio>
#include <string>

// One atom handed over by a reader. The atom record is the structure model's; npos carries the
// reader's serial number of the atom's label during an import (addtfac matches it).
struct _impat {
    _atrec at;
    char work[32];     // reader workspace, never read or stored by the back-end
};

// One temperature factor. For an isotropic form the first value is the isotropic value.
struct _aniso {
    char label[8];
    double val[6];     // 11, 22, 33, 12, 13, 23
    int spare;         // not read by the back-end
    int atomno;        // compared with the atom's label serial number (match mode 1)
};

// One atom vector along the crystal axes.
struct _vector {
    double x;
    double y;
    double z;
    double len;        // Angstrom
    int flag;          // the atom's vector flag
};

// What a reader learned about the cell and the symmetry. Readers zero it before filling it;
// a zero number or an empty text means the file did not give the value.
struct _lsymm {
    char hmsym[40];        // Hermann-Mauguin symbol
    char hallsym[40];      // Hall symbol
    char sgnumtxt[32];     // space-group number as text
    char pgschoen[6];      // point group, Schoenflies
    char pghm[6];          // point group, Hermann-Mauguin
    char latlet[2];        // lattice letter
    char title[81];        // becomes the structure title
    int sgnum;             // International Tables number
    int crsys;             // 1 triclinic .. 7 cubic (8 cubic with a = 1); above 0 overrides the cell's
    int acentric;          // 1: operators complete as listed; 0: inversion at the origin implied
    int rhombcode;         // n > 0: rhombohedral-axes flag n - 1
    int latcode;           // 1 P .. 7 R; 0 not given
    int spare;             // kept by one reader for its own use
    int invoff;            // inversion-off-origin flag
    int uniqax;            // monoclinic unique axis 0 b, 1 a, 2 c
    int pgindex;           // point-group index
    double cell[3];        // a, b, c, Angstrom
    double angle[3];       // alpha, beta, gamma, degrees
    char cellfound;        // the file gave a cell
    char opsfound;         // operator lines went to addxyz
    char cartmxfound;      // an mmCIF file gave a Cartesian-to-fractional matrix
    int kindcode;          // kind of structure the source drawing program shows; 6 warns
    int cartsym;           // the file's symmetry is Cartesian and is ignored
    int symsrccode;        // kept by two readers for their own use
    int polymer[3];        // per axis; any non-zero value warns
    char fname[128];       // shown in the Cartesian-symmetry message
    double cartmx[3][3];   // Cartesian-to-fractional matrix, file element [i][j] at [j][i]
    double carttr[3];      // translation of that conversion
    char cellnote[200];    // without a cell: what the file gave instead, said in place of
                           // "Unit-cell not found - Cartesian axes will be used" (empty: that)
};

// The PDB atom record the CIF reader fills for its (empty) PDB hook.
struct _pdbat {
    int kind;              // 1 ATOM, 2 HETATM
    char resname[4];
    int seq;
    int serial;
    char chain;
};

// The open import file (read-only); the reader that uses it closes it.
extern FILE* limpfile;

// The progress of the import running (null when none): every atom added counts a step.
class WorkProgress;
extern WorkProgress* impwork;

// Closes the import file when it is open.
void closeimpfile();

// A reader's way out: closes the import file, restores the normal cursor and returns result
// (0 after a refusal).
int finishimport(int result);

// Set when the imported structure is a PDB or mmCIF molecule.
extern bool isPDB;

// Resets the input crystal record for a new import: unit cube cell, P, no operators, no atoms.
// mode 1 adds the custom-operator option, mode 2 in addition the identity line "X,Y,Z; ".
void initimport(int mode);

// Makes room for n input atoms (or 20 more when there is room for n already); 0 on failure.
int allocatom(int n);

// Appends one input atom, completing its element from the label (or the type text, with the
// import option Type) when the reader gave none. 0 when the array cannot grow, or when the
// atom is refused (impatombad: the import then fails) or the import already failed. An atom
// whose label names another element than its type text (a type symbol, an SFAC name, an
// element column), or none, while the label decides, is noted for impnametypes.
int addat(const _impat& atom, const char* label, const char* typetext);

// The atoms of this import whose labels gave them another element than their type texts name,
// or none (the import option "Atom type numbers from" at Label): their count, and the first
// few as "CA: Ca, type symbol C". Empty when there were none.
struct ImpTypeNames {
    int count = 0;
    std::string first;
};
const ImpTypeNames& imptypenames();
// The message that says so, naming the option that takes the type symbols instead: shown once,
// by the end of the import. Before it, once, the atoms without a type symbol whose element is
// the first letters of a label that goes on with letters ("Wat: W"), with their count.
void impnametypes();

// The atom the reader hands to addat next has no occupancy in its file (a short row, a blank
// field): it is a whole site, and siteocc, which scales the occupancies a file gives, leaves
// its occupancy 1.
void impnooccupancy();

// Appends one operator line to the input record (at most bc.maxsym), without its blanks when
// it is longer than a line field; one that is longer still (decimal translations) is stored
// in the shortest form of its operation when it parses, else it is refused with a message.
void addxyz(const char* line);

// Attaches a temperature factor of the given form code to the input atom it names: match mode
// 0 by exact label, otherwise by serial number and the first two (then one) label characters.
// Values that are not finite or beyond IMPMAXTFAC end the import as a failure.
void addtfac(_aniso rec, int form, int matchmode, int& unused);
// The same for a reader that has found the atom itself: input atom index (0-based).
void addtfacat(_aniso rec, int form, int index);

// Sets the vector flag of input atom index (0-based), and with store its vector and length.
void addvec(int store, _vector vec, int index);

// Completes the summary's cell from its crystal system (monoclinic unique axis, equal edges).
void completecell(_lsymm& s);

// Recomputes the vector length of every input atom from the input cell's metric.
void corrvec();

// Turns occupancies given relative to the site symmetry into site fractions; an occupant
// whose file gave no occupancy (impnooccupancy) keeps its 1.
void siteocc();

// The SHELX commands to ignore: is the command listed (first four characters, any case).
bool testtag(const char* command);
// Adds a command (four letters at most) to that list.
void addtag(const char* command);

// Bounds of what an import hands on: values beyond them belong to no crystal (fractional
// coordinates, or Angstrom for a Cartesian file; cell edges in Angstrom; temperature factors as
// U, B or beta; occupancies, charges and vector components).
constexpr double IMPMAXCOORD = 1e5;
constexpr double IMPMINEDGE = 0.01;
constexpr double IMPMAXEDGE = 1e5;
constexpr double IMPMAXTFAC = 1e4;
constexpr double IMPMAXOCC = 1e4;
constexpr double IMPMAXVEC = 1e5;
// The longest line an import file may have, in characters without the line end.
enum { IMPMAXLINE = 1048576 };
// The longest operator line read (blanks left out): three components of decimal translations
// and rotation terms take well under a hundred characters.
enum { IMPMAXSYMLINE = 256 };

// Starts the checks of one import: no refusal yet, no cell line marked. initimport does the
// same; the dispatcher calls it before the reader so that the file checks start clean.
void impbegin();

// The file at path can be an import file: it exists and is a regular file (no device, pipe or
// directory, which could give endless input or block). Otherwise the reason is shown, false.
bool imppathok(const char* path);

// The open import stream can be read as text: a regular file whose first block holds no NUL
// and few control characters, and no line longer than IMPMAXLINE. Otherwise the reason is
// shown, false. The stream is left at its start.
bool impfileok(FILE* f);

// A UTF-8 byte-order mark before the first line (as some editors save) is no part of any
// format: for a stream that starts with one, a stream of the rest of the file (a private
// temporary copy) in its place, f closed; any other stream back as it is, at its start. Null,
// with f closed and "File open failed" shown, when the copy cannot be made.
FILE* impwithoutbom(FILE* f);

// The line of the import file last read from (1 for the first), counted on the open import
// stream (limpfile, or the record-reader unit while it is open); 0 when unknown.
long impline();
// A reader that holds the import file in memory names the line it is at (from 1), which
// impline answers from then on; 0 hands impline back to the stream.
void impatline(long line);

// Records the current line as the one the cell came from, so that a refused cell names it.
void impmarkcell();
// The marked cell line; 0 when none was marked.
long impcellline();

// Ends the import as a failure: shows "Import stopped: " + what, naming the current line (or
// line, when above 0) of the import file, and sets the refusal. Later hand-overs are ignored and
// every later refusal is silent, so an import says why it stopped once.
void impfail(const char* what, long line = -1);
// A refusal ended the current import.
bool impfailed();
// Sets the refusal without a message, for a caller that has said why.
void impstop();

// Why the cell (edges in Angstrom, angles in degrees) is refused, in text of size bytes;
// false when it forms a cell within the bounds above.
bool impcellbad(const double cell[3], const double angle[3], char* text, size_t size);
// Why the atom is refused (non-finite or out-of-bounds coordinate, temperature factor,
// occupancy, charge or vector), in text of size bytes; false when it is fit to hand on.
bool impatombad(const _atrec& a, char* text, size_t size);

// The input atom a temperature-factor record names (the rule of addtfac), or null. The labels
// are indexed, so a look-up costs the same however many atoms came before.
_atrec* tfacatom(const _aniso& rec, int matchmode);

// Marks the imported structure as a PDB or mmCIF molecule.
void setPDB();

// Stores the name of data set number (from 1); false, after the message, past the limit.
bool add2list(const char* name, int number);
// The stored name of data set number (from 1); "" for a number never stored.
const char* getxdatnam(int number);

// The PDB names of the rhombohedral groups on hexagonal axes ("H 3", "H 3 2", "H -3 m" and
// the others of lattice R) become the table's "R 3:H", "R 3 2:H", ...; any other symbol is
// left as it is, and so is a text of size bytes that the new name would not fit.
void hexrsymbol(char* hm, size_t size);

// Replaces m by its inverse. A singular matrix is refused: false, m unchanged.
bool invertmx(double m[3][3]);

// Hooks of other program variants; they do nothing here.
void imptform(double h, double k, double l, double d);
int getimolec();
int allocconn(int n);
void setibc(int a, int b, int c);
void addpdb(const _pdbat& rec);

#endif
