// The powder pattern drawing over the drawing interface: the layout of the frame, the 2-theta
// scale, the curve and the bars, the PostScript drawer and the mouse read-out (see
// powderplot.h). The heading and the page scale are in powderplotheading.cpp, what is kept of a
// structure between drawings in powderplotstore.cpp, the labels in powderplotlabels.cpp.
#include "diffraction/powderplot.h"

#include "diffraction/powderlabels.h"
#include "diffraction/powderplotlabels.h"
#include "diffraction/powderplotstore.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"    // pspatterns
#include "output/drawing.h"
#include "output/drawroom.h"
#include "output/psdrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

using namespace powderdetail;

namespace {

const double FWHM_PER_SIGMA = 2.3548200450309493;   // 2 sqrt(2 ln 2)

} // namespace


double powdersigma(double fwhm) { return fwhm / FWHM_PER_SIGMA; }

int PowderLayout::xof(double t) const { return x0 + rnd((t - tmin) * xsc); }

PowderLayout powderlayout(int W, int H, double dpi, int e) { return powderlayout(W, H, dpi, e, 1.0); }

PowderLayout powderlayout(int W, int H, double dpi, int e, double scale)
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
    L.scale = scale > 0.0 && scale <= 1.0 ? scale : 1.0;
    L.pt = std::abs(p);
    // Texts, margins and ticks at the page's scale; the x scale of a fixed scale is the true
    // one, in degrees per inch of the target.
    const double tdpi = L.dpi * L.scale;
    L.F = static_cast<int>(L.pt * tdpi / 72.0);
    L.h2 = L.F / 2;
    L.m = static_cast<int>(0.2 * tdpi + 0.4999);
    L.tick = static_cast<int>(0.1 * tdpi + 0.4999);
    L.top = L.m + e + 2 * L.h2 + 3 * L.F;
    L.x0 = static_cast<int>(0.3 * tdpi + 0.4999) + (L.scale < 1.0 ? rnd(10.0 * L.scale) : 10);
    L.y0 = H + e - L.m - L.F - 2 * L.h2 - (L.scale < 1.0 ? rnd(10.0 * L.scale) : 10);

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

int powdertickstep(double tmin, double tmax)
{
    static const int steps[] = {1, 2, 5, 10, 20};
    const double lo = std::isfinite(tmin) ? std::max(0.0, std::ceil(tmin)) : 0.0;
    const double hi = std::isfinite(tmax) ? std::min(179.0, std::floor(tmax + 0.1)) : 179.0;
    for (int s : steps) {
        int count = 0;
        for (double d = lo; d <= hi; ++d)
            if (static_cast<int>(d) % s == 0) ++count;
        if (count <= 10) return s;
    }
    return 20;
}

double powderlabelsize(const PowderLayout& L)
{
    const double fscale = bc.fontscale > 0.0 && std::isfinite(bc.fontscale) ? bc.fontscale : 1.0;
    // Four fifths of the text's, but where the page shrank to text that can just be read, never
    // below that size (nor above the labels' own size).
    double S = 0.8 * L.pt * L.dpi * L.scale / 72.0 * fscale;
    if (L.scale < 1.0 && L.F >= POWDER_READTEXT)
        S = std::max(S, std::min(static_cast<double>(POWDER_READTEXT), S / L.scale));
    return S;
}

