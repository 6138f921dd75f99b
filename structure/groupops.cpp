// The distinct operations of a crystal record's group, in the order the unit-cell filling
// tries them, and the group order that scales occupancies.
#include "structure/groupops.h"

#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"   // matrixop

#include <array>
#include <cmath>

namespace {

const double SAMETRANS = 1e-4;   // translations closer than this (modulo 1) are one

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

OpSet groupopset(const _symm& rec)
{
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    OpSet ops;
    for (int k = 0; k < nmat; ++k) ops.add(matrixop(rec, k));
    // A record without operators is P 1 (with its centring): a centre flag left at 0 by a
    // zero-filled record does not make it centric.
    if (ops.empty()) {
        ops.add(OpSet::identity());
        return ops.expanded(rec.latcode, false);
    }
    // The record's one expansion by its centring and the inversion it implies.
    return ops.expanded(rec);
}

std::vector<GroupOp> groupops(const _symm& rec)
{
    const OpSet set = groupopset(rec);
    std::vector<GroupOp> ops;
    ops.reserve(set.size());
    for (const T_RTMx& m : set) {
        GroupOp op{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) op.rot[i][j] = m.Rot[3 * i + j];
            op.t[i] = m.Tr[i] / 12.0;
        }
        ops.push_back(op);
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
