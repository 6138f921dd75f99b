// The symmetry loop: which dialog a record's option opens, the way back to the option
// dialog, the P1 question and what P1 leaves in the record.
#include "symmetry/symloop.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

// Dialogs that play a script: each call takes the next step, which may change the record and
// gives the dialog's result. The calls are logged as letters: o option, s space group, c custom.
class ScriptedDialogs : public SymmetryDialogs {
public:
    std::deque<std::function<int()>> steps;
    std::string log;
    int option() override { return next('o'); }
    int spacegroup() override { return next('s'); }
    int custom() override { return next('c'); }

private:
    int next(char what)
    {
        log += what;
        if (steps.empty() || log.size() > 20) return 0;   // a loop that never ends fails the test
        auto step = steps.front();
        steps.pop_front();
        return step();
    }
};

// Steps a dialog can take on the current record. The option dialog only returns what was
// picked; the loop stores it.
std::function<int()> returns(int v) { return [v] { return v; }; }
// A dialog that ends with OK and sets the option, as the space-group and custom dialogs do.
std::function<int()> accepts(int symopt) { return [symopt] { symm[0].symopt = symopt; return 1; }; }
std::function<int()> changeoption() { return [] { symm[0].symopt = 0; return 0; }; }

class Loop : public ::testing::Test {
protected:
    ScriptedUi sui;
    ScriptedDialogs dlg;
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        deleteinp();
        bc.irec = 0;
    }
    void TearDown() override
    {
        deleteinp();
        setUi(nullptr);
    }
    std::string run()
    {
        symmetryloop(dlg);
        std::string s = dlg.log;
        for (const auto& e : sui.events)
            if (e.kind == "ask") s += "?";
        return s;
    }
};

}  // namespace

TEST_F(Loop, DialogOrder)
{
    struct Case {
        int symopt;
        std::vector<std::function<int()>> steps;
        const char* log;   // dialogs in order, then one '?' per P1 question
        int symopt_after;
        const char* note;
    };
    const Case cases[] = {
        {4, {returns(0)}, "c", 4, "custom lines open their dialog; Cancel keeps them"},
        {1, {returns(0)}, "s", 1, "a space group opens its dialog; Cancel keeps it"},
        {11, {returns(0)}, "s", 11, "a stored 11 counts as a space group"},
        {2, {}, "", 2, "another stored option opens nothing"},
        {0, {returns(1), accepts(1)}, "os", 1, "option dialog, then the chosen dialog"},
        {0, {returns(4), accepts(4)}, "oc", 4, "custom chosen"},
        {4, {changeoption(), returns(1), accepts(1)}, "cos", 1, "Change Option leads to the option dialog"},
        {1, {changeoption(), returns(4), accepts(4)}, "soc", 4, "from the table to custom lines"},
        // A picked option whose dialog was cancelled leaves no symmetry: the option dialog
        // comes back rather than a record claiming a space group it does not hold.
        {0, {returns(1), returns(0), returns(4), accepts(4)}, "osoc", 4, "cancelled after picking"},
    };
    for (const Case& c : cases) {
        SetUp();
        symm[0].symopt = c.symopt;
        dlg.log.clear();
        dlg.steps.assign(c.steps.begin(), c.steps.end());
        sui.clear();
        EXPECT_EQ(run(), c.log) << c.note;
        EXPECT_EQ(symm[0].symopt, c.symopt_after) << c.note;
        EXPECT_TRUE(dlg.steps.empty()) << c.note;
    }
}

TEST_F(Loop, NoOptionAsksForP1)
{
    // No, then Yes: the option dialog is shown again between the two questions.
    copystr(symm[0].hallsym, "-P 2ybc");
    copystr(symm[0].sgnumtxt, "14:b1");
    symm[0].sgnum = 14;
    copystr(symm[0].latlet, "C");
    symm[0].latcode = LAT_C;
    symm[0].acentric = 0;
    symm[0].matok = 1;
    sui.answers = {UI_NO, UI_YES};
    dlg.steps = {returns(0), returns(0)};
    EXPECT_EQ(run(), "oo??");
    ASSERT_EQ(sui.events.size(), 2u);
    EXPECT_EQ(sui.events[0].text, SYM_P1_QUESTION);
    EXPECT_EQ(sui.events[0].caption, "");

    const _symm& r = symm[0];
    EXPECT_EQ(r.symopt, SYMOPT_SPACEGROUP);
    ASSERT_EQ(r.nsym, 1);
    EXPECT_STREQ(r.symline[0], "X,Y,Z;");
    EXPECT_STREQ(r.hmsym, "P1");
    EXPECT_STREQ(r.pghm, "1");
    EXPECT_STREQ(r.pgschoen, "C1");
    EXPECT_STREQ(r.latlet, "P");
    EXPECT_EQ(r.latcode, LAT_P);
    EXPECT_EQ(r.acentric, 1);
    EXPECT_EQ(r.matok, 0);
    // The other symbols name P1 too, so a rebuild from any of them gives P1.
    EXPECT_STREQ(r.hallsym, " P 1");
    EXPECT_STREQ(r.sgnumtxt, "1");
    EXPECT_EQ(r.sgnum, 1);
}

TEST_F(Loop, WorksOnTheCurrentRecord)
{
    bc.irec = 1;
    symm[0].symopt = 0;
    symm[1].symopt = 0;
    dlg.steps = {returns(0)};
    sui.answers = {UI_YES};
    run();
    EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP);
    EXPECT_STREQ(symm[1].hmsym, "P1");
    EXPECT_EQ(symm[0].symopt, 0);
}

// Dialogs answered from the script through the seam, each once, as vxprobe's are: a refused
// space-group answer brings the option dialog back, which ends the run instead of offering the
// same answers again without end.
TEST_F(Loop, ScriptedAnswerRefusedOnceEndsTheRun)
{
    symm[0].symopt = 0;
    dlg.steps = {[this] { sui.scriptedDialog("symmetry option"); return 1; },
                 [this] { sui.scriptedDialog("space group"); return 0; },
                 [this] { sui.scriptedDialog("symmetry option"); return 1; }};
    EXPECT_THROW(run(), ScriptExhausted);
    EXPECT_EQ(dlg.log, "oso");
    ASSERT_FALSE(sui.events.empty());
    EXPECT_EQ(sui.events.back().kind, "dialog");
    EXPECT_EQ(sui.events.back().text, "symmetry option");
    EXPECT_EQ(symm[0].symopt, 0) << "the refused option is not kept";
    // A script of two answers for a dialog gives both, then ends.
    sui.clear();
    EXPECT_EQ(sui.scriptedDialog("atom", 2), 0u);
    EXPECT_EQ(sui.scriptedDialog("atom", 2), 1u);
    EXPECT_THROW(sui.scriptedDialog("atom", 2), ScriptExhausted);
}

TEST(SymOption, ChoiceAndResult)
{
    EXPECT_EQ(symoptchoice(0), 0);
    EXPECT_EQ(symoptchoice(1), 0);
    EXPECT_EQ(symoptchoice(2), 1);
    EXPECT_EQ(symoptchoice(4), 1);
    EXPECT_EQ(symoptresult(true, 0, 0), SYMOPT_SPACEGROUP);
    EXPECT_EQ(symoptresult(true, 1, 0), SYMOPT_CUSTOM);
    EXPECT_EQ(symoptresult(false, 1, 0), 0) << "Cancel gives the option on entry";
    EXPECT_EQ(symoptresult(false, 0, 4), 4);
}
