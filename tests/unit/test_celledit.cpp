// The title and axes dialog's store: the constraints of each crystal system, the monoclinic
// unique axis, the choice an axis system opens on, and the refusal of impossible cells.
#include "structure/celledit.h"

#include "test_structure_fixture.h"

#include <cmath>

namespace {

// Each test starts from one known crystal: cell 3, 4, 5 with angles 70, 80, 95, title "old title",
// axsys 1 and uniqax 2. fields() makes the dialog's input with another title, tlxapply stores or
// refuses it, and the tests then look at symm[0], bc.title and the messages collected in sui.
// Whatever still has its starting value was not stored.
class CellEdit : public StructureTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the values written below are the ones in force when a
        // test body starts.
        StructureTest::SetUp();
        setcell(0, 3, 4, 5, 70, 80, 95);
        copystr(bc.title, "old title");
        symm[0].axsys = 1;
        symm[0].uniqax = 2;
    }
    // Angles are passed in degrees, as the dialog shows them, while symm[0].cell holds radians.
    // The order is a, b, c, alpha, beta, gamma on both sides.
    static _tlxfields fields(int system, double a, double b, double c, double al, double be, double ga)
    {
        _tlxfields f{};
        copystr(f.title, "new title");
        f.system = system;
        const double v[6] = {a, b, c, al, be, ga};
        for (int i = 0; i < 6; ++i) f.cell[i] = v[i];
        return f;
    }
};

}  // namespace

// The same input 6, 7, 8, 80, 85, 100 goes to every system listed, so the differences in the
// result come from the system alone. Hexagonal keeps a = 6 and c = 8, copies a to b and sets 90,
// 90, 120; rhombohedral copies a and alpha = 80 to the others; system 0 ignores the input and
// gives 1, 1, 1.
TEST_F(CellEdit, SystemsImposeTheirConstraints)
{
    // The fixed angles convert back to exactly 90 and 120 degrees.
    const double R90 = 90 * DEGRAD, R120 = 120 * DEGRAD, R80 = 80 * DEGRAD;
    // The dialog's system and the stored axsys are numbered differently: systems 4 and 5 share
    // axsys 4 and differ by rhombax, later systems move down by one, and system 0 becomes 8.
    struct Case { int system; double want[6]; int axsys; int rhombax; const char* note; };
    const Case cases[] = {
        {0, {1, 1, 1, R90, R90, R90}, 8, 0, "unit Cartesian"},
        {3, {6, 7, 8, R90, R90, R90}, 3, 0, "orthorhombic"},
        {4, {6, 6, 6, R80, R80, R80}, 4, 1, "rhombohedral: b = c = a, beta = gamma = alpha"},
        {5, {6, 6, 8, R90, R90, R120}, 4, 0, "trigonal hexagonal"},
        {6, {6, 6, 8, R90, R90, R90}, 5, 0, "tetragonal"},
        {7, {6, 6, 8, R90, R90, R120}, 6, 0, "hexagonal"},
        {8, {6, 6, 6, R90, R90, R90}, 7, 0, "cubic, whatever the hidden fields hold"},
    };
    for (const Case& c : cases) {
        // Set before each call, so that a system expecting 0 has to clear the flag itself.
        symm[0].rhombax = 1;
        ASSERT_EQ(tlxapply(fields(c.system, 6, 7, 8, 80, 85, 100)), 1) << c.note;
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(symm[0].cell[i], c.want[i], 1e-12) << c.note << " value " << i;
        char shown[32];
        snprintf(shown, sizeof shown, "%f", symm[0].cell[5] / wxgen.degrad);
        // The exact comparisons pick the text from the table's own constants, not from a computed
        // angle. 80 remains for the rhombohedral case only.
        EXPECT_STREQ(shown, c.want[5] == R120 ? "120.000000" : c.want[5] == R90 ? "90.000000" : "80.000000") << c.note;
        EXPECT_EQ(symm[0].axsys, c.axsys) << c.note;
        EXPECT_EQ(symm[0].rhombax, c.rhombax) << c.note;
        EXPECT_STREQ(bc.title, "new title");
    }
    // The loop never clears the events, so this covers all the systems at once.
    EXPECT_TRUE(sui.events.empty());
}

