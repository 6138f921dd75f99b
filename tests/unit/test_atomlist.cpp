// The main panel's atom list: blocks of 2000 with marker lines, line formatting, paging on a
// marker line, and the Selected Atom lines in every temperature-factor form.
#include "structure/atomlist.h"

#include "test_structure_fixture.h"

#include "structure/tempfac.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs every test on a cubic 10 x 10 x 10 cell with right angles in record 0. The cell is set
// after the base set-up, so it is the one in force when a test body starts. Atoms are left to the
// tests, which add them one by one with addsite or in bulk with sites().
class AtomListTest : public StructureTest {
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 10, 10, 10, 90, 90, 90);
    }
    // n plain sites, in one array made at once.
    static void sites(int n)
    {
        // malgen takes the old block and its capacity and returns the block to use from then on,
        // so the result must go back into inat[0]; the old pointer may no longer be valid after
        // growth.
        inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, n + 1));
        for (int i = 0; i < n; ++i) {
            _atrec& a = inat[0][i];
            copystr(a.label, "C1");
            a.itype = 1;
            // -1 is the form that reads "No temperature factor" in the list of forms below, so
            // these sites need no B conversion.
            a.itf = -1;
            a.nsub = 1;
        }
        // The count is set last, once all n records are filled.
        bc.inatcnt = n;
    }
};

TEST_F(AtomListTest, BlockChoice)
{
    struct Case { int count, isel, first, last; const char* note; };
    const Case cases[] = {
        {0, 0, 0, 0, "no atoms: an empty block"},
        {1, 5, 0, 1, "a selection past the end is held inside"},
        {2000, 1999, 0, 2000, "exactly one block shows all"},
        {4500, 2100, 2000, 4000, "the block that holds the selection"},
        {4500, 4499, 4000, 4500, "the last block is short"},
        {4500, 9999, 4000, 4500, "a selection past the end takes the last block"},
    };
    for (const Case& c : cases) {
        // Starting from -1, which no case expects, makes an output that atomblock left unset fail,
        // even in the empty case where both bounds are 0.
        int first = -1, last = -1;
        // With 4500 atoms and selection 2100 the block starts at 2100 / 2000 * 2000 = 2000 and
        // ends before 4000; last is one past the final atom. Selection 9999 counts as 4499, whose
        // block runs from 4000 to the short end at 4500.
        atomblock(c.count, c.isel, first, last);
        EXPECT_EQ(first, c.first) << c.note;
        EXPECT_EQ(last, c.last) << c.note;
    }
}

TEST_F(AtomListTest, LineShowsNumberLabelTypeCoordinatesBSofAndOccupants)
{
    _atrec& a = addsite("Fe12", 26, 0.125, -0.5, 0.99999);
    a.itf = TF_BISO;
    a.tiso = 1.5;
    a.nsub = 2;
    a.sub[0].sof = 0.25;
    a.sub[1].sof = 0.5;
    AtomList list;
    buildatomlist(0, 1, 0, list);
    ASSERT_EQ(list.lines.size(), 1u);
    // The occupancy column is the sum over the occupants, 0.25 + 0.5 = 0.75, and the final 2 is
    // their number. B is already in Biso form and passes through as 1.50.
    EXPECT_EQ(list.lines[0], "     1 Fe12    26   0.12500  -0.50000   0.99999   1.50   0.75    2");
    EXPECT_EQ(list.selline, 0);
    EXPECT_EQ(bc.irec, 0);
}

TEST_F(AtomListTest, BIsConvertedInTheInputCellEvenWhenTheTransformedRecordIsCurrent)
{
    _atrec& a = addsite("O1", 8, 0, 0, 0);
    a.itf = TF_UISO;
    a.tiso = 0.01;
    bc.irec = 1;   // left so by an export of the transformed structure
    AtomList list;
    buildatomlist(0, 1, 0, list);
    // 8 x 9.8696 x 0.01 = 0.7896, shown to two decimals as 0.79.
    EXPECT_NE(list.lines[0].find("   0.79 "), std::string::npos) << list.lines[0];   // 8 pi^2 U
}

