// The crystal records and reflection lists: program-lifetime globals, zero at start.
#include "symmetry/crystalrec.h"

_symm symm[2];
_hklrec form[2][MAXREFL];
