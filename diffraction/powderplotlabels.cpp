// The h k l labels of the powder pattern as the drawing draws them (see powderplotlabels.h).
#include "diffraction/powderplotlabels.h"

#include "diffraction/powderlabels.h"
#include "framework/jobstate.h"
#include "output/drawing.h"
#include "output/drawroom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace powderdetail {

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

namespace {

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

// What the labels' places are worked out from: the layout, the label font, the pen and what is
// drawn in each column (reach), the keepout and the upper frame line's lower edge.
struct LabelFrame {
    const PowderLayout& L;
    double K, S;
    int hs;
    double lw;
    bool bars;
    const std::vector<int>& reach;
    const std::vector<LabelBox>& keepout;
    int upper;
    double across;   // a label's height across: the label font's text height
    double probe;    // the width of its digits, minus and blank: which font the device gives
    double fwhm;
    int W() const { return static_cast<int>(reach.size()); }
    // A label clears the line by half the pen and the gap.
    int clear() const { return static_cast<int>(std::ceil(0.5 * lw)) + hs; }
};

// Whether the labels as last placed (pc) were worked out from the frame f.
bool placedfor(const PowderStore::Placed& pc, const LabelFrame& f)
{
    const PowderLayout& L = f.L;
    return pc.valid && pc.x0 == L.x0 && pc.y0 == L.y0 && pc.upper == f.upper && pc.hs == f.hs &&
           samebits(pc.xsc, L.xsc) && samebits(pc.tmin, L.tmin) && samebits(pc.tmax, L.tmax) &&
           samebits(pc.K, f.K) && samebits(pc.S, f.S) && samebits(pc.probe, f.probe) &&
           samebits(pc.across, f.across) && samebits(pc.lw, f.lw) && samebits(pc.fwhm, f.fwhm) &&
           pc.bars == f.bars && pc.radmode == bc.radmode && pc.reach == f.reach &&
           pc.keepout.size() == f.keepout.size() &&
           std::equal(f.keepout.begin(), f.keepout.end(), pc.keepout.begin(), [](const LabelBox& a, const LabelBox& b) {
               return samebits(a.x1, b.x1) && samebits(a.y1, b.y1) && samebits(a.x2, b.x2) && samebits(a.y2, b.y2);
           });
}

// Notes in pc that its places were worked out from the frame f.
void remember(PowderStore::Placed& pc, const LabelFrame& f)
{
    pc.x0 = f.L.x0;
    pc.y0 = f.L.y0;
    pc.upper = f.upper;
    pc.hs = f.hs;
    pc.xsc = f.L.xsc;
    pc.tmin = f.L.tmin;
    pc.tmax = f.L.tmax;
    pc.K = f.K;
    pc.S = f.S;
    pc.probe = f.probe;
    pc.across = f.across;
    pc.lw = f.lw;
    pc.fwhm = f.fwhm;
    pc.bars = f.bars;
    pc.radmode = bc.radmode;
    pc.reach = f.reach;
    pc.keepout = f.keepout;
    pc.valid = true;
}

// A label's length: as wide as its characters (digits, minus signs and blanks), each measured
// once on d in its font.
class LabelWidth {
public:
    explicit LabelWidth(Drawing& d) : d_(d)
    {
        for (double& w : cw_) w = -1.0;
    }
    double operator()(const char* t)
    {
        double w = 0.0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(t); *p; ++p) {
            if (*p >= 128) return d_.textwidth(t);
            if (cw_[*p] < 0.0) {
                const char one[2] = {static_cast<char>(*p), '\0'};
                cw_[*p] = d_.textwidth(one);
            }
            w += cw_[*p];
        }
        return w;
    }

private:
    Drawing& d_;
    double cw_[128];
};

// The reflections drawn in layout L, in order of 2-theta (members), and each one's index in the
// list (memberof).
void drawnmembers(const PowderStore& st, const PowderLayout& L, std::vector<PeakMember>& members,
                  std::vector<int>& memberof)
{
    drawroom(st.byangle.size(), sizeof(PeakMember) + sizeof(int));
    members.reserve(st.byangle.size());
    memberof.reserve(st.byangle.size());
    for (int i : st.byangle) {
        if (!drawn(L, st.refl[i], 0)) continue;
        PeakMember m;
        m.t = st.refl[i].tth[0];
        m.x = L.xof(m.t);
        m.strength = strength(st.refl[i]);
        members.push_back(m);
        memberof.push_back(i);
    }
}

