// The powder pattern on a device context (see powderdc.h).
#include "diffraction/gui/powderdc.h"

#include "diffraction/powderplot.h"
#include "framework/wxgen.h"
#include "output/gui/dcdrawing.h"

#include <wx/dc.h>

int wxdmspec(wxDC* dc, int width, int height, int out, double dpi, int extra)
{
    if (out && wxgen.outset.devcode == 2) return dmspec(width, height, out, dpi, extra);
    if (!dc) return 1;
    DcDrawing d(*dc);
    drawpowderdevice(d, width, height, out, dpi, extra);
    return 1;
}
