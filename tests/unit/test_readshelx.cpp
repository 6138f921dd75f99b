// SHELX .ins import: lattice types and the symmetry without SYMM lines, free-variable codes,
// temperature factors, element names, the ignore list and its question, continuation lines,
// include files, FRAG blocks, limits and files that end early.
#include "test_readers_fixture.h"
#include "readers/qshelx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first number of CELL is the wavelength; the edges 5, 6, 7 and the angles follow. With beta =
// 100 the cell is monoclinic, which suits the C2/c and Cc cases. LATT is left to the tests, as
// they vary it.
const char* const head = "TITL test\nCELL 0.71073 5.0 6.0 7.0 90 100 90\n";

class Shelx : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        bc.irec = 0;
    }

    int import(const std::string& text) { return importwith(qshelx, text, "in.ins"); }

    // Counts questions apart from plain messages; the comparison adds 0 or 1 to n. The tests use
    // it to prove that a line was taken without asking.
    int asked() const
    {
        int n = 0;
        for (const auto& e : sui.events) n += e.kind == "ask";
        return n;
    }
};

}  // namespace

TEST_F(Shelx, LatticeAndSymmetry)
{
    struct Case {
        const char* lines;
        int latcode, acentric, sgnum;
        bool warned;   // "LATT command not found"
        const char* note;
    };
    // The sign of LATT gives the centre and its magnitude the lattice: negative is acentric, 1 is
    // P, 4 is F, 7 is C. -2147483649 lies one below INT_MIN; read as INT_MIN, its sign still says
    // acentric, but its magnitude does not fit an int, so it cannot simply be negated.
    const Case cases[] = {
        {"LATT 1\n", LAT_P, 0, 2, false, "P-1 from the preset symbol"},
        {"", LAT_P, 0, 2, true, "no LATT: centric P assumed"},
        {"LATT -1\n", LAT_P, 1, 1, false, "acentric P without SYMM is P1, not P-1"},
        {"LATT -4\n", LAT_F, 1, 1, false, "F without SYMM: the lattice and the centre flag stay, the type of P1"},
        {"LATT 7\nSYMM -X, Y, 1/2-Z\n", LAT_C, 0, 15, false, "C2/c from the operators"},
        {"LATT 9\n", LAT_P, 0, 2, false, "an unknown magnitude leaves the lattice"},
        {"LATT\n", LAT_P, 0, 2, true, "LATT without a number counts as none"},
        {"LATT -2147483649\n", LAT_P, 1, 1, false, "a number read as INT_MIN: no magnitude overflow"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(std::string(head) + c.lines + "O1 1 0.1 0.2 0.3\nEND\n"), 1) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        EXPECT_EQ(symm[0].acentric, c.acentric) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        // Compared with the flag rather than tested for true, so a warning shown without cause
        // fails as well.
        EXPECT_EQ(sui.shown("LATT command not found - centric P lattice will be assumed"), c.warned) << c.note;
    }
}

