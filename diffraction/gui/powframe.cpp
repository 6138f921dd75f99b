// The powder pattern window (see powframe.h).
#include "diffraction/gui/powframe.h"

#include "diffraction/gui/powderdc.h"
#include "diffraction/powderplot.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/gui/childrect.h"   // childopenrect

#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace {

// Shows the powder pattern of one structure in its own window, with a status-bar read-out that
// follows the pointer. showpowderwindow() repaints the window that the caller's slot already
// holds, or builds one, which enters itself in a shared list and leaves it on destruction.
// detachpowderwindows() and refreshpowderwindows() walk that list, so it must hold living windows
// only.
const patternframe::Kind POWDER = {1, WIN_POWDER, wxdmspec, wxT("powder diagram")};

// The powder windows alive, so that the main window can make them forget its records.
std::vector<powframe*>& livewindows()
{
    // Built at the first call; the reference returned lets callers edit this one list.
    static std::vector<powframe*> w;
    return w;
}

} // namespace

wxBEGIN_EVENT_TABLE(powframe, patternframe)
    EVT_LEFT_DOWN(powframe::Onleftdown)
    EVT_RIGHT_DOWN(powframe::Onrightdown)
    EVT_MOTION(powframe::Onmousemove)
    EVT_LEAVE_WINDOW(powframe::Onmouseleave)
wxEND_EVENT_TABLE()

powframe::powframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long /*style*/)
    : patternframe(parent, title, pos, size, POWDER)
{
    helpmenu = new wxMenu(wxMENU_TEAROFF);
    helpmenu->Append(ID_PAT_ABOUT, wxT("&About VELDRIX..."), wxT("Show about dialog"));
    helpmenu->Append(ID_PAT_HELPTOPICS, wxT("&VELDRIX Help Topics..."), wxT("Show Help Topics"));
    setmenubar();

    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, wxT("status_line"));
    // No reading until the pointer is over the drawing.
    char empty[96];
    powderreadoutempty(empty, sizeof empty);
    SetStatusText(towx(empty), 0);
    paintstyle();

    // Entered last: had an earlier step thrown, the destructor would not run to take the pointer
    // out again.
    livewindows().push_back(this);
}

powframe::~powframe()
{
    // This body runs before the base destructor, so the window leaves the list while it is still
    // whole.
    std::vector<powframe*>& w = livewindows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

void powframe::Onleftdown(wxMouseEvent& event) { event.Skip(); }

void powframe::Onrightdown(wxMouseEvent& event) { event.Skip(); }

void powframe::Onmousemove(wxMouseEvent& event)
{
    char text[96];
    // irec is the window's own structure; bc.irec may name the other one by now.
    powderreadouttext(irec, event.GetX(), event.GetY(), text, sizeof text);
    SetStatusText(towx(text), 0);
}

void powframe::Onmouseleave(wxMouseEvent& event)
{
    char text[96];
    powderreadoutempty(text, sizeof text);
    SetStatusText(towx(text), 0);
    event.Skip();
}

void powframe::OnActivate(wxActivateEvent& /*event*/) {}

void powframe::Buttonhandler(wxPoint /*p*/) {}

powframe* showpowderwindow(wxFrame* mainwin, wxFrame*& slot, bool& openflag)
{
    // Any bc.irec other than 1 counts as structure 0; k then picks winrect[WIN_POWDER] or the
    // entry after it.
    const int k = bc.irec == 1 ? 1 : 0;
    if (openflag && slot) {
        slot->Refresh(true);
        // Null if slot holds a frame of another class.
        return dynamic_cast<powframe*>(slot);
    }
    const _winpos r = childopenrect(bc.winrect[WIN_POWDER + k], 600, 400, mainwin);
    const wxString title = wxString(wxT("Powder Diffraction Pattern -")) +
                           (k == 0 ? wxT(" Original Atoms") : wxT(" Transformed Atoms"));
    powframe* w = new powframe(mainwin, title, wxPoint(r.x, r.y), wxSize(r.width, r.height), wxDEFAULT_FRAME_STYLE);
    w->attach(&openflag, &slot);
    w->Show(true);
    return w;
}

void detachpowderwindows()
{
    // Detached windows stay listed until destroyed, so refreshpowderwindows() still repaints them.
    for (powframe* w : livewindows()) w->detach();
}

void refreshpowderwindows()
{
    for (powframe* w : livewindows()) w->Refresh(true);
}