TEST_F(AtomListTest, EmptyStructureShowsNothingAndSelectsNothing)
{
    AtomList list;
    buildatomlist(0, 0, 0, list);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(list.selline, -1);
    // Set to true beforehand so that chooseline has to clear it itself when there is nothing to
    // choose.
    bool repage = true;
    int first, last;
    EXPECT_EQ(chooseline(list, 0, 0, repage, first, last), -1);
    EXPECT_FALSE(repage);
}

TEST_F(AtomListTest, PagingThroughFourThousandFiveHundredAtoms)
{
    sites(4500);
    int first, last;
    atomblock(bc.inatcnt, 2100, first, last);
    AtomList list;
    buildatomlist(first, last, 2100, list);
    // A middle block has both markers: 2000 atom lines and one marker at each end.
    ASSERT_EQ(list.lines.size(), 2002u);
    EXPECT_EQ(list.lines.front(), "Previous block of 2000 (total no. atoms = 4500)");
    EXPECT_EQ(list.lines[1].substr(0, 6), "  2001");
    EXPECT_EQ(list.lines[2000].substr(0, 6), "  4000");
    EXPECT_EQ(list.lines.back(), "Next block of 2000 (total no. atoms = 4500)");
    EXPECT_EQ(list.selline, 101);   // atom 2101
    EXPECT_EQ(lineatom(list, list.selline), 2100);

    // The next-block line pages forward and selects the new block's first atom.
    bool repage = false;
    int sel = chooseline(list, 2001, bc.inatcnt, repage, first, last);
    EXPECT_TRUE(repage);
    EXPECT_EQ(first, 4000);
    EXPECT_EQ(last, 4500);
    EXPECT_EQ(sel, 4000);
    AtomList next;
    buildatomlist(first, last, sel, next);
    // The 500 atoms left plus the marker at the top; nothing follows this block, so it has no
    // marker at the end.
    ASSERT_EQ(next.lines.size(), 501u);
    EXPECT_EQ(next.lines.front(), "Previous block of 2000 (total no. atoms = 4500)");
    EXPECT_EQ(next.lines.back().substr(0, 6), "  4500");
    EXPECT_FALSE(next.nextline);
    EXPECT_EQ(next.selline, 1);

    // The previous-block line pages back and selects that block's last atom.
    sel = chooseline(next, 0, bc.inatcnt, repage, first, last);
    EXPECT_TRUE(repage);
    EXPECT_EQ(first, 2000);
    EXPECT_EQ(last, 4000);
    EXPECT_EQ(sel, 3999);

    // An atom line selects its atom without paging.
    sel = chooseline(list, 5, bc.inatcnt, repage, first, last);
    EXPECT_FALSE(repage);
    EXPECT_EQ(sel, 2004);
}

TEST_F(AtomListTest, SelectionHeldToTheAtomLinesOfTheBlock)
{
    sites(3);
    AtomList list;
    // Three atoms fit in one block without markers, so line and atom index agree: 7 is held to 2
    // and, on the same reused list, -4 to 0.
    buildatomlist(0, 3, 7, list);
    EXPECT_EQ(list.selline, 2);
    buildatomlist(0, 3, -4, list);
    EXPECT_EQ(list.selline, 0);
}

