// The temperature-factor rows of a CIF block and the sites whose labels they name: which site
// takes each row, decided once the whole block is read (CIF data are unordered), and what is
// said of a label that several sites share.
#ifndef VELDRIX_FILES_CIFTFACROWS_H
#define VELDRIX_FILES_CIFTFACROWS_H

#include "files/importback.h"   // _aniso

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class CifTfacRows {
public:
    // A site not imported: one left out for want of a position, which was named (its row goes
    // nowhere), or one dropped (disorder group, CSD label), whose row finds no atom.
    enum Kind { IMPORTED = 0, LEFTOUT = -1, DROPPED = -2 };

    // The input atom index has been imported from a row labelled label (as the file writes
    // it), its record's label copied from it. Nothing is kept when that copy is the whole label,
    // as it is for labels of up to six characters: the rows are matched with the atoms' own
    // labels then.
    void imported(int index, std::string_view label, size_t recordsize)
    {
        // Here, not in a call: it is asked of every atom of every block. A shorter label is held
        // whole unless a NUL byte cut it.
        if (label.size() >= recordsize || (!label.empty() && memchr(label.data(), 0, label.size()))) keep(index, label);
    }
    // The text of the file, which the labels handed over are spans of (most of them), and which
    // stays until apply or ownlabels.
    void filetext(std::string_view t) { text = t; }
    // A site labelled label was not imported; before is the index the next imported atom takes.
    void notimported(Kind kind, std::string_view label, int before);
    // A temperature-factor row for the site labelled label; form 8 (U values) or 0 (beta). Its
    // label and values are kept (the reader sets nothing else of the record).
    // sites is the number of input atoms imported so far: a loop of rows after the site loop
    // has a row for each of them, and the first row reserves that room at once.
    void row(const _aniso& rec, int form, std::string_view label, int sites);
    // Copies the labels kept as spans of the file's text into its own room, so that the text
    // may go before apply; false (nothing changed) where they do not fit.
    bool ownlabels();

    // Gives every row to the sites of its label, input atoms 0 to natoms - 1 of atoms being the
    // block's, and says what was done where a label names several sites; then forgets all.
    void apply(const _atrec* atoms, int natoms);

private:
    // Sites whose labels are not their records' and sites not imported, in file order, each
    // with its label: len characters at off of the file's text, or of chars where len has
    // OWNTEXT (a label that is no span of the text: quoted over lines, a text field).
    struct Site {
        // The input atom (0 or more); for a site not imported -1 - 2 * (the input atom after
        // it), less 1 more when it was dropped.
        int32_t code;
        uint32_t off, len;
        bool imported() const { return code >= 0; }
        int before() const { return (-1 - code) / 2; }
        Kind kind() const { return code >= 0 ? IMPORTED : ((-1 - code) & 1) ? DROPPED : LEFTOUT; }
    };
    static const uint32_t OWNTEXT = 0x80000000u;
    // The rows in file order: the label of one is rowchars from its off to the next one's, or,
    // where that is empty, its record's label, which is the whole label then. Of the record only
    // the label and the six values are kept, all the reader gives: 64 bytes a row, not 72.
    struct Row {
        double val[6];
        char label[sizeof(_aniso::label)];
        uint32_t off;
        int32_t form;
        _aniso record() const;
    };
    std::string_view text;   // the file's
    std::vector<Site> sites;
    std::string chars;
    std::vector<Row> rows;
    std::string rowchars;

    // The work of apply, in its steps.
    struct Match;
    void keep(int index, std::string_view label);
    bool site(int32_t code, std::string_view label);
    std::string_view sitelabel(size_t e) const;
    std::string_view rowlabel(size_t r) const;
    void forget();
};

#endif
