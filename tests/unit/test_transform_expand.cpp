// Layer expansion: the slabs with and without expansion at zero, folding, boundaries, and the
// settings that would break the cell.
#include "structure/expand.h"

#include "test_structure_fixture.h"

namespace {

// The fixture sets a factor of 2 along the third edge (iexpand counts from 0), so the edge of 6
// becomes 12. A test changes single settings from this start.
class Expand : public StructureTest {
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 4, 5, 6, 90, 90, 90);
        expfac = 2.0;
        iexpand = 2;
        nxdiv = 1;
        atzero = true;
        toler = 0.0001;
    }
    // expand() rewrites the cell and the site in place, so the input is rebuilt first; without
    // that a second call would start from an edge of 12.
    double run(double z)
    {
        deleteinp();
        setcell(0, 4, 5, 6, 90, 90, 90);
        addsite("A", 1, 0.1, 0.2, z);
        expand();
        return inat[0][0].xyz[2];
    }
};

} // namespace

TEST_F(Expand, Slabs)
{
    // The distance from the layer centre is kept while the edge doubles, so the fractional offset
    // halves: 0.25 about 1/2 gives 0.5 - 0.25 / 2 = 0.375, and 0.3 about 1/4 gives 0.25 + 0.05 / 2
    // = 0.275.
    struct Case { bool atzero; int planes; double z; double want; const char* note; };
    const Case cases[] = {
        {true, 1, 0.25, 0.375, "layer centred at 1/2, gap at 0"},
        {true, 1, 0.75, 0.625, ""},
        {true, 1, 0.0, 0.0, "on the boundary: moves with the cell"},
        {false, 1, 0.25, 0.125, "slabs 0-1/2 (centre 0) and 1/2-1 (centre 1)"},
        {false, 1, 0.75, 0.875, ""},
        {false, 1, 0.5, 0.5, "boundary between the two slabs"},
        {true, 1, -0.2, 0.65, "folded to 0.8 first"},
        {true, 1, 1.3, 0.4, "folded to 0.3 first"},
        {true, 2, 0.3, 0.275, "two planes: slab 0-1/2 centred at 1/4"},
        {true, 0, 0.3, 0.3, "no planes: only the cell edge changes"},
        {true, 20, 0.03, 0.0275, "more planes than a fixed table of 13 would hold"},
    };
    for (const Case& c : cases) {
        atzero = c.atzero;
        nxdiv = c.planes;
        EXPECT_NEAR(run(c.z), c.want, 1e-12) << c.note;
        EXPECT_NEAR(symm[0].cell[2], 12.0, 1e-12) << c.note;
        EXPECT_EQ(symm[0].cell[0], 4.0);
        EXPECT_NEAR(inat[0][0].xyz[0], 0.1, 1e-15) << "other axes untouched";
    }
}

TEST_F(Expand, DistanceFromTheLayerCentreKept)
{
    const double z = 0.31;
    const double zn = run(z);
    EXPECT_NEAR((zn - 0.5) * 12.0, (z - 0.5) * 6.0, 1e-12);
}

TEST_F(Expand, BrokenSettingsRefused)
{
    struct Case { double factor; int axis; };
    const Case cases[] = {{0.0, 2}, {-1.0, 2}, {2.0, 3}, {2.0, -1}};
    // Both settings are assigned in each pass, so a bad factor is tried with a good axis and the
    // other way round. A refusal must leave cell and site as they were, hence the exact
    // comparisons.
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 4, 5, 6, 90, 90, 90);
        addsite("A", 1, 0.1, 0.2, 0.3);
        expfac = c.factor;
        iexpand = c.axis;
        EXPECT_FALSE(expand());
        EXPECT_EQ(symm[0].cell[2], 6.0);
        EXPECT_EQ(inat[0][0].xyz[2], 0.3);
    }
}
