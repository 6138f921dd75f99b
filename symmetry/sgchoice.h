// What the space-group dialog does with the current crystal record: the values it shows, the
// HALL.DAT line it preselects, a chosen line into its fields, and the symbol it assigns on OK.
#ifndef VELDRIX_SYMMETRY_SGCHOICE_H
#define VELDRIX_SYMMETRY_SGCHOICE_H

#include <string>
#include <vector>

enum {
    SGCHOICE_SYMBOLLEN = 39,   // characters of the two symbol fields
    SGCHOICE_NUMLEN = 31       // characters of the number field
};

// The values the dialog's controls edit.
struct SgChoiceValues {
    char hm[SGCHOICE_SYMBOLLEN + 1];     // Hermann-Mauguin symbol field
    char hall[SGCHOICE_SYMBOLLEN + 1];   // Hall symbol field
    char num[SGCHOICE_NUMLEN + 1];       // number field
    int source;                          // field naming the group: 0 H-M, 1 Hall, 2 number
    int volume;                          // 0 Volume I, 1 Volume A (volone is 1 minus this)
};

// Fills v from the current record and sets isel of bc to 0.
void sgchoice_load(SgChoiceValues& v);

// The settings-list entry to select: the first line matching the record's number text
// becomes isel; an isel outside the list becomes 0. -1 for an empty list.
int sgchoice_preselect(const std::vector<std::string>& lines);

// Cuts the columns of a HALL.DAT line into the three fields; the source stays.
void sgchoice_select(const char* line, SgChoiceValues& v);

// OK: the field the source names becomes the record's symbol of that kind (blanks around it
// removed) and the space group is built from it (with the volume's convention). Returns 1
// when the group was accepted (symbol option 1, matrices to be rebuilt), 0 when the engine
// rejected the symbol: the record is then left exactly as it was.
int sgchoice_store(const SgChoiceValues& v);

#endif
