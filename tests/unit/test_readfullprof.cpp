// FULLPROF control-file import: the title, the phase walk and the chooser, operators as text
// and as matrices, atoms with temperature factors and moments, and files cut short.
#include "test_readers_fixture.h"
#include "readers/qfullp.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class Fullprof : public DirectReaderTest {
protected:
    int import(const std::string& text) { return importwith(qfullp, text, "in.pcr"); }

    bool hasop(const char* line) const
    {
        for (int i = 0; i < symm[0].nsym; ++i)
            if (strncmp(symm[0].symline[i], line, strlen(line)) == 0) return true;
        return false;
    }
};

// Lines 1 to 10 of a pattern-less file (profile switch 1) with n phases.
std::string head(const std::string& title, int nphase, int job = 0)
{
    return title + "\n" + std::to_string(job) + " 5 " + std::to_string(nphase)
        + " 0 0 0 0 0 0 0 0 0 0 0 1 0 0\n"
          "line 3\n"
          "line 5\n"
          "line 9\n";
}

// One phase: name, control line, symbol line, optional symmetry and atom lines, then the tail
// with its cell line.
std::string phase(const std::string& name, const std::string& control, const std::string& symbol,
                  const std::string& body, const std::string& cell = "5.0 6.0 7.0 90.0 90.0 90.0")
{
    return name + "\n" + control + "\n" + symbol + "\n" + body
        + "1.0 0 0 0 0 0 0\n"       // 11.51
          "codes\n"                 // 11.52
          "0 0 0 0 0 0 0 0\n"       // 11.61
          "codes\n"                 // 11.62
        + cell + "\n"               // 11.71
        + "codes\nprefs\ncodes\n";  // 11.72, 11.81, 11.82
}

// Phase-control line: atoms, type code, symmetry code.
std::string control(int natom, int type, int symcode)
{
    return std::to_string(natom) + " 0 0 0.0 0.0 1.0 " + std::to_string(type) + " 0 " + std::to_string(symcode)
        + " 0 0 0.0 0 0 0";
}

}  // namespace

