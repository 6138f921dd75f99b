// The structure picture drawn on a toolkit device context: the toolkit printout and raster
// files of the picture window.
#ifndef VELDRIX_STRUCTURE_GUI_SCENEDC_H
#define VELDRIX_STRUCTURE_GUI_SCENEDC_H

class wxDC;

// Draws the open picture (scenepicture) in its view, fitted to width x height; while a
// PostScript page is being written (output device code 2) it writes the page's lines instead
// (scenespec). Nothing without an open picture or a dc. Returns 1 when drawn.
int wxscenespec(wxDC* dc, int width, int height, int out, double dpi, int extra);

#endif
