// PDB import: atom names and element columns, alternate locations, CRYST1 and SCALE records
// with the conversion question, the title, and lines the reader cannot use.
#include "test_readers_fixture.h"
#include "files/readcif.h"
#include "files/readpdb.h"
#include "files/vlxfile.h"    // writevlx
#include "framework/msgkind.h"
#include "structure/convdialog.h"   // newsymoffered, newsymshown, newsymlabel
#include "structure/stdmatrix.h"    // loadconvfields
#include "symmetry/assignsym.h"
#include "symmetry/symbolshow.h"   // groupname

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One ATOM or HETATM record in the fixed columns of the format.
std::string atomrec(const char* name4, double x, double y, double z, const char* elem = "", char alt = ' ',
                    const char* res = "GLY", const char* rec = "ATOM")
{
    char buf[128];
    snprintf(buf, sizeof buf, "%-6s%5d %-4.4s%c%3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s", rec, 1, name4,
             alt, res, 'A', 1, x, y, z, 1.0, 10.0, elem);
    std::string s(buf);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + "\n";
}

const char* const cryst =
    "CRYST1   50.000   50.000   50.000  90.00  90.00  90.00 P 21 21 21    4\n"
    "SCALE1      0.020000  0.000000  0.000000        0.00000\n"
    "SCALE2      0.000000  0.020000  0.000000        0.00000\n"
    "SCALE3      0.000000  0.000000  0.020000        0.25000\n";

class Pdb : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        for (double& v : bc.xmat) v = 0.0;
        for (double& v : bc.trns) v = 0.0;
    }

    int import(const std::string& text) { return importwith(qpdb, text, "in.pdb"); }

    bool asked() const
    {
        for (const auto& e : sui.events)
            if (e.kind == "ask") return true;
        return false;
    }
};

}  // namespace

TEST_F(Pdb, AtomNamesGiveLabelsAndElements)
{
    struct Case {
        const char* name4;
        const char* elem;   // columns 77-78
        int typesrc;        // 1: type numbers from the type text
        const char* label;
        int itype;
        const char* note;
    };
    const Case cases[] = {
        {" CA ", "", 1, "CA", 6, "column 13 blank: one-character type text C"},
        {" CA ", "", 0, "CA", 20, "with type numbers from the label CA is calcium"},
        {"FE1 ", "", 1, "FE1", 26, "four-character type text FE1 and a blank"},
        {"1HB ", "", 1, "1HB", 1, "H in column 14 is hydrogen"},
        {"RH  ", "", 1, "RH", 45, "R in column 13: the whole name, rhodium"},
        {"HG21", "", 1, "HG21", 80, "no element columns: the name says mercury"},
        {"HG21", " H", 0, "HG21", 1, "element columns: hydrogen whatever the option"},
        {" CA ", " C", 0, "CA", 6, "element columns: carbon, not calcium"},
        {"CA  ", "CA", 0, "CA", 20, "element columns: calcium ion"},
        {" N1 ", "12", 1, "N1", 7, "digits in the element columns hold no symbol"},
    };
    for (const Case& c : cases) {
        sui.clear();
        wxgen.imptypesrc = c.typesrc;
        ASSERT_EQ(import(atomrec(c.name4, 1, 2, 3, c.elem)), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_STREQ(inat[0][0].label, c.label) << c.note;
        EXPECT_EQ(inat[0][0].itype, c.itype) << c.note;
        EXPECT_EQ(inat[0][0].itf, -1) << c.note;
        EXPECT_EQ(inat[0][0].sub[0].itype, c.itype) << c.note;
    }
}

TEST_F(Pdb, AlternateLocations)
{
    const std::string text = atomrec(" N  ", 1, 1, 1) + atomrec(" CA ", 2, 2, 2, " C", 'A')
        + atomrec(" CA ", 2.5, 2, 2, " C", 'B') + atomrec(" CB ", 3, 3, 3, " C", 'A')
        + atomrec(" CB ", 3.5, 3, 3, " C", 'B') + atomrec("HETA", 4, 4, 4, " O", ' ', "HOH", "HETATM");
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 4);
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[0], 2.0);
    EXPECT_DOUBLE_EQ(inat[0][2].xyz[0], 3.0);
    EXPECT_DOUBLE_EQ(inat[0][3].xyz[0], 4.0);
    EXPECT_TRUE(sui.shown("Atoms in alternate locations found - accepted only those designated 'A'"));
}

