// RIETAN structure file import: the atom count after ENDCON1, atom lines with isotropic or
// anisotropic temperature factors, the cell from cosines, the symmetry rows, and files that end
// before ENDSYM.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "readers/qrietan.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include "test_readers_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A file as the RIETAN export writes it around the given parts.
std::string rietan(const std::string& count, const std::string& atoms, const std::string& cell,
                   const std::string& sym)
{
    // The atoms and sym parts must bring their own line ends, while count and cell get theirs
    // here. The identity row is part of the frame, so a test that passes an empty sym still has
    // that one operator in its file.
    return "  Title line  \n    0\nENDCON1\n" + count + "\n" + atoms + "00000\n    1\n  1.0\n" + cell + "\n  0.0\n"
        + "   1.000000 1 0   1.000000 2 0   1.000000 3 0\n" + sym + "ENDSYM\n";
}

// Three edges, then the cosines of the three angles: 0.0 stands for 90 degrees.
const char* const cubiccell = "  5.0  5.0  5.0  0.0  0.0  0.0";

// One symmetry operation: its line and the passed-over line after it.
std::string op(const char* line) { return std::string(line) + "\n" + line + "\n"; }

class Rietan : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        wxgen.impsymsrc = 1;   // the operators win whatever the option says
        // The tests look for their results in inat[0] and symm[0], the entries of record 0.
        bc.irec = 0;
    }

    // qrietan is handed over directly, so the .xyz name does not choose the reader. The tests take
    // 1 as imported and 0 as given up.
    int import(const std::string& text) { return importwith(qrietan, text, "in.xyz"); }
};

}  // namespace

