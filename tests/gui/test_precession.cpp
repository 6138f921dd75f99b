// The precession photograph in the real program: the settings dialog driven as a user would
// (refusals keep it open, Cancel stores nothing), the window drawn on screen (spots and
// absent marks where the computed picture puts them), the click read-out in "Reflection
// Data", and the window's bookkeeping when it closes.
#include "tests/gui/patternwindow.h"
#include "tests/gui/choicefit.h"

#include "diffraction/gui/cprecess.h"
#include "diffraction/gui/precessdc.h"
#include "diffraction/gui/preframe.h"
#include "diffraction/precess.h"
#include "files/vlxfile.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace guitest;
using patterntest::client;
using patterntest::Host;
using patterntest::mouse;

namespace {

Host& host() { return patterntest::host(wxT("Precession host")); }

// Keeps a picture where PRECESSION_SHOTS names a directory, to look at by eye.
void keep(wxWindow* w, const char* name) { patterntest::keep(w, "PRECESSION_SHOTS", name); }

void load(const char* rel)
{
    ASSERT_EQ(rdfile((std::string(VELDRIX_SOURCE_DIR "/") + rel).c_str()), 1);
    bc.irec = 0;
    if (symm[0].nsym == 0) {
        symm[0].symsrc = 0;
        setisyst();
        assignsym(0);
    }
    bc.winrect[WIN_PRECESS] = _winpos{60, 60, 700, 640, 0};
    bc.diffont.size = 10;
}

// Fills the dialog: axes, level and flags as a user sets them, then presses button id.
Handler precessdialog(int hax, int oax, const char* level, bool ext, int id = ID_DLG_OK,
                      std::function<void(wxDialog*)> more = nullptr)
{
    return answerDialog("Precession Pattern", [=](wxDialog* d) {
        select(d, ID_PRE_WHICH, 0);
        select(d, ID_PRE_HAX, hax);
        select(d, ID_PRE_OAX, oax);
        setText(d, ID_PRE_LEVEL, wxString::FromUTF8(level));
        setText(d, ID_PRE_ANGLE, wxT("30"));
        setText(d, ID_PRE_FILM, wxT("60"));
        select(d, ID_PRE_RAD, 5);
        select(d, ID_PRE_SCALING, 0);
        check(d, ID_PRE_EXT, ext);
        check(d, ID_PRE_LP, true);
        check(d, ID_PRE_GRID, true);
        if (more) more(d);
        if (getenv("PRECESSION_SHOTS")) keep(d, "precession-dialog.png");
    }, id);
}

int rundialog()
{
    int r = 0;
    {
        Cprecess dlg;
        r = dlg.dodialog(host().frame);
    }
    // The modal watcher must see the dialog gone before the next one opens: the next dialog
    // object may take this one's address, and the watcher would take it for the one it has
    // already answered.
    pump(250);
    return r;
}

bool dark(const wxImage& im, int x, int y)
{
    if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return false;
    return im.GetRed(x, y) < 100 && im.GetGreen(x, y) < 100 && im.GetBlue(x, y) < 100;
}

bool white(const wxImage& im, int x, int y)
{
    return im.GetRed(x, y) > 230 && im.GetGreen(x, y) > 230 && im.GetBlue(x, y) > 230;
}

bool red(const wxImage& im, int x, int y)
{
    return im.GetRed(x, y) > 180 && im.GetGreen(x, y) < 90 && im.GetBlue(x, y) < 90;
}

preframe* openwindow()
{
    Host& h = host();
    if (h.open && h.slot) {
        h.slot->Refresh(true);
        return dynamic_cast<preframe*>(h.slot);
    }
    preframe* w = openprecesswindow(h.frame, bc.irec, "Precession Pattern - Original Atoms", bc.winrect[WIN_PRECESS],
                                    &h.open, &h.slot);
    EXPECT_TRUE(waitFor([w] { return w->IsShown(); }));
    return w;
}

// The message box of a click: its caption and text, answered with OK.
Handler readout(std::string& caption, std::string& text)
{
    return [&caption, &text](Modal& m) {
        caption = m.title;
        text = m.text;
        respond(m, wxID_OK);
    };
}

} // namespace

