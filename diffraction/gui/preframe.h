// The precession pattern window of one structure: the photograph drawn again at every paint,
// the reflection read-out on a mouse click, and the photograph's PostScript, print and raster
// output.
#ifndef VELDRIX_DIFFRACTION_GUI_PREFRAME_H
#define VELDRIX_DIFFRACTION_GUI_PREFRAME_H

#include "diffraction/gui/patternframe.h"

struct _winpos;

class preframe : public patternframe {
public:
    // Builds the window for the current structure (bc.irec) without showing it. The style is
    // not used: the window has the default frame style.
    preframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    // The window rectangle is stored and the main window's records cleared by the base.
    ~preframe() override = default;

    void Onleftdown(wxMouseEvent& event);
    void Onrightdown(wxMouseEvent& event);

    // The reflection read-out of a click at p (client pixels).
    void Buttonhandler(wxPoint p);

private:
    wxDECLARE_EVENT_TABLE();
};

// The main window's Precession command after the settings dialog ended with OK: opens the
// precession window of structure which (0 input, 1 transformed) with parent as its parent at
// the corrected rectangle rect, titled title, and shows it. open and slot (either may be null)
// are the main window's open flag and pointer of that window: the window sets them and clears
// both when it goes. Also installs the precession drawers for the output hooks.
preframe* openprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open,
                            wxFrame** slot = nullptr);

#endif
