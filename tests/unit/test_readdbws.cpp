// DBWS and LHPM import: the phase chooser and its second pass, both atom-line layouts, the
// anisotropic line, site occupancies made fractions, the 9002 retry, LHPM's plain error, the
// phase limit and the second description line.
#include "readers/qdbws.h"
#include "test_readers_fixture.h"

#include <cmath>

namespace {

class Dbws : public ReaderTest {
protected:
    std::string two;   // the two-phase DBWS fixture
    void SetUp() override
    {
        ReaderTest::SetUp();
        two = readWholeFile(sourcePath("tests/data/import/dbws/two_phases.dbw"));
    }
    // The fixture with n phases: its two phase blocks repeated, every phase named "Phase k".
    std::string phases(int n) const
    {
        const size_t start = two.find("Quartz phase\n");
        std::string control = two.substr(0, start);
        const size_t l2 = control.find('\n') + 1;
        char count[8];
        snprintf(count, sizeof count, "%4d", n);
        control.replace(l2 + 8, 4, count);
        const std::string blocks = two.substr(start);
        std::string out = control;
        for (int k = 0; k < n; k += 2) {
            std::string b = blocks;
            b.replace(b.find("Quartz phase"), 12, "Phase " + std::to_string(k + 1));
            b.replace(b.find("Rutile phase"), 12, "Phase " + std::to_string(k + 2));
            out += b;
        }
        return out;
    }
};

}  // namespace

TEST_F(Dbws, ChosenPhase)
{
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(4, "dbws/two_phases.dbw"), 1);
    EXPECT_STREQ(getxdatnam(1), "Quartz phase");
    EXPECT_STREQ(bc.title, "Rutile phase");
    EXPECT_STREQ(symm[0].hmsym, "P 42/m n m");
    EXPECT_DOUBLE_EQ(symm[0].cell[2], 2.9587);
    ASSERT_EQ(bc.inatcnt, 2);
    const _atrec& ti = atom(0);
    EXPECT_STREQ(ti.label, "Ti1") << "layout without multiplicity";
    EXPECT_STREQ(ti.sub[0].elem, "TI");
    EXPECT_EQ(ti.itype, 22);
    EXPECT_EQ(ti.itf, 6) << "first anisotropic value only: no tensor";
    EXPECT_DOUBLE_EQ(ti.tiso, 0.4) << "the atom line's B, not the first beta";
    EXPECT_NEAR(ti.sub[0].sof, 1.0, 1e-9) << "0.125 on a site of 2 of 16 positions";
    EXPECT_NEAR(atom(1).sub[0].sof, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(atom(1).tiso, 0.6) << "zero anisotropic line keeps B";

    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(4, "dbws/two_phases.dbw"), 1);
    EXPECT_STREQ(bc.title, "Quartz phase");
    EXPECT_STREQ(symm[0].hmsym, "P 32 2 1") << "blanks around the symbol removed";
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(atom(0).label, "Si1") << "layout with multiplicity";
    EXPECT_EQ(atom(0).itype, 14);
    EXPECT_EQ(atom(0).itf, 6);
    EXPECT_DOUBLE_EQ(atom(0).tiso, 0.5);
    EXPECT_EQ(atom(1).itf, 0) << "two anisotropic values: beta";
    EXPECT_DOUBLE_EQ(atom(1).taniso[5], 0.003);

    sui.datasets.push_back(0);
    EXPECT_EQ(importdata(4, "dbws/two_phases.dbw"), 0);
}

TEST_F(Dbws, OldLayoutRetry)
{
    const char* const question =
        "Error reading file - line: 11.930000 - do you want to try again assuming old (9002) format?";
    ASSERT_EQ(importdata(4, "dbws/old_9002.dbw"), 1);
    EXPECT_TRUE(sui.shown(question));
    EXPECT_STREQ(bc.title, "Old quartz");
    EXPECT_EQ(bc.inatcnt, 2);

    sui.answers.push_back(UI_CANCEL);
    EXPECT_EQ(importdata(4, "dbws/old_9002.dbw"), 0);

    // A negative profile code brings the lines back, so the retry fails as well: one question,
    // then the plain message, never the question again.
    EXPECT_EQ(importdata(4, "dbws/negative_profile.dbw"), 0);
    int questions = 0;
    for (const auto& e : sui.events) questions += e.kind == "ask";
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(sui.shown("Error reading file - line: 11.930000"));
}

