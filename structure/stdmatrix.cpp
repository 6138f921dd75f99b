// Standard matrices of the transformation dialog and the storing of its fields.
#include "structure/stdmatrix.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"   // degrad
#include "symmetry/crystalrec.h"

#include <cmath>
#include <cstring>

namespace {
const double H = 0.5;
const double T1 = 1.0 / 3.0;
const double T2 = 2.0 / 3.0;
} // namespace

const char* const SINGULARMATRIX = "Transformation matrix cannot be inverted";

const StdMatrix stdmatrices[NSTDMATRIX] = {
    {"Unit matrix", "Unit matrix    ", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"Rhomb -> Hex", "Rhomb -> Hex   ", {1, -1, 0, 0, 1, -1, 1, 1, 1}},
    {"Hex -> Rhomb", "Hex -> Rhomb   ", {T2, T1, T1, -T1, T1, T1, -T1, -T2, T1}},
    {"M - 1st ->2nd", "M - 1st -> 2nd ", {1, 0, 0, 0, 0, -1, 0, 1, 0}},
    {"M - 2nd ->1st", "M - 2nd -> 1st ", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
    {"C -> I / I -> C", "C -> I / I -> C", {1, 0, 1, 0, 1, 0, 0, 0, 1}},
    {"A -> I / I -> A", "A -> I / I-> A ", {-1, 0, 0, 0, -1, 0, 1, 0, 1}},
    {"F -> P", "F -> P         ", {0, H, H, H, 0, H, H, H, 0}},
    {"I -> P", "I -> P         ", {-H, H, H, H, -H, H, H, H, -H}},
    {"A -> P", "A -> P         ", {1, 0, 0, 0, H, H, 0, -H, H}},
    {"B -> P", "B -> P         ", {H, 0, H, 0, 1, 0, -H, 0, H}},
    {"C -> P", "C -> P         ", {H, H, 0, -H, H, 0, 0, 0, 1}},
    {"abc -> ac-b", "abc -> ac-b    ", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
    {"abc -> bca", "abc -> bca     ", {0, 1, 0, 0, 0, 1, 1, 0, 0}},
    {"abc -> ba-c", "abc -> ba-c    ", {0, 1, 0, 1, 0, 0, 0, 0, -1}},
    {"abc -> cab", "abc -> cab     ", {0, 0, 1, 1, 0, 0, 0, 1, 0}},
    {"abc -> cb-a", "abc -> cb-a    ", {0, 0, 1, 0, 1, 0, -1, 0, 0}},
};

void loadconvfields(_convfields& f)
{
    memcpy(f.xmat, bc.xmat, sizeof f.xmat);
    // A structure that never had a matrix (new, imported, or a file that stored none) holds
    // zeros, which no transformation is: the dialog starts with the identity.
    bool stored = false;
    for (double v : bc.xmat) stored = stored || v != 0.0;
    if (!stored) memcpy(f.xmat, stdmatrices[0].m, sizeof f.xmat);
    memcpy(f.trns, bc.trns, sizeof f.trns);
    memcpy(f.trnx, bc.trnx, sizeof f.trnx);
    f.atomtol = bc.atomtol;
    f.symtol = bc.symtol;
    f.applymode = applyshown(bc.applymode);
    f.vecsym = bc.vecsym != 0;
    f.newsymindex = bc.newsym + 1;
    memcpy(f.hklcol, bc.hklcol, sizeof f.hklcol);
    f.ndec = listdecimals();   // a larger value kept from before shows as the most the field takes
}

void storeconvfields(const _convfields& f)
{
    memcpy(bc.xmat, f.xmat, sizeof bc.xmat);
    memcpy(bc.trns, f.trns, sizeof bc.trns);
    memcpy(bc.trnx, f.trnx, sizeof bc.trnx);
    bc.atomtol = f.atomtol;
    bc.symtol = f.symtol;
    bc.applymode = applystored(f.applymode, bc.applymode);
    bc.vecsym = f.vecsym ? 1 : 0;
    bc.newsym = f.newsymindex - 1;
    memcpy(bc.hklcol, f.hklcol, sizeof bc.hklcol);
    if (bc.hklcol[0] < 1 || bc.hklcol[1] < 1 || bc.hklcol[2] < 1) {
        ui().message("Invalid column(s) for indices - reset to 1 2 3", "Message");
        bc.hklcol[0] = 1;
        bc.hklcol[1] = 2;
        bc.hklcol[2] = 3;
    }
    bc.ndec = f.ndec;
    setnumformats();
    if (bc.newsym == -1) {
        copystr(symm[1].hmsym, "P1");
        copystr(symm[1].hallsym, "P 1");
        copystr(symm[1].sgnumtxt, "1");
    }
}

bool cartesianconversion()
{
    const _symm& r = symm[0];
    if (r.axsys != 8) return false;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(r.cell[k] - 1.0) > 1e-9 || std::fabs(r.cell[3 + k] - 90.0 * wxgen.degrad) > 1e-6) return false;
    // No conversion set up: the matrix is none (zeros) or the identity, which keeps the cube.
    bool zero = true, unit = true;
    for (int i = 0; i < 9; ++i) {
        zero = zero && bc.xmat[i] == 0.0;
        unit = unit && bc.xmat[i] == stdmatrices[0].m[i];
    }
    return !zero && !unit;
}

int applyshown(int jobmode) { return jobmode == 2 && cartesianconversion() ? 1 : jobmode; }

int applystored(int shown, int jobmode) { return shown == 1 && applyshown(jobmode) == 1 ? jobmode : shown; }

bool invertxmat()
{
    // A singular matrix is left as it was.
    if (invert3(bc.xmat) == 0.0) {
        ui().message(SINGULARMATRIX, "Message");
        return false;
    }
    return true;
}
