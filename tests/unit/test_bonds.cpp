// Bond lengths and angles: the NaCl listing, the neighbour limit, the centre of the sphere and
// the bond dialog's clamp of the atom number.
#include "structure/bonds.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <sstream>

namespace {

class Bonds : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.instdir, dir.c_str());
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na", 1, 0, 0, 0);
        addsite("Cl", 2, 0.5, 0.5, 0.5);
    }
    std::string listing(int rec = 0) { return readWholeFile(dir + (rec == 0 ? "/Bonds1.vlt" : "/Bonds2.vlt")); }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    static _coordfields fields(int atomchoice, int atomnumber, bool angles, double d1, double d2, double da)
    {
        return _coordfields{0, atomchoice, atomnumber, angles, d1, d2, da};
    }
};

} // namespace

TEST_F(Bonds, SodiumChlorideOctahedron)
{
    ASSERT_EQ(coordapply(fields(1, 1, true, 3.0, 4.0, 3.0)), 1);
    const std::string l = listing();
    EXPECT_EQ(l.rfind("Old symmetry-unique atoms\n\n Central:    1 Na     - Type:   1 - Fr. Co.: 0.000000 0.000000 0.000000 \n", 0), 0u);
    EXPECT_EQ(count(l, "  2  Cl         2.82000 "), 6);
    EXPECT_NE(l.find("   1      2    2  Cl         2.82000      -0.50000    0.00000    0.00000\n"), std::string::npos);
    EXPECT_EQ(count(l, "3.98808     90.00000 \n"), 12) << "the 180-degree pairs lie beyond the ligand-ligand limit";
    EXPECT_EQ(count(l, "180.00000"), 0);
    EXPECT_EQ(count(l, "Central:"), 1);
}

TEST_F(Bonds, LimitsAndAllAtoms)
{
    struct Case { double d1, d2, da; bool angles; int dist282, pairs, straight; const char* note; };
    const Case cases[] = {
        {2.6, 3.6, 2.6, true, 0, 0, 0, "defaults: 2.82 lies beyond 2.6"},
        {3.0, 6.0, 3.0, true, 12, 30, 6, "ligand-ligand limit 6: the 180-degree pairs too (both centres)"},
        {3.0, 6.0, 2.7, true, 12, 0, 0, "angle limit below the bond: no pairs"},
        {3.0, 6.0, 3.0, false, 12, 0, 0, "no angles asked"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(coordapply(fields(0, 1, c.angles, c.d1, c.d2, c.da)), 1);
        const std::string l = listing();
        EXPECT_EQ(count(l, "Central:"), 2) << c.note;
        EXPECT_EQ(count(l, " 2.82000    "), c.dist282) << c.note;
        EXPECT_EQ(count(l, "     90.00000 \n") + count(l, "    180.00000 \n"), c.pairs) << c.note;
        EXPECT_EQ(count(l, "    180.00000 \n"), c.straight) << c.note;
    }
}

TEST_F(Bonds, TooManyAtomsInCoordinationSphere)
{
    // Within 6.4 A of Na lie 6 + 12 + 8 + 6 + 24 neighbours: the list stops at 36.
    ASSERT_EQ(coordapply(fields(1, 1, false, 6.4, 3.6, 2.6)), 1);
    EXPECT_TRUE(sui.shown("Too many atoms in coordination sphere"));
    const std::string l = listing();
    EXPECT_NE(l.find("\n  36  "), std::string::npos);
    EXPECT_EQ(l.find("\n  37  "), std::string::npos);
    EXPECT_EQ(bc.coordlist.count, 36);
}

TEST_F(Bonds, SameNeighbourThroughTwoOperatorsListedOnce)
{
    double p[3] = {0.5, 0, 0};
    bc.coordlist.count = 0;
    bc.coordlist.cap = MAXCOORD;
    EXPECT_TRUE(batlist(2.82, p, 2));
    p[0] += 0.0001;
    EXPECT_TRUE(batlist(2.82, p, 2));
    EXPECT_EQ(bc.coordlist.count, 1);
}

TEST_F(Bonds, CentreMovedIntoTheCellOnce)
{
    struct Case { double x; double centre; };
    const Case cases[] = {{-0.2, 0.8}, {1.0, 0.0}, {0.3, 0.3}};
    for (const Case& c : cases) {
        inat[0][0].xyz[0] = c.x;
        ASSERT_EQ(coordapply(fields(1, 1, false, 1.0, 1.0, 1.0)), 1);
        EXPECT_NEAR(wxgen.work3[0], c.centre, 1e-12) << c.x;
    }
}

TEST_F(Bonds, AtomNumberClampedAndTransformedStructureRequired)
{
    struct Case { int choice, number, isel; int centrals; const char* first; };
    const Case cases[] = {
        {1, 0, 0, 1, "Central:    1 Na", },
        {1, 9, 1, 1, "Central:    2 Cl"},
        {0, 9, 1, 2, "Central:    1 Na"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(coordapply(fields(c.choice, c.number, false, 3.0, 3.6, 2.6)), 1);
        EXPECT_EQ(bc.isel, c.isel);
        const std::string l = listing();
        EXPECT_EQ(count(l, "Central:"), c.centrals);
        EXPECT_NE(l.find(c.first), std::string::npos);
    }
    _coordfields f = fields(0, 1, false, 9.0, 9.0, 9.0);
    f.structure = 1;
    EXPECT_EQ(coordapply(f), 0);
    EXPECT_TRUE(sui.shown("No new input atoms - run Transformation"));
    EXPECT_EQ(bc.bondd1, 3.0) << "settings unchanged after the refusal";
    EXPECT_EQ(bc.irec, 0);
}

TEST_F(Bonds, ListingCannotBeWritten)
{
    copystr(wxgen.instdir, (dir + "/missing").c_str());
    coordapply(fields(0, 1, false, 3.0, 3.6, 2.6));
    EXPECT_TRUE(sui.shown("Output file open failed - be sure directory is not write-protected"));
}

TEST(Vmv, QuadraticForm)
{
    double g[3][3] = {{4, 1, 0}, {1, 9, 2}, {0, 2, 16}};
    double u[3] = {1, 0, 1}, v[3] = {0, 1, 1};
    EXPECT_DOUBLE_EQ(vmv(u, g, v), 1 + 2 + 0 + 16);
}
