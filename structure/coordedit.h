// The Bond Lengths and Angles dialog's edit copies when it opens; its OK is coordapply
// (structure/bonds.h).
#ifndef VELDRIX_STRUCTURE_COORDEDIT_H
#define VELDRIX_STRUCTURE_COORDEDIT_H

#include "structure/bonds.h"

// The settings of the job state, the input atoms chosen whatever irec holds, and the atom
// selected in the main panel's list as the atom number.
_coordfields coordopen();

#endif
