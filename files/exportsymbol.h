// The Hermann-Mauguin symbol as the export writers write it: one name of the record's setting
// that the readers look up to that same setting, never the table's display text of several
// names ("P_21/c = P_1_21/n_1", whose first name is another setting of number 14).
#ifndef VELDRIX_FILES_EXPORTSYMBOL_H
#define VELDRIX_FILES_EXPORTSYMBOL_H

#include <cstddef>
#include <string>

struct _symm;

// One name out of an H-M text: a text of one name as it is; of several names joined by " = "
// (the table's labels, as a symbol of a Hall symbol or a number gets them), the first of
// them, the full symbol tried first, that the look-up takes for the setting of the Hall
// symbol hall, else of the number text numtxt, else the full symbol. A setting written after a
// colon (":2", ":H") stays after the name. Blanks between the parts in place of the table's
// '_'.
std::string exportsgname(const char* hm, size_t hmsize, const char* hall, size_t hallsize, const char* numtxt,
                         size_t numsize);

// The same for a record's H-M symbol, Hall symbol and number text.
std::string exportsgname(const _symm& rec);

// The Hall symbol as a file gives it for other readers: the text (outer blanks dropped) when it
// is one of the table's Hall symbols, the notation every Hall reader takes; else empty. The
// engine names a group in a setting outside the table with a symbol of its own ("P 3yacw 2nuw
// -1ab (0 -1 0)" for a 3-fold along b), which other readers refuse or read as another group:
// such a file says the group by its operator list alone.
std::string exporthallsymbol(const char* hall, size_t size);

#endif
