// The pattern windows' output commands (see patternout.h).
#include "output/gui/patternout.h"

#include "framework/wxgen.h"
#include "output/gui/cpostsc.h"
#include "output/gui/craster.h"

namespace {

wxString viewtitle(int view)
{
    if (view == 3) return wxT("Structure Picture");
    return view == 2 ? wxT("Precession Diffraction") : wxT("Powder Diffraction");
}

}  // namespace

void dopsoutput(wxWindow* parent, int view)
{
    Cpostsc dlg;
    dlg.dodialog(0, view, parent, viewtitle(view));
}

void doprintout(wxWindow* parent, int view)
{
    // The print command names the graph it prints, and the pattern windows do not repaint
    // while the page is written.
    _outset& o = wxgen.outset;
    o.graphkind = view;
    o.norepaint = true;
    {
        Cpostsc dlg;
        dlg.dodialog(1, view, parent, viewtitle(view));
    }
    o.norepaint = false;
}

void dorasterout(wxWindow* parent, int view)
{
    Craster dlg;
    dlg.dodialog(view, parent, viewtitle(view));
}
