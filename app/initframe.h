// The start-up window: the program's top window, open for the whole run.
#ifndef VELDRIX_APP_INITFRAME_H
#define VELDRIX_APP_INITFRAME_H

#include <wx/frame.h>

class InitPanel;

class InitFrame : public wxFrame {
public:
    InitFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~InitFrame() override;

    void OnCloseWindow(wxCloseEvent& event);

    InitPanel* panel = nullptr;   // created by the start-up right after the frame

private:
    wxDECLARE_EVENT_TABLE();
};

// The one start-up window while it exists, else null.
extern InitFrame* iniframe;

#endif
