// QUARN structure-file import: the keyword form (items, drawing attributes, hand-over rules)
// and the positional form (version switches, vector lists, the places where the data may end),
// and files that are no QUARN file.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "readers/qquarn.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "test_readers_fixture.h"

namespace {

// Feeds texts straight to rdquarn and checks both forms of the QUARN file. Keyword files start
// with ATUNIV2 and are built from kwhead plus the records under test. Positional files start with
// ATUNIV and are written by positional() from the switches in Pos, because there a value is known
// only by its place and one switch adds or removes whole lines. Results are read from bc, symm[0]
// and inat[0], messages from sui. wxgen.impsymsrc has to be set before an import, since it decides
// which symmetry data count.
class Quarn : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        // Comes after the base set-up, so this is the value each test starts with. Tests in which
        // the operators are to decide the symmetry set it to 0 themselves.
        wxgen.impsymsrc = 1;
    }

    int import(const std::string& text) { return importwith(rdquarn, text, "in.str"); }

    // Sums the occupants over the sites. An atom handed over twice therefore counts as 2, whether
    // it makes a second site or joins the first one.
    int occupants() const
    {
        int n = 0;
        for (int i = 0; i < bc.inatcnt; ++i) n += inat[0][i].nsub;
        return n;
    }
};

// Smallest head with a title, a cell and a space group. On its own it already imports with result
// 1, as NoAtoms shows.
const char* const kwhead = "ATUNIV2\nTITL   Test\nGNFP1  5 5 5 90 90 90\nCSPGP  P 1\n";

// The values of a positional file, with the switches the tests vary.
struct Pos {
    // Above every version limit tested in positional() (the highest is 4.9401), so a default file
    // contains all the version extras.
    double v = 4.95;
    int c5 = 0;
    int g2 = 0, g3 = 0, g5 = 0;
    // Written to the header and also used as the number of values in the last line of the G2
    // block; the two must agree or the reader loses its place.
    int a8 = 0;
    bool tail = true;   // the data after step 20
    std::string ops = "x,y,z;";
    // Switches of items that are read past: C3 (a real in each atom), F5 (twelve reals in
    // place of the temperature factor), E8 = 2 (a line after the operators), D4 with A4
    // (groups before the atoms), A3 and A2 (groups after them).
    int c3 = 0, f5 = 0, e8 = 0, d4 = 0, a4 = 0, a3 = 0, a2 = 0;
};

