// The drawing hooks through which the output writers reach the pattern drawers, and the
// program-variant hooks of the output that this program leaves empty.
#ifndef VELDRIX_OUTPUT_DRAWHOOKS_H
#define VELDRIX_OUTPUT_DRAWHOOKS_H

// A PostScript pattern drawer: width and height in dots, output flag (1 for an output),
// resolution in dots per inch, top offset in dots.
using PsPatternDrawer = int (*)(int width, int height, int out, double dpi, int extra);

// The PostScript drawer of each view kind: [1] the powder pattern, [2] the precession
// photograph, [3] the picture of the structure ([0] unused): dmspec, prspec and scenespec.
// Null draws nothing after the body set-up.
extern PsPatternDrawer pspatterns[4];

// The PostScript drawing hook the page writer calls (installed as drawforpostsc): the body
// set-up, then the drawer of the view kind with the frame that the set-up leaves for the
// drawing (a legend strip that pslcap reserves is taken off the drawer's frame).
void pspatternpage(int view, double xoff, double yoff, double width, double height);

// Program-variant hooks, empty in this program.
bool get3D();                                                  // three-dimensional view: the picture is open
void titlerecenter();                                          // title centring: nothing
int presegloop(int view, bool& flag, int& count, double& value);   // segmented output: 0
void ppout(double xoff, double yoff, double down, double across);  // pen-plot output: nothing

#endif
