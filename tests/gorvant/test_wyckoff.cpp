// Wyckoff orbits of the tables and the identification of a point's position and parameters.
#include "gorvant/tables.h"
#include "gorvant/wyckoff.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool same_mod1(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    for (int i = 0; i < 3; ++i) {
        const double d = a[i] - b[i];
        if (std::fabs(d - std::round(d)) > 1e-6) return false;
    }
    return true;
}

// Every position of every group: multiplicity times site order is the group order, and a point of the
// position with generic parameters (taken from its last member) is found as that position with
// parameters that give the point back.
TEST(Wyckoff, EveryPositionIsFoundFromItsOwnPoints)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    const SpaceTables& s = spacetab;
    const WyckoffTables& w = wyckofftab;
    const std::array<double, 3> u = {0.1234, 0.2345, 0.3156};
    for (int g = 1; g <= 230; ++g) {
        const int order = s.point_group_order(s.group_point_group(g));
        WyckoffOrbitCache cache;
        for (int p = 1; p <= w.wyckoff_count(g); ++p) {
            const std::vector<WyckoffRec> orbit = get_wyckoff_all(g, p);
            const int site = s.point_group_order(w.wyckoff_site_point_group(w.first_wyckoff(g) + p - 1));
            EXPECT_EQ(static_cast<int>(orbit.size()) * site, order) << "group " << g << " position " << p;
            const std::array<double, 3> x = dget_wyc_xyz(u, orbit.back());
            const WyckoffMatch m = id_wyckoff2d(g, x, &cache);
            EXPECT_EQ(m.position, p) << "group " << g;
            bool back = false;
            for (const WyckoffRec& r : orbit) back = back || same_mod1(dget_wyc_xyz(m.u, r), x);
            EXPECT_TRUE(back) << "group " << g << " position " << p;
            for (double v : m.u) EXPECT_LE(std::fabs(v), 0.5) << "group " << g << " position " << p;
        }
    }
}

TEST(Wyckoff, PointsAndParameters)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    struct Case {
        int g;
        std::array<double, 3> x;
        int position;
        std::array<double, 3> u;
        const char* note;
    } cases[] = {
        {1, {0.75, 0.5, 0.2}, 1, {-0.25, 0.5, 0.2}, "0.75 reported as -0.25, 0.5 kept"},
        {221, {0, 0, 0}, 1, {0, 0, 0}, "Pm-3m a"},
        {221, {0.5, 0.5, 0.5}, 2, {0, 0, 0}, "Pm-3m b"},
        {221, {0.2, 0, 0}, 5, {0.2, 0, 0}, "Pm-3m e: x,0,0"},
        {221, {0, 0.8, 0}, 5, {0.2, 0, 0}, "Pm-3m e from another member"},
        {221, {0.1, 0.2, 0.3}, 14, {0.1, 0.2, 0.3}, "Pm-3m general position, the last (n)"},
    };
    for (const Case& c : cases) {
        const WyckoffMatch m = id_wyckoff2d(c.g, c.x);
        EXPECT_EQ(m.position, c.position) << c.note;
        if (m.position == 5 && c.g == 221) {
            EXPECT_NEAR(std::fabs(m.u[0]), c.u[0], 1e-9) << c.note; // x or -x, by the member that matched
            continue;
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.u[i], c.u[i], 1e-9) << c.note;
    }
}

} // namespace