TEST_F(Shelx, ParameterCodes)
{
    struct Case {
        const char* x;
        const char* occ;
        double wantx, wantocc;
        const char* note;
    };
    // A parameter is read as 10*m + p. With m = 0 it is p as it stands, with m = 1 or -1 it is p
    // fixed, with m above 1 it is p*fv(m), and with m below -1 it is p*(fv(-m) - 1). So 31.5 is
    // 1.5*0.2 = 0.3, -21.0 is -1*(0.6 - 1) = 0.4, and -9.5 is taken as -10 + 0.5.
    const Case cases[] = {
        {"0.1", "11.0", 0.1, 1.0, "occupancy fixed at 1"},
        {"0.1", "21.0", 0.1, 0.6, "fv(2) = 0.6"},
        {"0.1", "-21.0", 0.1, 0.4, "-(fv(2) - 1)"},
        {"10.5", "1.0", 0.5, 1.0, "fixed coordinate"},
        {"31.5", "1.0", 0.3, 1.0, "1.5 fv(3), fv(3) = 0.2"},
        {"-9.5", "1.0", 0.5, 1.0, "a negative fixed value: -10 + 0.5 is 0.5 fixed"},
        {"0.1", "51.0", 0.1, 1.0, "fv(5) never given reads as 1"},
        {"0.1", "", 0.1, 1.0, "no occupancy: 1"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // The free variables count from the first FVAR value: fv(1) = 1.0, fv(2) = 0.6, fv(3) =
        // 0.2.
        const std::string text = std::string(head) + "LATT 1\nFVAR 1.0 0.6 0.2\nO1 4 " + c.x + " 0.2 0.3 " + c.occ + "\nEND\n";
        ASSERT_EQ(import(text), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_NEAR(inat[0][0].xyz[0], c.wantx, 1e-12) << c.note;
        EXPECT_NEAR(inat[0][0].sub[0].sof, c.wantocc, 1e-12) << c.note;
    }
}

TEST_F(Shelx, FreeVariablesOfJoinedFvarLine)
{
    // The first line holds ten values, so 0.1 and 0.7 on the next are fv(11) and fv(12); the
    // occupancy 121.0 is 12*10 + 1. Were the continued part dropped, fv(12) would read as 1, like
    // a variable not given.
    const std::string text = std::string(head)
        + "LATT 1\nFVAR 1.0 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 =\n  0.1 0.7\nO1 4 0.1 0.2 0.3 121.0\nEND\n";
    ASSERT_EQ(import(text), 1);
    EXPECT_NEAR(inat[0][0].sub[0].sof, 0.7, 1e-12) << "fv(12) from the continued line";
}

TEST_F(Shelx, FvarOverManyLinesIsNotCut)
{
    // Forty free variables over five continued lines, more than 255 characters joined: no value
    // is cut (fv(30) = 0.79 read as 0.70) and none past the cut is lost (fv(31) = 0.89).
    std::string fvar = "FVAR 1.00000";
    // Values other than the two under test are 0.5 + 0.001*k, so a list shifted by one place gives
    // another number: fv(29) is 0.529. At k = 40 a last '=' is written; it continues onto a line
    // of one blank, so NA1 still starts an instruction of its own.
    for (int k = 2; k <= 40; ++k) {
        char v[16];
        snprintf(v, sizeof v, " %.5f", k == 30 ? 0.79 : k == 31 ? 0.89 : 0.5 + 0.001 * k);
        fvar += v;
        if (k % 8 == 0) fvar += " =\n ";
    }
    // Guards the test itself: the name and values alone take 12 + 39*8 = 324 characters, well past
    // 255. With fewer or shorter numbers the long line would no longer be covered.
    ASSERT_GT(fvar.size(), 300u);
    const std::string text = std::string(head) + "LATT 1\n" + fvar + "\nNA1 4 0.1 0.2 0.3 301.0\nNA2 4 0.3 0.2 0.1 311.0\nEND\n";
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_NEAR(inat[0][0].sub[0].sof, 0.79, 1e-12) << "fv(30)";
    EXPECT_NEAR(inat[0][1].sub[0].sof, 0.89, 1e-12) << "fv(31)";
}

TEST_F(Shelx, TemperatureFactors)
{
    const std::string text = std::string(head)
        + "LATT 1\nSFAC C H O\n"
          "C1 1 0.1 0.2 0.3 11.0 0.04\n"
          "H1 2 0.15 0.25 0.35 11.0 -1.5\n"
          "O1 3 0.4 0.2 0.3 11.0 0.01 0.02 0.03 0.004 0.005 0.006\n"
          "O2 3 0.5 0.2 0.3 11.0 0.03 0 0 0 0 0\n"
          "END\n";
    // With 1 the types come from the SFAC names, with 0 from the labels.
    wxgen.imptypesrc = 1;
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 4);
    const _atrec* at = inat[0];
    EXPECT_EQ(at[0].itf, 10);
    EXPECT_DOUBLE_EQ(at[0].tiso, 0.04);
    EXPECT_EQ(at[1].itf, 10);
    EXPECT_NEAR(at[1].tiso, 0.06, 1e-12) << "riding: 1.5 times the U of the atom before";
    EXPECT_EQ(at[2].itf, 8);
    // The file gives the order 11 22 33 23 13 12, so the last three are turned round: 0.004 is U23
    // and goes to index 5.
    const double want[6] = {0.01, 0.02, 0.03, 0.006, 0.005, 0.004};   // 11 22 33 12 13 23
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(at[2].taniso[k], want[k]) << k;
    // Six values do not by themselves make an atom anisotropic: with U22 = 0 the first one, 0.03,
    // is taken as an isotropic U.
    EXPECT_EQ(at[3].itf, 10) << "seven numbers with a zero U22";
    EXPECT_DOUBLE_EQ(at[3].tiso, 0.03);
    EXPECT_EQ(at[1].itype, 1);
    EXPECT_EQ(at[2].itype, 8) << "type from the SFAC name";
    EXPECT_EQ(at[2].sub[0].iscat, 3);
    EXPECT_STREQ(at[2].sub[0].label, "O1");
}

TEST_F(Shelx, EndlessContinuationStopsTheImport)
{
    // 600 lines of 120 characters, each continued onto the next: past 65,536 characters joined.
    std::string text = std::string(head) + "LATT 1\nO1 4 0.1 0.2 0.3\n";
    // Without its '=' a line brings 118 characters, so 600 would make 70,800; the limit is passed
    // near the 556th line, well before END.
    for (int i = 0; i < 600; ++i) text += std::string(118, 'x') + "=\n";
    text += "END\n";
    // A good atom line comes first, yet the whole import is given up rather than the instruction
    // cut at the limit and read as if complete.
    EXPECT_EQ(import(text), 0);
    EXPECT_TRUE(sui.shown("Import stopped: an instruction continued over more than 65536 characters"));
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Shelx, RidingWithoutAtomBefore)
{
    // A negative U is a factor for the atom before it. With no such atom, H1 is kept without a
    // temperature factor, itf -1, and the import goes on.
    ASSERT_EQ(import(std::string(head) + "LATT 1\nH1 2 0.15 0.25 0.35 11.0 -1.2\nEND\n"), 1);
    EXPECT_EQ(inat[0][0].itf, -1);
}

TEST_F(Shelx, ElementNames)
{
    struct Case {
        const char* sfac;
        int elem;
        int itype;
        const char* note;
    };
    // The element numbers run on over all SFAC lines. In the case of C, then FE with coefficients,
    // then N O, the coefficients are not names, so FE is 2, N is 3 and O is 4.
    const Case cases[] = {
        {"SFAC C N O\n", 3, 8, "short form"},
        {"SFAC C N O\nSFAC FE\n", 4, 26, "a second short form appends its names"},
        {"SFAC C N O\nSFAC FE\n", 1, 6, "... and keeps the names before"},
        {"SFAC C H N O\nSFAC Cs\n", 5, 55, "Cs after four names is number 5"},
        {"SFAC C\nSFAC FE 1.0 2.0 3.0\nSFAC N O\n", 4, 8, "short and long forms append in order"},
        {"SFAC C\nSFAC FE 1.0 2.0 3.0\n", 2, 26, "the long form appends"},
        {"SFAC C N O\n", 9, 6, "a number beyond the names: type from the label"},
    };
    wxgen.imptypesrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        // The label is C1 in each case, so a type of 8, 26 or 55 must come from the SFAC names,
        // and the 6 of the last case from the label.
        const std::string text = std::string(head) + "LATT 1\n" + c.sfac + "C1 " + std::to_string(c.elem) + " 0.1 0.2 0.3\nEND\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_EQ(inat[0][0].itype, c.itype) << c.note;
    }
}

