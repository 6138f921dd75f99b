// The place a child window of the main window opens at.
#include "framework/gui/childrect.h"

#include "framework/winrect.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/toplevel.h>

_winpos childopenrect(const _winpos& stored, int defwidth, int defheight, wxWindow* parent)
{
    wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (!top || !top->IsShown()) return fixwinrect(stored, defwidth, defheight);
    MainPlace main;
    const wxPoint p = top->GetPosition();
    const wxSize s = top->GetSize();
    main.frame = _winpos{p.x, p.y, s.GetWidth(), s.GetHeight(), 0};
    // The client area starts below the menu bar.
    main.menubottom = top->ClientToScreen(wxPoint(0, 0)).y;
    int open = 0;   // the main window's child windows on the screen
    for (wxWindow* c : top->GetChildren())
        if (c->IsTopLevel() && c->IsShown() && dynamic_cast<wxFrame*>(c)) ++open;
    const int d = wxDisplay::GetFromWindow(top);
    const wxRect screen = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetClientArea();
    return childwinrect(stored, defwidth, defheight, main, screen.GetRight() + 1, screen.GetBottom() + 1, open);
}
