// Title, cell and crystal system of the input structure as the Title - Crystal Axes dialog
// stores them.
#include "structure/celledit.h"

#include "framework/jobstate.h"
#include "framework/progconst.h"   // DEGRAD
#include "framework/ui.h"
#include "framework/wxgen.h"   // degrad
#include "structure/atomedit.h"   // copyutf8
#include "symmetry/crystalrec.h"

#include <cmath>

const char* const crystsysname[NCRYSTSYS] = {
    "unit Cartesian", "triclinic", "monoclinic", "orthorhombic", "trigonal rhombohedral",
    "trigonal hexagonal", "tetragonal", "hexagonal", "cubic",
};

namespace {

// The angles a crystal system fixes, in the program's own conversion, so that they convert
// back to 90 and 120 degrees exactly: the six-decimal radians once stored here showed as
// 89.99998 and 119.99998 degrees in the main window and in every exported file.
const double RAD90 = 90.0 * DEGRAD;
const double RAD120 = 120.0 * DEGRAD;
const double NINETYTOL = 0.001;
// The squared volume of the unit-edge cell below which the cell is taken as flat.
const double MINVOLFACTOR = 1e-6;

// axsys stored for each choice index.
const int sysaxsys[NCRYSTSYS] = {8, 1, 2, 3, 4, 4, 5, 6, 7};

// Shown fields a, b, c, alpha, beta, gamma per choice index.
const bool sysshown[NCRYSTSYS][6] = {
    {false, false, false, false, false, false},
    {true, true, true, true, true, true},
    {true, true, true, true, true, true},
    {true, true, true, false, false, false},
    {true, false, false, true, false, false},
    {true, false, true, false, false, false},
    {true, false, true, false, false, false},
    {true, false, true, false, false, false},
    {true, false, false, false, false, false},
};

bool nonninety(double angle) { return !(std::fabs(angle - RAD90) <= NINETYTOL); }

}  // namespace

int crystsysindex(int axsys, int rhombax)
{
    switch (axsys) {
    case 1: case 2: case 3: return axsys;
    case 4: return rhombax ? 4 : 5;
    case 5: return 6;
    case 6: return 7;
    case 7: return 8;
    case 8: return 0;
    default: return axsys;
    }
}

void tlxopen(_tlxfields& f)
{
    f = _tlxfields{};
    const _symm& s = symm[0];
    f.system = crystsysindex(s.axsys, s.rhombax);
    for (int i = 0; i < 3; ++i) f.cell[i] = s.cell[i];
    for (int i = 3; i < 6; ++i) f.cell[i] = s.cell[i] / wxgen.degrad;
    copyutf8(f.title, bc.title);
}

void tlxshown(int system, bool shown[6])
{
    for (int i = 0; i < 6; ++i) shown[i] = system >= 0 && system < NCRYSTSYS ? sysshown[system][i] : true;
}

bool cellpossible(const double cell[6])
{
    for (int i = 0; i < 3; ++i)
        if (!(cell[i] > 0.0) || !std::isfinite(cell[i])) return false;
    const double ca = cos(cell[3]), cb = cos(cell[4]), cg = cos(cell[5]);
    // det of the metric of unit edges: 1 - cos^2 a - cos^2 b - cos^2 g + 2 cos a cos b cos g.
    const double d = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    return d > MINVOLFACTOR;
}

int tlxapply(const _tlxfields& f)
{
    double c[6];
    for (int i = 0; i < 3; ++i) c[i] = f.cell[i];
    for (int i = 3; i < 6; ++i) c[i] = f.cell[i] * wxgen.degrad;
    switch (f.system) {
    case 0:
        c[0] = c[1] = c[2] = 1.0;
        c[3] = c[4] = c[5] = RAD90;
        break;
    case 3:
        c[3] = c[4] = c[5] = RAD90;
        break;
    case 4:
        c[1] = c[2] = c[0];
        c[4] = c[5] = c[3];
        break;
    case 5:
    case 7:
        c[1] = c[0];
        c[3] = c[4] = RAD90;
        c[5] = RAD120;
        break;
    case 6:
        c[1] = c[0];
        c[3] = c[4] = c[5] = RAD90;
        break;
    case 8:
        c[1] = c[2] = c[0];
        c[3] = c[4] = c[5] = RAD90;
        break;
    default:
        break;
    }
    if (!cellpossible(c)) {
        ui().message("The cell angles give no real cell volume - correct the cell", "Message");
        return 0;
    }

    _symm& s = symm[0];
    for (int i = 0; i < 6; ++i) s.cell[i] = c[i];
    copyutf8(bc.title, f.title);
    s.rhombax = 0;
    if (f.system >= 0 && f.system < NCRYSTSYS) s.axsys = sysaxsys[f.system];
    if (f.system == 4) s.rhombax = 1;
    if (f.system == 2) {
        s.uniqax = 0;
        const int n = (nonninety(c[3]) ? 1 : 0) + (nonninety(c[4]) ? 1 : 0) + (nonninety(c[5]) ? 1 : 0);
        if (n == 0) {
            ui().message("No angles non-ninety in monoclinic - unique axis indeterminate", "Message");
        } else if (n > 1) {
            ui().message("Error - more than one angle non-ninety in monoclinic", "Message");
        } else if (nonninety(c[3])) {
            s.uniqax = 1;
        } else if (nonninety(c[5])) {
            s.uniqax = 2;
        }
    }
    return 1;
}