// Names given over two SFAC lines number on from the first: with the label option the labels
// agree with the names, so the import names no atom whose label and type differ.
TEST_F(Shelx, SecondSfacLineNamesNoOtherType)
{
    wxgen.imptypesrc = 0;
    // If the second line started again at 1, Cs would take the number of C, and C1 would disagree
    // with its label.
    const std::string text = std::string(head) + "LATT 1\nSFAC C H N O\nSFAC Cs\n"
        "Cs1 5 0.1 0.2 0.3\nC1 1 0.4 0.2 0.3\nN1 3 0.2 0.1 0.3\nEND\n";
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 3);
    EXPECT_EQ(inat[0][0].itype, 55);
    EXPECT_EQ(inat[0][1].itype, 6);
    EXPECT_EQ(inat[0][2].itype, 7);
    for (const std::string& t : sui.texts()) EXPECT_EQ(t.find("type symbol"), std::string::npos) << t;
}

TEST_F(Shelx, IgnoreListAndQuestion)
{
    struct Case {
        const char* line;
        std::vector<int> answers;
        int result;
        int asked;
        bool added;
        const char* note;
    };
    // Yes adds the command to the list, No passes over this line without adding it, and Cancel
    // asks once more: then Yes stops the import and No goes on.
    const Case cases[] = {
        {"REM", {}, 1, 0, false, "REM alone is in the list"},
        {"UNIT 4 8 12", {}, 1, 0, false, "listed command"},
        {"rem a remark", {}, 1, 0, false, "REM is the comment, in any case: no question"},
        {"REM Run started: Fri, 16 Jul 2021 17:12:24 -0400 in /path/to/airss/run", {}, 1, 0, false,
         "a remark as every real .res file has them"},
        {"REM\tR1 = 0.0345 for 1234 Fo > 4sig(Fo)", {}, 1, 0, false,
         "an '=' in a remark continues nothing: the atom after it is read"},
        {"REMA 1 2", {UI_NO}, 1, 1, false, "a word that only begins with REM is no remark"},
        {"HTAB N1 O2", {UI_YES}, 1, 1, true, "Yes adds the command"},
        {"HTAB N1 O2", {UI_CANCEL, UI_NO}, 1, 2, false, "Cancel, then No: go on"},
        {"HTAB N1 O2", {UI_CANCEL, UI_YES}, 0, 2, false, "Cancel, then Yes: abort"},
    };
    for (const Case& c : cases) {
        sui.clear();
        // Brings the ignore list back to its preset state, or the HTAB added by one case would
        // keep the next from asking. It must run before the count is taken below.
        initprog();
        const int before = bc.nshxign;
        for (int a : c.answers) sui.answers.push_back(a);
        EXPECT_EQ(import(std::string(head) + "LATT 1\n" + c.line + "\nO1 4 0.1 0.2 0.3\nEND\n"), c.result) << c.note;
        EXPECT_EQ(asked(), c.asked) << c.note;
        EXPECT_EQ(bc.nshxign, before + (c.added ? 1 : 0)) << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
        if (c.result) {
            EXPECT_EQ(bc.inatcnt, 1) << c.note;
        }
    }
    sui.clear();
    initprog();
    sui.answers = {UI_YES};
    // The file has a cell but no atom line, and still returns 1; the empty file in
    // MissingPartsAndBadInput, which has neither, returns 0.
    ASSERT_EQ(import(std::string(head) + "LATT 1\nHTAB N1 O2\nHTAB N2 O3\nEND\n"), 1);
    EXPECT_EQ(asked(), 1) << "once added, the command is skipped";
    EXPECT_TRUE(sui.shown("The line \"HTAB N1 O2\" - cannot be interpreted - do you want to add \"HTAB\" to the list of "
                          "commands to be ignored ?"));
}

