// The custom-symmetry dialog's work on the record: what it shows and stores on OK (lattice
// letter and code together, S and T kept), the line list, typing, adding and deleting lines,
// and the space-group search of the lines.
#include "symmetry/symcustom.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "symmetry/crystalrec.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Custom : public SymmetryTest {
protected:
    void SetUp() override
    {
        SymmetryTest::SetUp();
        deleteinp();
        bc.isel = 0;
    }
    void TearDown() override
    {
        // The record is emptied before the base class takes the scripted UI away, so the clean-up
        // still runs with a UI in place.
        deleteinp();
        SymmetryTest::TearDown();
    }
};

}  // namespace

TEST_F(Custom, LoadAndStoreKeepLatticeLetterAndCode)
{
    struct Case { int latcode; int entry; const char* letter; const char* note; };
    // Dialog entries count from 0 and lattice codes from 1, so C is entry 3 and is stored as code
    // 4. Codes 0 and 12 have no entry of their own: they load as entry 0 and therefore come back
    // from the store as code 1 with letter P.
    const Case cases[] = {
        {LAT_P, 0, "P", "primitive"},
        {LAT_C, 3, "C", "C-centred"},
        {LAT_R, 6, "R", "rhombohedral"},
        {LAT_S, 7, "S", "S is shown and kept"},
        {LAT_T, 8, "T", "T is shown and kept"},
        {0, 0, "P", "no lattice yet: P"},
        {12, 0, "P", "a code outside the table: P"},
    };
    for (const Case& c : cases) {
        // Each case starts from a newly initialised record, since the store of the case before has
        // changed code, letter and matrices.
        SetUp();
        setlines({"X,Y,Z; "});
        copystr(symm[0].hmsym, "P 1 21/c 1");
        copystr(symm[0].latlet, "?");   // a stale letter must not survive OK
        symm[0].latcode = c.latcode;
        symm[0].acentric = 0;
        SymCustomValues v;
        symcu_load(v);
        EXPECT_EQ(v.lattice, c.entry) << c.note;
        EXPECT_STREQ(v.symbol, "P 1 21/c 1") << c.note;
        EXPECT_EQ(v.centre, 0) << c.note;
        EXPECT_STREQ(v.editline, "X,Y,Z; ") << c.note;

        EXPECT_EQ(symcu_store(v), 1);
        EXPECT_EQ(symm[0].latcode, c.entry + 1) << c.note;
        EXPECT_STREQ(symm[0].latlet, c.letter) << c.note;
    }
}

TEST_F(Custom, StoreOnOk)
{
    setlines({"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "});
    copystr(symm[0].hallsym, "-P 2ybc");
    copystr(symm[0].sgnumtxt, "14:b1");
    SymCustomValues v;
    symcu_load(v);
    copystr(v.symbol, "P 21/c");
    v.centre = 0;
    // Entry 3 is C, yet the counts checked below stay at 2 and 4: nmat counts the two lines,
    // nmatinv doubles them for the centre at the origin, and the centring adds nothing to either.
    v.lattice = 3;
    ASSERT_EQ(symcu_store(v), 1);
    const _symm& r = symm[0];
    EXPECT_STREQ(r.hmsym, "P 21/c");
    EXPECT_EQ(r.acentric, 0);
    EXPECT_EQ(r.symopt, SYMOPT_CUSTOM);
    EXPECT_EQ(r.matok, 1);
    EXPECT_EQ(r.nmat, 2);
    EXPECT_EQ(r.nmatinv, 4) << "inversion images of a record centric at the origin";
    // The matrices are really built from the lines: 0.5 is the 1/2 in the 1/2+Y of the second
    // line.
    EXPECT_DOUBLE_EQ(r.ty[1], 0.5);
    EXPECT_STREQ(r.hallsym, "-P 2ybc") << "Hall symbol and number are not the dialog's";
    EXPECT_STREQ(r.sgnumtxt, "14:b1");
}

TEST_F(Custom, LoadWithoutLinesShowsAnEmptyLine)
{
    // Slot 0 still holds text while nsym is 0, so the load has to go by the count and not by what
    // the slot contains.
    copystr(symm[0].symline[0], "stale");
    symm[0].nsym = 0;
    SymCustomValues v;
    symcu_load(v);
    EXPECT_STREQ(v.editline, "");
}

