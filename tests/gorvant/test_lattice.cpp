// Lattice reduction and the lattice's point operations with their table labels.
#include "gorvant/bomb.h"
#include "gorvant/lattice.h"
#include "gorvant/tables.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lets a matrix be typed as it is read, row by row, while IMat3 is indexed from 1 as (row,
// column). Three rows of three numbers are expected; the sizes are not checked.
IMat3 rows(std::initializer_list<std::initializer_list<int>> r)
{
    IMat3 m;
    int i = 1;
    for (const auto& row : r) {
        int j = 1;
        for (int x : row) m(i, j++) = x;
        ++i;
    }
    return m;
}

// Stores the vectors one after another, so entries 0 to 2 are the first vector. The index runs on
// across vectors without a bound, so the callers must give exactly nine numbers.
Basis basis(std::initializer_list<std::initializer_list<double>> vectors)
{
    Basis b{};
    int k = 0;
    for (const auto& v : vectors)
        for (double x : v) b[k++] = x;
    return b;
}

// Cartesian basis of a cell (angles in degrees), the search's convention.
Basis cell(double a, double b, double c, double al, double be, double ga)
{
    // al is the angle between b and c, be between a and c, and ga between a and b.
    const double r = M_PI / 180, ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
    // cy follows from requiring that the product of vectors b and c equals b * c * cos(al). The
    // division by sg rules out ga = 0 or 180.
    const double sg = std::sin(ga * r), cy = c * (ca - cb * cg) / sg;
    // The first vector lies along x and the second in the xy plane. The last component is what
    // remains of length c; for three angles that no cell can have, the root's argument is negative
    // and the result is NaN.
    return {a, 0, 0, b * cg, b * sg, 0, c * cb, cy, std::sqrt(c * c - c * c * cb * cb - cy * cy)};
}

TEST(PointOpCode, KindFromDeterminantAndTrace)
{
    struct Case {
        IMat3 m;
        int code;
        const char* note;
    } cases[] = {
        {rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 531441, "identity"},
        {rows({{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}), 177147, "six-fold x-y,x,z"},
        {rows({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}), 59049, "four-fold -y,x,z"},
        {rows({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}), 19683, "three-fold z,x,y"},
        {rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}), 6561, "two-fold"},
        {rows({{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}), 81, "mirror"},
        {rows({{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}), 27, "-3"},
        {rows({{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}), 9, "-4"},
        {rows({{-1, 1, 0}, {-1, 0, 0}, {0, 0, -1}}), 3, "-6"},
        {rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}), 1, "inversion"},
    };
    for (const Case& c : cases) EXPECT_EQ(iget_point_op_code(c.m), c.code) << c.note;
    std::ostringstream out;
    set_channels(&out, nullptr);
    // Both matrices are invertible, but neither can be a lattice's point operation: the
    // determinant must be 1 or -1, and a proper rotation's trace lies between -1 and 3.
    EXPECT_THROW(iget_point_op_code(rows({{2, 0, 0}, {0, 1, 0}, {0, 0, 1}})), GorvantStop) << "determinant 2";
    EXPECT_THROW(iget_point_op_code(rows({{2, 1, 0}, {1, 1, 0}, {0, 0, 1}})), GorvantStop) << "det 1, trace 4";
}