TEST_F(Shelx, ContinuationAndComments)
{
    // The '!' comment has to be cut before the search for '=', or C2 would be joined with the line
    // after it.
    const std::string text = std::string(head)
        + "LATT 1\n"
          "C1 1 0.1 0.2 =\n"
          "   0.3 11.0 0.05\n"
          "C2 1 0.6 0.7 0.8 ! a comment = not a continuation\n"
          "    C3 1 0.5 0.5 0.5\n"
          "END\n";
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 2) << "a line of four blanks first is skipped";
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 0.3);
    EXPECT_DOUBLE_EQ(inat[0][0].tiso, 0.05);
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[2], 0.8);
    EXPECT_STREQ(bc.title, "test");
    // The skipped C3 line must not be taken for an unknown command either.
    EXPECT_EQ(asked(), 0);
}

TEST_F(Shelx, IncludesThatAreNoTextFiles)
{
    // A FIFO would block the open for ever, a device give endless input, a binary file be read
    // as instructions: each is refused with a message, and the import goes on without it.
    const std::string fifo = dir + "/pipe.inc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The length 22 is an atom line of 17 characters plus 5 binary bytes. Without it the string
    // would end at the first zero byte, leaving a plain text file with one atom.
    writeWholeFile(dir + "/binary.inc", std::string("C1 1 0.1 0.2 0.3\n\0\0\x01\x02\0", 22));
    struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"pipe.inc", "Include file \"pipe.inc\" is not a text file - it is not included"},
        {"/dev/urandom", "Include file \"/dev/urandom\" is not a text file - it is not included"},
        {"binary.inc", "Include file \"binary.inc\" is not a text file - it is not included"},
    };
    for (const auto& c : cases) {
        sui.clear();
        ASSERT_EQ(import(std::string(head) + "LATT 1\n+" + c.name + "\nO1 4 0.9 0.2 0.3\nEND\n"), 1) << c.name;
        EXPECT_TRUE(sui.shown(c.shown)) << c.name;
        // The one atom is O1: the readable C1 line at the start of binary.inc must not slip in.
        EXPECT_EQ(bc.inatcnt, 1) << c.name;
    }
    unlink(fifo.c_str());
}

