// The symmetry loop with the real dialogs: each one made as a child of the main window, run
// and destroyed; the loop itself is the core's.
#include "symmetry/gui/getsymmetry.h"

#include "symmetry/gui/cpropsymbasic.h"
#include "symmetry/gui/csymcu.h"
#include "symmetry/gui/csymdlg.h"
#include "symmetry/symloop.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <memory>

namespace {

class WxSymmetryDialogs : public SymmetryDialogs {
public:
    explicit WxSymmetryDialogs(wxWindow* p) : parent(p) {}
    int option() override { return run<Csymdlg>(); }
    int spacegroup() override { return run<Cpropsymbasic>(); }
    int custom() override { return run<Csymcu>(); }

private:
    template <class D>
    int run()
    {
        std::unique_ptr<D> dialog(new D);
        return dialog->dodialog(parent);
    }
    wxWindow* parent;
};

// The window the dialogs open over when the caller names none: a modal dialog that is up
// (the transformation dialog's Symmetry button), else the application's top window.
wxWindow* defaultparent()
{
    wxWindow* modal = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
        wxDialog* d = dynamic_cast<wxDialog*>(w);
        if (d && d->IsModal() && d->IsShown() && !d->IsBeingDeleted()) modal = d;
    }
    if (modal) return modal;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

void getsymmetry(wxWindow* parent)
{
    if (!parent) parent = defaultparent();
    WxSymmetryDialogs dialogs(parent);
    symmetryloop(dialogs);
}
