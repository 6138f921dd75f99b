// Free-form keyword file import: the tokenizer, FIELDS and DEFAULT lines, the keyword section,
// atom lines with their temperature-factor and vector lines, and faulty or unusable files.
#include "test_readers_fixture.h"
#include "readers/qinp.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace freeform;

namespace {

// Two kinds of test use this fixture. Some put a line in the buffer with setline and call parse,
// getfield or getdef directly; others run the whole reader on a text through import.
class FreeForm : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        // This is global state, so it is put back to 0 for each test, after the base class has
        // done its own setup.
        bc.irec = 0;
    }

    int import(const std::string& text) { return importwith(qinput, text, "in.inp"); }

    // The line as reada leaves it in the buffer.
    static void setline(const char* text) { copystr(a, text); }

    // Only the first nfield codes of ifield are in use. Copied to a vector, the list can be
    // compared with the expected one in a single check of both length and order.
    std::vector<int> fields() const { return std::vector<int>(ifield, ifield + nfield); }
};

const char* const unrecognised = "Unrecognized field in FIELDS line - this field will be read as DUM";
const char* const vectors = "Temp. factors not allowed with vectors - Temp. factors will not be read";
const char* const nococ = "LAB or COO field not found in FIELDS line - fields will be:  LAB COO";

}  // namespace

