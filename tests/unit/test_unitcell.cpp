// Unit-cell filling: the shift into the cell, the repeat test, centrings, vectors, growth and
// the listing.
#include "structure/unitcell.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The tests put sites into record 0, call fill() and look at the positions in uc; changing a field
// of symm[0] and calling fill() again refills from the same input.
class UnitCell : public StructureTest {
protected:
    // ucarray() has to run before unitcell(), which fills the array. The count is read from
    // bc.uccnt after the call, so the tests can walk uc up to the same number.
    int fill(int rec = 0)
    {
        bc.irec = rec;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
        return bc.uccnt;
    }
};

} // namespace

TEST(IntoCell, Shifts)
{
    // The cell runs from -0.00001 up to 0.99999 rather than from 0 to 1, so that rounding noise at
    // a face does not split a position: 0.999995 is over the upper limit and becomes -0.000005,
    // which is inside.
    struct Case { double in; bool ok; double out; const char* note; };
    const Case cases[] = {
        {1.0, true, 0.0, "the upper edge wraps to zero"},
        {-0.000005, true, -0.000005, "just below zero stays"},
        {0.999995, true, -0.000005, "just below one becomes just below zero"},
        {-1.5, true, 0.5, "shift 2"},
        {3.2, true, 0.2, "three cells away: whole cells, however many"},
        {-13.75, true, 0.25, "thirteen cells below"},
        {NAN, false, NAN, "not a number: not in cell"},
    };
    for (const Case& c : cases) {
        double x = c.in;
        EXPECT_EQ(intocell(x), c.ok) << c.note;
        // NaN compares unequal to itself, so EXPECT_NEAR could not confirm it.
        if (std::isnan(c.out)) EXPECT_TRUE(std::isnan(x)) << c.note;
        else EXPECT_NEAR(x, c.out, 1e-12) << c.note;
    }
}

TEST_F(UnitCell, PositionCounts)
{
    struct Case { const char* group; double a; double x, y, z; int want; const char* note; };
    // The count is operators times centrings, less the repeats: a general position of F m -3 m has
    // 48 x 4 = 192, while the site at the origin is mapped onto itself by the 48 and keeps the 4.
    const Case cases[] = {
        {"P -1", 5, 0.1, 0.2, 0.3, 2, "general site in P-1: one operator and its inversion image"},
        {"P -1", 5, 0.99995, 0.5, 0.5, 1, "image at 0.0004 repeats the site across the cell edge"},
        {"F m -3 m", 3.6, 0, 0, 0, 4, "Cu: the three face-centring images"},
        {"F m -3 m", 3.6, 0.11, 0.23, 0.37, 192, "general position of F m -3 m, beyond the first capacity"},
        {"P 63/m m c", 3.2, 1.0 / 3, 2.0 / 3, 0.25, 2, "hcp 2c"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, c.a, c.a, c.a, 90, 90, 90);
        // The third character of the symbol picks out the hexagonal case, whose cell replaces the
        // cubic one just set; the edge in its table row then has no effect.
        if (c.group[2] == '6') setcell(0, 3.209, 3.209, 5.211, 90, 90, 120);
        ASSERT_TRUE(setgroup(0, c.group)) << c.group;
        addsite("A1", 1, c.x, c.y, c.z);
        EXPECT_EQ(fill(), c.want) << c.note;
        EXPECT_EQ(inat[0][0].npos, c.want) << c.note;
        for (int i = 0; i < bc.uccnt; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_GE(uc[i].xyz[j], -0.00001);
                EXPECT_LT(uc[i].xyz[j], 0.99999);
            }
    }
}

TEST_F(UnitCell, NonPeriodicAxisUsesPlainDifference)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P -1"));
    addsite("A1", 1, 0.0, 0.0, 0.4997);
    EXPECT_EQ(fill(), 1) << "periodic: 0.4997 and -0.4997 are one position";
    // The inversion image of z = 0.4997 is -0.4997. Along a periodic axis that is 0.5003, about
    // 0.003 A away on an edge of 5 A; without the wrap the two are nearly 5 A apart.
    symm[0].nonper[2] = 1;
    EXPECT_EQ(fill(), 2) << "non-periodic: z = 0.4997 and z = -0.4997 are two atoms";
    EXPECT_NEAR(uc[1].xyz[2], -0.4997, 1e-12) << "not wrapped";
}