// Writes the header switches first and then the blocks they announce, in the order the reader
// expects. Every block must match its switch: one value too many or too few shifts all that
// follows. Most of the values are zeros that are only read past; those that tests look for differ
// from atom to atom.
std::string positional(const Pos& p)
{
    std::ostringstream o;
    // The blanks around the title are deliberate: the tests expect "Positional test" without them.
    o << "ATUNIV\n  Positional test  \n" << p.v << "\n";
    o << "2 " << p.a2 << " " << p.a3 << " " << p.a4 << " 0 0 1 " << p.a8 << " 0\n";   // A: two atoms, one operator line
    o << "0 0 0 0 0 0 0 0 0 0\n";                      // B
    o << "0 0 " << p.c3 << " 0 " << p.c5 << " 0 0 0 0 0\n";   // C
    o << "0 0 0 " << p.d4 << " 0 0 0 0 0 0\n";        // D
    o << "0 0 0 0 0 0 0 " << p.e8 << " 0 0\n";        // E
    o << "0 0 0 0 " << p.f5 << " 1 0 0 0 0\n";        // F: F6 = 1 enables temperature factors
    for (int i = 0; i < 3; ++i) o << "0.0 0.0 0.0\n";
    for (int i = 0; i < 6; ++i) o << "0.0 0.0 0.0 0.0 0.0\n";
    for (int i = 0; i < 3; ++i) o << "0 0 0 0 0 0\n";
    o << "1 1\n5.0 6.0 7.0 90.0 90.0 90.0\n";
    o << "            P P 1\nfile.str\n" << p.ops << "\n";
    if (p.e8 == 2) o << "a line read past\n";
    o << "0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n";
    if (p.c5 == 3) o << "0 0 0 0 0 0\n0.0 0.0 0.0 0.0 0.0\n";
    if (p.d4)
        for (int i = 0; i < p.a4; ++i) o << "0 0 0 0\n0.0\n";
    for (int i = 0; i < 2; ++i) {
        // The atoms are A1 with x = 0.1 and A2 with x = 0.2. The text "A2 0 6" also serves as the
        // mark where FilesThatAreNoQuarnFile cuts the file.
        o << "A" << i + 1 << " 0 6 0." << i + 1 << " 0.2 0.3 0.5\n0 0 0\n0 0 0 0 0 0\n";
        if (p.v > 4.8101) o << "0.0\n";
        // These numbers must not end up as vector data: with G3 off the tests expect flag 0 and
        // length 0 although 1, 2 and 0.5 stand here.
        if (p.v > 4.9401) o << "1 2 0.5\n";
        if (p.c3) o << "0.0\n";
        if (p.f5) o << "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";
        else o << "10 0.0" << i + 1 << " 0 0 0 0 0\n";
    }
    for (int i = 0; i < p.a3; ++i) {
        o << "0 0 0 0 0 0 0 0 0 0\n0.0\n0 0 0 0 0 0 0 0 0\n";
        if (p.v > 4.8101) o << "0.0\n";
        if (p.v > 4.9201) o << "1 2 0.5\n";
    }
    for (int i = 0; i < p.a2; ++i) {
        o << "0 0 0\n0.0 0.0 0.0\n0 0 0 0 0 0 0 0 0\n";
        if (p.v > 4.8101) o << "0 0.0\n";
    }
    for (int i = 0; i < 18; ++i) o << "0.0 ";
    o << "\n";
    if (p.c5 == 6 && p.f5) o << "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";
    // The data may end here without an error. No Hall symbol has been written yet, so such a file
    // leaves it empty.
    if (!p.tail) return o.str();
    o << "0\n0 0 0 0 0 0 0 0 0 0 0\n0.0 0.0 0 0 0 0 0 0\nskipped line\n0 0\n";
    // Second permitted end, for versions below 4.5. The 4.0 case stops here, again before the Hall
    // symbol in the next line.
    if (p.v < 4.499) return o.str();
    o << "0\n0\nP 1\n1\n";
    o << "0 " << p.g2 << " " << p.g3 << " 0 " << p.g5 << "\n";
    if (p.g2) {
        for (int i = 0; i < 18; ++i) o << "0 ";
        o << "\n0 0 0 0 0\n0.0 0.0\n0 0 0 0 0 0\n";
        for (int i = 0; i < p.a8; ++i) o << "0 ";
        o << "\n";
    }
    // Vector flags of the two atoms, for versions above 4.7 with G2 or G5 on. At 4.80 they are the
    // flags expected after the import; at 4.75 the records below replace them.
    if (p.v > 4.701 && (p.g2 || p.g5)) o << "7 8\n";
    if (p.g3) {
        o << "0 0 0 0\n0.0 0.0 0.0 0.0\n0 0 0 0 0 0\n";
        for (int i = 0; i < 2; ++i) {
            // Before 4.8 a record has six values, the second being the flag: 3 for the first atom
            // and 4 for the second. Later records have five values and no flag. The last value is
            // the length in both, 1.5 and then 2.5.
            if (p.v < 4.799) o << "0 " << 3 + i << " 1.0 0.0 0.0 " << i + 1 << ".5\n";
            else o << "0 0.0 1.0 0.0 " << i + 1 << ".5\n";
        }
    }
    return o.str();
}

}  // namespace

TEST_F(Quarn, KeywordFixture)
{
    ASSERT_EQ(import(readWholeFile(sourcePath("tests/data/import/quarn/spinel.str"))), 1);
    EXPECT_STREQ(bc.title, "Spinel MgAl2O4");
    EXPECT_EQ(symm[0].sgnum, 227);
    ASSERT_EQ(bc.inatcnt, 3);
    const _atrec& mg = inat[0][0];
    EXPECT_STREQ(mg.label, "Mg1");
    EXPECT_EQ(mg.itype, 12);
    EXPECT_NEAR(mg.radius, 0.6, 1e-12);
    EXPECT_EQ(mg.rmp, 1);
    EXPECT_EQ(mg.flp, 2);
    EXPECT_EQ(mg.pen, 3);
    // 16-bit colour values: the high byte, negatives counted from 65536.
    const int rim[3] = {255, 255, 0}, fill[3] = {128, 127, 1};
    // For example, a stored -32768 counts as 65536 - 32768 = 32768, whose high byte is 128.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mg.rimrgb[k], rim[k]) << k;
        EXPECT_EQ(mg.fillrgb[k], fill[k]) << k;
    }
}

