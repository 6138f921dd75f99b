// The powder pattern drawing over the drawing interface, the PostScript drawer and the mouse
// read-out (see powderplot.h).
#include "diffraction/powderplot.h"

#include "diffraction/powderlabels.h"
#include "framework/angles.h"   // todegrees
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"    // pspatterns
#include "output/drawing.h"
#include "output/drawroom.h"
#include "output/psdrawing.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // groupname

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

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

// One reflection as the drawing uses it: its 2-theta and intensity at each wavelength in use
// (the second left 0 with one wavelength) and its indices.
struct Refl {
    double tth[2];
    double inten[2];
    int h, k, l;
};

// Whether a reflection's angle at wavelength j is one to draw: in range, and not the marker
// of a second wavelength that cannot diffract.
bool drawn(const PowderLayout& L, const Refl& f, int j)
{
    const double t = f.tth[j];
    if (!(t >= L.tmin && t <= L.tmax)) return false;
    return !(j == 1 && t >= UNDEFINED_2TH && !(f.inten[j] > 0.0));
}

// "h k l" of a label. Three indices of one digit each and no sign read apart one blank from
// another ("1 0 0"); any other label has them two blanks apart, so that in a proportional face,
// where a blank is narrower than a digit, no minus sign touches the index before it and no two
// indices read as one ("1  -1  0" and "1  1  11", never "1-10" or "11 11"). A large cell asks
// for it tens of thousands of times. buf holds at least 38 characters.
void hkltext(char* buf, int h, int k, int l)
{
    char* p = buf;
    const int v[3] = {h, k, l};
    const bool plain = h >= 0 && h <= 9 && k >= 0 && k <= 9 && l >= 0 && l <= 9;
    for (int i = 0; i < 3; ++i) {
        if (i) {
            *p++ = ' ';
            if (!plain) *p++ = ' ';
        }
        long n = v[i];
        if (n < 0) {
            *p++ = '-';
            n = -n;
        }
        char digits[12];
        int m = 0;
        do {
            digits[m++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && m < 11);
        while (m > 0) *p++ = digits[--m];
    }
    *p = '\0';
}

// Bounded copy of a fixed text field that need not be terminated.
void fieldtext(char* out, size_t size, const char* field, size_t fieldsize)
{
    const size_t n = strnlen(field, fieldsize);
    snprintf(out, size, "%.*s", static_cast<int>(n), field);
}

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

namespace {

// One bar or mark as drawn: its column and, for a bar, its height (device units).
struct Tick {
    int x;
    int height;
};

// A reflection in the order in which its label is placed, with the label's text.
struct Ranked {
    int idx;          // in the list
    double I;         // its intensity at the first wavelength
    char lab[24];     // "h k l"; empty when longer (made when it is drawn)
};

// What the drawing of one structure was last made from, and what it computed from it: the
// reflections bit for bit as the list held them, and from these the peaks in order of 2-theta
// and the labels in order of strength; the sums at the peaks' centres for one width and range;
// the samples on the regular grid and the merged curve for one step as well. A repaint or a
// resize takes all of it as it is while the list and the settings it depends on stay.
struct PowderStore {
    bool valid = false;
    int nw = 0;
    std::vector<Refl> refl;
    std::vector<Peak> peaks;
    std::vector<Ranked> ranked;
    // The reflections in order of their first 2-theta (list order among equal ones).
    std::vector<int> byangle;
    // The lengths of the reflections' labels, in list order (-1 where not yet measured), in the
    // label font of size widthsize on a device whose digits, minus and blank measure widthprobe.
    std::vector<double> widths;
    double widthsize = 0.0, widthprobe = 0.0;
    // The labels as last placed, and what their places were worked out from: the frame's layout,
    // the label font and what is drawn in each column. A repaint takes them as they are.
    struct Placed {
        bool valid = false;
        int x0 = 0, y0 = 0, upper = 0, hs = 0;
        double xsc = 0.0, tmin = 0.0, tmax = 0.0, K = 0.0, S = 0.0, probe = 0.0, across = 0.0, lw = 0.0;
        double fwhm = 0.0;
        bool bars = false;
        int radmode = 0;
        std::vector<int> reach;
        std::vector<LabelBox> keepout;
        std::vector<int> refl, xs;      // each shown label's reflection and its peak's column,
        std::vector<LabelPlace> at;     // in order of 2-theta, and where it stands
    } placed;
    bool centred = false;
    double sigma = 0.0, tmin = 0.0, tmax = 0.0;
    std::vector<double> ct, cc;
    bool sampled = false;
    double h = 0.0;
    size_t ng = 0;
    PowderCurve curve;
    unsigned samples = 0;   // counts the samplings of curve, so that what was drawn from it knows
    // The curve as last drawn: its points on the target for one layout and height scale, kept
    // until the samples, the layout or the scale change.
    struct Drawn {
        bool valid = false;
        unsigned samples = 0;
        int x0 = 0, y0 = 0;
        double xsc = 0.0, ysc = 0.0, tmin = 0.0, K = 0.0;
        std::vector<double> px, py;
    } drawn;
    // The reflections of each wavelength that have a bar or mark, in order of 2-theta, and
    // the columns their bars or marks took in the last drawing's layout.
    std::vector<Peak> marks[2];
    struct Columns {
        bool valid = false;
        int x0 = 0;
        double xsc = 0.0, tmin = 0.0, tmax = 0.0, ysc = 0.0, ref = 0.0;
        std::vector<Tick> ticks;
    } columns[2];
};

PowderStore& powderstore(int k)
{
    static PowderStore store[2];
    return store[k == 1 ? 1 : 0];
}

bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Strength of a reflection for its label: its intensity at the first wavelength.
double strength(const Refl& r) { return std::isfinite(r.inten[0]) ? r.inten[0] : 0.0; }

// The store of structure k, taken anew from its list when the list or the wavelengths in use
// have changed since.
PowderStore& takeinput(int k)
{
    PowderStore& s = powderstore(k);
    const int n = reflcount(k), nw = nwaves();
    bool same = s.valid && s.nw == nw && s.refl.size() == static_cast<size_t>(n);
    for (int i = 0; same && i < n; ++i) {
        const _hklrec& f = form[k][i];
        const Refl& r = s.refl[i];
        for (int j = 0; j < nw; ++j)
            if (!samebits(r.tth[j], f.tth[j]) || !samebits(r.inten[j], f.inten[j])) same = false;
        if (r.h != f.h || r.k != f.k || r.l != f.l) same = false;
    }
    if (same) return s;

    // Marked valid only once whole: a store left half built by a failed allocation is
    // built again at the next paint.
    s = PowderStore();
    s.nw = nw;
    drawroom(static_cast<size_t>(n), sizeof(Refl));
    s.refl.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const _hklrec& f = form[k][i];
        Refl& r = s.refl[i];
        for (int j = 0; j < 2; ++j) {
            r.tth[j] = j < nw ? f.tth[j] : 0.0;
            r.inten[j] = j < nw ? f.inten[j] : 0.0;
        }
        r.h = f.h;
        r.k = f.k;
        r.l = f.l;
    }
    s.peaks.reserve(static_cast<size_t>(n) * nw);
    for (const Refl& r : s.refl)
        for (int j = 0; j < nw; ++j)
            if (std::isfinite(r.tth[j]) && std::isfinite(r.inten[j]) && r.inten[j] > 0.0)
                s.peaks.push_back({r.tth[j], r.inten[j]});
    std::sort(s.peaks.begin(), s.peaks.end(), [](const Peak& a, const Peak& b) { return a.t < b.t; });
    for (int j = 0; j < nw; ++j) {
        std::vector<Peak>& m = s.marks[j];
        m.reserve(static_cast<size_t>(n));
        for (const Refl& r : s.refl) {
            const double t = r.tth[j];
            if (!std::isfinite(t) || (j == 1 && t >= UNDEFINED_2TH && !(r.inten[j] > 0.0))) continue;
            m.push_back({t, std::isfinite(r.inten[j]) ? r.inten[j] : 0.0});
        }
        std::stable_sort(m.begin(), m.end(), [](const Peak& a, const Peak& b) { return a.t < b.t; });
    }

    std::vector<double> strengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) strengths[i] = strength(s.refl[i]);
    const std::vector<int> order = strongestfirst(strengths);
    s.byangle.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s.byangle[i] = i;
    std::stable_sort(s.byangle.begin(), s.byangle.end(),
                     [&](int a, int b) {
                         const double ta = s.refl[a].tth[0], tb = s.refl[b].tth[0];
                         return (std::isfinite(ta) ? ta : HUGE_VAL) < (std::isfinite(tb) ? tb : HUGE_VAL);
                     });
    s.ranked.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Refl& r = s.refl[order[i]];
        char lab[48];
        hkltext(lab, r.h, r.k, r.l);
        s.ranked[i].idx = order[i];
        s.ranked[i].I = r.inten[0];
        if (strlen(lab) < sizeof s.ranked[i].lab) memcpy(s.ranked[i].lab, lab, strlen(lab) + 1);
        else s.ranked[i].lab[0] = '\0';
    }
    s.valid = true;
    return s;
}