// A site written whole cells away from the origin gives the positions of the same site written
// in the cell (only the shifts 0, +-1, +-2 were tried, so such a site gave none); a non-periodic
// axis keeps its coordinate, and a coordinate just below a cell face repeats as before.
TEST_F(UnitCell, FarCoordinatesFillTheCell)
{
    struct Case {
        const char* group;
        double in[3];    // the site as written in the cell
        double far[3];   // the same site whole cells away
        int nonper;      // 1-based non-periodic axis, 0 none
        int want;
        const char* note;
    };
    const Case cases[] = {
        {"P -1", {0.2, 0.1, 0.1}, {3.2, -4.9, 7.1}, 0, 2, "a few cells away on every axis"},
        {"P 1 21/c 1", {0.1, 0.2, 0.3}, {-7.9, 8.2, 3.3}, 0, 4, "screw and glide images"},
        {"I 41/a :1", {0.11, 0.12, 0.48}, {0.11, 8.12, 5.48}, 0, 16, "origin choice 1, as a file gave it"},
        {"P -1", {0.99995, 0.5, 0.5}, {6.99995, -3.5, 0.5}, 0, 1, "the image across the face repeats the site"},
        {"P -1", {0.2, 0.1, 5.48}, {3.2, -4.9, 5.48}, 3, 2, "a non-periodic z is kept"},
    };
    for (const Case& c : cases) {
        std::vector<std::array<double, 3>> want;
        // The order of the two spellings matters: the first pass records the positions in want,
        // and after the second pass uc still holds those of the far one for the comparison below.
        for (const double* x : {c.in, c.far}) {
            deleteinp();
            setcell(0, 5, 6, 7, 90, 90, 90);
            ASSERT_TRUE(setgroup(0, c.group)) << c.group;
            // The axis number starts at 1, so 0 matches no axis and clears the three flags.
            for (int j = 0; j < 3; ++j) symm[0].nonper[j] = c.nonper == j + 1;
            addsite("A1", 1, x[0], x[1], x[2]);
            ASSERT_EQ(fill(), c.want) << c.note;
            // This compares pointers, not coordinates: it is true for the pass over c.in. The
            // count is asserted before, in both passes, so want has an entry for each position
            // compared later.
            if (x == c.in)
                for (int i = 0; i < bc.uccnt; ++i) want.push_back({uc[i].xyz[0], uc[i].xyz[1], uc[i].xyz[2]});
        }
        EXPECT_EQ(inat[0][0].npos, c.want) << c.note;
        for (int i = 0; i < bc.uccnt; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(uc[i].xyz[j], want[i][j], 1e-9) << c.note << ", position " << i;
    }
}

TEST_F(UnitCell, LatticeCodes)
{
    struct Case { int latcode; int want; const char* note; };
    const Case cases[] = {
        {0, 1, "code 0 counts as P"},
        {1, 1, "P"},
        {5, 4, "F"},
        {7, 3, "R"},
        {9, 3, "T"},
    };
    // P 1 has the identity as its one operator, so the number of positions is the number of
    // centring vectors. The code is set directly on the record after setgroup(), which leaves the
    // operators alone.
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A1", 1, 0.1, 0.1, 0.1);
    for (const Case& c : cases) {
        symm[0].latcode = c.latcode;
        EXPECT_EQ(fill(), c.want) << c.note;
    }
    // T centring as the engine's lattice table has it.
    symm[0].latcode = 9;
    fill();
    EXPECT_NEAR(uc[1].xyz[0], 0.1 + 1.0 / 3, 1e-12);
    EXPECT_NEAR(uc[1].xyz[1], 0.1 + 2.0 / 3, 1e-12);
    EXPECT_NEAR(uc[1].xyz[2], 0.1 + 1.0 / 3, 1e-12);
}

TEST_F(UnitCell, InconsistentVectorWarnedOncePerSite)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P -1"));
    _atrec& a = addsite("A1", 1, 0.0, 0.0, 0.0);   // on the centre: the image repeats it
    a.ivec = 1;
    a.vec[2] = 1.0;
    a.veclen = 5.0;
    bc.vecsym = 1;   // the inversion turns the vector round
    EXPECT_EQ(fill(), 1);
    int warned = 0;
    // The texts are counted because one site must give one warning; asking whether the message was
    // shown could not tell one from two.
    for (const auto& t : sui.texts())
        if (t == "Vector for input atom 1 not consistent with symmetry") ++warned;
    EXPECT_EQ(warned, 1);
    // Without clearing, the warning of the first fill would still be found after the second.
    sui.clear();
    bc.vecsym = 0;
    fill();
    EXPECT_FALSE(sui.shown("Vector for input atom 1 not consistent with symmetry"));
}