TEST_F(Quarn, KeywordItems)
{
    const std::string text = std::string(kwhead)
        + "CSPGP P 21/c\n"                  // one blank only: column 8 starts in the symbol
          "HALL   -P 2ybc\n"
          "CPTGPI 2/m\n"
          "CPTGPS C2h\n"
          "SYMXYZ -x,y,-z\n"
          "atbas1 Z9 1 0 0 0 0 0\n"          // keywords compare with their case
          "SYMI   0 0 0 1 4 14 0 5\n"
          "ATBAS1 Ca1 20 0.1 0.2 0.3 0.4 0\n"
          "ATTFS  10 0.012 0 0 0 0 0\n"
          "ATBAS2 0 0 1 0 0 0 0.0 0 0 0 0 0 0";   // last line without its line end
    ASSERT_EQ(import(text), 1);
    EXPECT_STREQ(symm[0].pghm, "2/m");
    EXPECT_STREQ(symm[0].pgschoen, "C2h");
    EXPECT_STREQ(symm[0].hallsym, "-P 2ybc");   // from the Hall symbol, not "21/c"
    // One atom shows two things: the lower-case atbas1 line made none, and the last line was read
    // although it has no line end, as it is ATBAS2 that hands the atom over here.
    ASSERT_EQ(bc.inatcnt, 1);
    const _atrec& a = inat[0][0];
    EXPECT_STREQ(a.label, "Ca1");
    // ATTFS stands before ATBAS2 in this text, so the form is known at the hand-over. In the
    // next-but-one test the order is reversed and the form is then -1.
    EXPECT_EQ(a.itf, 10);
    // An isotropic form is also the isotropic value the rest of the program reads.
    EXPECT_NEAR(a.tiso, 0.012, 1e-12);
}

TEST_F(Quarn, SymiLetterIsTheCharacterAfterTheSeventhNumber)
{
    struct Case {
        const char* line;
        const char* letter;
        int pgindex;
        const char* note;
    };
    // In "0P 7" the character after the seventh number is P and 7 follows as the index. In "0 P 7"
    // that character is the blank, so P stands where the index should be and the index stays 0.
    const Case cases[] = {
        {"SYMI   0 0 0 1 1 2 0P 7", "P", 7, "letter right after the number"},
        {"SYMI   0 0 0 1 1 2 0 P 7", " ", 0, "a blank is the letter; the index is not read"},
    };
    for (const Case& c : cases) {
        sui.clear();
        wxgen.impsymsrc = 0;
        const std::string text = std::string(kwhead) + c.line + "\nSYMXYZ x,y,z\nSYMXYZ -x,-y,-z\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_STREQ(symm[0].latlet, c.letter) << c.note;
        EXPECT_EQ(symm[0].pgindex, c.pgindex) << c.note;
    }
}

TEST_F(Quarn, HandOverFollowsTheGnin1Flags)
{
    struct Case {
        // The notes below call the seventh value A, the eighth B and the tenth C; the ninth stays
        // 0 in every case.
        const char* flags;   // GNIN1 values 7, 8, 9, 10
        bool vector;         // an ATVEC line follows
        int atoms;
        int itf;             // of the first atom handed over
        const char* note;
    };
    // The form shows where the atom was handed over. ATTFS comes after ATBAS2 in the text, so -1
    // means at ATBAS2, before the form was read, and 10 means at ATTFS or later.
    const Case cases[] = {
        {"0 0 0 0", false, 1, -1, "no flags: at ATBAS2"},
        {"0 1 0 0", false, 1, 10, "B alone: at ATTFS, not at ATBAS2"},
        {"0 1 0 1", false, 0, 0, "B and C: neither at ATBAS2 nor at ATTFS"},
        {"0 1 0 1", true, 1, 10, "... but at ATVEC"},
        {"1 1 0 0", false, 1, -1, "A with B: at ATBAS2"},
        {"0 0 0 0", true, 2, -1, "at ATBAS2 and again at ATVEC"},
    };
    for (const Case& c : cases) {
        sui.clear();
        std::string text = std::string(kwhead) + "GNIN1  0 0 1 0 0 0 " + c.flags + "\n"
            + "ATBAS1 Fe1 26 0.1 0.2 0.3 0.5 0\nATBAS2 0 0 1 0 0 0 0.0 0 0 0 0 0 0\nATTFS  10 0.01 0 0 0 0 0\n";
        if (c.vector) text += "ATVEC  0.5 0 0 2.5\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_EQ(occupants(), c.atoms) << c.note;
        // With no atom expected there is no first entry to look at.
        if (c.atoms) {
            EXPECT_EQ(inat[0][0].itf, c.itf) << c.note;
        }
    }
}

