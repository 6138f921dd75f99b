// Fitting a text to the room it has: the heading lines of a pattern keep their font size where
// they fit the frame and take a smaller one where they do not, so that a narrow PostScript or
// print frame shows them whole.
#ifndef VELDRIX_OUTPUT_TEXTFIT_H
#define VELDRIX_OUTPUT_TEXTFIT_H

class Drawing;

// The font size for a text that is width wide at size: size itself where width is within
// room, else size scaled by room / width, never below minsize (nor above size). A room of 0
// or less, or a width that is no number, gives minsize and size respectively.
double fittedsize(double width, double size, double room, double minsize);

// With d's font (not bold) at size, finds the size at which the widest of the n lines fits
// room, as d measures them, sets d's font to it where it is smaller and returns it. Measures
// again after each scaling, since a device's text widths need not grow in proportion.
double fitlines(Drawing& d, const char* const* lines, int n, double size, double room, double minsize);

#endif
