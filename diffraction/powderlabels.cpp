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

std::vector<double> placelabels(const std::vector<LabelWish>& wishes, const std::vector<int>& order, double gap,
                                const LabelBox& area, const std::vector<LabelBox>& keepout, double stackgap)
{
    const double lift = std::isfinite(stackgap) && stackgap > gap ? stackgap : gap;
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> foot(wishes.size(), none);
    double widest = 1.0, tallest = 0.0;
    for (const LabelWish& w : wishes) {
        if (std::isfinite(w.across) && w.across > widest) widest = w.across;
        if (std::isfinite(w.length) && w.length > tallest) tallest = w.length;
    }
    // Labels keep gap from one another, across as along: the boxes are compared grown by
    // half of it on every side.
    const double pad = gap > 0.0 && std::isfinite(gap) ? 0.5 * gap : 0.0;
    auto grown = [pad](LabelBox b) {
        b.x1 -= pad;
        b.y1 -= pad;
        b.x2 += pad;
        b.y2 += pad;
        return b;
    };
    Columns placed(area, widest + 2 * pad, tallest + 2 * pad);
    // The top of each group's stack: the highest box of the group placed so far; NaN once a
    // label found no room on it (the group's weaker labels do not try it again).
    std::unordered_map<int, double> stacktop;

    // The keepout lies near the top (the heading, the frame's ticks): most labels stand below
    // all of it and need not look.
    double keepbottom = -std::numeric_limits<double>::infinity();
    for (const LabelBox& k : keepout) keepbottom = std::max(keepbottom, k.y2);
    auto free = [&](const LabelBox& b) {
        if (!inside(b, area)) return false;
        if (b.y1 < keepbottom)
            for (const LabelBox& k : keepout)
                if (boxesoverlap(b, k)) return false;
        const LabelBox g = grown(b);
        bool clear = true;
        placed.near(g, [&](const LabelBox& other) { return clear = !boxesoverlap(g, other); });
        return clear;
    };

    for (int id : order) {
        if (id < 0 || static_cast<size_t>(id) >= wishes.size() || !std::isnan(foot[id])) continue;
        const LabelWish& w = wishes[id];
        if (!std::isfinite(w.x) || !std::isfinite(w.foot) || !std::isfinite(w.length) || !std::isfinite(w.across))
            continue;
        LabelBox b = labelbox(w, w.foot);
        double at = none;
        if (free(b)) {
            at = w.foot;
        } else {
            // Its own place is taken: on top of its group's stack, while that has room.
            const auto top = stacktop.find(w.group);
            if (top != stacktop.end() && !std::isnan(top->second)) {
                const double lifted = top->second - lift;
                b = labelbox(w, lifted);
                if (free(b)) at = lifted;
                else top->second = none;
            }
        }
        if (std::isnan(at)) continue;
        foot[id] = at;
        placed.add(grown(b));
        const auto top = stacktop.emplace(w.group, b.y1).first;
        if (!std::isnan(top->second)) top->second = std::min(top->second, b.y1);
    }
    return foot;
}