TEST_F(Shelx, IncludeFiles)
{
    // inc1 includes inc2 ... ; each adds one atom. The fifth level is refused.
    for (int i = 1; i <= 5; ++i) {
        // Each file names the next one before its own atom, so the chain is followed to its end
        // first. inc1 to inc4 are levels 1 to 4; inc5 would be the fifth, so its atom is not read
        // and its line naming inc6 has no effect.
        const std::string next = "+inc" + std::to_string(i + 1) + ".txt\n";
        const std::string body = "C" + std::to_string(i) + " 1 0." + std::to_string(i) + " 0.2 0.3\n";
        // inc2 alone lacks END. Its end of file gives a message, but reading goes back to inc1 and
        // the main file.
        writeWholeFile(dir + "/inc" + std::to_string(i) + ".txt", next + body + (i == 2 ? "" : "END\n"));
    }
    ASSERT_EQ(import(std::string(head) + "LATT 1\n+inc1.txt\n+missing.txt\nO1 4 0.9 0.2 0.3\nEND\n"), 1);
    EXPECT_TRUE(sui.shown("Limit reached for nested include files: 5"));
    EXPECT_TRUE(sui.shown("Open failed for include file \"missing.txt\" "));
    EXPECT_TRUE(sui.shown("End of file or read error")) << "inc2 has no END";
    EXPECT_EQ(bc.inatcnt, 5) << "four include levels and the main file";
}

TEST_F(Shelx, IncludeLoopsAndCountsAreBounded)
{
    // The search leaves out the first letter so that both "Include file" and "include files"
    // match. The order is kept, so the comparisons below check the sequence of messages too.
    auto includetexts = [this] {
        std::vector<std::string> t;
        for (const std::string& m : sui.texts())
            if (m.find("nclude") != std::string::npos) t.push_back(m);
        return t;
    };
    const std::string loop = "Include file \"in.ins\" is already being read - it is not included again";

    // A file that includes itself (16 lines, 13 of them '+' lines) was read some 16^4 times with
    // a warning box each; a file already open in the include chain is refused, once told.
    std::string self = std::string(head) + "LATT 1\n";
    for (int i = 0; i < 13; ++i) self += "+in.ins\n";
    self += "O1 4 0.1 0.2 0.3\nEND\n";
    ASSERT_EQ(import(self), 1);
    EXPECT_EQ(includetexts(), std::vector<std::string>{loop});
    EXPECT_EQ(bc.inatcnt, 1);

    // The same through another file, and through another name of the same file.
    struct Case {
        const char* other;
        const char* refused;
        const char* note;
    };
    // The reader has to compare files, not names: "./in.ins" is in.ins by another path. The
    // message quotes the name as the include line writes it.
    const Case cases[] = {
        {"+in.ins\nC1 1 0.5 0.5 0.5\n+in.ins\nEND\n", "in.ins", "main -> other -> main"},
        {"+./in.ins\nC1 1 0.5 0.5 0.5\n+other.txt\nEND\n", "./in.ins", "other names main by another path, and itself"},
    };
    for (const Case& c : cases) {
        sui.clear();
        writeWholeFile(dir + "/other.txt", c.other);
        ASSERT_EQ(import(std::string(head) + "LATT 1\n+other.txt\nO1 4 0.1 0.2 0.3\nEND\n"), 1) << c.note;
        EXPECT_EQ(bc.inatcnt, 2) << c.note << ": C1 and O1";
        // One message stands for two refusals: in the second case other.txt naming itself is
        // refused as well, without a further box.
        EXPECT_EQ(includetexts(), std::vector<std::string>{"Include file \"" + std::string(c.refused)
                                                            + "\" is already being read - it is not included again"})
            << c.note;
    }

    // Distinct files: at most 100 includes in one import, the limit told once; a missing
    // file is told once however often it is named.
    sui.clear();
    // The repeated name is told once but counted twice, so f0 to f97 are read and the files from
    // f98 on are refused.
    std::string many = std::string(head) + "LATT 1\n+missing.txt\n+missing.txt\n";
    for (int i = 0; i < 150; ++i) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        writeWholeFile(dir + "/" + name, "C" + std::to_string(i) + " 1 " + std::to_string(i / 200.0) + " 0.5 0.5\nEND\n");
        many += "+" + name + "\n";
    }
    ASSERT_EQ(import(many + "END\n"), 1);
    EXPECT_EQ(bc.inatcnt, 98) << "the two missing files count among the 100";
    EXPECT_EQ(includetexts(), (std::vector<std::string>{"Open failed for include file \"missing.txt\" ",
                                                         "Limit reached for include files: 100"}));
}