// The monoclinic h0l layer: spots where the computed picture has them, red absent marks for
// the c glide, and a click on a spot that reads its reflection (left and right alike).
TEST(PrecessionWindow, DrawsTheLayerAndReadsAClickedSpot)
{
    load("tests/data/precession/mono.vlx");
    expect(precessdialog(0, 2, "0", true));
    ASSERT_EQ(rundialog(), 1);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(bc.prehax, 0);
    EXPECT_EQ(bc.preoax, 2);
    EXPECT_EQ(bc.pre3ax, 1);
    EXPECT_EQ(bc.prelambda, 0.7107);
    EXPECT_EQ(bc.preext, 1);

    preframe* w = openwindow();
    const wxImage im = patterntest::openedandpainted(w, host(), wxT("Precession Pattern - Original Atoms"));
    keep(w, "precession-mono-h0l.png");

    // The same picture as the paint computed it.
    const wxSize cs = w->GetClientSize();
    PrecessPicture p;
    ASSERT_EQ(precesspicture(cs.x, cs.y, 1, 72.0, 0, false, p), 1);
    ASSERT_TRUE(p.defined);
    int spots = 0, marks = 0, seenspots = 0, seenmarks = 0;
    const PrecessSpot* big = nullptr;
    for (const PrecessSpot& s : p.spots) {
        if (s.absent) {
            ++marks;
            // A white disc with a red rim.
            seenmarks += white(im, s.X, s.Y) && (red(im, s.X + s.r, s.Y) || red(im, s.X - s.r, s.Y));
            EXPECT_TRUE(s.k == 0 && s.l % 2 != 0) << s.h << " " << s.k << " " << s.l;
        } else {
            ++spots;
            seenspots += dark(im, s.X, s.Y);
            if (!big || s.r > big->r) big = &s;
        }
    }
    EXPECT_GT(marks, 5);
    EXPECT_EQ(seenspots, spots) << "every spot is a black square at its point";
    EXPECT_GE(seenmarks, marks - 1);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(dark(im, big->X + big->r, big->Y - big->r)) << "a square spot reaches its corner";
    EXPECT_TRUE(dark(im, p.x0, p.y0)) << "the origin disc";

    // The header's three lines sit at the top left.
    int ink = 0;
    for (int y = 0; y < p.top - p.m; ++y)
        for (int x = p.m; x < 300; ++x) ink += dark(im, x, y);
    EXPECT_GT(ink, 100);

    PrecessSpot want;
    ASSERT_TRUE(precessreadout(0, big->X, big->Y, want));
    char wanttext[256];
    precessreadouttext(want, wanttext, sizeof wanttext);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN}) {
        std::string caption, text;
        expect(readout(caption, text));
        mouse(w, type, big->X + 2, big->Y - 1);
        EXPECT_TRUE(waitHandled());
        EXPECT_EQ(caption, "Reflection Data");
        EXPECT_EQ(text, wanttext);
        char head[64];
        snprintf(head, sizeof head, "Indices: %d  %d  %d \n", big->h, big->k, big->l);
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    }
    EXPECT_EQ(bc.irec, 0);

    // Between lattice points and on the origin nothing is shown.
    mouse(w, wxEVT_LEFT_DOWN, p.x0, p.y0);
    mouse(w, wxEVT_LEFT_DOWN, big->X + static_cast<int>(0.5 * p.layer.a * p.S), big->Y);
    pump(300);
    EXPECT_TRUE(unexpected().empty());
}

