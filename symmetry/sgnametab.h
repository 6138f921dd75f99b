// The constant table of the 530 space-group settings `TabSgName` and the Schoenflies symbols
// of the 230 space-group types; the data is generated into sgnametab.cpp by tools/gen_sgtables.py.
#ifndef VELDRIX_SYMMETRY_SGNAMETAB_H
#define VELDRIX_SYMMETRY_SGNAMETAB_H

// One setting of the table.
struct T_TabSgNameRow {
    const char* HallSymbol;   // Hall symbol, beginning with ' ' or '-'; null in the closing row
    int Number;               // space-group number 1 to 230; 0 in the closing row
    const char* Extension;    // setting extension, "" for the standard setting ("b1", "2", "H", ...)
    const char* Labels;       // Hermann-Mauguin symbols, blanks between parts written '_': the
                              // short symbol; monoclinic rows add " = " and the full symbol, and
                              // eight c-unique rows " = " and the first-edition symbol ("B_2")
};

// The settings with numbers in non-decreasing order, the standard setting of each number first,
// closed by a row whose fields are null and 0.
extern const T_TabSgNameRow TabSgName[];

// Index n (1 to 230) holds the Schoenflies symbol of type n ("C2h^5"); index 0 is null.
extern const char* const SchoenfliesSymbols[231];

#endif
