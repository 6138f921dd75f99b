// Title, cell and crystal system of the input structure as the Title - Crystal Axes dialog
// stores them.
#include "structure/celledit.h"

#include "framework/angles.h"   // todegrees
#include "framework/jobstate.h"
#include "framework/progconst.h"   // DEGRAD
#include "framework/ui.h"
#include "framework/wxgen.h"   // degrad
#include "structure/atomedit.h"   // copyutf8
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"      // FreeSgGroupLists
#include "symmetry/sgnametab.h"  // T_TabSgNameRow
#include "symmetry/sgrecord.h"   // patterngroup
#include "symmetry/sgtypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
    for (int i = 3; i < 6; ++i) f.cell[i] = todegrees(s.cell[i]);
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

const char* cellfieldfault(int k, double v, char* text, size_t size)
{
    static const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    if (k < 0 || k > 5) return nullptr;
    if (k < 3 && !(v > 0.0 && std::isfinite(v))) {
        snprintf(text, size, "The cell edge %s must be above 0 - %g is refused", names[k], v);
        return text;
    }
    if (k >= 3 && !(v > 0.0 && v < 180.0)) {
        snprintf(text, size, "The cell angle %s must lie between 0 and 180 degrees - %g is refused", names[k], v);
        return text;
    }
    return nullptr;
}

namespace {

// Two edges the same within the six decimals the panel shows, relative to their size.
bool sameedge(double x, double y) { return std::fabs(x - y) <= 1e-6 * std::fmax(1.0, std::fmax(x, y)) + 5e-7; }
bool angleis(double rad, double deg) { return std::fabs(rad - deg * DEGRAD) <= NINETYTOL; }

// What the crystal system needs of the cell that it lacks; empty when the cell has it.
std::string systemneeds(const double* c, const T_SgGroup& g)
{
    const bool a90 = angleis(c[3], 90), b90 = angleis(c[4], 90), g90 = angleis(c[5], 90);
    const bool ab = sameedge(c[0], c[1]), abc = ab && sameedge(c[1], c[2]);
    switch (g.CrystalSystem) {
    case XS_Monoclinic: {
        // Right angles at the unique axis: beta free for b, alpha for a, gamma for c.
        const char u = static_cast<char>(g.UniqueAxis);
        if (u == 'x' && !(b90 && g90)) return "beta = gamma = 90 degrees (unique axis a)";
        if (u == 'y' && !(a90 && g90)) return "alpha = gamma = 90 degrees (unique axis b)";
        if (u == 'z' && !(a90 && b90)) return "alpha = beta = 90 degrees (unique axis c)";
        if (u == 0 && (a90 + b90 + g90) < 2) return "two angles of 90 degrees";
        return "";
    }
    case XS_Orthorhombic: return a90 && b90 && g90 ? "" : "alpha = beta = gamma = 90 degrees";
    case XS_Tetragonal: return ab && a90 && b90 && g90 ? "" : "a = b and alpha = beta = gamma = 90 degrees";
    case XS_Trigonal: {
        const bool hex = ab && a90 && b90 && angleis(c[5], 120);
        const bool rho = abc && std::fabs(c[3] - c[4]) <= NINETYTOL && std::fabs(c[4] - c[5]) <= NINETYTOL;
        const bool rowrhomb = g.TabRow && g.TabRow->Extension && g.TabRow->Extension[0] == 'R';
        const bool rowhex = g.TabRow && !rowrhomb;
        if (rowrhomb) return rho ? "" : "a = b = c and alpha = beta = gamma (rhombohedral axes)";
        if (rowhex || !rho) return hex ? "" : "a = b, alpha = beta = 90 and gamma = 120 degrees";
        return "";
    }
    case XS_Hexagonal: return ab && a90 && b90 && angleis(c[5], 120) ? "" : "a = b, alpha = beta = 90 and gamma = 120 degrees";
    case XS_Cubic: return abc && a90 && b90 && g90 ? "" : "a = b = c and alpha = beta = gamma = 90 degrees";
    default: return "";
    }
}

const char* const systemname[8] = {"", "triclinic", "monoclinic", "orthorhombic", "tetragonal", "trigonal", "hexagonal", "cubic"};

}  // namespace

std::string cellgroupfault(const _symm& r)
{
    if (r.nonper[0] || r.nonper[1] || r.nonper[2] || r.cartflag) return "";
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = patterngroup(r, g) == 0;
    SgError = nullptr;
    std::string needs;
    int xs = XS_Unknown;
    if (built) {
        needs = systemneeds(r.cell, g);
        xs = g.CrystalSystem;
    }
    FreeSgGroupLists(&g);
    if (needs.empty() || xs <= XS_Unknown || xs > XS_Cubic) return "";
    const char* sym = r.symsrc == 1 ? r.hallsym : r.symsrc == 2 ? r.sgnumtxt : r.hmsym;
    std::string m = "The cell does not fit the ";
    m += systemname[xs];
    if (r.symopt == SYMOPT_CUSTOM || !sym[0]) {
        m += " group of the operator lines";
    } else {
        m += " space group ";
        m.append(sym, strnlen(sym, 40));
    }
    return m + ": it needs " + needs;
}
