// The pattern windows' output commands: a PostScript page (to the spooler or an EPS file), a
// print through the toolkit's printing, and a raster file. view 1 is the powder pattern, 2 the
// precession photograph; each command runs its output dialog over parent and writes the
// pattern of the structure the window shows (irec of bc set by the caller).
#ifndef VELDRIX_OUTPUT_GUI_PATTERNOUT_H
#define VELDRIX_OUTPUT_GUI_PATTERNOUT_H

class wxWindow;

void dopsoutput(wxWindow* parent, int view);
void doprintout(wxWindow* parent, int view);
void dorasterout(wxWindow* parent, int view);

#endif
