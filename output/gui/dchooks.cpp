// The device-context drawing hooks (see dchooks.h).
#include "output/gui/dchooks.h"

#include "diffraction/gui/powderdc.h"    // wxdmspec
#include "diffraction/gui/precessdc.h"   // wxprspec
#include "structure/gui/scenedc.h"       // wxscenespec
#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"

#include <wx/brush.h>
#include <wx/dc.h>

// Routes raster and print drawing to a drawer chosen by view kind, on the device context in
// wxgui.curdc, which the caller must set first. Without a context, or for a kind outside 1 to 3,
// nothing is drawn.
DcPatternDrawer dcpatterns[4] = {nullptr, wxdmspec, wxprspec, wxscenespec};

namespace {

void drawview(int view, int width, int height)
{
    wxDC* dc = wxgui.curdc;
    if (!dc || view < 1 || view > 3 || !dcpatterns[view]) return;
    dcpatterns[view](dc, width, height, 1, wxgen.outset.drawres, 0);
}

}  // namespace

void drawforraster(int, int view, int width, int height, int, int, int, int, int, int, int, int)
{
    wxDC* dc = wxgui.curdc;
    if (!dc) return;
    // Clear fills with the background brush, so it is set first.
    dc->SetBackground(*wxWHITE_BRUSH);
    dc->Clear();
    drawview(view, width, height);
}

void doprintgraph(int, int, int width, int height) { drawview(wxgen.outset.graphkind, width, height); }
