// The powder pattern window of one structure: the pattern drawn again at every paint, the
// read-out under the mouse in the status bar, and the pattern's PostScript, print and raster
// output.
#ifndef VELDRIX_DIFFRACTION_GUI_POWFRAME_H
#define VELDRIX_DIFFRACTION_GUI_POWFRAME_H

#include "diffraction/gui/patternframe.h"

class powframe : public patternframe {
public:
    // Builds the window for the current structure (bc.irec) without showing it. The style is
    // not used: the window has the default frame style.
    powframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    // The window rectangle is stored and the main window's records cleared by the base.
    ~powframe() override;

    void Onleftdown(wxMouseEvent& event);
    void Onrightdown(wxMouseEvent& event);
    void Onmousemove(wxMouseEvent& event);
    // The pointer left the drawing: the read-out shows no reading.
    void Onmouseleave(wxMouseEvent& event);

    // Members no command reaches.
    void OnActivate(wxActivateEvent& event);
    void Buttonhandler(wxPoint p);

private:
    wxDECLARE_EVENT_TABLE();
};

// The main window's Powder command after a graph was computed (dopowder gave 0): repaints the
// open powder window of the current structure, or opens one with mainwin as parent at the
// structure's corrected powder window rectangle, titled "Powder Diffraction Pattern -" and
// " Original Atoms" or " Transformed Atoms". slot and openflag are the main window's pointer
// and open flag of that structure's powder window: the window sets them and clears them when
// it closes. Returns the window.
powframe* showpowderwindow(wxFrame* mainwin, wxFrame*& slot, bool& openflag);

// Every powder window forgets the main window's records; the main window calls it from its
// destructor, before its child windows go.
void detachpowderwindows();

// Repaints every open powder window (after the structure they show has changed).
void refreshpowderwindows();

#endif
