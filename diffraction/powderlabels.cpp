// Placement of the powder pattern's h k l labels (see powderlabels.h).
#include "diffraction/powderlabels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

// The placed boxes, filed by the columns of the drawing they cross and, in each column, by
// their tops, so that a label meets only its neighbours: a large cell offers tens of thousands
// of labels and keeps a few hundred.
class Columns {
public:
    Columns(const LabelBox& area, double width, double tallest)
        : x0_(area.x1), width_(width > 0 ? width : 1.0), tallest_(tallest > 0 ? tallest : 0.0)
    {
        const double n = std::ceil((area.x2 - area.x1) / width_) + 1.0;
        cols_.resize(n > 1.0 && n < 1e6 ? static_cast<size_t>(n) : 1);
    }

    void add(const LabelBox& b)
    {
        size_t lo, hi;
        span(b, lo, hi);
        for (size_t c = lo; c <= hi; ++c) {
            std::vector<LabelBox>& col = cols_[c];
            col.insert(std::upper_bound(col.begin(), col.end(), b.y1,
                                        [](double y, const LabelBox& e) { return y < e.y1; }),
                       b);
        }
    }

    // Calls f(box) for every placed box that may overlap b (its top within the tallest
    // box's length above b's top, and above b's foot) until f returns false.
    template <class F> void near(const LabelBox& b, F f) const
    {
        size_t lo, hi;
        span(b, lo, hi);
        for (size_t c = lo; c <= hi; ++c) {
            const std::vector<LabelBox>& col = cols_[c];
            auto it = std::lower_bound(col.begin(), col.end(), b.y1 - tallest_,
                                       [](const LabelBox& e, double y) { return e.y1 < y; });
            for (; it != col.end() && it->y1 < b.y2; ++it)
                if (!f(*it)) return;
        }
    }

private:

    void span(const LabelBox& b, size_t& lo, size_t& hi) const
    {
        auto col = [this](double x) {
            const double c = std::floor((x - x0_) / width_);
            if (!(c > 0.0)) return size_t(0);
            return std::min(cols_.size() - 1, static_cast<size_t>(c));
        };
        lo = col(b.x1);
        hi = col(b.x2);
    }

    double x0_, width_, tallest_;
    std::vector<std::vector<LabelBox>> cols_;
};

bool inside(const LabelBox& b, const LabelBox& area)
{
    return b.x1 >= area.x1 && b.x2 <= area.x2 && b.y1 >= area.y1 && b.y2 <= area.y2;
}

} // namespace

bool boxesoverlap(const LabelBox& a, const LabelBox& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

LabelBox labelbox(const LabelWish& w, double foot)
{
    LabelBox b;
    b.x1 = w.x - 0.5 * w.across;
    b.x2 = w.x + 0.5 * w.across;
    b.y1 = foot - w.length;
    b.y2 = foot;
    return b;
}

std::vector<double> placelabels(const std::vector<LabelWish>& wishes, double gap, const LabelBox& area,
                                const std::vector<LabelBox>& keepout)
{
    std::vector<int> order(wishes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return wishes[a].strength > wishes[b].strength; });
    return placelabels(wishes, order, gap, area, keepout);
}

double peakdistance(double x, double foot, double px, double ptop)
{
    const double dx = std::fabs(x - px);
    const double dy = foot < ptop ? ptop - foot : 0.0;   // beside the line: across only
    return std::hypot(dx, dy);
}

