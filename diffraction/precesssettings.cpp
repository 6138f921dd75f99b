// The precession settings: dialog values from the job state, the checks of OK and the store.
#include "diffraction/precesssettings.h"

#include "diffraction/precessgeom.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "symmetry/crystalrec.h"

#include <cstdio>

// Shares its index with precessradname, so both tables must keep the same order and length.
const double precesswavelength[NPRECRAD] = {2.2909, 1.9373, 1.7902, 1.6591, 1.5418, 0.7107, 0.5598};
const char* const precessradname[NPRECRAD] = {"Cr 2.29", "Fe 1.94", "Co 1.79", "Ni 1.66",
                                              "Cu 1.54", "Mo 0.71", "Ag 0.56"};
const char* const precessaxisname[3] = {"a*", "b*", "c*"};

namespace {

int clampindex(int v, int top) { return v < 0 ? 0 : (v > top ? top : v); }

} // namespace

void getprecesssettings(PrecessSettings& s)
{
    s.hax = clampindex(bc.prehax, 2);
    s.oax = clampindex(bc.preoax, 2);
    // Only out-of-range axes are repaired here. Stored axes 7 and 2 both become 2, so the other
    // axis moves on to 0; equal axes that are in range pass through for precessrefusal to report.
    const bool damaged = s.hax != bc.prehax || s.oax != bc.preoax;
    if (damaged && s.oax == s.hax) s.oax = (s.hax + 1) % 3;
    s.angle = bc.preangle;
    s.fixfac = bc.prefix;
    s.film = bc.prefilm;
    s.rad = clampindex(bc.prerad, NPRECRAD - 1);
    s.level = bc.prelevel;
    // The dialog value is the inverse of the stored flag; storeprecesssettings inverts it back, so
    // both places must change together.
    s.scaling = 1 - (bc.prescale != 0 ? 1 : 0);
    s.intfac = bc.preint;
    s.grid = bc.pregrid != 0;
    s.defb = bc.defb;
    s.lp = bc.prelp != 0;
    s.ext = bc.preext != 0;
    s.which = bc.irec == 1 ? 1 : 0;
}

const char* precessrefusal(const PrecessSettings& s, char* buf, size_t size)
{
    if (!buf || size == 0) return nullptr;
    if (s.hax == s.oax) {
        snprintf(buf, size, "Axes must be different");
        return buf;
    }
    // Written as a negated range so that NaN is refused too.
    if (!(s.angle > 0.0 && s.angle < 90.0)) {
        snprintf(buf, size, "Precession angle must be above 0 and below 90 degrees");
        return buf;
    }
    if (!(s.film > 0.0)) {
        snprintf(buf, size, "Crystal-film distance must be above 0 mm");
        return buf;
    }
    if (s.level > 0) {
        const int rec = s.which == 1 ? 1 : 0;
        const int rad = clampindex(s.rad, NPRECRAD - 1);
        double gstar[9];
        // Stays 0 when the cell gives no metric or no valid layer, so every upper level is then
        // refused.
        int top = 0;
        if (reciprocalmetric(symm[rec].cell, gstar)) {
            const int hax = clampindex(s.hax, 2), oax = clampindex(s.oax, 2);
            // Level 1 is arbitrary: only the level spacing is used, and it does not depend on the
            // level.
            const PrecessLayer layer = precesslayer(gstar, hax, oax, precessthird(hax, oax), 1);
            if (layer.valid) top = precessmaxlevel(s.angle, precesswavelength[rad], layer.unit);
        }
        if (s.level > top) {
            snprintf(buf, size, "Level %d lies beyond the sphere of reflection: the highest level of this cell at this angle and radiation is %d",
                     s.level, top < 0 ? 0 : top);
            return buf;
        }
    }
    return nullptr;
}

int storeprecesssettings(const PrecessSettings& s)
{
    bc.irec = s.which == 1 ? 1 : 0;
    // The structure choice is already stored at this point, while a return here leaves the other
    // settings as they were.
    if (bc.irec == 1 && bc.newcnt < 1) {
        ui().message("No transformed atoms - cannot do diffraction", "Message");
        return 0;
    }
    const int rad = clampindex(s.rad, NPRECRAD - 1);
    bc.preangle = s.angle;
    bc.prefix = s.fixfac;
    bc.prefilm = s.film;
    // The wavelength comes from the clamped index, which keeps the table read in range and
    // prelambda in step with prerad.
    bc.prelambda = precesswavelength[rad];
    bc.preint = s.intfac;
    bc.prerad = rad;
    bc.defb = s.defb;
    bc.prescale = 1 - (s.scaling != 0 ? 1 : 0);
    bc.pregrid = s.grid ? 1 : 0;
    bc.prelp = s.lp ? 1 : 0;
    bc.prehax = s.hax;
    bc.preoax = s.oax;
    // Derived from the two chosen axes, so it has to be stored again whenever either changes.
    bc.pre3ax = precessthird(s.hax, s.oax);
    bc.preext = s.ext ? 1 : 0;
    bc.prelevel = s.level;
    // Checked last, so the settings are kept even when 0 is returned for want of atoms.
    if (bc.inatcnt == 0) {
        ui().message("No input atoms", "Message");
        return 0;
    }
    return 1;
}
