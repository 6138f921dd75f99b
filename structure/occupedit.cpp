// One site occupant of an input site, edited in the Atom Sharing a Site dialog.
#include "structure/occupedit.h"

#include "framework/jobstate.h"
#include "structure/atomedit.h"   // copyutf8
#include "structure/atoms.h"

#include <cstdio>

namespace {

_subat* occupantof(int atom, int occupant)
{
    if (!inat[0] || atom < 0 || atom >= bc.inatcnt) return nullptr;
    // Add hands over the slot it has just taken, so the slot must lie within nsub.
    if (occupant < 0 || occupant >= MAXSUB || occupant >= inat[0][atom].nsub) return nullptr;
    return &inat[0][atom].sub[occupant];
}

}  // namespace

bool subatopen(int atom, int occupant, _subatfields& f)
{
    f = _subatfields{};
    const _subat* s = occupantof(atom, occupant);
    if (!s) return false;
    f.charge = s->charge;
    copyutf8(f.elem, s->elem);
    f.iscat = s->iscat;
    copyutf8(f.label, s->label);
    f.sof = s->sof;
    f.itype = s->itype;
    return true;
}

std::string subatheading(int occupant)
{
    char text[40];
    snprintf(text, sizeof text, "Site occupant no. %d", occupant + 1);
    return text;
}

bool subatstore(int atom, int occupant, const _subatfields& f)
{
    _subat* s = occupantof(atom, occupant);
    if (!s) return false;
    s->charge = f.charge;
    copyutf8(s->elem, f.elem);
    s->iscat = f.iscat;
    copyutf8(s->label, f.label);
    s->sof = f.sof;
    s->itype = f.itype;
    if (occupant == 0) {
        inat[0][atom].itype = s->itype;
        copyutf8(inat[0][atom].label, s->label);
    }
    return true;
}
