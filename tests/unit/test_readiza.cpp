// IZA framework import: title and material name, the crystal-data block, atom lines with
// missing numbers and blank lines, the P-1 preset, and files without atoms.
#include "files/readiza.h"
#include "test_readers_fixture.h"

namespace {

// Checks what an IZA framework file leaves in the program's shared records. The fixture's
// importdata takes a stored data file and import takes a text built in the test, both under import
// code 22. The tests then read the title and atom count in bc, the cell and symmetry in symm[0],
// the atoms through atom() and the messages through sui. Tables of cases carry a note that
// identifies the case when an expectation fails.
class Iza : public ReaderTest {};

}  // namespace

TEST_F(Iza, SodaliteFile)
{
    // Set before the import because the label T1 names no element: the expected type 14 has to
    // come from the type text Si.
    wxgen.imptypesrc = 1;
    ASSERT_EQ(importdata(22, "iza/sodalite.iza"), 1);
    EXPECT_STREQ(bc.title, "SOD-Sodalite framework");
    EXPECT_STREQ(symm[0].hmsym, "Im-3m");
    EXPECT_EQ(symm[0].sgnum, 229);
    EXPECT_EQ(symm[0].latcode, 6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(symm[0].cell[k], 8.965);
        EXPECT_NEAR(angle(k), 90.0, 1e-9);
    }
    struct Case {
        const char* label;
        int itype;
        double x, sof, b;
        const char* note;
    };
    const Case cases[] = {
        {"T1", 14, 0.25, 1.0, 1.2, "the type text Si names the element"},
        {"O1", 8, 0.148, 0.5, 2.4, "a CR LF line end"},
        {"O2", 8, 0.3, 1.0, 0.0, "a missing occupancy is a whole site, a missing B reads 0"},
        {"T2", 13, 0.0, 1.0, 1.1, "after a blank line"},
    };
    // A wrong count stops the test here, since the loop below reads four atoms.
    ASSERT_EQ(bc.inatcnt, 4) << "blank lines skipped";
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const _atrec& a = atom(i);
        EXPECT_STREQ(a.label, c.label) << c.note;
        EXPECT_EQ(a.itype, c.itype) << c.note;
        EXPECT_DOUBLE_EQ(a.xyz[0], c.x) << c.note;
        EXPECT_DOUBLE_EQ(a.sub[0].sof, c.sof) << c.note;
        EXPECT_DOUBLE_EQ(a.tiso, c.b) << c.note;
        EXPECT_DOUBLE_EQ(a.taniso[0], c.b) << c.note;
        EXPECT_EQ(a.itf, 6) << c.note;
    }
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(Iza, WithoutCrystalData)
{
    const char* text = "Frame\nMaterial name: Test\nAtomic coordinates\n Si1 Si 0.1 0.2 0.3 1.0 0.5\n";
    ASSERT_EQ(import(22, text), 1);
    EXPECT_STREQ(symm[0].hallsym, "-P 1");
    EXPECT_EQ(symm[0].sgnum, 2);
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Iza, MessagesAndEarlyEnds)
{
    struct Case {
        const char* text;
        const char* message;
        int atoms;
        const char* note;
    };
    const Case cases[] = {
        {"T\nCrystal data: a b c Pm-3m 221)\n", "a, b, c line not found", 0, "file ends after the symbol"},
        {"T\nCrystal data: a b c Pm-3m 221)\n a = 4 A b = 4 A c = 4\n", "alpha, beta, gamma line not found", 0,
         "file ends after the edges"},
        {"T\nCrystal data: a b c Pm-3m 221)\nnothing here\n alpha = 90 d beta = 90 d gamma = 90\nAtomic coordinates\nNa Na 0 0 0 1 1\n",
         "Error reading a, b, c line", 1, "edges line without numbers; reading goes on"},
        {"T\nMaterial name: none\n", "End of file or read error", 0, "no atom list"},
        {"", "End of file or read error", 0, "empty file"},
    };
    // A damaged or missing cell, or no atoms and no cell: no structure.
    for (const Case& c : cases) {
        EXPECT_EQ(import(22, c.text), 0) << c.note;
        EXPECT_TRUE(sui.shown(c.message)) << c.note;
        EXPECT_EQ(bc.inatcnt, 0) << c.note;
    }
    // Over-long lines are cut into pieces, never overrun.
    const std::string junk = "T\nAtomic coordinates\n" + std::string(4000, 'x') + "\n" + std::string("\xff\x03\x01 1 2 3\n", 10);
    // The explicit length 10 covers three control bytes, six plain characters and the line end. No
    // zero byte is among them, and the import is expected to accept the text.
    EXPECT_EQ(import(22, junk), 1);
    // A label holds at most six characters, so the run of 4000 has to end up cut.
    EXPECT_LE(strlen(atom(0).label), 6u);
}
