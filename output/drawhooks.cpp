// The PostScript drawing hook and the empty program-variant hooks (see drawhooks.h).
#include "output/drawhooks.h"

#include "diffraction/powderplot.h"   // dmspec
#include "diffraction/precess.h"      // prspec
#include "framework/wxgen.h"
#include "output/psout.h"      // psround
#include "output/psprolog.h"   // pslcap
#include "structure/scenedraw.h"   // scenespec

PsPatternDrawer pspatterns[4] = {nullptr, dmspec, prspec, scenespec};

void pspatternpage(int view, double /*xoff*/, double /*yoff*/, double width, double height)
{
    pslcap(height, width);
    // Rounded after the set-up, so that the drawer gets the frame less any reserved strip.
    const int W = psround(width), H = psround(height);
    if (view >= 1 && view <= 3 && pspatterns[view]) pspatterns[view](W, H, 1, wxgen.outset.psdpi, 0);
}

// True while the structure picture (view kind 3) is open: its drawing is three-dimensional.
bool get3D() { return scenepicture.scene != nullptr; }
void titlerecenter() {}
int presegloop(int, bool&, int&, double&) { return 0; }
void ppout(double, double, double, double) {}
