// The precession pattern window of one structure: the photograph drawn again at every paint,
// the reflection read-out on a mouse click, and the photograph's PostScript, print and raster
// output.
#ifndef VELDRIX_DIFFRACTION_GUI_PREFRAME_H
#define VELDRIX_DIFFRACTION_GUI_PREFRAME_H

#include <wx/frame.h>

class wxMenu;
class wxMenuBar;
struct _winpos;

// Command ids of the window's own items.
enum {
    ID_PRE_CLOSE = 18817,
    ID_PRE_PRINT = 18795,
    ID_PRE_PICT = 18862,
    ID_PRE_RASTER = 18863,
    ID_PRE_POSTSC = 18864,
    ID_PRE_PAGESETUP = 18853,
    ID_PRE_ABOUT = 24561,
    ID_PRE_HELPTOPICS = 18823
};

class preframe : public wxFrame {
public:
    // Builds the window for the current structure (bc.irec) without showing it. The style is
    // not used: the window has the default frame style.
    preframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    // Stores the geometry in the structure's precession window rectangle and clears the main
    // window's open flag and pointer it was given (attach).
    ~preframe() override;

    // The main window's open flag and pointer of this window's structure: set now, cleared
    // when the window goes. Either may be null.
    void attach(bool* openflag, wxFrame** slot);
    // Forgets them.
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

    // The reflection read-out of a click at p (client pixels).
    void Buttonhandler(wxPoint p);

    // Members no command reaches.
    void redrawgraph();
    void OnFont();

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

// The main window's Precession command after the settings dialog ended with OK: opens the
// precession window of structure which (0 input, 1 transformed) with parent as its parent at
// the corrected rectangle rect, titled title, and shows it. open and slot (either may be null)
// are the main window's open flag and pointer of that window: the window sets them and clears
// both when it goes. Also installs the precession drawers for the output hooks.
preframe* openprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open,
                            wxFrame** slot = nullptr);

#endif
