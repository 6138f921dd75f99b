// The kept store of the powder pattern drawing: the reflections taken from the list, the
// sampled curve and the columns of the bars and marks (see powderplotstore.h).
#include "diffraction/powderplotstore.h"

#include "framework/jobstate.h"
#include "output/drawroom.h"
#include "symmetry/crystalrec.h"   // form

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace powderdetail {

namespace {

// Works out a structure's curve, bars and marks from its reflection list and redoes only what a
// change affects. takeinput compares the list with a static store and replaces that store whole
// when they differ, so it has to run before curveof, barmaxof and ticksof, which read the store
// without looking at the list again. curveof adds up Gaussians at the peak centres and on a
// regular grid, then merges the two. The curve and the columns are each kept with the values they
// were made for, compared bit for bit where these are doubles, and are redone when one differs.
const double WINDOW_U2 = 25.0;   // a peak adds within 5 sigma
// The cap bounds memory and time when narrow peaks meet a wide range; curveof then widens its step
// to fit.
const size_t MAXGRID = 131072;   // samples of one curve at most

// The stored count is held between 0 and the room of the list, so that loops up to it stay inside
// form[k].
int reflcount(int k)
{
    const int n = bc.nrefl[k];
    return n < 0 ? 0 : (n > form[k].room() ? form[k].room() : n);
}

} // namespace

int currentrec() { return bc.irec == 1 ? 1 : 0; }

int nwaves() { return bc.nwave >= 2 ? 2 : 1; }

// Writes the sign and digits by hand. The longest text is three signed ten-digit indices, two
// double blanks and the terminator, 33 + 4 + 1 = 38 characters, which is the room the caller must
// give.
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
        // The digits come out last first and are copied back in reverse; testing after the first
        // pass lets an index of 0 still give "0".
        do {
            digits[m++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && m < 11);
        while (m > 0) *p++ = digits[--m];
    }
    *p = '\0';
}

void fieldtext(char* out, size_t size, const char* field, size_t fieldsize)
{
    // strnlen stops at the field's size, so a field filled to its last byte without a terminator
    // is not read past its end.
    const size_t n = strnlen(field, fieldsize);
    snprintf(out, size, "%.*s", static_cast<int>(n), field);
}

PowderStore& powderstore(int k)
{
    static PowderStore store[2];
    return store[k == 1 ? 1 : 0];
}

PowderStore& takeinput(int k)
{
    PowderStore& s = powderstore(k);
    const int n = reflcount(k), nw = nwaves();
    // Compared by bits, a NaN in the list equals its stored copy and does not force a rebuild at
    // each paint.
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
    // Only finite, positive intensities at finite angles add to the curve. A NaN angle must stay
    // out also because the sort below needs a consistent order.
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
            // Marks, unlike peaks, keep reflections of no intensity. Only at the second wavelength
            // is an angle at the undefined marker dropped, and only without intensity: 180 degrees
            // with intensity 0 goes, with intensity 3 it stays.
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
                         // A reflection without a finite angle counts as infinitely far out, so it
                         // sorts to the end and the comparison stays a valid ordering.
                         return (std::isfinite(ta) ? ta : HUGE_VAL) < (std::isfinite(tb) ? tb : HUGE_VAL);
                     });
    s.ranked.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const Refl& r = s.refl[order[i]];
        char lab[48];
        hkltext(lab, r.h, r.k, r.l);
        s.ranked[i].idx = order[i];
        s.ranked[i].I = r.inten[0];
        // A text that does not fit with its terminator is left empty rather than cut, since a
        // shortened index would name another reflection.
        if (strlen(lab) < sizeof s.ranked[i].lab) memcpy(s.ranked[i].lab, lab, strlen(lab) + 1);
        else s.ranked[i].lab[0] = '\0';
    }
    s.valid = true;
    return s;
}

