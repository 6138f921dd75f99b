// Long work in the real program: a full-cell transformation of a large cell shows the progress
// dialog once it has run a moment, and a click on the dialog's Cancel (a real pointer click,
// which only an update that serves the toolkit's events can take) stops it: the transformed
// atoms and the listing of the run before stay as they were, a message says so, and no thread
// was started meanwhile. A short run shows no dialog.
#include "tests/gui/support/guitest.h"

#include "files/vlxfile.h"           // rdfile
#include "framework/bounded.h"       // copystr
#include "framework/gui/progressdlg.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"     // deleteinp
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/transform.h"     // doconvert
#include "symmetry/assignsym.h"      // setisyst, assignsym
#include "symmetry/crystalrec.h"
#include "tests/support/threadcount.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>


#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

// The installed interface, watching the progress dialog: once it is up, its Cancel button is
// clicked with the pointer (once), and the most threads seen while the work ran are kept.
class CancelClicker : public UserInterface {
public:
    explicit CancelClicker(UserInterface& outer) : outer_(outer) {}
    void message(const char* text, const char* caption) override { outer_.message(text, caption); }
    int ask(const char* text, const char* caption, int buttons) override { return outer_.ask(text, caption, buttons); }
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override { return outer_.chooseFile(req, path, size); }
    int chooseDataSet(const char (*names)[32], int count) override { return outer_.chooseDataSet(names, count); }
    void busy(bool on) override { outer_.busy(on); }
    void progressBegin(const char* what, double total) override { outer_.progressBegin(what, total); }
    void progressEnd() override { outer_.progressEnd(); }
    bool progressStep(const char* what, double done, double total) override
    {
        const bool go = outer_.progressStep(what, done, total);
        ++steps;
        if (progresswindow()) ++withdialog;
        if (steps == 1) {
            firstdepth = progressdepth();
            firstcanstop = progresscanstop();
        }
        const int t = threadsnow();
        if (t > most) most = t;
        wxWindow* dlg = progresswindow();
        if (dlg && dlg->IsShown()) {
            shown = true;
            if (!go) stoppedbyclick = clicked;
            if (!clicked && shot.empty()) {
                // A look at the dialog as the user sees it, then the click.
                const char* shots = getenv("VELDRIX_SHOTS");
                shot = (shots && *shots ? std::string(shots) : scratch()) + "/progress.png";
                if (!screenshot(dlg, shot)) shot = "-";
            }
            if (!clicked) {
                wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
                if (cancel) {
                    const wxRect r = cancel->GetScreenRect();
                    wxUIActionSimulator sim;
                    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
                    sim.MouseClick();
                    clicked = true;
                }
            }
        }
        return go;
    }
    int most = 0, steps = 0, withdialog = 0, firstdepth = 0;
    bool firstcanstop = false;
    bool shown = false, clicked = false, stoppedbyclick = false;
    std::string shot;

private:
    UserInterface& outer_;
};

class ProgressDlg : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        clearSeen();
        dir = scratch();
        deleteinp();
        ASSERT_TRUE(rdfile((std::string(VELDRIX_SOURCE_DIR) + "/tests/data/structure/nacl.vlx").c_str()));
        if (symm[0].nsym == 0) {
            bc.irec = 0;
            setisyst();
            assignsym(0);
        }
        copystr(wxgen.docpath, (dir + "/nacl.vlx").c_str());
        copystr(wxgen.docname, "nacl.vlx");
        for (double& t : bc.trns) t = 0.0;
        for (double& t : bc.trnx) t = 0.0;
        bc.applymode = 2;
        bc.newsym = -1;
        bc.atomtol = 0.01;
    }
    void TearDown() override
    {
        pump(100);
        EXPECT_TRUE(unexpected().empty()) << unexpected()[0].title << " " << unexpected()[0].text;
        progressshowms = 1000;
        deleteinp();
    }
    void matrix(double n)
    {
        const double m[9] = {n, 0, 0, 0, n, 0, 0, 0, n};
        memcpy(bc.xmat, m, sizeof bc.xmat);
    }
};

}  // namespace

TEST_F(ProgressDlg, CancelStopsAFullCellTransformationAndKeepsTheRunBefore)
{
    // The run before: the doubled cell, its atoms and its listing.
    matrix(2);
    ASSERT_TRUE(doconvert());
    const std::string listing = bc.listpath;
    const std::string before = readWholeFile(listing);
    ASSERT_NE(before.find("Transforming all atoms in unit cells"), std::string::npos);
    const int count = bc.newcnt;
    ASSERT_GT(count, 0);
    const std::vector<_atrec> atoms(inat[1], inat[1] + count);
    const _symm rec = symm[1];

    // A cell of 64,000 positions, long enough for the dialog to be clicked once it shows.
    progressshowms = 0;   // at once: how long the run takes depends on the machine's load
    matrix(20);
    CancelClicker clicker(ui());
    UserInterface* outer = &ui();
    setUi(&clicker);
    expect(answerMessage("Transform stopped - the structure, its listings and files are as they were before", wxID_OK));
    const int threadsbefore = threadsnow();
    bool done = true;
    {
        UiBusy busy;
        done = doconvert();
    }
    setUi(outer);
    EXPECT_TRUE(waitHandled());
    EXPECT_FALSE(done) << "the run was stopped";
    EXPECT_TRUE(clicker.shown) << "the progress dialog was shown (" << clicker.steps << " steps, "
                               << clicker.withdialog << " with the dialog; at the first, " << clicker.firstdepth
                               << " pieces of work, " << (clicker.firstcanstop ? "" : "not ") << "to be stopped)";
    EXPECT_TRUE(clicker.clicked);
    EXPECT_TRUE(clicker.stoppedbyclick) << "the click on Cancel stopped the run";
    EXPECT_NE(clicker.shot, "-") << "screenshot of the progress dialog";
    EXPECT_EQ(progresswindow(), nullptr) << "the dialog is gone";
    EXPECT_LE(clicker.most, threadsbefore) << "no thread started while the work ran";

    EXPECT_EQ(readWholeFile(listing), before) << "the listing of the run before stays";
    ASSERT_EQ(bc.newcnt, count);
    EXPECT_EQ(memcmp(inat[1], atoms.data(), sizeof(_atrec) * count), 0) << "the transformed atoms stay";
    EXPECT_EQ(memcmp(&symm[1], &rec, sizeof rec), 0) << "the transformed record stays";
    EXPECT_EQ(uc, nullptr);
    EXPECT_EQ(nc, nullptr);
}

TEST_F(ProgressDlg, AShortRunShowsNoDialog)
{
    matrix(2);
    CancelClicker clicker(ui());
    UserInterface* outer = &ui();
    setUi(&clicker);
    const bool done = doconvert();
    setUi(outer);
    EXPECT_TRUE(done);
    EXPECT_FALSE(clicker.shown);
    EXPECT_EQ(bc.newcnt, 64) << "the doubled rock-salt cell in P1";
}
