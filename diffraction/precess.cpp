// The precession photograph: preparation (scattering factors, unit cell, font, layout), the
// layer geometry with its spots, absent marks and grid, the drawing through the drawing
// interface, the read-out values of a screen drawing, and the reflection read-out.
#include "diffraction/precess.h"

#include "diffraction/precesssettings.h"  // precessaxisname
#include "diffraction/scatfac.h"
#include "framework/angles.h"   // todegrees
#include "framework/jobstate.h"
#include "framework/modelutil.h"          // dspace
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/drawing.h"
#include "output/drawroom.h"
#include "output/psdrawing.h"
#include "output/textfit.h"          // fitlines
#include "structure/atoms.h"               // uc
#include "structure/tempfac.h"            // recip
#include "structure/unitcell.h"
#include "symmetry/absences.h"            // testhkl, killsggroup
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"            // setupsggroup
#include "symmetry/symbolshow.h"          // groupname

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const double MMINCH = 0.03937;      // inches per millimetre of the film scale
const int MAXINDEX = 500;           // lattice rows looked at each way along each axis, at most

PrecessView views[2];

int currentrec() { return bc.irec == 1 ? 1 : 0; }

int floorint(double v)
{
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return static_cast<int>(floor(v));
}

// The job state's table pointer and the unit cell for one structure-factor run; the table
// and the cell are released, and the unit-cell-built flag put back, when it goes.
class SfacRun {
public:
    SfacRun(int rec, int entries) : table(static_cast<size_t>(entries) * SCATVALS, 0.0), keepliston(bc.liston)
    {
        bc.scattab = table.data();
        ok = getscat() != 0;
        if (!ok) return;
        bc.liston = 0;
        ucarray();
        int n = rec == 0 ? bc.inatcnt : bc.newcnt;
        if (n < 0) n = 0;
        unitcell(rec, n, bc.uccnt);
        bc.liston = keepliston;
        // The sites, the cell and the table stay as they are for every spot of the picture.
        plan = std::make_unique<SfacPlan>();
    }
    ~SfacRun()
    {
        free(uc);
        uc = nullptr;
        bc.uccnt = 0;
        bc.uccap = 0;
        bc.scattab = nullptr;
    }
    double amplitude(int h, int k, int l, double d)
    {
        double A = 0.0, B = 0.0;
        const double f2 = plan->calc(h, k, l, d, A, B);
        return f2 > 0.0 && std::isfinite(f2) ? sqrt(f2) : 0.0;
    }

    bool ok = false;

private:
    std::vector<double> table;
    int keepliston;
    std::unique_ptr<SfacPlan> plan;
};

// Index of lattice point (i, j) of the level in h, k, l.
void indices(int hax, int oax, int tax, int i, int j, int level, int hkl[3])
{
    hkl[hax] = i;
    hkl[oax] = j;
    hkl[tax] = level;
}

