// The symmetry-finder run of a full-cell transformation: the positions of the new cell as an
// input deck for gorvant, the run in the install directory, and the unique atoms and space
// group read back from its log.
#ifndef VELDRIX_STRUCTURE_FINDERRUN_H
#define VELDRIX_STRUCTURE_FINDERRUN_H

#include <cstdio>
#include <vector>

// The fixed command line that runs the finder in the install directory.
extern const char* const FINDERCOMMAND;

// The longest the finder may run, in seconds; a longer run is stopped with a message.
extern int finderlimit;

// Writes the deck of the nc positions (types from their source sites in inat[2]) to f.
void writedeck(FILE* f);

// Reads the finder's log into crystal record 1 and inat[1] (which has room for bc.nccnt
// sites), copying every line to the listing. extra[i] names further source sites (in
// inat[2]) whose species were merged into nc entry i; they become occupants of the atom
// built from that entry.
void readfinderlog(FILE* log, const std::vector<std::vector<int>>& extra);

// Runs the whole step: deck, finder, log, symmetry of record 1. False when the deck cannot be
// written, the finder cannot be started or its log cannot be opened (after the message).
bool finderreduce(const std::vector<std::vector<int>>& extra);

#endif
