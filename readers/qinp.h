// Free-form keyword file import (format 0): the keyword tables of the format, the upper-case line
// buffer with its tokenizer, the FIELDS and DEFAULT line parsers, and the reader qinput.
#ifndef VELDRIX_READERS_QINP_H
#define VELDRIX_READERS_QINP_H

namespace freeform {

enum {
    LINELEN = 128,     // bytes of the line buffer a
    MAXFIELD = 30,     // codes of one FIELDS line
    LASTPOS = 127      // last position of a the tokenizer looks at
};

// Field codes of a FIELDS line, in the order of fieldwords.
enum FieldCode { F_DUM = 0, F_LAB, F_COO, F_TYP, F_RAD, F_RMC, F_FLC, F_RMP, F_FLP, F_PEN, NFIELDWORD };

// One word of a FIELDS line: recognised on its first three characters; ntok tokens of an atom
// line belong to it.
struct FieldWord {
    const char* word;
    int code;
    int ntok;
};
extern const FieldWord fieldwords[NFIELDWORD];

// Temperature-factor kinds a FIELDS line sets: what line follows each atom line.
enum TfKind { TF_NONE = 0, TF_B = 1, TF_U = 2, TF_VEC = 3 };
struct KindWord {
    const char* word;
    unsigned len;      // characters compared; "TFB" takes four, so nothing may follow it
    int kind;
};
extern const KindWord kindwords[3];

// The attributes a DEFAULT line can set, in the order of nodef.
enum DefaultKey { D_TYP = 0, D_RAD, D_RMC, D_FLC, D_RMP, D_FLP, D_PEN, NDEFKEY };
struct DefaultWord {
    const char* key;   // four characters, '=' included
    int attr;
    int nval;          // values: the one after '=' and nval - 1 following tokens
};
extern const DefaultWord defaultwords[NDEFKEY];

// Keywords of the opening section of the file, compared on len characters in this order.
enum KeywordKind { K_FACTOR, K_TITL, K_CELL, K_SPGP, K_HALL, K_SYMM, K_LATT, K_FORM, NKEYWORD };
struct Keyword {
    const char* word;
    unsigned len;
    int kind;
};
extern const Keyword keywords[NKEYWORD];

// The line buffer (upper case, without its line end), the field list and the defaults.
extern char a[LINELEN];
extern int ifield[MAXFIELD];
extern int nfield;
extern bool nodef[NDEFKEY];   // set: the current DEFAULT line gave that attribute
extern int idefty;
extern double defrad;
extern int idefrc[3];
extern int ideffc[3];
extern int idefrp;
extern int ideffp;
extern int idefpn;

// Field list LAB, COO and no defaults, as every import starts.
void resetfields();

// Reads the next line of limpfile that is not empty or all blanks into a, upper case; err 0,
// or -2 at the end of the file.
void reada(int unused1, int& err, int unused2);

// Finds the next token of a after position cur (positions from 1, up to last): start and cur
// become its first and last position and found true; without one found is false and the
// positions stay. Blanks, tabs, commas, CR and LF separate tokens.
void parse(int last, int& start, int& cur, bool& found);

// A token of a (positions first to last) as a number: cut at its first '(', 0 when it does not
// begin with one.
int tokint(int first, int last);
double tokreal(int first, int last);

// Examines a as a FIELDS line: found set when it is one (field list and kind rebuilt).
void getfield(bool& found, int& kind);

// Examines a as a DEFAULT line: found set when it is one (defaults rebuilt); cancel set when the
// user cancelled after a faulty one. line is shown in the message.
void getdef(bool& found, bool& cancel, int& line);

}  // namespace freeform

// Imports a free-form keyword file; fileopen non-zero reads limpfile without dialogs. 1 when
// the file was read and finished, 0 when cancelled.
int qinput(int fileopen);

#endif
