// Bond lengths and angles: the neighbour search around one or every site of the current
// structure, its listing "Bonds1.vlt" / "Bonds2.vlt", and the settings step of the bond dialog.
#ifndef VELDRIX_STRUCTURE_BONDS_H
#define VELDRIX_STRUCTURE_BONDS_H

#include <functional>

// Lists the neighbours of site which (1-based) or, with -1, of every site of the current
// structure into instdir/Bonds1.vlt (input) or Bonds2.vlt (transformed).
void bondl(int which);

// The work of the last bondl: the images whose distance from a central site it computed.
extern long bondwork;

// Adds a neighbour to bc.coordlist unless one lies at the same position; false only when
// the list is full (after the message).
bool batlist(double dist, double* pos, int site);

// sum over i, j of v_i G_ij u_j.
double vmv(double* u, double (*G)[3], double* v);

// What the bond-search dialog hands over on OK.
struct _coordfields {
    int structure;     // 0 input atoms, 1 transformed atoms
    int atomchoice;    // 0 all atoms, 1 the selected atom only
    int atomnumber;    // 1-based atom number
    bool angles;       // also list angles and ligand-ligand distances
    double d1;         // central-ligand limit
    double d2;         // ligand-ligand limit
    double da;         // limit for angles
};

// The bond dialog's OK: refuses the transformed structure before a transformation, a
// structure without atoms (BONDSNOATOMS) and a cell that has no volume (a = 0, say) with a
// message; else stores the settings, clamps the atom number into bc.isel, sets bc.irec and
// runs bondl. 1 when listed.
int coordapply(const _coordfields& f);
extern const char* const BONDSNOATOMS;   // "There are no atoms - no bond lengths or angles to list"

// One neighbour the bond search found around a point: its fractional position, the 1-based site
// it is an image of, and its distance in Angstrom.
struct BondEnd {
    double xyz[3];
    int site;
    double dist;
};

// The bond search of the listing, without the listing: the distinct neighbours within the
// limit bc.bondd1 of each of the n points X (fractional, in the current record's cell) among
// every image of every site of the current structure, as the listing finds them (at most
// MAXCOORD, the nearest, about a point), handed to found(i, end) point by point. A neighbour at
// the point itself is not handed on. Writes no file and shows no message.
void bondneighbours(const double (*X)[3], long n, const std::function<void(long, const BondEnd&)>& found);

#endif
