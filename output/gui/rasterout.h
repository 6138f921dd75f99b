// Raster file output: the pattern drawn off screen into a bitmap of the frame's size and
// saved by the toolkit as BMP, PCX, TIFF or PNG; and a bitmap saved as PNG or copied to the
// clipboard.
#ifndef VELDRIX_OUTPUT_GUI_RASTEROUT_H
#define VELDRIX_OUTPUT_GUI_RASTEROUT_H

class wxBitmap;

// Draws view kind (1 powder, 2 precession) into a bitmap of width by height pixels (rounded)
// and saves it under the name the user chooses, as the raster file type of the settings says.
void wximgout(int view, double width, double height);

// Mode 0: saves the bitmap as a PNG file the user names; any other mode copies it to the
// primary selection.
void wxscreenfile(int mode, wxBitmap& bitmap);

// Does nothing.
void drawforwximgout();

#endif
