// The spatial index of fractional positions the full-cell transformation merges by: a search
// for a position within the tolerances of another looks at the neighbouring bins only.
#ifndef VELDRIX_STRUCTURE_POSINDEX_H
#define VELDRIX_STRUCTURE_POSINDEX_H

#include <algorithm>
#include <cmath>
#include <vector>

// Periodic closeness on every axis within the per-axis tolerances.
inline bool coincide(const double* y, const double* q, const double* tol)
{
    for (int j = 0; j < 3; ++j) {
        double d = fabs(y[j] - q[j]);
        if (d > 0.5) d = 1.0 - d;
        if (!(d <= tol[j])) return false;
    }
    return true;
}

// A spatial index over fractional positions, so that the search for a coinciding position
// looks at the neighbouring bins only; it gives the same first match as a walk through the
// whole list because it returns the lowest matching index. The index keeps a copy of each
// position beside its chain link, so that a search reads one small record per candidate
// instead of the large record the position belongs to; whoever changes a position tells the
// index (move), so the copy is always the position itself.
class PosIndex {
public:
    // Bins are at least twice the tolerance wide on each axis, as many as the positions the
    // index holds (at least 64, at most BINSMAX), shared among the axes by their length in
    // tolerances: a cell long on one axis gets its bins along that axis, so that a bin holds
    // few positions whatever the cell's shape. The index bins its entries again, more finely,
    // each time they outgrow four per bin, so that what it holds in the end, not
    // what it was first told, sets its size. Each bin is a chain through the entries, so the
    // index allocates nothing per bin or entry.
    void reset(const double* tol, long expected)
    {
        for (int j = 0; j < 3; ++j) tol_[j] = tol[j];
        entries_.clear();
        if (expected > 0) entries_.reserve(static_cast<size_t>(std::min<long>(expected, 1L << 26)));
        layout(std::max<long>(expected, 1));
    }
    void add(int idx, const double* x)
    {
        if (static_cast<int>(entries_.size()) == idx) entries_.emplace_back();   // the usual case: entries come in order
        else if (static_cast<int>(entries_.size()) < idx) entries_.resize(static_cast<size_t>(idx) + 1);
        Entry& e = entries_[idx];
        for (int j = 0; j < 3; ++j) e.x[j] = x[j];
        link(idx, bin(x));
        if (++count_ > 4 * static_cast<long>(head_.size()) && !full_) rebin(2 * count_);
    }
    void move(int idx, const double* x)
    {
        Entry& e = entries_[idx];
        for (int j = 0; j < 3; ++j) e.x[j] = x[j];
        const int b = bin(x);
        const int old = e.bin;
        if (b == old) return;
        for (int* p = &head_[old]; *p >= 0; p = &entries_[*p].next)
            if (*p == idx) {
                *p = e.next;
                break;
            }
        link(idx, b);
    }
    // Lowest index among the entries within the tolerances of x (periodic on every axis);
    // -1 when none (always for a coordinate that is not a number).
    int near(const double* x) const
    {
        int lo[3], cnt[3];
        for (int j = 0; j < 3; ++j) {
            const double w = x[j] - floor(x[j]);
            if (!std::isfinite(w) || !(tol_[j] < 1.0)) return scanall(x);
            lo[j] = static_cast<int>(floor((w - tol_[j]) * nb_[j]));
            const int hi = static_cast<int>(floor((w + tol_[j]) * nb_[j]));
            cnt[j] = hi - lo[j] + 1;
            if (cnt[j] > nb_[j]) cnt[j] = nb_[j];
        }
        int best = -1;
        for (int a = 0; a < cnt[0]; ++a) {
            const int ia = mod(lo[0] + a, nb_[0]);
            for (int b = 0; b < cnt[1]; ++b) {
                const int ib = mod(lo[1] + b, nb_[1]);
                for (int c = 0; c < cnt[2]; ++c) {
                    const int ic = mod(lo[2] + c, nb_[2]);
                    for (int idx = head_[(static_cast<size_t>(ia) * nb_[1] + ib) * nb_[2] + ic]; idx >= 0;
                         idx = entries_[idx].next)
                        if ((best < 0 || idx < best) && coincide(x, entries_[idx].x, tol_)) best = idx;
                }
            }
        }
        return best;
    }

private:
    struct Entry {
        double x[3] = {0, 0, 0};   // the position
        int next = -1;             // next entry in the same bin
        int bin = -1;              // bin of the entry, -1 when not added
    };
    void link(int idx, int b)
    {
        Entry& e = entries_[idx];
        e.bin = b;
        e.next = head_[b];
        head_[b] = idx;
    }
    // Every entry, for a query the bins cannot narrow.
    int scanall(const double* x) const
    {
        for (int idx = 0; idx < static_cast<int>(entries_.size()); ++idx)
            if (entries_[idx].bin >= 0 && coincide(x, entries_[idx].x, tol_)) return idx;
        return -1;
    }
    static int mod(int v, int n)
    {
        const int r = v % n;
        return r < 0 ? r + n : r;
    }
    int bin(const double* x) const
    {
        int i[3];
        for (int j = 0; j < 3; ++j) {
            double w = x[j] - floor(x[j]);
            if (!std::isfinite(w)) w = 0.0;
            i[j] = static_cast<int>(w * nb_[j]);
            if (i[j] >= nb_[j]) i[j] = nb_[j] - 1;
            if (i[j] < 0) i[j] = 0;
        }
        return (i[0] * nb_[1] + i[1]) * nb_[2] + i[2];
    }
    // Bins for about want entries: each axis doubled in turn, the one whose bins are longest
    // in tolerances first, as far as bins twice the tolerance wide go.
    void layout(long want)
    {
        const double bins = std::min(static_cast<double>(BINSMAX), std::max(64.0, static_cast<double>(want)));
        double most[3];
        for (int j = 0; j < 3; ++j) {
            double n = tol_[j] > 0 ? floor(1.0 / (2.0 * tol_[j])) : static_cast<double>(BINSMAX);
            if (!(n >= 1.0)) n = 1.0;
            most[j] = std::min(n, static_cast<double>(BINSMAX));
            nb_[j] = 1;
        }
        for (;;) {
            int pick = -1;
            double room = 1.0;
            for (int j = 0; j < 3; ++j) {
                const double r = most[j] / nb_[j];
                if (r >= 2.0 && r > room) {
                    room = r;
                    pick = j;
                }
            }
            if (pick < 0 || 2.0 * nb_[0] * nb_[1] * nb_[2] > bins) break;
            nb_[pick] *= 2;
        }
        full_ = true;
        for (int j = 0; j < 3; ++j)
            if (most[j] / nb_[j] >= 2.0) full_ = false;
        head_.assign(static_cast<size_t>(nb_[0]) * nb_[1] * nb_[2], -1);
        count_ = 0;
    }
    // Every entry binned again for about want entries.
    void rebin(long want)
    {
        const int before = nb_[0] * nb_[1] * nb_[2];
        layout(want);
        if (nb_[0] * nb_[1] * nb_[2] == before) full_ = true;
        for (int idx = 0; idx < static_cast<int>(entries_.size()); ++idx)
            if (entries_[idx].bin >= 0) {
                link(idx, bin(entries_[idx].x));
                ++count_;
            }
    }
    static const int BINSMAX = 1 << 24;
    double tol_[3] = {0, 0, 0};
    int nb_[3] = {1, 1, 1};
    long count_ = 0;               // entries linked into bins
    bool full_ = false;            // no finer binning to be had
    std::vector<int> head_;        // first entry of each bin, -1 when empty
    std::vector<Entry> entries_;   // by index
};

#endif
