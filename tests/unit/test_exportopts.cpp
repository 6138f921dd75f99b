// The export options: support line, choice of structure, checks, the symbol question, and
// what is kept in bc.
#include "test_export_fixture.h"

#include "files/exportopts.h"

namespace {

// Runs exportoptions against scripted dialog replies and checks what it returns: 0 for the input
// structure, 1 for the transformed one, -1 when the export ends. A test prepares records 0 and 1,
// queues a dialog reply and, where a question is expected, an answer in rui, then compares bc,
// symm and the recorded events. The options in bc outlast a call, so the table tests set them back
// before each round.
const char* const QUESTION =
    "The H-M space-group symbol is 'SHELX' - do you want to try to derive a valid symbol from the xyz operators?";

}  // namespace

// Fixture that starts every test from the same CIF options and supplies the pieces the tests
// combine: a dialog reply, a transformed structure and a record with custom operators.
class ExportOpts : public ExportTest {
protected:
    void SetUp() override
    {
        // The base class is set up first, so that it cannot overwrite the options set below.
        ExportTest::SetUp();
        wxgen.fmtno = EXP_CIF;
        // The values 1, 1, 0, 0 are what the tests expect to find again when an export is given
        // up.
        bc.expconv = 1;
        bc.expaniso = 1;
        bc.expiso = 0;
        bc.expsingle = 0;
    }

    // A field left at -1 keeps what the dialog opened with: reply(UI_OK, 1, 2) changes the
    // structure and the conversion, while aniso, iso and single stay 1, 0, 0.
    static ScriptedUi::ExportReply reply(int result, int choice = -1, int conv = -1, int aniso = -1, int iso = -1,
                                         int single = -1)
    {
        ScriptedUi::ExportReply r;
        r.result = result;
        r.choice = choice;
        r.convmode = conv;
        r.aniso = aniso;
        r.iso = iso;
        r.single = single;
        return r;
    }

    static void transformed()
    {
        // The block has room for newcap atoms, and newcnt must stay within that. The count of 1 is
        // what makes record 1 a structure that can be chosen.
        inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.newcap, 1));
        bc.newcnt = 1;
    }

    // A record of custom operator lines (those of C 1 2/c 1) under a placeholder symbol.
    static void custom(int r, const char* hm)
    {
        _symm& s = symm[r];
        copystr(s.hmsym, hm);
        s.nsym = 2;
        copystr(s.symline[0], "X,Y,Z;");
        copystr(s.symline[1], "-X,Y,1/2-Z;");
        s.latcode = LAT_C;
        copystr(s.latlet, "C");
        // 0 means centric, so the inversion is implied and not listed. Two lines, doubled by the C
        // centring and again by the inversion, stand for the eight operations of C 1 2/c 1.
        s.acentric = 0;
        s.symopt = SYMOPT_CUSTOM;
    }
};

TEST_F(ExportOpts, SupportLine)
{
    struct {
        int fmt;
        const char* line;
    } cases[] = {
        {0, "FreeForm (.INP) files support U/B iso and U/beta aniso"},
        {3, "CIF files support U iso and U aniso"},
        {4, "DBWS files support B iso and beta aniso"},
        {10, "XTLVIEW files support U/B iso and U/B aniso"},
        {20, "Zorvik QUARN files support no iso and no aniso"},
    };
    for (const auto& c : cases) {
        char buf[128];
        exportsupport(c.fmt, buf, sizeof buf);
        EXPECT_STREQ(buf, c.line);
    }
    // With no reply queued, the scripted dialog accepts what it is offered. The line it is shown
    // must follow wxgen.fmtno, which SetUp set to CIF.
    exportoptions(false);
    EXPECT_EQ(rui.support, "CIF files support U iso and U aniso");
}

TEST_F(ExportOpts, OpensOnTheTransformedStructureWheneverItHasAtoms)
{
    EXPECT_EQ(exportoptions(false), 0);
    EXPECT_EQ(rui.lastopts.choice, 0);
    transformed();
    // The dialog must open on the transformed structure because newcnt is above zero, whatever
    // irec was left at.
    bc.irec = 0;   // the previous export used the input structure
    EXPECT_EQ(exportoptions(false), 1);
    EXPECT_EQ(rui.lastopts.choice, 1);
    EXPECT_EQ(rui.lastopts.convmode, 1) << "the previous export's choices are offered";
    EXPECT_EQ(rui.lastopts.aniso, 1);
}

