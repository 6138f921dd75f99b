// Opening values of the Bond Lengths and Angles dialog.
#include "structure/coordedit.h"

#include "framework/jobstate.h"

_coordfields coordopen()
{
    _coordfields f{};
    f.structure = 0;
    f.atomchoice = bc.bondwhich == 1 ? 1 : 0;
    f.atomnumber = bc.isel + 1;
    f.angles = bc.bondang != 0;
    f.d1 = bc.bondd1;
    f.d2 = bc.bondd2;
    f.da = bc.bondda;
    return f;
}
