// The temperature-factor rows of a CIF block and the sites whose labels they name: which site
// takes each row, decided once the whole block is read (CIF data are unordered), and what is
// said of a label that several sites share.
#ifndef VELDRIX_FILES_CIFTFACROWS_H
#define VELDRIX_FILES_CIFTFACROWS_H

#include "files/importback.h"   // _aniso

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CifTfacRows {
public:
    // A site not imported: one left out for want of a position, which was named (its row goes
    // nowhere), or one dropped (disorder group, CSD label), whose row finds no atom.
    enum Kind { IMPORTED = 0, LEFTOUT = -1, DROPPED = -2 };

    // The input atom index has been imported from a row labelled label (as the file writes
    // it). Nothing is kept when its record's label is the whole label, as it is for labels of
    // up to six characters: the rows are matched with the atoms' own labels then.
    void imported(int index, std::string_view label, const char* recordlabel, size_t recordsize);
    // A site labelled label was not imported; before is the index the next imported atom takes.
    void notimported(Kind kind, std::string_view label, int before);
    // A temperature-factor row for the site labelled label; form 8 (U values) or 0 (beta).
    void row(const _aniso& rec, int form, std::string_view label);

    // Gives every row to the sites of its label, input atoms 0 to natoms - 1 of atoms being the
    // block's, and says what was done where a label names several sites; then forgets all.
    void apply(const _atrec* atoms, int natoms);

private:
    // A site whose label is not its record's, in file order: its label is chars[off, off + len).
    struct Site {
        int at;       // IMPORTED: the input atom; else the input atom after it
        int kind;     // Kind
        size_t off, len;
    };
    struct Row {
        _aniso rec;
        int form;
        size_t off, len;   // the label in rowchars
    };
    std::vector<Site> sites;
    std::string chars;
    std::vector<Row> rows;   // in file order
    std::string rowchars;

    void forget();
};

#endif
