// WIEN2K structure file import: lattice type, atom count, number and symbol of line 2, the cell
// in bohr (rhombohedral lattices on rhombohedral axes), the atom blocks, the operations turned
// into operator text, and files that end too early.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "readers/qwien.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_readers_fixture.h"

namespace {

const double bohr = 0.529177208;

std::string fmt(const char* f, double a = 0, double b = 0, double c = 0)
{
    char buf[160];
    snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Line 2 with the lattice characters, the atom count in columns 28-30 and the text from 31.
std::string line2(const char* lat, int natom, const char* sg)
{
    char buf[160];
    snprintf(buf, sizeof buf, "%-4sLATTICE,NONEQUIV.ATOMS:%3d%s\n", lat, natom, sg);
    return buf;
}

std::string cellline(double a, double b, double c, double al = 90, double be = 90, double ga = 90)
{
    char buf[160];
    snprintf(buf, sizeof buf, "%10.6f%10.6f%10.6f%10.6f%10.6f%10.6f\n", a, b, c, al, be, ga);
    return buf;
}

// One atom block: ATOM line, multiplicity, further positions, name line, rotation matrix.
std::string atom(double x, double y, double z, const char* name, double zcharge, int mult = 1)
{
    std::string s = fmt("ATOM  -1: X=%10.8f Y=%10.8f Z=%10.8f\n", x, y, z);
    char buf[160];
    snprintf(buf, sizeof buf, "          MULT=%2d          ISPLIT= 8\n", mult);
    s += buf;
    for (int k = 1; k < mult; ++k) s += "      -1: X=0.50000000 Y=0.50000000 Z=0.50000000\n";
    snprintf(buf, sizeof buf, "%-10s NPT=  781  R0=0.00010000 RMT=    2.0000   Z:%10.5f\n", name, zcharge);
    s += buf;
    s += "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
         "                     0.0000000 1.0000000 0.0000000\n"
         "                     0.0000000 0.0000000 1.0000000\n";
    return s;
}

// One row of an operation: three matrix elements in two columns each, then the translation.
std::string row(int x, int y, int z, const char* t) { return fmt("%2.0f%2.0f%2.0f", x, y, z) + t + "\n"; }

const char* const ident = " 1 0 0 0.00000000\n 0 1 0 0.00000000\n 0 0 1 0.00000000\n       1\n";

class Wien : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        bc.irec = 0;
    }

    int import(const std::string& text) { return importwith(qwien, text, "in.struct"); }

    // The file's one operation came through as text: the line kept, or named by the message
    // that set it aside for the group of the symbol (one operation without the identity forms
    // no group).
    bool named(const char* text) const
    {
        if (symm[0].nsym == 1 && strcmp(symm[0].symline[0], text) == 0) return true;
        for (const std::string& t : sui.texts())
            if (t.rfind("The file's operator line", 0) == 0
                && (t.find(std::string(" ") + text + " ") != std::string::npos
                    || t.find(std::string("\"") + text + "\"") != std::string::npos))
                return true;
        return false;
    }

    // A file of one atom with the given line 2 and cell line.
    int importhead(const std::string& l2, const std::string& cell = cellline(10, 10, 10))
    {
        return import("title\n" + l2 + "RELA\n" + cell + atom(0.1, 0.2, 0.3, "Fe1", 26) + "   1\n" + ident);
    }
};

}  // namespace

TEST_F(Wien, LineTwo)
{
    struct Case {
        const char* lat;
        const char* sg;
        int latcode;
        int sgnum;
        const char* hm;
        const char* note;
    };
    const Case cases[] = {
        {"F", " 225_Fm-3m", LAT_F, 225, "Fm-3m", "F in column 1, number and symbol joined by '_'"},
        {" F", " 225 Fm-3m", LAT_F, 225, "Fm-3m", "F in column 2, a blank after the number"},
        {"  B", " 229_Im-3m", LAT_I, 229, "Im-3m", "B is body-centred"},
        {"H", " 194_P63/mmc", LAT_P, 194, "P63/mmc", "hexagonal is primitive"},
        {"CXY", "  65_Cmmm", LAT_C, 65, "Cmmm", "C-centred"},
        {"CYZ", "  38_Amm2", LAT_A, 38, "Amm2", "A-centred"},
        {"CXZ", "  38_Bmm2", LAT_B, 38, "Bmm2", "B-centred"},
        {"P", "_P4/mmm", LAT_P, 123, "P4/mmm", "'_' in column 31: symbol without a number"},
        {"P", " 221", LAT_P, 1, "", "no blank after the number: neither is set, the file's lines give P1"},
    };
    wxgen.impsymsrc = 1;   // the symbol gives the group, so its number shows what was read
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(importhead(line2(c.lat, 1, c.sg)), 1) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        if (c.hm[0]) {
            EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note;
        }
        EXPECT_EQ(bc.inatcnt, 1) << c.note;
    }
    // Without a symbol the operator lines of the file stand in for it (here only x,y,z).
    ASSERT_EQ(importhead(line2("P", 1, " 221")), 1);
    EXPECT_EQ(symm[0].sgnum, 1);
    EXPECT_FALSE(sui.shown("Insufficient information to assign symmetry - default P1 will be used"));
}

