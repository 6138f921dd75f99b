// Layer expansion: stretches the input structure along one axis so that its layers keep their
// geometry and the extra length becomes empty space between them.
#ifndef VELDRIX_STRUCTURE_EXPAND_H
#define VELDRIX_STRUCTURE_EXPAND_H

// Settings of the Expand Layers dialog, kept while the program runs.
extern double expfac;   // expansion factor, initially 2.0
extern int iexpand;     // axis 0 a, 1 b, 2 c, initially 2
extern int nxdiv;       // number of planes, initially 1
extern bool atzero;     // expand at zero, initially true
extern double toler;    // tolerance in fractional coordinates, initially 0.0001

// Applies the settings to crystal record 0 and inat[0]. A factor that is not above zero would
// collapse or invert the cell, and an axis outside 0-2 names none: both leave the structure
// unchanged and return false.
bool expand();

#endif
