// The other subsystems' dialogs and pattern windows behind the shell's commands.
#include "app/shelldialogs.h"

#include "diffraction/gui/cprecess.h"
#include "diffraction/gui/dopowder.h"
#include "diffraction/gui/powframe.h"
#include "diffraction/gui/preframe.h"
#include "structure/gui/ccoord.h"
#include "structure/gui/cexpand.h"
#include "structure/gui/cinputat.h"
#include "structure/gui/ctlxdlg.h"
#include "structure/gui/ctransform.h"
#include "symmetry/gui/getsymmetry.h"

int dlg_titleaxes(wxWindow* parent)
{
    Ctlxdlg dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

void dlg_getsymmetry()
{
    // The dialogs open over the modal dialog that is up, else over the main window.
    getsymmetry(nullptr);
}

int dlg_atom(int atom, bool isnew, wxWindow* parent)
{
    Cinputat dlg;
    return dlg.dodialog(atom, isnew ? 1 : 0, parent) == 1 ? 1 : 0;
}

int dlg_transform(wxWindow* parent)
{
    CTransform dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

int dlg_bonds(wxWindow* parent)
{
    Ccoord dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

int dlg_expand(wxWindow* parent)
{
    Cexpand dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

int dlg_precess(wxWindow* parent)
{
    Cprecess dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

int dlg_powder(wxWindow* parent)
{
    const int r = dopowder(parent);
    return r == 0 || r == 1 ? r : -1;
}

bool showpowder(wxFrame* mainwin, wxFrame*& slot, bool& open)
{
    powframe* w = showpowderwindow(mainwin, slot, open);
    // A pattern drawn again comes to the front: its dialog closed over the main window.
    if (w) w->tofront();
    return w != nullptr;
}
wxFrame* newprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open)
{
    return openprecesswindow(parent, which, title, rect, open);
}