namespace {

// The data's pen on d, black and solid: the settings' line width at the layout's resolution, one
// device unit where that is thinner or the resolution coarse. Returns its width.
double datapen(Drawing& d, const PowderLayout& L)
{
    double lw = bc.linewid * L.dpi;
    if (bc.linewid < 0.0001 || L.dpi < 36.0 || !(lw >= 1.0)) lw = 1.0;
    d.pen(lw);
    d.grey(0.0);
    d.solid();
    return lw;
}

// Room above the data for the labels: the strongest reflection's label has room above the
// highest point drawn, where the frame is too low for it the data take less of its height
// (L.ysc). Where they would take less than half of it, the frame has no labels (false): a label
// of a weaker reflection alone would read as the strongest's. The next strongest peaks' labels,
// and the stacks of those closer than a label's width, have room above their own peaks too, the
// data taking down to a third of the height for them.
bool makelabelroom(Drawing& d, const PowderStore& st, PowderLayout& L, const PowderCurve& C, double K, double ref,
                   bool bars, double S, int hs, double lw, int upper)
{
    const double len = strongestlabel(d, st, L, S);
    const double below = upper + L.tick + std::ceil(0.5 * lw);   // the frame's ticks
    const double clear = std::ceil(0.5 * lw) + hs;
    const double room = std::floor(L.y0 - below - clear - len) - 1.0;
    const double least = 0.5 * L.ysc;
    if (len > 0.0 && room < L.ysc) {
        if (room < least) return false;
        L.ysc = room;
    }
    L.ysc = roomforpeaks(d, st, L, C, K, ref, bars, S, hs, below, clear, 0.7 * least);
    return true;
}

// The boxes of the heading's lines, which the labels keep clear of. Sets d's font to the
// heading's.
std::vector<LabelBox> headingboxes(Drawing& d, const PowderLayout& L, const std::vector<std::string>& head, int e,
                                   const char* face)
{
    d.face(face);
    d.font(L.F, false);
    std::vector<LabelBox> keepout;
    for (size_t i = 0; i < head.size(); ++i) {
        LabelBox b;
        b.x1 = L.x0;
        b.x2 = L.x0 + d.textwidth(head[i].c_str());
        b.y1 = e + L.h2 + static_cast<int>(i) * L.F;
        b.y2 = b.y1 + L.F;
        if (!head[i].empty()) keepout.push_back(b);
    }
    return keepout;
}

// The highest point of what is drawn above the baseline in each column of the drawing (y, down):
// the curve's segments or the bars. The labels stand above it.
class DrawnTops {
public:
    explicit DrawnTops(int W)
    {
        drawroom(W > 0 ? static_cast<size_t>(W) : 0, sizeof(int));
        reach.assign(W > 0 ? static_cast<size_t>(W) : 0, std::numeric_limits<int>::max());
    }
    // What is drawn reaches y over the columns x1 to x2.
    void rise(int x1, int x2, int y)
    {
        if (x1 > x2) std::swap(x1, x2);
        x1 = std::max(x1, 0);
        x2 = std::min(x2, static_cast<int>(reach.size()) - 1);
        for (int x = x1; x <= x2; ++x) reach[x] = std::min(reach[x], y);
    }
    std::vector<int> reach;
};

// The curve through its samples, clipped at the relative height 1 (K): its points are worked out
// from the samples (a large cell's has one at every peak) only when the samples, the layout or
// the height scale changed since the last drawing.
void drawcurve(Drawing& d, PowderStore& st, const PowderLayout& L, const PowderCurve& C, double K, DrawnTops& tops)
{
    PowderStore::Drawn& dc = st.drawn;
    if (!dc.valid || dc.samples != st.samples || dc.x0 != L.x0 || dc.y0 != L.y0 || !samebits(dc.xsc, L.xsc) ||
        !samebits(dc.ysc, L.ysc) || !samebits(dc.tmin, L.tmin) || !samebits(dc.K, K)) {
        dc.valid = false;
        dc.px.clear();
        dc.py.clear();
        drawroom(C.t.size(), 2 * sizeof(double));
        for (size_t i = 0; i < C.t.size(); ++i) {
            const double x = L.xof(C.t[i]);
            const double y = L.y0 - rnd(std::min(C.c[i], K) * L.ysc / K);
            if (!dc.px.empty() && dc.px.back() == x && dc.py.back() == y) continue;
            dc.px.push_back(x);
            dc.py.push_back(y);
        }
        dc.samples = st.samples;
        dc.x0 = L.x0;
        dc.y0 = L.y0;
        dc.xsc = L.xsc;
        dc.ysc = L.ysc;
        dc.tmin = L.tmin;
        dc.K = K;
        dc.valid = true;
    }
    const std::vector<double>& px = dc.px;
    const std::vector<double>& py = dc.py;
    d.polyline(px.data(), py.data(), static_cast<int>(px.size()));
    for (size_t i = 0; i < px.size(); ++i) {
        const size_t j = i + 1 < px.size() ? i + 1 : i;
        tops.rise(static_cast<int>(px[i]), static_cast<int>(px[j]), static_cast<int>(std::min(py[i], py[j])));
    }
}

// The bars (on the scale ref) or marks, one line to a column of the target: where reflections
// share a column the tallest bar covers the others' pixels, and one mark stands for all. The
// second wavelength's in its pen (PowderSecondPen). Leaves the pen black and solid.
void drawbars(Drawing& d, PowderStore& st, const PowderLayout& L, int second, bool bars, double ref,
              DrawnTops& tops)
{
    const double dashlen = std::max(3, rnd(L.dpi * L.scale / 100.0));
    for (int j = st.nw - 1; j >= 0; --j) {
        if (j == 1 && second == POWDER_KA2_RED) {
            d.colour(1.0, 0.0, 0.0);
        } else if (j == 1 && second == POWDER_KA2_DASHED) {
            d.grey(0.0);
            d.dash(dashlen, dashlen);
        } else {
            d.grey(0.0);
            d.solid();
        }
        for (const Tick& t : ticksof(st, L, j, bars ? ref : 0.0)) {
            if (bars) {
                d.line(t.x, L.y0, t.x, L.y0 - t.height);
                tops.rise(t.x, t.x, L.y0 - t.height);
            } else {
                d.line(t.x, L.y0, t.x, L.y0 + L.tick / 2);
            }
        }
    }
    d.grey(0.0);
    d.solid();
}

// The ticks hanging from the upper frame line (upper) as boxes the labels keep clear of: the
// labels may rise to the frame line between them. Returns half the pen's width, by which the
// ticks reach further.
int addtickboxes(const PowderLayout& L, int upper, double lw, std::vector<LabelBox>& keepout)
{
    const int step = powdertickstep(L.tmin, L.tmax), half = static_cast<int>(std::ceil(0.5 * lw));
    for (int deg = 0; deg <= 179; ++deg) {
        if (!(L.tmin <= deg && deg <= L.tmax + 0.1)) continue;
        LabelBox b;
        b.x1 = L.xof(deg) - half;
        b.x2 = L.xof(deg) + half;
        b.y1 = upper;
        b.y2 = upper + (deg % step == 0 ? L.tick : L.tick / 2) + half;
        keepout.push_back(b);
    }
    return half;
}

// The 2-theta scale on both frame lines (upper and lower), the numbers below the lower one at
// the multiples of the step the range asks for, in the heading's face.
void drawscale(Drawing& d, const PowderLayout& L, int H, int e, const char* face, int upper, int lower)
{
    d.grey(0.0);
    d.solid();
    d.face(face);
    d.font(L.F, false);
    const int step = powdertickstep(L.tmin, L.tmax);
    for (int deg = 0; deg <= 179; ++deg) {
        if (!(L.tmin <= deg && deg <= L.tmax + 0.1)) continue;
        const int x = L.xof(deg);
        const bool major = deg % step == 0;
        const int len = major ? L.tick : L.tick / 2;
        d.line(x, upper, x, upper + len);
        d.line(x, lower, x, lower - len);
        if (major) {
            char num[8];
            snprintf(num, sizeof num, "%d", deg);
            d.text(x, H - L.h2 - (L.scale < 1.0 ? rnd(10.0 * L.scale) : 10) + e, num, 0.0, DRAW_CENTRE);
        }
    }
    const int len = rnd((L.tmax - L.tmin) * L.xsc + 1.0);
    d.line(L.x0, upper, L.x0 + len, upper);
    d.line(L.x0, lower, L.x0 + len, lower);
}

} // namespace

