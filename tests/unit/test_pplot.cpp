// The plotter description file and the plotter settings dialogs' decisions: reading a model's
// record, "Get Data..." and its failures, and what the dialogs store.
#include "framework/bounded.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "output/pplot.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Each test starts from a zeroed wxgen.plotset and an installation directory of its own, so a
// PPLOT file exists for getpltr only after writepplot has put one there. The scripted user
// interface catches the messages, which messages() then lists for comparison.
class Plotter : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;
    void SetUp() override
    {
        setUi(&sui);
        memset(static_cast<void*>(&wxgen.plotset), 0, sizeof wxgen.plotset);
        dir = scratchDir();
        copystr(wxgen.instdir, dir.c_str());
    }
    // The interface object dies with the fixture, so the global pointer to it is cleared before
    // that.
    void TearDown() override { setUi(nullptr); }
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
    // failure recorded.
    void writepplot(const std::string& text) { ASSERT_TRUE(writeWholeFile(dir + "/PPLOT", text)); }
    // Each call overwrites the same file, so a test closes one stream before it opens the next.
    // The caller owns the stream.
    FILE* open(const std::string& text)
    {
        const std::string path = dir + "/rec";
        writeWholeFile(path, text);
        return std::fopen(path.c_str(), "r");
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> m;
        for (const ScriptedUi::Event& e : sui.events)
            if (e.kind == "message") m.push_back(e.caption + ": " + e.text);
        return m;
    }
};

TEST_F(Plotter, ShippedFileHoldsTheThreeModels)
{
    FILE* f = std::fopen(sourcePath("data/PPLOT").c_str(), "r");
    ASSERT_NE(f, nullptr);
    const char* names[3] = {"HP7475A", "APPLE410", "COMREX"};
    for (int model = 0; model < 3; ++model) {
        _plotset p{};
        // The model number counts records from the stream's position, so each read starts again at
        // the top.
        std::rewind(f);
        ASSERT_EQ(readpplot(f, model, p), PPLOT_OK) << model;
        EXPECT_STREQ(p.model, names[model]);
        // The order of the records is part of the contract: the number ppmodelof derives from the
        // record must be the position it was read from.
        EXPECT_EQ(ppmodelof(p), model);
        EXPECT_GT(p.upi, 0);
        EXPECT_GT(p.centrex, 0);
        EXPECT_NE(p.start[0], '\0');
    }
    std::fclose(f);
}

TEST_F(Plotter, RecordFieldsAndLongLines)
{
    // The first record's name line is far longer than any line buffer: it is still one line,
    // and the over-long words are cut to their fields.
    const std::string longname(300, 'X');
    // A record is five lines: name, centre and units, finish position, pen type with six commands,
    // start and end. The second record ends its lines with CR LF, and no carriage return may reach
    // a field, as the comparison with END shows.
    FILE* f = open(longname + "\n1 2 3\n4 5\n1 a b c d e f\nS E\n"
                   "MODEL2\r\n5000 3750 1016\r\n10 20\r\n2 PUXXXXXXXX PD ;; PU VS SP\r\nSTARTCOMMAND-TOO-LONG END\r\n");
    ASSERT_NE(f, nullptr);
    _plotset p{};
    ASSERT_EQ(readpplot(f, 1, p), PPLOT_OK);
    EXPECT_STREQ(p.model, "MODEL2");
    EXPECT_DOUBLE_EQ(p.centrex, 5000);
    EXPECT_DOUBLE_EQ(p.centrey, 3750);
    EXPECT_DOUBLE_EQ(p.upi, 1016);
    EXPECT_DOUBLE_EQ(p.finishx, 10);
    EXPECT_DOUBLE_EQ(p.finishy, 20);
    EXPECT_EQ(p.pentype, 2);
    // Ten characters are cut to the six the field keeps; the start command below is cut to twelve
    // in the same way.
    EXPECT_STREQ(p.penup, "PUXXXX");
    EXPECT_STREQ(p.pendown, "PD");
    EXPECT_STREQ(p.term, ";;");
    EXPECT_STREQ(p.raise, "PU");
    EXPECT_STREQ(p.penspeed, "VS");
    EXPECT_STREQ(p.change, "SP");
    EXPECT_STREQ(p.start, "STARTCOMMAND");
    EXPECT_STREQ(p.end, "END");
    std::rewind(f);
    _plotset q{};
    ASSERT_EQ(readpplot(f, 0, q), PPLOT_OK);
    EXPECT_EQ(std::strlen(q.model), 20u);
    std::fclose(f);
}

TEST_F(Plotter, DamagedRecordsKeepWhatWasRead)
{
    struct Case { const char* text; double upi; const char* note; };
    // Each case fails at a different line. What was read before the failure stays in the record:
    // in the second, the x stops the third number, so upi keeps its initial 0. An empty line
    // counts as a line of the record and is not skipped.
    const Case cases[] = {
        {"HPGL\n1 2 3\n", 3, "file ends inside the record"},
        {"HPGL\n1 2 x\n4 5\n1 a b c d e f\nS E\n", 0, "a real that is no number"},
        {"HPGL\n1 2 3\n\n1 a b c d e f\nS E\n", 3, "an empty line"},
        {"HPGL\n1 2 3\n4 5\n1 a b\nS E\n", 3, "commands missing"},
    };
    for (const Case& c : cases) {
        FILE* f = open(c.text);
        _plotset p{};
        EXPECT_EQ(readpplot(f, 0, p), PPLOT_READERR) << c.note;
        EXPECT_STREQ(p.model, "HPGL") << c.note;
        EXPECT_DOUBLE_EQ(p.upi, c.upi) << c.note;
        std::fclose(f);
    }
    FILE* f = open("HPGL\n1 2 3\n4 5\n1 a b c d e f\nS E\n");
    _plotset p{};
    EXPECT_EQ(readpplot(f, 1, p), PPLOT_READERR) << "no second record";
    std::fclose(f);
}