// The sum at the centre of every peak in [tmin, tmax], over its neighbours within reach.
void centresums(PowderStore& s, double sigma, double tmin, double tmax)
{
    const std::vector<Peak>& peaks = s.peaks;
    const double reach = std::sqrt(WINDOW_U2) * sigma;
    const size_t first = std::lower_bound(peaks.begin(), peaks.end(), tmin,
                                          [](const Peak& p, double t) { return p.t < t; }) - peaks.begin();
    size_t last = first;
    while (last < peaks.size() && peaks[last].t <= tmax) ++last;
    s.ct.assign(last - first, 0.0);
    s.cc.assign(last - first, 0.0);
    {
        const long b = 0, e = static_cast<long>(last - first);
        const double t0 = e > 0 ? peaks[first].t : 0.0;
        size_t lo = std::lower_bound(peaks.begin(), peaks.end(), t0 - reach,
                                     [](const Peak& p, double t) { return p.t < t; }) - peaks.begin();
        for (long p = b; p < e; ++p) {
            const double t = peaks[first + p].t;
            while (lo < peaks.size() && peaks[lo].t < t - reach) ++lo;
            double sum = 0.0;
            for (size_t q = lo; q < peaks.size() && peaks[q].t <= t + reach; ++q) {
                const double u = (t - peaks[q].t) / sigma;
                if (u * u <= WINDOW_U2) sum += peaks[q].I * std::exp(-0.5 * u * u);
            }
            s.ct[p] = t;
            s.cc[p] = sum;
        }
    }
}

// The regular grid of ng + 1 samples h apart from tmin: each sample adds the peaks within
// reach in 2-theta order, as if each peak in turn added to the samples it reaches.
std::vector<double> gridsums(const std::vector<Peak>& peaks, double sigma, double tmin, double h, size_t ng)
{
    const double reach = std::sqrt(WINDOW_U2) * sigma;
    drawroom(ng + 1, sizeof(double));
    std::vector<double> grid(ng + 1, 0.0);
    {
        const long b = 0, e = static_cast<long>(ng + 1);
        // Every peak whose reach meets samples b to e - 1, with a step's margin either side.
        const double tlo = tmin + (static_cast<double>(b) - 1.0) * h - reach;
        const double thi = tmin + (static_cast<double>(e) + 1.0) * h + reach;
        size_t p = std::lower_bound(peaks.begin(), peaks.end(), tlo,
                                    [](const Peak& q, double t) { return q.t < t; }) - peaks.begin();
        for (; p < peaks.size() && peaks[p].t <= thi; ++p) {
            const Peak& pk = peaks[p];
            const double lo = std::ceil((pk.t - reach - tmin) / h), hi = std::floor((pk.t + reach - tmin) / h);
            if (hi < static_cast<double>(b) || lo > static_cast<double>(e - 1)) continue;
            const size_t i0 = lo < static_cast<double>(b) ? static_cast<size_t>(b) : static_cast<size_t>(lo);
            const size_t i1 = hi > static_cast<double>(e - 1) ? static_cast<size_t>(e - 1) : static_cast<size_t>(hi);
            for (size_t i = i0; i <= i1; ++i) {
                const double u = (tmin + static_cast<double>(i) * h - pk.t) / sigma;
                if (u * u <= WINDOW_U2) grid[i] += pk.I * std::exp(-0.5 * u * u);
            }
        }
    }
    return grid;
}

} // namespace

