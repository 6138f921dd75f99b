// Temperature-factor conversions, the reciprocal cell, the solver, the export heading choice
// and occupant numbering.
#include "structure/tempfac.h"

#include "test_structure_fixture.h"

#include <cmath>

namespace {

// Converts temperature factors between the forms numbered 0 to 10 and checks the cell mathematics
// and export choices around them. SetUp stores a monoclinic cell and derives its reciprocal cell,
// which the conversions depend on, so a test that changes the cell must call recip again.
// tfconvert fills an array with the isotropic value in slot 0 and the six tensor values in slots 1
// to 6; gettfacs leaves its result in bc.tfout in the same layout. Loops set bc.inatcnt to 0 so
// that the next site becomes number 0 again.
class Tempfac : public StructureTest {
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 5.1, 6.2, 7.3, 90, 104, 90);
        bc.irec = 0;
        // Must come after the cell and the record index are set, since it takes both from shared
        // state.
        recip();
    }
    // One site with the given form and values.
    _atrec& site(int itf, const double* v6, double iso)
    {
        _atrec& a = addsite("X1", 1, 0.1, 0.2, 0.3);
        a.itf = itf;
        a.tiso = iso;
        for (int i = 0; i < 6; ++i) a.taniso[i] = v6 ? v6[i] : 0.0;
        // A site without tensor values still carries its isotropic value in the first tensor slot,
        // with the other five at zero.
        if (!v6) a.taniso[0] = iso;
        return a;
    }
};

// The order is 11, 22, 33, 12, 13, 23. All six values differ, so a swap of two components cannot
// go unnoticed.
const double ANISO[6] = {0.021, 0.032, 0.027, 0.0021, 0.0054, -0.0013};

} // namespace

TEST_F(Tempfac, AnisotropicFormsRoundTrip)
{
    // The forms that hold a tensor. The remaining ones, 6, 7 and 10, hold a single value and would
    // lose the direction, so they have a test of their own.
    const int forms[] = {0, 1, 2, 3, 4, 5, 8, 9};
    for (int from : forms)
        for (int to : forms) {
            bc.inatcnt = 0;
            _atrec& a = site(from, ANISO, 0.0);
            ASSERT_EQ(tfconvert(a, symm[0], to, bc.tfout), to);
            // A copy takes the converted values, so the way back starts from them and not from the
            // original site.
            _atrec b = a;
            b.itf = to;
            // The record counts tensor values from 0, the result array from 1, because its slot 0
            // is the isotropic value.
            for (int i = 0; i < 6; ++i) b.taniso[i] = bc.tfout[i + 1];
            double back[7];
            ASSERT_EQ(tfconvert(b, symm[0], from, back), from);
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i + 1], ANISO[i], 1e-12) << from << " -> " << to << " -> " << from;
        }
}

TEST_F(Tempfac, IsotropicFormsRoundTripAlsoThroughAnisotropic)
{
    const int iso[] = {6, 7, 10};
    const int any[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int from : iso)
        for (int to : any) {
            bc.inatcnt = 0;
            _atrec& a = site(from, nullptr, 0.15);
            // Zeroed because all seven slots are copied into the second site, whichever of them
            // the target form fills.
            double out[7] = {0, 0, 0, 0, 0, 0, 0};
            ASSERT_EQ(tfconvert(a, symm[0], to, out), to);
            _atrec b = a;
            b.itf = to;
            b.tiso = out[0];
            for (int i = 0; i < 6; ++i) b.taniso[i] = out[i + 1];
            double back[7];
            ASSERT_EQ(tfconvert(b, symm[0], from, back), from);
            EXPECT_NEAR(back[0], 0.15, 1e-12) << from << " -> " << to << " -> " << from;
        }
}

