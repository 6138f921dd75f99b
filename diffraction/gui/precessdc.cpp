// The precession photograph on a device context (see precessdc.h).
#include "diffraction/gui/precessdc.h"

#include "diffraction/precess.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/gui/dcdrawing.h"

// Draws the precession photograph on a device context, or hands the job to prspec() for output
// device codes 2 and 6.
int wxprspec(wxDC* dc, int width, int height, int out, double dpi, int extra)
{
    const int dev = wxgen.outset.devcode;
    // Tested before dc, since this path does not use it.
    if (out && (dev == 2 || dev == 6)) return prspec(width, height, out, dpi, extra);
    if (!dc) return 0;
    PrecessPicture pic;
    if (!precesspicture(width, height, out, dpi, extra, false, pic)) return 0;
    // Whole dots, at least 1: 300 dpi times 0.01 gives 3; 72 times 0.005 gives 0, raised to 1.
    int w = static_cast<int>(dpi * bc.linewid + 0.5);
    if (w < 1) w = 1;
    DcDrawing d(*dc);
    drawprecession(d, pic, out == 0 || wxgen.outset.prcolour != 0, w);
    return 1;
}