TEST_F(Wien, NumberTextKeepsLeadingBlank)
{
    // The operators are only the identity here, so the symbol is the source and the number
    // text is written from the number.
    ASSERT_EQ(importhead(line2("F", 1, " 225_Fm-3m")), 1);
    EXPECT_STREQ(symm[0].sgnumtxt, "225");
}

TEST_F(Wien, CellInBohr)
{
    ASSERT_EQ(importhead(line2("P", 1, " 123_P4/mmm"), cellline(10, 10, 12)), 1);
    EXPECT_NEAR(symm[0].cell[0], 10 * bohr, 1e-9);
    EXPECT_NEAR(symm[0].cell[2], 12 * bohr, 1e-9);
    EXPECT_NEAR(symm[0].cell[5], 90 * wxgen.degrad, 1e-9);

    // Rhombohedral: hexagonal a = 10, c = 20 bohr become rhombohedral axes.
    wxgen.impsymsrc = 1;
    ASSERT_EQ(importhead(line2("R", 1, " 166_R-3m"), cellline(10, 10, 20, 90, 90, 120)), 1);
    EXPECT_NEAR(symm[0].cell[0], sqrt(700.0) / 3 * bohr, 1e-9);
    EXPECT_NEAR(symm[0].cell[1], symm[0].cell[0], 1e-12);
    EXPECT_NEAR(symm[0].cell[3], 2 * asin(3 / (2 * sqrt(7.0))), 1e-7);
    EXPECT_EQ(symm[0].sgnum, 166);
    EXPECT_STREQ(symm[0].hmsym, "R-3m:R") << "the rhombohedral setting, which fits the cell";
    EXPECT_EQ(symm[0].rhombax, 1);
    EXPECT_FALSE(sui.shown("Error - crystal axes are rhombohedral and space group is non-rhombohedral"));
}

TEST_F(Wien, Atoms)
{
    const std::string text = "two atoms\n" + line2("P", 2, " 221_Pm-3m") + "RELA\n" + cellline(10, 10, 10)
        + "! comment lines and blank lines are passed over\n\n" + atom(0.25, 0.5, 0.75, "Ti 1", 22.0, 4)
        + atom(0.1, 0.2, 0.3, "N2", 7.5) + "   1\n" + ident;
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& a = inat[0][0];
    EXPECT_STREQ(a.label, "Ti1") << "white space removed from columns 1-6";
    EXPECT_EQ(a.itype, 22);
    EXPECT_DOUBLE_EQ(a.xyz[0], 0.25);
    EXPECT_DOUBLE_EQ(a.xyz[2], 0.75);
    EXPECT_EQ(a.itf, -1);
    EXPECT_EQ(a.nsub, 1);
    EXPECT_STREQ(a.sub[0].label, "Ti1");
    EXPECT_DOUBLE_EQ(a.sub[0].sof, 1.0);
    EXPECT_EQ(inat[0][1].itype, 8) << "Z 7.5 rounds to 8; the three further positions were passed over";
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[1], 0.2);
    EXPECT_STREQ(bc.title, "two atoms");
}

