// CCDC FDAT import: the entry chooser, entries with text before them, the cell integers and
// decimals, operator codes, wrapped coordinates, further atom entries, the crystal system from
// the header code and the symbol, and the numbered read failures.
#include "readers/qfdat.h"
#include "test_readers_fixture.h"

#include <cmath>

namespace {

// Imports CCDC FDAT entries as format 1 and checks the cell, symmetry, atoms and messages that
// result. Most tests go through ReaderTest's import helpers, which clear the recorded events and
// the old structure but keep queued answers, so a chooser answer is pushed just before its import.
// The crystal-system and failure tests make their input by overwriting fixed columns of the
// fixture's second entry or cutting it at record boundaries. The last test calls fdat directly to
// cover the choice and opening of the file.
class Fdat : public ReaderTest {
protected:
    std::string entry2;   // the second entry of the fixture: P-1, two atoms
    void SetUp() override
    {
        ReaderTest::SetUp();
        const std::string all = readWholeFile(sourcePath("tests/data/import/fdat/two_entries.fdt"));
        // Takes everything from the second header to the end of the file; if the marker were
        // absent, substr would throw and the test would fail here.
        entry2 = all.substr(all.find("#ABCDEF02"));
    }
    // entry2 with header column 10 set to code and the symbol field (columns 64-71) to sym.
    std::string variant(char code, const char* sym) const
    {
        std::string e = entry2;
        // Offset 9 is column 10, the character right after "#ABCDEF02".
        e[9] = code;
        const size_t cell = e.find('\n') + 1;
        std::string field = sym;
        // Padding or cutting to exactly 8 characters keeps the columns behind the symbol in place:
        // "R-3" becomes three characters and five blanks.
        field.resize(8, ' ');
        e.replace(cell + 63, 8, field);
        return e;
    }
};

}  // namespace

TEST_F(Fdat, ChosenEntry)
{
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(1, "fdat/two_entries.fdt"), 1);
    EXPECT_EQ(wxgen.nxdat, 2);
    // The chooser's name keeps a leading blank that the title does not have.
    EXPECT_STREQ(getxdatnam(1), " ABCDEF01");
    EXPECT_STREQ(bc.title, "ABCDEF02") << "names differ only in the last character";
    EXPECT_EQ(bc.inatcnt, 2);

    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(1, "fdat/two_entries.fdt"), 1);
    EXPECT_STREQ(bc.title, "ABCDEF01");
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 12.345) << "12345 with 3 decimals";
    EXPECT_DOUBLE_EQ(symm[0].cell[1], 6.5);
    // angle(1) divides the stored cell[4] by wxgen.degrad to get degrees, hence a tolerance where
    // the lengths are compared exactly.
    EXPECT_NEAR(angle(1), 101.5, 1e-9);
    EXPECT_EQ(symm[0].sgnum, 14);
    ASSERT_EQ(symm[0].nsym, 4);
    // The two blanks at the end count: the stored line is 16 characters long and the comparison is
    // exact.
    EXPECT_STREQ(symm[0].symline[1], "-X,1/2+Y,1/2-Z  ") << "codes 0 1 2 are -1 0 1, 06 is 1/2";
    EXPECT_EQ(symm[0].uniqax, 0);

    // The records hold seven entries, and the two that are not atoms must not raise the count.
    ASSERT_EQ(bc.inatcnt, 5) << "5 atoms and 2 further entries in three records";
    struct Case {
        const char* label;
        double x, y, z;
        const char* note;
    };
    // Coordinates are integers, so 10000 stands for 0.1. Wrapping drops whole cell lengths but
    // keeps the sign: 1.25 becomes 0.25 and -1.5 becomes -0.5, not 0.5.
    const Case cases[] = {
        {"C1", 0.1, 0.2, 0.3, "units of 0.00001"},
        {"C2", 0.25, -0.5, 0.5, "1.25 and -1.5 cell lengths wrapped; blank removed from the label"},
        {"H1", 0.01, 0.02, 0.03, "fifth atom, second record"},
    };
    // Pairs each row of cases with its atom's place in the list; index 4 is the fifth atom.
    const int index[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const _atrec& a = atom(index[i]);
        EXPECT_STREQ(a.label, cases[i].label) << cases[i].note;
        EXPECT_NEAR(a.xyz[0], cases[i].x, 1e-12) << cases[i].note;
        EXPECT_NEAR(a.xyz[1], cases[i].y, 1e-12) << cases[i].note;
        EXPECT_NEAR(a.xyz[2], cases[i].z, 1e-12) << cases[i].note;
        EXPECT_EQ(a.itf, -1) << cases[i].note;
        EXPECT_DOUBLE_EQ(a.sub[0].sof, 1.0) << cases[i].note;
    }

    sui.datasets.push_back(0);
    EXPECT_EQ(importdata(1, "fdat/two_entries.fdt"), 0) << "chooser cancelled";
}

