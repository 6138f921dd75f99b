// The powder command in the real program: the settings dialog driven as a user would, the
// pattern window drawn on screen (pixels checked against the computed reflection list), the
// read-out under the mouse, refusals that keep the dialog open, and the window's bookkeeping.
#include "tests/gui/patternwindow.h"
#include "tests/gui/choicefit.h"

#include "diffraction/gui/cpowder.h"
#include "diffraction/gui/dopowder.h"
#include "diffraction/gui/powderdc.h"
#include "diffraction/gui/powframe.h"
#include "diffraction/powderplot.h"
#include "files/vlxfile.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace guitest;
using patterntest::client;
using patterntest::Host;
using patterntest::mouse;

namespace {

Host& host() { return patterntest::host(wxT("Powder host")); }

// Keeps a picture where POWDER_SHOTS names a directory, to look at by eye.
void keep(wxWindow* w, const char* name) { patterntest::keep(w, "POWDER_SHOTS", name); }

void loadnacl()
{
    ASSERT_EQ(rdfile(VELDRIX_SOURCE_DIR "/tests/data/diffraction/nacl.vlx"), 1);
    bc.irec = 0;
    bc.winrect[WIN_POWDER] = _winpos{40, 40, 720, 520, 0};
}

// Fills the powder dialog: the defaults with what edit changes, then OK.
Handler powderdialog(std::function<void(wxDialog*)> edit)
{
    return answerDialog("Powder Diffraction", [edit](wxDialog* d) {
        select(d, ID_POW_WHICH, 0);
        select(d, ID_POW_OUTPUT, 1);
        if (edit) edit(d);
        if (getenv("POWDER_SHOTS")) keep(d, "powder-dialog.png");
    }, ID_DLG_OK);
}

// What the window's paint draws, drawn by the same drawer into a bitmap of its client size.
wxImage painted(powframe* w)
{
    const int rec = bc.irec;
    bc.irec = w->irec;
    const wxImage im = patterntest::offscreen(wxdmspec, w->GetClientSize());
    bc.irec = rec;
    im.SaveFile(wxString::FromUTF8((patterntest::shotdir("POWDER_SHOTS") + "/powder-painted.png").c_str()),
                wxBITMAP_TYPE_PNG);
    return im;
}

bool dark(const wxImage& im, int x, int y)
{
    if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return false;
    return im.GetRed(x, y) < 128 && im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128;
}

bool red(const wxImage& im, int x, int y)
{
    return im.GetRed(x, y) > 200 && im.GetGreen(x, y) < 80 && im.GetBlue(x, y) < 80;
}

// The strongest reflection of the input structure at the first wavelength, as the listing
// gives it the relative intensity 100.
const _hklrec& strongest()
{
    int best = 0;
    for (int i = 1; i < bc.nrefl[0]; ++i)
        if (form[0][i].inten[0] > form[0][best].inten[0]) best = i;
    return form[0][best];
}

// The powder command over the host window. The loop runs a moment afterwards: the modal
// watcher forgets the dialog it answered only when it sees no modal window, and the next
// dialog, built at the same stack address, would otherwise look like the one it answered.
int powdercommand()
{
    const int rc = dopowder(host().frame);
    pump(100);
    return rc;
}

powframe* opengraph(std::function<void(wxDialog*)> edit)
{
    expect(powderdialog(edit));
    EXPECT_EQ(powdercommand(), 0);
    EXPECT_TRUE(waitHandled());
    Host& h = host();
    powframe* w = showpowderwindow(h.frame, h.slot, h.open);
    EXPECT_TRUE(waitFor([w] { return w->IsShown(); }));
    return w;
}

} // namespace