namespace {

// The sum at the centre of every peak in [tmin, tmax], over its neighbours within reach.
void centresums(PowderStore& s, double sigma, double tmin, double tmax)
{
    // Peaks outside the range get no sum of their own here, but their tails still count in the
    // sums of centres within 5 sigma of them.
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
        // The centres rise with p, so lo only moves forward and each sum starts at its first
        // neighbour without a new search.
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
            // First and last sample within the peak's reach. With tmin 10, h 0.5, a peak at 11 and
            // reach 0.6 the bounds are 0.8 and 3.2, so samples 1 to 3 are added to.
            const double lo = std::ceil((pk.t - reach - tmin) / h), hi = std::floor((pk.t + reach - tmin) / h);
            // Peaks that miss the grid go before the casts below, because a negative double has no
            // defined value as size_t.
            if (hi < static_cast<double>(b) || lo > static_cast<double>(e - 1)) continue;
            const size_t i0 = lo < static_cast<double>(b) ? static_cast<size_t>(b) : static_cast<size_t>(lo);
            const size_t i1 = hi > static_cast<double>(e - 1) ? static_cast<size_t>(e - 1) : static_cast<size_t>(hi);
            for (size_t i = i0; i <= i1; ++i) {
                const double u = (tmin + static_cast<double>(i) * h - pk.t) / sigma;
                // The same cut-off as in centresums, tested again because rounding in the bounds
                // can let in a sample just beyond 5 sigma.
                if (u * u <= WINDOW_U2) grid[i] += pk.I * std::exp(-0.5 * u * u);
            }
        }
    }
    return grid;
}

} // namespace

const PowderCurve& curveof(PowderStore& s, const PowderLayout& L)
{
    double sigma = std::fabs(powdersigma(bc.fwhm));
    // A width of zero or one that is not finite becomes a tiny positive one, as the sums divide by
    // sigma.
    if (!(sigma > 1e-6) || !std::isfinite(sigma)) sigma = 1e-6;
    const double range = L.tmax - L.tmin;
    const double unit = L.xsc > 0.0 ? 1.0 / L.xsc : range / 1000.0;   // one device unit, degrees
    // The step is a quarter of sigma but at most one device unit and at least a sixteenth of one.
    // At 4 units per degree and sigma 0.5 it is 0.125, so a range of 60 degrees takes 480 steps,
    // or 481 samples.
    double h = std::min(0.25 * sigma, unit);
    h = std::max(h, unit / 16.0);
    size_t ng = static_cast<size_t>(std::ceil(range / h));
    if (ng < 1) ng = 1;
    if (ng > MAXGRID) ng = MAXGRID;
    // Stretched or shrunk so that exactly ng steps span the range, after the rounding up and the
    // cap.
    h = range / static_cast<double>(ng);

    // The centre sums depend on width and range alone, so a resize that changes only the scale
    // keeps them and redoes just the grid. New sums make the merged curve stale, hence sampled is
    // cleared.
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
    // A plain merge of two rising lists: grid 10, 10.5, 11 with a centre at 10.3 gives 10, 10.3,
    // 10.5, 11. The centres are put in so that a peak narrower than the step keeps its full
    // height, in cmax too.
    while (g < grid.size() || c < ct.size()) {
        // The last grid sample takes tmax itself, so rounding in g * h cannot leave the curve
        // short of the range's end or past it.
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

// Both wavelengths share this one maximum, so their bars stay comparable. It is 0 when no
// reflection drawn has a positive intensity.
double barmaxof(const PowderStore& s, const PowderLayout& L)
{
    double top = 0.0;
    for (const Refl& f : s.refl)
        for (int j = 0; j < s.nw; ++j)
            if (drawn(L, f, j) && std::isfinite(f.inten[j]) && f.inten[j] > top) top = f.inten[j];
    return top;
}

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
        // Within one column only the strongest stays: intensities 5, 9, 7 push 5, replace it by 9
        // and skip 7.
        if (!c.ticks.empty() && c.ticks.back().x == x) {
            if (I <= strongest) continue;
            c.ticks.pop_back();
        }
        strongest = I;
        // Height is the share of ref times the vertical scale: intensity 50 with ref 200 and ysc
        // 400 gives 100. A ref of 0 gives marks without height and avoids the division.
        c.ticks.push_back({x, ref > 0.0 ? rnd(I * L.ysc / ref) : 0});
    }
    return c.ticks;
}

} // namespace powderdetail

using namespace powderdetail;

// The reference points into the static store, so a later call that resamples the same structure
// changes what it shows.
const PowderCurve& powdercurve(const PowderLayout& L) { return curveof(takeinput(currentrec()), L); }

// An empty store is not valid, so the next takeinput builds it again from the list.
void powdercurveforget()
{
    powderstore(0) = PowderStore();
    powderstore(1) = PowderStore();
}
