// The GUI test harness itself: the real start-up window is up, and the modal watcher answers
// message boxes, questions, dialogs and file choosers met inside real modal loops.
#include "tests/gui/support/guitest.h"

#include "framework/ui.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <fstream>

using namespace guitest;

TEST(Harness, StartupWindowIsUp)
{
    EXPECT_NE(frameTitled("VELDRIX Startup Window"), nullptr);
}

// Each answer is queued before the call that opens the box, because ask and message return only
// once the box has been answered; queued afterwards, it would come too late.
TEST(Harness, AnswersQuestionsAndMessages)
{
    struct Case { int press; int want; };
    // The same three-button question is asked once per button, so a press of wxID_NO, for
    // instance, must come back as UI_NO and not as a raw wx id.
    for (Case c : {Case{wxID_YES, UI_YES}, Case{wxID_NO, UI_NO}, Case{wxID_CANCEL, UI_CANCEL}}) {
        expect(answerMessage("Save changes?", c.press));
        EXPECT_EQ(ui().ask("Save changes?", "Save changes to file:", UI_BTN_YES_NO_CANCEL), c.want);
    }
    expect(answerMessage("Done", wxID_OK));
    ui().message("Done", "Message");
    EXPECT_EQ(seen().back().title, "Message") << seen().back().text;
    // An answer left in the queue would be given to a later, unrelated box.
    EXPECT_EQ(pending(), 0u);
}

TEST(Harness, FillsAndEndsADialog)
{
    wxDialog dlg(nullptr, wxID_ANY, wxT("Probe Dialog"));
    wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxTextCtrl(&dlg, 7001, wxT("")));
    s->Add(new wxButton(&dlg, wxID_OK, wxT("OK")));
    s->Add(new wxButton(&dlg, wxID_CANCEL, wxT("Cancel")));
    dlg.SetSizerAndFit(s);
    // The text goes in while the modal loop runs, before OK ends it. The dialog is on the stack
    // and outlives ShowModal, so the field can still be read below.
    expect(answerDialog("Probe", [](wxDialog* d) { setText(d, 7001, wxT("typed")); }, wxID_OK));
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_EQ(getText(&dlg, 7001), wxT("typed"));
}

// Dialogs made one after another on the stack often share an address; each must be met as new.
TEST(Harness, AnswersDialogsThatReuseAnAddress)
{
    for (int i = 0; i < 3; ++i) {
        wxDialog dlg(nullptr, wxID_ANY, wxT("Again"));
        wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
        s->Add(new wxButton(&dlg, wxID_OK, wxT("OK")));
        dlg.SetSizerAndFit(s);
        // With no fill function, the handler only presses OK.
        expect(answerDialog("Again", nullptr, wxID_OK));
        EXPECT_EQ(dlg.ShowModal(), wxID_OK) << i;
        expect(answerMessage("next", wxID_YES));
        EXPECT_EQ(ui().ask("next", "", UI_BTN_YES_NO), UI_YES) << i;
    }
    EXPECT_TRUE(unexpected().empty());
}

TEST(Harness, ChoosesFilesToOpenAndSave)
{
    const std::string dir = scratch();
    const std::string existing = dir + "/in.cif";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the chooser opens.
    std::ofstream(existing) << "data_x\n";
    char path[512] = "";
    UiFileRequest open;
    open.title = "Open";
    open.dir = dir.c_str();
    expect(chooseFile(existing));
    ASSERT_TRUE(ui().chooseFile(open, path, sizeof path));
    EXPECT_EQ(std::string(path), existing);

    UiFileRequest save;
    save.title = "Save";
    save.dir = dir.c_str();
    save.save = true;
    expect(chooseFile(dir + "/out.cif"));
    // path still holds the in.cif name from the first choice, so the comparison below also shows
    // that this call replaced it.
    ASSERT_TRUE(ui().chooseFile(save, path, sizeof path));
    EXPECT_EQ(std::string(path), dir + "/out.cif");
}

TEST(Harness, ClosesAnUnexpectedWindow)
{
    clearSeen();
    // No answer is queued here: the watcher must end the question itself, which ask reports as
    // UI_CANCEL.
    EXPECT_EQ(ui().ask("Nobody answers", "", UI_BTN_YES_NO_CANCEL), UI_CANCEL);
    ASSERT_EQ(unexpected().size(), 1u);
    EXPECT_EQ(unexpected()[0].text, "Nobody answers");
}

TEST(Harness, TakesAScreenshot)
{
    const std::string png = scratch() + "/startup.png";
    ASSERT_TRUE(screenshot(frameTitled("VELDRIX Startup Window"), png));
    // Reading the file back shows that it decodes as a PNG, not merely that something was written.
    wxImage img(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(img.IsOk());
    EXPECT_GT(img.GetWidth(), 100);
}