TEST_F(UnitCell, EmptyArrayAndCoordinateOutOfReach)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    EXPECT_TRUE(sui.shown("WARNING - no input atoms"));
    EXPECT_EQ(bc.uccnt, 0);
    addsite("A1", 1, NAN, 0, 0);   // no whole number of cells brings it in
    const std::string dir = scratchDir();
    // The listing needs both the open file and the switch. The file is closed before it is read,
    // so that buffered text reaches the disk, and the pointer is cleared so that the next fill
    // does not write to a closed stream.
    bc.listfile = fopen((dir + "/l.vlt").c_str(), "w");
    bc.liston = 1;
    EXPECT_EQ(fill(), 0);
    fclose(bc.listfile);
    bc.listfile = nullptr;
    EXPECT_TRUE(sui.shown("WARNING - no atoms found in unit cell"));
    EXPECT_NE(readWholeFile(dir + "/l.vlt").find("   Atom 1 Sym. elem. 1  not in cell\n"), std::string::npos);
    // With the listing switch on but no open file, nothing is written anywhere.
    bc.liston = 1;
    inat[0][0].xyz[0] = 0.5;
    EXPECT_EQ(fill(), 1);
}

TEST_F(UnitCell, Listing)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P -1"));
    addsite("Si1", 3, 0.1, 0.2, 0.3);
    const std::string dir = scratchDir();
    bc.listfile = fopen((dir + "/l.vlt").c_str(), "w");
    bc.liston = 1;
    // Starting from 0 shows that the 2 checked below comes from this fill: the site and its
    // inversion image, where -0.1, -0.2, -0.3 are listed as 0.9, 0.8, 0.7.
    noldcell = 0;
    fill();
    fclose(bc.listfile);
    bc.listfile = nullptr;
    EXPECT_EQ(noldcell, 2);
    EXPECT_EQ(readWholeFile(dir + "/l.vlt"),
              "\n All atoms in old unit cell (crystal coordinates)\n              Input   Type           Coordinates\n\n"
              "    1    Si1     1     3    0.100000  0.200000  0.300000\n"
              "    2    Si1     1     3    0.900000  0.800000  0.700000\n");
}

TEST_F(UnitCell, Volume)
{
    setcell(0, 5, 6, 7, 90, 104, 90);
    EXPECT_NEAR(ucvol(), 5 * 6 * 7 * sin(104 * wxgen.degrad), 1e-9);
    // The sites reach |z| = 0.25 and 0.5, and the sign does not count, so the third edge enters as
    // 7 x 0.5 = 3.5. ucvol() works from the input sites; no fill is needed first.
    symm[0].nonper[2] = 1;
    addsite("A", 1, 0, 0, 0.25);
    addsite("B", 1, 0, 0, -0.5);
    EXPECT_NEAR(ucvol(), 5 * 6 * 7 * 0.5 * sin(104 * wxgen.degrad), 1e-9) << "non-periodic edge times the largest |z|";
}