void headertexts(PrecessPicture& pic, int hax, int oax)
{
    const _symm& r = symm[currentrec()];
    snprintf(pic.header[0], sizeof pic.header[0], "%.*s", static_cast<int>(strnlen(bc.title, sizeof bc.title)), bc.title);
    const char* hn = hax >= 0 && hax <= 2 ? precessaxisname[hax] : "?";
    const char* on = oax >= 0 && oax <= 2 ? precessaxisname[oax] : "?";
    snprintf(pic.header[1], sizeof pic.header[1],
             "Hor. axis: %s  Other axis: %s  Level: %d  Lambda: %8.5f  Mu angle: %5.1f  Xtl-film(mm): %5.1f", hn, on,
             bc.prelevel, bc.prelambda, bc.preangle, bc.prefilm);
    // The group named as every heading and window names it (the powder pattern's too): the
    // table's symbol of the setting its lines form, blanks, not the record's underscores, and
    // the type's symbol where the record keeps none.
    const std::string group = groupname(r);
    snprintf(pic.header[2], sizeof pic.header[2], "Space group: %.*s  Direct cell: %9.4f %9.4f %9.4f %7.2f %7.2f %7.2f",
             static_cast<int>(std::min<size_t>(group.size(), 47)), group.c_str(), r.cell[0], r.cell[1], r.cell[2],
             todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
}

// The lattice rows and points to look at: every point of the level within the outer circle.
struct Ranges {
    int ilo, ihi, jlo, jhi;
};

Ranges latticeranges(const PrecessLayer& L, double R)
{
    Ranges g;
    g.jlo = floorint((-R - L.sy) / L.by) - 1;
    g.jhi = floorint((R - L.sy) / L.by) + 2;
    const double b1 = g.jlo * L.bx, b2 = g.jhi * L.bx;
    const double bmin = b1 < b2 ? b1 : b2, bmax = b1 < b2 ? b2 : b1;
    g.ilo = floorint((-R - L.sx - bmax) / L.a) - 1;
    g.ihi = floorint((R - L.sx - bmin) / L.a) + 2;
    // A cell far too large for the film: the rows nearest the centre only, never an endless walk.
    auto bound = [](int& lo, int& hi) {
        if (lo < -MAXINDEX) lo = -MAXINDEX;
        if (hi > MAXINDEX) hi = MAXINDEX;
        if (hi < lo) hi = lo;
    };
    bound(g.ilo, g.ihi);
    bound(g.jlo, g.jhi);
    return g;
}

// The header font for the resolution (a size out of range taken as 10 points), the margin,
// the top of the drawing area below the three header lines, and the layer centre.
void framepicture(PrecessPicture& pic, double dpi)
{
    int& size = bc.diffont.size;
    if (size > 200 || size < -200 || (size >= -3 && size <= 3)) size = 10;
    const int fpt = static_cast<int>(size * dpi / 72.0);
    pic.fh = abs(fpt);
    pic.fontsize = fabs(size * dpi / 72.0);
    pic.m = static_cast<int>(dpi * 0.1 + 0.4999);
    pic.top = 3 * pic.fh + pic.fh / 2 + pic.m;
    pic.x0 = pic.m + (pic.W - 2 * pic.m) / 2;
    pic.y0 = pic.top + (pic.H - pic.m - pic.top) / 2;
}

// The layer the settings name, the camera for it and the scale (fitted to the frame, or the
// film's); defined when all of them are and the reciprocal cell has real edges. Returns the
// shortest reciprocal edge.
double placelayer(PrecessPicture& pic, int rec, double dpi)
{
    recip();
    const _symm& r = symm[rec];
    const double minedge = fmin(r.rcell[0], fmin(r.rcell[1], r.rcell[2]));
    pic.hax = bc.prehax;
    pic.oax = bc.preoax;
    pic.tax = precessthird(bc.prehax, bc.preoax);
    pic.level = bc.prelevel;
    double gstar[9];
    if (reciprocalmetric(r.cell, gstar) && pic.level >= 0)
        pic.layer = precesslayer(gstar, pic.hax, pic.oax, pic.tax, pic.level);
    if (pic.layer.valid) pic.cam = precesscamera(bc.preangle, bc.prelambda, pic.layer.height);
    const double R = pic.cam.R;
    if (pic.cam.valid) {
        if (bc.prescale != 0)
            pic.S = fmin(pic.H - pic.m - pic.top, pic.W - 2 * pic.m) * 0.5 / R;
        else
            pic.S = bc.prefix * bc.prefilm * dpi * MMINCH * bc.prelambda;
    }
    pic.defined = pic.layer.valid && pic.cam.valid && pic.S > 0.0 && std::isfinite(pic.S) && minedge > 0.0 &&
                  std::isfinite(minedge);
    return minedge;
}

// What a screen drawing leaves for the read-out of structure rec: the job state's values and
// the view (scale 0 where the picture is not defined).
void keepreadout(const PrecessPicture& pic, int rec)
{
    const double S = pic.defined ? pic.S : 0.0;
    const double R = pic.cam.R;
    const PrecessLayer& L = pic.layer;
    _readout& ro = bc.readout;
    ro.prsc[rec] = S;
    ro.prhstep[rec] = L.a;
    ro.prostepx[rec] = L.bx;
    ro.prostepy[rec] = L.by;
    ro.pr2sin[rec] = 2.0 * pic.cam.smu;
    ro.prcirc[rec] = pic.cam.smu * pic.cam.smu - pic.cam.rho * pic.cam.rho;
    ro.prsin[rec] = pic.cam.smu;
    ro.prr2[rec] = R * R;
    ro.prx0[rec] = pic.x0;
    ro.pry0[rec] = pic.y0;
    PrecessView& v = views[rec];
    v = PrecessView();
    v.drawn = pic.defined;
    v.layer = L;
    v.cam = pic.cam;
    v.S = S;
    v.x0 = pic.x0;
    v.y0 = pic.y0;
    v.hax = pic.hax;
    v.oax = pic.oax;
    v.tax = pic.tax;
    v.level = pic.level;
    v.lp = bc.prelp != 0;
}

// The grid: every lattice row of the ranges, each way, as far as it runs within the outer
// circle; a row that misses the circle draws nothing.
void gridlines(PrecessPicture& pic, const Ranges& g)
{
    const PrecessLayer& L = pic.layer;
    const double S = pic.S;
    double rr = pic.cam.R;
    auto segment = [&](double pa, double qa, double pb, double qb) {
        double e1 = 0, f1 = 0, e2 = 0, f2 = 0;
        if (circlesq(rr, pa, qa, pb, qb, e1, f1, e2, f2) != 2) return;
        pic.grid.push_back({pic.x0 + precessround(e1 * S), pic.y0 - precessround(f1 * S),
                            pic.x0 + precessround(e2 * S), pic.y0 - precessround(f2 * S)});
    };
    for (int i = g.ilo; i <= g.ihi; ++i)
        segment(i * L.a + g.jhi * L.bx + L.sx, g.jhi * L.by + L.sy, i * L.a + g.jlo * L.bx + L.sx, g.jlo * L.by + L.sy);
    for (int j = g.jlo; j <= g.jhi; ++j)
        segment(g.ihi * L.a + j * L.bx + L.sx, j * L.by + L.sy, g.ilo * L.a + j * L.bx + L.sx, j * L.by + L.sy);
}

// The spot of lattice point (i, j) of the layer, when it lies within the outer circle and the
// frame and outside the blind region: an absent mark, or a spot of its amplitude (with the
// Lorentz-polarization factor when asked) that is at least one dot wide; maxr bounds a radius.
void addspot(PrecessPicture& pic, SfacRun& run, int i, int j, bool absences, int maxr)
{
    const PrecessLayer& L = pic.layer;
    const double R = pic.cam.R;
    const double S = pic.S;
    const bool lp = bc.prelp != 0;
    int hkl[3];
    indices(pic.hax, pic.oax, pic.tax, i, j, pic.level, hkl);
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0) return;
    const double x = i * L.a + j * L.bx + L.sx;
    const double y = j * L.by + L.sy;
    if (x * x + y * y > R * R) return;
    const int X = pic.x0 + precessround(x * S);
    const int Y = pic.y0 - precessround(y * S);
    if (X > pic.W - pic.m || X < pic.m || Y > pic.H - pic.m || Y < pic.top) return;
    const double s = pic.cam.lambda * sqrt(x * x + y * y);
    if (lp && pic.level != 0 && pic.cam.rhoi > s) return;
    PrecessSpot sp;
    sp.h = hkl[0];
    sp.k = hkl[1];
    sp.l = hkl[2];
    sp.X = X;
    sp.Y = Y;
    sp.x = x;
    sp.y = y;
    // An absence forced through the Friedel mate in a group centric at the origin (a glide
    // that is a screw axis times the inversion) comes back negative; -1 alone is the engine's
    // error, counted as present.
    const int absent = absences ? testhkl(hkl[0], hkl[1], hkl[2]) : 0;
    if (absent > 0 || absent < -1) {
        sp.absent = true;
        sp.r = pic.r0;
        pic.spots.push_back(sp);
        return;
    }
    sp.d = dspace(hkl[0], hkl[1], hkl[2]);
    sp.F = run.amplitude(hkl[0], hkl[1], hkl[2], sp.d);
    double rad = sp.F * pic.Q;
    if (lp) {
        const double Lf = precesslorentz(pic.cam, x, y, sp.outline);
        sp.Lp = Lf * precesspolar(pic.cam.lambda, sp.d);
        rad *= sp.Lp;
    }
    sp.r = precessround(fmin(rad, static_cast<double>(maxr)));
    if (sp.r < 1) return;
    pic.spots.push_back(sp);
}