TEST_F(Quarn, VectorLineTakesMissingValuesFromTheLastScan)
{
    const std::string text = std::string(kwhead) + "GNIN1  0 0 1 0 0 0 0 1 0 1\n"
        + "ATBAS1 Fe1 26 0.1 0.2 0.3 0.5 0\nATTFS  10 0.5 0.6 0.7 0.8 0 0\nATVEC  1 2\n";
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_NEAR(inat[0][0].vec[0], 1.0, 1e-12);
    // ATVEC gives only 1 and 2. The third and fourth numbers remain from the ATTFS line, whose
    // reals were 0.5 0.6 0.7 0.8, so the vector ends in 0.7 and the length is 0.8.
    EXPECT_NEAR(inat[0][0].vec[2], 0.7, 1e-12);
    EXPECT_NEAR(inat[0][0].veclen, 0.8, 1e-12);
}

TEST_F(Quarn, NoAtoms)
{
    // A file without atoms is still a successful import; only the message tells the user.
    ASSERT_EQ(import(kwhead), 1);
    EXPECT_TRUE(sui.shown("No atoms found in import file"));
}

TEST_F(Quarn, PositionalFixture)
{
    // The six operators in the file are to decide the symmetry here, not a symbol.
    wxgen.impsymsrc = 0;
    ASSERT_EQ(import(readWholeFile(sourcePath("tests/data/import/quarn/quartz_v495.str"))), 1);
    EXPECT_STREQ(bc.title, "Quartz, positional form");
    EXPECT_STREQ(symm[0].sgnumtxt, "154");
    // Six operators; the text after the last ";" of a line is dropped.
    EXPECT_EQ(symm[0].nsym, 6);
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& si = inat[0][0];
    EXPECT_STREQ(si.label, "Si1");
    EXPECT_EQ(si.itype, 14);
    EXPECT_NEAR(si.xyz[0], 0.4697, 1e-12);
    EXPECT_EQ(si.rimrgb[0], 255);
    EXPECT_EQ(si.fillrgb[1], 255);
    EXPECT_EQ(si.fillrgb[2], 1);
    EXPECT_EQ(si.itf, 10);
    EXPECT_NEAR(si.tiso, 0.0063, 1e-12);
    EXPECT_EQ(si.ivec, 1);
    EXPECT_NEAR(si.vec[1], 0.2, 1e-12);
    EXPECT_NEAR(si.veclen, 1.5, 1e-12);
}