// After the label columns come the occupancy and x, y, z; how many numbers follow decides the
// temperature factor. One more (five in all) gives itf 6 with tiso, six more (ten in all) give itf
// 8 with taniso, and the other counts tried here give -1.
TEST_F(Rietan, AtomLines)
{
    struct Case {
        const char* line;
        const char* label;
        double occ, x;
        int itf;
        double tiso, t12;
        const char* note;
    };
    const Case cases[] = {
        {"SI1       1.0 0.25 0.25 0.25 0.5", "SI1", 1.0, 0.25, 6, 0.5, 0, "isotropic B"},
        {"SI1       0.5 0.1 0.2 0.3 0.01 0.02 0.03 0.004 0.005 0.006", "SI1", 0.5, 0.1, 8, 0, 0.004,
         "anisotropic U in the order 11 22 33 12 13 23"},
        {"SI1       1.0 0.1 0.2 0.3", "SI1", 1.0, 0.1, -1, 0, 0, "no temperature factor"},
        {"SI1       1.0 0.1 0.2 0.3 0.5 0.6", "SI1", 1.0, 0.1, -1, 0, 0, "six numbers: none either"},
        {"AB CD EFG 1.0 0.1 0.2 0.3", "ABCDEF", 1.0, 0.1, -1, 0, 0,
         "columns 1-9 are the label, blanks removed, six characters kept"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(rietan("   10", std::string(c.line) + "\n", cubiccell, "")), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        const _atrec& a = inat[0][0];
        EXPECT_STREQ(a.label, c.label) << c.note;
        EXPECT_STREQ(a.sub[0].label, c.label) << c.note;
        EXPECT_DOUBLE_EQ(a.sub[0].sof, c.occ) << c.note;
        EXPECT_EQ(a.sub[0].iorig, 1) << c.note;
        EXPECT_DOUBLE_EQ(a.xyz[0], c.x) << c.note;
        EXPECT_EQ(a.itf, c.itf) << c.note;
        EXPECT_DOUBLE_EQ(a.tiso, c.tiso) << c.note;
        // The case after the anisotropic one expects 0 here, so a 0.004 kept from the import
        // before it would fail.
        EXPECT_DOUBLE_EQ(a.taniso[3], c.t12) << c.note;
    }
}

TEST_F(Rietan, CountAndTitle)
{
    const std::string atoms = "SI1       1.0 0.1 0.2 0.3 0.5\nO1        1.0 0.3 0.2 0.1 0.6\n";
    // The count field holds 25 for two atoms: whole division by 10 gives 2 and drops the 5.
    ASSERT_EQ(import(rietan("   25", atoms, cubiccell, "")), 1);
    EXPECT_EQ(bc.inatcnt, 2) << "25 over 10";
    EXPECT_EQ(inat[0][0].itype, 14);
    EXPECT_EQ(inat[0][1].sub[0].iorig, 2);
    EXPECT_STREQ(bc.title, "Title line  ") << "leading white space removed";
}

TEST_F(Rietan, Cell)
{
    struct Case {
        const char* line;
        double al, be, ga;   // degrees; -1 not found
        const char* note;
    };
    // The cosine -0.5 is 120 degrees. 0.0174533 is pi/180 rounded to seven decimals: acos(0.01) =
    // 1.5608 rad gives about 89.43 degrees. The checks below allow 1e-12, so a divisor with more
    // digits could make that case fail.
    const Case cases[] = {
        {"5.0 5.0 7.0 0.0 0.0 -0.5", 90, 90, 120, "90 and 120 snapped"},
        {"5.0 5.0 7.0 0.01 0.0 0.0", acos(0.01) / 0.0174533, 90, 90, "89.4 not snapped"},
        {"5.0 5.0 7.0 0.0 0.0", -1, 0, 0, "five numbers"},
        {"5.0 5.0 7.0 0.0 0.0 2.0", -1, 0, 0, "a cosine beyond 1"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(rietan("   10", "SI1       1.0 0.1 0.2 0.3\n", c.line, "")), 1) << c.note;
        // A bad cell line does not fail the import: it still returns 1, and two messages tell that
        // the cell was dropped.
        if (c.al < 0) {
            EXPECT_TRUE(sui.shown("Error reading cell line")) << c.note;
            EXPECT_TRUE(sui.shown("Unit-cell not found - Cartesian axes will be used")) << c.note;
            continue;
        }
        EXPECT_DOUBLE_EQ(symm[0].cell[2], 7.0) << c.note;
        // cell holds the edges in 0 to 2 and the angles, in radians, in 3 to 5, hence the factor.
        EXPECT_NEAR(symm[0].cell[3], c.al * wxgen.degrad, 1e-12) << c.note;
        EXPECT_NEAR(symm[0].cell[4], c.be * wxgen.degrad, 1e-12) << c.note;
        EXPECT_NEAR(symm[0].cell[5], c.ga * wxgen.degrad, 1e-12) << c.note;
    }
}

TEST_F(Rietan, SymmetryRows)
{
    struct Case {
        const char* line;
        const char* text;
        bool group;   // the line and the identity form a group; else the message names the line
        const char* note;
    };
    // A group is a translation of 11 columns and two codes of 2 columns: 1, 2, 3 are X, Y, Z, a
    // minus sign negates and 0 adds nothing. So -0.5 with code -1 is 1/2-X, and 1.5 becomes 1/2.
    // Applied twice, the second row gives -Y,X-Y,Z, which the file does not list, so no group
    // forms.
    const Case cases[] = {
        {"  -0.500000-1 0   0.000000 2 0   1.500000 3 0", "1/2-X,+Y,1/2+Z", true, "translations into 0 to 1"},
        {"   0.000000 1-2   0.000000 1 0   0.250000-3 0", "+X-Y,+X,1/4-Z", false, "two codes in a row"},
        {"   0.000000 1 0   0.000000 2 0", "+X,+Y,", false, "missing group: no element, no translation"},
        {"   0.000000 1 9   0.000000 2 0   0.000000 3 0", "+X,+Y,+Z", true,
         "an unknown code sets nothing: the identity again, which counts once"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const int got = import(rietan("   10", "SI1       1.0 0.1 0.2 0.3\n", cubiccell, op(c.line)));
        if (!c.group) {
            // No symbol stands in for lines that form no group: the atom is kept in P1.
            EXPECT_EQ(got, 1) << c.note;
            ASSERT_EQ(sui.texts().size(), 1u) << c.note;
            // rfind with start 0 can match only at position 0, so this checks how the message
            // begins.
            EXPECT_EQ(sui.texts()[0].rfind("The file's operator line", 0), 0u) << c.note;
            EXPECT_NE(sui.texts()[0].find(c.text), std::string::npos) << c.note << ": " << sui.texts()[0];
            EXPECT_NE(sui.texts()[0].find("- P1 is used"), std::string::npos) << c.note << ": " << sui.texts()[0];
            EXPECT_STREQ(symm[0].hmsym, "P1") << c.note;
            EXPECT_EQ(bc.inatcnt, 1) << c.note;
            continue;
        }
        ASSERT_EQ(got, 1) << c.note;
        if (std::string(c.text) == "+X,+Y,+Z") {
            EXPECT_EQ(symm[0].nsym, 1) << c.note;
            continue;
        }
        ASSERT_EQ(symm[0].nsym, 2) << c.note;
        // Index 0 is the identity, so the row under test is at 1. Blanks and semicolons at its end
        // are stripped before the comparison; empty() is tested first because back() on an empty
        // string is undefined.
        std::string line = symm[0].symline[1];
        while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
        EXPECT_EQ(line, c.text) << c.note;
    }
}

TEST_F(Rietan, OperatorsGiveTheGroup)
{
    // P 21/c written by the export: identity, inversion, the screw axis and its inverse.
    const std::string sym = op("   0.000000-1 0   0.000000-2 0   0.000000-3 0")
        + op("   0.000000-1 0   0.500000 2 0   0.500000-3 0") + op("   0.000000 1 0   0.500000-2 0   0.500000 3 0");
    // -0.173648 is the cosine of 100 degrees, the angle beta. With the identity of the frame the
    // three rows make four operators, the third being the product of the first two.
    ASSERT_EQ(import(rietan("   10", "SI1       1.0 0.1 0.2 0.3\n", "5 6 7 0 -0.173648 0", sym)), 1);
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM);
}

TEST_F(Rietan, NoSymmetryLinesFallBackToP1)
{
    // The identity row of the frame is in the file, yet alone it counts as too little to assign a
    // symmetry.
    ASSERT_EQ(import(rietan("   10", "SI1       1.0 0.1 0.2 0.3\n", cubiccell, "")), 1);
    EXPECT_TRUE(sui.shown("Insufficient information to assign symmetry - default P1 will be used"));
}

TEST_F(Rietan, UnusableFiles)
{
    const std::string good = rietan("   10", "SI1       1.0 0.1 0.2 0.3\n", cubiccell, "");
    struct Case {
        std::string text;
        const char* note;
    };
    const Case cases[] = {
        {"", "empty"},
        {"title\nno end of the control lines\n", "no ENDCON1"},
        {good.substr(0, good.find("ENDSYM")), "ends before ENDSYM"},
        {rietan("   10", "SI1       X Y Z\n", cubiccell, ""), "atom line without numbers"},
        {rietan("2000000000", "SI1       1.0 0.1 0.2 0.3\n", cubiccell, ""), "count far past the file"},
        {std::string(100000, '\xff') + "\nENDCON1\n" + std::string(100000, 'x') + "\n", "huge binary lines"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_TRUE(sui.texts().empty()) << c.note << ": gives up without a message";
        // A null limpfile shows that the import file is let go on each of these early returns.
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}