TEST_F(Wien, OperatorText)
{
    struct Case {
        std::string rows;
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        {row(1, 0, 0, " 0.00000000") + row(0, 1, 0, " 0.00000000") + row(0, 0, 1, " 0.00000000"), "+x,+y,+z",
         "identity"},
        {row(1, 0, 0, " 0.00000000") + row(0, -1, 0, " 0.50000000") + row(0, 0, 1, "-0.25000000"),
         "+x,1/2-y,-1/4+z", "fractions and a negative translation"},
        {row(-1, 1, 0, " 0.33333333") + row(-1, 0, 0, " 0.66666667") + row(0, 0, -1, " 0.16666667"),
         "1/3-x+y,2/3-x,1/6-z", "thirds and sixths"},
        {row(0, 1, 0, " 0.12500000") + row(1, 0, 0, " 0.87500000") + row(0, 0, 1, " 0.83333333"),
         "1/8+y,7/8+x,5/6+z", "eighths"},
        {row(0, 1, 0, "0.50000000") + row(-1, 0, 0, "0.33333333") + row(0, 0, -1, "0.66666667"),
         "1/2+y,1/3-x,2/3-z", "translation from column 7 on, as a real file writes it"},
        {row(1, 0, 0, " 0.0833333") + row(0, 1, 0, " 0.9583333") + row(0, 0, 1, " 1.00000000"),
         "1/12+x,23/24+y,1+z", "twelfths, twenty-fourths and a whole period, exact"},
        {row(1, 0, 0, " 0.10000000") + row(0, 1, 0, "-0.20000000") + row(0, 0, 1, " 0.00000000"),
         "0.1+x,-0.2+y,+z", "a value of no crystallographic fraction is kept, never dropped"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text =
            "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 11, 12, 80, 85, 95) + atom(0, 0, 0, "Fe", 26)
            + "   1\n" + c.rows + "       1\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_TRUE(named(c.text)) << c.note << ": " << symm[0].symline[0];
        EXPECT_EQ(symm[0].sgnum, 1) << c.note;
    }
}

TEST_F(Wien, MissingAnglesComeFromTheLatticeType)
{
    struct Case {
        const char* lat;
        std::string cell;
        double angles[3];
        const char* msg;   // null: no message
    };
    const Case cases[] = {
        {"H", cellline(9.3, 9.3, 10.2, 0, 90, 120), {90, 90, 120},
         "Cell angles not given in the file - taken from the lattice type: alpha 90"},
        {"H", "  9.300000  9.300000 10.200000\n", {90, 90, 120},
         "Cell angles not given in the file - taken from the lattice type: alpha 90, beta 90, gamma 120"},
        {"P", cellline(9.3, 9.3, 10.2, 0, 0, 0), {90, 90, 90},
         "Cell angles not given in the file - taken from the lattice type: alpha 90, beta 90, gamma 90"},
        {"P", cellline(9.3, 9.4, 10.2, 80, 85, 95), {80, 85, 95}, nullptr},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = "t\n" + line2(c.lat, 1, " 1_P1") + "RELA\n" + c.cell + atom(0, 0, 0, "Fe", 26) + "   0\n";
        ASSERT_EQ(import(text), 1) << c.msg;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(symm[0].cell[3 + k], c.angles[k] * wxgen.degrad, 1e-9) << k;
        if (c.msg) {
            EXPECT_TRUE(sui.shown(c.msg)) << c.msg;
        } else {
            for (const auto& m : sui.texts()) EXPECT_EQ(m.find("Cell angles"), std::string::npos) << m;
        }
    }
}

TEST_F(Wien, NoOperationsLeaveTheSymbol)
{
    const std::string text = "t\n" + line2("P", 1, " 221_Pm-3m") + "RELA\n" + cellline(10, 10, 10)
        + atom(0, 0, 0, "Fe", 26) + "   0\n";
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(symm[0].sgnum, 221) << "without operators the symbol gives the group";
    EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP);
}

TEST_F(Wien, FileEndsTooEarly)
{
    const std::string full = "title\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10)
        + atom(0, 0, 0, "Fe", 26, 2) + "   1\n" + ident;
    // Cut after this many lines: the code of the place where a line was missing.
    struct Case {
        int lines;
        const char* code;
    };
    const Case cases[] = {
        {0, "1.000000"}, {1, "2.000000"}, {2, "3.000000"}, {3, "4.000000"}, {4, "5.000000"},  {5, "5.100000"},
        {6, "5.100000"}, {7, "5.100000"}, {8, "5.000000"}, {11, "6.000000"}, {12, "6.000000"}, {15, "6.000000"},
    };
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < full.size()) {
        const size_t e = full.find('\n', p);
        lines.push_back(full.substr(p, e - p + 1));
        p = e + 1;
    }
    ASSERT_EQ(lines.size(), 16u);
    for (const Case& c : cases) {
        sui.clear();
        std::string text;
        for (int i = 0; i < c.lines; ++i) text += lines[static_cast<size_t>(i)];
        EXPECT_EQ(import(text), 0) << c.lines;
        EXPECT_TRUE(sui.shown(std::string("Error reading file - line: ") + c.code)) << c.lines;
        EXPECT_EQ(limpfile, nullptr);
    }
    EXPECT_EQ(import(full), 1);
}