TEST_F(Fullprof, SinglePhaseFixture)
{
    const std::string text = readWholeFile(sourcePath("tests/data/import/fullprof/rutile.pcr"));
    ASSERT_EQ(import(text), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset");
    EXPECT_STREQ(bc.title, "Rutile TiO2, one phase");
    EXPECT_STREQ(symm[0].hmsym, "P 42/m n m");
    EXPECT_EQ(symm[0].sgnum, 136);
    EXPECT_NEAR(symm[0].cell[2], 2.9587, 1e-9);
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& ti = inat[0][0];
    EXPECT_EQ(ti.itype, 22);
    EXPECT_EQ(ti.itf, 6);
    EXPECT_NEAR(ti.tiso, 0.4, 1e-12);
    // 0.125 of the general position on a site of 2 in 16: the whole site.
    EXPECT_NEAR(ti.sub[0].sof, 1.0, 1e-9);
    const _atrec& o = inat[0][1];
    EXPECT_EQ(o.itf, 0);
    EXPECT_NEAR(o.taniso[2], 0.02, 1e-12);
    EXPECT_NEAR(o.taniso[3], 0.005, 1e-12);
    EXPECT_NEAR(o.sub[0].sof, 1.0, 1e-9);
}

TEST_F(Fullprof, Titles)
{
    struct Case {
        const char* line;
        const char* title;
        const char* note;
    };
    const Case cases[] = {
        {"COMM  NaCl", "NaCl", "COMM and two blanks dropped"},
        {"COMM NaCl", "NaCl", "one blank dropped"},
        {"FREE   NaCl", " NaCl", "no more than six characters dropped"},
        {"comm  NaCl", "comm  NaCl", "the keyword is compared in upper case only"},
        {"Plain title", "Plain title", "no keyword"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = head(c.line, 1) + phase("Ph", control(1, 0, 0), "P 1", "Na Na 0 0 0 1 1 0 0 0\ncodes\n");
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_STREQ(bc.title, c.title) << c.note;
    }
}

TEST_F(Fullprof, OperatorsAsMatricesAndAsText)
{
    struct Case {
        int symcode;
        const char* oplines;
        int cent;
        const char* want;
        int acentric;
        const char* note;
    };
    const Case cases[] = {
        // The operators of P 21 as a file lists them, the identity first.
        {1, "1 0 0 0 0 1 0 0 0 0 1 0\n-1 0 0 0 0 1 0 0.5 0 0 -1 0\n", 1, "-X,1/2+Y,-Z", 1,
         "matrix rows with translations"},
        {2, "SYMM  x, y, z\nSYMM  -x, y+1/2, -z\n", 2, "-x,y+1/2,-z", 0,
         "text without blanks; centring 2 implies the centre"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string sym = "2 " + std::to_string(c.cent) + " 0 0\n" + c.oplines;
        const std::string text = head("T", 1) + phase("Ph", control(1, 0, c.symcode), "P 21", sym + "C C 0.1 0.2 0.3 1 1 0 0 0\ncodes\n");
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_TRUE(hasop(c.want)) << c.note << ": " << symm[0].symline[0];
        EXPECT_EQ(symm[0].acentric, c.acentric) << c.note;
    }
}

TEST_F(Fullprof, ChooserReadsTheChosenPhase)
{
    const std::string text = head("Two phases", 2)
        + phase("First phase", control(1, 0, 0), "P 1", "A1 Fe 0.1 0.1 0.1 1 1 0 0 0\ncodes\n")
        + phase("Second phase", control(2, 0, 0), "P 1", "B1 Cu 0.2 0.2 0.2 1 1 0 0 0\ncodes\nB2 Cu 0.3 0.3 0.3 1 1 0 0 0\ncodes\n",
                "4.0 4.5 5.0 90.0 90.0 90.0");
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(wxgen.xdatnam[0], "First phase");
    EXPECT_STREQ(wxgen.xdatnam[1], "Second phase");
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][0].label, "B1");
    EXPECT_NEAR(symm[0].cell[1], 4.5, 1e-9);

    sui.clear();
    sui.datasets.push_back(0);
    EXPECT_EQ(import(text), 0);
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Fullprof, MorePhasesThanEight)
{
    std::string text = head("Many", 10);
    for (int i = 1; i <= 8; ++i) text += phase("P" + std::to_string(i), control(1, 0, 0), "P 1", "A Fe 0 0 0 1 1 0 0 0\ncodes\n");
    sui.datasets.push_back(8);
    ASSERT_EQ(import(text), 1);
    EXPECT_TRUE(sui.shown(" Number of phases larger than 8 - excess ignored"));
    EXPECT_EQ(wxgen.nxdat, 8);
}

TEST_F(Fullprof, MomentsAndTypeCodes)
{
    // Type -1: magnitude, phi, theta. Type 10 with thermal code 1: the moment line; its length
    // comes from the file's cell, not from the unit cube the import starts with.
    {
        const std::string text = head("Mag", 1)
            + phase("M", control(1, -1, 0), "P 1", "Fe Fe 0 0 0 0 0 0.5 1 3.0 0 90\ncodes\ncodes\ncodes\n");
        ASSERT_EQ(import(text), 1);
        const _atrec& a = inat[0][0];
        EXPECT_EQ(a.ivec, 1);
        EXPECT_NEAR(a.vec[0], 1.0, 1e-9);
        EXPECT_NEAR(a.vec[1], 0.0, 1e-9);
        EXPECT_NEAR(a.vec[2], 0.0, 1e-6);   // the degree factor is not exactly pi/180
        EXPECT_NEAR(a.veclen, 3.0, 1e-12);
    }
    {
        // Hexagonal cell, phi 90: the direction of b* is a + 2b in fractions.
        sui.clear();
        const std::string text = head("Mag", 1)
            + phase("M", control(1, -1, 0), "P 1", "Fe Fe 0 0 0 0 0 0.5 1 2.0 90 90\ncodes\ncodes\ncodes\n",
                    "5.0 5.0 7.0 90.0 90.0 120.0");
        ASSERT_EQ(import(text), 1);
        EXPECT_NEAR(inat[0][0].vec[0], 1.0 / sqrt(5.0), 1e-6);
        EXPECT_NEAR(inat[0][0].vec[1], 2.0 / sqrt(5.0), 1e-6);
    }
    {
        sui.clear();
        const std::string text = head("Mag", 1)
            + phase("M", control(1, 10, 0), "P 1", "Mn Mn 0 0 0.1 0.2 0.3 0.5 1 1\ncodes\n1.0 0.0 0.0\ncodes\n");
        ASSERT_EQ(import(text), 1);
        const _atrec& a = inat[0][0];
        EXPECT_NEAR(a.xyz[0], 0.1, 1e-12);
        EXPECT_NEAR(a.vec[0], 1.0, 1e-12);
        EXPECT_NEAR(a.veclen, 5.0, 1e-9);
    }
    {
        // Types 2 and 3 have no atom lines: the tail follows the symbol at once.
        sui.clear();
        const std::string text = head("Profile only", 1) + phase("Le Bail", control(3, 2, 0), "P 1", "");
        ASSERT_EQ(import(text), 1);
        EXPECT_EQ(bc.inatcnt, 0);
        EXPECT_NEAR(symm[0].cell[0], 5.0, 1e-9);
    }
    {
        sui.clear();
        const std::string text = head("User", 1)
            + phase("U", control(1, 4, 0), "P 1", "Fe Fe 0 0 0 1 1 0 0 0\nx\nx\nx\n");
        ASSERT_EQ(import(text), 1);
        EXPECT_TRUE(sui.shown("User supplied non-magnetic format used - atom parameters may be incorrect"));
    }
}

TEST_F(Fullprof, FilesCutShortNameTheirLine)
{
    const std::string whole = readWholeFile(sourcePath("tests/data/import/fullprof/rutile.pcr"));
    struct Case {
        const char* cutbefore;   // the file ends just before this text
        const char* label;
    };
    const Case cases[] = {
        {"COMM", "1.000000"},
        {"   2   0   0 0.0", "11.200000"},
        {"   4.593700", "11.710000"},
        {"  0.01000", "11.430000"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const size_t at = whole.find(c.cutbefore);
        ASSERT_NE(at, std::string::npos) << c.cutbefore;
        EXPECT_EQ(import(whole.substr(0, at)), 0) << c.label;
        EXPECT_TRUE(sui.shown(std::string("Error reading file - line: ") + c.label)) << c.label;
        EXPECT_EQ(limpfile, nullptr);
    }
}

TEST_F(Fullprof, LongCommentLineIsOneLine)
{
    std::string text = readWholeFile(sourcePath("tests/data/import/fullprof/rutile.pcr"));
    text.insert(text.find("!Job"), "!" + std::string(300, 'c') + "\n");
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(bc.inatcnt, 2);
}

// The phase part of a control file alone, as the FULLPROF export writes it, reads as that one
// phase: its name is the title, its cell the line after the atoms. A block with more lines after
// its atoms than the cell is no block the reader can place, and the import says what the file
// is rather than naming a line it ran out at. A control file cut short in its phase still names
// its line.
TEST_F(Fullprof, PhaseBlockWithoutTheHead)
{
    const std::string symbol =
        "! Veldrix output file for FULLPROF starts with line 11 - phase data\n"
        "! The 'new' atom format (JBT = +-10) is used\n"
        "\n! Line 11-1  Phase name\nRutile\n"
        "\n! Line 11-2  Phase flags\n2 0 0 0.0 0.0 0.0 10 0 0 0 0 0.0 0 0 0\n"
        "\n! Line 11-3  Space group\nP 42/m n m\n"
        "\n! Line 11-4  Atom lines\n"
        "Ti1  Ti   0 0  0.000000  0.000000  0.000000 0.400000 0.125000 0\n   0.0 0.0 0.0 0.0 0.0\n"
        "O1   O    0 0  0.304900  0.304900  0.000000 0.500000 0.250000 0\n   0.0 0.0 0.0 0.0 0.0\n"
        "\n! Line 11-7-2  Cell parameters\n4.593700 4.593700 2.958100 90.000000 90.000000 90.000000\n";
    const std::string custom =
        "Quartz\n1 0 0 0.0 0.0 0.0 10 0 -1 0 0 0.0 0 0 0\nP\n"
        "2 1 0 0\nSYMM  X,Y,Z\nSYMM  -X,-Y,Z\n"
        "Si1  Si   0 0  0.100000  0.200000  0.300000 0.000000 1.000000 0\n   0.0 0.0 0.0 0.0 0.0\n"
        "5.0 6.0 7.0 90.0 90.0 90.0\n";
    struct Case {
        std::string text;
        const char* title;
        int natoms;
        double a, c;
        int nsym;
        const char* note;
    };
    const Case cases[] = {
        {symbol, "Rutile", 2, 4.5937, 2.9581, 8, "a symbol"},
        {custom, "Quartz", 1, 5.0, 7.0, 2, "operator lines, SYMM lines before the atoms"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(c.text), 1) << c.note;
        EXPECT_STREQ(bc.title, c.title) << c.note;
        EXPECT_EQ(bc.inatcnt, c.natoms) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[2], c.c, 1e-9) << c.note;
        EXPECT_EQ(symm[0].nsym, c.nsym) << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
    const char* const block = "This file is a FULLPROF phase block (the phase data, from line 11 of a control file "
                              "on) without the head of a control file (its lines 1 to 10): it is read merged into "
                              "a complete control file";
    for (const std::string& text : {symbol + "0.0 0.0 0.0 0.0 0.0 0.0\n", custom.substr(0, custom.rfind("5.0 6.0"))}) {
        sui.clear();
        EXPECT_EQ(import(text), 0);
        EXPECT_EQ(sui.texts(), std::vector<std::string>{block});
        EXPECT_EQ(limpfile, nullptr);
    }
    sui.clear();
    const std::string whole = head("Cut", 1) + phase("One", control(1, 10, 0), "P 1", "Si1 Si 0 0 0.1 0.2 0.3 0.5 1.0 0\n   0 0 0\n");
    EXPECT_EQ(import(whole.substr(0, whole.find("P 1"))), 0);
    EXPECT_TRUE(sui.shown("Error reading file - line: 11.300000"));
}