// The peaks a reader sees among the members, from the height drawn in each column: each peak's
// strongest member (its index into members), in order of 2-theta.
std::vector<int> peaknames(const LabelFrame& f, const std::vector<PeakMember>& members)
{
    drawroom(f.reach.size(), sizeof(double));
    std::vector<double> height(f.reach.size());
    for (int x = 0; x < f.W(); ++x) height[x] = f.reach[x] < f.L.y0 ? f.L.y0 - f.reach[x] : 0.0;
    const std::vector<int> peak = peakgroups(height, members, f.fwhm);
    std::vector<int> named;
    for (size_t m = 0; m < members.size(); ++m) {
        if (m == 0 || peak[m] != peak[m - 1]) named.push_back(static_cast<int>(m));
        else if (members[m].strength > members[named.back()].strength) named.back() = static_cast<int>(m);
    }
    return named;
}

// The labels wishing a place, in order of 2-theta, with each one's reflection and its peak's
// column; after them, the other lines drawn, with no label of their own.
struct Wishes {
    std::vector<LabelWish> wishes;
    std::vector<int> whose, xs;
};

// The wish of each named peak whose line rises a device unit at least: gap clear above the
// highest point drawn across its width. Those of peaks each within a label's width of the one
// before stack (one group).
Wishes peakwishes(PowderStore& st, const LabelFrame& f, const std::vector<PeakMember>& members,
                  const std::vector<int>& memberof, const std::vector<int>& named, LabelWidth& width)
{
    const PowderLayout& L = f.L;
    const std::vector<Refl>& refl = st.refl;
    // The placed labels keep half the gap around them: the columns a label looks at reach that
    // far.
    const double pad = 0.5 * f.hs;
    const int r = static_cast<int>(std::ceil(0.5 * f.across + pad));
    Wishes out;
    out.wishes.reserve(named.size());
    int labelx = -10, g = -1;
    for (int m : named) {
        const int i = memberof[static_cast<size_t>(m)];
        const double I = members[static_cast<size_t>(m)].strength;
        double v = std::max(0.0, std::min(I, f.K));
        // A Ka1/Ka2 doublet adds up to about 1.5 times the first line on the curve; a bar
        // stands alone.
        if (bc.radmode == 1 && !f.bars) v *= 1.5;
        // A line that does not rise a whole device unit shows nothing to name.
        if (rnd(v * L.ysc / f.K) < 1) continue;
        const int x = members[static_cast<size_t>(m)].x;
        // Peaks nearer than a label's width to the one before stack: their labels could not
        // stand side by side.
        if (x - labelx >= std::max(static_cast<double>(f.hs) + 1.0, f.across)) ++g;
        labelx = x;
        int top = L.y0;
        for (int c = std::max(0, x - r); c <= std::min(f.W() - 1, x + r); ++c) top = std::min(top, f.reach[c]);
        double& length = st.widths[static_cast<size_t>(i)];
        if (length < 0.0) {
            char lab[48];
            hkltext(lab, refl[i].h, refl[i].k, refl[i].l);
            length = std::ceil(width(lab));
        }
        LabelWish w;
        w.x = x;
        w.foot = top - f.clear();
        w.across = f.across;
        w.length = length;
        w.strength = I;
        w.group = g;
        // Its peak's top as drawn: the label must read as this peak's.
        w.top = x >= 0 && x < f.W() ? std::min(f.reach[x], L.y0) : L.y0;
        out.wishes.push_back(w);
        out.whose.push_back(i);
        out.xs.push_back(x);
    }
    return out;
}

// Every other line drawn is a peak a label could be taken for: it is there to be read among,
// with no label of its own (a wish the order leaves out). A column's highest top serves for all
// its lines.
void addothers(Wishes& w, const LabelFrame& f, const std::vector<PeakMember>& members)
{
    std::vector<char> among(f.reach.size(), 0);
    for (const PeakMember& m : members) {
        const int x = m.x;
        if (x < 0 || x >= f.W() || f.reach[x] >= f.L.y0 || among[x]) continue;
        const double v = std::max(0.0, std::min(m.strength, f.K));
        if (rnd(v * f.L.ysc / f.K) < 1) continue;
        LabelWish o;
        o.x = x;
        o.top = f.reach[x];
        o.foot = NAN;
        w.wishes.push_back(o);
        among[x] = 1;
    }
}

