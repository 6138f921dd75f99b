// The distinct operations of a crystal record's group, in the order the unit-cell filling
// tries them, and the group order that scales occupancies.
#include "structure/groupops.h"

#include "structure/unitcell.h"   // latticevectors
#include "symmetry/opset.h"
#include "symmetry/crystalrec.h"

#include <array>
#include <cmath>

namespace {

const double SAMETRANS = 1e-4;   // translations closer than this (modulo 1) are one

double intocellunit(double t)
{
    if (!std::isfinite(t)) return 0.0;
    t -= std::floor(t);
    if (t >= 1.0 - SAMETRANS) t = 0.0;
    return t;
}

// An open-addressed table of the operations found so far, keyed by rotation: the few that
// share a rotation (the centring copies) are compared in full, translations with tolerance.
struct OpIndex {
    std::vector<int> slots;
    std::vector<GroupOp>* ops;
    explicit OpIndex(std::vector<GroupOp>* o, size_t expect) : ops(o)
    {
        size_t n = 64;
        while (n < 4 * expect) n *= 2;
        slots.assign(n, -1);
    }
    static unsigned long rotkey(const GroupOp& op)
    {
        unsigned long k = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) k = k * 31 + static_cast<unsigned long>(op.rot[i][j] + 15);
        return k;
    }
    size_t home(const GroupOp& op) const { return (rotkey(op) * 2654435761UL) & (slots.size() - 1); }
    bool contains(const GroupOp& op) const
    {
        for (size_t s = home(op);; s = (s + 1) & (slots.size() - 1)) {
            const int i = slots[s];
            if (i < 0) return false;
            if (sameop((*ops)[i], op)) return true;
        }
    }
    void insert(int i)
    {
        size_t s = home((*ops)[i]);
        while (slots[s] >= 0) s = (s + 1) & (slots.size() - 1);
        slots[s] = i;
    }
};

}  // namespace

bool sameop(const GroupOp& a, const GroupOp& b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a.rot[i][j] != b.rot[i][j]) return false;
    for (int i = 0; i < 3; ++i) {
        double d = std::fabs(a.t[i] - b.t[i]);
        if (d > 0.5) d = 1.0 - d;
        if (d > SAMETRANS) return false;
    }
    return true;
}

GroupOp composeop(const GroupOp& a, const GroupOp& b)
{
    GroupOp r{};
    for (int i = 0; i < 3; ++i) {
        double t = a.t[i];
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a.rot[i][k] * b.rot[k][j];
            r.rot[i][j] = s;
            t += a.rot[i][j] * b.t[j];
        }
        r.t[i] = intocellunit(t);
    }
    return r;
}

std::vector<GroupOp> centringops(int latcode)
{
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(latcode, &cen);
    std::vector<GroupOp> out;
    for (int c = 0; c < ncen; ++c) {
        GroupOp op{};
        for (int i = 0; i < 3; ++i) {
            op.rot[i][i] = 1;
            op.t[i] = intocellunit(cen[c][i]);
        }
        out.push_back(op);
    }
    return out;
}

std::vector<GroupOp> groupops(const _symm& rec)
{
    const std::vector<GroupOp> cen = centringops(rec.latcode);
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    // A record without operators is P 1 (with its centring): a centre flag left at 0 by a
    // zero-filled record does not make it centric.
    const int nsign = OpSet::impliesinversion(rec) && nmat > 0 ? 2 : 1;
    std::vector<GroupOp> ops;
    ops.reserve(static_cast<size_t>(nmat > 0 ? nmat : 1) * nsign * cen.size());
    OpIndex index(&ops, ops.capacity());
    auto add = [&](const GroupOp& op) {
        if (index.contains(op)) return;
        ops.push_back(op);
        index.insert(static_cast<int>(ops.size() - 1));
    };
    for (int k = 0; k < (nmat > 0 ? nmat : 1); ++k) {
        for (int si = 0; si < nsign; ++si) {
            const int s = si == 0 ? 1 : -1;
            GroupOp base{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    base.rot[i][j] = nmat > 0 ? s * static_cast<int>(std::lround(rec.rotmx[k][j][i])) : (i == j ? s : 0);
            const double t[3] = {nmat > 0 ? rec.tx[k] : 0.0, nmat > 0 ? rec.ty[k] : 0.0, nmat > 0 ? rec.tz[k] : 0.0};
            // As the filling does: the sign turns the rotation, the translation stays.
            for (const GroupOp& c : cen) {
                GroupOp op = base;
                for (int i = 0; i < 3; ++i) op.t[i] = intocellunit(t[i] + c.t[i]);
                add(op);
            }
        }
    }
    return ops;
}

int grouporder(const _symm& rec)
{
    const size_t n = groupops(rec).size();
    return n < 1 ? 1 : static_cast<int>(n);
}

int siteimages(const std::vector<GroupOp>& ops, const _symm& rec, const double xyz[3])
{
    std::vector<std::array<double, 3>> seen;
    for (const GroupOp& op : ops) {
        std::array<double, 3> p{};
        bool finite = true;
        for (int i = 0; i < 3; ++i) {
            double v = op.t[i];
            for (int j = 0; j < 3; ++j) v += op.rot[i][j] * xyz[j];
            if (!std::isfinite(v)) finite = false;
            p[static_cast<size_t>(i)] = rec.nonper[i] ? v : v - std::floor(v);
        }
        if (!finite) continue;
        bool repeat = false;
        for (const auto& q : seen) {
            bool same = true;
            for (int i = 0; i < 3 && same; ++i) {
                double d = std::fabs(p[static_cast<size_t>(i)] - q[static_cast<size_t>(i)]);
                if (!rec.nonper[i] && 1.0 - d < d) d = 1.0 - d;
                same = d <= 0.001;
            }
            if (same) {
                repeat = true;
                break;
            }
        }
        if (!repeat) seen.push_back(p);
    }
    return static_cast<int>(seen.size());
}