// uniqax is 0, 1 or 2 when beta, alpha or gamma is the oblique angle. With none or several it
// falls back to 0 and a message is shown, yet the cell is accepted.
TEST_F(CellEdit, MonoclinicUniqueAxis)
{
    struct Case { double al, be, ga; int uniqax; const char* message; };
    const Case cases[] = {
        {90, 100, 90, 0, nullptr},
        {95, 90, 90, 1, nullptr},
        {90, 90, 110, 2, nullptr},
        {90.0, 90.0, 90.05, 0, "No angles non-ninety in monoclinic - unique axis indeterminate"},
        {95, 100, 90, 0, "Error - more than one angle non-ninety in monoclinic"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // Starting from 2 shows that the call itself wrote an expected 0 or 1, the fallback
        // included.
        symm[0].uniqax = 2;
        ASSERT_EQ(tlxapply(fields(2, 5, 6, 7, c.al, c.be, c.ga)), 1);
        EXPECT_EQ(symm[0].uniqax, c.uniqax) << c.al << " " << c.be << " " << c.ga;
        EXPECT_EQ(symm[0].axsys, 2);
        // 90.05 counts as 90 when the axis is chosen but is stored unrounded; the tolerance would
        // catch a change to 90.
        EXPECT_NEAR(symm[0].cell[5], c.ga * DEGRAD, 1e-12) << "the cell is stored all the same";
        if (c.message) EXPECT_EQ(sui.texts(), std::vector<std::string>{c.message});
        else EXPECT_TRUE(sui.events.empty());
    }
}

// A cell has volume when 1 - cos2(alpha) - cos2(beta) - cos2(gamma) + 2 cos(alpha) cos(beta)
// cos(gamma) is above 0. Three angles of 120 give 1 - 0.75 - 0.25 = 0.
TEST_F(CellEdit, ImpossibleCellsAreRefused)
{
    struct Case { int system; double al, be, ga; const char* note; };
    const Case cases[] = {
        {1, 10, 10, 170, "triclinic 10/10/170: the metric has no real volume"},
        {1, 120, 120, 120, "three angles of 120: flat cell"},
        {4, 120, 50, 50, "rhombohedral 120: beta and gamma follow alpha"},
        {2, 90, 179.5, 60, "monoclinic whose angles cannot close"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(tlxapply(fields(c.system, 5, 6, 7, c.al, c.be, c.ga)), 0) << c.note;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{"The cell angles give no real cell volume - correct the cell"})
            << c.note;
        EXPECT_EQ(sui.events[0].caption, "Message");
        // The input edge was 5, so 3 shows that the check comes before the first store. It also
        // leaves the next case the same starting state.
        EXPECT_DOUBLE_EQ(symm[0].cell[0], 3) << c.note << ": nothing stored";
        EXPECT_STREQ(bc.title, "old title") << c.note;
        EXPECT_EQ(symm[0].axsys, 1) << c.note;
    }
    // For 119 the volume term is about 0.067. The zeros given for beta and gamma must be replaced
    // by alpha before the check.
    EXPECT_EQ(tlxapply(fields(4, 5, 6, 7, 119, 0, 0)), 1) << "a sharp rhombohedron is a cell";
}

// crystsysindex goes back from axsys and rhombax to the dialog's system, the reverse of what
// tlxapply stores.
TEST_F(CellEdit, OpeningChoiceAndShownFields)
{
    struct Case { int axsys, rhombax, index; };
    const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 1, 4}, {4, 0, 5}, {5, 0, 6}, {6, 0, 7}, {7, 0, 8}, {8, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(crystsysindex(c.axsys, c.rhombax), c.index) << c.axsys;

    // The cell is still 3, 4, 5, 70, 80, 95, which is not trigonal: the opening choice follows
    // axsys and rhombax, not the cell's values.
    symm[0].axsys = 4;
    symm[0].rhombax = 0;
    copystr(bc.title, std::string(90, 't').c_str());
    _tlxfields f;
    tlxopen(f);
    EXPECT_EQ(f.system, 5);
    EXPECT_NEAR(f.cell[3], 70, 1e-9) << "angles open in degrees";
    EXPECT_EQ(strlen(f.title), 79u) << "the title field holds 79 characters";

    // A mask has one digit for each of a, b, c, alpha, beta, gamma, 1 where the field is shown.
    // Rhombohedral needs a and alpha, hence 100100; the unknown system 12 shows all six.
    struct Shown { int system; const char* mask; };
    const Shown shown[] = {{0, "000000"}, {1, "111111"}, {3, "111000"}, {4, "100100"}, {5, "101000"}, {8, "100000"}, {12, "111111"}};
    for (const Shown& s : shown) {
        bool v[6];
        tlxshown(s.system, v);
        std::string m;
        for (bool b : v) m += b ? '1' : '0';
        EXPECT_EQ(m, s.mask) << s.system;
    }
}

// A value no cell has is refused at its field of the main panel, naming the field.
TEST(CellField, EdgesAboveZeroAnglesBetweenZeroAnd180)
{
    // k counts a, b, c, alpha, beta, gamma from 0, and a null msg means the value is accepted. The
    // limits themselves are refused: 0 for an edge, 0 and 180 for an angle.
    struct Case { int k; double v; const char* msg; };
    const Case cases[] = {
        {0, 0.0, "The cell edge a must be above 0 - 0 is refused"},
        {1, -3.5, "The cell edge b must be above 0 - -3.5 is refused"},
        {2, 1e-9, nullptr},
        {3, 0.0, "The cell angle alpha must lie between 0 and 180 degrees - 0 is refused"},
        {4, 180.0, "The cell angle beta must lie between 0 and 180 degrees - 180 is refused"},
        {5, 190.0, "The cell angle gamma must lie between 0 and 180 degrees - 190 is refused"},
        {5, 179.9, nullptr},
        {3, 90.0, nullptr},
        {0, 5.43, nullptr},
    };
    for (const Case& c : cases) {
        char why[160];
        const char* got = cellfieldfault(c.k, c.v, why, sizeof why);
        if (!c.msg) EXPECT_EQ(got, nullptr) << c.k << " " << c.v;
        else EXPECT_STREQ(got, c.msg) << c.k << " " << c.v;
    }
}

// A cell that its group's crystal system cannot hold is named, with what the system needs.
TEST_F(CellEdit, ACellThatDoesNotFitTheGroupIsNamed)
{
    // The cell is in degrees and an empty msg means that it fits. What is needed depends on the
    // axes as well as the system: trigonal asks for gamma = 120 in P 32 2 1 but for equal edges
    // and angles in R -3 m:R.
    struct Case { const char* group; double cell[6]; const char* msg; };
    const Case cases[] = {
        {"P 32 2 1", {4.9, 5.0, 5.4, 90, 90, 120},
         "The cell does not fit the trigonal space group P 32 2 1: it needs a = b, alpha = beta = 90 and gamma = 120 degrees"},
        {"P 32 2 1", {4.9, 4.9, 5.4, 90, 90, 120}, ""},
        {"R -3 m:R", {5, 5, 5, 60, 60, 60}, ""},
        {"R -3 m:R", {5, 5, 6, 60, 60, 60},
         "The cell does not fit the trigonal space group R -3 m:R: it needs a = b = c and alpha = beta = gamma "
         "(rhombohedral axes)"},
        {"P 1 21/c 1", {7, 9, 11, 90, 104, 90}, ""},
        {"P 1 21/c 1", {7, 9, 11, 95, 104, 90},
         "The cell does not fit the monoclinic space group P 1 21/c 1: it needs alpha = gamma = 90 degrees (unique axis b)"},
        {"F m -3 m", {5.64, 5.64, 5.64, 90, 90, 90}, ""},
        {"F m -3 m", {5.64, 5.64, 5.7, 90, 90, 90},
         "The cell does not fit the cubic space group F m -3 m: it needs a = b = c and alpha = beta = gamma = 90 degrees"},
        {"P 4/m m m", {4, 4.1, 6, 90, 90, 90},
         "The cell does not fit the tetragonal space group P 4/m m m: it needs a = b and alpha = beta = gamma = 90 degrees"},
        {"P b c a", {4, 5, 6, 90, 90, 91},
         "The cell does not fit the orthorhombic space group P b c a: it needs alpha = beta = gamma = 90 degrees"},
        {"P 63/m m c", {3, 3, 5, 90, 90, 90},
         "The cell does not fit the hexagonal space group P 63/m m c: it needs a = b, alpha = beta = 90 and gamma = 120 degrees"},
        {"P -1", {3, 4, 5, 70, 80, 95}, ""},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        ASSERT_TRUE(setgroup(0, c.group)) << c.group;
        EXPECT_EQ(cellgroupfault(symm[0]), c.msg) << c.group;
    }
    // A molecule on its own axes (not periodic) has no crystal system to fit.
    symm[0].nonper[0] = symm[0].nonper[1] = symm[0].nonper[2] = 1;
    EXPECT_EQ(cellgroupfault(symm[0]), "");
}
