// Labels as the writers write them where the layout gives a reader little room: the element a
// reader takes from a label, labels that read back as their atoms' elements (ORTEP, RIETAN:
// no element beside the label), and labels cut to a layout's field that stay distinct (SHELX:
// four characters). The writers ask before their file dialog and write the labels chosen; the
// model keeps its own labels.
#ifndef VELDRIX_FILES_EXPORTLABELS_H
#define VELDRIX_FILES_EXPORTLABELS_H

#include <cstddef>
#include <string>
#include <vector>

// The element (type number) a reader that takes the element from the label gives it: the
// first two letters where they name an element, else the first; 0 for none.
int labelelement(const std::string& label);

// One entry as a layout without element symbols writes it: its label as the reader keeps it
// and its element (type number; 0 when it has none).
struct LabelEntry {
    std::string label;
    int z;
};

// Whether an entry reads back as another element than its own (or none); an entry without an
// element is never wrong.
bool labelreadswrong(const LabelEntry& e);

// The label offered for an entry that reads back wrong: its element symbol in front of the
// label ("T1" of silicon as "SiT1"), within width characters, with '_' between them where the
// symbol and the label's first letter would read as another element (carbon "a1" as "C_a1",
// not "Ca1"); a blank label ("*") becomes the symbol alone. An entry that reads back right
// keeps its label.
std::string elementlabel(const LabelEntry& e, size_t width);

// For a layout that carries no element beside the label (ORTEP, RIETAN; layout names it):
// when some entries read back as other elements, names them ("T1 (Si) reads back as T"; one
// line per label and element, with how many atoms share it, the first few) and asks whether to
// write the offered labels instead (Yes), the labels as they are (No), or nothing (Cancel).
// On Yes the labels of those entries are replaced in labels (one per entry, in file order).
// False on Cancel: nothing is to be written. No question when every label reads right.
bool exportelementlabels(const char* layout, const std::vector<LabelEntry>& entries, size_t width,
                         std::vector<std::string>& labels);

// Labels of at most width characters that stay distinct from each other and from the labels
// already that short (kept as they are): a longer label, without its brackets and marks
// ("C(11)" as "C11"), is cut to its first width characters,
// else takes its leading letters (up to two, the element) with the end of the rest ("Si12A" as
// "Si2A"), else those letters with a count ("Si1", "Si2", ... "SiZ", "Si10"); refused, when
// given, names texts the layout cannot take as a label (a SHELX instruction), which are
// passed over. A label that finds no free text of width characters is cut (it then repeats
// another).
std::vector<std::string> shortlabels(const std::vector<std::string>& in, size_t width,
                                     bool (*refused)(const std::string&) = nullptr);

// For a layout whose labels hold at most width characters (SHELX): when some labels are
// longer, names them and asks whether to write shortlabels instead (Yes: labels replaced), the
// labels as they are (No), or nothing (Cancel: false). No question when all fit.
bool exportshortlabels(const char* layout, size_t width, std::vector<std::string>& labels,
                       bool (*refused)(const std::string&) = nullptr);

#endif
