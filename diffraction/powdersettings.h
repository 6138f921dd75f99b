// The powder settings: the X-ray tube lines, the settings the powder dialog shows, what its OK
// stores in the job state and the wavelengths it derives from the radiation chosen.
#ifndef VELDRIX_DIFFRACTION_POWDERSETTINGS_H
#define VELDRIX_DIFFRACTION_POWDERSETTINGS_H

#include "framework/ui.h"

enum { NXRAYTARGET = 7 };

// One anode of the X-ray tube: wavelengths in Angstrom, kbeta 0 where the table has none.
struct XrayTarget {
    const char* choice;    // entry of the target choice ("Cu 1.54")
    double ka1;
    double ka2;
    double kbeta;
};

// Cr, Fe, Co, Ni, Cu, Mo, Ag.
extern const XrayTarget xraytargets[NXRAYTARGET];

// The dialog's values from the job state. A target or radiation mode outside its range (only
// a damaged file gives one) opens as Cu and Ka average.
void getpowdersettings(UiPowderSettings& set);

// The entries that no pattern can be drawn from, checked before anything is stored: the
// message that refuses them, or null when they are fine. A 2-theta maximum not above the
// minimum, no positive wavelength for the radiation chosen (specified X-ray, neutrons), Ka/Kb
// with a target whose K-beta wavelength is 0, a fixed scale without a positive degrees-per-inch
// value.
const char* checkpowdersettings(const UiPowderSettings& set);

// What OK does with the dialog's values: refuses entries that checkpowdersettings refuses
// (its message, nothing stored), refuses a transformed structure without atoms ("No
// transformed atoms - cannot do diffraction", nothing stored), stores the settings (vertical
// scale at least 0.02), refuses when there are no input atoms ("No input atoms", settings
// kept, wavelengths not derived), and derives the wavelengths. Only an accepted OK selects
// the structure: after a refusal the current crystal record is the one it was.
// 1 when the wavelengths were derived, else 0.
int storepowdersettings(const UiPowderSettings& set);

// The powder dialog through the user-interface seam: 1 after an OK that stored the settings
// and derived the wavelengths; 0 after cancel or a refusal, cancel changing nothing.
int powderdialog();

#endif
