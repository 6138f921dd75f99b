// The other subsystems' dialogs and pattern windows behind the shell's commands.
#include "app/shelldialogs.h"

#include "app/docentry.h"   // notavailable
#include "diffraction/gui/cprecess.h"
#include "diffraction/gui/dopowder.h"
#include "diffraction/gui/powframe.h"
#include "diffraction/gui/preframe.h"
#include "structure/gui/ctransform.h"
#include "symmetry/gui/getsymmetry.h"

int dlg_titleaxes(wxWindow* /*parent*/)
{
    notavailable("Title/Axes");
    return DLG_MISSING;
}

int dlg_getsymmetry()
{
    // The dialogs open over the modal dialog that is up, else over the program's top window.
    getsymmetry(nullptr);
    return 1;
}

int dlg_atom(int /*atom*/, bool /*isnew*/, wxWindow* /*parent*/)
{
    notavailable("Atom input");
    return DLG_MISSING;
}

int dlg_transform(wxWindow* parent)
{
    CTransform dlg;
    return dlg.dodialog(parent) == 1 ? 1 : 0;
}

int dlg_bonds(wxWindow* /*parent*/)
{
    notavailable("Bond Lengths and Angles");
    return DLG_MISSING;
}

int dlg_expand(wxWindow* /*parent*/)
{
    notavailable("Expand Layers");
    return DLG_MISSING;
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
    return showpowderwindow(mainwin, slot, open) != nullptr;
}
wxFrame* newprecesswindow(wxWindow* parent, int which, const char* title, const _winpos& rect, bool* open)
{
    return openprecesswindow(parent, which, title, rect, open);
}
