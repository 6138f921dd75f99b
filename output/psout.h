// The PostScript output channel (wxgen.psfile and the line buffer wxgen.psline) and the
// drawing primitives that turn one drawing operation into one line of PostScript in dots.
#ifndef VELDRIX_OUTPUT_PSOUT_H
#define VELDRIX_OUTPUT_PSOUT_H

// Rounds half away from zero to an int, the rounding of every dot coordinate of a page.
int psround(double v);

// Composes a line in the line buffer with a printf format. The buffer holds 127 characters
// and its terminator; a longer line is cut there rather than written past the buffer.
void psline(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes the line buffer and one line feed to the PostScript output file. Does nothing when
// no output file is open.
void psopt();

void pssetrgb();                 // drawing colour of wxgen: "%6.3f%6.3f%6.3f q"
void pssetlw(double& width);     // "%5.1f w", width in dots
void pssetgray(double level);    // "%5.3f g" after the grey transfer mapping
double pstransfer(double level); // the grey transfer mapping alone
void psmoveto(int x, int y);     // "%5d %5d m"
void pslineto(int x, int y);     // "%5d %5d l"
void psstroke();                 // "s"
void psfill();                   // "f"
void psnewpath();                // "n"

void psgsave();                  // "v"
void psgrestore();               // "r"
void psclosepath();              // "c"
void psclip();                   // "clip"
void psdoff();                   // "[] 0 d": solid lines
void psdash();                   // dash pattern from the dash length and fraction
void postoff();                  // title hook, then "end"
void poston(double, double);     // the prologue

// Polygon of the points 1 to n of polygon buffer 1 (sel 1) or 2 (any other sel), closed.
void polyps(int n, int sel);

// Move and line to a point in drawing units, through the drawing transform.
void psxmov(double& x, double& y);
void psxlin(double& x, double& y);
// Arc about a point in drawing units; angles in degrees.
void pscirc(double x, double y, double radius, double a1, double a2);

// Mode nonzero: the drawing colour becomes the current colour reference scaled by factor/255.
// Mode 0: the scaled components of the current colour reference are packed into cref.
void rgbsurf(int mode, double factor, unsigned int& cref);

#endif
