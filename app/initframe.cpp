// The start-up window.
#include "app/initframe.h"

#include "framework/wxgen.h"

InitFrame* iniframe = nullptr;

wxBEGIN_EVENT_TABLE(InitFrame, wxFrame)
    EVT_CLOSE(InitFrame::OnCloseWindow)
wxEND_EVENT_TABLE()

InitFrame::InitFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
}

InitFrame::~InitFrame()
{
    if (iniframe == this) iniframe = nullptr;
}

// Keeps the window's rectangle for the next start, then destroys it, which ends the program.
void InitFrame::OnCloseWindow(wxCloseEvent& /*event*/)
{
    const wxPoint p = GetPosition();
    const wxSize s = GetSize();
    wxgen.initpos = _winpos{p.x, p.y, s.GetWidth(), s.GetHeight(), 0};
    Destroy();
    iniframe = nullptr;
}