TEST_F(Pdb, ConversionQuestion)
{
    sui.answers.push_back(UI_YES);
    ASSERT_EQ(import(std::string("HEADER    HYDROLASE                               01-JAN-00   1ABC\n") + cryst
                     + atomrec(" CA ", 10, 20, 30, " C")),
              1);
    // The note before the question says what the file gave: the atoms in Cartesian axes and
    // the crystal's cell, which the conversion then offers (not that no cell was found).
    const std::vector<std::string> texts = sui.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Atoms in Cartesian axes (Angstrom); CRYST1 gives the crystal's cell a = 50, b = 50, c = 50, "
                        "alpha = 90, beta = 90, gamma = 90");
    EXPECT_EQ(texts[1], "Set up transformation matrix for Cartesian-crystal conversion?");
    EXPECT_NE(messagekind(texts[0].c_str(), "Message"), MSG_ERROR);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(bc.xmat[i], i % 4 == 0 ? 50.0 : 0.0, 1e-9) << i;
    EXPECT_DOUBLE_EQ(bc.trns[2], 0.25);
    // The conversion takes the input atoms, not whole 1 Angstrom cells: the dialog shows that
    // for this document, and the job's own mode is not changed.
    EXPECT_EQ(bc.applymode, 2) << "the job's Apply-to mode is not the conversion's";
    _convfields f;
    loadconvfields(f);
    EXPECT_EQ(f.applymode, 1) << "Input atoms only shown for the conversion";
    EXPECT_STREQ(symm[1].hmsym, "P 21 21 21");
    EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP);
    // The new record holds the group, lines and all, on the crystal's cell: the dialog offers
    // and shows the item that names it.
    EXPECT_EQ(symm[1].nsym, 4);
    EXPECT_NEAR(symm[1].cell[0], 50.0, 1e-9);
    EXPECT_TRUE(newsymoffered());
    EXPECT_EQ(newsymshown(bc.newsym + 1), 1);
    char label[96];
    newsymlabel(label, sizeof label);
    EXPECT_STREQ(label, "Use specified symmetry - Space group: P 21 21 21");
    EXPECT_STREQ(symm[0].hmsym, "P1");
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 30.0);
    EXPECT_EQ(std::string(bc.title).rfind("1ABC HYDROLASE", 0), 0u) << bc.title;
    EXPECT_TRUE(isPDB);
}

// The conversion's "Input atoms only" is its document's: the saved file keeps the job's mode
// (FLG1 as before the conversion), and the next structure imported opens with the job's mode.
// The new record's group is the file's, shown as the dialog's chosen item, for a monoclinic
// and a hexagonal entry alike.
TEST_F(Pdb, ConversionChoiceHoldsForItsDocumentOnly)
{
    struct Case { const char* cryst1; const char* group; int lines; };
    const Case cases[] = {
        {"CRYST1   30.000   40.000   50.000  90.00 100.00  90.00 P 1 21 1      2\n", "P 1 21 1", 2},
        {"CRYST1   80.000   80.000   40.000  90.00  90.00 120.00 P 6           6\n", "P 6", 6},
    };
    for (const Case& c : cases) {
        sui.clear();
        for (double& v : bc.xmat) v = 0.0;
        bc.applymode = 2;
        sui.answers.push_back(UI_YES);
        ASSERT_EQ(import(c.cryst1 + atomrec(" CA ", 10, 20, 30, " C") + atomrec(" N  ", 11, 21, 31.5, " N")), 1);
        EXPECT_EQ(groupname(symm[1]), c.group);
        EXPECT_EQ(symm[1].nsym, c.lines) << c.group;
        EXPECT_EQ(newsymshown(bc.newsym + 1), 1) << c.group << ": the group's item chosen";
        _convfields f;
        loadconvfields(f);
        EXPECT_EQ(f.applymode, 1) << c.group;
        const std::string vlx = dir + "/conv.vlx";
        FILE* out = fopen(vlx.c_str(), "w");
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(writevlx(out));
        fclose(out);
        const std::string text = readWholeFile(vlx);
        EXPECT_NE(text.find("\nFLG1 2 0 0 0 0 2\n"), std::string::npos) << "the job's mode saved\n" << text;

        // The next structure: a crystal opens with the job's mode.
        sui.clear();
        ASSERT_EQ(importwith(readcif,
                             "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
                             "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                             "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                             "Na1 0 0 0\n",
                             "next.cif"),
                  1);
        loadconvfields(f);
        EXPECT_EQ(f.applymode, 2) << "the CIF after " << c.group << " opens on Full unit cells";
    }
}

