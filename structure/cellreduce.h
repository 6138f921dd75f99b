// The reduction of the new cell's positions to unique atoms, in a full-cell transformation.
#ifndef VELDRIX_STRUCTURE_CELLREDUCE_H
#define VELDRIX_STRUCTURE_CELLREDUCE_H

struct FullCell;

// The records of inat[1] from the first one not yet made, cleared, as a fresh array has them.
void clearnew();

// Step 7 with a known space group: the positions of nc reduced to unique atoms (inat[1], room
// for every position made ready) by record 1, their listing rows made with them where every
// position becomes an atom of its own.
void reduce(FullCell& fc);

#endif
