// The transformation listing (extension vlt): its file, which replaces the listing before it
// only when complete, its headings and the rows of the new cell and of the unique atoms.
#ifndef VELDRIX_STRUCTURE_TRANSFORMLIST_H
#define VELDRIX_STRUCTURE_TRANSFORMLIST_H

#include "framework/coordtext.h"   // CoordTexts
#include "framework/listrows.h"    // RowsAhead, ListBlock

#include <cstddef>
#include <cstdio>
#include <string>

struct _ucat;
class NumFormat;

// Opens the listing; unit-cell filling writes to it while it is open. It is written through a
// stream of its own on the same open file, closed when the listing is (closelisting).
bool openlisting(const char* path);

// The listing's first lines: the program, the date and time, the document.
void writeheader(FILE* f);
// The cell line of record r (made current for the volume), with the volume ratio where asked.
void writecell(FILE* f, int r, bool withratio, double ratio);
// The symmetry line of record r: which is "Old" or "New".
void writesym(FILE* f, const char* which, int r);
void writepre(FILE* f);
void writematrix(FILE* f);
void writepost(FILE* f);

// The head of a full-cell run's listing: the tolerance, the old cell and its symmetry, the
// translations and the matrix.
void writefullcellhead(FILE* f);
// The new symmetry of a full-cell run: P1 where p1, else that of record 1 where it is kept.
void writenewsymmetry(FILE* f, bool p1);

// The line of position p of nc that coincides with another of a different type: what is
// "Old" or "New".
void writeatomline(FILE* f, const char* what, const _ucat& p);

// The coordinate texts of the positions of the new cell as last listed, by index: the unique
// atoms made from them and the cell filled again from those atoms lie, with P1, on the same
// coordinates, and their listings copy the texts.
extern CoordTexts listedcoords;

// The listing rows of the atoms of inat[1], where the reduction made them with the atoms
// (ahead set), and what it knew of the atoms as it made them.
struct UniqueListing {
    RowsAhead rows;
    bool ahead = false;
    std::string format;   // the number format the rows were made in
    // Whether an atom of inat[1] carries a vector: 1 or 0, and -1 where it is not known (the
    // listing then looks at every atom).
    int vecs = -1;
};
extern UniqueListing uniquelisting;

// The rows made ahead and what was known of the atoms forgotten: inat[1] is made again.
void forgetunique();

// The list of the positions of the new cell (nc), anyvec whether any carries a vector; keeps
// their coordinate texts (listedcoords).
void listnewcell(bool anyvec);

// The listing line of new atom i: " %4d  %6.6s  %4d  " (number, label, type), the coordinates
// (as kept for the later listings of the same positions), "  %3d" (the positions averaged into
// it), for an atom with a vector " %7.3f %7.3f %7.3f   %g", and a newline.
void listatom(ListBlock& out, long i, const char* label, int itype, const double* xyz, int navd, bool vec,
              const double* v, double veclen, const NumFormat& num);

// About the length of a listatom row in the number format num, for the room of rows made ahead.
size_t listatomwidth(const NumFormat& num, bool vec);

// The list of the symmetry-unique atoms of inat[1], from the rows made ahead where they hold
// every atom in the format in hand.
void listunique();

#endif