TEST_F(Pdb, RhombohedralGroupsOnHexagonalAxes)
{
    // The PDB names H 3 and H 3 2 are R 3 and R 3 2 on hexagonal axes; the transformed record
    // then builds that group.
    struct Case {
        const char* name;
        const char* hm;
        int sgnum;
    };
    const Case cases[] = {{"H 3", "R 3:H", 146}, {"H 3 2", "R 3 2:H", 155}};
    for (const Case& c : cases) {
        sui.clear();
        sui.answers.push_back(UI_YES);
        char head[256];
        snprintf(head, sizeof head,
                 "CRYST1   80.000   80.000   40.000  90.00  90.00 120.00 %-11s  9\n"
                 "SCALE1      0.012500  0.007217  0.000000        0.00000\n"
                 "SCALE2      0.000000  0.014434  0.000000        0.00000\n"
                 "SCALE3      0.000000  0.000000  0.025000        0.00000\n",
                 c.name);
        ASSERT_EQ(import(head + atomrec(" CA ", 10, 20, 5, " C")), 1) << c.name;
        EXPECT_FALSE(sui.shown("Space-group symbol not found in Int. Tables list")) << c.name;
        EXPECT_STREQ(symm[1].hmsym, c.hm) << c.name;
        EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP) << c.name;
        bc.irec = 1;
        const int rc = assignsym(0);
        bc.irec = 0;
        EXPECT_EQ(rc, 1) << c.name;
        EXPECT_EQ(symm[1].sgnum, c.sgnum) << c.name;
        EXPECT_EQ(symm[1].latcode, LAT_R) << c.name;
    }
}

// The atoms of a PDB file are Cartesian, on the unit cube, and its symbol is the crystal's:
// the symbol is checked against the crystal cell of its SCALE (or CRYST1) records, which holds
// a hexagonal or trigonal group, and the axis warning is kept for a cell that cannot.
TEST_F(Pdb, SymbolCheckedAgainstTheCrystalCell)
{
    const char* const hexscale = "SCALE1      0.012500  0.007217  0.000000        0.00000\n"
                                 "SCALE2      0.000000  0.014434  0.000000        0.00000\n"
                                 "SCALE3      0.000000  0.000000  0.025000        0.00000\n";
    struct Case {
        const char* cell;    // CRYST1 columns 7-54
        const char* symbol;  // columns 56-66
        bool scale;          // SCALE records of the hexagonal cell follow
        bool warned;
        const char* note;
    };
    const Case cases[] = {
        {"   80.000   80.000   40.000  90.00  90.00 120.00", "P 61", true, false, "hexagonal, SCALE records"},
        {"   80.000   80.000   40.000  90.00  90.00 120.00", "P 63 2 2", false, false, "hexagonal, CRYST1 only"},
        {"   80.000   80.000   40.000  90.00  90.00 120.00", "P 31 2 1", true, false, "trigonal, hexagonal axes"},
        {"   80.000   80.000   40.000  90.00  90.00 120.00", "H 3", true, false,
         "rhombohedral on hexagonal axes (tests/data/import/hexr_h3.pdb)"},
        {"   80.000   80.000   40.000  90.00  90.00 120.00", "H 3 2", false, false,
         "rhombohedral on hexagonal axes, CRYST1 only"},
        {"   50.000   50.000   50.000  90.00  90.00  90.00", "P 61", false, true, "a cubic cell holds no 6-fold axis"},
    };
    for (int answer : {UI_YES, UI_NO}) {
        sui.clear();
        sui.answers.push_back(answer);
        ASSERT_EQ(import(readWholeFile(sourcePath("tests/data/import/hexr_h3.pdb"))), 1);
        EXPECT_FALSE(sui.shown("Warning: space group does not match axis type")) << "hexr_h3.pdb, answer " << answer;
    }
    for (const Case& c : cases) {
        sui.clear();
        sui.answers.push_back(UI_NO);
        char head[256];
        snprintf(head, sizeof head, "CRYST1%s %-11s  6\n", c.cell, c.symbol);
        ASSERT_EQ(import(head + std::string(c.scale ? hexscale : "") + atomrec(" CA ", 10, 20, 5, " C")), 1) << c.note;
        EXPECT_EQ(sui.shown("Warning: space group does not match axis type"), c.warned) << c.note;
        EXPECT_EQ(symm[0].axsys, 8) << c.note << ": the Cartesian axes stay the record's";
    }
}