// The places of the wishes placed in order (the labelled peaks, strongest first), filed in pc.
// The strongest peak is labelled first, or no label is drawn: a weaker one's label alone would
// be taken for the strongest's.
void placewishes(PowderStore::Placed& pc, const LabelFrame& f, const Wishes& w, const std::vector<int>& order)
{
    LabelBox area;
    area.x2 = f.W();
    area.y1 = f.upper;
    area.y2 = f.L.y0;
    // What is drawn, column by column: a label that has to step aside stands above it there.
    drawroom(f.reach.size(), sizeof(double));
    std::vector<double> ground(f.reach.size());
    for (size_t c = 0; c < f.reach.size(); ++c) ground[c] = std::min(f.reach[c], f.L.y0);
    // The labels of a stack stand a whole label size apart: four blanks' room, where one blank
    // parts the indices within a label.
    const std::vector<LabelPlace> placed =
        placejoinedlabels(w.wishes, order, f.hs, area, f.keepout, std::ceil(f.S), ground, f.clear());
    if (order.empty() || !std::isfinite(placed[static_cast<size_t>(order[0])].foot)) return;
    for (size_t i = 0; i < order.size(); ++i)
        if (std::isfinite(placed[i].foot)) {
            pc.refl.push_back(w.whose[i]);
            pc.xs.push_back(w.xs[i]);
            pc.at.push_back(placed[i]);
        }
}

// Works the labels' places out anew for the frame f, into st's placed labels.
void placeanew(Drawing& d, PowderStore& st, const LabelFrame& f)
{
    PowderStore::Placed& pc = st.placed;
    pc = PowderStore::Placed();
    LabelWidth width(d);
    // The labels' lengths, measured once for a font and device while the reflections stay.
    const size_t n = st.refl.size();
    if (st.widths.size() != n || !samebits(st.widthsize, f.S) || !samebits(st.widthprobe, f.probe)) {
        st.widths.assign(n, -1.0);
        st.widthsize = f.S;
        st.widthprobe = f.probe;
    }
    std::vector<PeakMember> members;
    std::vector<int> memberof;
    drawnmembers(st, f.L, members, memberof);
    const std::vector<int> named = peaknames(f, members);
    Wishes w = peakwishes(st, f, members, memberof, named, width);
    std::vector<double> strengths(w.wishes.size());
    for (size_t i = 0; i < w.wishes.size(); ++i) strengths[i] = w.wishes[i].strength;
    const std::vector<int> order = strongestfirst(strengths);
    addothers(w, f, members);
    placewishes(pc, f, w, order);
    remember(pc, f);
}

// The placed labels on d, reading upwards, and the leaders of those that had to be lifted.
void paintlabels(Drawing& d, const PowderStore& st, const LabelFrame& f)
{
    const PowderStore::Placed& pc = st.placed;
    d.face("times");
    d.font(f.S, false);
    for (size_t k = 0; k < pc.at.size(); ++k) {
        const Refl& r = st.refl[pc.refl[k]];
        char lab[48];
        hkltext(lab, r.h, r.k, r.l);
        // Reading upwards, centred on the bar: the baseline a third of the size right.
        d.text(rnd(pc.at[k].x) + rnd(f.S / 3.0), pc.at[k].foot, lab, 90.0, DRAW_LEFT);
    }
    // The leaders, from just above their peak's top up to the label, in a pen of their own:
    // grey, dashed and thinner than the data, so that a leader never reads as a bar or a peak.
    bool leaders = false;
    for (size_t k = 0; k < pc.at.size(); ++k) {
        const LabelPlace& at = pc.at[k];
        if (!at.leader) continue;
        if (!leaders) leaderpen(d, f.L, f.lw);
        leaders = true;
        d.line(rnd(at.x), at.leaderfrom, pc.xs[k], at.leaderto);
    }
    if (leaders) {
        d.grey(0.0);
        d.solid();
        d.pen(f.lw);
    }
}

} // namespace

void drawlabels(Drawing& d, PowderStore& st, const PowderLayout& L, double K, double S, int hs, double lw,
                bool bars, const std::vector<int>& reach, const std::vector<LabelBox>& keepout, int upper)
{
    d.face("times");
    d.font(S, false);
    const double across = std::ceil(d.textheight());
    const double probe = d.textwidth("0123456789- ");
    const LabelFrame f{L, K, S, hs, lw, bars, reach, keepout, upper, across, probe, std::fabs(bc.fwhm)};
    if (!placedfor(st.placed, f)) placeanew(d, st, f);
    paintlabels(d, st, f);
}

} // namespace powderdetail
