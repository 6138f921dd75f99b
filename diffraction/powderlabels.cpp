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

std::vector<int> strongestfirst(const std::vector<double>& strengths)
{
    std::vector<int> order(strengths.size());
    std::iota(order.begin(), order.end(), 0);
    auto value = [&](int i) { return std::isnan(strengths[i]) ? 0.0 : strengths[i]; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return value(a) > value(b); });
    return order;
}

std::vector<int> peakgroups(const std::vector<double>& height, const std::vector<PeakMember>& members, double width)
{
    // The dips, column by column: once the drawing has fallen a unit below its last maximum, the
    // lowest column since then parts two peaks as soon as it rises a unit again.
    const size_t n = height.size();
    std::vector<int> basin(n, 0);
    int id = 0;
    if (n > 0) {
        auto h = [&](size_t c) { return std::isfinite(height[c]) ? height[c] : 0.0; };
        double hi = h(0), lo = h(0);
        size_t locol = 0;
        bool falling = false;
        for (size_t c = 1; c < n; ++c) {
            const double v = h(c);
            if (!falling) {
                if (v >= hi) hi = v;
                else if (v <= hi - 1.0) {
                    falling = true;
                    lo = v;
                    locol = c;
                }
            } else if (v < lo) {
                lo = v;
                locol = c;
            } else if (v >= lo + 1.0) {
                // The columns after the lowest one belong to the next peak.
                for (size_t k = locol + 1; k <= c; ++k) basin[k] = id + 1;
                ++id;
                falling = false;
                hi = v;
                continue;
            }
            basin[c] = id;
        }
    }
    auto basinof = [&](int x) {
        if (n == 0) return 0;
        return basin[x < 0 ? 0 : (static_cast<size_t>(x) >= n ? n - 1 : static_cast<size_t>(x))];
    };
    std::vector<int> group(members.size(), 0);
    int g = 0;
    for (size_t i = 1; i < members.size(); ++i) {
        const PeakMember& a = members[i - 1];
        const PeakMember& b = members[i];
        const bool apart = basinof(b.x) != basinof(a.x) || !(b.t - a.t <= width);
        if (apart) ++g;
        group[i] = g;
    }
    return group;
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

// One placement of labels, strongest first. Each label takes the first of these that has room:
// its own place (atownfoot), the top of its group's stack (onstack), the lowest free place above
// its own foot in its own column on a leader straight down (lifted), the lowest free place
// beside its column on a slanting leader (aside); it is left out where none has room. Room only
// ever shrinks as labels are placed, so a label that found none at its column is remembered
// there (closed): a weaker label there as long or longer finds none either and costs nothing,
// and the work grows with the labels placed and the columns filled, not with the wishes.
class Placement {
public:
    Placement(const std::vector<LabelWish>& wishes, double gap, const LabelBox& area,
              const std::vector<LabelBox>& keepout, double stackgap, bool joined, const std::vector<double>& ground,
              double clear)
        : wishes_(wishes), gap_(gap), area_(area), keepout_(keepout), joined_(joined), ground_(ground),
          lift_(std::isfinite(stackgap) && stackgap > gap ? stackgap : gap),
          pad_(gap > 0.0 && std::isfinite(gap) ? 0.5 * gap : 0.0), along_(std::max(pad_, 0.5 * lift_)),
          aside_(joined && !ground.empty() && std::isfinite(clear)),
          placed_(area, widest(wishes) + 2 * pad_, tallest(wishes) + 2 * along_),
          leaders_(area, widest(wishes) + 2 * pad_, std::isfinite(area.y2 - area.y1) ? area.y2 - area.y1 : 0.0),
          peaks_(joined ? PeakColumns(wishes, area) : PeakColumns({}, LabelBox())), clear_(clear)
    {
        // The keepout lies near the top (the heading, the frame's ticks): most labels stand
        // below all of it and need not look.
        keepbottom_ = -std::numeric_limits<double>::infinity();
        for (const LabelBox& k : keepout_) keepbottom_ = std::max(keepbottom_, k.y2);
        const double n = std::isfinite(area.x2 - area.x1) ? std::floor(area.x2 - area.x1) + 1.0 : 0.0;
        if (joined) closed_.assign(n >= 1.0 && n < 1e7 ? static_cast<size_t>(n) : 0, Closed());
    }

    std::vector<LabelPlace> run(const std::vector<int>& order)
    {
        std::vector<LabelPlace> where(wishes_.size());
        for (int id : order)
            if (id >= 0 && static_cast<size_t>(id) < wishes_.size() && wishes_[id].strength > strongest_)
                strongest_ = wishes_[id].strength;
        for (int id : order) {
            if (id < 0 || static_cast<size_t>(id) >= wishes_.size() || !std::isnan(where[id].foot)) continue;
            const LabelWish& w = wishes_[id];
            if (!std::isfinite(w.x) || !std::isfinite(w.foot) || !std::isfinite(w.length) || !std::isfinite(w.across))
                continue;
            if (isclosed(w)) continue;
            LabelPlace at;
            at.x = w.x;
            bool stacks = true;   // it stands in its own column, where its group's stack may grow
            if (!atownfoot(w, at) && !onstack(w, at, false) && !lifted(w, at) && !onstack(w, at, true)) {
                stacks = false;
                if (!aside(w, at)) {
                    if (!offaxis(w, at)) {
                        close(w);
                        continue;
                    }
                    stacks = true;
                }
            }
            keep(w, at, stacks);
            where[id] = at;
        }
        return where;
    }

private:
    static double widest(const std::vector<LabelWish>& wishes)
    {
        double v = 1.0;
        for (const LabelWish& w : wishes)
            if (std::isfinite(w.across) && w.across > v) v = w.across;
        return v;
    }
    static double tallest(const std::vector<LabelWish>& wishes)
    {
        double v = 0.0;
        for (const LabelWish& w : wishes)
            if (std::isfinite(w.length) && w.length > v) v = w.length;
        return v;
    }

    // Labels keep gap from one another across and the lift along their reading direction: the
    // boxes are compared grown by half of each. Two labels one above the other in one column so
    // stand clearly further apart than the indices within a label, and never read as one string
    // of numbers.
    LabelBox grown(LabelBox b) const
    {
        b.x1 -= pad_;
        b.y1 -= along_;
        b.x2 += pad_;
        b.y2 += along_;
        return b;
    }

    bool inkeepout(const LabelBox& b) const
    {
        if (b.y1 < keepbottom_)
            for (const LabelBox& k : keepout_)
                if (boxesoverlap(b, k)) return true;
        return false;
    }

    // Whether a label grown g comes too near a placed label grown o: one above the other in a
    // column (nearer across than half a label's width) they keep the lift along; side by side,
    // where a label that must read as its own peak's stands, they keep only the gap, across and
    // along. In the last try (offaxis) only labels on one axis (their axes nearer than
    // kOffAxis label widths) count as a column.
    bool tooclose(const LabelBox& g, const LabelBox& o) const
    {
        if (!boxesoverlap(g, o)) return false;
        if (!joined_) return true;
        // Nearer across than half a label's width they read as one column (their axes nearer
        // than one and a half label widths); in the last try, their axes nearer than kOffAxis.
        const double width = std::max(0.0, (g.x2 - g.x1) - 2 * pad_);
        const double near = ((offaxis_ ? kOffAxis : 1.5) - 1.0) * width;
        const bool column = g.x1 + pad_ < o.x2 - pad_ + near && o.x1 + pad_ < g.x2 - pad_ + near;
        if (column) return true;
        const double d = along_ - pad_;   // the growth along beyond the gap's
        return g.y1 + d < o.y2 - d && o.y1 + d < g.y2 - d;
    }

    // The lowest top (y1) of a placed label (grown) or leader piece that g meets, +inf where none;
    // g a label's grown box where label is set (the labels' own gaps), else any box (a leader).
    double blocker(const LabelBox& g, bool label = true) const
    {
        double y = std::numeric_limits<double>::infinity();
        auto look = [&](const LabelBox& other) {
            if (label ? tooclose(g, other) : boxesoverlap(g, other)) y = std::min(y, other.y1);
            return true;
        };
        placed_.near(g, look);
        auto any = [&](const LabelBox& other) {
            if (boxesoverlap(g, other)) y = std::min(y, other.y1);
            return true;
        };
        if (anyleader_) leaders_.near(g, any);
        return y;
    }

    // Whether a label's box b has room: within the area, clear of the keepout, and the gaps kept
    // from every placed label and leader.
    bool fits(const LabelBox& b) const
    {
        return inside(b, area_) && !inkeepout(b) && std::isinf(blocker(grown(b)));
    }

    bool reads(const LabelWish& w, double foot) const
    {
        return !joined_ || !std::isfinite(w.top) || peaks_.reads(w.x, foot);
    }

    // The top of what is drawn across x1..x2 (the baseline where nothing is known).
    double groundtop(double x1, double x2) const
    {
        double y = area_.y2;
        const long n = static_cast<long>(ground_.size());
        const long lo = static_cast<long>(std::max(0.0, std::floor(x1 - area_.x1)));
        const long hi = static_cast<long>(std::min(static_cast<double>(n - 1), std::ceil(x2 - area_.x1)));
        for (long c = lo; c <= hi; ++c) y = std::min(y, ground_[static_cast<size_t>(c)]);
        return y;
    }

    // A label's column, where what it found is remembered (-1 outside the area).
    long column(double x) const
    {
        const double c = std::floor(x - area_.x1 + 0.5);
        return c >= 0.0 && c < static_cast<double>(closed_.size()) ? static_cast<long>(c) : -1;
    }
    bool isclosed(const LabelWish& w) const
    {
        const long c = column(w.x);
        if (c < 0) return false;
        const Closed& k = closed_[static_cast<size_t>(c)];
        return w.length >= k.length && w.foot <= k.foot;
    }
    // Remembers that w found no room at its column.
    void close(const LabelWish& w)
    {
        const long c = column(w.x);
        if (c < 0) return;
        Closed& k = closed_[static_cast<size_t>(c)];
        if (w.length <= k.length || std::isinf(k.length)) k = {w.length, w.foot};
    }
    // At its own foot, where it reads as its own peak's.
    bool atownfoot(const LabelWish& w, LabelPlace& at) const
    {
        if (!fits(labelbox(w, w.foot)) || !reads(w, w.foot)) return false;
        at.foot = w.foot;
        return true;
    }

    // On top of its group's stack where it stands: the lift above the highest label of its group
    // whose column is nearer to its own than a label's width, where that has room. (In a group
    // whose labels stand in one column that is the group's highest label.)
    bool onstack(const LabelWish& w, LabelPlace& at, bool over)
    {
        const auto stack = stacks_.find(w.group);
        if (stack == stacks_.end() || stack->second.empty()) return false;
        double top = std::numeric_limits<double>::infinity(), topx = w.x;
        size_t below = 0;   // the labels of the stack under it
        for (const auto& xy : stack->second)
            if (!joined_ || std::fabs(xy.first - w.x) <= std::max(0.0, w.across - 1.0)) {
                ++below;
                if (xy.second < top) {
                    top = xy.second;
                    topx = xy.first;
                }
            }
        if (std::isinf(top)) return false;
        // A weak peak's label builds no tower: a stack takes weak labels only while it is low, and
        // a weaker peak stays bare rather than be read off a column of numbers.
        if (joined_ && !strong(w) && below >= kWeakStack) return false;
        const double lifted = top - lift_;
        if (!over) return stackat(w, w.x, lifted, at, stack->second);
        // A strong peak's label that found no room straight above its own peak, nor lifted in its
        // own column, stands on the stack as near its own column as it finds room: over the
        // stack's highest label, else over a lower one of the stack with room above it, still
        // standing on the label it tops (the stack names the peaks under it) and within a label's
        // width of its own column.
        if (!joined_ || !strong(w)) return false;
        const double reach = std::max(0.0, w.across - 1.0);
        std::vector<std::pair<double, double>> under;   // (top, x) of the labels it may stand on
        under.push_back({top, topx});
        std::vector<std::pair<double, double>> lower;
        for (const auto& xy : stack->second)
            if (std::fabs(xy.first - w.x) <= reach && xy.second > top) lower.push_back({xy.second, xy.first});
        // The lowest first: the nearest its own peak.
        std::sort(lower.begin(), lower.end(), [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
            return a.first > b.first;
        });
        under.insert(under.end(), lower.begin(), lower.end());
        for (const auto& u : under)
            for (double d = 0.0; d <= reach; d += 1.0)
                for (int sign = -1; sign <= 1; sign += 2) {
                    if (d == 0.0 && (sign > 0 || u.first == top)) continue;   // (tried in its own column)
                    const double x = w.x + sign * d;
                    if (std::fabs(x - u.second) <= reach && stackat(w, x, u.first - lift_, at, stack->second))
                        return true;
                }
        return false;
    }

    // On its group's stack at x, its foot at lifted, where that has room.
    bool stackat(const LabelWish& w, double x, double lifted, LabelPlace& at,
                 std::vector<std::pair<double, double>>& stack)
    {
        LabelWish v = w;
        v.x = x;
        const LabelBox s = labelbox(v, lifted);
        if (!fits(s)) {
            // Labels in one column: once one found no room on the stack, the weaker ones do not
            // try it.
            if (!joined_) stack.clear();
            return false;
        }
        // Above what is drawn under it too: the peaks of a group stand apart by up to a label's
        // width, and one of them may rise higher than the stack's first label.
        if (!ground_.empty() &&
            lifted > groundtop(s.x1 - pad_, s.x2 + pad_) - (std::isfinite(clear_) ? clear_ : 0.0))
            return false;
        // A stack reads as its group's, its labels naming the peaks under it, nearer one another
        // than a label's width: for the strong peaks. A weak peak's label stacks only where it
        // reads as its own peak's, so that weak labels build no towers.
        if (!strong(w) && !reads(w, lifted)) return false;
        at.x = x;
        at.foot = lifted;
        return true;
    }

    // The lowest free place above its own foot in its own column, hanging on a leader straight
    // down to gap above its peak's top; one lifted no more than the lift that still reads as its
    // own peak's stands without one. A label in the leader's way stays in its way however high
    // the label goes.
    bool lifted(const LabelWish& w, LabelPlace& at) const
    {
        if (!joined_ || !std::isfinite(w.top)) return false;
        const double ptop = peaks_.topat(w.x);
        double f = w.foot;
        for (int step = 0; step < 256; ++step) {
            const LabelBox c = labelbox(w, f);
            if (!inside(c, area_) || inkeepout(c)) return false;
            const double y = blocker(grown(c));
            if (!std::isinf(y)) {
                // Just above the lowest box in the way: the lift from it, or in the last try the
                // gap (a box on its axis stays in the way, and the next step goes on up).
                f = std::min(f - 1.0, offaxis_ ? y + along_ - 2.0 * pad_ : y - along_);
                continue;
            }
            if (w.foot - f <= lift_ && reads(w, f)) {
                at.foot = f;
                return true;
            }
            LabelBox line;
            line.x1 = w.x - 0.5;
            line.x2 = w.x + 0.5;
            line.y1 = f + pad_;
            line.y2 = ptop - pad_;
            if (!(line.y2 - line.y1 >= gap_)) {
                f = std::min(f - 1.0, ptop - 2.0 * pad_ - gap_);   // room for a leader to be seen
                continue;
            }
            if (inkeepout(line) || !std::isinf(blocker(line, false))) return false;
            at.foot = f;
            at.leader = true;
            at.leaderfrom = line.y1;
            at.leaderto = line.y2;
            return true;
        }
        return false;
    }

    // The last try of a label that found no room: lifted in its own column as above, where it
    // keeps only the gap from the labels above and below it whose axes lie kOffAxis label widths
    // or further from its own. Two such labels do not read as one string of numbers, their
    // lines of text being apart across; a label on its axis still keeps the lift. So a peak
    // stays bare only where even the plain gap leaves no room straight above it.
    bool offaxis(const LabelWish& w, LabelPlace& at)
    {
        offaxis_ = true;
        const bool found = lifted(w, at);
        offaxis_ = false;
        return found;
    }

    // Beside its column, as near as it finds room (up to two label widths and the gap either
    // way), at the lowest free place above what is drawn there, on a leader slanting down to its
    // peak that crosses no label, no leader and nothing drawn.
    bool aside(const LabelWish& w, LabelPlace& at) const
    {
        if (!aside_ || !std::isfinite(w.top)) return false;
        const double ptop = peaks_.topat(w.x);
        const double stepx = std::max(1.0, std::round(0.25 * w.across));
        // A strong peak's label may stand further aside: it is the one a reader looks for.
        const double farthest = (strong(w) ? 6.0 : 2.0) * w.across + gap_;
        for (double s = stepx; s <= farthest; s += stepx)
            for (int sign = -1; sign <= 1; sign += 2)
                if (asideat(w, w.x + sign * s, ptop, at)) return true;
        return false;
    }

    bool asideat(const LabelWish& w, double x, double ptop, LabelPlace& at) const
    {
        LabelWish v = w;
        v.x = x;
        double f = groundtop(x - 0.5 * v.across - pad_, x + 0.5 * v.across + pad_) - clear_;
        for (int step = 0; step < 256; ++step) {
            const LabelBox c = labelbox(v, f);
            if (!inside(c, area_) || inkeepout(c)) return false;
            const double y = blocker(grown(c));
            if (!std::isinf(y)) {
                f = std::min(f - 1.0, y - along_);
                continue;
            }
            const double from = f + pad_, to = ptop - pad_;
            if (!(to - from >= gap_)) {
                f = std::min(f - 1.0, ptop - 2.0 * pad_ - gap_);
                continue;
            }
            if (!leaderclear(x, from, w.x, to)) return false;
            at.x = x;
            at.foot = f;
            at.leader = true;
            at.leaderfrom = from;
            at.leaderto = to;
            return true;
        }
        return false;
    }

    // A straight leader from (xa, ya) to (xb, yb) as small boxes, one every two dots (a vertical
    // one as one box where whole is set): how many, and the i-th of n.
    static int piececount(double xa, double ya, double xb, double yb, bool whole)
    {
        const double len = std::hypot(xb - xa, yb - ya);
        return whole && xa == xb ? 1 : static_cast<int>(std::min(4096.0, std::ceil(len / 2.0) + 1.0));
    }
    static LabelBox piece(double xa, double ya, double xb, double yb, int i, int n)
    {
        const double s0 = static_cast<double>(i) / n, s1 = static_cast<double>(i + 1) / n;
        LabelBox p;
        p.x1 = std::min(xa + s0 * (xb - xa), xa + s1 * (xb - xa)) - 0.5;
        p.x2 = std::max(xa + s0 * (xb - xa), xa + s1 * (xb - xa)) + 0.5;
        p.y1 = std::min(ya + s0 * (yb - ya), ya + s1 * (yb - ya));
        p.y2 = std::max(ya + s0 * (yb - ya), ya + s1 * (yb - ya));
        return p;
    }

    // Whether the segment from (xa, ya) to (xb, yb) meets the box b widened by half a unit
    // across (the leader's own width).
    static bool crosses(double xa, double ya, double xb, double yb, const LabelBox& b)
    {
        double t0 = 0.0, t1 = 1.0;
        const double dx = xb - xa, dy = yb - ya;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {xa - (b.x1 - 0.5), (b.x2 + 0.5) - xa, ya - b.y1, b.y2 - ya};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0.0) {
                if (q[i] <= 0.0) return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0.0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            if (t0 >= t1) return false;
        }
        return true;
    }

    // Whether a slanting leader from (xa, ya) down to its peak at xb runs above what is drawn
    // between its ends (but at its peak's column) and clear of every label, leader and keepout.
    bool leaderclear(double xa, double ya, double xb, double yb) const
    {
        const double x1 = std::min(xa, xb), x2 = std::max(xa, xb);
        for (double c = std::ceil(x1); c <= x2; c += 1.0) {
            if (std::fabs(c - xb) < 1.0) continue;
            const double y = ya + (yb - ya) * (c - xa) / (xb - xa);
            if (y > groundtop(c - 0.5, c + 0.5) - pad_) return false;
        }
        LabelBox span;
        span.x1 = x1 - 0.5;
        span.x2 = x2 + 0.5;
        span.y1 = std::min(ya, yb);
        span.y2 = std::max(ya, yb);
        if (inkeepout(span))
            for (const LabelBox& k : keepout_)
                if (crosses(xa, ya, xb, yb, k)) return false;
        bool clear = true;
        auto look = [&](const LabelBox& other) {
            clear = !crosses(xa, ya, xb, yb, other);
            return clear;
        };
        placed_.near(span, look);
        if (clear && anyleader_) leaders_.near(span, look);
        return clear;
    }

    // Files the placed label, its leader and its group's stack.
    void keep(const LabelWish& w, const LabelPlace& at, bool stacks)
    {
        LabelWish v = w;
        v.x = at.x;
        const LabelBox b = labelbox(v, at.foot);
        placed_.add(grown(b));
        if (at.leader) {
            const int n = piececount(at.x, at.leaderfrom, w.x, at.leaderto, true);
            for (int i = 0; i < n; ++i) leaders_.add(piece(at.x, at.leaderfrom, w.x, at.leaderto, i, n));
            anyleader_ = true;
        }
        if (!stacks) return;
        // (A stack that found no room stays closed to the labels of one column.)
        const auto stack = stacks_.find(w.group);
        if (joined_ || stack == stacks_.end()) stacks_[w.group].push_back({at.x, b.y1});
        else if (!stack->second.empty()) stack->second.push_back({at.x, b.y1});
    }

    const std::vector<LabelWish>& wishes_;
    const double gap_;
    const LabelBox area_;
    const std::vector<LabelBox>& keepout_;
    const bool joined_;
    const std::vector<double>& ground_;
    const double lift_, pad_, along_;
    const bool aside_;
    Columns placed_, leaders_;   // the leaders may run the drawing's whole height
    bool anyleader_ = false;
    const PeakColumns peaks_;
    const double clear_;
    double keepbottom_ = 0.0;
    double strongest_ = 0.0;   // the strongest wish's strength
    bool offaxis_ = false;     // in the last try, where only labels on one axis keep the lift
    // How far apart, in label widths, the axes of two labels one above the other stand at least
    // where they keep only the gap along: their lines of text then stand two thirds of a line
    // apart, and never read as one.
    static constexpr double kOffAxis = 2.0 / 3.0;

    // The labels a stack holds before it takes no weak one more.
    static constexpr size_t kWeakStack = 3;
    // A label of a strong peak: at least a twentieth of the strongest.
    bool strong(const LabelWish& w) const { return w.strength >= 0.05 * strongest_; }
    // The labels of each group that stand in their own columns: their x and their tops.
    std::unordered_map<int, std::vector<std::pair<double, double>>> stacks_;
    // For each column of the area, the shortest label that found no room there with its foot: a
    // label there as long or longer whose foot is no lower finds none either. (Only labels that
    // must read as their own peak's are remembered: their foot and their peak's top go with
    // their column.)
    struct Closed {
        double length = std::numeric_limits<double>::infinity();
        double foot = -std::numeric_limits<double>::infinity();
    };
    std::vector<Closed> closed_;
};

std::vector<LabelPlace> place(const std::vector<LabelWish>& wishes, const std::vector<int>& order, double gap,
                              const LabelBox& area, const std::vector<LabelBox>& keepout, double stackgap, bool joined,
                              const std::vector<double>& ground, double clear)
{
    return Placement(wishes, gap, area, keepout, stackgap, joined, ground, clear).run(order);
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
