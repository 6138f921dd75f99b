// XTLVIEW import: data sets and the chooser, the symbol after SPACE GROUP, operators with the
// inversion and centring lines, the origin shift, atom sections, and files with nothing in them.
#include "test_readers_fixture.h"
#include "readers/qxtl.h"

#include <cstring>
#include <string>

namespace {

class Xtl : public DirectReaderTest {
protected:
    int import(const std::string& text) { return importwith(qxtlview, text, "in.xtl"); }
};

// A data set: title, a passed-over line, the symbol line, the cell line, then body and END.
std::string dataset(const std::string& title, const std::string& symline, const std::string& cell,
                    const std::string& body)
{
    return title + "\n  remark\n" + symline + "\n" + cell + "\n" + body + "END\n";
}

// An operator block with one two-fold axis along c and the given centring lines.
std::string twofold(const std::string& centring)
{
    return " 1\n -1 0 0 0\n 0 -1 0 0\n 0 0 1 0\n" + centring + " 0 0 0\n";
}

const char* const cell0 = " 5 6 7 90 90 90 0";

}  // namespace

TEST_F(Xtl, FixtureWithTwoDataSets)
{
    const std::string text = readWholeFile(sourcePath("tests/data/import/xtlview/two_sets.xtl"));
    sui.datasets.push_back(1);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(wxgen.xdatnam[0], "Rutile TiO2");
    EXPECT_STREQ(wxgen.xdatnam[1], "Iron, body centred");
    EXPECT_STREQ(bc.title, "Rutile TiO2");
    // The inversion among the operators is not listed: it sets the centre flag.
    EXPECT_EQ(symm[0].acentric, 0);
    EXPECT_EQ(symm[0].nsym, 8);
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z ");
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(inat[0][0].itf, -1);
    EXPECT_EQ(inat[0][1].itf, 8);
    EXPECT_NEAR(inat[0][1].taniso[3], -0.0028, 1e-12);
    EXPECT_NEAR(symm[0].cell[0], 4.5937, 1e-9);

    sui.clear();
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "Fe");
    EXPECT_EQ(symm[0].latcode, 6);

    sui.clear();
    sui.datasets.push_back(0);
    EXPECT_EQ(import(text), 0);
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Xtl, SymbolAfterSpaceGroup)
{
    struct Case {
        const char* line;
        const char* symbol;
        const char* note;
    };
    const Case cases[] = {
        {"space group: P 21/c", "P", "the blank after the first character ends it"},
        {"Space Group = P21/c", "P21/C", "the line is upper-cased"},
        {"SPACE GROUP (Pnma)", "PNMA", "parentheses dropped"},
        {"SPACE GROUP  P4(2)/mnm", "P42/MNM", "parentheses inside dropped too"},
        {"SPACE GROUP Fd-3m:origin2", "FD-3MORIGI", "colon dropped, ten characters at most"},
        {"symmetry P 1", "not found", "no SPACE GROUP words"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // Operators make the import keep the symbol as read, when it names a group.
        ASSERT_EQ(import(dataset("T", c.line, cell0, twofold("") + "A1\n 0 0 0\n")), 1) << c.note;
        // A symbol that names no group, or another group than the lines', is not kept, but named.
        if (std::string(symm[0].hmsym) != c.symbol) {
            bool said = sui.shown(std::string("The symbol ") + c.symbol +
                                  " names no space group - the operator lines of the file are used");
            for (const std::string& t : sui.texts())
                said = said || t.find(std::string(" of its symbol ") + c.symbol +
                                      " - the lines are used, the symbol is not") != std::string::npos;
            EXPECT_TRUE(said) << c.note << ": " << symm[0].hmsym;
        }
    }
}

TEST_F(Xtl, CentringLinesGiveTheLattice)
{
    struct Case {
        const char* lines;
        int latcode;
        const char* note;
    };
    const Case cases[] = {
        {"", 1, "none: P"},
        {" 0.5 0.5 0.5\n", 6, "I"},
        {" 0 0.5 0.5\n", 2, "A"},
        {" 0.5 0.5 0\n", 4, "C"},
        {" 0.5 0 0.5\n 0 0.5 0.5\n", 7, "two vectors: R"},
        {" 0.5 0.5 0\n 0.5 0 0.5\n 0 0.5 0.5\n", 5, "three: F"},
    };
    // A rhombohedral lattice holds no two-fold axis along c: its operators are the three-fold.
    const std::string threefold = " 2\n 0 -1 0 0\n 1 -1 0 0\n 0 0 1 0\n -1 1 0 0\n -1 0 0 0\n 0 0 1 0\n";
    for (const Case& c : cases) {
        sui.clear();
        const bool r = c.latcode == 7;
        const std::string ops = r ? threefold + c.lines + " 0 0 0\n" : twofold(c.lines);
        ASSERT_EQ(import(dataset("T", r ? "SPACE GROUP R3" : "SPACE GROUP P2", cell0, ops + "A1\n 0 0 0\n")), 1)
            << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        EXPECT_EQ(bc.inatcnt, 1) << c.note;
    }
}

TEST_F(Xtl, CentringWithoutItsZeroLineKeepsTheAtoms)
{
    // The atom section follows the centring vectors without the line of zeros.
    const std::string body = " 1\n -1 0 0 0\n 0 -1 0 0\n 0 0 1 0\n 0.5 0.5 0\nISO\nA1\n 0.1 0.2 0.3\n";
    ASSERT_EQ(import(dataset("T", "SPACE GROUP C2", cell0, body)), 1);
    EXPECT_EQ(symm[0].latcode, 4);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_NEAR(inat[0][0].xyz[2], 0.3, 1e-12);
}

TEST_F(Xtl, TranspositionAndOriginShift)
{
    ASSERT_EQ(import(dataset("T", "SPACE GROUP P1", " 5 6 7 90 90 90 -1", " 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\nA1\n 0 0 0\n")), 1);
    EXPECT_TRUE(sui.shown("Unknown axis transposition - try using symbol"));

    sui.clear();
    ASSERT_EQ(import(dataset("T", "SPACE GROUP P1", " 5 6 7 90 90 90 -1", " 0 0 1\n 1 0 0\n 0 1 0\n 0 0 0\nA1\n 0 0 0\n")), 1);
    EXPECT_FALSE(sui.shown("Unknown axis transposition - try using symbol"));

    sui.clear();
    const std::string atoms = "Fe1\n 0.75 0.1 0.9\n";
    ASSERT_EQ(import(dataset("T", "SPACE GROUP P1", " 5 6 7 90 90 90 -1", " 0.5 0 0.25\n 9 9 9\n 9 9 9\n 9 9 9\n" + atoms)), 1);
    EXPECT_FALSE(sui.shown("Unknown axis transposition - try using symbol"));
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_NEAR(inat[0][0].xyz[0], 0.25, 1e-12);
    EXPECT_NEAR(inat[0][0].xyz[1], 0.1, 1e-12);
    EXPECT_NEAR(inat[0][0].xyz[2], 0.15, 1e-12);
}

TEST_F(Xtl, AtomSections)
{
    const std::string body = "ANISOB\nSi 1\n 0.1 0.2 0.3 0.01 0.02 0.03 0.001 0.002 0.003\nanions\n"
                             "iso\n  O 1 \n 0.4 0.5 0.6\n\nEND\n";
    ASSERT_EQ(import(dataset("T", "SPACE GROUP P1", " 5 6 7 90 90 90 1", body)), 1);
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][0].label, "Si1");
    EXPECT_EQ(inat[0][0].itype, 14);
    EXPECT_EQ(inat[0][0].itf, 0);
    EXPECT_NEAR(inat[0][0].taniso[5], 0.003, 1e-12);
    EXPECT_STREQ(inat[0][1].label, "O1");
    EXPECT_EQ(inat[0][1].itf, -1);
}

