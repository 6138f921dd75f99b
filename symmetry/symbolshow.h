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
// shown (a custom record's as headingsymbol gives it); where its operator lines form a setting
// of the table and the symbol names that setting, however spelled ("P21/c", "Ccca", "P1",
// "I 41/a m d" without the origin choice of its lines), the table's symbol of it, as
// tablegroupname gives it ("P 1 21/c 1", "C c c a:2", "P 1", "I 41/a m d:2"), so the group is
// named one way everywhere. A name that is no symbol of the group (a placeholder) stays. Lines
// that form no setting of the table are named so: the record's H-M symbol or the number of the
// type, then ", no table setting" and, for a group built from its Hall symbol, that symbol
// ("no. 62, no table setting (Hall P 2bc 2ac -1ac)"). A record without an H-M symbol of its own
// is named by the table setting its lines form, not by its type's standard setting.
std::string groupname(const _symm& r);

struct LinesGroup;

// The table's symbol of the setting linesgroup found: its fields one blank apart, the full
// symbol of a monoclinic setting, the origin choice and ":R" for rhombohedral axes after it,
// no ":H" (hexagonal axes are what a rhombohedral symbol without a setting means); empty where
// it found no setting.
std::string tablegroupname(const LinesGroup& lg);

#endif
