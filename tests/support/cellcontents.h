// What a structure's unit cell holds (cell, positions, their elements and occupancies), its
// comparison with another, and the export writers whose files our own readers read back: for
// the tests that write a structure, import the file again and ask whether it is the same
// crystal (the unit tests of the writers and the export stage of the fuzz driver).
#ifndef VELDRIX_TESTS_SUPPORT_CELLCONTENTS_H
#define VELDRIX_TESTS_SUPPORT_CELLCONTENTS_H

#include <string>
#include <vector>

// One position of the filled unit cell.
struct CellPosition {
    std::string occupants;      // "element " per occupant, in order; "? " for one of no element
    std::vector<double> sofs;   // their occupancies (empty when not compared)
    std::string also;           // further names the place may be read back with (see type)
    double xyz[3];              // fractional, brought into the cell
};

// How the occupants of a position are named.
enum class CellOccupants {
    sites,       // a position per site, with the elements of all its occupants
    occupants,   // a position per occupant; a vacancy (an occupant without an element) is left
                 // out. Compared place by place: the occupants at one place, of one site or of
                 // several (a reader merges atoms on one place into one site), with their
                 // occupancies.
    type,        // a position per site, named by the site's type element alone; compared
                 // place by place: each element of want's place must be one of those at got's
                 // (a site read back with several occupants, as a reader merges the atoms
                 // written at one place, names the place by all of them).
    label,       // as type, but named by the element the site's label names (for a layout that
                 // carries the element only in the label, as its reader takes it).
    occupantlabels,   // as occupants, each named by the element its label names
};

struct CellContents {
    double edges[6];                       // a, b, c, alpha, beta, gamma (radians)
    std::vector<CellPosition> positions;
    std::vector<std::vector<double>> u;    // per input site: Uiso, or the six U values
    CellOccupants names = CellOccupants::sites;
    // Some site lies so near a special position that two of its images are about as far apart
    // as the filling's own distance of two positions taken for one (0.001): how many positions
    // it fills turns on the last digit of its coordinates, and no count is sure.
    bool nearspecial = false;
};

// Fills the unit cell of the current structure (record 0, inat[0]) and takes its contents;
// with withocc the occupancies too. Leaves bc.uccnt and uc as the filling leaves them.
CellContents cellcontents(bool withocc, CellOccupants names = CellOccupants::sites);

struct CellTolerance {
    double edge = 1e-4;      // relative, on a, b and c
    double edgeabs = 0;      // absolute, added to it (the printed decimals)
    double angle = 1e-5;     // radians
    bool cosines = false;    // angles printed as cosines: the angle's tolerance grows as 1 / sin
    double xyz = 2e-4;       // fractional, across the cell's edges
    double sof = 2e-4;
};

// The first difference of got from want: what ("" when there is none; "edge", "angle",
// "count", "position" (no position near), "element" (a position near, other occupants),
// "occupancy") and a sentence for a reader. An occupant of want without an element ("?": a
// dummy, a name no element has) matches any element, since no file can name it.
struct CellDifference {
    std::string what;
    std::string detail;
};
CellDifference comparecells(const CellContents& want, const CellContents& got, const CellTolerance& tol = {});

// An export writer whose file one of our readers reads back.
struct ReadbackWriter {
    const char* name;
    void (*writer)();
    int fmt;                                   // import (and export) format number
    std::string (*edit)(const std::string&);   // turns the written text into the file read, or null
    bool occupancy;                            // the layout carries the site occupancies
    bool labelnames;                           // the layout names the elements by the labels alone
    // Printed decimals: of the fractional coordinates (-1: the coordinate decimals of the
    // settings), of the occupancy, of the cell edges and of the angles (-1 for edges and
    // angles: six significant digits, the angles as cosines).
    int xyzdec, sofdec, edgedec, angledec;
};
extern const ReadbackWriter readbackwriters[];
extern const int nreadbackwriters;
const ReadbackWriter* readbackwriter(const char* name);

// How a writer's file names the occupants of a position: one entry an occupant (occupants,
// or occupantlabels where the layout names elements by labels alone), else one a site (type,
// or label).
CellOccupants readbacknames(const ReadbackWriter& w);

// The tolerance of a writer's printed precision, never below the defaults nor, for positions,
// below the filling's 0.001 within which it takes two images for one.
CellTolerance printedtolerance(const ReadbackWriter& w);

// The FULLPROF phase block merged into a control file that the reader takes: a head without
// profile lines, the block's lines up to the last atom, the phase tail lines before the cell,
// the block's cell line and the lines after it.
std::string mergepcr(const std::string& block);

#endif
