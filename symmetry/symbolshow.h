// How a space-group symbol is shown to the user: the engine's table writes the blanks of its
// Hermann-Mauguin labels as underscores ("P_n_m_a"), which the records keep (every reader
// takes both alike); fields, lists and lines on screen show blanks ("P n m a").
#ifndef VELDRIX_SYMMETRY_SYMBOLSHOW_H
#define VELDRIX_SYMMETRY_SYMBOLSHOW_H

#include <string>

// symbol with every '_' shown as a blank; empty for null.
std::string shownsymbol(const char* symbol);

struct _symm;

// The group of a record as a heading names it ("Space grp: ..."): its H-M symbol as shown;
// without one, the symbol of the standard setting of its type (from its number, or from the
// group its operator lines form); "from operator lines" when no type is known.
std::string headingsymbol(const _symm& r);

// The name of a record's group in every line, label and field that names it: its H-M symbol as
// shown (a custom record's as headingsymbol gives it). Where its operator lines form a table
// setting of a group with two origin choices and the symbol names that group without saying
// which ("I 41/a m d", "I41/amd"), the table's symbol of the setting with its choice
// ("I 41/a m d:2"), so the group is named one way everywhere.
std::string groupname(const _symm& r);

#endif
