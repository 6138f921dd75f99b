// What the Title - Crystal Axes dialog does with the input crystal record: the crystal-system
// choice and its axis-system codes, which cell fields each system shows, and the store on OK
// that imposes the system's constraints, finds the monoclinic unique axis and refuses a cell
// that cannot exist.
#ifndef VELDRIX_STRUCTURE_CELLEDIT_H
#define VELDRIX_STRUCTURE_CELLEDIT_H

#include <cstddef>
#include <string>

enum { NCRYSTSYS = 9 };

// The choice list, index 0 "unit Cartesian" to 8 "cubic".
extern const char* const crystsysname[NCRYSTSYS];

// Edit copies of the dialog.
struct _tlxfields {
    char title[80];      // at most 79 characters, as the job state holds it
    int system;          // index of crystsysname
    double cell[6];      // a, b, c in Angstrom, alpha, beta, gamma in degrees
};

// Index of the choice for an axis-system code and rhombohedral flag.
int crystsysindex(int axsys, int rhombax);

// The edit copies from crystal record 0 and the job-state title.
void tlxopen(_tlxfields& f);

// Which of a, b, c, alpha, beta, gamma the system shows.
void tlxshown(int system, bool shown[6]);

// The cell (edges, angles in radians) has a real volume: its metric is positive definite.
bool cellpossible(const double cell[6]);

// A value typed into cell field k of the main panel (0-2 the edges a, b, c in Angstrom, 3-5
// the angles alpha, beta, gamma in degrees) that no cell has: an edge of 0 or below, an angle
// outside 0-180 degrees, or no finite number. Then the message is written to text and text is
// returned; null for a value a cell may have.
const char* cellfieldfault(int k, double v, char* text, size_t size);

struct _symm;

// The cell of record r against the crystal system of its group: what the system needs and the
// cell lacks ("The cell does not fit the trigonal space group P 32 2 1: it needs a = b,
// alpha = beta = 90 and gamma = 120 degrees"), or empty when it fits, when the record has no
// group, and for a record that is not periodic on every axis.
std::string cellgroupfault(const _symm& r);

// OK: a cell that cannot exist is refused with a message and nothing is stored (0); otherwise
// the title, the constrained cell, axsys, rhombax and for monoclinic uniqax are stored (1).
int tlxapply(const _tlxfields& f);

#endif
