// The program's icon: a unit cell with its atoms, drawn through the drawing interface, so that
// the desktop icon comes from the program's own output code (tools/make_icons.sh).
#ifndef VELDRIX_OUTPUT_APPICON_H
#define VELDRIX_OUTPUT_APPICON_H

#include "output/drawing.h"

// Draws the icon into a square of size device units at the origin: a body-centred cell seen
// obliquely, its back edges first, then the atoms from the farthest to the nearest, then the
// front edges.
void drawappicon(Drawing& d, double size);

#endif