TEST_F(Fdat, SingleEntryAfterText)
{
    ASSERT_EQ(importdata(1, "fdat/text_first.fdt"), 1);
    // No answer is queued for this import, and with a single entry the chooser must not open at
    // all.
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset");
    EXPECT_STREQ(bc.title, "ABCDEF02");
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(symm[0].acentric, 0) << "column 60 holds 1: an inversion at the origin is implied";
}

TEST_F(Fdat, CrystalSystems)
{
    struct Case {
        char code;
        const char* sym;
        int axsys;
        int rhomb;   // rhombohedral-axes flag of the record
        const char* note;
    };
    // Code 5 does not settle the system, so the symbol decides: a 3 gives 4, a 6 gives 6, and
    // anything else 5. With code 7 the place of the R picks the axes: "R-3" means a centred
    // hexagonal cell, lattice code 7, while "-3R" means a primitive rhombohedral one, lattice code
    // 1.
    const Case cases[] = {
        {'5', "-3", 4, 0, "code 5 with -3: trigonal"},
        {'5', "6/m", 6, 0, "code 5 with 6: hexagonal"},
        {'5', "4/m", 5, 0, "code 5 otherwise tetragonal"},
        {'7', "R-3", 4, 0, "code 7: trigonal; R not last: hexagonal axes"},
        {'7', "-3R", 4, 1, "code 7 with R last: rhombohedral axes"},
        {'7', "-3r", 4, 1, "lower-case r as well"},
        {'4', "P4", 5, 0, "code 4: tetragonal"},
        {'6', "Pm-3m", 7, 0, "code 6: cubic"},
        {'9', "P1", 1, 0, "no crystal system of the program: the cell decides"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(import(1, variant(c.code, c.sym)), 1) << c.note;
        EXPECT_EQ(symm[0].axsys, c.axsys) << c.note;
        EXPECT_EQ(symm[0].rhombax, c.rhomb) << c.note;
        // Lines of the identity alone give way to the symbol: R on hexagonal axes is centred.
        EXPECT_EQ(symm[0].latcode, c.code == '7' && !c.rhomb ? 7 : 1) << c.note;
    }
}

TEST_F(Fdat, ReadFailures)
{
    const std::string e = entry2;
    // l2, l3 and l4 are the starts of the second, third and fourth records, so substr(0, l3) keeps
    // just the header and the cell.
    const size_t l2 = e.find('\n') + 1;   // start of the cell record
    const size_t l3 = e.find('\n', l2) + 1;
    const size_t l4 = e.find('\n', l3) + 1;
    std::string texts = e;   // the header's first text count (columns 27 to 29) set to 80
    // Three characters replace three, which leaves the later header columns where they were. The
    // same two records that fail with (4) then fail with (3), because a text record is now
    // expected before the operators.
    texts.replace(26, 3, " 80");
    struct Case {
        std::string text;
        const char* message;
        const char* caption;
        const char* note;
    };
    const Case cases[] = {
        {"", "Read failed for FDAT file (1)", "Error", "empty file"},
        {e.substr(0, l2), "Read failed for FDAT file (2)", "Error", "no cell record"},
        {e.substr(0, l3), "Read failed for FDAT file (4)", "Error", "no operator record"},
        {e.substr(0, l4), "Read failed for FDAT file (6)", "Message", "no atom record"},
        {texts.substr(0, l3), "Read failed for FDAT file (3)", "Error", "no text record of the 80 characters counted"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import(1, c.text), 0) << c.note;
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(sui.events.empty()) << c.note;
        EXPECT_EQ(sui.events.back().text, c.message) << c.note;
        // The missing atom record is the one case here reported under "Message" instead of
        // "Error".
        EXPECT_EQ(sui.events.back().caption, c.caption) << c.note;
    }
    EXPECT_EQ(importdata(1, "fdat/truncated.fdt"), 0);
    EXPECT_TRUE(sui.shown("Read failed for FDAT file (5)"));

    // Over-long and binary lines: no crash, a numbered failure or an import.
    const std::string junk = "#" + std::string(3000, '9') + "\n" + std::string("\0\xff\x01", 3) + "\n";
    import(1, junk);
    // Checked here because TearDown would close a file left open and so hide it.
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Fdat, NoEntryChosenStopsWithoutAWord)
{
    sui.datasets.push_back(0);
    EXPECT_EQ(importdata(1, "fdat/two_entries.fdt"), 0);
    // Cancelling is the user's own choice, so it returns 0 like a failure but shows no message.
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Fdat, OpensTheChosenPath)
{
    sui.files.push_back(sourcePath("tests/data/import/fdat/text_first.fdt"));
    // With 0 the reader asks for the file and gets the path queued in sui.files; with 1 below it
    // goes by wxgen.imppath.
    EXPECT_EQ(fdat(0), 1);
    EXPECT_EQ(bc.inatcnt, 2);
    // Nothing writes gone.fdt to the scratch directory, so opening it has to fail, and the reader
    // must report that and return 0.
    copystr(wxgen.imppath, (dir + "/gone.fdt").c_str());
    EXPECT_EQ(fdat(1), 0);
    EXPECT_TRUE(sui.shown("File open failed"));
}
