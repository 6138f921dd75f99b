// The precession pattern window (see preframe.h).
#include "diffraction/gui/preframe.h"

#include "diffraction/gui/precessdc.h"
#include "diffraction/precess.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "output/drawhooks.h"           // pspatterns
#include "output/gui/dchooks.h"         // dcpatterns

#include <wx/menu.h>

namespace {

// Shows the precession photograph of one structure in its own window and answers a click of either
// mouse button with a reflection read-out. openprecesswindow() installs the drawing hooks, builds
// the window with bc.irec switched to the wanted structure, then attaches the caller's flag and
// pointer before showing it.
const int VIEW_PRECESSION = 2;

const patternframe::Kind PRECESSION = {VIEW_PRECESSION, WIN_PRECESS, wxprspec, wxT("precession diagram")};

} // namespace

wxBEGIN_EVENT_TABLE(preframe, patternframe)
    EVT_LEFT_DOWN(preframe::Onleftdown)
    EVT_RIGHT_DOWN(preframe::Onrightdown)
wxEND_EVENT_TABLE()

preframe::preframe(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long /*style*/)
    : patternframe(parent, title, pos, size, PRECESSION)
{
    helpmenu = new wxMenu;
    helpmenu->Append(ID_PAT_HELPTOPICS, wxT("&VELDRIX Help Topics...\tCtrl+H"), wxT("Show Help Topics"));
    helpmenu->AppendSeparator();
    helpmenu->Append(ID_PAT_ABOUT, wxT("&About VELDRIX...\tCtrl+A"), wxT("Show about dialog"));
    setmenubar();
    paintstyle();
}

void preframe::Onleftdown(wxMouseEvent& event) { Buttonhandler(event.GetPosition()); }

void preframe::Onrightdown(wxMouseEvent& event) { Buttonhandler(event.GetPosition()); }

void preframe::Buttonhandler(wxPoint p) { precessclick(irec, p.x, p.y); }

preframe* openprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open,
                            wxFrame** slot)
{
    // Both hook tables are indexed by the view number that PRECESSION also carries; opening
    // another window just stores the same pointers again.
    pspatterns[VIEW_PRECESSION] = prspec;
    dcpatterns[VIEW_PRECESSION] = wxprspec;
    const int keep = bc.irec;
    // The constructor takes its structure from bc.irec, so the choice is set only around that call
    // and the old value put back; any which other than 1 means structure 0.
    bc.irec = which == 1 ? 1 : 0;
    preframe* w = new preframe(dynamic_cast<wxFrame*>(parent), towx(title), wxPoint(rect.x, rect.y),
                               wxSize(rect.width, rect.height), wxDEFAULT_FRAME_STYLE);
    bc.irec = keep;
    w->attach(open, slot);
    w->Show(true);
    return w;
}
