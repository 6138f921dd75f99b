// The commands of the transformation dialog without the window: the label of its symmetry
// choice, and Clear, Invert Matrix, the standard matrices, the HKL re-indexing and Transform,
// each working on the dialog's fields. A command that changes the job state first stores the
// fields the user typed (so none is lost), then acts, then reloads the fields from the job
// state for the window to show.
#ifndef VELDRIX_STRUCTURE_CONVDIALOG_H
#define VELDRIX_STRUCTURE_CONVDIALOG_H

#include "structure/hklreindex.h"   // HklFileChooser
#include "structure/stdmatrix.h"    // _convfields

#include <cstddef>
#include <string>

// The second item of the symmetry choice for crystal record 1: "Use specified symmetry -
// Space group: %s" (symopt 1), "Use specified symmetry - Custom: %s" (symopt 4), else
// "Original atoms".
void newsymlabel(char* out, size_t size);

// Whether the symmetry choice offers its second item: not while crystal record 1 has no
// operator lines, when it would make the new cell P 1 just as the first item, "No symmetry -
// space group P1", does. An item not offered is shown disabled (the choice keeps its height,
// and the arrow keys pass over it).
bool newsymoffered();

// A new record that names a space group without its operator lines (the Cartesian-crystal
// conversion of an earlier version saved it so) gets the lines of its symbol, built on the cell
// the conversion matrix gives, so that the second item does what it says. Only a build that
// shows nothing is kept; otherwise the record stays as it was (and the item is not offered).
// True when the record was given its lines.
bool newsymfromsymbol();

// Whether the symmetry choice offers its third item, "Use GORVANT to determine symmetry": only
// for "Full unit cells" (applymode 2), the one transformation that runs the finder; with the
// input atoms only the new record keeps the group it has.
bool newsymfinderoffered(int applymode);

// The item the symmetry choice shows chosen for the stored index (newsym + 1) with the Apply-to
// mode applymode: the second in place of the finder's when the finder is not offered (the run
// keeps the new record's group), and the first in place of a second that is not offered (the
// transformation then runs in P 1 as the first says); else the index itself. The item shown is
// the one taken: what the dialog shows chosen is what Transform does.
int newsymshown(int index, int applymode = 2);

// The item shown after the symmetry dialogs of the new record (the " Transformed Cell
// Symmetry " button), from the one shown before them and whether the second item was offered
// before: the second when they gave the new cell the group it lacked (the group just set is
// the one to use), else newsymshown(current, applymode).
int newsymafterset(int current, bool offeredbefore, int applymode = 2);
// The questions of the commands.
extern const char* const CONV_CLEARQ;    // Clear
extern const char* const CONV_INVERTQ;   // Invert Matrix

// Clear: after the question, stores f, makes crystal record 1 a copy of record 0, the matrix
// the unit matrix and all translations 0, and reloads f. True when f was reloaded.
bool convclear(_convfields& f);

// Invert Matrix: after the question, stores f and inverts the stored matrix; a matrix that
// cannot be inverted is refused with a message and kept. True when f was reloaded.
bool convinvert(_convfields& f);

// Standard matrix k (0 to 16): after the question "Do you want to replace the current matrix
// with NAME ?", stores f, makes the matrix standard matrix k and reloads f. True when f was
// reloaded; false for Cancel or a k outside the table.
bool convstdmatrix(_convfields& f, int k);

// Transform HKL File: stores f (its column check included), then re-indexes a file the user
// chooses with choose. False when nothing was written.
bool convhkl(const _convfields& f, HklFileChooser choose);

// The file selector of the HKL command (the program's getfilename; 256-byte path). An output
// file that is the chosen input file itself is refused with a message: opening it for writing
// would empty it before it is read.
int convhklchooser(int mode, char* title, char* ext, char* typeName, char* out);

// The check of the "Tolerance for GORVANT" field: empty when the tolerance is taken, else the
// message. It applies only when the finder is to run (full unit cells, symmetry by GORVANT):
// then the tolerance must be above 0 and below a quarter of the shortest edge of the new cell,
// the cell of crystal record 0 under the row-major matrix xmat (a zero edge of record 0 taken
// as 1 and a zero angle as 90 degrees, as the transformation takes them).
std::string convsymtolrefusal(double tol, const double* xmat, int newsymindex, int applymode);

// The message for "Numbers after decimal" = ndec: empty when the setting takes it (MINNDEC to
// MAXNDEC), else the refusal naming the range.
std::string convndecrefusal(int ndec);

// The note on a tolerance (A) below the least the transformation takes (1e-05, also for 0, a
// negative value and a NaN): what is taken instead; empty when tol is taken as it is.
std::string convtolnote(double tol);

// Transform: stores f, keeps the tolerance at least 0.00001 (saying so when it was less: a
// tolerance of 0 merges no position and a negative one all), and runs the transformation, in
// the Apply-to mode shown (f.applymode), under the busy cursor. False when the matrix could not
// be inverted or full cells were refused or stopped (nothing transformed: see doconvert) or the
// memory ran out (after the message of runcommand; the listing of the run is left out and the
// one before it stays).
bool convaccept(const _convfields& f);

// The Symmetry button: runs getsym (the symmetry dialogs) with crystal record 1 current and
// makes record 0 current again.
void convsymmetry(void (*getsym)());

#endif
