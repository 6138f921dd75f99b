// American Mineralogist file import: the entry index and chooser, the cell and symbol line,
// the origin offset, columns found from their headings, and the reader's error messages.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "readers/qammin.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_readers_fixture.h"

namespace {

// Runs qammin on small American Mineralogist texts and compares the global records it fills with
// the expected structure. Each text goes through a scratch file by importwith, which opens it and
// calls the reader directly, and the assertions then read wxgen, symm, bc and inat. Answers for
// the entry chooser have to be queued in sui.datasets before the import that uses them. The reader
// returns 1 for an imported structure and 0 after a cancelled choice or an error.
class Ammin : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        // Must follow the base SetUp, whose freshstate sets impsymsrc back to 0.
        wxgen.impsymsrc = 1;
    }

    int import(const std::string& text) { return importwith(qammin, text, "in.amc"); }
};

// Ends in a line break, so a test can append its heading line and atom rows directly; used alone,
// it is a file that stops after the cell line.
const char* const cubic = "Name\n   5.0 5.0 5.0 90 90 90 Pm-3m\n";

}  // namespace

TEST_F(Ammin, FixtureWithThreeEntries)
{
    const std::string text = readWholeFile(sourcePath("tests/data/import/ammin/three.amc"));
    // The answer counts from 1 while xdatnam counts from 0: 2 picks xdatnam[1], Rutile. An answer
    // of 0 cancels.
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(wxgen.nxdat, 3);
    EXPECT_STREQ(wxgen.xdatnam[0], "Quartz");
    EXPECT_STREQ(wxgen.xdatnam[1], "Rutile");
    EXPECT_STREQ(wxgen.xdatnam[2], "Halite");
    EXPECT_STREQ(bc.title, "Rutile");
    EXPECT_EQ(symm[0].sgnum, 136);
    EXPECT_NEAR(symm[0].cell[2], 2.9587, 1e-9);
    ASSERT_EQ(bc.inatcnt, 2);
    // *P4_2/mnm: the offset of a quarter is added to every atom.
    const _atrec& o = inat[0][1];
    // Without the offset x would be 0.30479 and z 0.
    EXPECT_NEAR(o.xyz[0], 0.55479, 1e-9);
    EXPECT_NEAR(o.xyz[2], 0.25, 1e-9);
    EXPECT_EQ(o.itf, 8);
    EXPECT_NEAR(o.taniso[3], -0.0028, 1e-12);
    EXPECT_NEAR(o.taniso[5], 0.0002, 1e-12);

    sui.clear();
    sui.datasets.push_back(1);
    ASSERT_EQ(import(text), 1);
    // Rutile's two atoms are replaced, not added to: appending would give 4.
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& si = inat[0][0];
    EXPECT_EQ(si.itf, 10);
    // The single isotropic value is expected twice, in tiso and in the first tensor slot.
    EXPECT_NEAR(si.tiso, 0.0063, 1e-12);
    EXPECT_NEAR(si.taniso[0], 0.0063, 1e-12);
    EXPECT_NEAR(si.sub[0].sof, 1.0, 1e-12);         // empty occ field
    EXPECT_NEAR(inat[0][1].sub[0].sof, 1.0, 1e-12);  // occ 0
    EXPECT_NEAR(inat[0][1].tiso, 0.012, 1e-12);      // 0.0120(3)

    sui.clear();
    sui.datasets.push_back(0);
    EXPECT_EQ(import(text), 0);
    // The reader has to close the file on a cancelled choice too, because this fixture's TearDown
    // does not.
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Ammin, OneEntryNeedsNoChooser)
{
    ASSERT_EQ(import(std::string(cubic) + "atom x  y  z\nFe  0  0  0\n"), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset");
    EXPECT_EQ(symm[0].sgnum, 221);
    ASSERT_EQ(bc.inatcnt, 1);
    // No temperature-factor column: form 0 with zeros.
    EXPECT_EQ(inat[0][0].itf, 0);
}

TEST_F(Ammin, ColumnsFromHeadings)
{
    struct Case {
        const char* header;
        const char* atomline;
        double x, y, z, occ;
        const char* label;
        const char* note;
    };
    // In the second row the y inside "Wyckoff" stands at the 13th character, where 0.7 begins, so
    // 0.7 becomes y; z has no heading and stays 0. In the last row the line ends after x: the
    // missing coordinates become 0, but the occupancy, having no heading, becomes 1.
    const Case cases[] = {
        // Each value ends under its heading.
        {"atom       x      y      z", "O1   0.12(5)    0.3    0.4", 0.12, 0.3, 0.4, 1.0, "O1", "uncertainty ignored"},
        {"atom    x  Wyckoff", "Fe1   0.1   0.7", 0.1, 0.7, 0.0, 1.0, "Fe1", "a heading inside a word"},
        {"atom       x      y      z    occ", "Si1      0.1    0.2    0.3    0.5", 0.1, 0.2, 0.3, 0.5, "Si1", "occupancy"},
        {"atom       x      y      z", "Mn1      0.5", 0.5, 0.0, 0.0, 1.0, "Mn1", "missing values read as 0"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(std::string(cubic) + c.header + "\n" + c.atomline + "\n"), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        const _atrec& a = inat[0][0];
        EXPECT_STREQ(a.label, c.label) << c.note;
        EXPECT_NEAR(a.xyz[0], c.x, 1e-12) << c.note;
        EXPECT_NEAR(a.xyz[1], c.y, 1e-12) << c.note;
        EXPECT_NEAR(a.xyz[2], c.z, 1e-12) << c.note;
        EXPECT_NEAR(a.sub[0].sof, c.occ, 1e-12) << c.note;
    }
}

TEST_F(Ammin, LongAtomLinesStayWhole)
{
    // Header and atom lines past 80 characters: every column is read, none split off.
    const std::string header = "atom           x          y          z     B(1,1)     B(2,2)     B(3,3)     B(1,2)     B(1,3)     B(2,3)";
    const std::string line = "Ca1      0.10000    0.20000    0.30000    0.00110    0.00220    0.00330    0.00040    0.00050    0.00060";
    // Guards the premise of the test: a cut after 80 characters would split the B(1,2) value,
    // which fills characters 76 to 82.
    ASSERT_GT(line.size(), 80u);
    ASSERT_EQ(import(std::string(cubic) + header + "\n" + line + "\n"), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    // An atom without temperature columns gets form 0 as well, so only the tensor values below
    // show that the columns were read.
    EXPECT_EQ(inat[0][0].itf, 0);
    EXPECT_NEAR(inat[0][0].taniso[2], 0.0033, 1e-12);
    // B(2,3) is the last column and lies wholly past character 80.
    EXPECT_NEAR(inat[0][0].taniso[5], 0.0006, 1e-12);
}

TEST_F(Ammin, TableEnds)
{
    // Only A1 counts: the <END line is no atom, and A2 after it is not reached.
    const std::string text = std::string(cubic) + "atom x y z\nA1 0.1 0 0\n<END\nA2 0.2 0 0\n";
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Ammin, Errors)
{
    struct Case {
        std::string text;
        const char* message;
        const char* note;
    };
    // The asterisk in *P1 announces an offset line, so a file ending there fails on that line and
    // not on the missing heading.
    const Case cases[] = {
        {"", "Error at data location", "empty"},
        {cubic, "Error reading atom format line", "no header"},
        {"Name\n 5 5 5 90 90 90 *P1\n", "Error reading origin offset line", "offset line missing"},
        {"just\nsome\ntext\n", "Error reading atom format line", "no entry at all"},
    };
    for (const Case& c : cases) {
        // Clears the messages of the case before, so that shown() can only match this one's.
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_TRUE(sui.shown(c.message)) << c.note;
        EXPECT_EQ(bc.inatcnt, 0) << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
}
