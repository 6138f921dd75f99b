// The device-context drawing hooks: the raster output and the toolkit printout draw the
// pattern of the view kind through them on the current drawing device context.
#ifndef VELDRIX_OUTPUT_GUI_DCHOOKS_H
#define VELDRIX_OUTPUT_GUI_DCHOOKS_H

class wxDC;

// A device-context pattern drawer: width and height in device units, output flag, resolution
// in dots per inch, top offset.
using DcPatternDrawer = int (*)(wxDC* dc, int width, int height, int out, double dpi, int extra);

// The device-context drawer of each view kind: [1] powder (wxdmspec), [2] precession
// (wxprspec), [3] the structure picture (wxscenespec) ([0] unused).
extern DcPatternDrawer dcpatterns[4];

// The raster drawing hook: clears the current drawing device context to white and draws view
// kind at the drawing resolution, width by height pixels. The other arguments are not used.
void drawforraster(int, int view, int width, int height, int, int, int, int, int, int, int, int);

// The print drawing hook: draws the graph kind of the settings, width by height, on the
// current drawing device context. The first two arguments are not used.
void doprintgraph(int, int, int width, int height);

#endif
