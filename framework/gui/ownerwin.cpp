// The owner window of boxes and dialogs opened without a parent of their own (see ownerwin.h).
#include "framework/gui/ownerwin.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

wxWindow* mainwin = nullptr;

bool usable(wxWindow* w) { return w && w->IsShown() && !w->IsBeingDeleted(); }

}  // namespace

void setmainwindow(wxWindow* w) { mainwin = w; }

wxWindow* mainwindow() { return mainwin; }

wxWindow* ownerwindow()
{
    // A box raised from inside a dialog (a refusal, a question of its command) opens over it.
    wxWindow* modal = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        wxDialog* d = dynamic_cast<wxDialog*>(w);
        if (d && d->IsModal() && usable(d)) modal = d;
    }
    if (modal) return modal;
    if (usable(mainwin)) return mainwin;
    wxWindow* active = wxGetActiveWindow();
    if (active) active = wxGetTopLevelParent(active);
    if (usable(active)) return active;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return usable(top) ? top : nullptr;
}
