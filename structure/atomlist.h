// What the main panel shows of the input structure: the atom list in blocks of 2000 with its
// previous- and next-block lines, the Selected Atom lines, the symmetry line and the cell and
// title fields' values.
#ifndef VELDRIX_STRUCTURE_ATOMLIST_H
#define VELDRIX_STRUCTURE_ATOMLIST_H

#include <cstddef>
#include <string>
#include <vector>

struct _atrec;

enum { ATOMBLOCK = 2000 };   // atoms in one block of the list

// The lines of one block of the atom list and the line to select.
struct AtomList {
    std::vector<std::string> lines;
    int first = 0;        // 0-based index of the first atom shown
    int last = 0;         // one past the last atom shown
    int prevline = 0;     // 1 when line 0 is the previous-block line
    bool nextline = false;// the last line is the next-block line
    int selline = -1;     // line to select, -1 for none (an empty list)
};

// The block that holds atom isel among count atoms: all of them while there are at most
// ATOMBLOCK, else the ATOMBLOCK-aligned block of isel (isel held inside 0..count-1).
void atomblock(int count, int isel, int& first, int& last);

// One list line of an atom: number, label, type, coordinates, isotropic B, summed occupancy
// and number of occupants. beq is the atom's B from the temperature-factor conversion.
std::string atomline(int number, const _atrec& at, double beq);

// Builds the lines of atoms first to last-1 of inat[0] (the input record is made current and
// its reciprocal cell computed, so the B values come from the input cell). The line of isel is
// selected, held to the first or last atom line; nothing is selected when no atom is shown.
void buildatomlist(int first, int last, int isel, AtomList& out);

// The 0-based atom a list line stands for (the marker lines give the atom next to them).
int lineatom(const AtomList& list, int line);

// What choosing a line does. A marker line pages: the list moves to the next or previous
// block and the atom next to the marker in the new block becomes the selection (the first atom
// of the next block, the last atom of the previous one). Returns the new selection; repage is
// set when the list has to be rebuilt from first to last.
int chooseline(const AtomList& list, int line, int count, bool& repage, int& first, int& last);

// The Selected Atom lines: the temperature factor in its own form, and the vector.
std::string tfline(const _atrec& at);
std::string vecline(const _atrec& at);

// "Symmetry - Space group: %s" or "Symmetry - Custom: %s" by the input record's option,
// empty otherwise.
std::string symmetryline();

// The values of the panel's cell fields (a, b, c in Angstrom, angles in degrees) from the
// input record, and back (angles to radians); the title from and to bc.title, cut to the 79
// characters it holds.
void getpanelvalues(double cell[6], std::string& title);
void setpanelvalues(const double cell[6], const std::string& title);

#endif
