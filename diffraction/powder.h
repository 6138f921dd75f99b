// The powder pattern: the reflection list of the current structure with amplitudes, phases,
// diffraction angles and Lorentz-polarisation intensities, and its listing file.
#ifndef VELDRIX_DIFFRACTION_POWDER_H
#define VELDRIX_DIFFRACTION_POWDER_H

#include <cstdio>

// The powder command: the settings dialog, the computation and, for output kind Listing, the
// listing "Powder1.vlt" (input structure) or "Powder2.vlt" (transformed structure) in the
// install directory. -1 when the dialog gave nothing, the scattering factors could not be read,
// nothing of the structure scatters (patternscatters) or the listing could not be written (each
// after its message); 0 computed for the graph; 1 listing written.
int dopowder();

// Fills the reflection list of the current structure (form, bc.nrefl) for the wavelengths of
// the powder settings within bc.thmax, and bc.imax with the largest intensity at the first
// wavelength. False, with every record as it was, when SCATFAC.DAT could not be read.
bool calcpowder();

// The search bound of one axis for spacing d of its unit plane: trunc(2 d sin(theta max) /
// lambda + 0.5) + 2, with theta max taken as at most 90 degrees; -1 (no reflections) for a
// wavelength that is not positive or a spacing that is not a number, and at most 1000.
int powderbound(double d, double lambda, double thmax);

// Writes the listing of the current structure's reflection list to f; false when a write failed.
bool writepowderlisting(FILE* f);

// The listing's file name for crystal record rec.
const char* powderlistname(int rec);

#endif
