// The structure picture window in the real program: opened for rock salt, turned and moved by
// mouse drags, zoomed by the wheel and keys, an atom clicked and named in the status line, and
// the picture written as EPS and as a raster file through the pattern windows' dialogs.
#include "tests/gui/patternwindow.h"

#include "files/vlxfile.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"
#include "framework/gui/validialog.h"   // ID_DLG_OK
#include "output/gui/outlayout.h"
#include "structure/gui/picturecanvas.h"
#include "structure/gui/pictureframe.h"
#include "structure/scene.h"
#include "structure/scenedraw.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/statusbr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace guitest;

namespace {

std::string shots() { return patterntest::shotdir("PICTURE_SHOTS"); }

// A mouse event with the left button held as given.
void mouseat(wxWindow* w, wxEventType type, int x, int y, bool left, bool shift = false)
{
    wxMouseEvent ev(type);
    ev.SetPosition(wxPoint(x, y));
    ev.SetEventObject(w);
    ev.m_leftDown = left;
    ev.m_shiftDown = shift;
    w->GetEventHandler()->ProcessEvent(ev);
}

void typechar(wxWindow* w, int key)
{
    wxKeyEvent ev(wxEVT_CHAR);
    ev.m_keyCode = key;
    ev.m_uniChar = key;
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

double maxdiff(const double* a, const double* b, int n)
{
    double m = 0.0;
    for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(a[i] - b[i]));
    return m;
}

} // namespace