TEST_F(Xtl, BadCellLine)
{
    // Six values without the integer: no cell, and no operator block is read.
    ASSERT_EQ(import(dataset("T", "SPACE GROUP P1", " 5 6 7 90 90 90", "A1\n 0.1 0.1 0.1\n")), 1);
    EXPECT_TRUE(sui.shown("Error reading cell line"));
    EXPECT_TRUE(sui.shown("Unit-cell not found - Cartesian axes will be used"));
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Xtl, ManyDataSets)
{
    std::string text;
    for (int i = 1; i <= 101; ++i) text += dataset("Set " + std::to_string(i), "SPACE GROUP P1", cell0, "");
    sui.datasets.push_back(100);
    ASSERT_EQ(import(text), 1);
    EXPECT_TRUE(sui.shown("More than 100 data sets: remainder ignored"));
    EXPECT_EQ(wxgen.nxdat, 100);
    EXPECT_STREQ(bc.title, "Set 100");
}

TEST_F(Xtl, FilesWithoutADataSet)
{
    struct Case {
        std::string text;
        const char* note;
    };
    const Case cases[] = {
        {"", "empty"},
        {"\n   \n  indented only\nSTOP\n", "blank, indented and STOP lines"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_TRUE(sui.shown("No data set found in import file")) << c.note;
        EXPECT_EQ(limpfile, nullptr);
    }
}

TEST_F(Xtl, SameNamesAreChosenByPlace)
{
    const char* cell = " 5 6 7 90 90 90 1";
    const std::string text = dataset("Same", "SPACE GROUP P1", cell, "A1\n 0.1 0.1 0.1\n")
        + dataset("same", "SPACE GROUP P1", cell, "B1\n 0.2 0.2 0.2\n");
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "B1");
}