TEST_F(Custom, ListEntriesAndSelection)
{
    setlines({"X,Y,Z; ", "-X,-Y,Z; ", "1/2+X,1/2+Y,1/2+Z; "});
    char buf[48];
    symcu_listentry(0, buf, sizeof buf);
    // The list shows numbers from 1, right-aligned in three columns with two blanks before the
    // line, while the index passed in counts from 0.
    EXPECT_STREQ(buf, "  1  X,Y,Z; ");
    symcu_listentry(2, buf, sizeof buf);
    EXPECT_STREQ(buf, "  3  1/2+X,1/2+Y,1/2+Z; ");
    symcu_listentry(3, buf, sizeof buf);
    EXPECT_STREQ(buf, "") << "no line, no entry";

    struct Case { int isel; int nsym; int selected; int after; };
    // With lines present the selection is forced into 0 to nsym-1 and returned, so 7 of 3 gives 2.
    // With an empty list the result is -1, but bc.isel itself is only lifted to 0 when negative; a
    // 2 stays 2.
    const Case cases[] = {{1, 3, 1, 1}, {-4, 3, 0, 0}, {7, 3, 2, 2}, {2, 0, -1, 2}, {-1, 0, -1, 0}};
    for (const Case& c : cases) {
        bc.isel = c.isel;
        symm[0].nsym = c.nsym;
        EXPECT_EQ(symcu_clampsel(), c.selected) << c.isel << " of " << c.nsym;
        EXPECT_EQ(bc.isel, c.after) << c.isel << " of " << c.nsym;
    }
}

TEST_F(Custom, TypingChangesTheSelectedLineOnly)
{
    setlines({"X,Y,Z; ", "-X,-Y,Z; "});
    symm[0].matok = 1;
    bc.isel = 1;
    // True means that there was a line to type into, not that the text changed; the change shows
    // only in matok.
    EXPECT_TRUE(symcu_typeline("-X,-Y,Z; "));
    EXPECT_EQ(symm[0].matok, 1) << "the same text is no change";
    EXPECT_TRUE(symcu_typeline("-X,Y,-Z"));
    EXPECT_EQ(lines(), (std::vector<std::string>{"X,Y,Z; ", "-X,Y,-Z"}));
    EXPECT_EQ(symm[0].matok, 0) << "changed lines need new matrices";

    // Longer than a line holds: cut to 31 characters.
    const std::string longer(40, 'X');
    EXPECT_TRUE(symcu_typeline(longer.c_str()));
    EXPECT_EQ(std::string(symm[0].symline[1]), longer.substr(0, SYMCU_LINELEN));
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z; ");
}

TEST_F(Custom, TypingWithoutLinesWritesNothing)
{
    // The record's unused slots must stay as they are: there is no line to type into.
    memset(symm[0].symline, 'k', sizeof symm[0].symline);
    symm[0].nsym = 0;
    symm[0].matok = 1;
    // The last two selections lie beyond the array of lines, so a write made before the count is
    // checked would land outside it.
    for (int isel : {0, -1, 5, int(MAXSYMOP), int(MAXSYMOP) + 3}) {
        bc.isel = isel;
        EXPECT_FALSE(symcu_typeline("X,Y,Z"));
    }
    // Compared byte by byte because the fill of 'k' leaves no terminating zero, which a string
    // comparison would need.
    for (int k = 0; k < MAXSYMOP; ++k)
        for (int j = 0; j < SYMLINELEN; ++j) ASSERT_EQ(symm[0].symline[k][j], 'k');
    EXPECT_EQ(symm[0].nsym, 0);
    EXPECT_EQ(symm[0].matok, 1);
}

TEST_F(Custom, AddLineUpToTheLimit)
{
    setlines({"X,Y,Z; "});
    symm[0].matok = 1;
    // Old text in the slot just past the count, as an earlier longer list would leave it; adding a
    // line must blank the slot as well as raise nsym.
    copystr(symm[0].symline[1], "old");
    ASSERT_TRUE(symcu_addline());
    EXPECT_EQ(symm[0].nsym, 2);
    EXPECT_EQ(bc.isel, 1);
    EXPECT_STREQ(symm[0].symline[1], "") << "the new line starts empty";
    EXPECT_EQ(symm[0].matok, 0);

    while (symm[0].nsym < MAXSYMOP) ASSERT_TRUE(symcu_addline());
    // The events are emptied so that the one message expected below can only come from the refused
    // call.
    sui.clear();
    EXPECT_FALSE(symcu_addline());
    EXPECT_EQ(symm[0].nsym, MAXSYMOP);
    ASSERT_EQ(sui.texts(), std::vector<std::string>{"Limit reached for lines of symmetry operators: 192"});
    EXPECT_TRUE(sui.shown("Limit reached for lines of symmetry operators: 192"));
    for (const auto& e : sui.events) {
        if (e.kind == "message") {
            EXPECT_EQ(e.caption, "Warning");
        }
    }
}