namespace {

// The curve of the store's reflections in layout L (see powdercurve).
const PowderCurve& curveof(PowderStore& s, const PowderLayout& L)
{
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

    if (!s.centred || !samebits(s.sigma, sigma) || !samebits(s.tmin, L.tmin) || !samebits(s.tmax, L.tmax)) {
        centresums(s, sigma, L.tmin, L.tmax);
        s.centred = true;
        s.sigma = sigma;
        s.tmin = L.tmin;
        s.tmax = L.tmax;
        s.sampled = false;
    }
    if (s.sampled && samebits(s.h, h) && s.ng == ng) return s.curve;

    const std::vector<double> grid = gridsums(s.peaks, sigma, L.tmin, h, ng);
    const std::vector<double>& ct = s.ct;
    const std::vector<double>& cc = s.cc;

    // Both sample sets in order of 2-theta.
    PowderCurve& C = s.curve;
    s.sampled = false;   // until the curve is whole
    C = PowderCurve();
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
    s.sampled = true;
    ++s.samples;
    s.h = h;
    s.ng = ng;
    return C;
}

// The largest intensity of the store's reflections drawn in layout L (in range, any wavelength
// in use): the scale of the bars, on which the strongest bar reaches the relative height 1.
double barmaxof(const PowderStore& s, const PowderLayout& L)
{
    double top = 0.0;
    for (const Refl& f : s.refl)
        for (int j = 0; j < s.nw; ++j)
            if (drawn(L, f, j) && std::isfinite(f.inten[j]) && f.inten[j] > top) top = f.inten[j];
    return top;
}

// The bars or marks of wavelength j in layout L, one to a column: in each column the tallest
// bar of the reflections there (heights on the scale ref; 0 for marks), in order of x. Kept
// until the layout's origin, scales or range or ref change.
const std::vector<Tick>& ticksof(PowderStore& s, const PowderLayout& L, int j, double ref)
{
    PowderStore::Columns& c = s.columns[j == 1 ? 1 : 0];
    if (c.valid && c.x0 == L.x0 && samebits(c.xsc, L.xsc) && samebits(c.tmin, L.tmin) && samebits(c.tmax, L.tmax) &&
        samebits(c.ysc, L.ysc) && samebits(c.ref, ref))
        return c.ticks;
    c.valid = true;
    c.x0 = L.x0;
    c.xsc = L.xsc;
    c.tmin = L.tmin;
    c.tmax = L.tmax;
    c.ysc = L.ysc;
    c.ref = ref;
    c.ticks.clear();
    const std::vector<Peak>& m = s.marks[j == 1 ? 1 : 0];
    auto it = std::lower_bound(m.begin(), m.end(), L.tmin, [](const Peak& p, double t) { return p.t < t; });
    // x grows with 2-theta: the reflections of one column come together.
    double strongest = 0.0;
    for (; it != m.end() && it->t <= L.tmax; ++it) {
        const int x = L.xof(it->t);
        const double I = std::max(it->I, 0.0);
        if (!c.ticks.empty() && c.ticks.back().x == x) {
            if (I <= strongest) continue;
            c.ticks.pop_back();
        }
        strongest = I;
        c.ticks.push_back({x, ref > 0.0 ? rnd(I * L.ysc / ref) : 0});
    }
    return c.ticks;
}

} // namespace

const PowderCurve& powdercurve(const PowderLayout& L) { return curveof(takeinput(currentrec()), L); }