// A file whose one atom claims 99 positions but lists none.
std::string multiplicity99()
{
    std::string t = "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10) + atom(0, 0, 0, "Fe", 26) + "   1\n" + ident;
    t.replace(t.find("MULT= 1"), 7, "MULT=99");
    return t;
}

TEST_F(Wien, BadInput)
{
    // An ATOM line where one should be: the message, then it is read as one all the same.
    std::string text = "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10) + atom(0.5, 0, 0, "Fe", 26)
        + "   1\n" + ident;
    text.replace(text.find("\nATOM") + 1, 4, "XTOM");
    ASSERT_EQ(import(text), 1);
    EXPECT_TRUE(sui.shown("ATOM line not found"));
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[0], 0.5);

    struct Case {
        std::string text;
        const char* note;
    };
    const Case cases[] = {
        {"", "empty"},
        {std::string(5000, 'F') + "\n" + std::string(300, '\x01') + "\n", "huge and binary lines"},
        {"t\n" + line2("P", 999, " 1_P1") + "RELA\n" + cellline(10, 10, 10) + atom(0, 0, 0, "Fe", 26), "count past the atoms"},
        {multiplicity99(), "multiplicity past the file"},
        {"t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10) + atom(0, 0, 0, "Fe", 26) + "9999\n" + ident,
         "operation count past the file"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_EQ(sui.texts().size(), 1u) << c.note << ": only the error message";
    }
}

// A number that is not finite, or a rhombohedral edge that would give a flat cell, stops the
// import with one message naming the value and the line, and no structure is taken.
TEST_F(Wien, NonFiniteOrFlatValuesStop)
{
    const std::string fe = atom(0.1, 0.2, 0.3, "Fe1", 26) + "   1\n" + ident;
    struct Case {
        std::string l2;
        std::string cell;
        std::string atoms;
        const char* message;
    };
    const Case cases[] = {
        {line2("R", 1, " 166_R-3m"), " 10.000000       INF 20.000000 90.000000 90.000000120.000000\n", fe,
         "Import stopped: cell edge b is not a finite number in line 4 of the import file"},
        {line2("P", 1, " 1_P1"), " 10.000000 10.000000 10.000000       nan 90.000000 90.000000\n", fe,
         "Import stopped: cell angle alpha is not a finite number in line 4 of the import file"},
        {line2("P", 1, " 1_P1"), cellline(10, 10, 10),
         "ATOM  -1: X=1e400      Y=0.00000000 Z=0.00000000\n" + fe.substr(fe.find('\n') + 1),
         "Import stopped: coordinate x is not a finite number in line 5 of the import file"},
        {line2("P", 1, " 1_P1"), cellline(10, 10, 10), atom(0.1, 0.2, 0.3, "Fe1", NAN) + "   1\n" + ident,
         "Import stopped: nuclear charge Z is not a finite number in line 7 of the import file"},
        {line2("R", 1, " 166_R-3m"), cellline(10, 10, 0, 90, 90, 120), fe,
         "Import stopped: cell edge c = 0 is not above 0 in line 4 of the import file"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import("title\n" + c.l2 + "RELA\n" + c.cell + c.atoms), 0) << c.message;
        ASSERT_EQ(sui.texts().size(), 1u) << c.message;
        EXPECT_EQ(sui.texts()[0], c.message);
    }
}

TEST_F(Wien, ManyOperationsWarnOnce)
{
    // 200 distinct operations (the identity with translations of twelfths), 8 past the limit,
    // and repeats of them, which count once.
    std::string ops;
    for (int i = 0; i < 200; ++i) {
        char t[3][16];
        for (int k = 0; k < 3; ++k) snprintf(t[k], sizeof t[k], " %.8f", (i / (k == 0 ? 1 : k == 1 ? 12 : 144) % 12) / 12.0);
        ops += row(1, 0, 0, t[0]) + row(0, 1, 0, t[1]) + row(0, 0, 1, t[2]) + "       1\n";
    }
    for (int i = 0; i < 50; ++i) ops += ident;
    const std::string text = "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10)
        + atom(0.1, 0.2, 0.3, "Fe", 26) + " 250\n" + ops;
    ASSERT_EQ(import(text), 1);
    // The 192 lines held are translations of no lattice and form no group: the atom is kept in
    // P1, and the lines past the limit are said once.
    EXPECT_EQ(bc.inatcnt, 1);
    int warned = 0;
    for (const std::string& t : sui.texts())
        warned += t == "More than 192 symmetry lines - 8 lines past the limit were passed over";
    EXPECT_EQ(warned, 1);
}