void drawpowder(Drawing& d, int W, int H, int out, double dpi, int e, int second, const char* face)
{
    // A drawing for output leaves no trace in the job state, also when it ends early because
    // memory ran out.
    std::unique_ptr<_bc> saved;
    if (out) saved.reset(new _bc(bc));
    struct PutBack {
        std::unique_ptr<_bc>& saved;
        ~PutBack()
        {
            if (saved) bc = *saved;
        }
    } putback{saved};

    const int k = currentrec();
    std::vector<std::string> head;
    PowderLayout L = powderpagelayout(d, W, H, dpi, e, face, &head);

    PowderStore& st = takeinput(k);
    const bool bars = bc.powgraph == 0;
    const double V = bc.vscale > 0.0 && std::isfinite(bc.vscale) ? bc.vscale : 1.0;
    const PowderCurve& C = curveof(st, L);
    const double ref = bars ? barmaxof(st, L) : C.cmax;   // the relative height 1
    const bool empty = !(ref >= EMPTY_LIMIT);
    const double K = ref / V;
    const double lw = datapen(d, L);

    const double S = powderlabelsize(L);
    // The labels' gap from what is drawn and from one another, and their stacks' grouping
    // distance: a third of their size.
    const int hs = std::max(1, static_cast<int>(std::floor(S / 3.0)));
    const int upper = L.top - L.m, lower = L.y0 + L.m;
    const bool labels = bc.powindex != 0 && !empty && makelabelroom(d, st, L, C, K, ref, bars, S, hs, lw, upper);
    bc.readout.powx0[k] = L.x0;
    bc.readout.powy0[k] = L.y0;
    bc.readout.powxsc[k] = L.xsc;
    bc.readout.powysc[k] = L.ysc;

    std::vector<LabelBox> keepout = headingboxes(d, L, head, e, face);
    const int ascent = rnd(0.8 * L.F);
    DrawnTops tops(W);
    if (!empty && !bars) drawcurve(d, st, L, C, K, tops);
    if (!empty) {
        drawbars(d, st, L, second, bars, ref, tops);
        if (labels) {
            const int half = addtickboxes(L, upper, lw, keepout);
            drawlabels(d, st, L, K, S, hs, lw, bars, tops.reach, keepout, upper + half);
        }
    }
    drawscale(d, L, H, e, face, upper, lower);
    for (size_t i = 0; i < head.size(); ++i)
        d.text(L.x0, e + L.h2 + static_cast<int>(i) * L.F + ascent, head[i].c_str(), 0.0, DRAW_LEFT);
}

