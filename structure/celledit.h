// What the Title - Crystal Axes dialog does with the input crystal record: the crystal-system
// choice and its axis-system codes, which cell fields each system shows, and the store on OK
// that imposes the system's constraints, finds the monoclinic unique axis and refuses a cell
// that cannot exist.
#ifndef VELDRIX_STRUCTURE_CELLEDIT_H
#define VELDRIX_STRUCTURE_CELLEDIT_H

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

// OK: a cell that cannot exist is refused with a message and nothing is stored (0); otherwise
// the title, the constrained cell, axsys, rhombax and for monoclinic uniqax are stored (1).
int tlxapply(const _tlxfields& f);

#endif