void powdercurveforget()
{
    powderstore(0) = PowderStore();
    powderstore(1) = PowderStore();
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

void powderheadinglines(char (&head)[3][200], const _symm& r)
{
    fieldtext(head[0], sizeof head[0], bc.title, sizeof bc.title);
    if (nwaves() > 1)
        snprintf(head[1], sizeof head[1], "Lambda(1): %8.5f  Lambda(2): %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1,
                 bc.lambda2, bc.vscale, bc.fwhm);
    else
        snprintf(head[1], sizeof head[1], "Lambda: %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1, bc.vscale, bc.fwhm);
    const std::string group = groupname(r);
    char hm[48];
    fieldtext(hm, sizeof hm, group.c_str(), group.size() + 1);
    snprintf(head[2], sizeof head[2], "Space grp: %s  Direct cell: %9.4f %9.4f %9.4f %7.2f %7.2f %7.2f", hm, r.cell[0],
             r.cell[1], r.cell[2], todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
}

namespace {

// The length of the label of the strongest reflection drawn in layout L (the first drawn of the
// labels' order), in the label font of size S; 0 when none is drawn.
double strongestlabel(Drawing& d, const PowderStore& st, const PowderLayout& L, double S)
{
    for (const Ranked& rk : st.ranked) {
        const Refl& r = st.refl[rk.idx];
        if (!drawn(L, r, 0)) continue;
        char lab[48];
        hkltext(lab, r.h, r.k, r.l);
        d.face("times");
        d.font(S, false);
        // Measured as the labels are: character by character.
        double w = 0.0;
        for (const char* p = lab; *p; ++p) {
            const char one[2] = {*p, '\0'};
            w += d.textwidth(one);
        }
        return std::ceil(w);
    }
    return 0.0;
}

// The height scale at which the labels of the strongest peaks after the first stand above their
// own peaks below the frame's ticks (below): the strongest reflections drawn, each further than
// the peak width from those taken before it and at least a twentieth of the strongest, up to ten
// with the first. L.ysc where they fit, else lower, but not below least.
double roomforpeaks(Drawing& d, const PowderStore& st, const PowderLayout& L, const PowderCurve& C, double K,
                    double ref, bool bars, double S, int hs, double below, double clear, double least)
{
    d.face("times");
    d.font(S, false);
    const double across = std::ceil(d.textheight());
    const double fwhm = std::fabs(bc.fwhm);
    // The columns a label looks at for what is drawn under it, in degrees either side.
    const double half = L.xsc > 0.0 ? (std::ceil(0.5 * across + 0.5 * hs) + 1.0) / L.xsc : 0.0;
    double ysc = L.ysc, first = -1.0;
    std::vector<double> taken;
    struct Need {
        int x;
        double rel, len;
    };
    std::vector<Need> needs;
    for (const Ranked& rk : st.ranked) {
        if (taken.size() >= 10) break;
        const Refl& r = st.refl[rk.idx];
        if (!drawn(L, r, 0)) continue;
        const double I = strength(r);
        if (first < 0.0) first = I;
        if (!(I >= 0.05 * first) || !(I > 0.0)) break;
        const double t = r.tth[0];
        bool near = false;
        for (double u : taken) near |= std::fabs(u - t) <= fwhm;
        if (near) continue;
        taken.push_back(t);
        // Its relative height: its bar, or the highest the curve rises under its label.
        double rel = 0.0;
        if (bars) {
            rel = ref > 0.0 ? I / ref : 0.0;
        } else if (K > 0.0) {
            auto it = std::lower_bound(C.t.begin(), C.t.end(), t - half);
            for (size_t j = static_cast<size_t>(it - C.t.begin()); j < C.t.size() && C.t[j] <= t + half; ++j)
                rel = std::max(rel, std::min(C.c[j], K) / K);
        }
        char lab[48];
        hkltext(lab, r.h, r.k, r.l);
        double len = 0.0;
        for (const char* p = lab; *p; ++p) {
            const char one[2] = {*p, '\0'};
            len += d.textwidth(one);
        }
        needs.push_back({L.xof(t), rel, std::ceil(len)});
    }
    // Peaks nearer than a label's width stack their labels: a run of them needs the room of all
    // its labels, a stack's step apart, above the highest of them.
    std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) { return a.x < b.x; });
    for (size_t i = 0; i < needs.size();) {
        size_t j = i;
        double rel = needs[i].rel, need = needs[i].len;
        while (j + 1 < needs.size() && needs[j + 1].x - needs[j].x < across + hs) {
            ++j;
            rel = std::max(rel, needs[j].rel);
            need += std::ceil(S) + needs[j].len;
        }
        const double room = std::floor(L.y0 - below - clear - need) - 1.0;
        if (rel > 0.0 && rel * ysc > room) ysc = std::max(least, room / rel);
        i = j + 1;
    }
    return ysc;
}

// The pen of the label leaders on d (the data's pen is black, solid, lw wide).
void leaderpen(Drawing& d, const PowderLayout& L, double lw)
{
    const double thin = std::max(1.0, 0.5 * lw);
    d.pen(thin < lw ? thin : 0.0);
    d.grey(POWDER_LEADERGREY);
    // Dashes of about two points, whatever the resolution.
    const double dash = std::max(2.0, std::round(2.0 * L.dpi * L.scale / 72.0));
    d.dash(dash, dash);
}

// The h k l labels of the peaks of the first wavelength, as a reader sees them on the page: the
// reflections drawn split into peaks where the drawing dips between them or they lie further
// apart than the peak width (peakgroups), each peak named by its strongest reflection. The
// peaks are placed strongest first, each taking its own place, its stack's top, a lifted place
// or one beside its column before any weaker one is tried: so no weaker label takes the room a
// stronger peak could have had. Each label wishes to stand gap hs above the highest point drawn
// (reach, per column) across its own width, within the frame (below upper, the upper frame
// line's lower edge, above the baseline), clear of keepout (the heading, the frame's ticks) and
// one another. The places depend on the layout, the fonts and what is drawn, not on the paint:
// they are kept for the next drawing while those stay.
void drawlabels(Drawing& d, PowderStore& st, const PowderLayout& L, double K, double S, int hs, double lw,
                bool bars, const std::vector<int>& reach, const std::vector<LabelBox>& keepout, int upper)
{
    const std::vector<Refl>& refl = st.refl;
    const int n = static_cast<int>(refl.size());
    const int W = static_cast<int>(reach.size());
    d.face("times");
    d.font(S, false);
    const double across = std::ceil(d.textheight());
    const double probe = d.textwidth("0123456789- ");
    const double fwhm = std::fabs(bc.fwhm);

    PowderStore::Placed& pc = st.placed;
    const bool same = pc.valid && pc.x0 == L.x0 && pc.y0 == L.y0 && pc.upper == upper && pc.hs == hs &&
                      samebits(pc.xsc, L.xsc) && samebits(pc.tmin, L.tmin) && samebits(pc.tmax, L.tmax) &&
                      samebits(pc.K, K) && samebits(pc.S, S) && samebits(pc.probe, probe) &&
                      samebits(pc.across, across) && samebits(pc.lw, lw) && samebits(pc.fwhm, fwhm) &&
                      pc.bars == bars && pc.radmode == bc.radmode && pc.reach == reach &&
                      pc.keepout.size() == keepout.size() &&
                      std::equal(keepout.begin(), keepout.end(), pc.keepout.begin(),
                                 [](const LabelBox& a, const LabelBox& b) {
                                     return samebits(a.x1, b.x1) && samebits(a.y1, b.y1) && samebits(a.x2, b.x2) &&
                                            samebits(a.y2, b.y2);
                                 });
    if (!same) {
        pc = PowderStore::Placed();
        // A label is as wide as its characters (digits, minus signs and blanks).
        double cw[128];
        for (double& w : cw) w = -1.0;
        auto width = [&](const char* t) {
            double w = 0.0;
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p) {
                if (*p >= 128) return d.textwidth(t);
                if (cw[*p] < 0.0) {
                    const char one[2] = {static_cast<char>(*p), '\0'};
                    cw[*p] = d.textwidth(one);
                }
                w += cw[*p];
            }
            return w;
        };
        // The labels' lengths, measured once for a font and device while the reflections stay.
        if (st.widths.size() != static_cast<size_t>(n) || !samebits(st.widthsize, S) ||
            !samebits(st.widthprobe, probe)) {
            st.widths.assign(static_cast<size_t>(n), -1.0);
            st.widthsize = S;
            st.widthprobe = probe;
        }
        // The reflections drawn, in order of 2-theta, and the height drawn in each column: the
        // peaks a reader sees.
        std::vector<PeakMember> members;
        std::vector<int> memberof;
        drawroom(st.byangle.size(), sizeof(PeakMember) + sizeof(int));
        members.reserve(st.byangle.size());
        memberof.reserve(st.byangle.size());
        for (int i : st.byangle) {
            if (!drawn(L, refl[i], 0)) continue;
            PeakMember m;
            m.t = refl[i].tth[0];
            m.x = L.xof(m.t);
            m.strength = strength(refl[i]);
            members.push_back(m);
            memberof.push_back(i);
        }
        drawroom(reach.size(), sizeof(double));
        std::vector<double> height(reach.size());
        for (int x = 0; x < W; ++x) height[x] = reach[x] < L.y0 ? L.y0 - reach[x] : 0.0;
        const std::vector<int> peak = peakgroups(height, members, fwhm);
        // Each peak's strongest reflection, in order of 2-theta.
        std::vector<int> named;   // index into members
        for (size_t m = 0; m < members.size(); ++m) {
            if (m == 0 || peak[m] != peak[m - 1]) named.push_back(static_cast<int>(m));
            else if (members[m].strength > members[named.back()].strength) named.back() = static_cast<int>(m);
        }
        // The wishes, in order of 2-theta; those of peaks each within a label's width of the one
        // before stack.
        // A label clears the line by half the pen and the gap, and the placed labels keep half
        // the gap around them: the columns it looks at reach that far.
        const double pad = 0.5 * hs;
        const int clear = static_cast<int>(std::ceil(0.5 * lw)) + hs;
        const int r = static_cast<int>(std::ceil(0.5 * across + pad));
        std::vector<LabelWish> wishes;
        std::vector<int> whose, xs;
        wishes.reserve(named.size());
        int labelx = -10, g = -1;
        for (int m : named) {
            const int i = memberof[static_cast<size_t>(m)];
            const double I = members[static_cast<size_t>(m)].strength;
            double v = std::max(0.0, std::min(I, K));
            // A Ka1/Ka2 doublet adds up to about 1.5 times the first line on the curve; a bar
            // stands alone.
            if (bc.radmode == 1 && !bars) v *= 1.5;
            // A line that does not rise a whole device unit shows nothing to name.
            if (rnd(v * L.ysc / K) < 1) continue;
            const int x = members[static_cast<size_t>(m)].x;
            // Peaks nearer than a label's width to the one before stack: their labels could not
            // stand side by side.
            if (x - labelx >= std::max(static_cast<double>(hs) + 1.0, across)) ++g;
            labelx = x;
            int top = L.y0;
            for (int c = std::max(0, x - r); c <= std::min(W - 1, x + r); ++c) top = std::min(top, reach[c]);
            double& length = st.widths[static_cast<size_t>(i)];
            if (length < 0.0) {
                char lab[48];
                hkltext(lab, refl[i].h, refl[i].k, refl[i].l);
                length = std::ceil(width(lab));
            }
            LabelWish w;
            w.x = x;
            w.foot = top - clear;
            w.across = across;
            w.length = length;
            w.strength = I;
            w.group = g;
            // Its peak's top as drawn: the label must read as this peak's.
            w.top = x >= 0 && x < W ? std::min(reach[x], L.y0) : L.y0;
            wishes.push_back(w);
            whose.push_back(i);
            xs.push_back(x);
        }
        std::vector<double> strengths(wishes.size());
        for (size_t w = 0; w < wishes.size(); ++w) strengths[w] = wishes[w].strength;
        const std::vector<int> order = strongestfirst(strengths);
        // Every other line drawn is a peak a label could be taken for: it is there to be read
        // among, with no label of its own (a wish left out of the order).
        std::vector<char> among(reach.size(), 0);   // a column's highest top serves for all its lines
        for (size_t m = 0; m < members.size(); ++m) {
            const int x = members[m].x;
            if (x < 0 || x >= W || reach[x] >= L.y0 || among[x]) continue;
            const double v = std::max(0.0, std::min(members[m].strength, K));
            if (rnd(v * L.ysc / K) < 1) continue;
            LabelWish w;
            w.x = x;
            w.top = reach[x];
            w.foot = NAN;
            wishes.push_back(w);
            among[x] = 1;
        }
        LabelBox area;
        area.x2 = W;
        area.y1 = upper;
        area.y2 = L.y0;
        // What is drawn, column by column: a label that has to step aside stands above it there.
        drawroom(reach.size(), sizeof(double));
        std::vector<double> ground(reach.size());
        for (size_t c = 0; c < reach.size(); ++c) ground[c] = std::min(reach[c], L.y0);
        // The labels of a stack stand a whole label size apart: four blanks' room, where one
        // blank parts the indices within a label.
        const std::vector<LabelPlace> placed =
            placejoinedlabels(wishes, order, hs, area, keepout, std::ceil(S), ground, clear);
        // The strongest peak is labelled first, or no label is drawn: a weaker one's label alone
        // would be taken for the strongest's.
        if (!order.empty() && std::isfinite(placed[static_cast<size_t>(order[0])].foot))
            for (size_t w = 0; w < order.size(); ++w)
                if (std::isfinite(placed[w].foot)) {
                    pc.refl.push_back(whose[w]);
                    pc.xs.push_back(xs[w]);
                    pc.at.push_back(placed[w]);
                }
        pc.x0 = L.x0;
        pc.y0 = L.y0;
        pc.upper = upper;
        pc.hs = hs;
        pc.xsc = L.xsc;
        pc.tmin = L.tmin;
        pc.tmax = L.tmax;
        pc.K = K;
        pc.S = S;
        pc.probe = probe;
        pc.across = across;
        pc.lw = lw;
        pc.fwhm = fwhm;
        pc.bars = bars;
        pc.radmode = bc.radmode;
        pc.reach = reach;
        pc.keepout = keepout;
        pc.valid = true;
    }
    d.face("times");
    d.font(S, false);
    for (size_t k = 0; k < pc.at.size(); ++k) {
        const int i = pc.refl[k];
        const LabelPlace& at = pc.at[k];
        char lab[48];
        hkltext(lab, refl[i].h, refl[i].k, refl[i].l);
        // Reading upwards, centred on the bar: the baseline a third of the size right.
        d.text(rnd(at.x) + rnd(S / 3.0), at.foot, lab, 90.0, DRAW_LEFT);
    }
    // The leaders of the labels that had to be lifted, from just above their peak's top up to
    // the label, in a pen of their own: grey, dashed and thinner than the data, so that a
    // leader never reads as a bar or a peak.
    bool leaders = false;
    for (size_t k = 0; k < pc.at.size(); ++k) {
        const LabelPlace& at = pc.at[k];
        if (!at.leader) continue;
        if (!leaders) leaderpen(d, L, lw);
        leaders = true;
        d.line(rnd(at.x), at.leaderfrom, pc.xs[k], at.leaderto);
    }
    if (leaders) {
        d.grey(0.0);
        d.solid();
        d.pen(lw);
    }
}

} // namespace