int powderdevicepen(int out) { return out == 0 || wxgen.outset.prcolour != 0 ? POWDER_KA2_RED : POWDER_KA2_FIRST; }

void drawpowderdevice(Drawing& d, int width, int height, int out, double dpi, int extra)
{
    drawpowder(d, width, height, out, dpi, extra, powderdevicepen(out), bc.diffont.face);
}

int dmspec(int width, int height, int out, double dpi, int extra)
{
    const bool landscape = wxgen.outset.portrait == 0;
    const int W = landscape ? height : width;
    const int H = landscape ? width : height;
    if (out && wxgen.outset.devcode == 2) {
        PsDrawing d(bc.psfontname, landscape, H);
        drawpowder(d, W, H, out, dpi, extra, wxgen.outset.bwflag == 0 ? POWDER_KA2_RED : POWDER_KA2_DASHED, nullptr);
    } else {
        NullDrawing d;
        drawpowder(d, W, H, out, dpi, extra, POWDER_KA2_RED, nullptr);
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

void powderreadoutempty(char* buf, size_t size)
{
    if (!buf || size == 0) return;
    snprintf(buf, size, "2-theta:%7s  d-spacing:%8s  Intensity: %5s", "-", "-", "-");
}

void installpowderdrawers() { pspatterns[1] = dmspec; }

namespace {
// Installed at start-up wherever the drawer is linked in.
const bool powderdrawersinstalled = (installpowderdrawers(), true);
} // namespace