TEST_F(Custom, DeleteLine)
{
    setlines({"X,Y,Z; ", "-X,-Y,Z; ", "-X,Y,-Z; "});
    symm[0].matok = 1;

    EXPECT_FALSE(symcu_deleteline(-1)) << "no selection";
    EXPECT_TRUE(sui.events.empty()) << "nothing asked without a selection";

    // The question is answered No first: the list and matok must both stay as they were. The index
    // 1 appears in the question as line number 2.
    sui.answers = {UI_NO};
    EXPECT_FALSE(symcu_deleteline(1));
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].text, "Delete symmetry line number 2 ?");
    EXPECT_EQ(sui.events[0].caption, "");
    EXPECT_EQ(symm[0].nsym, 3);
    EXPECT_EQ(symm[0].matok, 1);

    sui.answers = {UI_YES};
    EXPECT_TRUE(symcu_deleteline(1));
    EXPECT_EQ(lines(), (std::vector<std::string>{"X,Y,Z; ", "-X,Y,-Z; "}));
    // The selection stays at index 1, which now holds the line that moved up from index 2.
    EXPECT_EQ(bc.isel, 1);
    EXPECT_EQ(symm[0].matok, 0);

    sui.answers = {UI_YES};
    EXPECT_TRUE(symcu_deleteline(1));
    EXPECT_EQ(bc.isel, 0) << "deleting the last line selects the one before";
    sui.answers = {UI_YES};
    EXPECT_TRUE(symcu_deleteline(0));
    EXPECT_EQ(symm[0].nsym, 0) << "the only line deleted: an empty list";
}

TEST_F(Custom, GetSymbolFromTheLines)
{
    setlines({"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "});
    copystr(symm[0].latlet, "P");
    symm[0].latcode = LAT_P;
    SymCustomValues v;
    symcu_load(v);
    v.centre = 0;
    symcu_getsymbol(v);
    // The search gives the symbol in the table's spelling, with underscores where the user sees
    // blanks.
    EXPECT_STREQ(v.symbol, "P_1_21/c_1");
    EXPECT_STREQ(symm[0].hallsym, "-P 2ybc");
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_EQ(v.centre, 0);
    EXPECT_EQ(v.lattice, 0);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sui.texts().empty()) << sui.texts().front();
}

TEST_F(Custom, GetSymbolRemovesCentringAtTheUsersWord)
{
    // The last two lines are the first two shifted by 1/2,1/2,0, which is C centring written out.
    // Once the user agrees, they are dropped and the lattice becomes C instead, so four lines
    // shrink to two and the selection moves from 3 to 1.
    setlines({"X,Y,Z; ", "-X,Y,-Z; ", "1/2+X,1/2+Y,+Z; ", "1/2-X,1/2+Y,-Z; "});
    symm[0].acentric = 1;
    symm[0].matok = 1;
    bc.isel = 3;
    SymCustomValues v;
    symcu_load(v);
    v.lattice = 0;
    sui.answers = {UI_YES};
    symcu_getsymbol(v);
    // The matrices were rebuilt on the way, which turns the semicolons into blanks.
    EXPECT_EQ(lines(), (std::vector<std::string>{"X,Y,Z  ", "-X,Y,-Z  "}));
    EXPECT_EQ(v.lattice, LAT_C - 1);
    EXPECT_EQ(symm[0].latcode, LAT_C);
    EXPECT_STREQ(symm[0].latlet, "C");
    EXPECT_EQ(symm[0].sgnum, 5);
    EXPECT_EQ(symm[0].matok, 0) << "the lines changed";
    EXPECT_EQ(bc.isel, 1) << "the selection stays within the shorter list";
    EXPECT_STREQ(v.editline, "-X,Y,-Z  ") << "the line field shows the selected line";
}