TEST_F(Quarn, PositionalVersions)
{
    struct Case {
        Pos p;
        const char* hall;
        int flag0, flag1;   // vector flags of the two atoms
        double len1;        // vector length of the second atom
        const char* note;
        double tiso1 = 0.02;   // isotropic value of the second atom
    };
    Case cases[] = {
        {Pos{}, "P 1", 0, 0, 0.0, "4.95: the version extras in every atom group"},
        {Pos{}, "", 0, 0, 0.0, "4.0 ends after the skipped groups"},
        {Pos{}, "P 1", 7, 8, 2.5, "4.80 with G2 and G3: flags from their list, five-value vectors"},
        {Pos{}, "P 1", 3, 4, 2.5, "4.75 with G5 and G3: the six-value records carry the flags"},
        {Pos{}, "P 1", 0, 0, 0.0, "C5 = 3 adds six integers and five reals"},
        {Pos{}, "", 0, 0, 0.0, "data ending after the skipped groups"},
        {Pos{}, "P 1", 0, 0, 0.0, "C3: a real read past in each atom"},
        {Pos{}, "P 1", 0, 0, 0.0, "F5: twelve reals read past in place of the temperature factor", 0.0},
        {Pos{}, "P 1", 0, 0, 0.0, "E8 = 2: the line after the operators read past"},
        {Pos{}, "P 1", 0, 0, 0.0, "D4 with A4: two groups read past before the atoms"},
        {Pos{}, "P 1", 0, 0, 0.0, "A3 and A2: groups read past after the atoms"},
        {Pos{}, "P 1", 0, 0, 0.0, "kind 6 with F5: nine more reals after the atoms", 0.0},
    };
    // Operators decide, so the Hall symbol stays as read.
    wxgen.impsymsrc = 0;
    // The switches are set by index, so a row added anywhere but at the end of the table shifts
    // them onto the wrong notes.
    cases[1].p.v = 4.0;
    cases[2].p.v = 4.80;
    cases[2].p.g2 = 1;
    cases[2].p.g3 = 1;
    cases[2].p.a8 = 2;
    cases[3].p.v = 4.75;
    cases[3].p.g5 = 1;
    cases[3].p.g3 = 1;
    cases[4].p.c5 = 3;
    cases[5].p.tail = false;
    cases[6].p.c3 = 1;
    cases[7].p.f5 = 1;
    cases[8].p.e8 = 2;
    cases[9].p.d4 = 1;
    cases[9].p.a4 = 2;
    cases[10].p.a3 = 2;
    cases[10].p.a2 = 1;
    cases[11].p.c5 = 6;
    cases[11].p.f5 = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(positional(c.p)), 1) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_STREQ(bc.title, "Positional test") << c.note;
        ASSERT_EQ(bc.inatcnt, 2) << c.note;
        // The second atom is checked because it comes later in the file: a wrong count in any
        // group read before it would move its values.
        EXPECT_NEAR(inat[0][1].xyz[0], 0.2, 1e-12) << c.note;
        EXPECT_NEAR(inat[0][1].tiso, c.tiso1, 1e-12) << c.note;
        EXPECT_EQ(inat[0][0].ivec, c.flag0) << c.note;
        EXPECT_EQ(inat[0][1].ivec, c.flag1) << c.note;
        EXPECT_NEAR(inat[0][1].veclen, c.len1, 1e-12) << c.note;
    }
}

TEST_F(Quarn, OperatorTextsEndAtSemicolons)
{
    wxgen.impsymsrc = 0;
    Pos p;
    p.ops = "x,y,z;-x,-y,-z";
    ASSERT_EQ(import(positional(p)), 1);
    // Only "x,y,z" is closed by a semicolon; "-x,-y,-z" after it is dropped, which leaves one
    // operator.
    EXPECT_EQ(symm[0].nsym, 1);
}

TEST_F(Quarn, FilesThatAreNoQuarnFile)
{
    Pos p;
    const std::string whole = positional(p);
    Pos vp;
    vp.g3 = 1;
    const std::string withvectors = positional(vp);
    // Keeps the text before the mark. If the mark is not found, substr gets npos and returns the
    // whole text, which then imports and fails the case.
    auto upto = [](const std::string& text, const char* mark) { return text.substr(0, text.find(mark)); };
    struct Case {
        std::string text;
        const char* message;
        const char* note;
    };
    // The cuts lie where data are still required; the permitted ends are covered in
    // PositionalVersions. The cut in the vectors uses rfind to remove the last record, leaving one
    // vector for two atoms.
    const Case cases[] = {
        {"", "Error reading file", "empty"},
        {"ATOMS 3\n", "Only V3.0 or later QUARN files can be read", "not ATUNIV"},
        {"atuniv2\n", "Only V3.0 or later QUARN files can be read", "case counts"},
        {whole.substr(0, whole.find("A2 0 6")), "Error reading file", "cut in the atoms"},
        {"ATUNIV\n", "Error reading file", "no title"},
        {upto(whole, "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0"), "Error reading file", "cut in the header records"},
        {upto(whole, "5.0 6.0"), "Error reading file", "cut before the cell"},
        {upto(whole, "file.str"), "Error reading file", "cut before the file name"},
        {upto(whole, "x,y,z;"), "Error reading file", "cut before the operator line"},
        {upto(withvectors, "0 0 1 0 0\n"), "Error reading file", "cut before the vector switches"},
        {withvectors.substr(0, withvectors.rfind("0 0.0 1.0")), "Error reading file", "cut in the vectors"},
        {"ATUNIV\nTitle\n4.9\n2 0 0 x\n", "Error reading file", "text where a number belongs"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_TRUE(sui.shown(c.message)) << c.note;
        // A refused file must not leave the shared import file pointer set.
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}
