// ICSD database text import (formats 6 RETRIEVE, 7 CANSND, 8 Original, 19 FINDIT): the one
// entry point that recognises the file's layout, the five layout readers, and the reading
// rules they share (lines, keywords, coordinates, cell values, symbols, operators, titles).
#ifndef VELDRIX_READERS_ICSD_H
#define VELDRIX_READERS_ICSD_H

#include "files/importback.h"

#include <string>
#include <vector>

// Imports one entry of an ICSD file whatever its layout; fileopen non-zero reads limpfile
// without dialogs. format is only recorded. 1 when a reader ran; closes the file.
int allicsd(int fileopen, int format);

// The layout readers: read limpfile from its current position; with chosen set, only the
// entry whose header carries entry. They hand everything over with endimport and return 1.
int icsd_ret(int fileopen, bool chosen, int entry);
int icsd_ori(int fileopen, bool chosen, int entry);
int icsd_can(int fileopen, bool chosen, int entry);
int icsd_www(int fileopen, bool chosen, int entry);
int icsd_fnd(int fileopen, bool chosen, int entry);

namespace icsd {

// Next line of limpfile (at most 127 characters) without its ending; false at end of file.
bool readline(std::string& line);

// Does key stand at 1-based column col, compared without regard to case?
bool at(const std::string& line, size_t col, const char* key);
// Are columns from..to (1-based) present and blank? A shorter (or empty) line is not.
bool blank(const std::string& line, size_t from, size_t to);
// Columns from col (1-based), at most len characters; empty past the line end.
std::string cols(const std::string& line, size_t col, size_t len = std::string::npos);
// Text with every blank removed.
std::string nospace(const std::string& s);
// Text cut before its first "(".
std::string cutbracket(const std::string& s);
// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line);
// The word after "Code" read as a whole number; 0 without one.
int codenumber(const std::string& line);

// The decimal number the text begins with; false when it begins with none.
bool number(const std::string& s, double& v);
// A coordinate word (fractions table, bracket cut); shows the coordinate message on failure.
bool coord(const std::string& word, double& v);
// A cell value after its prefix; shows the cell-parameter message on failure.
bool cellvalue(const std::string& text, double& v);
// Stores six cell values in the summary and marks the cell found.
void setcell(_lsymm& s, const double v[6]);
// The symbol rule: the text becomes the symbol; an "R" at its third character or later
// marks rhombohedral axes.
void setsymbol(_lsymm& s, const std::string& text);
// The operator text from column col, blanks removed, handed to addxyz.
void addop(_lsymm& s, const std::string& line, size_t col);

// Title rule: the first mineral name wins, a chemical name only while none was seen.
struct Titles {
    bool mineral = false;
    bool chemical = false;
    void take(_lsymm& s, const std::string& line, size_t col, bool isMineral);
};

// Entry selection shared by the layout readers: with chosen set, lines are skipped up to the
// header that carries the wanted entry; once that entry started (or, without chosen, once the
// first header was read), the next header ends it.
struct Selection {
    enum Step { skip, stop, read };
    bool chosen;
    bool started = false;
    explicit Selection(bool chosenEntry) : chosen(chosenEntry) {}
    // header: the line is an entry header; wanted: it is the header of the wanted entry.
    Step step(bool header, bool wanted);
};

// Records an entry holds once (its cell, its symbol, its atom table). Met again, they belong to
// a further entry whose header could not be read: the reader ends its entry there, with a
// message, so that the atoms of two entries never meet in one structure.
struct Once {
    enum Record { cell = 1, symbol = 2, atoms = 4 };
    unsigned seen = 0;
    // True, after showing the message, when the record was met before in this entry.
    bool again(Record r);
};

// Says that a further entry, whose header could not be read, is not read.
void unreadentry();

// The step for a RETRIEVE-style line: "COL" at column 2 heads an entry, the wanted one
// carries entry after "Code".
Selection::Step collstep(Selection& selection, const std::string& line, int entry);

// A CELL card: six words after the keyword, each value after its prefix (the first two
// characters, or with equals set the text after "="); shows the CELL message when words
// are missing, stores values up to the first bad one and sets the cell when all six read.
void cellcard(_lsymm& s, const std::string& line, bool equals);

// A summary for a new import: no cell, no symmetry, acentric.
_lsymm newsummary();

// A fresh atom record: one occupant with occupancy 1, no temperature factor.
_impat newatom();
// Completes the labels and the atom number and hands the atom over (addat).
void handatom(_impat& a, const std::string& label, const std::string& element, int number);
// An atom row read into words: the coordinate words xs, ys, zs (skipped when one fails),
// Wyckoff letter, oxidation state and occupancy, handed over with handatom.
void rowatom(const std::string& label, const std::string& element, int number, const char* wy, const char* xs,
             const char* ys, const char* zs, double ox, double sof);
// Hands one temperature factor over (addtfac).
void handtfac(const std::string& label, const double v[6], int number, int form, int mode);
// An isotropic value word ("B=1.2(1)"): form 6 for a leading "B", else 10; the value after
// the first two characters (0 when none).
void isotfac(const std::string& label, const std::string& valword, int number);

}  // namespace icsd

#endif
