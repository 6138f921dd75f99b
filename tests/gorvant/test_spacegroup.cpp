// Space-group identification on the table groups' own operations, moved to another basis and origin.
#include "gorvant/spacegroup.h"
#include "gorvant/tables.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rotation of a table point operation in the primitive frame of the group's lattice.
IMat3 primitive_rotation(int g, int ipt)
{
    const SpaceTables& s = spacetab;
    const int lat = s.group_lattice(g);
    IMat3 l1, r, l2;
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 3; ++i) {
            l1(i, c) = s.lattice_frame_matrix(i, c, 1, lat);
            l2(i, c) = s.lattice_frame_matrix(i, c, 2, lat);
            r(i, c) = s.point_op_matrix(i, c, ipt);
        }
    IMat3 m = matmlt(l1, matmlt(r, l2));
    for (auto& x : m.e) x /= s.lattice_frame_scale(1, lat);
    return m;
}

std::array<double, 3> apply(const IMat3& m, const std::array<double, 3>& v)
{
    std::array<double, 3> w{};
    for (int i = 1; i <= 3; ++i) w[i - 1] = m(i, 1) * v[0] + m(i, 2) * v[1] + m(i, 3) * v[2];
    return w;
}

bool integral(double x) { return std::fabs(x - std::round(x)) < 1e-9; }

// Every group, its operations written in the basis x' = T x + o: the group is found again, and the
// returned basis and origin carry every table operation onto an operation of the list (mod 1).
TEST(IdSpacegroup, FindsEveryGroupInAnotherBasisAndOrigin)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    const IMat3 t = [] {
        IMat3 m = imat3_identity();
        m(1, 2) = 1; // a' = a, b' = a + b: still unimodular
        m(3, 1) = -1;
        return m;
    }();
    IMat3 tinv;
    int32_t e = 0;
    matinv(t, tinv, e);
    ASSERT_EQ(e, 1);
    const std::array<double, 3> o = {0.25, 1.0 / 3, 0.125};

    for (int g = 1; g <= 230; ++g) {
        std::vector<OpRecord> recs;
        std::vector<IMat3> rots;
        for (const OpRecord& r : generate_space_group(g)) {
            const IMat3 rf = matmlt(t, matmlt(primitive_rotation(g, r[4]), tinv));
            // t' = T t + o - R' o, exact over the denominator 24 d.
            const int d = 24 * r[3];
            const std::array<double, 3> tt = apply(t, {double(r[0]) / r[3], double(r[1]) / r[3], double(r[2]) / r[3]});
            const std::array<double, 3> ro = apply(rf, o);
            RatVec v{};
            for (int i = 0; i < 3; ++i) v[i] = static_cast<int32_t>(std::lround((tt[i] + o[i] - ro[i]) * d));
            v[3] = d;
            reduc2(v);
            recs.push_back({v[0], v[1], v[2], v[3], r[4]});
            rots.push_back(rf);
        }
        const SpaceGroupMatch m = id_spacegroup(recs, rots);
        ASSERT_EQ(m.group, g);
        ASSERT_EQ(ndet(m.basis), 1) << g;
        IMat3 sinv;
        matinv(m.basis, sinv, e);
        const std::array<double, 3> org = {double(m.origin[0]) / m.origin[3], double(m.origin[1]) / m.origin[3],
                                           double(m.origin[2]) / m.origin[3]};
        for (const OpRecord& r : generate_space_group(g)) {
            const IMat3 rf = matmlt(m.basis, matmlt(primitive_rotation(g, r[4]), sinv));
            const std::array<double, 3> st = apply(m.basis, {double(r[0]) / r[3], double(r[1]) / r[3], double(r[2]) / r[3]});
            const std::array<double, 3> ro = apply(rf, org);
            bool matched = false;
            for (size_t k = 0; k < recs.size() && !matched; ++k) {
                if (!(rots[k] == rf)) continue;
                matched = true;
                for (int i = 0; i < 3; ++i)
                    matched = matched && integral(st[i] + org[i] - ro[i] - double(recs[k][i]) / recs[k][3]);
            }
            EXPECT_TRUE(matched) << "group " << g << ", table operation " << r[4];
        }
    }
}

TEST(IdSpacegroup, NoTableGroupGivesZero)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    // A two-fold rotation with the translation 1/3 along its axis is no operation of any group.
    IMat3 r = imat3_identity();
    r(1, 1) = r(2, 2) = -1;
    const std::vector<OpRecord> recs = {{0, 0, 0, 1, 1}, {0, 0, 1, 3, 2}};
    const SpaceGroupMatch m = id_spacegroup(recs, {imat3_identity(), r});
    EXPECT_EQ(m.group, 0);
}

} // namespace
