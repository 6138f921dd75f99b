// What the powder and the precession pattern windows have in common: a top-level frame of one
// structure whose File and Window menus, paint, size, close and output commands are the same,
// and which stores its geometry and clears the main window's records when it goes. The two
// windows differ in their Help menu, their mouse handling and their drawer.
#ifndef VELDRIX_DIFFRACTION_GUI_PATTERNFRAME_H
#define VELDRIX_DIFFRACTION_GUI_PATTERNFRAME_H

#include <wx/frame.h>

class wxDC;
class wxMenu;
class wxMenuBar;

// Command ids of the pattern windows' own items.
enum {
    ID_PAT_CLOSE = 18817,
    ID_PAT_PRINT = 18795,
    ID_PAT_PICT = 18862,
    ID_PAT_RASTER = 18863,
    ID_PAT_POSTSC = 18864,
    ID_PAT_PAGESETUP = 18853,
    ID_PAT_ABOUT = 24561,
    ID_PAT_HELPTOPICS = 18823
};

class patternframe : public wxFrame {
public:
    // A device-context drawer of the output hooks: (dc, width, height, output flag,
    // resolution, offset).
    using Drawer = int (*)(wxDC*, int, int, int, double, int);

    // What tells one pattern window from the other: the view kind of the output commands
    // (1 powder, 2 precession), the first of the two window rectangles in bc.winrect (one a
    // structure), the screen drawer and the title of the font dialog.
    struct Kind {
        int view;
        int rect;
        Drawer draw;
        const wxChar* fontname;
    };

    // Builds the frame for the current structure (bc.irec) with the default frame style and
    // its File and Window menus; the window's own constructor adds the Help menu and calls
    // setmenubar. size is the client area (what the destructor stores).
    patternframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, const Kind& kind);
    // Stores the geometry in the structure's window rectangle and clears the main window's
    // open flag and pointer it was given (attach), unless detached before.
    ~patternframe() override;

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

    // The first showing gives the window the client size it was made with.
    bool Show(bool show = true) override;

    // Brings the window in front of the others (after a command whose dialogs opened over
    // the main window, and when its pattern was computed again).
    void tofront();

    // Members no command reaches.
    void redrawgraph();
    void OnFont();

    wxMenu* filemenu = nullptr;
    wxMenu* windowmenu = nullptr;
    wxMenu* helpmenu = nullptr;
    wxMenuBar* menubar = nullptr;
    int irec = 0;   // 0 the input structure, 1 the transformed one; never changes

protected:
    // Attaches the menu bar "&File", "&Window", "&Help" with the three menus (helpmenu set by
    // the caller).
    void setmenubar();
    // The cross-hair cursor and a background that only the paint draws.
    void paintstyle();

private:
    Kind kind_;
    wxSize client_;        // the client area the window opens with
    bool sized_ = false;   // given that size at its first showing
    bool* openflag_ = nullptr;
    wxFrame** slot_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