// The marks of a defined picture: the origin mark's size, the spot factor from F(000), the
// blind circle, the grid, and a spot for every lattice point of the ranges (which
// latticeranges bounds, so a cell far too large for the film is no endless walk).
void drawlayer(PrecessPicture& pic, SfacRun& run, double minedge)
{
    const double S = pic.S;
    pic.r0 = precessround(0.2 * S * minedge);
    pic.F000 = run.amplitude(0, 0, 0, 1e20);
    pic.Q = pic.F000 > 0.0 ? 0.5 * bc.preint * S * minedge / pic.F000 : 0.0;
    const bool lp = bc.prelp != 0;
    pic.blind = pic.level != 0 && lp;
    if (pic.level != 0) pic.ri = static_cast<int>(fmin(pic.cam.rhoi * S / pic.cam.lambda + 0.5, 1e9));
    const Ranges g = latticeranges(pic.layer, pic.cam.R);
    const int maxr = 4 * (pic.W + pic.H) + 100;
    if (bc.pregrid) gridlines(pic, g);
    // Room for a spot at every lattice point of the ranges, at most.
    drawroom(static_cast<size_t>(g.ihi - g.ilo + 1) * static_cast<size_t>(g.jhi - g.jlo + 1), sizeof(PrecessSpot));
    const bool absences = bc.preext != 0 && setupsggroup() != 0;
    for (int i = g.ilo; i <= g.ihi; ++i)
        for (int j = g.jlo; j <= g.jhi; ++j) addspot(pic, run, i, j, absences, maxr);
    if (bc.preext != 0) killsggroup();
}