TEST_F(FreeForm, ParseFindsTokensBetweenSeparators)
{
    // Positions count from 1 and include both ends. Blanks fill 1 and 2, AB is 3 to 4, a comma and
    // a tab follow, CD is 7 to 8, and E stands alone at 12. The two commas in a row do not produce
    // an empty token.
    setline("  AB,\tCD ,,E");
    struct Tok {
        int start, cur;
    };
    const Tok want[] = {{3, 4}, {7, 8}, {12, 12}};
    // Zero means before the first character. The same variables go into each call, and the search
    // continues after the token found last.
    int start = 0, cur = 0;
    bool found = false;
    for (const Tok& t : want) {
        parse(LASTPOS, start, cur, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(start, t.start);
        EXPECT_EQ(cur, t.cur);
    }
    // The fourth call has nothing left to find; it reports this through found alone.
    parse(LASTPOS, start, cur, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(cur, 12) << "positions stay when nothing more is found";
}

TEST_F(FreeForm, TokenNumbers)
{
    // Both functions read the same token, so the two expected values may differ: 0.25(3) is 0 as
    // an integer, and 1E999 is 1 because the integer stops at the E.
    struct Case {
        const char* tok;
        int i;
        double r;
        const char* note;
    };
    const Case cases[] = {
        {"5(1)", 5, 5.0, "standard uncertainty cut off"},
        {"0.25(3)", 0, 0.25, "real with uncertainty"},
        {"X1", 0, 0.0, "not a number"},
        {"-7", -7, -7.0, "sign"},
        {"99999999999", 2147483647, 99999999999.0, "integer overflow clamps"},
        {"1E999", 1, HUGE_VAL, "an infinite real goes on as it is, for the back-end to refuse"},
    };
    for (const Case& c : cases) {
        setline(c.tok);
        // With positions counted from 1, the length of the token is also the position of its last
        // character.
        const int last = static_cast<int>(std::string(c.tok).size());
        EXPECT_EQ(tokint(1, last), c.i) << c.note;
        // This check accepts two equal infinities, which the 1E999 row needs; a comparison by
        // difference would give infinity minus infinity, which is not a number.
        EXPECT_DOUBLE_EQ(tokreal(1, last), c.r) << c.note;
    }
}

TEST_F(FreeForm, FieldsLines)
{
    // The kind is both input and output of getfield: kindbefore is what an earlier line left, kind
    // what must come out. TFB, TFU and VEC set the kind and add nothing to the list, so LAB TFU
    // COO gives two codes.
    struct Case {
        const char* line;
        int kindbefore;
        bool found;
        std::vector<int> list;
        int kind;
        const char* msg;   // "" none
        const char* note;
    };
    const Case cases[] = {
        {"FIELDS LAB COO TFB", 0, true, {F_LAB, F_COO}, TF_B, "", "TFB at the end of the line"},
        {"FIELDS LAB COO TFB ", 0, true, {F_LAB, F_COO, F_DUM}, TF_NONE, unrecognised, "a blank after TFB"},
        {"FIELDS LAB TFU COO", 0, true, {F_LAB, F_COO}, TF_U, "", "TFU takes no place in the list"},
        {"FIELDS LAB COO TFU VEC", 0, true, {F_LAB, F_COO}, TF_VEC, vectors, "vectors replace U"},
        {"FIELDS LAB COO", TF_B, true, {F_LAB, F_COO}, TF_B, "", "kind kept from an earlier line"},
        {"FIELDS TYP COO", 0, true, {F_TYP, F_COO}, 0, "", "COO without LAB is used"},
        {"FIELDS TYP RAD", 0, true, {F_LAB, F_COO}, 0, nococ, "no COO: back to LAB COO"},
        {"FIELDS,LABEL,COORD,RMC,PENS", 0, true, {F_LAB, F_COO, F_RMC, F_PEN}, 0, "", "three characters, commas"},
        {"FIELDS LAB COO XYZ", TF_U, true, {F_LAB, F_COO, F_DUM}, TF_NONE, unrecognised, "unknown word resets kind"},
        {"FIELD LAB COO", 0, false, {F_LAB, F_COO}, 0, "", "not a FIELDS line"},
        {"\t,\t", 0, false, {F_LAB, F_COO}, 0, "No fields found", "no token at all"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // Each row must start from the default list LAB COO, or the codes of the row before would
        // show through where the line is not a FIELDS line.
        resetfields();
        setline(c.line);
        // Starts as the opposite of the expected result, so the check fails if getfield leaves the
        // flag untouched.
        bool found = !c.found;
        int kind = c.kindbefore;
        getfield(found, kind);
        EXPECT_EQ(found, c.found) << c.note;
        EXPECT_EQ(fields(), c.list) << c.note;
        EXPECT_EQ(kind, c.kind) << c.note;
        if (c.msg[0]) {
            EXPECT_TRUE(sui.shown(c.msg)) << c.note;
        } else {
            // A row without a message demands that nothing at all was shown.
            EXPECT_TRUE(sui.texts().empty()) << c.note;
        }
    }
}

TEST_F(FreeForm, FieldsLineKeepsThirtyCodes)
{
    std::string line = "FIELDS LAB COO";
    // Together with LAB and COO the line asks for 32 codes; the count must stop at MAXFIELD.
    for (int i = 0; i < 30; ++i) line += " PEN";
    setline(line.c_str());
    bool found = false;
    int kind = 0;
    getfield(found, kind);
    ASSERT_TRUE(found);
    EXPECT_EQ(nfield, MAXFIELD);
}

TEST_F(FreeForm, DefaultLines)
{
    // The answers are those given to the error dialog, and the set must be written in ascending
    // order of the key codes, as the loop below collects it that way.
    struct Case {
        const char* line;
        std::vector<int> answers;
        bool found, cancel;
        std::vector<int> set;   // attributes whose flag is set
        const char* note;
    };
    const Case cases[] = {
        {"DEFAULT TYP=8 RAD=1.2", {}, true, false, {D_TYP, D_RAD}, "two keys"},
        {"DEFAULT RMC=255,0,0", {}, true, false, {D_RMC}, "commas separate the colour"},
        {"DEFAULT RMC=255 0", {UI_OK}, true, false, {}, "blue missing, OK"},
        {"DEFAULT FLC=1 PEN=2", {UI_CANCEL}, true, true, {}, "PEN=2 taken as green, blue missing, Cancel"},
        {"DEFAULT TYP=5(1) FOO=3 PEN=4", {}, true, false, {D_TYP, D_PEN}, "unknown key ignored"},
        {"DEFAULTS RMP=1", {}, true, false, {D_RMP}, "begins with DEFAULT"},
        {"DEFAUL TYP=1", {}, false, false, {}, "not a DEFAULT line"},
    };
    for (const Case& c : cases) {
        sui.clear();
        for (int v : c.answers) sui.answers.push_back(v);
        resetfields();
        // No row sets FLP, so a flag that survives would turn up in the collected set and fail the
        // comparison.
        nodef[D_FLP] = true;   // cleared by every DEFAULT line
        setline(c.line);
        bool found = false, cancel = false;
        // An arbitrary line number, passed in so that it can be found again in the error message.
        int line = 7;
        getdef(found, cancel, line);
        EXPECT_EQ(found, c.found) << c.note;
        EXPECT_EQ(cancel, c.cancel) << c.note;
        // A line that is not a DEFAULT line has no business with the flags, so they are not
        // compared.
        if (!c.found) continue;
        std::vector<int> set;
        for (int k = 0; k < NDEFKEY; ++k)
            if (nodef[k]) set.push_back(k);
        EXPECT_EQ(set, c.set) << c.note;
        if (!c.answers.empty()) {
            EXPECT_TRUE(sui.shown("Error reading DEFAULT line - line 7")) << c.note;
        }
    }
    // One line with all seven keys checks the stored values and not only the flags. The colours
    // take three numbers each, and 5(1) is cut to 5.
    setline("DEFAULT TYP=5(1) RAD=1.25 RMC=255,10,20 FLC=1,2,3 RMP=4 FLP=5 PEN=6");
    bool found = false, cancel = false;
    int line = 1;
    getdef(found, cancel, line);
    EXPECT_EQ(idefty, 5);
    EXPECT_DOUBLE_EQ(defrad, 1.25);
    EXPECT_EQ(idefrc[1], 10);
    EXPECT_EQ(ideffc[2], 3);
    EXPECT_EQ(idefrp, 4);
    EXPECT_EQ(ideffp, 5);
    EXPECT_EQ(idefpn, 6);
}

TEST_F(FreeForm, KeywordSection)
{
    // The keyword in small letters must be recognised too. The title comes out in capitals,
    // without the blanks at its ends but with the three inside it.
    const std::string head =
        "titl  a small   test \n"
        "CELL 5.0 6.0 7.0 90 95 90\n"
        "SPGP P 21/C\n"
        "SYMM  X, Y, Z\n"
        "SYMM  X, Y+1/2, -Z\n";
    const std::string tail =
        "LATT C 0\n"
        "FORM 1 2 3 4\n"
        "NA1 0.1 0.2 0.3\n";
    ASSERT_EQ(import(head + tail), 1);
    EXPECT_STREQ(bc.title, "A SMALL   TEST");
    EXPECT_DOUBLE_EQ(symm[0].cell[1], 6.0);
    // The angle is given in degrees and stored in radians.
    EXPECT_NEAR(symm[0].cell[4], 95.0 * wxgen.degrad, 1e-12);
    // The lines (with the centring and the centre of LATT) form a group: they are kept.
    ASSERT_EQ(symm[0].nsym, 2);
    EXPECT_STREQ(symm[0].symline[1], "X,Y+1/2,-Z");
    EXPECT_STREQ(symm[0].hmsym, "P 21/C");
    EXPECT_EQ(symm[0].acentric, 0);
    EXPECT_EQ(symm[0].latcode, LAT_C);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "NA1");
    // The sheet gives no element, so the atomic number 11 of sodium follows from the label NA1.
    EXPECT_EQ(inat[0][0].itype, 11);

    // A SYMM line without text adds an empty line, which is no operator: the symbol's group.
    sui.clear();
    ASSERT_EQ(import(head + "SYMM\n" + tail), 1);
    EXPECT_TRUE(sui.shown("The file's operator line 3 \"\" does not parse - the space group of its symbol P 21/C is used"))
        << sui.texts()[0];
    // Group 14 is P 21/c, the group of the SPGP line, which takes over from the whole list of
    // operators once one of them cannot be used.
    EXPECT_EQ(symm[0].sgnum, 14);
}

TEST_F(FreeForm, SymbolsGiveTheGroup)
{
    // Both rows describe P 21/c in different notations and must lead to number 14. In the Hall
    // symbol the underscore takes the place of a blank; in the SPGP line the symbol starts at
    // character 6, after four letters and a blank.
    struct Case {
        const char* text;
        int sgnum;
        const char* note;
    };
    const Case cases[] = {
        {"HALL -P_2YBC\nCELL 5 6 7 90 95 90\nO1 0.1 0.2 0.3\n", 14, "Hall symbol written as one word"},
        {"SPGP P 21/C\nCELL 5 6 7 90 95 90\nO1 0.1 0.2 0.3\n", 14, "H-M symbol from the sixth character"},
    };
    // Set to 1 where the symbol is to give the symmetry.
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(c.text), 1) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
    }
}