// The radiation and axis choices show their entries whole ("Mo 0.71", not "Mo ...").
TEST(PrecessionWindow, APaintOutOfMemoryShowsANoteAndTheProgramGoesOn)
{
    load("tests/data/precession/mono.vlx");
    expect(precessdialog(0, 2, "0", true));
    ASSERT_EQ(rundialog(), 1);
    ASSERT_TRUE(waitHandled());
    preframe* w = openwindow();
    patterntest::checkmemorynote(w, "PRECESSION_SHOTS", "precession");
}

TEST(PrecessionDialog, ChoicesShowTheirEntriesWhole)
{
    load("tests/data/diffraction/nacl.vlx");
    expect(answerDialog("Precession Pattern", [](wxDialog* d) {
        choicetest::expectfits(findAs<wxChoice>(d, ID_PRE_RAD), "radiation choice");
        choicetest::expectfits(findAs<wxChoice>(d, ID_PRE_HAX), "horizontal axis");
        choicetest::expectfits(findAs<wxChoice>(d, ID_PRE_OAX), "other axis");
    }, ID_DLG_CANCEL));
    EXPECT_EQ(rundialog(), 0);
    EXPECT_TRUE(waitHandled());
}

// Refused entries keep the dialog open with a message; Cancel stores nothing, not even the
// structure choice; an upper level is drawn with its blind circle.
TEST(PrecessionWindow, RefusalsCancelAndAnUpperLevel)
{
    load("tests/data/diffraction/nacl.vlx");
    struct Case {
        int hax, oax;
        const char* level;
        std::function<void(wxDialog*)> more;
        const char* message;
    };
    const Case cases[] = {
        {2, 2, "1", nullptr, "Axes must be different"},
        {0, 1, "14", nullptr, "Level 14"},
        {0, 1, "101", nullptr, "Value of 101 is higher than limit of 100"},
        {0, 1, "2.5", nullptr, "'2.5' is invalid"},
        {0, 1, "1", [](wxDialog* d) { setText(d, ID_PRE_ANGLE, wxT("0")); }, "Precession angle"},
        {0, 1, "1", [](wxDialog* d) { setText(d, ID_PRE_FILM, wxT("0")); }, "Crystal-film distance"},
    };
    for (const Case& c : cases) {
        expect(precessdialog(c.hax, c.oax, c.level, true, ID_DLG_OK, c.more));
        expect(answerMessage(c.message, wxID_OK));
        expect(precessdialog(0, 1, "1", true, ID_DLG_OK));   // mended
        EXPECT_EQ(rundialog(), 1) << c.message;
        EXPECT_TRUE(waitHandled()) << c.message;
        EXPECT_EQ(bc.prelevel, 1);
    }
    EXPECT_TRUE(unexpected().empty());

    const int keeprec = bc.irec;
    const double keepangle = bc.preangle;
    expect(precessdialog(1, 2, "3", false, ID_DLG_CANCEL, [](wxDialog* d) {
        select(d, ID_PRE_WHICH, 1);
        setText(d, ID_PRE_ANGLE, wxT("20"));
    }));
    EXPECT_EQ(rundialog(), 0);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.irec, keeprec);
    EXPECT_EQ(bc.preangle, keepangle);
    EXPECT_EQ(bc.prelevel, 1);

    // The open window of the first test repaints with the new settings (its read-out values
    // change). Its pixels are read from an off-screen drawing by the window's own drawer: under
    // the virtual server a second picture in the same place is not always read back from the
    // screen anew.
    Host& h = host();
    if (h.open && h.slot) {
        h.slot->Refresh(true);
        pump(300);
        EXPECT_EQ(precessview(0).level, 1) << "the open window was painted again";
    }
    preframe* w = openwindow();
    pump(300);
    EXPECT_EQ(precessview(0).level, 1);
    const wxSize cs = w->GetClientSize();
    int drawn = 0;
    const wxImage im = patterntest::offscreen(wxprspec, cs, &drawn);
    EXPECT_EQ(drawn, 1);
    im.SaveFile(wxString::FromUTF8(patterntest::shotdir("PRECESSION_SHOTS") + "/precession-nacl-hk1.png"),
                wxBITMAP_TYPE_PNG);
    PrecessPicture p;
    ASSERT_EQ(precesspicture(cs.x, cs.y, 1, 72.0, 0, false, p), 1);
    ASSERT_TRUE(p.blind);
    ASSERT_GT(p.ri, 10);
    EXPECT_TRUE(dark(im, p.x0 + p.ri / 2, p.y0)) << "the blind region is a black disc on the screen";
    for (const PrecessSpot& s : p.spots) {
        EXPECT_EQ(s.l, 1);
        EXPECT_GE(p.cam.lambda * sqrt(s.x * s.x + s.y * s.y), p.cam.rhoi - 1e-12);
    }
}