TEST_F(Custom, GetSymbolTakesLatticeAndCentreFromTheDialog)
{
    // The lines of C 2/m without their centring and inversion: the dialog's lattice and centre
    // complete them, and the letter follows the code.
    setlines({"X,Y,Z; ", "-X,Y,-Z; "});
    copystr(symm[0].latlet, "P");
    symm[0].latcode = LAT_P;
    symm[0].acentric = 1;
    SymCustomValues v;
    symcu_load(v);
    // The record still says P and acentric, which with these two lines would be P 2, number 3.
    // Number 12 comes out only if the dialog's values replace the record's before the search.
    v.lattice = LAT_C - 1;
    v.centre = 0;
    symcu_getsymbol(v);
    EXPECT_EQ(symm[0].sgnum, 12);
    EXPECT_STREQ(symm[0].latlet, "C");
    EXPECT_EQ(symm[0].acentric, 0);
}

TEST_F(Custom, ChangeOption)
{
    setlines({"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "});
    symm[0].latcode = LAT_P;
    symm[0].acentric = 0;
    symm[0].symopt = SYMOPT_CUSTOM;
    symm[0].matok = 1;
    // Leaving for another option still runs the search on the lines, which is why the number 14 is
    // in the record although the option has been taken out.
    symcu_change();
    EXPECT_EQ(symm[0].symopt, SYMOPT_NONE);
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_EQ(symm[0].matok, 0);
}

TEST_F(Custom, OkTakesOnlyLinesOfAGroup)
{
    // OK asks the one decision of whether lines form a group, with the centre and lattice of
    // the dialog: lines that form none are named and OK is refused (never the engine's
    // "Add2ListSeitzMx failed"); a group in axes no table setting uses is a group.
    struct Case {
        std::vector<const char*> lines;
        int centre;    // 0 centre at the origin, 1 acentric
        int lattice;   // entry of the lattice choice
        const char* message;   // "" when OK is taken
        const char* note;
    };
    // The P 3 lines are closed: applying -X-Y,X,Z twice gives Y,-X-Y,Z, and a third time the
    // identity. The shear never returns to the identity, as repeating it gives X+2Y, X+3Y and so
    // on. The fourfold applied twice gives -X,-Y,Z, the very line its message names as lacking.
    const Case cases[] = {
        {{"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "}, 0, 0, "", "P 21/c, centre at the origin"},
        {{"X,Y,Z; ", "-X-Y,X,Z; ", "Y,-X-Y,Z; "}, 1, 0, "", "P 3 in a cell of 60 degrees"},
        {{"X,Y,Z; "}, 1, 4, "", "the identity, F-centred"},
        {{"X,Y,Z; ", "X+Y,Y,Z; "}, 1, 0,
         "The operator lines X,Y,Z; X+Y,Y,Z form no space group (they generate no crystallographic group) - correct "
         "the lines or Cancel",
         "a shear"},
        {{"X,Y,Z; ", "-Y,X,Z; "}, 1, 0,
         "The operator lines X,Y,Z; -Y,X,Z lack -X,-Y,Z of the group they generate - correct the lines or Cancel",
         "a fourfold without its square"},
        {{"X,Y,Z; ", "X,Y; "}, 1, 0,
         "The operator line 2 \"X,Y\" does not parse - correct the lines or Cancel", "a line that does not parse"},
    };
    for (const Case& c : cases) {
        SetUp();
        // The scripted UI lives through the whole loop, so its events are emptied to keep the
        // message of one case from being counted in the next.
        sui.clear();
        setlines(c.lines);
        SymCustomValues v;
        symcu_load(v);
        v.centre = c.centre;
        v.lattice = c.lattice;
        const bool taken = symcu_accept(v);
        EXPECT_EQ(taken, c.message[0] == '\0') << c.note;
        if (c.message[0]) {
            // This must stop the test on failure, because the next check reads element 0 of the
            // list.
            ASSERT_EQ(sui.texts().size(), 1u) << c.note;
            EXPECT_EQ(sui.texts()[0], c.message) << c.note;
        } else {
            EXPECT_TRUE(sui.texts().empty()) << c.note;
        }
        EXPECT_EQ(lines().size(), c.lines.size()) << c.note << ": the record's lines are not changed";
    }
}