TEST_F(AtomListTest, TemperatureFactorLineInEveryForm)
{
    // The numbers are printed as stored, with no conversion between forms: the same 1.5 appears as
    // Biso, mu or Uiso, and the same six values as beta's, B's or U's.
    struct Case { int itf; const char* expected; };
    const Case cases[] = {
        {-1, "No temperature factor"},
        {6, "ORTEP 6, Biso = 1.500000"},
        {7, "ORTEP 7, mu = 1.500000"},
        {10, "ORTEP 10, Uiso = 1.500000"},
        {0, "ORTEP 0, beta's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {3, "ORTEP 3, beta's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {4, "ORTEP 4, B's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {5, "ORTEP 5, B's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {8, "ORTEP 8, U's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {9, "ORTEP 9, U's = 0.100000 0.200000 0.300000 0.400000 0.500000 0.600000"},
        {11, "ORTEP 11, unknown temperature-factor form"},
    };
    _atrec a{};
    a.tiso = 1.5;
    for (int i = 0; i < 6; ++i) a.taniso[i] = 0.1 * (i + 1);
    for (const Case& c : cases) {
        a.itf = c.itf;
        EXPECT_EQ(tfline(a), c.expected) << "form " << c.itf;
    }
}

TEST_F(AtomListTest, VectorLine)
{
    _atrec a{};
    EXPECT_EQ(vecline(a), "No vector");
    a.ivec = 1;
    a.vec[0] = 1;
    a.vec[1] = 0.5;
    a.vec[2] = -2;
    a.veclen = 3.25;
    // The components drop trailing zeros while the length keeps six decimals, and the line ends in
    // a space that belongs to the expected text.
    EXPECT_EQ(vecline(a), "Vector:  1   0.5   -2    Length: 3.250000 ");
}

TEST_F(AtomListTest, SymmetryLineByOption)
{
    copystr(symm[0].hmsym, "P 21/c");
    symm[0].symopt = SYMOPT_SPACEGROUP;
    EXPECT_EQ(symmetryline(), "Symmetry - Space group: P 21/c");
    symm[0].symopt = SYMOPT_CUSTOM;
    EXPECT_EQ(symmetryline(), "Symmetry - Custom: P 21/c");
    symm[0].symopt = SYMOPT_NONE;
    EXPECT_EQ(symmetryline(), "");
}

// Custom lines without a symbol (as Expand Layers leaves them) never leave the line ending
// in "Custom:" with nothing after it: the lines' group where they form one of a known type,
// else what the powder heading says.
TEST_F(AtomListTest, CustomLinesWithoutASymbolAreNamed)
{
    struct Case { std::vector<const char*> lines; const char* want; const char* note; };
    const Case cases[] = {
        {{"x,y,z", "-x,-y,-z"}, "Symmetry - Custom: P -1", "lines of a group of a known type"},
        {{}, "Symmetry - Custom: P 1", "no lines: the atoms as they stand"},
        {{"x,y,z", "a,b"}, "Symmetry - Custom: from operator lines", "lines that form no group"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps operator lines of the one before from staying behind;
        // nsym then says how many lines count.
        symm[0] = _symm();
        symm[0].symopt = SYMOPT_CUSTOM;
        symm[0].hmsym[0] = '\0';
        // The lines are all the operations: no inversion at the origin is implied.
        symm[0].acentric = 1;
        symm[0].nsym = static_cast<int>(c.lines.size());
        for (size_t k = 0; k < c.lines.size(); ++k) copystr(symm[0].symline[k], c.lines[k]);
        EXPECT_EQ(symmetryline(), c.want) << c.note;
    }
}

TEST_F(AtomListTest, PanelValuesInDegreesAndTheTitleCutToItsField)
{
    setcell(0, 5, 6, 7, 80, 95, 120);
    copystr(bc.title, "quartz");
    double cell[6];
    std::string title;
    getpanelvalues(cell, title);
    EXPECT_DOUBLE_EQ(cell[0], 5);
    EXPECT_NEAR(cell[5], 120, 1e-9);
    EXPECT_EQ(title, "quartz");

    // Only alpha is changed in the values just read. The panel works in degrees and the record in
    // radians, so 60 must arrive multiplied by degrad.
    cell[3] = 60;
    setpanelvalues(cell, std::string(200, 'x'));
    EXPECT_NEAR(symm[0].cell[3], 60 * wxgen.degrad, 1e-12);
    // The 200 characters are cut to leave room for the terminating zero, which strlen needs to
    // stop inside the field.
    EXPECT_EQ(strlen(bc.title), sizeof bc.title - 1);
}

}  // namespace