TEST_F(Plotter, GetDataLoadsOnceAndCanBeRetried)
{
    _plotset& p = wxgen.plotset;
    p.modelchoice = PP_NONE;
    // No file: the failure is reported and the model is not taken as loaded.
    getpltr(PP_APPLE);
    // The second call repeats the error because the first left modelchoice at PP_NONE; had it
    // stored PP_APPLE, this call would return silently.
    getpltr(PP_APPLE);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Error opening PPLOT", "Error: Error opening PPLOT"}));
    EXPECT_EQ(p.modelchoice, PP_NONE);

    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    writepplot(readWholeFile(sourcePath("data/PPLOT")));
    sui.events.clear();
    getpltr(PP_APPLE);
    EXPECT_TRUE(messages().empty());
    EXPECT_STREQ(p.model, "APPLE410");
    EXPECT_EQ(p.modelchoice, PP_APPLE);
    // Reading leaves the working directory where it was.
    char after[512];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);

    // The same model again reads nothing: a changed name stays.
    copystr(p.model, "EDITED");
    getpltr(PP_APPLE);
    EXPECT_STREQ(p.model, "EDITED");

    // The file opens but gives no record for this choice, so the message is the one for reading,
    // not for opening.
    getpltr(PP_OTHER);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Error reading PPLOT"}));
    getpltr(PP_NONE);
    EXPECT_EQ(p.pentype, 0);
    EXPECT_EQ(p.modelchoice, PP_NONE);
}

TEST_F(Plotter, SettingsDialogDecisions)
{
    _plotset& p = wxgen.plotset;
    struct Case { int pentype; const char* name; int model; };
    // Pen type 0 means no plotter whatever the name says. Otherwise the name decides, and case
    // matters: HPGL and HP7475A both give PP_HPGL, while hpgl counts as another model.
    const Case cases[] = {
        {0, "HPGL", PP_NONE}, {1, "HPGL", PP_HPGL}, {2, "HP7475A", PP_HPGL}, {2, "hpgl", PP_OTHER},
        {1, "APPLE410", PP_APPLE}, {1, "COMREX", PP_COMREX}, {1, "MINE", PP_OTHER},
    };
    for (const Case& c : cases) {
        p.pentype = c.pentype;
        copystr(p.model, c.name);
        PpsetDlg d;
        ppsetopen(d);
        EXPECT_EQ(d.model, c.model) << c.name;
        EXPECT_EQ(p.modelchoice, c.model) << c.name;
    }

    PpsetDlg d;
    ppsetopen(d);
    d.model = PP_NONE;
    copystr(d.name, "TYPED");
    d.pennum = 3;
    // With no plotter chosen the typed name is dropped for None and the pen type becomes 0, but
    // the pen number is still stored.
    ppsetok(d);
    EXPECT_STREQ(p.model, "None");
    EXPECT_EQ(p.pentype, 0);
    EXPECT_EQ(p.pennum, 3);

    // The OK before set the pen type to 0, so it is made a real one again before the other models
    // are tried.
    p.pentype = 1;
    d.model = PP_OTHER;
    ppsetok(d);
    EXPECT_STREQ(p.model, "TYPED");
    d.model = PP_HPGL;
    copystr(d.name, "IGNORED");
    // The typed name is taken only for PP_OTHER; here the name from the previous OK has to
    // survive.
    ppsetok(d);
    EXPECT_STREQ(p.model, "TYPED");
}

TEST_F(Plotter, CommandsDialogRoundTrip)
{
    _plotset& p = wxgen.plotset;
    p.centrex = 5150;
    p.centrey = 3825;
    p.pentype = 0;
    PpcommDlg d;
    ppcommopen(d);
    // The dialog shows the full extent, twice the stored centre: 2 * 5150 = 10300. OK halves it
    // again, so opening and accepting must not move the centre.
    EXPECT_DOUBLE_EQ(d.maxx, 10300);
    EXPECT_DOUBLE_EQ(d.maxy, 7650);
    ppcommok(d);
    EXPECT_DOUBLE_EQ(p.centrex, 5150);
    EXPECT_DOUBLE_EQ(p.centrey, 3825);
    EXPECT_EQ(p.pentype, 1);   // OK always leaves a pen type of 1 or 2
    // The list position counts from 0 and the pen type from 1, so item 1 is stored as 2.
    d.penitem = 1;
    copystr(d.start, "IN;");
    ppcommok(d);
    EXPECT_EQ(p.pentype, 2);
    EXPECT_STREQ(p.start, "IN;");
}

}  // namespace