bool powderholdsframe(Drawing& d, int W, int H, double dpi, int e, double scale)
{
    const PowderLayout L = powderlayout(W, H, dpi, e, scale);
    if (L.y0 - L.top < 5 * L.F) return false;
    // The numbered degrees stand apart, the widest of them and half a line between two.
    d.font(L.F, false);
    const int step = powdertickstep(L.tmin, L.tmax);
    char num[8];
    snprintf(num, sizeof num, "%d", std::min(179, static_cast<int>(std::floor(L.tmax + 0.1)) / step * step));
    return L.xsc > 0.0 && step * L.xsc >= d.textwidth(num) + 0.5 * L.F && W - L.x0 - L.m > 0;
}

int powderheadingfit(Drawing& d, const char* line, double room)
{
    const int n = static_cast<int>(strnlen(line, 4096));
    if (d.textwidth(line) <= room) return n;
    // Word by word: the longest start that ends before a blank and fits.
    std::string part;
    int best = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < n && line[i] != ' ') continue;
        if (line[i - 1] == ' ') continue;
        part.assign(line, static_cast<size_t>(i));
        if (d.textwidth(part.c_str()) > room) break;
        best = i;
    }
    return best;
}

void powderheadingkeep(Drawing& d, char* line, size_t size, double room)
{
    if (size == 0 || d.textwidth(line) <= room) return;
    // The padding of the number formats first: one blank between two fields.
    std::string s;
    for (const char* p = line; *p; ++p)
        if (*p != ' ' || (!s.empty() && s.back() != ' ')) s.push_back(*p);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    static const char* const shorter[][2] = {{"Space grp:", "SG:"}, {"Direct cell:", "Cell:"}};
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            for (const auto& w : shorter) {
                const size_t at = s.find(w[0]);
                if (at != std::string::npos) s.replace(at, strlen(w[0]), w[1]);
            }
        if (d.textwidth(s.c_str()) <= room) {
            snprintf(line, size, "%s", s.c_str());
            return;
        }
    }
    // Still too wide: the words that fit, and a mark that the line goes on.
    static const char more[] = " ...";
    const double left = room - d.textwidth(more);
    const int n = left > 0.0 ? powderheadingfit(d, s.c_str(), left) : 0;
    snprintf(line, size, "%.*s%s", n, s.c_str(), n > 0 ? more : "");
}

