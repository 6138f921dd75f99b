// The Expand Layers dialog's settings and run.
#include "structure/expandedit.h"

#include "framework/jobstate.h"
#include "framework/ui.h"
#include "structure/expand.h"
#include "structure/groupops.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <vector>

// Runs the expansion on the dialog's copies of the settings and puts the earlier settings back
// when it is refused. expandopen serves both to fill the dialog and to take the copy that
// expandapply restores from. expandapply splits the group's operations first, then expands, and
// only after a successful expansion lets expandsymmetry ask about the record.
_expandfields expandopen() { return _expandfields{expfac, iexpand, nxdiv, atzero, toler}; }

int expandapply(const _expandfields& f)
{
    const _expandfields old = expandopen();
    expfac = f.factor;
    iexpand = f.axis;
    nxdiv = f.planes;
    atzero = f.atzero;
    toler = f.tol;
    // The operations are split on the group as it was: the question follows the expansion.
    std::vector<GroupOp> kept, broken;
    const bool periodic = !symm[0].cartflag && !symm[0].nonper[0] && !symm[0].nonper[1] && !symm[0].nonper[2];
    if (periodic && f.axis >= 0 && f.axis <= 2 && f.factor > 0.0 && f.factor != 1.0) {
        const int irec = bc.irec;
        bc.irec = 0;
        // Stale matrices are rebuilt for record 0, since expandsplit needs valid ones. If that
        // fails, both lists stay empty and expandsymmetry returns without asking.
        if (!symm[0].matok) {
            symm[0].nmat = 0;
            symcon();
        }
        bc.irec = irec;
        if (symm[0].matok) expandsplit(symm[0], f.axis, f.planes, kept, broken);
    }
    if (expand()) {
        expandsymmetry(kept, broken);
        return 1;
    }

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