TEST(PowderWindow, DrawsTheCurveWhereTheListingPutsTheStrongestPeak)
{
    loadnacl();
    powframe* w = opengraph([](wxDialog* d) {
        select(d, ID_POW_GRAPH, 1);
        check(d, ID_POW_INDEX, false);   // no labels above the peaks: the curve is the highest ink
    });
    const wxImage im = patterntest::openedandpainted(w, host(), wxT("Powder Diffraction Pattern - Original Atoms"));
    keep(w, "powder-curve.png");

    const wxSize cs = w->GetClientSize();
    const PowderLayout L = powderlayout(cs.x, cs.y, 72, 0);
    const _hklrec& s = strongest();
    const int xs = L.xof(s.tth[0]), ytop = L.y0 - static_cast<int>(std::lround(L.ysc));
    // The highest ink of the data area is the top of the strongest peak.
    int bx = -1, by = cs.y;
    for (int y = L.top; y < L.y0 && bx < 0; ++y)
        for (int x = L.x0; x < cs.x; ++x)
            if (dark(im, x, y)) {
                bx = x;
                by = y;
                break;
            }
    EXPECT_NEAR(bx, xs, 2) << "peak " << s.h << s.k << s.l << " at " << s.tth[0];
    EXPECT_NEAR(by, ytop, 2);
    // The baseline of the curve away from any peak, and the frame lines.
    EXPECT_TRUE(dark(im, L.xof(2.0), L.y0));
    EXPECT_TRUE(dark(im, L.xof(25.0), L.top - L.m));
    EXPECT_TRUE(dark(im, L.xof(25.0), L.y0 + L.m));

    // Before the pointer comes over the drawing the read-out has no reading.
    char empty[96];
    powderreadoutempty(empty, sizeof empty);
    EXPECT_EQ(w->GetStatusBar()->GetStatusText(0).utf8_string(), empty);

    // The read-out over the peak.
    mouse(w, wxEVT_MOTION, xs, (L.y0 + ytop) / 2);
    const std::string text = w->GetStatusBar()->GetStatusText(0).utf8_string();
    double tth = 0, d = 0, inten = 0;
    ASSERT_EQ(sscanf(text.c_str(), "2-theta:%lf  d-spacing:%lf  Intensity: %lf", &tth, &d, &inten), 3) << text;
    EXPECT_NEAR(tth, s.tth[0], 1.0 / L.xsc + 0.01) << text;
    EXPECT_NEAR(d, s.dsp, 0.01) << text;
    EXPECT_NEAR(inten, 50.0, 0.5) << text;
    // Clicks change nothing.
    mouse(w, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_EQ(w->GetStatusBar()->GetStatusText(0).utf8_string(), text);
    // The pointer leaves the drawing: no reading again.
    mouse(w, wxEVT_LEAVE_WINDOW, cs.x + 5, 10);
    EXPECT_EQ(w->GetStatusBar()->GetStatusText(0).utf8_string(), empty);
}

TEST(PowderWindow, APaintOutOfMemoryShowsANoteAndTheProgramGoesOn)
{
    loadnacl();
    powframe* w = opengraph(nullptr);
    patterntest::checkmemorynote(w, "POWDER_SHOTS", "powder");
}

TEST(PowderWindow, BarsFixedScaleAndKa1Ka2RepaintTheOpenWindow)
{
    loadnacl();
    powframe* first = dynamic_cast<powframe*>(host().slot);
    powframe* w = opengraph([](wxDialog* d) {
        select(d, ID_POW_GRAPH, 0);
        select(d, ID_POW_SCALING, 1);
        setText(d, ID_POW_DEGINCH, wxT("8"));
        check(d, ID_POW_RAD0 + 1, true);   // Ka1/Ka2
        check(d, ID_POW_INDEX, true);
    });
    if (first) {
        EXPECT_EQ(w, first) << "the open window is repainted, not opened again";
    }
    EXPECT_EQ(bc.radmode, 1);
    EXPECT_EQ(bc.nwave, 2);
    // Under the virtual display a second capture of the same window shows its first picture
    // again, though the window has painted anew: the check draws what the paint draws, with
    // the paint's own drawer, at the window's client size.
    const wxSize cs = w->GetClientSize();
    const wxImage im = painted(w);
    const PowderLayout L = powderlayout(cs.x, cs.y, 72, 0);
    EXPECT_EQ(L.xsc, 9.0) << "8 degrees per inch at 72 dots per inch";
    const _hklrec& s = strongest();
    const int xs = L.xof(s.tth[0]);
    EXPECT_TRUE(dark(im, xs, L.y0 - static_cast<int>(L.ysc / 2))) << "the strongest bar at " << xs;
    EXPECT_TRUE(dark(im, xs, L.y0 - static_cast<int>(L.ysc) + 1));
    int redpix = 0;
    for (int y = L.top; y < L.y0; ++y)
        for (int x = L.x0; x < cs.x; ++x) redpix += red(im, x, y);
    EXPECT_GT(redpix, 20) << "Ka2 bars in red";
}

TEST(PowderWindow, RefusedEntriesKeepTheDialogOpen)
{
    loadnacl();
    struct Case { std::function<void(wxDialog*)> bad; const char* message; std::function<void(wxDialog*)> mend; };
    const Case cases[] = {
        {[](wxDialog* d) { check(d, ID_POW_RAD0 + 4, true); setText(d, ID_POW_NLAMBDA, wxT("0")); },
         "The neutron wavelength must be above 0",
         [](wxDialog* d) { setText(d, ID_POW_NLAMBDA, wxT("1.594")); }},
        {[](wxDialog* d) { check(d, ID_POW_RAD0 + 3, true); setText(d, ID_POW_XLAMBDA, wxT("0")); },
         "The specified X-ray wavelength must be above 0",
         [](wxDialog* d) { setText(d, ID_POW_XLAMBDA, wxT("1.2")); }},
        {[](wxDialog* d) { check(d, ID_POW_RAD0, true); setText(d, ID_POW_TTHMIN, wxT("50")); setText(d, ID_POW_TTHMAX, wxT("20")); },
         "The 2-theta maximum must be above the 2-theta minimum",
         [](wxDialog* d) { setText(d, ID_POW_TTHMAX, wxT("90")); }},
    };
    for (const Case& c : cases) {
        expect(powderdialog(c.bad));
        expect(answerMessage(c.message, wxID_OK));
        expect(answerDialog("Powder Diffraction", c.mend, ID_DLG_OK));
        EXPECT_EQ(powdercommand(), 0) << c.message;
        EXPECT_TRUE(waitHandled());
        EXPECT_GT(bc.nrefl[0], 0);
    }
    EXPECT_EQ(bc.radmode, 0);
    EXPECT_EQ(bc.tthmax, 90.0);
    EXPECT_TRUE(unexpected().empty());

    // The transformed structure has no atoms: refused, and the selector stays where it was.
    bc.irec = 0;
    expect(powderdialog([](wxDialog* d) { select(d, ID_POW_WHICH, 1); }));
    expect(answerMessage("No transformed atoms - cannot do diffraction", wxID_OK));
    EXPECT_EQ(powdercommand(), -1);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.irec, 0);

    // Cancel changes nothing.
    const double before = bc.tthmax;
    expect(answerDialog("Powder Diffraction", [](wxDialog* d) { setText(d, ID_POW_TTHMAX, wxT("33")); }, ID_DLG_CANCEL));
    EXPECT_EQ(powdercommand(), -1);
    EXPECT_EQ(bc.tthmax, before);
}

