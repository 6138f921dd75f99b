// The precession photograph drawn on a toolkit device context: the precession window's paint,
// the toolkit printout and raster files.
#ifndef VELDRIX_DIFFRACTION_GUI_PRECESSDC_H
#define VELDRIX_DIFFRACTION_GUI_PRECESSDC_H

class wxDC;

// Draws the photograph of the current structure on dc in a width x height area at dpi dots
// per inch, the header moved down by extra. out 0 is the screen (grid and marks red, the
// read-out values kept); nonzero an output (red only with the print colour flag, the job state
// left as it was). With out set while a PostScript page is being written (output device code
// 2 or 6) it writes the page's lines instead (prspec). 0 when the scattering factors could not
// be read (nothing drawn), else 1; a null dc draws nothing.
int wxprspec(wxDC* dc, int width, int height, int out, double dpi, int extra);

#endif
