// The settings list of the space-group dialog: the lines of HALL.DAT, the three fixed
// columns of a line (number text, Hermann-Mauguin and Hall symbols), and the line a number
// text preselects.
#ifndef VELDRIX_SYMMETRY_HALLDAT_H
#define VELDRIX_SYMMETRY_HALLDAT_H

#include <string>
#include <vector>

enum {
    HALLDAT_LINELEN = 61   // characters of a line that are kept; the rest is dropped
};

// The header shown above the list.
extern const char* const HALLDAT_HEADER;   // " Number   Hermann-Maughin     Hall"

// Reads HALL.DAT from the install directory, one entry per line without its line end, each
// cut to HALLDAT_LINELEN characters. False when the file cannot be opened.
bool readhalldat(std::vector<std::string>& lines);
// The same for a file named by its path.
bool readhalldatfile(const char* path, std::vector<std::string>& lines);

// The three columns of one line, each with leading and trailing blanks removed; a column
// past the end of a short line is empty.
struct HallColumns {
    char num[32];    // characters 3 to 10: number text such as "14:b1"
    char hm[40];     // characters 14 to 26: Hermann-Mauguin symbol
    char hall[40];   // characters 28 to 45: Hall symbol
};
void hallcolumns(const char* line, HallColumns& out);

// The first line, in list order, whose number column (blanks skipped from character 3 on)
// begins with numtxt; -1 when none does or numtxt is empty.
int hallpreselect(const std::vector<std::string>& lines, const char* numtxt);

#endif
