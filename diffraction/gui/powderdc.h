// The powder pattern drawn on a toolkit device context: the powder window's paint, the
// toolkit printout and raster files.
#ifndef VELDRIX_DIFFRACTION_GUI_POWDERDC_H
#define VELDRIX_DIFFRACTION_GUI_POWDERDC_H

class wxDC;

// Draws the pattern of the current structure on dc in a width x height area at dpi dots per
// inch, shifted down by extra. out 0 is the screen (second wavelength in red, the read-out
// values kept), 1 a printout or raster file (the second wavelength red only with the print
// colour flag set, else in the first pen; the job state left as it was). With out set while a PostScript page is being written (output
// device code 2) it writes the page's lines instead (dmspec). A null dc draws nothing.
// Returns 1.
int wxdmspec(wxDC* dc, int width, int height, int out, double dpi, int extra);

#endif
