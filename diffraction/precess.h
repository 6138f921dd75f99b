// The precession photograph of the current structure: one reciprocal layer as the precession
// camera records it, computed once (spots, absent marks, grid, limiting circles, header) and
// drawn through the drawing interface on the screen, a printout, a raster file or a
// PostScript page; and the reflection read-out that turns a click on the screen drawing
// back into a reflection.
#ifndef VELDRIX_DIFFRACTION_PRECESS_H
#define VELDRIX_DIFFRACTION_PRECESS_H

#include "diffraction/precessgeom.h"

#include <vector>

class Drawing;

// One drawn lattice point: a spot of radius r dots (outlined when the Lorentz factor was
// replaced by 2.0) or, with absent set, the mark of a systematically absent reflection.
struct PrecessSpot {
    int h = 0, k = 0, l = 0;
    int X = 0, Y = 0;       // centre, dots of the frame
    int r = 0;              // radius in dots (the mark radius for an absent reflection)
    bool absent = false;
    bool outline = false;
    double x = 0.0, y = 0.0;  // film-plane position, Angstrom^-1 (other axis up)
    double d = 0.0;         // spacing, Angstrom (0 for an absent mark)
    double F = 0.0;         // amplitude
    double Lp = 1.0;        // Lorentz-polarisation factor of the radius (1 without it)
};

// One grid segment, dots.
struct PrecessSegment {
    int X1, Y1, X2, Y2;
};

// Everything a drawing shows, in frame dots (before the landscape turn of a page).
struct PrecessPicture {
    int W = 0, H = 0;          // frame as drawn (turned for a landscape page)
    bool turned = false;       // landscape page: (X, Y) is written as (H - Y, X)
    bool page = false;         // PostScript mode
    int fh = 0, m = 0, top = 0;  // header line height, margin, top of the drawing area
    int x0 = 0, y0 = 0;        // layer centre
    bool defined = false;      // the settings give a geometry: grid, circles and spots drawn
    PrecessLayer layer;
    PrecessCamera cam;
    double S = 0.0;            // dots per Angstrom^-1
    double Q = 0.0;            // spot factor, dots per unit amplitude
    double F000 = 0.0;
    int r0 = 0;                // radius of the origin and absent marks
    bool blind = false;        // the blind circle is drawn
    int ri = 0;                // its radius
    int hax = 0, oax = 1, tax = 2, level = 0;
    std::vector<PrecessSegment> grid;
    std::vector<PrecessSpot> spots;   // absent marks and spots in drawing order
    char header[3][256] = {};
    int headery[3] = {};       // top of each header line (screen) or its baseline (page)
    double fontsize = 10.0;    // header font, dots
};

// Computes the picture of the current structure for a frame of width by height dots at dpi;
// out 0 for the screen (the read-out values of the structure are kept), nonzero for an output
// (the job state is put back as it was); extra moves the header down. page selects PostScript
// mode (landscape pages turn the frame). 0 when the scattering factors could not be read
// (nothing to draw), else 1. The current crystal-record selector is left as it was.
int precesspicture(int width, int height, int out, double dpi, int extra, bool page, PrecessPicture& pic);

// Draws a picture in frame dots (a landscape page's drawing turns the frame itself). The
// picture's page flag selects the PostScript rendering (round spots, a white blind region, an open
// origin circle); otherwise the screen rendering (square spots, a black blind disc with a
// white rim, a filled origin disc). colour: grid and marks red, else black and dashed.
// penwidth in dots. The header keeps the picture's font size where its widest line fits
// between the margins, else takes a smaller one.
void drawprecession(Drawing& d, const PrecessPicture& pic, bool colour, double penwidth);

// The photograph as PostScript into the page in progress (wxgen.psfile), for the page hook:
// width and height of the frame in dots, out nonzero for an output, the PostScript resolution
// and the header offset. 0 when the scattering factors could not be read, else 1.
int prspec(int width, int height, int out, double dpi, int extra);

// What the last screen drawing of structure rec left for its read-out: the geometry, the
// scale and origin, and the settings it was drawn with.
struct PrecessView {
    bool drawn = false;
    PrecessLayer layer;
    PrecessCamera cam;
    double S = 0.0;
    int x0 = 0, y0 = 0;
    int hax = 0, oax = 1, tax = 2, level = 0;
    bool lp = false;
};
const PrecessView& precessview(int rec);
// Forgets both views (a new document).
void precessforget();

// The read-out of a click at (px, py) client pixels on the screen drawing of structure rec:
// false when nothing was drawn yet, the click lies outside the outer circle or not within 0.2
// of a lattice spacing of a point along each axis, or the point is 0 0 0. On true, spot holds
// the indices, spacing, amplitude and the Lorentz-polarisation factor as the drawing used it.
// The scattering-factor file is read for it; its failure gives false after its message.
bool precessreadout(int rec, int px, int py, PrecessSpot& spot);

// The read-out box text of a reading: indices, d-spacing, |F|, Int = |F| Lp and Lp.
void precessreadouttext(const PrecessSpot& spot, char* buf, int size);

// A click on the screen drawing of structure rec: the read-out, shown in "Reflection Data".
// 1 when the box was shown.
int precessclick(int rec, int px, int py);

#endif