TEST_F(Pdb, NoQuestionWithoutAScaleMatrix)
{
    struct Case {
        std::string head;
        bool ask;
        const char* note;
    };
    const Case cases[] = {
        {"SCALE1      1.000000  0.000000  0.000000        0.00000\n"
         "SCALE2      0.000000  0.020000  0.000000        0.00000\n"
         "SCALE3      0.000000  0.000000  0.020000        0.00000\n",
         false, "a diagonal element of 1"},
        {cryst, true, "a real SCALE matrix"},
        {"", false, "no SCALE records after a file that had them"},
    };
    for (const Case& c : cases) {
        sui.clear();
        sui.answers.push_back(UI_NO);
        ASSERT_EQ(import(c.head + atomrec(" O  ", 1, 1, 1, " O")), 1) << c.note;
        EXPECT_EQ(asked(), c.ask) << c.note;
        EXPECT_DOUBLE_EQ(bc.xmat[0], 0.0) << c.note;
    }
}

// Many programs write CRYST1 without SCALE records: the cell gives the matrix (a along x, b in
// the x-y plane), so the conversion is offered as with SCALE records. A unit cube, or a CRYST1
// record whose cell is no cell, asks nothing.
TEST_F(Pdb, Cryst1WithoutScaleGivesTheCell)
{
    const double b100 = 100.0 * 3.14159265358979323846 / 180.0;
    struct Case {
        const char* cryst1;
        bool ask;
        double a[3], c[3];   // the rows of XMAT for the a and c axes
        const char* note;
    };
    const Case cases[] = {
        {"CRYST1  200.000  200.000  200.000  90.00  90.00  90.00 P 1           1\n", true,
         {200, 0, 0}, {0, 0, 200}, "a large cubic P 1 cell"},
        {"CRYST1   10.000   20.000   30.000  90.00 100.00  90.00 P 1 21 1      2\n", true,
         {10, 0, 0}, {30 * cos(b100), 0, 30 * sin(b100)}, "monoclinic"},
        {"CRYST1    1.000    1.000    1.000  90.00  90.00  90.00 P 1           1\n", false,
         {0, 0, 0}, {0, 0, 0}, "the unit cube of a model without a crystal"},
        {"CRYST1   10.000   abc      30.000  90.00  90.00  90.00 P 1           1\n", false,
         {0, 0, 0}, {0, 0, 0}, "an edge that is no number"},
    };
    for (const Case& c : cases) {
        sui.clear();
        for (double& v : bc.xmat) v = 0.0;
        sui.answers.push_back(UI_YES);
        ASSERT_EQ(import(c.cryst1 + atomrec(" CA ", 1, 2, 3, " C")), 1) << c.note;
        EXPECT_EQ(asked(), c.ask) << c.note;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(bc.xmat[k], c.a[k], 1e-9) << c.note << " a " << k;
            EXPECT_NEAR(bc.xmat[6 + k], c.c[k], 1e-9) << c.note << " c " << k;
        }
        // A component that is zero to the cell's precision (cos 90 degrees times 200 is
        // 1.22465e-14) is shown and used as 0; so is the b row's where the cell has one.
        for (int i = 0; i < 9; ++i) {
            const bool zero = i < 3 ? c.a[i] == 0.0 : i >= 6 ? c.c[i - 6] == 0.0 : i != 4;
            if (zero) { EXPECT_EQ(bc.xmat[i], 0.0) << c.note << " element " << i; }
        }
        // The note names the cell where the conversion is offered; without one none was found.
        EXPECT_EQ(sui.shown("Unit-cell not found - Cartesian axes will be used"), !c.ask) << c.note;
        // The note that the molecule goes on in Cartesian axes is a note, not an error.
        for (const auto& e : sui.events)
            EXPECT_NE(messagekind(e.text.c_str(), e.caption.c_str()), MSG_ERROR) << c.note << ": " << e.text;
    }
}