// The matrix elements are two-column integers, read as WIEN2K reads them (I2): an older layout
// writes them with leading zeros ("01", "00", "-1") and glues the translation to them.
TEST_F(Wien, OlderMatrixLayout)
{
    openimport(sourcePath("tests/data/import/wien/p42_oldmatrix.struct"));
    ASSERT_EQ(qwien(1), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{}) << "no operator refused";
    const char* const want[] = {"+x,+y,+z", "-x,-y,+z", "-y,+x,1/2+z", "+y,-x,1/2+z"};
    ASSERT_EQ(symm[0].nsym, 4);
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(symm[0].symline[k], want[k]) << k;
    EXPECT_EQ(symm[0].sgnum, 77) << "P42 from the operators";
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(inat[0][1].itype, 8);
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[1], 0.3);
    EXPECT_NEAR(symm[0].cell[2], 6 * bohr, 1e-9);
}

TEST_F(Wien, MatrixElementForms)
{
    struct Case {
        const char* rows;
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        {"1 0 0  0.00000000\n0 1 0  0.50000000\n0 0 1 -0.25000000\n", "+x,1/2+y,-1/4+z",
         "elements left in their columns: a trailing blank is no digit"},
        {"+1+0+0 0.00000000\n-0-1+0 0.00000000\n     1 0.00000000\n", "+x,-y,+z", "signs, and two blanks read 0"},
        {"00-100 0.00000000\n01-100 0.00000000\n0000-1-0.50000000\n", "-y,+x-y,-1/2-z", "leading zeros beside -1"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 11, 12, 80, 85, 95)
            + atom(0, 0, 0, "Fe", 26) + "   1\n" + c.rows + "       1\n";
        ASSERT_EQ(import(text), 1) << c.note;
        // The one line, without the identity, is set aside for the file's P1, which is said;
        // nothing else is.
        EXPECT_TRUE(named(c.text)) << c.note;
        EXPECT_EQ(sui.texts().size(), 1u) << c.note << ": " << sui.texts().back();
    }
}

// An element other than -1, 0 or 1 makes no crystallographic operation, and dropping it would
// make another one: the import is refused, naming the operation, and leaves no structure.
TEST_F(Wien, MatrixElementOutOfRangeRefusesTheFile)
{
    struct Case {
        const char* row;   // row 2 of the second operation, line 17 of the file
        const char* message;
    };
    const Case cases[] = {
        {"02 0 0 0.00000000",
         "Import stopped: matrix element \"02\" of symmetry operation 2 (row 2, column 1) is not -1, 0 or 1 in line 17 "
         "of the import file"},
        {" 0 0-2 0.00000000",
         "Import stopped: matrix element \"-2\" of symmetry operation 2 (row 2, column 3) is not -1, 0 or 1 in line 17 "
         "of the import file"},
        {" 010 0 0.00000000",
         "Import stopped: matrix element \"10\" of symmetry operation 2 (row 2, column 2) is not -1, 0 or 1 in line 17 "
         "of the import file"},
        {" 0 x 0 0.00000000",
         "Import stopped: matrix element \"x\" of symmetry operation 2 (row 2, column 2) is not -1, 0 or 1 in line 17 "
         "of the import file"},
        {" 01- 0 0.00000000",
         "Import stopped: matrix element \"1-\" of symmetry operation 2 (row 2, column 2) is not -1, 0 or 1 in line 17 "
         "of the import file"},
        {" 0 - 0 0.00000000",
         "Import stopped: matrix element \"-\" of symmetry operation 2 (row 2, column 2) is not -1, 0 or 1 in line 17 "
         "of the import file"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = "t\n" + line2("P", 1, " 1_P1") + "RELA\n" + cellline(10, 10, 10) + atom(0, 0, 0, "Fe", 26)
            + "   2\n" + ident + " 1 0 0 0.00000000\n" + c.row + "\n 0 0 1 0.00000000\n       2\n";
        writeWholeFile(dir + "/in.struct", text);
        openimport(dir + "/in.struct");
        EXPECT_EQ(switchimport(21, true), 0) << c.row;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.message}) << c.row;
        EXPECT_EQ(bc.inatcnt, 0) << c.row << ": the atom read before is withdrawn";
        EXPECT_EQ(limpfile, nullptr) << c.row;
    }
}
