// Symmetry assignment: a stored symbol into the complete space group, the axis system derived
// from the cell, the P1 fallback and the merging of input atoms that share a position.
#include "symmetry/assignsym.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // toomany
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"

#include <cmath>
#include <cstring>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

bool same(double a, double b) { return fabs(a - b) < 1e-4; }
}  // namespace

int assignsym(int source)
{
    _symm& r = current();
    int kind = 0;
    if (source == 2) {
        copystr(r.hallsym, r.sgnumtxt);
        kind = 2;
    } else if (source == 1) {
        kind = 1;
    } else {
        copystr(r.hallsym, r.hmsym);
    }
    // The kind, not an unknown source value, names the symbol for later rebuilds.
    r.symsrc = kind;
    r.matok = 0;
    setwatch();
    // Monoclinic symbols are read as in Volume A here, whatever the record's convention.
    const int err = dosggroup(r.hallsym, kind, 0, true);
    setarrow();
    if (err) {
        ui().message("Space-group assignment failed", "Message");
        return 0;
    }
    r.symopt = SYMOPT_SPACEGROUP;
    return 1;
}

void setisyst()
{
    _symm& r = current();
    const double a = r.cell[0], b = r.cell[1], c = r.cell[2];
    const double al = r.cell[3], be = r.cell[4], ga = r.cell[5];
    double right = 90.0, hex = 120.0;
    if (al < 7.0) {
        right = 90.0 * wxgen.degrad;
        hex = 120.0 * wxgen.degrad;
    }
    r.axsys = 1;
    r.rhombax = 0;
    if (same(al, be) && same(be, ga)) {
        if (!same(al, right)) {
            r.axsys = 4;
            r.rhombax = 1;
        } else if (!same(a, b)) {
            r.axsys = 3;
        } else if (!same(b, c)) {
            r.axsys = 5;
        } else if (same(a, 1.0)) {
            r.axsys = 8;
        } else {
            r.axsys = 7;
        }
        return;
    }
    if (same(al, right) && same(be, right) && same(ga, hex) && same(a, b)) {
        r.axsys = 6;
    } else if (same(al, right) && same(ga, right)) {
        r.axsys = 2;
        r.uniqax = 0;
    } else if (same(be, right) && same(ga, right)) {
        r.axsys = 2;
        r.uniqax = 1;
    } else if (same(al, right) && same(be, right)) {
        r.axsys = 2;
        r.uniqax = 2;
    }
}

void remdup()
{
    _atrec* at = inat[0];
    if (!at || bc.inatcnt < 2) return;
    bool told = false;   // the consolidation message is shown once per call
    bool full = false;   // the occupant limit was met (warned once per call)
    const double tol = wxgen.tolpos;
    int i = 1;
    while (i < bc.inatcnt) {
        int target = -1;
        bool metfull = false;
        for (int j = 0; j < i; ++j) {
            if (fabs(at[i].xyz[0] - at[j].xyz[0]) < tol && fabs(at[i].xyz[1] - at[j].xyz[1]) < tol &&
                fabs(at[i].xyz[2] - at[j].xyz[2]) < tol) {
                // A full site takes no further occupant: the atom joins the next earlier
                // site on the position that has room, or stays an atom of its own.
                if (at[j].nsub >= MAXSUB || at[j].nsub < 0) {
                    metfull = true;
                    continue;
                }
                target = j;
                break;
            }
        }
        if (metfull && !full) {
            full = true;
            toomany(MAXSUB, "site occupants");
        }
        if (target < 0) {
            ++i;
            continue;
        }
        if (!told) {
            told = true;
            ui().message("Duplicate atoms (multiple occupancies?) are being consolidated", "Message");
        }
        at[target].sub[at[target].nsub] = at[i].sub[0];
        ++at[target].nsub;
        memmove(&at[i], &at[i + 1], sizeof(_atrec) * static_cast<size_t>(bc.inatcnt - i - 1));
        --bc.inatcnt;
        memset(&at[bc.inatcnt], 0, sizeof(_atrec));
    }
}

void setsymp1()
{
    _symm& r = current();
    copystr(r.symline[0], "X,Y,Z;");
    r.nsym = 1;
    copystr(r.hmsym, "P1");
    copystr(r.pghm, "1");
    copystr(r.pgschoen, "C1");
    copystr(r.latlet, "P");
    r.latcode = LAT_P;
    r.acentric = 1;
    r.invoff = 0;
    r.matok = 0;
    r.symopt = SYMOPT_SPACEGROUP;
    r.p1flag = 1;
    // The other symbols follow, so a rebuild from any of them gives P1, not the old group.
    copystr(r.hallsym, " P 1");
    copystr(r.sgnumtxt, "1");
    r.sgnum = 1;
}
