// The engine's state set aside while a caller asks it a question on the side.
#ifndef VELDRIX_SYMMETRY_SGASIDE_H
#define VELDRIX_SYMMETRY_SGASIDE_H

#include "symmetry/sgtypes.h"

struct _symm;

// For a question a caller asks the engine on the side (does this symbol name that group?): the
// pending message is set aside and the slot cleared while the keeper lives, so the engine
// builds whatever stood there before; and as building a group from a Hall symbol writes its
// lattice into the current crystal record, that lattice is kept too. When the keeper goes the
// message and the lattice are put back as they were, so that asking changes nothing a caller
// will be told or will use.
class SgErrorSetAside {
public:
    SgErrorSetAside();
    ~SgErrorSetAside();
    SgErrorSetAside(const SgErrorSetAside&) = delete;
    SgErrorSetAside& operator=(const SgErrorSetAside&) = delete;

private:
    _symm* rec_;
    char latlet_[4] = "";
    int latcode_ = 0;
    const char* before_;
    char saved_[SgErrorBufferSize];
};

#endif
