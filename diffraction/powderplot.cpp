// The powder pattern drawing over the drawing interface, the PostScript drawer and the mouse
// read-out (see powderplot.h).
#include "diffraction/powderplot.h"

#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"   // pspatterns
#include "output/drawing.h"
#include "output/psdrawing.h"
#include "symmetry/crystalrec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const double FWHM_PER_SIGMA = 2.3548200450309493;   // 2 sqrt(2 ln 2)
const double WINDOW_U2 = 25.0;                      // a peak adds within 5 sigma
const double EMPTY_LIMIT = 1e-7;                    // below this nothing is drawn
const double UNDEFINED_2TH = 179.9999;              // a second angle that does not exist
const size_t MAXGRID = 131072;                      // samples of one curve at most

int rnd(double v) { return static_cast<int>(std::lround(v)); }

int currentrec() { return bc.irec == 1 ? 1 : 0; }

int nwaves() { return bc.nwave >= 2 ? 2 : 1; }

int reflcount(int k)
{
    const int n = bc.nrefl[k];
    return n < 0 ? 0 : (n > form[k].room() ? form[k].room() : n);
}

// A peak of one wavelength: its 2-theta and intensity.
struct Peak {
    double t;
    double I;
};

// Peaks of every reflection and wavelength in use with some intensity, sorted by 2-theta.
std::vector<Peak> sortedpeaks(int k)
{
    std::vector<Peak> p;
    const int n = reflcount(k), nw = nwaves();
    p.reserve(static_cast<size_t>(n) * nw);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < nw; ++j) {
            const _hklrec& f = form[k][i];
            if (std::isfinite(f.tth[j]) && std::isfinite(f.inten[j]) && f.inten[j] > 0.0)
                p.push_back({f.tth[j], f.inten[j]});
        }
    std::sort(p.begin(), p.end(), [](const Peak& a, const Peak& b) { return a.t < b.t; });
    return p;
}

// Whether a reflection's angle at wavelength j is one to draw: in range, and not the marker
// of a second wavelength that cannot diffract.
bool drawn(const PowderLayout& L, const _hklrec& f, int j)
{
    const double t = f.tth[j];
    if (!(t >= L.tmin && t <= L.tmax)) return false;
    return !(j == 1 && t >= UNDEFINED_2TH && !(f.inten[j] > 0.0));
}

// Bounded copy of a fixed text field that need not be terminated.
void fieldtext(char* out, size_t size, const char* field, size_t fieldsize)
{
    const size_t n = strnlen(field, fieldsize);
    snprintf(out, size, "%.*s", static_cast<int>(n), field);
}

// A drawing that draws nothing: the PostScript drawer outside a page still lays out.
class NullDrawing : public Drawing {
public:
    void line(double, double, double, double) override {}
    void polyline(const double*, const double*, int) override {}
    void circle(double, double, double, bool) override {}
    void rect(double, double, double, double, bool) override {}
    void text(double, double, const char*, double, int) override {}
    double textwidth(const char* s) override { return 0.5 * size * static_cast<double>(strlen(s)); }
    double textheight() override { return size; }
    void font(double s, bool) override { size = s; }
    void pen(double) override {}
    void grey(double) override {}
    void colour(double, double, double) override {}
    void dash(double, double) override {}
    void solid() override {}

private:
    double size = 10.0;
};

} // namespace

double powdersigma(double fwhm) { return fwhm / FWHM_PER_SIGMA; }

int PowderLayout::xof(double t) const { return x0 + rnd((t - tmin) * xsc); }