// The radiation choice shows its entries whole ("Cu 1.54", not "Cu ..."), each one selectable.
TEST(PowderDialog, RadiationChoiceShowsItsEntriesWhole)
{
    loadnacl();
    std::vector<std::string> shown;
    expect(answerDialog("Powder Diffraction", [&shown](wxDialog* d) {
        wxChoice* c = findAs<wxChoice>(d, ID_POW_TARGET);
        choicetest::expectfits(c, "radiation choice");
        if (!c) return;
        for (unsigned i = 0; i < c->GetCount(); ++i) shown.push_back(std::string(c->GetString(i).utf8_str()));
    }, ID_DLG_CANCEL));
    EXPECT_EQ(powdercommand(), -1);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(shown, (std::vector<std::string>{"Cr 2.29", "Fe 1.94", "Co 1.79", "Ni 1.66", "Cu 1.54", "Mo 0.71",
                                               "Ag 0.56"}));
}

TEST(PowderWindow, ListingIsWrittenInTheInstallDirectory)
{
    loadnacl();
    const std::string path = instdir() + "/Powder1.vlt";
    unlink(path.c_str());
    expect(powderdialog([](wxDialog* d) { select(d, ID_POW_OUTPUT, 0); }));
    EXPECT_EQ(powdercommand(), 1);
    EXPECT_EQ(access(path.c_str(), R_OK), 0);
    if (chdir(instdir().c_str()) != 0) ADD_FAILURE() << "cannot go back to the install directory";
}

// The window's menus and status bar; a print keeps paints off while it runs; closing stores
// the geometry and clears the host's records.
TEST(PowderWindow, PrintSuppressesPaintsAndClosingClearsTheRecords)
{
    loadnacl();
    Host& h = host();
    powframe* w = h.open ? dynamic_cast<powframe*>(h.slot) : opengraph(nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(patterntest::menutext(w), std::string(patterntest::FILEWINDOWMENUS) +
                                             "&Help tear-off\n"
                                             "  24561 &About VELDRIX... | Show about dialog\n"
                                             "  18823 &VELDRIX Help Topics... | Show Help Topics\n");
    ASSERT_TRUE(w->GetStatusBar());
    EXPECT_EQ(w->GetStatusBar()->GetFieldsCount(), 1);
    // Whatever the print command shows is cancelled; the window paints again afterwards.
    expect(answer(wxID_CANCEL));
    menu(w, ID_PAT_PRINT);
    EXPECT_TRUE(waitHandled());
    EXPECT_FALSE(wxgen.outset.norepaint);

    // The client area is stored: it is what the window opens with again.
    w->SetClientSize(wxSize(640, 450));
    pump(200);
    const wxPoint pos = w->GetPosition();
    menu(w, ID_PAT_CLOSE);
    EXPECT_TRUE(waitFor([&h] { return !h.open; }));
    EXPECT_EQ(h.slot, nullptr) << "the main window's pointer is cleared with the flag";
    EXPECT_EQ(bc.winrect[WIN_POWDER].width, 640);
    EXPECT_EQ(bc.winrect[WIN_POWDER].height, 450);
    EXPECT_EQ(bc.winrect[WIN_POWDER].x, pos.x);
}
