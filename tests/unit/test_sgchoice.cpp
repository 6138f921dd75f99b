// The space-group dialog's work on the record: the values it shows, the preselected settings
// line, a chosen line into the fields, and the assignment on OK, where a rejected symbol
// leaves the record exactly as it was.
#include "symmetry/sgchoice.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a record 0 with the same monoclinic cell, and builds the dialog's answers with
// values(), so that loading, selecting and storing are tested without the dialog itself.
class SgChoice : public SymmetryTest {
protected:
    void SetUp() override
    {
        SymmetryTest::SetUp();
        deleteinp();
        // A monoclinic cell with b unique, so that P 21/c passes the checks silently.
        const double cell[6] = {5, 6, 7, 90 * DEGRAD, 100 * DEGRAD, 90 * DEGRAD};
        memcpy(symm[0].cell, cell, sizeof cell);
        symm[0].axsys = 2;
        symm[0].uniqax = 0;
    }
    void TearDown() override
    {
        deleteinp();
        SymmetryTest::TearDown();
    }
    // Fills only the field that the source picks (0 H-M, 1 Hall, 2 number). The memset leaves the
    // other two empty, so a store that read the wrong field would find no symbol there.
    static SgChoiceValues values(int source, const char* text, int volume = 1)
    {
        SgChoiceValues v;
        memset(&v, 0, sizeof v);
        char* field = source == 1 ? v.hall : source == 2 ? v.num : v.hm;
        copystr(field, source == 2 ? sizeof v.num : sizeof v.hm, text);
        v.source = source;
        v.volume = volume;
        return v;
    }
};

}  // namespace

TEST_F(SgChoice, LoadShowsTheRecord)
{
    copystr(symm[0].hmsym, "P 1 21/c 1");
    copystr(symm[0].hallsym, "-P 2ybc");
    copystr(symm[0].sgnumtxt, "14:b1");
    struct Case { int symsrc; int volone; int source; int volume; };
    // The volume shown is the inverse of volone: volone 1 gives 0 and volone 0 gives 1. In the
    // last case symsrc 7 is none of the three sources, and source 0 is shown instead.
    const Case cases[] = {{0, 1, 0, 0}, {1, 0, 1, 1}, {2, 1, 2, 0}, {7, 0, 0, 1}};
    for (const Case& c : cases) {
        symm[0].symsrc = c.symsrc;
        symm[0].volone = c.volone;
        // Set to a nonzero value before each load, so that the zero checked below can only come
        // from the load.
        bc.isel = 12;
        SgChoiceValues v;
        sgchoice_load(v);
        EXPECT_STREQ(v.hm, "P 1 21/c 1");
        EXPECT_STREQ(v.hall, "-P 2ybc");
        EXPECT_STREQ(v.num, "14:b1");
        EXPECT_EQ(v.source, c.source) << c.symsrc;
        EXPECT_EQ(v.volume, c.volume) << c.volone;
        EXPECT_EQ(bc.isel, 0);
    }
}

TEST_F(SgChoice, PreselectAndSelect)
{
    const std::vector<std::string> lines = {
        "   1          P 1            P 1",
        "   14:b1      P 1 21/c 1    -P 2ybc",
        "   14:b2      P 1 21/n 1    -P 2yn",
    };
    // Matches the third line, index 2. With isel at 0 beforehand, the result must come from the
    // match and not from the old selection.
    copystr(symm[0].sgnumtxt, "14:b2");
    bc.isel = 0;
    EXPECT_EQ(sgchoice_preselect(lines), 2);
    EXPECT_EQ(bc.isel, 2);
    copystr(symm[0].sgnumtxt, "");
    bc.isel = 9;
    EXPECT_EQ(sgchoice_preselect(lines), 0) << "no match and isel outside the list: the first line";
    EXPECT_EQ(bc.isel, 0);
    EXPECT_EQ(sgchoice_preselect({}), -1) << "an empty list selects nothing";

    // The H-M field starts with typed text, which the chosen line has to replace. The symbols in a
    // line contain single blanks themselves, so its columns cannot be told apart by splitting at
    // every blank.
    SgChoiceValues v = values(0, "typed");
    sgchoice_select(lines[1].c_str(), v);
    EXPECT_STREQ(v.num, "14:b1");
    EXPECT_STREQ(v.hm, "P 1 21/c 1");
    EXPECT_STREQ(v.hall, "-P 2ybc");
    EXPECT_EQ(v.source, 0) << "the source is not changed";
}