void powderheadingshort(char (&line)[200], const _symm& r)
{
    const std::string group = groupname(r);
    char hm[48];
    fieldtext(hm, sizeof hm, group.c_str(), group.size() + 1);
    snprintf(line, sizeof line, "SG: %s Cell: %.3f %.3f %.3f %.2f %.2f %.2f", hm, r.cell[0], r.cell[1], r.cell[2],
             todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
}

namespace {

// A heading line as powderheadingkeep leaves it for room: whether it keeps every value.
bool headingkept(Drawing& d, const char* line, double room, std::string& out)
{
    char buf[200];
    snprintf(buf, sizeof buf, "%s", line);
    powderheadingkeep(d, buf, sizeof buf, room);
    out = buf;
    const size_t n = out.size();
    const bool cut = n >= 4 && out.compare(n - 4, 4, " ...") == 0 && strstr(line, " ...") == nullptr;
    return !cut && !(out.empty() && line[0] != '\0');
}

// A heading line split into lines no wider than room: single blanks between its fields, the
// shorter words, and a break only before a word that names a value (one ending in a colon) or
// between two numbers with decimals, so that no symbol is split. False where a part between two
// such breaks is itself too wide.
bool headingwrap(Drawing& d, const char* line, double room, std::vector<std::string>& out)
{
    std::vector<std::string> words;
    std::string w;
    for (const char* p = line;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (!*p) break;
        } else {
            w.push_back(*p);
        }
    }
    static const char* const shorter[][2] = {{"Space", ""}, {"grp:", "SG:"}, {"Direct", ""}, {"cell:", "Cell:"}};
    std::vector<std::string> kept;
    for (const std::string& v : words) {
        std::string u = v;
        for (const auto& sw : shorter)
            if (u == sw[0]) u = sw[1];
        if (!u.empty()) kept.push_back(u);
    }
    auto number = [](const std::string& v) {
        return v.find('.') != std::string::npos && v.find_first_not_of("-0123456789.") == std::string::npos;
    };
    // The parts between breaks.
    std::vector<std::string> parts;
    for (size_t i = 0; i < kept.size(); ++i) {
        const bool brk = i > 0 && (kept[i].back() == ':' || (number(kept[i - 1]) && number(kept[i])));
        if (parts.empty() || brk) parts.push_back(kept[i]);
        else parts.back() += " " + kept[i];
    }
    std::vector<std::string> lines;
    for (const std::string& part : parts) {
        if (d.textwidth(part.c_str()) > room) return false;
        if (!lines.empty() && d.textwidth((lines.back() + " " + part).c_str()) <= room) lines.back() += " " + part;
        else lines.push_back(part);
    }
    out = lines;
    return true;
}

} // namespace