TEST_F(FreeForm, CentringOfLattWithoutSymbol)
{
    // Operators and a LATT letter, no symbol: the centring stays with the structure.
    ASSERT_EQ(import("CELL 10 6 8 90 100 90\nSYMM X,Y,Z\nSYMM -X,Y,-Z\nLATT C 0\nFE1 0.1 0.2 0.3\n"), 1);
    EXPECT_EQ(symm[0].latcode, LAT_C);
    // The twofold axis with C centring alone would be C 2, number 5. The 0 in LATT C 0 adds a
    // centre of symmetry, which makes it C 2/m, number 12.
    EXPECT_EQ(symm[0].sgnum, 12);
}

TEST_F(FreeForm, AtomLines)
{
    // An itf of -1 means no temperature factor, 0 anisotropic beta, 6 isotropic B and 10 isotropic
    // U. An isotropic value is expected in both tiso and t11, an anisotropic one in t11 only.
    struct Case {
        const char* text;
        std::vector<int> answers;
        int count;
        const char* label;   // of the first atom
        double x, y, z;
        int itype, itf;
        double tiso, t11;
        const char* msg;     // "" none besides the back-end's
        const char* note;
    };
    // Whether a factor is isotropic is decided by the values: 1.5 followed by zeros is, 0.01 0.02
    // 0.03 is not. FACTOR multiplies the coordinates, so 0.25 with a factor of 0.5 becomes 0.125.
    // Rows that show a message but queue no answer go on as if OK had been pressed.
    const Case cases[] = {
        {"NA1 0.0 0.0 0.0\n", {}, 1, "NA1", 0, 0, 0, 11, -1, 0, 0, "", "first line an atom line"},
        {"FACTOR 0.5\nNA1 0.5 0.25 1.0\n", {}, 1, "NA1", 0.25, 0.125, 0.5, 11, -1, 0, 0, "", "coordinate factor"},
        {"FIELDS LAB TYP COO TFB\nO1 8 0.1 0.2 0.3\n1.5 0 0 0 0 0\n", {}, 1, "O1", 0.1, 0.2, 0.3, 8, 6, 1.5, 1.5, "",
         "isotropic B"},
        {"FIELDS LAB TYP COO TFB\nO1 8 0.1 0.2 0.3\n0.01 0.02 0.03 0 0 0\n", {}, 1, "O1", 0.1, 0.2, 0.3, 8, 0, 0,
         0.01, "", "anisotropic beta"},
        {"FIELDS LAB COO TFU\nO1 0.1 0.2 0.3\n0.02\n", {}, 1, "O1", 0.1, 0.2, 0.3, 8, 10, 0.02, 0.02, "",
         "missing values read 0: isotropic U"},
        {"FIELDS TYP COO\n26 0.1 0.2 0.3\n", {}, 1, "", 0.1, 0.2, 0.3, 26, -1, 0, 0, "", "no label"},
        {"NA1 0.5\n", {}, 1, "NA1", 0.5, 0.5, 0.5, 11, -1, 0, 0,
         "2nd fractional coordinate field not found in line 1", "missing coordinates repeat the last"},
        {"NA1\nCL1 0.5 0.5 0.5\n", {}, 2, "NA1", 0, 0, 0, 11, -1, 0, 0, "Field 2 in line 1 not found",
         "field missing: the atom goes as it is, the next line is an atom line"},
        {"NA1\nCL1 0.5 0.5 0.5\n", {UI_CANCEL}, 0, "", 0, 0, 0, 0, 0, 0, 0, "Field 2 in line 1 not found",
         "Cancel ends the import"},
        {"ABCDEFGH 0.1 0.2 0.3\n", {}, 1, "ABCDEF", 0.1, 0.2, 0.3, 0, -1, 0, 0, "", "label of six characters"},
        {"FIELDS LAB COO TFB\nO1 0.1 0.2 0.3\n", {}, 1, "O1", 0.1, 0.2, 0.3, 8, -1, 0, 0,
         "Error reading temperature factor line 1", "file ends before the temperature-factor line"},
        {"NA1 0 0 0\nFACTOR 0.5\n", {UI_OK, UI_OK}, 2, "NA1", 0, 0, 0, 11, -1, 0, 0,
         "2nd fractional coordinate field not found in line 2", "FACTOR after an atom is an atom line"},
    };
    for (const Case& c : cases) {
        sui.clear();
        for (int v : c.answers) sui.answers.push_back(v);
        // A file that ends with no atom (and no cell) holds no structure.
        ASSERT_EQ(import(c.text), c.count > 0 ? 1 : 0) << c.note;
        // Stops the test on a wrong count, because the first atom is read below.
        ASSERT_EQ(bc.inatcnt, c.count) << c.note;
        if (c.msg[0]) {
            EXPECT_TRUE(sui.shown(c.msg)) << c.note;
        }
        if (c.count == 0) continue;
        const _atrec& at = inat[0][0];
        EXPECT_STREQ(at.label, c.label) << c.note;
        EXPECT_DOUBLE_EQ(at.xyz[0], c.x) << c.note;
        EXPECT_DOUBLE_EQ(at.xyz[1], c.y) << c.note;
        EXPECT_DOUBLE_EQ(at.xyz[2], c.z) << c.note;
        EXPECT_EQ(at.itype, c.itype) << c.note;
        EXPECT_EQ(at.itf, c.itf) << c.note;
        EXPECT_DOUBLE_EQ(at.tiso, c.tiso) << c.note;
        EXPECT_DOUBLE_EQ(at.taniso[0], c.t11) << c.note;
        EXPECT_EQ(at.nsub, 1) << c.note;
        // No row has a field for occupancy, so each atom has one occupant at full occupancy.
        EXPECT_DOUBLE_EQ(at.sub[0].sof, 1.0) << c.note;
    }
}

