// The powder settings: tube lines, the dialog's values, what OK stores and the wavelengths
// derived from the radiation mode.
#include "diffraction/powdersettings.h"

#include "framework/jobstate.h"
#include "framework/ui.h"

// The K-beta column is the K-beta1 emission line of each anode (International Tables for
// Crystallography, Vol. C, Table 4.2.2.1), not the K absorption edge that lies near it.
const XrayTarget xraytargets[NXRAYTARGET] = {
    {"Cr 2.29", 2.28962, 2.29351, 2.08487},
    {"Fe 1.94", 1.93597, 1.93991, 1.75661},
    {"Co 1.79", 1.78892, 1.79278, 1.62079},
    {"Ni 1.66", 1.65784, 1.66169, 1.50014},
    {"Cu 1.54", 1.54051, 1.54433, 1.39222},
    {"Mo 0.71", 0.70926, 0.713543, 0.63229},
    {"Ag 0.56", 0.559363, 0.563775, 0.49707},
};

namespace {
// Carries the powder settings from the job state to the dialog and back, and turns the chosen
// radiation into one or two wavelengths. powderdialog fills a local copy, lets the user edit it
// and hands it to storepowdersettings, which checks it before writing to bc. The wavelengths come
// last because they are derived from the values just stored.
const int DEFTARGET = 4;      // Cu
const double MINVSCALE = 0.02;
} // namespace

void getpowdersettings(UiPowderSettings& set)
{
    set.which = bc.irec == 1 ? 1 : 0;
    set.output = bc.powout;
    set.graph = bc.powgraph;
    set.tthmin = bc.tthmin;
    set.tthmax = bc.tthmax;
    set.vscale = bc.vscale;
    set.fwhm = bc.fwhm;
    // The fallback goes into the dialog's copy only; bc keeps its own value until an OK stores the
    // corrected one.
    set.target = bc.target >= 0 && bc.target < NXRAYTARGET ? bc.target : DEFTARGET;
    set.radmode = bc.radmode >= 0 && bc.radmode <= 4 ? bc.radmode : 0;
    set.betaint = bc.betaint;
    set.xlambda = bc.xlambda;
    set.nlambda = bc.nlambda;
    set.defb = bc.defb;
    set.linewid = bc.linewid;
    set.deginch = bc.deginch;
    set.scaling = bc.powfixed;
    set.indexgraph = bc.powindex != 0;
}

const char* checkpowdersettings(const UiPowderSettings& set)
{
    // Written as "not above" rather than "at or below", so that a NaN entry is refused too; the
    // tests below do the same.
    if (!(set.tthmax > set.tthmin)) return "The 2-theta maximum must be above the 2-theta minimum";
    // The target is checked before it indexes the table. One out of range passes here and is
    // stored as Cu, which has a K-beta line.
    if (set.radmode == 2 && set.target >= 0 && set.target < NXRAYTARGET && !(xraytargets[set.target].kbeta > 0.0))
        return "This X-ray target has no K-beta line: choose Ka - average or Ka1/Ka2";
    if (set.radmode == 3 && !(set.xlambda > 0.0)) return "The specified X-ray wavelength must be above 0";
    if (set.radmode == 4 && !(set.nlambda > 0.0)) return "The neutron wavelength must be above 0";
    if (set.scaling == 1 && !(set.deginch > 0.0)) return "The degrees per inch of the fixed scale must be above 0";
    return nullptr;
}

int storepowdersettings(const UiPowderSettings& set)
{
    if (const char* why = checkpowdersettings(set)) {
        ui().message(why, "Message");
        return 0;
    }
    // Held in a local until the last refusal is past, as bc.irec selects the structure for the
    // rest of the program.
    const int chosen = set.which == 1 ? 1 : 0;
    if (chosen == 1 && bc.newcnt < 1) {
        ui().message("No transformed atoms - cannot do diffraction", "Message");
        return 0;
    }
    bc.fwhm = set.fwhm;
    // An entry of 0, for example, is raised to 0.02 without a message.
    bc.vscale = set.vscale < MINVSCALE ? MINVSCALE : set.vscale;
    bc.tthmax = set.tthmax;
    bc.tthmin = set.tthmin;
    bc.powout = set.output;
    bc.betaint = set.betaint;
    bc.xlambda = set.xlambda;
    bc.powgraph = set.graph;
    bc.nlambda = set.nlambda;
    bc.defb = set.defb;
    bc.linewid = set.linewid;
    bc.target = set.target >= 0 && set.target < NXRAYTARGET ? set.target : DEFTARGET;
    bc.deginch = set.deginch;
    bc.radmode = set.radmode >= 0 && set.radmode <= 4 ? set.radmode : 0;
    bc.powfixed = set.scaling;
    bc.powindex = set.indexgraph ? 1 : 0;
    if (bc.inatcnt == 0) {
        ui().message("No input atoms", "Message");
        return 0;
    }
    bc.irec = chosen;

    // Reads the stored target, not the dialog's, because it has been brought into the table's
    // range above.
    const XrayTarget& t = xraytargets[bc.target];
    // K-alpha1 counts twice as much as K-alpha2; for Cu this is (2 * 1.54051 + 1.54433) / 3 =
    // 1.54178.
    const double kaverage = (2.0 * t.ka1 + t.ka2) / 3.0;
    // The modes with one wavelength leave lambda2 and lamratio at their former values, so code
    // that reads these must look at nwave first.
    switch (bc.radmode) {
    case 1:
        bc.lambda1 = t.ka1;
        bc.lambda2 = t.ka2;
        bc.nwave = 2;
        // The same 2 to 1 weighting as in the average, here as the strength of the second line
        // relative to the first.
        bc.lamratio = 0.5;
        break;
    case 2:
        bc.lambda1 = kaverage;
        bc.lambda2 = t.kbeta;
        bc.nwave = 2;
        bc.lamratio = bc.betaint;
        break;
    case 3:
        bc.lambda1 = bc.xlambda;
        bc.nwave = 1;
        break;
    case 4:
        bc.lambda1 = bc.nlambda;
        bc.nwave = 1;
        break;
    default:
        bc.lambda1 = kaverage;
        bc.nwave = 1;
        break;
    }
    return 1;
}

int powderdialog()
{
    UiPowderSettings set;
    getpowdersettings(set);
    // Cancel returns before anything is stored, as the edits are only in set.
    if (!ui().powderSettings(set)) return 0;
    return storepowdersettings(set);
}
