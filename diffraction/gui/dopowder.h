// The powder command of the main window: the settings dialog over the main window, then the
// computation, and for Listing the listing file.
#ifndef VELDRIX_DIFFRACTION_GUI_DOPOWDER_H
#define VELDRIX_DIFFRACTION_GUI_DOPOWDER_H

class wxWindow;

// Runs the powder dialog (Cpowder) over parent and the command of diffraction/powder.h:
// -1 when nothing was computed (cancelled, refused, no scattering factors, listing not
// written), 0 when the pattern was computed for the graph, 1 when the listing "Powder1.vlt"
// or "Powder2.vlt" (by bc.irec) was written in the install directory.
int dopowder(wxWindow* parent);

#endif