TEST_F(Tempfac, WorkedValues)
{
    struct Case { int from; double iso; const double* aniso; int to; int index; double want; const char* note; };
    const double u01[6] = {0.01, 0.01, 0.01, 0, 0, 0};
    const double cross[6] = {0.01, 0.01, 0.01, 0.002, 0, 0};
    // From B 78.956835 the mean-square displacement is exactly 1, whose root is 1 too. Between
    // forms 0 and 1 the cross term changes by a factor of two: 0.002 becomes 0.001 one way and
    // 0.004 the other.
    const Case cases[] = {
        {6, 78.956835, nullptr, 10, 0, 1.0, "B to U uses 8 pi^2 as 78.956835"},
        {6, 78.956835, nullptr, 7, 0, 1.0, "B to root-mean-square displacement"},
        {1, 0, cross, 0, 4, 0.001, "cross term counted once becomes half"},
        {0, 0, cross, 1, 4, 0.004, "and twice as large the other way"},
    };
    for (const Case& c : cases) {
        bc.inatcnt = 0;
        _atrec& a = site(c.from, c.aniso, c.iso);
        double out[7] = {0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(tfconvert(a, symm[0], c.to, out), c.to) << c.note;
        EXPECT_NEAR(out[c.index], c.want, 1e-12) << c.note;
    }
    // Orthogonal cell: U 0.01 on the diagonal is B 0.78956835.
    setcell(0, 5, 6, 7, 90, 90, 90);
    // Needed because the reciprocal cell still belongs to the monoclinic cell from SetUp.
    recip();
    bc.inatcnt = 0;
    double out[7];
    EXPECT_EQ(tfconvert(site(8, u01, 0), symm[0], 6, out), 6);
    EXPECT_NEAR(out[0], 0.78956835, 1e-12);
}

TEST_F(Tempfac, IsotropicToAnisotropicInMonoclinicCell)
{
    _atrec& a = site(6, nullptr, 2.0);
    double out[7];
    ASSERT_EQ(tfconvert(a, symm[0], 4, out), 4);
    EXPECT_NEAR(out[1], 2.0, 1e-12);
    EXPECT_NEAR(out[4], 0.0, 1e-6) << "B12 (90 degrees in the stored radians)";
    EXPECT_NEAR(out[6], 0.0, 1e-6) << "B23";
    // The reciprocal angle is 180 - 104 = 76 degrees, so B13 is 2 times 0.2419, about 0.484. An
    // isotropic factor thus has a cross term in an oblique cell.
    EXPECT_NEAR(out[5], 2.0 * cos((180 - 104) * M_PI / 180), 1e-7) << "B13 = B cos beta*";
}

TEST_F(Tempfac, EquivalentIsotropicIsTheStandardOneInObliqueCells)
{
    // Monoclinic: U_eq = 1/3 [U22 + (U11 + U33 + 2 U13 cos beta) / sin^2 beta].
    const double u[6] = {0.02, 0.03, 0.025, 0.0, 0.005, 0.0};
    const double be = 104 * wxgen.degrad;
    // With these values the result is about 0.02508, while the plain mean of the diagonal is
    // 0.025. The tolerance below is fine enough to tell them apart.
    const double want = (u[1] + (u[0] + u[2] + 2 * u[4] * cos(be)) / (sin(be) * sin(be))) / 3.0;
    _atrec& a = site(8, u, 0);
    double out[7];
    ASSERT_EQ(tfconvert(a, symm[0], 10, out), 10);
    EXPECT_NEAR(out[0], want, 1e-12);
    // The same through gettfacs on the current structure.
    EXPECT_EQ(gettfacs(10, 0), 10);
    EXPECT_NEAR(bc.tfout[0], want, 1e-12);
}

TEST_F(Tempfac, ChoiceByExportPreferences)
{
    struct Case { int conv, aniso, iso, target, from, want; const char* note; };
    // Where a preference applies, expiso 1 leads to form 6 and 0 to form 10, and expaniso 1 leads
    // to form 0 and 0 to form 8. The first row shows the exception: a site already in form 0 stays
    // so in mode 0 although expaniso is 0.
    const Case cases[] = {
        {0, 0, 0, -1, 0, 0, "mode 0 keeps beta twice"},
        {0, 0, 1, -1, 7, 6, "mode 0 makes rms displacement the preferred isotropic B"},
        {0, 1, 0, -1, 9, 0, "mode 0 makes U once the preferred beta"},
        {0, 0, 0, -2, 6, 8, "target -2 with mode 0 is anisotropic"},
        {1, 0, 0, -1, 7, 10, "mode 1 keeps isotropic forms isotropic"},
        {2, 0, 1, -1, 8, 6, "mode 2 makes everything isotropic"},
        {3, 1, 0, -1, 10, 0, "mode 3 makes everything anisotropic"},
    };
    for (const Case& c : cases) {
        bc.expconv = c.conv;
        bc.expaniso = c.aniso;
        bc.expiso = c.iso;
        bc.inatcnt = 0;
        // Both the tensor and the isotropic value are supplied, so the one site serves whichever
        // kind the case starts from.
        site(c.from, ANISO, 0.1);
        EXPECT_EQ(gettfacs(c.target, 0), c.want) << c.note;
    }
    bc.inatcnt = 0;
    site(-1, nullptr, 0);
    // A value is planted so that the zero checked below must have been written by gettfacs. A site
    // of form -1 keeps that form whatever the target.
    bc.tfout[0] = 9;
    EXPECT_EQ(gettfacs(0, 0), -1);
    EXPECT_EQ(bc.tfout[0], 0.0);
}

TEST_F(Tempfac, ReciprocalCellOfMonoclinicCell)
{
    const double be = 104 * wxgen.degrad;
    const double* r = symm[0].rcell;
    EXPECT_NEAR(r[0], 1 / (5.1 * sin(be)), 1e-12);
    EXPECT_NEAR(r[1], 1 / 6.2, 1e-12);
    EXPECT_NEAR(r[2], 1 / (7.3 * sin(be)), 1e-12);
    // Slot 4 is the cosine of the reciprocal angle, and cos(180 - beta) is -cos(beta).
    EXPECT_NEAR(r[4], -cos(be), 1e-12);
    EXPECT_NEAR(r[3], 0.0, 1e-6);
    EXPECT_NEAR(r[10], r[0] * r[2], 1e-15);
}

TEST(Axeqb, SolvesAndStaysFiniteOnSingularMatrix)
{
    // The matrix is stored row by row. Two right-hand sides of three values follow one another in
    // b, and the solutions lie in x in the same way.
    const double a[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    const double b[6] = {1, 2, 3, 0, 1, 0};
    double x[6];
    axeqb(a, x, b, 2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a[3 * i] * x[3 * k] + a[3 * i + 1] * x[3 * k + 1] + a[3 * i + 2] * x[3 * k + 2], b[3 * k + i], 1e-12);
    // The second row is twice the first while the right-hand side asks for 1 and 0, so no solution
    // exists. Only finite output is required, not a particular value.
    const double sing[9] = {1, 2, 3, 2, 4, 6, 1, 1, 1};
    const double e[3] = {1, 0, 0};
    axeqb(sing, x, e, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(x[i]));
}

TEST_F(Tempfac, HeadingChoice)
{
    struct Case { int kind, u, conv, aniso, want; };
    // In the first two rows, with mode 0, the result follows intfu although expaniso holds the
    // opposite value. The last two rows differ in the mode alone: 3 gives 1, and 1 gives 0.
    const Case cases[] = {
        {2, 1, 0, 0, 1}, {5, 0, 0, 1, 0}, {3, 0, 1, 1, 2}, {6, 1, 2, 0, 0}, {0, 1, 3, 0, 1}, {0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        bc.intfkind = c.kind;
        bc.intfu = c.u;
        bc.expconv = c.conv;
        bc.expaniso = c.aniso;
        EXPECT_EQ(itfheada(), c.want) << c.kind << " " << c.conv;
    }
}

TEST_F(Tempfac, OccupantsNumberedPerElement)
{
    addsite("Fe1", 1, 0, 0, 0, "Fe");
    _atrec& b = addsite("O1", 2, 0.5, 0, 0, "O");
    // The count must cover the second occupant, or its element name would not belong to the site.
    b.nsub = 2;
    copystr(b.sub[1].elem, "OH2");
    addsite("Fe2", 1, 0, 0.5, 0, "Fe");
    getseq();
    EXPECT_EQ(inat[0][0].sub[0].iseq, 1);
    EXPECT_EQ(inat[0][1].sub[0].iseq, 1);
    EXPECT_EQ(inat[0][1].sub[1].iseq, 2) << "OH2 counts as O";
    // The second iron sits on the third site, so the numbers follow the element and not the
    // position in the list.
    EXPECT_EQ(inat[0][2].sub[0].iseq, 2);
}