TEST_F(FreeForm, DrawingAttributesAndDefaults)
{
    // RMC and FLC take three values each, so after the radius 1.25 the A1 line gives rim 10 20 30,
    // fill 40 50 60, then RMP 7, FLP 8 and PEN 9. The DEFAULT line overrides the 26 and the 9. A2
    // has another z, since atoms at one position are merged.
    const char* text =
        "FIELDS LAB TYP COO RAD RMC FLC RMP FLP PEN\n"
        "DEFAULT TYP=8 PEN=3\n"
        "A1 26 0.1 0.2 0.3 1.25 10 20 30 40 50 60 7 8 9\n"
        "A2 26 0.1 0.2 0.4 1.5 10 20 30 40 50 60 7 8 9\n"
        "FIELDS LAB COO VEC\n"
        "DEFAULT RAD=2.0\n"
        "V1 0 0.5 0\n"
        "0 0 1 2.5\n"
        "V2 0.5\n";
    // Two dialogs come up for V2, one after the other, and both are answered with OK.
    sui.answers = {UI_OK, UI_OK};
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 4);
    const _atrec& a1 = inat[0][0];
    EXPECT_EQ(a1.itype, 8) << "the default replaces the TYP token";
    EXPECT_EQ(a1.pen, 3);
    EXPECT_DOUBLE_EQ(a1.radius, 1.25);
    EXPECT_EQ(a1.rimrgb[2], 30);
    EXPECT_EQ(a1.fillrgb[0], 40);
    EXPECT_EQ(a1.rmp, 7);
    EXPECT_EQ(a1.flp, 8);
    EXPECT_EQ(inat[0][1].itype, 8) << "defaults hold for the following atoms";
    const _atrec& v1 = inat[0][2];
    EXPECT_EQ(v1.itype, 23) << "a later DEFAULT line without TYP= ends that default";
    EXPECT_DOUBLE_EQ(v1.radius, 2.0);
    EXPECT_EQ(v1.ivec, 1);
    // The vector line holds three components and then the length: 0 0 1 and 2.5.
    EXPECT_DOUBLE_EQ(v1.vec[2], 1.0);
    EXPECT_DOUBLE_EQ(v1.veclen, 2.5);
    EXPECT_EQ(v1.itf, -1);
    EXPECT_DOUBLE_EQ(inat[0][3].xyz[2], 0.5) << "V2 0.5 after OK twice";
    EXPECT_TRUE(sui.shown("Error reading vector line 4"));
    EXPECT_EQ(inat[0][3].ivec, 0) << "OK adds the atom without its vector";
}

