// The PostScript output channel and drawing primitives: each composes one line in the line
// buffer of wxgen and writes it with a line feed.
#include "output/psout.h"

#include "framework/fontlet.h"   // cref2rgb, rgb2cref
#include "framework/wxgen.h"
#include "output/pshooks.h"      // pstitle
#include "output/psprolog.h"     // atdict

#include <cmath>
#include <cstdarg>
#include <cstring>

int psround(double v)
{
    return static_cast<int>(std::lround(v));
}

void psline(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(wxgen.psline, sizeof wxgen.psline, format, args);
    va_end(args);
}

void psopt()
{
    if (!wxgen.psfile) return;
    // A caller may have filled the buffer itself: never read past its end.
    std::size_t len = strnlen(wxgen.psline, sizeof wxgen.psline - 1);
    std::fwrite(wxgen.psline, 1, len, wxgen.psfile);
    std::fputc('\n', wxgen.psfile);
}

static void putline(const char* text)
{
    psline("%s", text);
    psopt();
}

void pssetrgb()
{
    const double* c = wxgen.outset.psrgb;
    psline("%6.3f%6.3f%6.3f q", static_cast<double>(static_cast<float>(c[0])),
           static_cast<double>(static_cast<float>(c[1])), static_cast<double>(static_cast<float>(c[2])));
    psopt();
}

void pssetlw(double& width)
{
    psline("%5.1f w", static_cast<double>(static_cast<float>(width)));
    psopt();
}

double pstransfer(double v)
{
    if (wxgen.outset.transfermode != 1) return v;
    // Segment k covers (k/10 - 0.1, k/10]; levels at or below 0 extrapolate along segment 1.
    static const double top[10] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    const double* t = wxgen.outset.transfer;
    for (int k = 1; k <= 10; ++k) {
        if (top[k - 1] >= v) {
            double lower = top[k - 1] - 0.1;
            return t[k - 1] + (t[k] - t[k - 1]) * (v - lower) / 0.1;
        }
    }
    return 0.0;
}

void pssetgray(double level)
{
    psline("%5.3f g", static_cast<double>(static_cast<float>(pstransfer(level))));
    psopt();
}

void psmoveto(int x, int y)
{
    psline("%5d %5d m", x, y);
    psopt();
}

void pslineto(int x, int y)
{
    psline("%5d %5d l", x, y);
    psopt();
}

void psstroke() { putline("s"); }
void psfill() { putline("f"); }
void psnewpath() { putline("n"); }
void psgsave() { putline("v"); }
void psgrestore() { putline("r"); }
void psclosepath() { putline("c"); }
void psclip() { putline("clip"); }
void psdoff() { putline("[] 0 d"); }

void psdash()
{
    double len = wxgen.outset.psdpi * wxgen.outset.dashlen;
    double p = wxgen.outset.dashfrac;
    psline("[%7.3f %7.3f] %7.3f d", static_cast<double>(static_cast<float>(len * p)),
           static_cast<double>(static_cast<float>(len * (1.0 - p))),
           static_cast<double>(static_cast<float>(len * p / 2.0)));
    psopt();
}

void postoff()
{
    pstitle();
    putline("end");
}

void poston(double, double)
{
    atdict();
}

void polyps(int n, int sel)
{
    const _pspoint* buf = wxgen.polybuf[sel == 1 ? 1 : 2];
    // Point 1 is always written; a count beyond the buffer stops at its last point.
    if (n > NPOLY) n = NPOLY;
    psmoveto(buf[0].x, buf[0].y);
    for (int k = 2; k <= n; ++k) pslineto(buf[k - 1].x, buf[k - 1].y);
    psclosepath();
}

// Drawing units to dots: scale about the drawing origin, then place about the centre, turned
// a quarter for landscape.
static void drawpoint(double x, double y, int& col, int& row)
{
    const _outset& o = wxgen.outset;
    double X = (x + o.drawox) * o.drawscale;
    double Y = (y + o.drawoy) * o.drawscale;
    if (o.drawport) {
        col = psround(X * o.aspect + o.drawcx);
        row = psround(o.drawcy - Y);
    } else {
        col = psround(Y * o.aspect + o.drawcx);
        row = psround(X + o.drawcy);
    }
}

void psxmov(double& x, double& y)
{
    int col, row;
    drawpoint(x, y, col, row);
    psmoveto(col, row);
}

void psxlin(double& x, double& y)
{
    int col, row;
    drawpoint(x, y, col, row);
    pslineto(col, row);
}

void pscirc(double x, double y, double radius, double a1, double a2)
{
    int col, row;
    drawpoint(x, y, col, row);
    int r = psround(radius * wxgen.outset.drawscale);
    if (!wxgen.outset.drawport) {
        a1 += 90.0;
        a2 += 90.0;
    }
    psline("%5d %5d %5d %8.3f%8.3f a", col, row, r, static_cast<double>(static_cast<float>(a2)),
           static_cast<double>(static_cast<float>(a1)));
    psopt();
}

void rgbsurf(int mode, double factor, unsigned int& cref)
{
    unsigned int c = wxgen.outset.crefcur;
    if (mode) {
        for (int i = 0; i < 3; ++i) wxgen.outset.psrgb[i] = cref2rgb(c, i) * factor / 255.0;
    } else {
        // A factor above 1 must not carry a component into its neighbour's byte.
        int v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = psround(cref2rgb(c, i) * factor);
            v[i] = v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]);
        }
        cref = rgb2cref(v[0], v[1], v[2]);
    }
}
