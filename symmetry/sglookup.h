// Space-group symbol look-up in the table of 530 settings, and building a group from a symbol.
#ifndef VELDRIX_SYMMETRY_SGLOOKUP_H
#define VELDRIX_SYMMETRY_SGLOOKUP_H

#include "symmetry/sgtypes.h"

#include <cstddef>

// Longest name and extension the look-up accepts (blanks and '_' not counted).
enum { SgLookupMaxName = 20, SgLookupMaxExt = 5, SgLookupMaxExpanded = 22 };

// Parses a setting extension ("b1", "-c3", "2cab", "H", ...); 0, or -1 when text is left over.
int ParseExtension(const char* Ext, T_ExtInfo* ExtInfo);

// Writes the full monoclinic name of a short one for the unique axis a, b or c
// (P21/c: b gives P121/c1, c gives P1121/c, a gives P21/c11), cut to fullSize.
void ExpandMonoclinic(int Unique, const char* Abbr, char* Full, size_t FullSize);

// The table row that a request ("P21/c", "14:b2", "C2h^5", "Fd-3m:1", "R-3R", ...) names, or
// null. VolLetter: 0, ' ', 'A', 'a' for Volume A; 'I', 'i', '1' for Volume I.
const T_TabSgNameRow* FindTabSgNameEntry(const char* UserSgName, int VolLetter);

// A symbol that names a row or group only with its screw axes read as subscripts ("P 2_1/b
// 2_1/c 2_1/a", "P2(1)/c", "C 4 2 2_1"), written as the table writes them ("P 21/b 21/c 21/a",
// "P 21/c", "C 4 2 21") into out; false (out untouched) for any other text, or one whose
// spelling does not fit.
bool TableScrewSpelling(const char* text, int VolLetter, char* out, size_t size);

// Builds the group that text names: mode 1 takes it as a Hall symbol, any other mode looks it up
// (Volume I when VolumeI is set). complete goes to CompleteSgGroup. 0 or -1 (SgError).
// The group's lists are allocated here; the caller frees them on every path.
int BuildSgGroup(T_SgGroup* SgGroup, const char* text, int mode, int VolumeI, bool complete);

#endif
