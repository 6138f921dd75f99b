// The Expand Layers dialog's settings and run.
#include "structure/expandedit.h"

#include "framework/ui.h"
#include "structure/expand.h"

_expandfields expandopen() { return _expandfields{expfac, iexpand, nxdiv, atzero, toler}; }

int expandapply(const _expandfields& f)
{
    const _expandfields old = expandopen();
    expfac = f.factor;
    iexpand = f.axis;
    nxdiv = f.planes;
    atzero = f.atzero;
    toler = f.tol;
    if (expand()) return 1;

    expfac = old.factor;
    iexpand = old.axis;
    nxdiv = old.planes;
    atzero = old.atzero;
    toler = old.tol;
    if (!(f.factor > 0.0))
        ui().message("Expansion factor must be greater than 0 - nothing expanded", "Message");
    else
        ui().message("Expansion axis must be a, b or c - nothing expanded", "Message");
    return 0;
}