// The header texts and where each of the three lines stands.
void placeheader(PrecessPicture& pic, int extra, bool page, double dpi)
{
    headertexts(pic, pic.hax, pic.oax);
    int y1 = extra + pic.fh / 2;
    if (page) y1 += static_cast<int>(dpi * 0.1);
    for (int n = 0; n < 3; ++n) pic.headery[n] = y1 + n * pic.fh;
}

} // namespace

int precesspicture(int width, int height, int out, double dpi, int extra, bool page, PrecessPicture& pic)
{
    pic = PrecessPicture();
    const int rec = currentrec();
    const int keeprec = bc.irec;
    pic.page = page;
    pic.turned = page && wxgen.outset.portrait == 0;
    pic.W = pic.turned ? height : width;
    pic.H = pic.turned ? width : height;
    if (!(dpi > 0.0) || !std::isfinite(dpi)) dpi = 72.0;

    // An output leaves the job state as it found it, the screen's read-out values included.
    std::unique_ptr<_bc> saved;
    if (out) saved.reset(new _bc(bc));
    // Put back when the picture is made, also when it ends early because memory ran out.
    struct PutBack {
        std::unique_ptr<_bc>& saved;
        int keeprec;
        ~PutBack()
        {
            if (saved) bc = *saved;
            bc.irec = keeprec;
        }
    } putback{saved, keeprec};

    SfacRun run(rec, PRECSCAT);
    if (!run.ok) return 0;
    framepicture(pic, dpi);
    const double minedge = placelayer(pic, rec, dpi);
    if (!out) keepreadout(pic, rec);
    if (pic.defined) drawlayer(pic, run, minedge);
    placeheader(pic, extra, page, dpi);
    return 1;
}

