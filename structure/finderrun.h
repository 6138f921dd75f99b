// The symmetry-finder run of a full-cell transformation: the positions of the new cell as an
// input deck for gorvant, the run of the installed finder with its deck and log in a private
// folder of its own, and the unique atoms and space group read back from its log.
#ifndef VELDRIX_STRUCTURE_FINDERRUN_H
#define VELDRIX_STRUCTURE_FINDERRUN_H

#include <cstdio>
#include <string>
#include <vector>

// The longest the finder may run, in seconds; a longer run is stopped with a message.
extern int finderlimit;

// Writes the deck of the nc positions (types from their source sites in inat[2]) to f.
void writedeck(FILE* f);

// The decimals the deck gives a coordinate for the finder's tolerance tol (Angstrom) in a cell
// of edges cell[0..2]: at least 6 (what the deck always had), and enough that the rounding of
// two positions together moves them apart by at most half the tolerance (half a unit of the
// last decimal on each axis of each, at most 10^-d times the length of the cell's diagonal
// sqrt(a^2 + b^2 + c^2) for the two), up to 17. Fewer would let the rounding alone break the
// symmetry of a large cell.
int deckdecimals(double tol, const double* cell);

// Reads the finder's log into crystal record 1 and inat[1] (which has room for bc.nccnt
// sites), copying every line to the listing. extra[i] names further source sites (in
// inat[2]) whose species were merged into nc entry i; they become occupants of the atom
// built from that entry.
void readfinderlog(FILE* log, const std::vector<std::vector<int>>& extra);

// The largest tolerance the finder takes for a cell of edges a, b, c (Angstrom): a quarter of
// the shortest edge. Within half an edge every position lies near some translate of every
// other, so the finder could tell no symmetry apart; a quarter keeps two tolerance spheres of
// translated images apart and the finder's lattice search small. 0 for a cell without a
// positive, finite edge.
double findertolmax(const double* cell);

// The refusal of tol as the finder's tolerance for a cell of edges cell[0..2]: empty when tol is
// above 0 and below findertolmax(cell), else the message that says why.
std::string findertolrefusal(double tol, const double* cell);

// True when the finder's report on log reached its end and holds every atom of a deck of
// deckatoms positions: the group, origin, vectors, values and positions heads, then only
// Wyckoff lines each followed by whole member lines (all ending in a line end), and members
// that, by the centring of the group and the volume of the reported cell, account for every
// position of the deck. Reads log to its end.
bool finderreportcomplete(FILE* log, int deckatoms);

// The folder in which the finder's deck and log are made: the user's temporary folder
// (usertempfolder: $TMPDIR when it names a folder the user may make files in, its links
// resolved under the shared-folder rule, else /tmp).
std::string findertempbase();

// Runs the whole step: deck, finder, log, symmetry of record 1. The deck and the log live in a
// fresh folder of mode 0700 below findertempbase(), created with names no one else can have
// placed there, and the folder goes when the run ends; the finder runs from the install
// directory. False when the deck cannot be written, the finder cannot be started, its log
// cannot be opened or its report is incomplete (after the message).
bool finderreduce(const std::vector<std::vector<int>>& extra);

#endif