PowderLayout powderlayout(int W, int H, double dpi, int e)
{
    int& p = bc.diffont.size;
    if (p > 200 || p < -200 || (p >= -3 && p <= 3)) p = 10;
    if (bc.tthmax == 0.0) bc.tthmax = 80.0;
    if (bc.fwhm == 0.0) bc.fwhm = 0.2;

    PowderLayout L;
    L.W = W;
    L.H = H;
    L.e = e;
    L.dpi = dpi > 0.0 && std::isfinite(dpi) ? dpi : 72.0;
    L.pt = std::abs(p);
    L.F = static_cast<int>(L.pt * L.dpi / 72.0);
    L.h2 = L.F / 2;
    L.m = static_cast<int>(0.2 * L.dpi + 0.4999);
    L.tick = static_cast<int>(0.1 * L.dpi + 0.4999);
    L.top = L.m + e + 2 * L.h2 + 3 * L.F;
    L.x0 = static_cast<int>(0.3 * L.dpi + 0.4999) + 10;
    L.y0 = H + e - L.m - L.F - 2 * L.h2 - 10;

    L.tmin = std::isfinite(bc.tthmin) ? bc.tthmin : 0.0;
    L.tmax = bc.tthmax;
    // An empty or reversed range (only a damaged file gives one now) has no scale to fit.
    if (!(L.tmax > L.tmin) || !std::isfinite(L.tmax)) L.tmax = L.tmin + 80.0;
    if (bc.powfixed == 1 && bc.deginch > 0.0 && std::isfinite(bc.deginch))
        L.xsc = L.dpi / bc.deginch;
    else
        L.xsc = (W - 2 * L.x0) / (L.tmax - L.tmin);
    L.ysc = 0.9 * (L.y0 - L.top);
    return L;
}

PowderCurve powdercurve(const PowderLayout& L)
{
    PowderCurve C;
    const int k = currentrec();
    double sigma = std::fabs(powdersigma(bc.fwhm));
    if (!(sigma > 1e-6) || !std::isfinite(sigma)) sigma = 1e-6;
    const double range = L.tmax - L.tmin;
    const double unit = L.xsc > 0.0 ? 1.0 / L.xsc : range / 1000.0;   // one device unit, degrees
    double h = std::min(0.25 * sigma, unit);
    h = std::max(h, unit / 16.0);
    size_t ng = static_cast<size_t>(std::ceil(range / h));
    if (ng < 1) ng = 1;
    if (ng > MAXGRID) ng = MAXGRID;
    h = range / static_cast<double>(ng);

    const std::vector<Peak> peaks = sortedpeaks(k);
    const double reach = std::sqrt(WINDOW_U2) * sigma;

    // The regular grid: each peak adds to the samples within its reach.
    std::vector<double> grid(ng + 1, 0.0);
    for (const Peak& pk : peaks) {
        double lo = std::ceil((pk.t - reach - L.tmin) / h), hi = std::floor((pk.t + reach - L.tmin) / h);
        if (hi < 0.0 || lo > static_cast<double>(ng)) continue;
        const size_t i0 = lo < 0.0 ? 0 : static_cast<size_t>(lo);
        const size_t i1 = hi > static_cast<double>(ng) ? ng : static_cast<size_t>(hi);
        for (size_t i = i0; i <= i1; ++i) {
            const double u = (L.tmin + static_cast<double>(i) * h - pk.t) / sigma;
            if (u * u <= WINDOW_U2) grid[i] += pk.I * std::exp(-0.5 * u * u);
        }
    }

    // The centre of every peak in range, summed over its neighbours within reach.
    std::vector<double> ct, cc;
    size_t lo = 0;
    for (size_t p = 0; p < peaks.size(); ++p) {
        const double t = peaks[p].t;
        if (t < L.tmin || t > L.tmax) continue;
        while (lo < peaks.size() && peaks[lo].t < t - reach) ++lo;
        double sum = 0.0;
        for (size_t q = lo; q < peaks.size() && peaks[q].t <= t + reach; ++q) {
            const double u = (t - peaks[q].t) / sigma;
            if (u * u <= WINDOW_U2) sum += peaks[q].I * std::exp(-0.5 * u * u);
        }
        ct.push_back(t);
        cc.push_back(sum);
    }

    // Both sample sets in order of 2-theta.
    C.t.reserve(grid.size() + ct.size());
    C.c.reserve(grid.size() + ct.size());
    size_t g = 0, c = 0;
    while (g < grid.size() || c < ct.size()) {
        const double tg = g < grid.size() ? (g == ng ? L.tmax : L.tmin + static_cast<double>(g) * h) : 0.0;
        if (c >= ct.size() || (g < grid.size() && tg <= ct[c])) {
            C.t.push_back(tg);
            C.c.push_back(grid[g++]);
        } else {
            C.t.push_back(ct[c]);
            C.c.push_back(cc[c++]);
        }
    }
    for (double v : C.c)
        if (v > C.cmax) C.cmax = v;
    return C;
}

