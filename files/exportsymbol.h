// The Hermann-Mauguin symbol as the export writers write it: one name of the record's setting
// that the readers look up to that same setting, never the table's display text of several
// names ("P_21/c = P_1_21/n_1", whose first name is another setting of number 14).
//
// Which writer takes which:
//   exportsgname        the CIF (wcif: _symmetry_space_group_name_H-M of the record and of the
//                       lines' group), the QUARN file where the record keeps its own lines
//                       (winp), the note naming a type's standard setting (exportframe)
//   exportsymbol        the layouts that name the group by its symbol: exportgroupsymbol
//                       (exportframe) for GSAS, LHPM/DBWS, ICSD, QUARN; and FULLPROF (wfullp),
//                       ICSD's SGR line (wicsd), QUARN's SPGP (winp). For a LinesGroup the
//                       table's symbol is tablegroupname (symmetry/symbolshow.h).
//   symbolnameslines    exportgroupsymbol: whether the record's own symbol names its lines
//   exporthallsymbol    the CIF's Hall symbol (wcif)
//   exportsymbolwithin  GSAS, whose reader keeps 12 characters of the symbol (wgsas)
//   exportsymbolword    ICSD CANSND, whose reader takes one word (wicsd)
// The operations a symbol stands for, as these compare them, are symbolgroup's
// (symmetry/symbolgroup.h).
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

// The symbol a layout that names the group by its symbol writes for a record: the table's symbol
// of the group its operator lines form ("P 31 2 1", "P 1 21/c 1", "C c c a:2"), its fields apart,
// with the origin choice, and ":R" for rhombohedral axes (hexagonal axes are what every reader
// takes without a setting), however the record's own symbol is spelled ("P3121", "Ccca"); the
// record's own symbol (exportsgname) where no table setting is the lines' group (C 1 for a
// centred triclinic cell, F 4/m m m) or there are no lines, its fields apart ("C1" written
// "C 1"); empty for neither.
std::string exportsymbol(const _symm& rec);

// The Hall symbol as a file gives it for other readers: the text (outer blanks dropped) when it
// is one of the table's Hall symbols, the notation every Hall reader takes; else empty. The
// engine names a group in a setting outside the table with a symbol of its own ("P 3yacw 2nuw
// -1ab (0 -1 0)" for a 3-fold along b), which other readers refuse or read as another group:
// such a file says the group by its operator list alone.
std::string exporthallsymbol(const char* hall, size_t size);

// The symbol in at most width characters, naming the group the symbol names, for a layout
// whose reader keeps width columns of it: the symbol itself, else without the blanks before a
// setting ("I 41/a m d:1"), else another name of its setting in the table, else without any
// blank. The symbol itself when none fits.
std::string exportsymbolwithin(const std::string& symbol, size_t width);

// The symbol as one word, for a layout whose reader takes the word after a tag: without its
// blanks ("P21/c") where that word names the symbol's group, else with '_' in their place
// ("C_4_2_21": the blanks are what tell 4 2 21 from 42 2 1).
std::string exportsymbolword(const std::string& symbol);

// Whether the record's own H-M symbol builds the very group its operator lines form (with its
// centring and centre flag): a symbol the import made for lines of a setting the table does
// not hold ("C 1" for a centred triclinic cell) names them as well as any table symbol does.
bool symbolnameslines(const _symm& rec);

#endif
