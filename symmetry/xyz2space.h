// From the operator lines of a crystal record to the space group they form and its symbols.
#ifndef VELDRIX_SYMMETRY_XYZ2SPACE_H
#define VELDRIX_SYMMETRY_XYZ2SPACE_H

// Finds the space group of the current record's lines (with its latcode and acentric) and
// writes hallsym, hmsym, sgnum, sgnumtxt and invoff. Returns 1 when the symbols of a table
// setting were written, 0 when the lines give no group the engine can complete or the group
// is no setting of the table. A group in a setting outside the table (its origin shifted,
// other axes) keeps its own Hall symbol and gets the number of its type, no H-M symbol; one
// the engine cannot complete (axes no table setting uses) gets the number alone.
// A line that does not parse is named in one message ("Failed to parse symmetry operator
// number N: LINE") before anything is searched, and nothing is written (0).
int xyz2space();

struct _symm;
struct T_SgGroup;

// The space group that a record's lines form (with its latcode and acentric), as the table
// names it: the group's Hall symbol always, the H-M symbol with its setting, the number and
// the number text only when the group is a setting of the table (else empty and 0), except
// that a setting outside the table (origin shifted, other axes) has the number of its type
// (number text without a setting, no H-M symbol; no Hall symbol either when the engine cannot
// complete the group).
struct LinesGroup {
    char hmsym[40];
    char hallsym[40];
    char sgnumtxt[32];
    int sgnum;
};

// Finds that group without changing the record or showing anything; false when the lines do
// not parse or form no group, or one the engine can neither complete nor name the type of.
bool linesgroup(const _symm& r, LinesGroup& out);

// What a record's operator lines are, taken with its centring and centre flag.
enum { LINES_GROUP = 0, LINES_IDENTITY = 1, LINES_NOGROUP = 2 };
struct LinesCheck {
    int kind;        // LINES_GROUP: the lines list every operation of the group they form;
                     // LINES_IDENTITY: every line is the identity (or there is none);
                     // LINES_NOGROUP: a line does not parse, the lines close into no group, or
                     // they lack some operations of the group they generate
    int badline;     // the line (from 0) that does not parse, else -1
    int duplicates;  // lines that repeat the operation of an earlier line
    int type;        // type number of the group the lines form or generate, 0 when none
    char centring;   // for LINES_NOGROUP, the lattice letter whose centring the lines, complete
                     // without it, disagree with; else 0
    char why[256];   // for LINES_NOGROUP, what is wrong, naming the lines: the longest text
                     // (lines listed to 119 characters, a lacking operation of 79) is 248
};
void checklines(const _symm& r, LinesCheck& out);

// Whether the record's lines are a symmetry to fill a cell from: checklines finds no fault.
bool linesformgroup(const _symm& r);

// The type number of the group the record's own symbol names (Hall symbol, else H-M symbol,
// else the number 1 to 230), without changing the record or showing anything; the source it
// came from (1, 0, 2) in src. 0 when the symbol names no group of the table.
int symbolgrouptype(const _symm& r, int& src);

// Builds the group of a record's lines (with its latcode and acentric) into g without showing
// anything: completed when complete is set, else the closed list of every operation, only
// sorted. False when the lines do not parse or form no group the engine can build or complete
// (the engine's message then in SgError). g's lists are allocated here; the caller frees them
// on every path.
bool buildlinesgroup(const _symm& r, T_SgGroup& g, bool complete);

// The answers about the last lines asked about (their operations, group and the engine's
// build of it) are kept until other lines are asked about; this drops them, so that the next
// question works them out afresh. An import calls it first: its questions share one answer.
void forgetlines();

// Drops whatever a structure's symmetry left in program-wide state: the answers about the last
// lines asked about (forgetlines), the parse of each operator line (OpSet::parseline), the
// lines held while lines are appended (resetsymlines) and the engine's error state (SgError, a
// message of which makes every later build fail). Called when a structure is replaced
// (deleteinp, a held structure put back) and when an export ends, so that what one structure
// or export leaves cannot reach the next.
void forgetsymmetry();

#endif
