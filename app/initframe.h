// The start-up window: the program's top window, open for the whole run and the parent of the
// main window. Several of its handlers serve the other frames as well.
#ifndef VELDRIX_APP_INITFRAME_H
#define VELDRIX_APP_INITFRAME_H

#include "framework/fontlet.h"   // _winpos

#include <wx/frame.h>

class InitPanel;
class wxMenu;
class wxMenuBar;

// Command ids of the start-up window's menus.
enum {
    ID_INIT_MNEW = 18436,
    ID_INIT_MOPEN = 18438,
    ID_INIT_MRECENT = 18443,
    ID_INIT_MIMPORT = 18440,
    ID_INIT_MPAGESETUP = 18441,
    ID_INIT_MEXIT = 18437,
    ID_INIT_MHELP = 18439
};

class InitFrame : public wxFrame {
public:
    InitFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~InitFrame() override;

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnMRUFile(wxCommandEvent& event);
    void OnButImport(wxCommandEvent& event);
    void OnPanelImport(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnSettingsMenu(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // Moves the window to the stored rectangle, corrected, and gives it a client area of the
    // stored size, enlarged where the panel's controls and picture need more room to show whole.
    void applyrect(const _winpos& stored);
    // The window's place and client-area size, flag 0: what the next start opens it with.
    _winpos keptrect() const;
    // The client-area size that shows every control and the picture of the panel whole, with
    // the panel's left margin kept on the right and below.
    wxSize contentsize() const;

    InitPanel* panel = nullptr;   // created by the start-up right after the frame
    wxMenu* filemenu = nullptr;
    wxMenu* helpmenu = nullptr;
    wxMenu* recentmenu = nullptr;
    wxMenu* settingsmenu = nullptr;
    wxMenuBar* menubar = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

// The one start-up window while it exists, else null.
extern InitFrame* iniframe;

// Creates a start-up window titled after the program, with its panel, at the stored rectangle
// (see InitFrame::applyrect); it is not shown yet and not stored in iniframe.
InitFrame* makeinitframe(const _winpos& stored);

#endif
