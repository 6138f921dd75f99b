// Program-variant hooks of the PostScript page; in this program they add nothing.
#include "output/pshooks.h"

unsigned int getbackground()
{
    // White: the pattern drawers draw their axes and labels in black, so a black background
    // fill would hide the whole drawing.
    return 0xffffffu;
}

double getdeltyp(double)
{
    return 0.0;
}

void pstitle() {}
void psfont() {}
void psdictfonts() {}

void prsets(double&, double&, double&, double&, int&, int&, int&, int&) {}
