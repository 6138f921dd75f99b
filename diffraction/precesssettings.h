// The precession settings: the values the settings dialog shows, the checks of its OK, what
// the OK stores in the job state, and the wavelengths of the precession radiation.
#ifndef VELDRIX_DIFFRACTION_PRECESSSETTINGS_H
#define VELDRIX_DIFFRACTION_PRECESSSETTINGS_H

#include <cstddef>

enum { NPRECRAD = 7 };

// Wavelengths (Angstrom) of the precession radiation Cr, Fe, Co, Ni, Cu, Mo, Ag, and the
// entries of the dialog's radiation choice.
extern const double precesswavelength[NPRECRAD];
extern const char* const precessradname[NPRECRAD];
// Names of the reciprocal axes as the dialog and the header show them.
extern const char* const precessaxisname[3];

// The dialog's values, one per control.
struct PrecessSettings {
    int hax = 0;            // horizontal axis 0 a*, 1 b*, 2 c*
    int oax = 1;            // other axis
    double angle = 30.0;    // precession angle, degrees
    double fixfac = 1.0;    // fixed scale factor
    double film = 60.0;     // crystal-film distance, mm
    int rad = 5;            // radiation 0 Cr .. 6 Ag
    int level = 0;          // layer level, 0 to 100
    int scaling = 0;        // 0 fit in window, 1 fixed factor (one minus the stored scaling)
    double intfac = 1.0;    // intensity factor
    bool grid = true;
    double defb = 2.0;      // default temperature factor B
    bool lp = true;         // Lorentz-polarisation
    bool ext = false;       // show extinctions
    int which = 0;          // 0 original atoms, 1 transformed atoms
};

// The dialog's values from the job state. Axes outside 0 to 2 and a radiation outside 0 to 6
// (only a damaged file holds them) are brought into range; two axes that are then equal get
// the next axis as the other one.
void getprecesssettings(PrecessSettings& set);

// The check of OK after the fields have been read: null when the settings can be stored,
// else the refusal's text in buf (the dialog stays open). Refused: equal axes ("Axes must be
// different"), a precession angle not above 0 or not below 90 degrees, a crystal-film distance
// not above 0, and a level beyond what the chosen structure's cell allows at that angle and
// wavelength.
const char* precessrefusal(const PrecessSettings& set, char* buf, size_t size);

// What OK does with accepted values: selects the structure, refuses a transformed structure
// without atoms ("No transformed atoms - cannot do diffraction", nothing else stored), stores
// every setting with the wavelength and the third axis, then refuses when there are no input
// atoms ("No input atoms", the settings kept). 1 when the photograph can be drawn, else 0.
int storeprecesssettings(const PrecessSettings& set);

#endif