TEST_F(SgChoice, StoreBySource)
{
    struct Case { int source; const char* text; int volume; const char* hall; const char* hm; const char* note; };
    // The same symbol P 2 gives a different Hall symbol by volume. The last two rows need no H-M
    // text, because for source 0 the expected value is the typed text, trimmed.
    const Case cases[] = {
        {0, "  P 1 21/c 1 ", 1, "-P 2ybc", "  P 1 21/c 1 ", "H-M, blanks around it removed"},
        {1, " -P 2ybc", 1, "-P 2ybc", "P_21/c = P_1_21/c_1", "Hall"},
        {2, "14", 1, "-P 2ybc", "P_21/c = P_1_21/c_1", "number"},
        {2, "14:b2", 1, "-P 2yn", "P_21/c = P_1_21/n_1", "number with setting"},
        {0, "P 2", 1, " P 2y", nullptr, "Volume A: b unique"},
        {0, "P 2", 0, " P 2", nullptr, "Volume I: c unique"},
    };
    for (const Case& c : cases) {
        // Runs the fixture's setup again, so that no case starts from the record the previous one
        // stored.
        SetUp();
        sui.clear();
        // Starts at 1 so that the zero expected below shows that the store clears it.
        symm[0].matok = 1;
        // The record's unique axis follows the setting the case expects, since the store must also
        // raise no message.
        symm[0].uniqax = c.volume == 0 ? 2 : 0;
        ASSERT_EQ(sgchoice_store(values(c.source, c.text, c.volume)), 1) << c.note;
        const _symm& r = symm[0];
        EXPECT_EQ(r.symsrc, c.source) << c.note;
        EXPECT_EQ(r.volone, 1 - c.volume) << c.note;
        EXPECT_EQ(r.symopt, SYMOPT_SPACEGROUP) << c.note;
        EXPECT_EQ(r.matok, 0) << c.note;
        EXPECT_STREQ(r.hallsym, c.hall) << c.note;
        if (c.source == 0) {
            std::string trimmed(c.text);
            // Only the outer blanks go: "  P 1 21/c 1 " becomes "P 1 21/c 1", its inner blanks
            // kept.
            trimmed.erase(0, trimmed.find_first_not_of(' '));
            trimmed.erase(trimmed.find_last_not_of(' ') + 1);
            EXPECT_EQ(r.hmsym, trimmed) << c.note;
        } else {
            EXPECT_STREQ(r.hmsym, c.hm) << c.note;
        }
        EXPECT_STREQ(r.symline[0], "X,Y,Z; ") << c.note;
        EXPECT_STREQ(r.latlet, "P") << c.note;
        EXPECT_EQ(r.latcode, LAT_P) << c.note;
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(sui.texts().empty()) << c.note << ": " << sui.texts().front();
    }
}

TEST_F(SgChoice, StoreKeepsLatticeLetterAndCodeTogether)
{
    ASSERT_EQ(sgchoice_store(values(0, "C 1 2/m 1")), 1);
    EXPECT_STREQ(symm[0].latlet, "C");
    EXPECT_EQ(symm[0].latcode, LAT_C);
    // Stored over the C-centred result without a reset, so both letter and code must be replaced.
    // The cubic group is accepted although the cell is monoclinic; messages are not checked here.
    ASSERT_EQ(sgchoice_store(values(2, "225")), 1);
    EXPECT_STREQ(symm[0].latlet, "F");
    EXPECT_EQ(symm[0].latcode, LAT_F);
}

TEST_F(SgChoice, RejectedSymbolLeavesTheRecordAsItWas)
{
    // Fills the record with a real group first, so that a partly overwritten one would show. The
    // matok and volone set below are likewise the opposite of what a successful store with volume
    // 1 leaves.
    ASSERT_EQ(dosggroup("14", 2, 0, true), 0);
    symm[0].symsrc = 2;
    symm[0].symopt = SYMOPT_SPACEGROUP;
    symm[0].matok = 1;
    symm[0].volone = 1;
    const std::unique_ptr<_symm> before(new _symm(symm[0]));
    struct Case { int source; const char* text; };
    // Every source is refused at least once. 231 is one past the last space-group number, and the
    // last text begins with a valid symbol, so what follows it must count too.
    const Case cases[] = {{0, "Q 9 9"}, {1, "-P 9"}, {2, "231"}, {2, ""}, {0, "F 4 3 2 extra junk"}};
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(sgchoice_store(values(c.source, c.text, 1)), 0) << c.text;
        EXPECT_FALSE(sui.texts().empty()) << c.text << ": the engine says why";
        // Compares the whole record bytewise. It is not restored between cases, so a change left
        // by one case would also fail those after it.
        EXPECT_EQ(memcmp(&symm[0], before.get(), sizeof(_symm)), 0) << c.text;
    }
}
