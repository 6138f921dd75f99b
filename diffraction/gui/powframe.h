// The powder pattern window of one structure: the pattern drawn again at every paint, the
// read-out under the mouse in the status bar, and the pattern's PostScript, print and raster
// output.
#ifndef VELDRIX_DIFFRACTION_GUI_POWFRAME_H
#define VELDRIX_DIFFRACTION_GUI_POWFRAME_H

#include <wx/frame.h>

class wxMenu;
class wxMenuBar;

// Command ids of the window's own items.
enum {
    ID_POW_CLOSE = 18817,
    ID_POW_PRINT = 18795,
    ID_POW_PICT = 18862,
    ID_POW_RASTER = 18863,
    ID_POW_POSTSC = 18864,
    ID_POW_PAGESETUP = 18853,
    ID_POW_ABOUT = 24561,
    ID_POW_HELPTOPICS = 18823
};

class powframe : public wxFrame {
public:
    // Builds the window for the current structure (bc.irec) without showing it. The style is
    // not used: the window has the default frame style.
    powframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    // Stores the geometry in the structure's powder window rectangle and clears the main
    // window's open flag and pointer it was given (attach), unless detached before.
    ~powframe() override;

    // The main window's open flag and pointer of this window's structure: set now, cleared
    // when the window goes. Either may be null.
    void attach(bool* openflag, wxFrame** slot);
    // Forgets them (the main window is going and takes its records with it).
    void detach();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnFilePostSc(wxCommandEvent& event);
    void OnFileRaster(wxCommandEvent& event);
    void OnFilePict(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnWindowItem(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void Onleftdown(wxMouseEvent& event);
    void Onrightdown(wxMouseEvent& event);
    void Onmousemove(wxMouseEvent& event);

    // Members no command reaches.
    void redrawgraph();
    void OnFont();
    void OnActivate(wxActivateEvent& event);
    void Buttonhandler(wxPoint p);

    wxMenu* filemenu = nullptr;
    wxMenu* windowmenu = nullptr;
    wxMenu* helpmenu = nullptr;
    wxMenuBar* menubar = nullptr;
    int irec = 0;   // 0 the input structure, 1 the transformed one; never changes

private:
    bool* openflag_ = nullptr;
    wxFrame** slot_ = nullptr;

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