TEST_F(Shelx, FragmentsAndLimits)
{
    std::string exyz;
    // Eleven lines are one more than the limit of 10; the surplus is reported, and O1 after them
    // is still read.
    for (int i = 0; i < 11; ++i) exyz += "EXYZ C1 N1\n";
    // NOTACOMMAND raises no question because the lines between FRAG and FEND are skipped unread.
    // HKLF ends the instructions, so this file needs no END.
    const std::string text = std::string(head)
        + "LATT 1\nFRAG 17\nC1 1 0.1 0.2 0.3\nNOTACOMMAND\nFEND\n" + exyz + "O1 4 0.1 0.2 0.3\nHKLF 4\nC9 1 0.5 0.5 0.5\n";
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(bc.inatcnt, 1) << "no atom from the fragment, none after HKLF";
    EXPECT_EQ(asked(), 0);
    EXPECT_TRUE(sui.shown("Limit reached for EXYZ commands (multi-atom positions): 10"));
}

TEST_F(Shelx, MissingPartsAndBadInput)
{
    struct Case {
        std::string text;
        int result;
        std::vector<std::string> msgs;
        const char* note;
    };
    // The empty file has neither cell nor atoms and returns 0. The other cases have one of the two
    // and return 1, with messages for what is absent where the table lists them.
    const Case cases[] = {
        {"", 0, {"End of file or read error", "No atoms found in import file"}, "empty file"},
        {"LATT 1\nO1 4 0.1 0.2 0.3\n", 1, {"End of file or read error", "Unit-cell not found - Cartesian axes will be used"},
         "no CELL, no END"},
        {"CELL 0.7 5 6\nLATT 1\nO1 4 0.1 0.2 0.3\nEND\n", 1, {"Unit-cell not found - Cartesian axes will be used"},
         "CELL without its edges"},
        {std::string(head) + "LATT 1\n" + std::string(2000, 'Q') + "\nEND\n", 1, {}, "over-long line: one question"},
        {std::string(head) + std::string(1, '\0') + "\xff\xfe\x01 binary\nEND\n", 1, {}, "binary bytes"},
    };
    for (const Case& c : cases) {
        sui.clear();
        initprog();
        EXPECT_EQ(import(c.text), c.result) << c.note;
        for (const std::string& m : c.msgs) EXPECT_TRUE(sui.shown(m)) << c.note << ": " << m;
        EXPECT_LE(asked(), 1) << c.note;
    }
}

TEST_F(Shelx, FullIgnoreListDoesNotOverflow)
{
    std::string text = std::string(head) + "LATT 1\n";
    // Z100 to Z159 are 60 different words of four characters, the length by which SHELX names an
    // instruction. They overfill the list: its count must stop at MAXSHXIGN while the import runs
    // on.
    for (int i = 0; i < 60; ++i) text += "Z" + std::to_string(100 + i) + " x\n";
    ASSERT_EQ(import(text + "END\n"), 1);   // every question answered Yes
    EXPECT_EQ(bc.nshxign, MAXSHXIGN);
    EXPECT_TRUE(sui.shown("Limit reached for SHELX commands to ignore: 100"));
}

