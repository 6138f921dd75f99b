// What the custom-symmetry dialog does with the current crystal record: the values it shows
// and stores on OK, the operator list lines, typing, adding and deleting lines, and the
// search for the space-group symbol of the lines.
#ifndef VELDRIX_SYMMETRY_SYMCUSTOM_H
#define VELDRIX_SYMMETRY_SYMCUSTOM_H

#include "symmetry/crystalrec.h"

#include <cstddef>

enum {
    SYMCU_NLATTICES = 9,   // entries of the lattice choice: P A B C F I R S T
    SYMCU_SYMBOLLEN = 39,  // characters of the symbol field (hmsym)
    SYMCU_LINELEN = 31     // characters of one operator line
};

// The letters of the lattice choice, entry i naming lattice code i + 1.
extern const char* const SYMCU_LATTICES[SYMCU_NLATTICES];

// The values the dialog's controls edit.
struct SymCustomValues {
    char symbol[SYMCU_SYMBOLLEN + 1];   // the space-group symbol (hmsym)
    int centre;                         // 0 centre at the origin, 1 acentric or centre off it
    int lattice;                        // entry of the lattice choice: latcode - 1
    char editline[SYMLINELEN];          // text of the selected operator line
};

// Fills v from the current record: hmsym, acentric, latcode - 1 (P for a code outside 1 to
// 9) and line 0 (empty when there is no line).
void symcu_load(SymCustomValues& v);

// Stores v on OK: hmsym from the symbol, acentric, latcode and the letter that goes with it,
// symbol option 4; the matrices are built at once (matok 1). Returns 1.
int symcu_store(const SymCustomValues& v);

// Whether OK may store v: the record's lines, taken with the centre and lattice of v, are a
// group or only the identity. When they are not, says that the lines form no space group and
// names them (and what is wrong with them), and returns false: the dialog stays open.
bool symcu_accept(const SymCustomValues& v);

// The list entry of line k (0-based) of the current record: "%3d  %s".
void symcu_listentry(int k, char* buf, size_t size);

// Keeps isel of bc within the list of the current record's lines and returns the entry to
// select, -1 when there is no line.
int symcu_clampsel();

// A click on entry selected of the list: it becomes isel and, when it names a line, the line
// becomes the line field of v (false when it names none).
bool symcu_selectline(int selected, SymCustomValues& v);

// Writes the typed text as line isel of the current record (cut to 31 characters) and clears
// matok when the line changed. Nothing is written when isel names no line (false).
bool symcu_typeline(const char* text);

// Appends an empty line and makes it the selected one (isel); at the line limit warns and
// adds nothing (false).
bool symcu_addline();

// Deletes the line selected in the list (selected, -1 for none) after asking; true when it
// was deleted. isel then names the line that took its place (or the last one).
bool symcu_deleteline(int selected);

// "Get Space-Group Symbol": takes the centre and lattice of v into the record, finds the
// space group of the lines (which may remove centring or inversion lines at the user's word)
// and puts the symbol, centre and lattice found back into v, with the selected line (which
// may have moved) as the line field.
void symcu_getsymbol(SymCustomValues& v);

// "Change Symmetry Option...": no option, symbols of the lines as they stand.
void symcu_change();

#endif
