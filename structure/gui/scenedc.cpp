// The structure picture on a device context (see scenedc.h).
#include "structure/gui/scenedc.h"

#include "framework/wxgen.h"
#include "output/gui/dcdrawing.h"
#include "structure/scenedraw.h"

#include <wx/dc.h>

// Projects the open scene through a view fitted to the target size, then has drawscene paint it on
// dc through a DcDrawing.
int wxscenespec(wxDC* dc, int width, int height, int out, double dpi, int extra)
{
    // Tested before the null checks, since this path never uses dc; the caller gets scenespec's
    // own result.
    if (out && wxgen.outset.devcode == 2) return scenespec(width, height, out, dpi, extra);
    if (!dc || !scenepicture.scene) return 0;
    const SceneView v = scenefitview(scenepicture.view, width, height);
    SceneProjection p;
    projectscene(*scenepicture.scene, v, p);
    DcDrawing d(*dc);
    drawscene(d, *scenepicture.scene, v, p, scenepicture.look);
    return 1;
}