namespace {

// The drawn peaks by column of the area: the highest top drawn at each, NaN where none.
class PeakColumns {
public:
    PeakColumns(const std::vector<LabelWish>& wishes, const LabelBox& area) : x0_(area.x1)
    {
        const double n = std::floor(area.x2 - area.x1) + 1.0;
        top_.assign(n >= 1.0 && n < 1e7 ? static_cast<size_t>(n) : 0, std::numeric_limits<double>::quiet_NaN());
        for (const LabelWish& w : wishes) {
            const long c = col(w.x);
            if (c < 0 || !std::isfinite(w.top)) continue;
            double& t = top_[static_cast<size_t>(c)];
            if (std::isnan(t) || w.top < t) t = w.top;
        }
    }
    // The top drawn at x's column (NaN outside the area or where none is drawn).
    double topat(double x) const
    {
        const long c = col(x);
        return c < 0 ? std::numeric_limits<double>::quiet_NaN() : top_[static_cast<size_t>(c)];
    }
    // Whether a label of the peak at x with its foot at foot is nearer to that peak than to any
    // other drawn peak. Only the columns nearer than its own peak need a look.
    bool reads(double x, double foot) const
    {
        const long c0 = col(x);
        if (c0 < 0) return false;
        const double own = top_[static_cast<size_t>(c0)];
        if (std::isnan(own)) return true;
        const double d0 = peakdistance(x, foot, x, own);
        const long span = static_cast<long>(std::ceil(d0));
        const long lo = std::max(0L, c0 - span), hi = std::min(static_cast<long>(top_.size()) - 1, c0 + span);
        for (long c = lo; c <= hi; ++c) {
            if (c == c0 || std::isnan(top_[static_cast<size_t>(c)])) continue;
            if (peakdistance(x, foot, x0_ + static_cast<double>(c), top_[static_cast<size_t>(c)]) <= d0) return false;
        }
        return true;
    }

private:
    long col(double x) const
    {
        const double c = std::floor(x - x0_ + 0.5);
        return std::isfinite(c) && c >= 0.0 && c < static_cast<double>(top_.size()) ? static_cast<long>(c) : -1;
    }
    double x0_;
    std::vector<double> top_;
};

std::vector<LabelPlace> place(const std::vector<LabelWish>& wishes, const std::vector<int>& order, double gap,
                              const LabelBox& area, const std::vector<LabelBox>& keepout, double stackgap, bool joined,
                              const std::vector<double>& ground, double clear)
{
    const double lift = std::isfinite(stackgap) && stackgap > gap ? stackgap : gap;
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<LabelPlace> where(wishes.size());
    double widest = 1.0, tallest = 0.0;
    for (const LabelWish& w : wishes) {
        if (std::isfinite(w.across) && w.across > widest) widest = w.across;
        if (std::isfinite(w.length) && w.length > tallest) tallest = w.length;
    }
    // Labels keep gap from one another across and the lift along their reading direction:
    // the boxes are compared grown by half of each. Two labels one above the other in one
    // column so stand clearly further apart than the indices within a label, and never read
    // as one string of numbers.
    const double pad = gap > 0.0 && std::isfinite(gap) ? 0.5 * gap : 0.0;
    const double along = std::max(pad, 0.5 * lift);
    auto grown = [pad, along](LabelBox b) {
        b.x1 -= pad;
        b.y1 -= along;
        b.x2 += pad;
        b.y2 += along;
        return b;
    };
    Columns placed(area, widest + 2 * pad, tallest + 2 * along);
    // The leaders, which may run the drawing's whole height.
    const double high = std::isfinite(area.y2 - area.y1) ? area.y2 - area.y1 : 0.0;
    Columns leaders(area, widest + 2 * pad, high);
    bool anyleader = false;
    const PeakColumns peaks = joined ? PeakColumns(wishes, area) : PeakColumns({}, LabelBox());
    // The top of each group's stack: the highest box of the group placed so far; NaN once a
    // label found no room on it (the group's weaker labels do not try it again).
    std::unordered_map<int, double> stacktop;

    // The keepout lies near the top (the heading, the frame's ticks): most labels stand below
    // all of it and need not look.
    double keepbottom = -std::numeric_limits<double>::infinity();
    for (const LabelBox& k : keepout) keepbottom = std::max(keepbottom, k.y2);
    auto kept = [&](const LabelBox& b) {
        if (b.y1 < keepbottom)
            for (const LabelBox& k : keepout)
                if (boxesoverlap(b, k)) return true;
        return false;
    };
    // The lowest top (y1) of a placed box or leader within reach of g, or +inf where none is.
    auto blocker = [&](const LabelBox& g) {
        double y = std::numeric_limits<double>::infinity();
        auto look = [&](const LabelBox& other) {
            if (boxesoverlap(g, other)) y = std::min(y, other.y1);
            return true;
        };
        placed.near(g, look);
        if (anyleader) leaders.near(g, look);
        return y;
    };
    auto free = [&](const LabelBox& b) {
        if (!inside(b, area) || kept(b)) return false;
        return std::isinf(blocker(grown(b)));
    };
    auto reads = [&](const LabelWish& w, double foot) {
        return !joined || !std::isfinite(w.top) || peaks.reads(w.x, foot);
    };

    // The columns kept by labels that found no place (one unit each from the area's x1): no
    // weaker label stands across them.
    const double ax0 = area.x1;
    const double ncols = std::isfinite(area.x2 - area.x1) ? std::floor(area.x2 - area.x1) + 1.0 : 0.0;
    std::vector<unsigned char> reserved(joined && ncols >= 1.0 && ncols < 1e7 ? static_cast<size_t>(ncols) : 0, 0);
    auto colspan = [&](double x1, double x2, long& lo, long& hi) {
        const long n = static_cast<long>(reserved.size());
        lo = std::isfinite(x1) ? static_cast<long>(std::max(0.0, std::floor(x1 - ax0))) : 0;
        hi = std::isfinite(x2) ? static_cast<long>(std::min(static_cast<double>(n), std::ceil(x2 - ax0))) - 1 : n - 1;
    };
    auto taken = [&](const LabelBox& g) {
        long lo, hi;
        colspan(g.x1, g.x2, lo, hi);
        for (long c = lo; c <= hi; ++c)
            if (reserved[static_cast<size_t>(c)]) return true;
        return false;
    };
    auto reserve = [&](const LabelBox& g) {
        long lo, hi;
        colspan(g.x1, g.x2, lo, hi);
        for (long c = lo; c <= hi; ++c) reserved[static_cast<size_t>(c)] = 1;
    };
    // The top of what is drawn across x1..x2 (the baseline where nothing is known).
    const bool aside = joined && !ground.empty() && std::isfinite(clear);
    auto groundtop = [&](double x1, double x2) {
        double y = area.y2;
        const long n = static_cast<long>(ground.size());
        const long lo = static_cast<long>(std::max(0.0, std::floor(x1 - ax0)));
        const long hi = static_cast<long>(std::min(static_cast<double>(n - 1), std::ceil(x2 - ax0)));
        for (long c = lo; c <= hi; ++c) y = std::min(y, ground[static_cast<size_t>(c)]);
        return y;
    };
    // A straight leader from (xa, ya) to (xb, yb) as small boxes, one every two dots (a vertical
    // one as one box where whole is set), each handed to each until it answers false.
    auto pieces = [](double xa, double ya, double xb, double yb, bool whole, auto&& each) {
        const double len = std::hypot(xb - xa, yb - ya);
        const int n = whole && xa == xb ? 1 : static_cast<int>(std::min(4096.0, std::ceil(len / 2.0) + 1.0));
        for (int i = 0; i < n; ++i) {
            const double s0 = static_cast<double>(i) / n, s1 = static_cast<double>(i + 1) / n;
            LabelBox p;
            p.x1 = std::min(xa + s0 * (xb - xa), xa + s1 * (xb - xa)) - 0.5;
            p.x2 = std::max(xa + s0 * (xb - xa), xa + s1 * (xb - xa)) + 0.5;
            p.y1 = std::min(ya + s0 * (yb - ya), ya + s1 * (yb - ya));
            p.y2 = std::max(ya + s0 * (yb - ya), ya + s1 * (yb - ya));
            if (!each(p)) return false;
        }
        return true;
    };
    // Whether a straight leader from (xa, ya) to (xb, yb) runs clear of every label, leader and
    // keepout, and above what is drawn between its ends: tested piece by piece.
    auto leaderclear = [&](double xa, double ya, double xb, double yb) {
        return pieces(xa, ya, xb, yb, false, [&](const LabelBox& p) {
            if (kept(p) || !std::isinf(blocker(p))) return false;
            return !(aside && std::fabs(0.5 * (p.x1 + p.x2) - xb) >= 1.0 && p.y2 > groundtop(p.x1, p.x2) - pad);
        });
    };
    auto addleader = [&](double xa, double ya, double xb, double yb) {
        pieces(xa, ya, xb, yb, true, [&](const LabelBox& p) {
            leaders.add(p);
            return true;
        });
        anyleader = true;
    };

    for (int id : order) {
        if (id < 0 || static_cast<size_t>(id) >= wishes.size() || !std::isnan(where[id].foot)) continue;
        const LabelWish& w = wishes[id];
        if (!std::isfinite(w.x) || !std::isfinite(w.foot) || !std::isfinite(w.length) || !std::isfinite(w.across))
            continue;
        LabelBox b = labelbox(w, w.foot);
        LabelPlace at;
        at.x = w.x;
        bool onstack = true;   // it stands in its own column, where its group's stack may grow
        if (free(b) && !taken(grown(b)) && reads(w, w.foot)) {
            at.foot = w.foot;
        } else {
            // Its own place is taken (or reads as another peak's): on top of its group's stack,
            // while that has room.
            const auto top = stacktop.find(w.group);
            if (top != stacktop.end() && !std::isnan(top->second)) {
                const double lifted = top->second - lift;
                const LabelBox s = labelbox(w, lifted);
                if (free(s) && !taken(grown(s)) && reads(w, lifted)) {
                    at.foot = lifted;
                    b = s;
                } else if (!free(s)) {
                    top->second = none;
                }
            }
        }
        if (std::isnan(at.foot) && joined && std::isfinite(w.top)) {
            // Lifted to the lowest free place above its own foot, hanging on a leader down to
            // its peak; only a lift of no more than a stack's step leaves it on its own.
            const double ptop = peaks.topat(w.x);
            double f = w.foot;
            for (int step = 0; step < 256 && std::isnan(at.foot); ++step) {
                const LabelBox c = labelbox(w, f);
                if (!inside(c, area) || kept(c) || taken(grown(c))) break;
                const double y = blocker(grown(c));
                if (!std::isinf(y)) {
                    f = std::min(f - 1.0, y - along);   // just above the lowest box in the way
                    continue;
                }
                if (w.foot - f <= lift && reads(w, f)) {
                    at.foot = f;
                    b = c;
                    break;
                }
                LabelBox line;
                line.x1 = w.x - 0.5;
                line.x2 = w.x + 0.5;
                line.y1 = f + pad;
                line.y2 = ptop - pad;
                if (!(line.y2 - line.y1 >= gap)) {
                    f = std::min(f - 1.0, ptop - 2.0 * pad - gap);   // room for a leader to be seen
                    continue;
                }
                // The leader crosses no label: one in its way stays in its way however high.
                if (kept(line) || !std::isinf(blocker(line))) break;
                at.foot = f;
                at.leader = true;
                at.leaderfrom = line.y1;
                at.leaderto = line.y2;
                b = c;
                addleader(w.x, line.y1, w.x, line.y2);
            }
        }
        if (std::isnan(at.foot) && aside && std::isfinite(w.top)) {
            // Aside, as near as it finds room, on a leader slanting down to its peak.
            const double ptop = peaks.topat(w.x);
            const double stepx = std::max(1.0, std::round(0.25 * w.across));
            const double farthest = 2.0 * w.across + gap;
            for (double s = stepx; s <= farthest && std::isnan(at.foot); s += stepx) {
                for (int sign = -1; sign <= 1 && std::isnan(at.foot); sign += 2) {
                    LabelWish v = w;
                    v.x = w.x + sign * s;
                    double f = groundtop(v.x - 0.5 * v.across - pad, v.x + 0.5 * v.across + pad) - clear;
                    for (int step = 0; step < 256; ++step) {
                        const LabelBox c = labelbox(v, f);
                        if (!inside(c, area) || kept(c) || taken(grown(c))) break;
                        const double y = blocker(grown(c));
                        if (!std::isinf(y)) {
                            f = std::min(f - 1.0, y - along);
                            continue;
                        }
                        const double from = f + pad, to = ptop - pad;
                        if (!(to - from >= gap)) {
                            f = std::min(f - 1.0, ptop - 2.0 * pad - gap);
                            continue;
                        }
                        if (!leaderclear(v.x, from, w.x, to)) break;
                        at.x = v.x;
                        at.foot = f;
                        at.leader = true;
                        at.leaderfrom = from;
                        at.leaderto = to;
                        b = c;
                        onstack = false;
                        addleader(v.x, from, w.x, to);
                        break;
                    }
                }
            }
        }
        if (std::isnan(at.foot)) {
            // Left out for the stronger labels: its column stays free of the weaker ones.
            if (joined) reserve(grown(b));
            continue;
        }
        where[id] = at;
        placed.add(grown(b));
        if (!onstack) continue;
        const auto top = stacktop.emplace(w.group, b.y1).first;
        if (!std::isnan(top->second)) top->second = std::min(top->second, b.y1);
    }
    return where;
}

} // namespace

std::vector<double> placelabels(const std::vector<LabelWish>& wishes, const std::vector<int>& order, double gap,
                                const LabelBox& area, const std::vector<LabelBox>& keepout, double stackgap)
{
    const std::vector<LabelPlace> p = place(wishes, order, gap, area, keepout, stackgap, false, {}, 0.0);
    std::vector<double> foot(p.size());
    for (size_t i = 0; i < p.size(); ++i) foot[i] = p[i].foot;
    return foot;
}

std::vector<LabelPlace> placejoinedlabels(const std::vector<LabelWish>& wishes, const std::vector<int>& order,
                                          double gap, const LabelBox& area, const std::vector<LabelBox>& keepout,
                                          double stackgap, const std::vector<double>& ground, double clear)
{
    return place(wishes, order, gap, area, keepout, stackgap, true, ground, clear);
}
