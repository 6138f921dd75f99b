// Program-variant hooks of the PostScript page: background colour, legend size, title and
// font additions. This program adds nothing through them.
#ifndef VELDRIX_OUTPUT_PSHOOKS_H
#define VELDRIX_OUTPUT_PSHOOKS_H

unsigned int getbackground();    // packed colour of the page background
double getdeltyp(double size);   // extra legend extent for a font of size dots
void pstitle();                  // title lines at the end of a page
void psfont();                   // font definitions inside the prologue
void psdictfonts();              // font dictionary at the end of the prologue
// Page set-up of a PostScript page: frame offsets and extents, and their rounded values.
void prsets(double& xoff, double& yoff, double& width, double& height, int& W, int& H, int& X, int& Y);

#endif
