// The symmetry of a vlx file's input record once the file is read: whether its operator
// lines stand as read, and if not, what takes their place (the group its symbol names, the
// lines as custom ones, or P1), with the message that says so.
#ifndef VELDRIX_FILES_VLXSETTLE_H
#define VELDRIX_FILES_VLXSETTLE_H

#include <string>

struct _symm;

// What the reader makes of the input record's symmetry once the file is read.
enum class Settle { Keep, P1, FromSymbol, Lines, UnknownP1 };

// The settling of record r as the file gave it; overflow: the file held more operator lines
// than the record's room. A record of the space-group option whose lines are not the
// operations of the group its symbol names (lines lost, cut at the record's room, or others)
// is rebuilt from the symbol, which is what the option means and what the layouts that write
// the symbol alone say; a record with neither lines nor a symbol is P1. A symbol no table
// has, under the space-group option, names nothing a layout could write: the file's lines
// stand as custom lines, or, without lines, P1. A record whose option was never chosen (0) is
// written by the layouts under its symbol, as one of the space-group option, and is settled
// as one. Custom lines are kept as read. Nothing is shown.
Settle settleof(const _symm& r, bool overflow);

// The text of the symbol that names a record's group (its source: 1 Hall, 2 number, else H-M),
// blanks removed at both ends.
std::string recordsymbol(const _symm& r);

// Settles the input record (symm[0]) of the structure just taken over as settle says, with
// the message of each case but Keep; overflow as for settleof. The current record choice is
// put back afterwards.
void settleinput(Settle settle, bool overflow);

#endif
