// Drawing the picture of a structure on any drawing target (screen, printout, raster, EPS):
// shaded spheres, sticks and cell edges in the painter's order, labels and the heading.
#ifndef VELDRIX_STRUCTURE_SCENEDRAW_H
#define VELDRIX_STRUCTURE_SCENEDRAW_H

#include "structure/scene.h"

#include <vector>

class Drawing;

struct SceneLook {
    bool labels = false;     // every atom's label on its sphere
    bool heading = true;     // title and group at the top
};

// Draws the scene as the view shows it, p being the view's projection.
void drawscene(Drawing& d, const Scene& s, const SceneView& v, const SceneProjection& p, const SceneLook& look);
// For each atom of the projection, whether its label is drawn: not where its middle lies under
// the disc of a nearer atom, which hides it.
std::vector<char> scenelabelsshown(const SceneProjection& p);

// The colour a site's sphere takes: its main occupant's, lighter where the site is partly
// held or shared (0..1 each).
void scenecolour(const SceneAtom& a, double rgb[3]);

// The heading's lines: the title, and "Space grp: " with the group's name.
void sceneheading(const Scene& s, std::string lines[2]);

// The picture the window shows, which the PostScript, print and raster outputs draw: set by
// the picture window while it is open (null otherwise), with its view and look.
struct ScenePicture {
    const Scene* scene = nullptr;
    SceneView view;
    SceneLook look;
};
extern ScenePicture scenepicture;

// The PostScript drawer of the picture (view kind 3), as the pattern drawers are called:
// width and height in dots, output flag, resolution, top offset.
int scenespec(int width, int height, int out, double dpi, int extra);

#endif