TEST_F(Pdb, SymmetryWithoutCryst1)
{
    ASSERT_EQ(import(atomrec(" O  ", 1, 1, 1, " O")), 1);
    EXPECT_TRUE(sui.shown("Insufficient information to assign symmetry - default P1 will be used"));
    EXPECT_STREQ(symm[0].hmsym, "P1");
}

TEST_F(Pdb, LinesTheReaderCannotUse)
{
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>((i * 53 + 7) & 0xff));
    struct Case {
        std::string text;
        int atoms;
        const char* message;
        const char* note;
    };
    const Case cases[] = {
        {"SCALE1      0.02 0.0\n" + atomrec(" O  ", 1, 1, 1, " O"), 1, "Error reading SCALE1 line", "short SCALE line"},
        {"ATOM      1  O   HOH A   1       1.000   x\n", 0, "Error reading atom coordinate line", "bad coordinates"},
        {"ATOM      1  O   HOH A   1       1.0\n", 0, "Error reading atom coordinate line", "truncated line"},
        {"", 0, "No atoms found in import file", "empty file"},
        {binary, 0, "No atoms found in import file", "binary noise"},
        {"REMARK " + std::string(200000, 'r') + "\n" + atomrec(" O  ", 1, 1, 1, " O"), 1, nullptr, "huge line"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // A file that gave no atom (and no cell) imports nothing: the reader fails.
        EXPECT_EQ(import(c.text), c.atoms > 0 ? 1 : 0) << c.note;
        EXPECT_EQ(bc.inatcnt, c.atoms) << c.note;
        if (c.message) {
            EXPECT_TRUE(sui.shown(c.message)) << c.note;
        }
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}

TEST_F(Pdb, CoordinateColumnsInEveryForm)
{
    // Columns 31-54 as written by hand or by other programs: run-together numbers, signs and
    // points without digits on one side, exponents, hexadecimal, tabs, a fourth number, and
    // texts that give fewer than three numbers.
    struct Case {
        const char* cols;   // the coordinate columns, filled up to 24 with blanks
        bool read;
        double x, y, z;
    };
    const Case cases[] = {
        {"   1.500  -2.250   3.000", true, 1.5, -2.25, 3.0},
        {"-123.456-78.901  12.000 ", true, -123.456, -78.901, 12.0},
        {"  1-2-3                 ", true, 1.0, -2.0, -3.0},
        {"  1..2    .5     +3.    ", true, 1.0, 0.2, 0.5},
        {"  +1.5   -.25  7        ", true, 1.5, -0.25, 7.0},
        {"   1.0 2.0 3.0 4.0      ", true, 1.0, 2.0, 3.0},
        {"   1.5e1   2.0     3.0  ", true, 15.0, 2.0, 3.0},
        {"  0x10     1.0     2.0  ", true, 16.0, 1.0, 2.0},
        {"1.0\t2.0\t3.0            ", true, 1.0, 2.0, 3.0},
        {"   1.000   2.000   -    ", false, 0, 0, 0},
        {"   1.0     2.0          ", false, 0, 0, 0},
        {"   nan     1.0     2.0  ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sui.clear();
        std::string cols = c.cols;
        ASSERT_LE(cols.size(), 24u) << c.cols;
        cols.resize(24, ' ');
        const std::string line = "ATOM      1  O   HOH A   1    " + cols + "  1.00 10.00           O\n";
        EXPECT_EQ(import(line), c.read ? 1 : 0) << c.cols;
        if (!c.read) {
            EXPECT_TRUE(sui.shown("Error reading atom coordinate line")) << c.cols;
            continue;
        }
        ASSERT_EQ(bc.inatcnt, 1) << c.cols;
        EXPECT_DOUBLE_EQ(inat[0][0].xyz[0], c.x) << c.cols;
        EXPECT_DOUBLE_EQ(inat[0][0].xyz[1], c.y) << c.cols;
        EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], c.z) << c.cols;
    }
}