TEST_F(Shelx, NumbersThatAreNotFiniteStopTheImport)
{
    // They read as 0 (or made the cell count as missing) before, so a damaged line passed.
    struct Case {
        const char* lines;
        const char* line;   // the line the message names
        const char* note;
    };
    // 1e400 is written like any number but lies beyond the double range of about 1.8e308, so it
    // must be refused just as nan and inf are.
    const Case cases[] = {
        {"O1 4 nan 0.2 0.3\n", "O1 4 nan 0.2 0.3", "coordinate nan"},
        {"O1 4 0.1 0.2 0.3 11 1e400\n", "O1 4 0.1 0.2 0.3 11 1e400", "U beyond any double"},
        {"FVAR 1.0 inf\nO1 4 0.1 0.2 0.3\n", "FVAR 1.0 inf", "free variable"},
        {"CELL 0.7 5 -inf 7 90 90 90\nO1 4 0.1 0.2 0.3\n", "CELL 0.7 5 -inf 7 90 90 90", "cell edge"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(std::string(head) + "LATT 1\n" + c.lines + "END\n"), 0) << c.note;
        // The whole list is compared, so no second message, such as one about the cell, may follow
        // the first.
        EXPECT_EQ(sui.texts(), std::vector<std::string>{std::string("Import stopped: the line \"") + c.line
                                                        + "\" holds a number that is not finite"})
            << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}

// SHELX names an instruction by the first four characters of its line, so some files glue the
// numbers to the name. Every instruction the reader takes values from reads them after those
// four characters; atom lines, whose labels are words of their own, keep reading as before.
TEST_F(Shelx, InstructionNamesGluedToTheirNumbers)
{
    wxgen.imptypesrc = 1;   // the SFAC names give the types, so a shifted name list shows
    openimport(sourcePath("tests/data/import/shelx/glued.res"));
    ASSERT_EQ(qshelx(1), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{}) << "no message, no LATT warning";
    EXPECT_EQ(asked(), 0);
    // The wavelength is glued to CELL. Read by whole words it would be lost with the name, 7.350
    // would be skipped in its place, and a would become 9.541.
    const double cell[6] = {7.350, 9.541, 10.200, 90, 95.1, 90};   // not a = 9.541 (the wavelength skipped)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(symm[0].cell[k], cell[k], 1e-9) << k;
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(symm[0].cell[k], cell[k] * wxgen.degrad, 1e-9) << k;
    EXPECT_EQ(symm[0].latcode, LAT_C) << "LATT7";
    EXPECT_EQ(symm[0].acentric, 0);
    EXPECT_EQ(symm[0].sgnum, 15) << "C2/c: LATT7 with SYMM-X, Y, 0.5-Z, its sign kept";
    ASSERT_EQ(bc.inatcnt, 3);
    const _atrec* at = inat[0];
    EXPECT_STREQ(at[1].label, "O1A");
    // Read by whole words, SFACC would be lost as a name, the list would start with H, and number
    // 1 would be hydrogen.
    EXPECT_EQ(at[0].itype, 6) << "SFACC H O names C, H and O";
    EXPECT_EQ(at[1].itype, 8);
    EXPECT_EQ(at[2].itype, 1);
    EXPECT_NEAR(at[1].sub[0].sof, 0.6, 1e-12) << "21.0 with fv(2) = 0.6 of FVAR1.00000 0.60000";
    EXPECT_DOUBLE_EQ(at[1].xyz[0], 0.31);
    EXPECT_NEAR(at[2].tiso, 1.2 * 0.03, 1e-12) << "riding on O1A";
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Shelx, GluedInstructionForms)
{
    struct Case {
        const char* lines;   // after the head, before the one atom (element 1)
        int latcode, acentric, sgnum, itype;
        const char* title;
        const char* note;
    };
    // O1 has element number 1. Without SFAC names its type falls back to the label, 8; where FE is
    // the first name it is 26, which shows that the glued list was read. A second TITL replaces
    // the "test" of the head.
    const Case cases[] = {
        {"LATT-1\n", LAT_P, 1, 1, 8, "test", "a negative LATT: acentric P1"},
        {"LATT-7\nSYMMX, -Y, 1/2+Z\n", LAT_C, 1, 9, 8, "test", "Cc: an operator that begins with a letter"},
        {"LATT1\nSFACFE 1.0 2.0 3.0\n", LAT_P, 0, 2, 26, "test", "the long SFAC form: FE with its coefficients"},
        {"LATT1\nSFAC\tFE N\n", LAT_P, 0, 2, 26, "test", "a tab after the name"},
        {"LATT1\nTITLglued title\n", LAT_P, 0, 2, 8, "glued title", "a title joined to TITL"},
        {"LATT 1\nTITL  two blanks\n", LAT_P, 0, 2, 8, " two blanks", "one separator taken, the rest kept"},
    };
    wxgen.imptypesrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(std::string(head) + c.lines + "O1 1 0.1 0.2 0.3\nEND\n"), 1) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        EXPECT_EQ(symm[0].acentric, c.acentric) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_EQ(inat[0][0].itype, c.itype) << c.note;
        EXPECT_STREQ(bc.title, c.title) << c.note;
        EXPECT_FALSE(sui.shown("LATT command not found - centric P lattice will be assumed")) << c.note;
    }
}
