// Whether a cell has the metric a group needs (see cellmetric.h).
#include "symmetry/cellmetric.h"

#include "symmetry/opset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Tests a cell against a group by averaging. groupcell turns the cell into its metric tensor,
// averages R^T G R over the rotations and converts the result back into edges and angles.
// cellmisfit reads the needed angles from that averaged cell, but judges edges among themselves:
// it finds which axes the rotations exchange and compares the given lengths within each such set.
// Cells come in and go out with angles in degrees; cosines are taken in radians.
const double PI = 3.14159265358979323846;

void metric(const double cell[6], double g[3][3])
{
    const double d = PI / 180.0;
    const double ca = cos(cell[3] * d), cb = cos(cell[4] * d), cg = cos(cell[5] * d);
    g[0][0] = cell[0] * cell[0];
    g[1][1] = cell[1] * cell[1];
    g[2][2] = cell[2] * cell[2];
    g[0][1] = g[1][0] = cell[0] * cell[1] * cg;
    g[0][2] = g[2][0] = cell[0] * cell[2] * cb;
    g[1][2] = g[2][1] = cell[1] * cell[2] * ca;
}

bool cellofmetric(const double g[3][3], double cell[6])
{
    for (int k = 0; k < 3; ++k) {
        // Written as a negated test so that a NaN is refused along with zero and negative squares.
        if (!(g[k][k] > 0.0)) return false;
        cell[k] = sqrt(g[k][k]);
    }
    const int p[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int k = 0; k < 3; ++k) {
        // Row k of p names the two edges enclosing angle k, alpha lying between b and c; the
        // lengths must already be set. Clamping keeps rounding from pushing acos out of its
        // domain.
        double c = g[p[k][0]][p[k][1]] / (cell[p[k][0]] * cell[p[k][1]]);
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        // A cosine that is zero but for the rounding of the average is a right angle.
        if (fabs(c) < 1e-14) c = 0.0;
        cell[3 + k] = acos(c) * 180.0 / PI;
    }
    return true;
}

}  // namespace

bool groupcell(const double cell[6], const OpSet& ops, double need[6])
{
    double g[3][3], sum[3][3] = {};
    metric(cell, g);
    int n = 0;
    for (const T_RTMx& m : ops) {
        const int* r = m.Rot;
        // R^T G R: the metric the cell would have were R one of its symmetries.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) v += r[3 * k + i] * g[k][l] * r[3 * l + j];
                sum[i][j] += v;
            }
        ++n;
    }
    if (n == 0) return false;
    // For a fourfold group along c, a = 5 and b = 5.01 average to g[0][0] = (25 + 25.1001) / 2, so
    // both edges become about 5.005.
    for (auto& row : sum)
        for (double& v : row) v /= n;
    return cellofmetric(sum, need);
}

std::string cellmisfit(const double cell[6], const OpSet& ops, double* worstedge, double* worstangle)
{
    if (worstedge) *worstedge = 0.0;
    if (worstangle) *worstangle = 0.0;
    double need[6];
    if (!groupcell(cell, ops, need)) return "";
    static const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    const double longest = std::max(cell[0], std::max(cell[1], cell[2]));
    // Edges the group makes equal: a rotation takes one axis onto the other (or its negative).
    int same[3] = {0, 1, 2};
    for (const T_RTMx& m : ops)
        for (int i = 0; i < 3; ++i) {
            // Column i of the matrix is the image of axis i. A single entry of 1 or -1 means it
            // lands on axis j; a column such as (-1, -1, 0) is a sum of axes and links nothing
            // here.
            int j = -1, nonzero = 0;
            for (int k = 0; k < 3; ++k)
                if (m.Rot[3 * k + i] != 0) {
                    ++nonzero;
                    if (m.Rot[3 * k + i] == 1 || m.Rot[3 * k + i] == -1) j = k;
                }
            if (nonzero != 1 || j < 0) continue;
            // The smaller label wins, so each set is labelled by its lowest axis. A cubic
            // threefold taking a to b and b to c turns {0, 1, 2} into {0, 0, 2}, then {0, 0, 0}.
            const int from = std::max(same[i], same[j]), to = std::min(same[i], same[j]);
            for (int& v : same)
                if (v == from) v = to;
        }
    std::string given, wanted;
    double we = 0.0, wa = 0.0;
    const auto add = [](std::string& list, const char* text) {
        if (!list.empty()) list += ", ";
        list += text;
    };
    char t[96];
    for (int g = 0; g < 3; ++g) {
        int members[3], n = 0;
        for (int k = 0; k < 3; ++k)
            if (same[k] == g) members[n++] = k;
        if (n < 2) continue;
        double lo = cell[members[0]], hi = lo;
        for (int k = 1; k < n; ++k) {
            lo = std::min(lo, cell[members[k]]);
            hi = std::max(hi, cell[members[k]]);
        }
        // Recorded before the tolerance test, so the caller gets the deviation even of a cell that
        // passes.
        we = std::max(we, (hi - lo) / longest);
        if (!((hi - lo) > CELLEDGETOL * longest)) continue;
        std::string eq;
        for (int k = 0; k < n; ++k) {
            snprintf(t, sizeof t, "%s = %.6g", names[members[k]], cell[members[k]]);
            add(given, t);
            eq += std::string(k ? " = " : "") + names[members[k]];
        }
        add(wanted, eq.c_str());
    }
    for (int k = 3; k < 6; ++k) {
        const double dev = fabs(cell[k] - need[k]);
        wa = std::max(wa, dev);
        if (!(dev > CELLANGLETOL)) continue;
        snprintf(t, sizeof t, "%s = %.6g", names[k], cell[k]);
        add(given, t);
        snprintf(t, sizeof t, "%s = %.6g", names[k], need[k]);
        add(wanted, t);
    }
    if (worstedge) *worstedge = we;
    if (worstangle) *worstangle = wa;
    if (given.empty()) return "";
    return given + " where the group needs " + wanted;
}
