// The atom arrays: program-lifetime globals, null until first grown with malgen.
#include "structure/atoms.h"

_atrec* inat[3] = {nullptr, nullptr, nullptr};
_ucat* uc = nullptr;
_ucat* nc = nullptr;
int noldcell = 0;
