/*
 * Takes the next free record of the input atom array, growing the array first when it is nearly
 * full, and fills it in with one occupant.
 */
#include "tests/support/inputsite.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // malgen

#include <cstring>

_atrec& addinputsite(const char* label, int type, double x, double y, double z, const char* elem)
{
    // Growing may move the array, so a reference from an earlier call may dangle.
    if (bc.inatcnt + 1 >= bc.inatcap)
        inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, bc.inatcap + 20));
    _atrec& a = inat[0][bc.inatcnt++];
    memset(&a, 0, sizeof a);
    copystr(a.label, label);
    a.itype = type;
    a.xyz[0] = x;
    a.xyz[1] = y;
    a.xyz[2] = z;
    a.itf = -1;
    a.nsub = 1;
    copystr(a.sub[0].label, label);
    copystr(a.sub[0].elem, elem ? elem : label);
    a.sub[0].sof = 1.0;
    a.sub[0].itype = type;
    return a;
}