TEST_F(Dbws, Lhpm)
{
    ASSERT_EQ(importdata(5, "lhpm/rutile.lhp"), 1);
    EXPECT_STREQ(bc.title, "Rutile LHPM");
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_FALSE(asked("Error"));

    EXPECT_EQ(importdata(5, "lhpm/truncated.lhp"), 0);
    EXPECT_FALSE(asked("Error reading file"));
    ASSERT_TRUE(sui.shown("Error reading file - line: 11.100000"));
    EXPECT_EQ(sui.events.back().caption, "Error");
}

TEST_F(Dbws, PhaseCountsAndControlLines)
{
    sui.datasets.push_back(3);
    ASSERT_EQ(import(4, phases(4)), 1);
    EXPECT_STREQ(bc.title, "Phase 3");
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 4.9134) << "phase 3's own cell";
    EXPECT_EQ(bc.inatcnt, 2);

    sui.datasets.push_back(10);
    ASSERT_EQ(import(4, phases(12)), 1);
    EXPECT_TRUE(sui.shown(" Number of phases larger than 10 - excess ignored"));
    EXPECT_EQ(wxgen.nxdat, 10);
    EXPECT_STREQ(bc.title, "Phase 10");

    // Text in columns 17 to 32 of the description line: DBWS reads a second one.
    std::string longer = two;
    longer.replace(longer.find("pattern file\n"), 13, "pattern file    with more text\nsecond line\n");
    sui.datasets.push_back(2);
    ASSERT_EQ(import(4, longer), 1);
    EXPECT_STREQ(bc.title, "Rutile phase");

    // No phase: neither atoms nor a cell, so no structure.
    std::string none = two.substr(0, two.find("Quartz phase\n"));
    none.replace(none.find('\n') + 1 + 8, 4, "   0");
    ASSERT_EQ(import(4, none), 0);
    EXPECT_TRUE(sui.shown("No atoms found in import file"));

    // Empty, binary and over-long input: a read error, never a crash.
    sui.answers.push_back(UI_OK);
    EXPECT_EQ(import(4, std::string("\0\xff", 2) + std::string(2000, '7') + "\n"), 0);
    EXPECT_EQ(import(5, ""), 0);
    EXPECT_TRUE(sui.shown("Error reading file - line: 1.000000"));
}

TEST_F(Dbws, AtomLineBStandsUnlessTheTensorIsGiven)
{
    // Line 11.43 gives an anisotropic atom its tensor; a line whose second value is 0 gives no
    // tensor, and the atom keeps the B of its atom line (once its beta11 was taken for a B:
    // 0.0019 where the line held 0.72775), in both layouts.
    struct Case {
        const char* aniso;   // line 11.43
        int itf;
        double tiso;         // for itf 6
        const char* note;
    };
    const Case cases[] = {
        {"  0.0019  0.0000  0.0030  0.0000  0.0004  0.0000", 6, 0.72775, "beta11 alone with others, beta22 0"},
        {"  0.6000  0.0000  0.0000  0.0000  0.0000  0.0000", 6, 0.72775, "first value alone"},
        {"  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000", 6, 0.72775, "zero line"},
        {"  0.0019  0.0025  0.0030  0.0000  0.0004  0.0000", 0, 0, "a tensor"},
    };
    const std::string rutile = readWholeFile(sourcePath("tests/data/import/lhpm/rutile.lhp"));
    for (const Case& c : cases) {
        for (int fmt : {4, 5}) {
            SCOPED_TRACE(std::string(c.note) + (fmt == 4 ? ", DBWS" : ", LHPM"));
            std::string text;
            if (fmt == 5) {
                text = rutile;
                const size_t at = text.find("  0.6000  0.0000  0.0000  0.0000  0.0000  0.0000");
                ASSERT_NE(at, std::string::npos);
                text.replace(at, 48, c.aniso);
                text.replace(text.find("0.40000 0.12500"), 7, "0.72775");
            } else {
                text = two;
                const size_t ph = text.find("Rutile phase");
                const size_t at = text.find("  0.6000  0.0000  0.0000  0.0000  0.0000  0.0000", ph);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, 48, c.aniso);
                text.replace(text.find("0.40000 0.12500", ph), 7, "0.72775");
                sui.datasets.push_back(2);
            }
            ASSERT_EQ(import(fmt, text), 1);
            EXPECT_EQ(atom(0).itf, c.itf);
            if (c.itf == 6) {
                EXPECT_DOUBLE_EQ(atom(0).tiso, c.tiso);
            } else {
                EXPECT_DOUBLE_EQ(atom(0).taniso[1], 0.0025);
            }
        }
    }
}