void drawprecession(Drawing& d, const PrecessPicture& pic, bool colour, double penwidth)
{
    auto gridcolour = [&]() {
        if (colour) d.colour(1.0, 0.0, 0.0);
        else d.grey(0.0);
    };
    auto black = [&]() {
        if (colour) d.colour(0.0, 0.0, 0.0);
        else d.grey(0.0);
    };
    d.face(bc.diffont.face);
    d.font(pic.fontsize, false);
    d.pen(penwidth);

    if (pic.defined) {
        gridcolour();
        if (!colour) d.dash(pic.page ? 6.0 : 1.0, pic.page ? 6.0 : 2.0);
        for (const PrecessSegment& s : pic.grid) d.line(s.X1, s.Y1, s.X2, s.Y2);
        d.solid();

        if (pic.blind) {
            if (pic.page) {
                d.grey(1.0);
                d.circle(pic.x0, pic.y0, pic.ri, true);
            } else {
                black();
                d.circle(pic.x0, pic.y0, pic.ri, true);
                d.grey(1.0);
                d.circle(pic.x0, pic.y0, pic.ri, false);
            }
        }
        if (!pic.page) {
            black();
            d.circle(pic.x0, pic.y0, pic.r0, true);
        }
        gridcolour();
        d.circle(pic.x0, pic.y0, pic.r0, false);

        for (const PrecessSpot& s : pic.spots) {
            if (s.absent) {
                if (!pic.page) {
                    d.grey(1.0);
                    d.circle(s.X, s.Y, s.r, true);
                }
                gridcolour();
                d.circle(s.X, s.Y, s.r, false);
                continue;
            }
            black();
            if (pic.page) d.circle(s.X, s.Y, s.r, !s.outline);
            else d.rect(s.X - s.r, s.Y - s.r, 2 * s.r + 1, 2 * s.r + 1, !s.outline);
        }
    }

    black();
    // The header in the picture's font where its widest line fits between the margins, else in
    // a smaller one.
    const char* const lines[3] = {pic.header[0], pic.header[1], pic.header[2]};
    fitlines(d, lines, 3, pic.fontsize, pic.W - 2 * pic.m, 1.0);
    for (int n = 0; n < 3; ++n) {
        // A page places the baseline at the line's y, the screen the top of the line.
        const double y = pic.page ? pic.headery[n] : pic.headery[n] + pic.fh;
        if (pic.header[n][0]) d.text(pic.m, y, pic.header[n], 0.0, DRAW_LEFT);
    }
}

int prspec(int width, int height, int out, double dpi, int extra)
{
    PrecessPicture pic;
    if (!precesspicture(width, height, out, dpi, extra, true, pic)) return 0;
    PsDrawing d(bc.psfontname, pic.turned, pic.H);
    drawprecession(d, pic, wxgen.outset.bwflag == 0, fmax(1.0, dpi * bc.linewid));
    return 1;
}

const PrecessView& precessview(int rec) { return views[rec == 1 ? 1 : 0]; }

void precessforget()
{
    views[0] = PrecessView();
    views[1] = PrecessView();
}

bool precessreadout(int rec, int px, int py, PrecessSpot& spot)
{
    rec = rec == 1 ? 1 : 0;
    const PrecessView& v = views[rec];
    if (!v.drawn || !(v.S > 0.0)) return false;
    const double u = (px - v.x0) / v.S;
    const double w = (v.y0 - py) / v.S;
    if (u * u + w * w > v.cam.R * v.cam.R) return false;
    int i = 0, j = 0;
    if (!precessindices(v.layer, u, w, i, j)) return false;
    int hkl[3];
    indices(v.hax, v.oax, v.tax, i, j, v.level, hkl);
    if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0) return false;

    const int keeprec = bc.irec;
    bc.irec = rec;
    bool done = false;
    {
        SfacRun run(rec, MAXSCAT);
        if (run.ok) {
            spot = PrecessSpot();
            spot.h = hkl[0];
            spot.k = hkl[1];
            spot.l = hkl[2];
            spot.x = i * v.layer.a + j * v.layer.bx + v.layer.sx;
            spot.y = j * v.layer.by + v.layer.sy;
            spot.X = v.x0 + precessround(spot.x * v.S);
            spot.Y = v.y0 - precessround(spot.y * v.S);
            recip();   // the temperature factors use the reciprocal edges of this structure
            spot.d = dspace(hkl[0], hkl[1], hkl[2]);
            spot.F = run.amplitude(hkl[0], hkl[1], hkl[2], spot.d);
            spot.Lp = 1.0;
            if (v.lp) {
                const double Lf = precesslorentz(v.cam, spot.x, spot.y, spot.outline);
                spot.Lp = Lf * precesspolar(v.cam.lambda, spot.d);
            }
            done = true;
        }
    }
    bc.irec = keeprec;
    return done;
}

void precessreadouttext(const PrecessSpot& s, char* buf, int size)
{
    if (!buf || size <= 0) return;
    snprintf(buf, static_cast<size_t>(size), "Indices: %d  %d  %d \nd-spacing:  %f \n|F|:  %f \nInt:  %f \nLp:  %f", s.h,
             s.k, s.l, s.d, s.F, s.F * s.Lp, s.Lp);
}

int precessclick(int rec, int px, int py)
{
    PrecessSpot s;
    if (!precessreadout(rec, px, py, s)) return 0;
    char text[256];
    precessreadouttext(s, text, sizeof text);
    ui().message(text, "Reflection Data");
    return 1;
}