// Closing stores the geometry and clears the host's flag and pointer; a paint while a print
// is under way draws nothing. The window's menus item by item; it has no status bar.
TEST(PrecessionWindow, CloseClearsTheRecordsItWasGiven)
{
    load("tests/data/diffraction/nacl.vlx");
    expect(precessdialog(0, 1, "0", false));
    ASSERT_EQ(rundialog(), 1);
    preframe* w = openwindow();
    Host& h = host();
    ASSERT_TRUE(h.open);
    EXPECT_EQ(patterntest::menutext(w), std::string(patterntest::FILEWINDOWMENUS) +
                                             "&Help\n"
                                             "  18823 &VELDRIX Help Topics...\tCtrl+H | Show Help Topics\n"
                                             "  -\n"
                                             "  24561 &About VELDRIX...\tCtrl+A | Show about dialog\n");
    EXPECT_EQ(w->GetStatusBar(), nullptr);

    wxgen.outset.norepaint = true;
    wxgen.outset.rasbwflag = 1;
    const PrecessView before = precessview(0);
    w->SetSize(w->GetSize() + wxSize(37, 0));
    w->Refresh();
    w->Update();
    pump(300);
    EXPECT_EQ(wxgen.outset.rasbwflag, 0);
    EXPECT_EQ(precessview(0).x0, before.x0) << "no drawing while the flag is set";
    wxgen.outset.norepaint = false;

    // The client area is stored: it is what the window opens with again.
    const wxPoint pos = w->GetPosition();
    const wxSize size = w->GetClientSize();
    menu(w, ID_PAT_CLOSE);
    EXPECT_TRUE(waitFor([&h] { return !h.open; }));
    EXPECT_EQ(h.slot, nullptr);
    EXPECT_EQ(bc.winrect[WIN_PRECESS].x, pos.x);
    EXPECT_EQ(bc.winrect[WIN_PRECESS].y, pos.y);
    EXPECT_EQ(bc.winrect[WIN_PRECESS].width, size.x);
    EXPECT_EQ(bc.winrect[WIN_PRECESS].height, size.y);
}


// The window opens again where it was closed: its first reopening does not move it (under a
// window manager too, which places the frame around the window).
TEST(PrecessionWindow, OpensAgainWhereItWasClosed)
{
    load("tests/data/diffraction/nacl.vlx");
    expect(precessdialog(0, 1, "0", false));
    ASSERT_EQ(rundialog(), 1);
    Host& h = host();
    std::vector<wxPoint> at;
    std::vector<wxSize> sizes;
    for (int k = 0; k < 3; ++k) {
        preframe* w = openwindow();
        ASSERT_TRUE(h.open);
        waitFor([w] { return gtk_widget_get_mapped(GTK_WIDGET(w->GetHandle())); }, 3000);
        pump(400);
        at.push_back(w->GetPosition());
        sizes.push_back(w->GetClientSize());
        menu(w, ID_PAT_CLOSE);
        EXPECT_TRUE(waitFor([&h] { return !h.open; }));
        pump(200);
    }
    EXPECT_EQ(at[1], at[0]) << "the first reopening moved the window";
    EXPECT_EQ(at[2], at[1]);
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[1]);
}