TEST(Picture, RockSaltTurnsZoomsNamesAnAtomAndWritesItsOutputs)
{
    ASSERT_EQ(rdfile(VELDRIX_SOURCE_DIR "/tests/data/diffraction/nacl.vlx"), 1);
    bc.irec = 0;
    bc.bondd1 = 3.0;
    wxFrame* parent = patterntest::host(wxT("Picture host")).frame;
    EXPECT_FALSE(get3D());
    PictureFrame* f = PictureFrame::showpicture(parent);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PictureFrame::showpicture(parent), f) << "a second command raises the open window";
    EXPECT_TRUE(get3D()) << "the three-dimensional view is open";
    PictureCanvas* c = f->canvas();
    ASSERT_TRUE(waitFor([&] { return f->IsShown() && c->GetClientSize().GetWidth() > 100; }));
    pump(300);
    EXPECT_EQ(c->scene().atoms.size(), 27u);
    EXPECT_EQ(c->scene().bonds.size(), 54u);
    patterntest::keep(f, "PICTURE_SHOTS", "picture-start.png");

    // A drag to the right and down turns the picture as the core's turn does.
    double axes[9];
    memcpy(axes, c->view().axes, sizeof axes);
    mouseat(c, wxEVT_LEFT_DOWN, 100, 100, true);
    mouseat(c, wxEVT_MOTION, 140, 120, true);
    mouseat(c, wxEVT_LEFT_UP, 140, 120, false);
    turnview(axes, 40 * 0.5, 20 * 0.5);
    EXPECT_LT(maxdiff(axes, c->view().axes, 9), 1e-12);
    // Shift-drag moves it; the wheel and the keys zoom.
    mouseat(c, wxEVT_LEFT_DOWN, 100, 100, true);
    mouseat(c, wxEVT_MOTION, 110, 95, true, true);
    mouseat(c, wxEVT_LEFT_UP, 110, 95, false);
    EXPECT_DOUBLE_EQ(c->view().shift[0], 10.0);
    EXPECT_DOUBLE_EQ(c->view().shift[1], -5.0);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    c->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_NEAR(c->view().zoom, 1.15, 1e-12);
    typechar(c, '-');
    EXPECT_NEAR(c->view().zoom, 1.0, 1e-12);
    // Key a: the view along a.
    typechar(c, 'a');
    double along[9];
    ASSERT_TRUE(sceneaxisview(c->scene().orth, 0, along));
    EXPECT_LT(maxdiff(along, c->view().axes, 9), 1e-12);
    // Key l turns the labels on and off, and the Labels box shows what the picture does.
    wxCheckBox* labels = findAs<wxCheckBox>(f, ID_PIC_LABELS);
    ASSERT_NE(labels, nullptr);
    const bool before = c->look().labels;
    ASSERT_EQ(labels->GetValue(), before);
    typechar(c, 'l');
    EXPECT_NE(c->look().labels, before);
    EXPECT_EQ(labels->GetValue(), c->look().labels);
    typechar(c, 'L');
    EXPECT_EQ(c->look().labels, before);
    EXPECT_EQ(labels->GetValue(), before);
    mouseat(c, wxEVT_LEFT_DOWN, 100, 100, true);
    mouseat(c, wxEVT_MOTION, 130, 140, true);
    mouseat(c, wxEVT_LEFT_UP, 130, 140, false);
    c->Refresh();
    c->Update();
    pump(300);
    patterntest::keep(f, "PICTURE_SHOTS", "picture-turned.png");

    // A click on the nearest atom names it.
    SceneProjection p;
    projectscene(c->scene(), c->currentview(), p);
    const int near = p.order.back();
    const int x = static_cast<int>(p.x[static_cast<size_t>(near)]), y = static_cast<int>(p.y[static_cast<size_t>(near)]);
    mouseat(c, wxEVT_LEFT_DOWN, x, y, true);
    mouseat(c, wxEVT_LEFT_UP, x, y, false);
    const std::string status = f->GetStatusBar()->GetStatusText().ToStdString();
    EXPECT_EQ(status, sceneatomtext(c->scene().atoms[static_cast<size_t>(near)]));
    EXPECT_NE(status.find("occupancy 1"), std::string::npos) << status;
    // A click beside every atom says nothing.
    mouseat(c, wxEVT_LEFT_DOWN, 1, c->GetClientSize().GetHeight() - 2, true);
    mouseat(c, wxEVT_LEFT_UP, 1, c->GetClientSize().GetHeight() - 2, false);
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(), wxString());

    // EPS through the PostScript dialog: the spheres are vector circles, the heading is there.
    const std::string eps = shots() + "/picture.eps";
    std::remove(eps.c_str());
    expect(answerDialog("Direct PostScript Output - Structure Picture", [](wxDialog* d) {
        select(d, ID_OUT_UNITS, 0);
        select(d, ID_OUT_RADIO1, 1);
        select(d, ID_OUT_OUTTYPE, 1);
        select(d, ID_OUT_ORIENT, 0);
        setText(d, ID_OUT_WIDTH, wxT("1500"));
        setText(d, ID_OUT_HEIGHT, wxT("1500"));
        setText(d, ID_OUT_XOFF, wxT("0"));
        setText(d, ID_OUT_YOFF, wxT("0"));
    }, ID_DLG_OK));
    expect(chooseFile(eps));
    menu(f, ID_PIC_POSTSC);
    ASSERT_TRUE(waitHandled());
    pump(100);
    const std::string text = readWholeFile(eps);
    EXPECT_NE(text.find("%%BoundingBox: 18 396 378 756"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("F m -3 m"), std::string::npos);
    EXPECT_NE(text.find("arc"), std::string::npos);
    EXPECT_EQ(text.find("image"), std::string::npos) << "no bitmap in the EPS";

    // A raster file through the raster dialog.
    const std::string png = shots() + "/picture-raster.png";
    std::remove(png.c_str());
    expect(answerDialog("Raster (Bitmap) File - ", [](wxDialog* d) {
        select(d, ID_OUT_RADIO1, 3);
        select(d, ID_OUT_UNITS, 0);
        setText(d, ID_RAS_WIDTH, wxT("400"));
        setText(d, ID_RAS_HEIGHT, wxT("300"));
        setText(d, ID_OUT_DPU, wxT("1"));
    }, ID_DLG_OK));
    expect(chooseFile(png));
    menu(f, ID_PIC_RASTER);
    ASSERT_TRUE(waitHandled());
    pump(100);
    wxImage img;
    ASSERT_TRUE(img.LoadFile(wxString::FromUTF8(png.c_str())));
    EXPECT_EQ(img.GetWidth(), 400);
    EXPECT_EQ(img.GetHeight(), 300);
    // Something coloured was drawn (the Na spheres are violet, the Cl green).
    int coloured = 0;
    for (int yy = 0; yy < img.GetHeight(); yy += 3)
        for (int xx = 0; xx < img.GetWidth(); xx += 3)
            if (std::abs(img.GetRed(xx, yy) - img.GetGreen(xx, yy)) > 60) ++coloured;
    EXPECT_GT(coloured, 200);

    // The window opens again at the size it was closed at.
    f->SetSize(900, 620);
    pump(200);
    const wxSize closedat = f->GetClientSize();
    f->Close(true);
    pump(200);
    EXPECT_EQ(PictureFrame::current(), nullptr);
    EXPECT_FALSE(get3D());
    PictureFrame* again = PictureFrame::showpicture(parent);
    ASSERT_NE(again, nullptr);
    pump(200);
    EXPECT_EQ(again->GetClientSize(), closedat) << "reopened at the size it was closed at";
    again->Close(true);
    pump(200);
    EXPECT_EQ(PictureFrame::current(), nullptr);
    EXPECT_TRUE(unexpected().empty());
}
