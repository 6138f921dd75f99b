// The symmetry loop with the real dialogs: each one made as a child of the main window, run
// and destroyed; the loop itself is the core's.
#include "symmetry/gui/getsymmetry.h"

#include "framework/gui/ownerwin.h"
#include "framework/jobstate.h"   // bc.isel
#include "symmetry/gui/cpropsymbasic.h"
#include "symmetry/gui/csymcu.h"
#include "symmetry/gui/csymdlg.h"
#include "symmetry/symloop.h"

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

}  // namespace

void getsymmetry(wxWindow* parent)
{
    // Without a parent of the caller's, the dialogs open over the modal dialog that is up (the
    // transformation dialog's Symmetry button), else over the main window.
    if (!parent) parent = ownerwindow();
    WxSymmetryDialogs dialogs(parent);
    // The dialogs' lists keep their selection in the job state's selector, which is the main
    // panel's selected atom outside them: the atom stays selected whatever line was chosen.
    const int atom = bc.isel;
    symmetryloop(dialogs);
    bc.isel = atom;
}
