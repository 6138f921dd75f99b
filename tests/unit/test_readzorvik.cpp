// Zorvik QUARN input-file import: title, space and cell lines, the atom table and its ends.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "readers/qzorvik.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_readers_fixture.h"

namespace {

// Each test feeds a whole input file as text through import, then checks what the reader left in
// the shared symm, inat and bc records and which messages sui collected.
class Zorvik : public DirectReaderTest {
protected:
    int import(const std::string& text) { return importwith(qzquarn, text, "in.inp"); }

    // Cell angles are held in radians at indices 3 to 5, so k must be one of these; the result is
    // in degrees, as in the input text.
    double deg(int k) const { return symm[0].cell[k] / DEGRAD; }
};

// Smallest atom table, appended by tests that look only at the header lines, so that the import
// finds a structure and returns 1.
const char* const atoms = "atom\nNa 0 0 0 Na1 4a\n-----\n";

}  // namespace

TEST_F(Zorvik, Fixture)
{
    ASSERT_EQ(import(readWholeFile(sourcePath("tests/data/import/zorvik/nacl.inp"))), 1);
    EXPECT_STREQ(bc.title, "  Rock salt NaCl");
    EXPECT_EQ(symm[0].sgnum, 225);
    EXPECT_NEAR(symm[0].cell[2], 5.64, 1e-9);
    // Asserted rather than expected, because the lines below index the second atom.
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][1].label, "Cl1");
    EXPECT_EQ(inat[0][1].itype, 17);
    EXPECT_STREQ(inat[0][1].wyck, "(4b)");
    EXPECT_NEAR(inat[0][1].xyz[2], 0.5, 1e-12);
    EXPECT_EQ(inat[0][1].itf, -1);
}

TEST_F(Zorvik, TitleLines)
{
    // The keyword goes but the blank after it stays, the text is cut at '!', and a second title
    // line does not replace the first. No cell line is given; the atoms alone are enough for a
    // result of 1.
    ASSERT_EQ(import(std::string("Title NaCl rock salt ! from a drawing\ntitle second\n") + atoms), 1);
    EXPECT_STREQ(bc.title, " NaCl rock salt ");
}

TEST_F(Zorvik, SpaceAndCellLines)
{
    struct Case {
        const char* lines;   // space line, cell-length line, angle line
        double a, b, c, alpha, beta, gamma;
        const char* note;
    };
    // A length that is missing or not a number takes the one before it: "a 3 b 4" gives c = 4, and
    // "a 3 b x" gives 3 for all three. Missing angles follow from the symbol, so P 63 would mean
    // gamma 120, but the 100 in the file overrides it.
    const Case cases[] = {
        {"space = P 63/m m c\na 3.2 c 5.2\nalpha 90\n", 3.2, 3.2, 5.2, 90, 90, 120, "hexagonal symbol gives gamma 120"},
        {"space P -3 1 m\na 4\nbeta 90\n", 4, 4, 4, 90, 90, 120, "blanks and minus signs skipped"},
        {"space F m -3 m\na = 5.64\nalpha = 90\n", 5.64, 5.64, 5.64, 90, 90, 90, "cubic keeps gamma 90"},
        {"space R -3 m\na 5.0\nalpha 57.8\n", 5, 5, 5, 57.8, 57.8, 57.8, "rhombohedral: one alpha sets all"},
        {"space P 1\nA 9 a 3 b x\nalpha 80 gamma 70\n", 3, 3, 3, 80, 90, 70, "upper-case A ignored, non-number passed"},
        {"space P 63\na 3 b 4\ngamma 100\n", 3, 4, 4, 90, 90, 100, "a given gamma wins"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // A failed import ends the test here, since the checks below would otherwise read a cell
        // that this case did not set.
        ASSERT_EQ(import(std::string("title x\n") + c.lines + atoms), 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[1], c.b, 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[2], c.c, 1e-9) << c.note;
        EXPECT_NEAR(deg(3), c.alpha, 1e-6) << c.note;
        EXPECT_NEAR(deg(4), c.beta, 1e-6) << c.note;
        EXPECT_NEAR(deg(5), c.gamma, 1e-6) << c.note;
    }
}

TEST_F(Zorvik, AtomTable)
{
    // An empty line adds nothing; a line of blanks is an atom line; the dashes end the table.
    const std::string text = "space P 1\na 5\nalpha 90\natoms\nFe 0.1 0.2 0.3 Fe1 1a\n\nO 0.4 0.5 0.6 O1\n   \n-----\nCu 0 0 0 Cu1\n";
    ASSERT_EQ(import(text), 1);
    // The blank line's atom has the coordinates of the line before (nothing new was scanned),
    // so it joins O1 as a second occupant.
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][0].wyck, "1a");
    // A missing last column gives an empty string; the 1a of the Fe line is not carried over.
    EXPECT_STREQ(inat[0][1].wyck, "");
    EXPECT_EQ(inat[0][1].nsub, 2);
    EXPECT_TRUE(sui.shown("Duplicate atoms (multiple occupancies?) are being consolidated"));
}

TEST_F(Zorvik, ElementColumnWithTheTypeOption)
{
    // Element and label disagree on purpose: with this option the type is 7 from N, where the
    // label C1 would suggest 6. The table has no dashes, so the end of the file closes it.
    wxgen.imptypesrc = 1;
    ASSERT_EQ(import("space P 1\na 5\nalpha 90\natom\nN 0 0 0 C1\n"), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(inat[0][0].itype, 7);
}

TEST_F(Zorvik, EndOfFileBeforeTheAtoms)
{
    struct Case {
        const char* text;
        int result;   // a file with neither a cell line nor atoms holds no structure
        const char* note;
    };
    const Case cases[] = {
        {"", 0, "empty"},
        {"title only\n", 0, "no atom line"},
        {"space P 1\na 5\n", 1, "file ends before the angle line"},
    };
    for (const Case& c : cases) {
        // Without this, messages left by the previous case would satisfy the checks below.
        sui.clear();
        EXPECT_EQ(import(c.text), c.result) << c.note;
        EXPECT_TRUE(sui.shown("End of file or read error")) << c.note;
        EXPECT_TRUE(sui.shown("No atoms found in import file")) << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}