TEST_F(Pdb, LineEndsAndTheLineNamedInARefusal)
{
    // The same file with each kind of line end the reader accepts gives the same atoms, and a
    // refused coordinate names its line, counted as those line ends count.
    const std::string lines[] = {"HEADER    TEST", cryst, atomrec(" O  ", 1, 2, 3, " O"), atomrec(" CA ", 4, 5, 6, " C"),
                                 atomrec(" N  ", 7, 8, 9, " N")};
    std::string lf;
    for (const std::string& l : lines) lf += l.back() == '\n' ? l : l + "\n";
    struct Ending {
        const char* with;
        const char* note;
    };
    const Ending endings[] = {{"\n", "LF"}, {"\r\n", "CR LF"}, {"\r", "CR"}, {"\n\r", "LF CR"}};
    for (const Ending& e : endings) {
        std::string text;
        for (char c : lf) text += c == '\n' ? std::string(e.with) : std::string(1, c);
        sui.clear();
        ASSERT_EQ(import(text), 1) << e.note;
        ASSERT_EQ(bc.inatcnt, 3) << e.note;
        EXPECT_STREQ(inat[0][1].label, "CA") << e.note;
        EXPECT_DOUBLE_EQ(inat[0][2].xyz[2], 9.0) << e.note;

        // 1e6 Angstrom lies outside any crystal: the atom on line 7 (after HEADER, CRYST1 and
        // three SCALE lines and one good atom) stops the import.
        std::string bad;
        for (char c : "HEADER    TEST\n" + std::string(cryst) + atomrec(" O  ", 1, 2, 3, " O") +
                          "ATOM      2  CA  GLY A   1    1000000.0   5.000   6.000  1.00 10.00           C\n")
            bad += c == '\n' ? std::string(e.with) : std::string(1, c);
        sui.clear();
        EXPECT_EQ(import(bad), 0) << e.note;
        bool named = false;
        for (const auto& ev : sui.events) named = named || ev.text.find("in line 7 of the import file") != std::string::npos;
        EXPECT_TRUE(named) << e.note;
    }
}

// SCALE records hold six decimals: where they are the CRYST1 cell's matrix to that precision,
// the conversion takes the cell's own matrix and gives the cell as CRYST1 states it (SCALE
// alone gives a = 88.347); a SCALE matrix of another orientation is taken as it stands.
TEST_F(Pdb, ScaleRecordsOfTheCellGiveTheCellItself)
{
    const double r3 = sqrt(3.0);
    struct Case {
        const char* head;
        double a[3], b[3];   // the rows of XMAT for the a and b axes
        const char* note;
    };
    const Case cases[] = {
        {"CRYST1   88.350   88.350  115.620  90.00  90.00 120.00 P 61 2 2     12\n"
         "SCALE1      0.011319  0.006535  0.000000        0.00000\n"
         "SCALE2      0.000000  0.013070  0.000000        0.00000\n"
         "SCALE3      0.000000  0.000000  0.008649        0.00000\n",
         {88.35, 0, 0}, {-88.35 / 2, 88.35 * r3 / 2, 0}, "hexagonal, the standard orientation"},
        {"CRYST1   50.000   50.000   50.000  90.00  90.00  90.00 P 1           1\n"
         "SCALE1      0.000000  0.020000  0.000000        0.00000\n"
         "SCALE2     -0.020000  0.000000  0.000000        0.00000\n"
         "SCALE3      0.000000  0.000000  0.020000        0.00000\n",
         {0, 50, 0}, {-50, 0, 0}, "another orientation: the records as they stand"},
    };
    for (const Case& c : cases) {
        sui.clear();
        sui.answers.push_back(UI_YES);
        for (double& v : bc.xmat) v = 0.0;
        ASSERT_EQ(import(c.head + atomrec(" CA ", 1, 2, 3, " C")), 1) << c.note;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(bc.xmat[k], c.a[k], 1e-9) << c.note << " a " << k;
            EXPECT_NEAR(bc.xmat[3 + k], c.b[k], 1e-9) << c.note << " b " << k;
        }
    }
}