std::vector<std::string> powderheadingfitlines(Drawing& d, const char (&head)[3][200], const char* shortcell,
                                               double room, int maxlines)
{
    std::vector<std::string> cut(3), out;
    bool whole[3];
    for (int i = 0; i < 3; ++i) whole[i] = headingkept(d, head[i], room, cut[i]);
    // The title is free text: cut where it must be. The values of the other two lines are kept
    // on more lines where a line alone cannot hold them.
    std::vector<std::string> lines[3];
    for (int i = 0; i < 3; ++i) lines[i] = {cut[i]};
    int count = 3;
    for (int i = 1; i < 3; ++i) {
        if (whole[i]) continue;
        std::string s;
        if (i == 2 && shortcell && headingkept(d, shortcell, room, s)) {
            lines[i] = {s};
            continue;
        }
        std::vector<std::string> split;
        if (!headingwrap(d, head[i], room, split) && !(i == 2 && shortcell && headingwrap(d, shortcell, room, split)))
            continue;
        if (count - 1 + static_cast<int>(split.size()) > maxlines) continue;
        count += static_cast<int>(split.size()) - 1;
        lines[i] = split;
    }
    for (const auto& l : lines) out.insert(out.end(), l.begin(), l.end());
    return out;
}

PowderLayout powderpagelayout(Drawing& d, int W, int H, double dpi, int e, const char* face,
                              std::vector<std::string>* lines)
{
    // The settings' corrections first: the heading shows the corrected values.
    powderlayout(W, H, dpi, e);
    const _symm& r = symm[currentrec()];
    char head[3][200], shortcell[200];
    powderheadinglines(head, r);
    powderheadingshort(shortcell, r);
    const char* const headlines[3] = {head[0], head[1], head[2]};
    const double scale = powderpagescale(d, W, H, dpi, e, headlines, 3, face);
    PowderLayout L = powderlayout(W, H, dpi, e, scale);
    d.face(face);
    d.font(L.F, false);
    std::vector<std::string> fitted = powderheadingfitlines(d, head, shortcell, W - L.x0 - L.m, 5);
    const int extra = static_cast<int>(fitted.size()) - 3;
    if (extra > 0 && L.y0 - L.top - extra * L.F < 3 * L.F) {
        // No room for more lines: the lines cut, each marked.
        fitted.clear();
        for (int i = 0; i < 3; ++i) {
            std::string s;
            headingkept(d, head[i], W - L.x0 - L.m, s);
            fitted.push_back(s);
        }
    } else if (extra > 0) {
        L.top += extra * L.F;
        L.ysc = 0.9 * (L.y0 - L.top);
    }
    if (lines) *lines = fitted;
    return L;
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

double powderpagescale(Drawing& d, int W, int H, double dpi, int e, const char* const* lines, int n,
                       const char* face)
{
    d.face(face);
    const PowderLayout L1 = powderlayout(W, H, dpi, e, 1.0);
    // The scale at which the text line is one device unit high, and the one at which it is as
    // high as text that can be read: the page shrinks no further than that where the frame
    // holds the pattern's frame and scale at that size, and the heading's words that do not
    // fit are then left out (powderheadingfit).
    double smin = std::min(1.0, 1.0001 * 72.0 / (L1.pt * L1.dpi));
    const double sread = std::min(1.0, 1.0001 * POWDER_READTEXT * 72.0 / (L1.pt * L1.dpi));
    if (powderholdsframe(d, W, H, dpi, e, sread)) smin = sread;
    double s = 1.0;
    for (int round = 0; round < 8; ++round) {
        const PowderLayout L = powderlayout(W, H, dpi, e, s);
        d.font(L.F, false);
        double wide = 0.0;
        for (int i = 0; i < n; ++i)
            if (lines[i]) wide = std::max(wide, d.textwidth(lines[i]));
        const double room = W - L.x0 - L.m, tall = L.y0 - L.top;
        const bool fits = wide <= room && tall >= 5.0 * L.F;
        if (fits) break;
        // Both needs grow in proportion to the scale, the offsets with it: the widths and
        // offsets at this scale, taken per unit of scale, give the next estimate; measuring
        // again corrects for the truncation of the sizes and the device's own widths.
        double next = s;
        if (wide > room) next = std::min(next, W / ((wide + L.x0 + L.m) / s));
        if (tall < 5.0 * L.F) next = std::min(next, (H + e) / ((H + e - tall + 5.0 * L.F) / s));
        next = std::min(next * 0.995, s * 0.995);
        s = std::max(smin, next);
        if (s <= smin) break;
    }
    return s;
}

const char POWDER_SMALLFRAME[] =
    "The frame is too small for the powder pattern: its text would be less than 4 dots high. Make the frame larger.";

namespace {

// The text line height, in device units, of the pattern in a W x H frame at dpi.
int powdertextheight(int W, int H, double dpi)
{
    const _symm& r = symm[currentrec()];
    char head[3][200];
    std::unique_ptr<_bc> saved(new _bc(bc));
    powderlayout(W, H, dpi, 0);   // the settings' corrections, undone below
    powderheadinglines(head, r);
    const char* const lines[3] = {head[0], head[1], head[2]};
    NullDrawing d;
    const double s = powderpagescale(d, W, H, dpi, 0, lines, 3, nullptr);
    const int F = powderlayout(W, H, dpi, 0, s).F;
    bc = *saved;
    return F;
}

} // namespace

int powderframeshort(int W, int H, double dpi) { return powderframeshort(W, H, dpi, POWDER_MINTEXT); }

int powderframeshort(int W, int H, double dpi, int least)
{
    if (powdertextheight(W, H, dpi) >= least) return 0;
    // The side that serves when it alone grows the least (by 2, 4, ... 16 times).
    for (int k = 2; k <= 16; k *= 2) {
        const bool wider = W <= INT_MAX / k && powdertextheight(k * W, H, dpi) >= least;
        const bool taller = H <= INT_MAX / k && powdertextheight(W, k * H, dpi) >= least;
        if (wider || taller) return wider ? 1 : 2;
    }
    return 1;
}

const char POWDER_UNREADABLE[] =
    "The powder pattern's text would be too small to read in this frame: it would be less than 6 dots high. Make "
    "the frame larger.";

const char* powderframerefusal(int W, int H, double dpi, int& side)
{
    side = powderframeshort(W, H, dpi, POWDER_MINTEXT);
    if (side != 0) return POWDER_SMALLFRAME;
    side = powderframeshort(W, H, dpi, POWDER_READTEXT);
    return side != 0 ? POWDER_UNREADABLE : nullptr;
}

bool powderframefits(int W, int H, double dpi)
{
    if (powdertextheight(W, H, dpi) >= POWDER_MINTEXT) return true;
    ui().message(POWDER_SMALLFRAME, "Error");
    return false;
}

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
    const int nhead = static_cast<int>(head.size());

    PowderStore& st = takeinput(k);
    const bool bars = bc.powgraph == 0;
    const double V = bc.vscale > 0.0 && std::isfinite(bc.vscale) ? bc.vscale : 1.0;
    const PowderCurve& C = curveof(st, L);
    const double ref = bars ? barmaxof(st, L) : C.cmax;   // the relative height 1
    const bool empty = !(ref >= EMPTY_LIMIT);
    const double K = ref / V;

    double lw = bc.linewid * L.dpi;
    if (bc.linewid < 0.0001 || L.dpi < 36.0 || !(lw >= 1.0)) lw = 1.0;
    d.pen(lw);
    d.grey(0.0);
    d.solid();

    const double S = powderlabelsize(L);
    // The labels' gap from what is drawn and from one another, and their stacks' grouping
    // distance: a third of their size.
    const int hs = std::max(1, static_cast<int>(std::floor(S / 3.0)));
    bool labels = bc.powindex != 0;
    const int upper = L.top - L.m, lower = L.y0 + L.m;
    if (labels && !empty) {
        // The strongest reflection's label has room above the highest point drawn: where the
        // frame is too low for it, the data take less of its height. Where they would take
        // less than half of it, the frame has no labels: a label of a weaker reflection alone
        // would read as the strongest's.
        const double len = strongestlabel(d, st, L, S);
        const double below = upper + L.tick + std::ceil(0.5 * lw);   // the frame's ticks
        const double clear = std::ceil(0.5 * lw) + hs;
        const double room = std::floor(L.y0 - below - clear - len) - 1.0;
        const double least = 0.5 * L.ysc;
        if (len > 0.0 && room < L.ysc) {
            if (room >= least) L.ysc = room;
            else labels = false;
        }
        // The next strongest peaks' labels, and the stacks of those closer than a label's
        // width, have room above their own peaks too, the data taking down to a third of the
        // height for them.
        if (labels) L.ysc = roomforpeaks(d, st, L, C, K, ref, bars, S, hs, below, clear, 0.7 * least);
    }
    bc.readout.powx0[k] = L.x0;
    bc.readout.powy0[k] = L.y0;
    bc.readout.powxsc[k] = L.xsc;
    bc.readout.powysc[k] = L.ysc;

    d.face(face);
    d.font(L.F, false);
    const int ascent = rnd(0.8 * L.F);
    std::vector<LabelBox> keepout;
    for (int i = 0; i < nhead; ++i) {
        LabelBox b;
        b.x1 = L.x0;
        b.x2 = L.x0 + d.textwidth(head[i].c_str());
        b.y1 = e + L.h2 + i * L.F;
        b.y2 = b.y1 + L.F;
        if (!head[i].empty()) keepout.push_back(b);
    }

    // The highest point of what is drawn above the baseline in each column of the drawing
    // (y, down): the curve's segments or the bars. The labels stand above it.
    drawroom(W > 0 ? static_cast<size_t>(W) : 0, sizeof(int));
    std::vector<int> reach(W > 0 ? static_cast<size_t>(W) : 0, std::numeric_limits<int>::max());
    auto rise = [&](int x1, int x2, int y) {
        if (x1 > x2) std::swap(x1, x2);
        x1 = std::max(x1, 0);
        x2 = std::min(x2, W - 1);
        for (int x = x1; x <= x2; ++x) reach[x] = std::min(reach[x], y);
    };

    if (!empty && !bars) {
        // The curve through its samples, clipped at the relative height 1: its points are worked
        // out from the samples (a large cell's has one at every peak) only when the samples, the
        // layout or the height scale changed since the last drawing.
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
            rise(static_cast<int>(px[i]), static_cast<int>(px[j]), static_cast<int>(std::min(py[i], py[j])));
        }
    }

    if (!empty) {
        // The bars or marks, one line to a column of the target: where reflections share a
        // column the tallest bar covers the others' pixels, and one mark stands for all.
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
                    rise(t.x, t.x, L.y0 - t.height);
                } else {
                    d.line(t.x, L.y0, t.x, L.y0 + L.tick / 2);
                }
            }
        }
        d.grey(0.0);
        d.solid();
        if (labels) {
            // The labels may rise to the upper frame line, between the ticks that hang from it.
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
            drawlabels(d, st, L, K, S, hs, lw, bars, reach, keepout, upper + half);
        }
    }

    // The 2-theta scale on both frame lines, the numbers below the lower one at the multiples
    // of the step the range asks for.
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

    for (int i = 0; i < nhead; ++i) d.text(L.x0, e + L.h2 + i * L.F + ascent, head[i].c_str(), 0.0, DRAW_LEFT);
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
