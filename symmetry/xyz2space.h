// From the operator lines of a crystal record to the space group they form and its symbols.
#ifndef VELDRIX_SYMMETRY_XYZ2SPACE_H
#define VELDRIX_SYMMETRY_XYZ2SPACE_H

// Finds the space group of the current record's lines (with its latcode and acentric) and
// writes hallsym, hmsym, sgnum, sgnumtxt and invoff. Returns 1 when the symbols of a table
// setting were written, 0 when the lines give no group the engine can complete or the group
// is no setting of the table. A group that is a table setting with its origin shifted keeps
// its own Hall symbol (shift included) and gets the number of its type, no H-M symbol.
// A line that does not parse is named in one message ("Failed to parse symmetry operator
// number N: LINE") before anything is searched, and nothing is written (0).
int xyz2space();

struct _symm;
struct T_SgGroup;

// The space group that a record's lines form (with its latcode and acentric), as the table
// names it: the group's Hall symbol always, the H-M symbol with its setting, the number and
// the number text only when the group is a setting of the table (else empty and 0), except
// that a table setting with its origin shifted has the number of its type (number text
// without a setting, no H-M symbol).
struct LinesGroup {
    char hmsym[40];
    char hallsym[40];
    char sgnumtxt[32];
    int sgnum;
};

// Finds that group without changing the record or showing anything; false when the lines do
// not parse or form no group the engine can complete.
bool linesgroup(const _symm& r, LinesGroup& out);

// Builds the group of a record's lines (with its latcode and acentric) into g without showing
// anything: completed when complete is set, else the closed list of every operation, only
// sorted. False when the lines do not parse or form no group the engine can build or complete
// (the engine's message then in SgError). g's lists are allocated here; the caller frees them
// on every path.
bool buildlinesgroup(const _symm& r, T_SgGroup& g, bool complete);

#endif