TEST_F(FreeForm, ColourComponentsMissing)
{
    // Green and blue are missed one at a time, each with its own dialog, so two answers are
    // needed.
    sui.answers = {UI_OK, UI_OK};
    ASSERT_EQ(import("FIELDS LAB COO RMC\nA1 0 0 0 255\n"), 1);
    EXPECT_TRUE(sui.shown("Green rim color component field not found in line 1"));
    EXPECT_TRUE(sui.shown("Blue rim color component field not found in line 1"));
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(inat[0][0].rimrgb[0], 255);
    // After OK the component that is missing is 0, while the red value already read is kept.
    EXPECT_EQ(inat[0][0].rimrgb[1], 0);
}

TEST_F(FreeForm, FaultyAndUnusableFiles)
{
    // A count of -1 marks a file without a structure, for which the import has to return 0.
    struct Case {
        std::string text;
        int count;
        std::vector<std::string> msgs;
        const char* note;
    };
    // In the over-long row the atom takes 15 characters and 400 blanks follow, so the three nines
    // lie far beyond what is kept. They must neither reach the atom nor be read as a line of their
    // own, and CL1 is still the second atom.
    const Case cases[] = {
        {"", -1, {"Input error reading first line", "No atoms found in import file"}, "empty file: no structure"},
        {"TITL only\n", -1, {"Input error reading first line"}, "ends in the keyword section: no structure"},
        {"\t,\n", -1, {"No fields found in first line", "No atoms found in import file"}, "only tabs and commas"},
        {"CELL 1 2 3\nNA1 0 0 0\n", 1, {"Error in CELL line - line will be ignored", "Unit-cell not found - Cartesian axes will be used"},
         "short CELL line"},
        {"LATT C\nFORM 1 2\nHALL\nFACTOR\nNA1 0 0 0\n", 1,
         {"Error in LATT line - line will be ignored", "Error in FORM line - line will be ignored",
          "Error in HALL line - line will be ignored", "Error in FACTOR line - line will be ignored"},
         "keyword lines with too few values"},
        {std::string("NA1 0.1 0.2 0.3") + std::string(400, ' ') + "9 9 9\nCL1 0.5 0.5 0.5\n", 2, {},
         "over-long line: the rest is dropped"},
        {std::string("\x01\x02\xff") + std::string(1, '\0') + "\x7f garbage\n" + std::string(3000, 'x'), 1,
         {"Field 2 in line 2 not found", "Duplicate atoms (multiple occupancies?) are being consolidated"},
         "binary bytes and a 3000-character line: two atoms at the origin, merged"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // More answers than any row needs; assigning the list also replaces whatever the previous
        // row did not use.
        sui.answers = {UI_OK, UI_OK, UI_OK, UI_OK, UI_OK, UI_OK};
        ASSERT_EQ(import(c.text), c.count < 0 ? 0 : 1) << c.note;
        EXPECT_EQ(bc.inatcnt, c.count < 0 ? 0 : c.count) << c.note;
        for (const std::string& m : c.msgs) EXPECT_TRUE(sui.shown(m)) << c.note << ": " << m;
    }
    ASSERT_GE(bc.inatcnt, 1);
}

TEST_F(FreeForm, DialogsFromTheMenu)
{
    const std::string path = dir + "/menu.inp";
    writeWholeFile(path, "NA1 0.1 0.2 0.3\n");
    ScriptedUi::ImportReply cancel;
    cancel.ok = false;
    sui.importReplies.push_back(cancel);
    // Argument 0 takes the path through the dialogs, options first and then the file. Cancelling
    // the options ends the call before a file name is asked for, so none is queued yet.
    EXPECT_EQ(qinput(0), 0) << "options cancelled";
    // An empty name stands for a cancelled file dialog.
    sui.files.push_back("");
    EXPECT_EQ(qinput(0), 0) << "file dialog cancelled";
    sui.files.push_back(path);
    ASSERT_EQ(qinput(0), 1);
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(wxgen.fmtno, 0);
    // After a successful import, too, limpfile must be null.
    EXPECT_EQ(limpfile, nullptr);
}