TEST_F(ExportOpts, ChoicesAreKeptOnlyWhenTheExportGoesOn)
{
    // conv, aniso, iso and single are the options expected in bc afterwards, and msgs the messages
    // shown on the way.
    struct {
        ScriptedUi::ExportReply r;
        bool newatoms;
        int result;
        int conv, aniso, iso, single;
        std::vector<std::string> msgs;
        const char* note;
    } cases[] = {
        {reply(UI_OK, 0, 3, 0, 1, 1), false, 0, 3, 0, 1, 1, {}, "OK stores all four"},
        {reply(UI_CANCEL, 0, 3, 0, 1, 1), false, -1, 1, 1, 0, 0, {}, "cancel keeps the previous options"},
        {reply(UI_OK, 1, 2), false, -1, 1, 1, 0, 0, {"No atoms in New cell - must Transform"},
         "transformed data before any transformation"},
        {reply(UI_OK, 1, 2), true, 1, 2, 1, 0, 0, {}, "transformed data after a transformation"},
        {reply(0, 1, 2), true, -1, 1, 1, 0, 0, {}, "dialog not shown: nothing exported, options unchanged"},
    };
    for (const auto& c : cases) {
        deleteinp();
        if (c.newatoms) transformed();
        // Set back in each round, because the OK row leaves 3, 0, 1, 1 in bc and the cancel row
        // after it expects 1, 1, 0, 0.
        bc.expconv = 1;
        bc.expaniso = 1;
        bc.expiso = 0;
        bc.expsingle = 0;
        rui.clear();
        rui.exportReplies.push_back(c.r);
        EXPECT_EQ(exportoptions(true), c.result) << c.note;
        EXPECT_EQ(bc.expconv, c.conv) << c.note;
        EXPECT_EQ(bc.expaniso, c.aniso) << c.note;
        EXPECT_EQ(bc.expiso, c.iso) << c.note;
        EXPECT_EQ(bc.expsingle, c.single) << c.note;
        EXPECT_EQ(rui.texts(), c.msgs) << c.note;
    }
}

TEST_F(ExportOpts, PlaceholderSymbolQuestion)
{
    // check is the argument passed to exportoptions: true for a format that writes the symbol,
    // false for one that does not.
    struct {
        const char* hm;
        bool check;
        int answer;
        int result;
        bool asked;
        int sgnum;      // number of the symbol afterwards; 0 the placeholder stays
        const char* note;
    } cases[] = {
        {"SHELX", true, UI_NO, 0, true, 0, "No keeps the placeholder"},
        {"SHELX", true, UI_YES, 0, true, 15, "Yes derives the symbol from the lines"},
        {"SHELX", true, UI_CANCEL, -1, true, 0, "Cancel ends the export"},
        {"shelx", true, UI_NO, 0, true, 0, "any case"},
        {"Custom", true, UI_NO, 0, true, 0, "custom operators"},
        {"SHELX", false, UI_NO, 0, false, 0, "formats without a symbol never ask"},
        {"P 1 21/c 1", true, UI_NO, 0, false, 0, "a real symbol is never questioned"},
        {"SHELXL", true, UI_NO, 0, false, 0, "whole words only"},
    };
    for (const auto& c : cases) {
        deleteinp();
        // A monoclinic cell, which fits the operators of C 1 2/c 1 and number 15, the group that
        // Yes must derive.
        setcell(0, 9, 8, 7, 90, 110, 90);
        custom(0, c.hm);
        bc.expconv = 1;
        rui.clear();
        // The reply asks for conversion 2 where bc holds 1, so expconv shows afterwards whether
        // the options were stored.
        rui.exportReplies.push_back(reply(UI_OK, -1, 2));
        rui.answers.push_back(c.answer);
        EXPECT_EQ(exportoptions(c.check), c.result) << c.note;
        bool asked = false;
        for (const auto& e : rui.events)
            if (e.kind == "ask") {
                asked = true;
                // QUESTION has 'SHELX' written into its text, so the full wording is compared for
                // that symbol alone.
                if (std::string(c.hm) == "SHELX") {
                    EXPECT_EQ(e.text, QUESTION);
                }
                EXPECT_EQ(e.caption, "");
            }
        EXPECT_EQ(asked, c.asked) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        if (c.sgnum == 0) {
            // Without a derived group the symbol must stay exactly as given, upper or lower case
            // included: "shelx" remains "shelx".
            EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note;
        }
        // Cancel at the symbol question also discards options already confirmed with OK: expconv
        // stays 1. In the other rows it becomes 2.
        EXPECT_EQ(bc.expconv, c.result < 0 ? 1 : 2) << c.note;
    }
}

TEST_F(ExportOpts, QuestionConcernsTheChosenStructure)
{
    setcell(1, 9, 8, 7, 90, 110, 90);
    custom(1, "SHELX");
    // Record 0 gets a real symbol, so a question can come just from the placeholder in record 1.
    copystr(symm[0].hmsym, "P 1");
    transformed();
    bc.irec = 0;
    rui.answers.push_back(UI_YES);
    EXPECT_EQ(exportoptions(true), 1);
    EXPECT_TRUE(rui.shown(QUESTION));
    // The derived symbol goes into the chosen record 1, while record 0 keeps "P 1".
    EXPECT_EQ(symm[1].sgnum, 15);
    EXPECT_STREQ(symm[0].hmsym, "P 1");
    EXPECT_EQ(bc.irec, 0) << "the selector is the caller's to set";
}