double powderbarmax(const PowderLayout& L)
{
    const int k = currentrec(), n = reflcount(k), nw = nwaves();
    double top = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < nw; ++j) {
            const _hklrec& f = form[k][i];
            if (drawn(L, f, j) && std::isfinite(f.inten[j]) && f.inten[j] > top) top = f.inten[j];
        }
    return top;
}

void drawpowder(Drawing& d, int W, int H, int out, double dpi, int e, bool colour, const char* face)
{
    // A drawing for output leaves no trace in the job state.
    std::unique_ptr<_bc> saved;
    if (out) saved.reset(new _bc(bc));

    const int k = currentrec();
    const PowderLayout L = powderlayout(W, H, dpi, e);
    bc.readout.powx0[k] = L.x0;
    bc.readout.powy0[k] = L.y0;
    bc.readout.powxsc[k] = L.xsc;
    bc.readout.powysc[k] = L.ysc;

    const bool bars = bc.powgraph == 0;
    const double V = bc.vscale > 0.0 && std::isfinite(bc.vscale) ? bc.vscale : 1.0;
    const PowderCurve C = powdercurve(L);
    const double ref = bars ? powderbarmax(L) : C.cmax;   // the relative height 1
    const bool empty = !(ref >= EMPTY_LIMIT);
    const double K = ref / V;

    double lw = bc.linewid * L.dpi;
    if (bc.linewid < 0.0001 || L.dpi < 36.0 || !(lw >= 1.0)) lw = 1.0;
    d.pen(lw);
    d.grey(0.0);
    d.solid();

    const double fscale = bc.fontscale > 0.0 && std::isfinite(bc.fontscale) ? bc.fontscale : 1.0;
    const double S = 0.8 * L.pt * L.dpi / 72.0 * fscale;   // label font size
    const int hs = std::max(1, rnd(0.5 * S));              // label grouping distance and gap
    const bool labels = bc.powindex != 0;

    if (!empty && !bars) {
        // The curve through its samples, clipped at the relative height 1.
        std::vector<double> px, py;
        px.reserve(C.t.size());
        py.reserve(C.t.size());
        for (size_t i = 0; i < C.t.size(); ++i) {
            const double x = L.xof(C.t[i]);
            const double y = L.y0 - rnd(std::min(C.c[i], K) * L.ysc / K);
            if (!px.empty() && px.back() == x && py.back() == y) continue;
            px.push_back(x);
            py.push_back(y);
        }
        d.polyline(px.data(), py.data(), static_cast<int>(px.size()));
    }

    if (!empty) {
        if (labels) {
            d.face("times");
            d.font(S, false);
        }
        const int n = reflcount(k);
        const double dashlen = std::max(3, rnd(L.dpi / 100.0));
        int labelx = -10, stack = 0;
        for (int j = nwaves() - 1; j >= 0; --j) {
            if (j == 1) {
                if (colour) d.colour(1.0, 0.0, 0.0);
                else {
                    d.grey(0.0);
                    d.dash(dashlen, dashlen);
                }
            } else {
                d.grey(0.0);
                d.solid();
            }
            for (int i = 0; i < n; ++i) {
                const _hklrec& f = form[k][i];
                if (!drawn(L, f, j)) continue;
                const int x = L.xof(f.tth[j]);
                if (j == 0 && x - labelx > hs) {
                    labelx = x;
                    stack = 0;
                }
                const double I = std::isfinite(f.inten[j]) ? f.inten[j] : 0.0;
                if (bars)
                    d.line(x, L.y0, x, L.y0 - rnd(std::max(I, 0.0) * L.ysc / ref));
                else
                    d.line(x, L.y0, x, L.y0 + L.tick / 2);
                if (j != 0 || !labels) continue;
                double v = std::max(0.0, std::min(I, K));
                // A Ka1/Ka2 doublet adds up to about 1.5 times the first line on the curve;
                // a bar stands alone.
                if (bc.radmode == 1 && !bars) v *= 1.5;
                const int hL = rnd(v * L.ysc / K);
                char lab[48];
                snprintf(lab, sizeof lab, "%d %d %d", f.h, f.k, f.l);
                const int yb = L.y0 - hL - hs - stack;
                const int tw = rnd(d.textwidth(lab));
                // Reading upwards, centred on the bar: the baseline a third of the size right.
                // A label that starts above the drawing area lies wholly outside it.
                if (yb >= 0) d.text(x + rnd(S / 3.0), yb, lab, 90.0, DRAW_LEFT);
                stack += tw + hs;
            }
        }
    }

    // The 2-theta scale on both frame lines, the numbers below the lower one.
    d.grey(0.0);
    d.solid();
    d.face(face);
    d.font(L.F, false);
    const int upper = L.top - L.m, lower = L.y0 + L.m;
    for (int deg = 0; deg <= 179; ++deg) {
        if (!(L.tmin <= deg && deg <= L.tmax + 0.1)) continue;
        const int x = L.xof(deg);
        const int len = deg % 10 == 0 ? L.tick : L.tick / 2;
        d.line(x, upper, x, upper + len);
        d.line(x, lower, x, lower - len);
        if (deg % 10 == 0) {
            char num[8];
            snprintf(num, sizeof num, "%d", deg);
            d.text(x, H - L.h2 - 10 + e, num, 0.0, DRAW_CENTRE);
        }
    }
    const int len = rnd((L.tmax - L.tmin) * L.xsc + 1.0);
    d.line(L.x0, upper, L.x0 + len, upper);
    d.line(L.x0, lower, L.x0 + len, lower);

    // The heading: title, radiation, space group and cell.
    const _symm& r = symm[k];
    const double dg = wxgen.degrad;
    char head[3][200];
    fieldtext(head[0], sizeof head[0], bc.title, sizeof bc.title);
    if (nwaves() > 1)
        snprintf(head[1], sizeof head[1], "Lambda(1): %8.5f  Lambda(2): %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1,
                 bc.lambda2, bc.vscale, bc.fwhm);
    else
        snprintf(head[1], sizeof head[1], "Lambda: %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1, bc.vscale, bc.fwhm);
    char hm[48];
    fieldtext(hm, sizeof hm, r.hmsym, sizeof r.hmsym);
    snprintf(head[2], sizeof head[2], "Space grp: %s  Direct cell: %9.4f %9.4f %9.4f %7.2f %7.2f %7.2f", hm, r.cell[0],
             r.cell[1], r.cell[2], r.cell[3] / dg, r.cell[4] / dg, r.cell[5] / dg);
    const int ascent = rnd(0.8 * L.F);
    for (int i = 0; i < 3; ++i) d.text(L.x0, e + L.h2 + i * L.F + ascent, head[i], 0.0, DRAW_LEFT);

    if (saved) bc = *saved;
}

int dmspec(int width, int height, int out, double dpi, int extra)
{
    const bool landscape = wxgen.outset.portrait == 0;
    const int W = landscape ? height : width;
    const int H = landscape ? width : height;
    if (out && wxgen.outset.devcode == 2) {
        PsDrawing d(bc.psfontname, landscape, H);
        drawpowder(d, W, H, out, dpi, extra, wxgen.outset.bwflag == 0, nullptr);
    } else {
        NullDrawing d;
        drawpowder(d, W, H, out, dpi, extra, true, nullptr);
    }
    return 1;
}

void powderreadout(int k, int mx, int my, double& tth, double& d, double& inten)
{
    k = k == 1 ? 1 : 0;
    tth = d = inten = 0.0;
    const _readout& r = bc.readout;
    const double xsc = r.powxsc[k], ysc = r.powysc[k];
    if (!(xsc != 0.0) || !(ysc != 0.0) || !std::isfinite(xsc) || !std::isfinite(ysc)) return;
    tth = (mx - r.powx0[k]) / xsc + bc.tthmin;
    if (!(tth >= 0.1)) {
        tth = 0.0;
    } else {
        const double s = std::sin(0.5 * tth * wxgen.degrad);
        d = s != 0.0 ? 0.5 * bc.lambda1 / s : 0.0;
    }
    inten = -(my - r.powy0[k]) / ysc * 100.0;
    inten = std::max(0.0, std::min(100.0, inten));
}

void powderreadouttext(int k, int mx, int my, char* buf, size_t size)
{
    if (!buf || size == 0) return;
    double tth, d, inten;
    powderreadout(k, mx, my, tth, d, inten);
    snprintf(buf, size, "2-theta:%7.2f  d-spacing:%8.4f  Intensity: %5.1f", tth, d, inten);
}

void installpowderdrawers() { pspatterns[1] = dmspec; }

namespace {
// Installed at start-up wherever the drawer is linked in.
const bool powderdrawersinstalled = (installpowderdrawers(), true);
} // namespace