TEST(NiceLattice, ReducesOrientsAndMakesRightHanded)
{
    struct Case {
        Basis in, want;
        // In the second row, (5,0,1) loses (1,0,0) five times and becomes (0,0,1). The three
        // vectors are then left-handed, so the third changes from (0,1,0) to (0,-1,0). In the
        // third row, signs are settled by counting negative components against positive ones, and
        // a tie leaves the vector alone.
        const char* note;
    } cases[] = {
        {basis({{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}), basis({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), "difference shortens b2"},
        {basis({{1, 0, 0}, {5, 0, 1}, {0, 1, 0}}), basis({{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}),
         "repeated differences, then left-handed: b3 negated"},
        {basis({{-1, -1, 0.5}, {-2, 2, 0}, {-1, -1, -4}}), basis({{1, 1, -0.5}, {-2, 2, 0}, {1, 1, 4}}),
         "two negative components against one: negated; one against one: kept"},
        {basis({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}), basis({{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}), "left-handed"},
    };
    for (const Case& c : cases) {
        // nice_lattice3 works in place, so it gets a copy and the case stays readable for the
        // comparison.
        Basis b = c.in;
        nice_lattice3(b);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(b[i], c.want[i], 1e-12) << c.note << " entry " << i;
    }
}

TEST(LatticeOperations, CountPerLatticeSystem)
{
    std::ostringstream out;
    set_channels(&out, nullptr);
    struct Case {
        Basis b;
        size_t n;
        const char* note;
    } cases[] = {
        {cell(4, 4, 4, 90, 90, 90), 48, "cubic P"},
        {basis({{0, 2, 2}, {2, 0, 2}, {2, 2, 0}}), 48, "cubic F, primitive basis"},
        {cell(4, 4, 6, 90, 90, 90), 16, "tetragonal"},
        {cell(3, 3, 5, 90, 90, 120), 24, "hexagonal"},
        {cell(5, 5, 5, 70, 70, 70), 12, "rhombohedral"},
        {cell(3, 4, 5, 90, 90, 90), 8, "orthorhombic"},
        {cell(3, 4, 5, 90, 105, 90), 4, "monoclinic"},
        {cell(3, 4, 5, 80, 95, 100), 2, "triclinic: the inversion always fits"},
        {cell(4, 4.03, 4, 90, 90, 90), 48, "lengths within the tolerance 0.05"},
    };
    for (const Case& c : cases) {
        const std::vector<IMat3> ops = dlatmat2(c.b, 0.05);
        EXPECT_EQ(ops.size(), c.n) << c.note;
        // An empty list must end the test here, because the next line reads the first element.
        // That element has to be the identity, so the order of the list is checked too.
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops[0], imat3_identity()) << c.note;
    }
}

// Long thin cells: the shell walk is bounded by the short axes, so these end at once (the unbounded walk
// took hours for 4 x 4 x 4000).
TEST(LatticeOperations, LongThinCells)
{
    std::ostringstream out;
    set_channels(&out, nullptr);
    // The counts show that bounding the walk loses no operation: 16 for the two cells with two
    // equal edges and right angles, 4 for the monoclinic one and 8 for three different edges. The
    // long axis is tried as c, and as a and c together.
    EXPECT_EQ(dlatmat2(cell(4, 4, 4000, 90, 90, 90), 0.001).size(), 16u);
    EXPECT_EQ(dlatmat2(cell(4, 4.5, 4000, 90, 95, 90), 0.001).size(), 4u);
    EXPECT_EQ(dlatmat2(cell(4000, 5, 4000, 90, 90, 90), 0.001).size(), 16u);
    EXPECT_EQ(dlatmat2(cell(4000, 5, 3000, 90, 90, 90), 0.001).size(), 8u);
}

// A tolerance as large as the cell or larger would keep millions of lattice vectors as candidates (1000 A on a
// 4 A cube once filled 14 GB); the lists are bounded before they are filled, and the walks with the halved
// tolerance still find the lattice's operations.
TEST(LatticeOperations, CandidateListsBoundedForAHugeTolerance)
{
    std::ostringstream out;
    set_channels(&out, nullptr);
    // The tolerance is 250 times the edge, yet the result must be the same 48 operations as with a
    // small one.
    EXPECT_EQ(dlatmat2(cell(4, 4, 4, 90, 90, 90), 1000).size(), 48u);
}

// The labels must form an isomorphism onto table point operations: kinds agree, products agree, and the
// Cartesian matrices are rotations.
TEST(LatticeSymmetry, LabelsRespectProductsAndKinds)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    const SpaceTables& s = spacetab;
    struct Case {
        Basis b;
        int ipg;
        const char* note;
    } cases[] = {
        {cell(4, 4, 4, 90, 90, 90), 32, "m-3m"},
        {basis({{-2, 2, 2}, {2, -2, 2}, {2, 2, -2}}), 32, "m-3m, I primitive basis"},
        {cell(3, 3, 5, 90, 90, 120), 27, "6/mmm"},
        {cell(5, 5, 5, 70, 70, 70), 20, "-3m"},
        {cell(4, 4, 6, 90, 90, 90), 15, "4/mmm"},
        {cell(3, 4, 5, 90, 90, 90), 8, "mmm"},
        {cell(3, 4, 5, 90, 105, 90), 5, "2/m"},
        {cell(3, 4, 5, 80, 95, 100), 2, "-1"},
    };
    for (const Case& c : cases) {
        const LatticeSymmetry ls = lattice_symmetry(c.b, 0.01);
        EXPECT_EQ(ls.ipg, c.ipg) << c.note;
        const size_t n = ls.ops.size();
        // Each operation needs its own label, since the loops below index both lists with the same
        // number.
        ASSERT_EQ(ls.ipt.size(), n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(iget_point_op_code(ls.ops[i]), s.point_op_type(ls.ipt[i])) << c.note;
            for (size_t k = 0; k < n; ++k) {
                if (i != k) {
                    // No two operations may share a label; without this check, a mapping of
                    // everything to the identity would satisfy the product rule.
                    EXPECT_NE(ls.ipt[i], ls.ipt[k]) << c.note;
                }
                // The product is looked up among the operations, and its label must equal the
                // table's product of the two labels. The factors stand in the same order on both
                // sides, which matters because most of these groups do not commute.
                const IMat3 p = matmlt(ls.ops[i], ls.ops[k]);
                size_t j = 0;
                while (j < n && !(ls.ops[j] == p)) ++j;
                // j equal to n means that the product is not in the list. The assertion must stop
                // the test before ipt[j] reads past the end.
                ASSERT_LT(j, n) << c.note << ": not closed";
                EXPECT_EQ(ls.ipt[j], s.point_op_product(ls.ipt[i], ls.ipt[k])) << c.note;
            }
            const auto& m = ls.cart[i];
            // Takes the nine numbers as three triplets, each of length 1 and perpendicular to the
            // others. A determinant of -1 also passes, as it must for mirrors and the inversion.
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    double dot = 0;
                    for (int r = 0; r < 3; ++r) dot += m[3 * a + r] * m[3 * b + r];
                    EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-9) << c.note << ": not orthogonal";
                }
        }
    }
}

} // namespace
