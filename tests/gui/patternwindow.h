// Steps the tests of the two pattern windows share: a stand-in for the main window, the client
// area as it is on screen, the picture a window's own drawer makes off the screen, mouse
// events sent to a window, and pictures kept to look at.
#ifndef VELDRIX_TESTS_GUI_PATTERNWINDOW_H
#define VELDRIX_TESTS_GUI_PATTERNWINDOW_H

#include "tests/gui/support/guitest.h"

#include "diffraction/gui/patternframe.h"
#include "framework/jobstate.h"
#include "output/drawroom.h"
#include "output/gui/dcdrawing.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace patterntest {

// Stands in for the main window: the parent of the pattern window and the keeper of its
// pointer and open flag.
struct Host {
    wxFrame* frame = nullptr;
    wxFrame* slot = nullptr;
    bool open = false;
};

// The one stand-in of the test program, made titled title at the first call.
inline Host& host(const wxString& title)
{
    static Host h;
    if (!h.frame) h.frame = new wxFrame(nullptr, wxID_ANY, title);
    return h;
}

// The directory that the environment variable var names, else the scratch directory.
inline std::string shotdir(const char* var)
{
    const char* dir = std::getenv(var);
    return dir ? std::string(dir) : guitest::scratch();
}

// Keeps a picture of w as name in the directory of var, to look at by eye.
inline void keep(wxWindow* w, const char* var, const char* name)
{
    EXPECT_TRUE(guitest::screenshot(w, shotdir(var) + "/" + name));
}

// The client area as it is on screen.
inline wxImage client(wxWindow* w)
{
    w->Raise();
    w->Refresh();
    w->Update();
    guitest::pump(400);
    const wxSize s = w->GetClientSize();
    const wxPoint o = w->ClientToScreen(wxPoint(0, 0));
    wxBitmap bmp(s.x, s.y, 24);
    {
        wxMemoryDC mem(bmp);
        wxScreenDC screen;
        mem.Blit(0, 0, s.x, s.y, &screen, o.x, o.y);
    }
    return bmp.ConvertToImage();
}

// Checks that w, a window of the input structure, is the host's open window titled title, and
// takes its client area from a paint made while the other structure is current: the paint
// draws the window's own structure and leaves the selector as it found it.
inline wxImage openedandpainted(wxFrame* w, const Host& h, const wxString& title)
{
    EXPECT_TRUE(h.open);
    EXPECT_EQ(h.slot, w);
    EXPECT_EQ(w->GetTitle(), title);
    bc.irec = 1;
    const wxImage im = client(w);
    EXPECT_EQ(bc.irec, 1);
    bc.irec = 0;
    return im;
}

// What a paint of size s draws, drawn by the same drawer on white into a bitmap. rc, when
// given, receives the drawer's result.
inline wxImage offscreen(patternframe::Drawer draw, const wxSize& s, int* rc = nullptr)
{
    wxBitmap bmp(s.x, s.y, 24);
    {
        wxMemoryDC mem(bmp);
        mem.SetBackground(*wxWHITE_BRUSH);
        mem.Clear();
        const int r = draw(&mem, s.x, s.y, 0, 72.0, 0);
        if (rc) *rc = r;
    }
    return bmp.ConvertToImage();
}

// A mouse event of type at (x, y) in w's client area, handled by w.
inline void mouse(wxWindow* w, wxEventType type, int x, int y)
{
    wxMouseEvent ev(type);
    ev.SetPosition(wxPoint(x, y));
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
}

// The menu bar of frame as text: a line for each menu (its title, and "tear-off" for that
// style), then a line for each item: its id, label and help string, or "-" for a separator.
// The Window menu's items are the main window's; only their number is given.
inline std::string menutext(wxFrame* frame)
{
    std::string t;
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar) return t;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        wxMenu* menu = bar->GetMenu(m);
        t += bar->GetMenuLabel(m).utf8_string();
        if (menu->GetStyle() & wxMENU_TEAROFF) t += " tear-off";
        t += "\n";
        if (bar->GetMenuLabel(m) == wxT("&Window")) {
            t += "  " + std::to_string(menu->GetMenuItemCount()) + " items\n";
            continue;
        }
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) {
                t += "  -\n";
                continue;
            }
            t += "  " + std::to_string(item->GetId()) + " " + item->GetItemLabel().utf8_string();
            if (!item->GetHelp().empty()) t += " | " + item->GetHelp().utf8_string();
            t += "\n";
        }
    }
    return t;
}

// The File and Window menus of both pattern windows, as menutext gives them.
const char* const FILEWINDOWMENUS = "&File\n"
                                    "  18817 &Close\tCtrl+W\n"
                                    "  -\n"
                                    "  18795 &Print\tCtrl+P\n"
                                    "  18853 &Page Set&up...\n"
                                    "  -\n"
                                    "  18864 PostScript...\n"
                                    "  18863 &Raster File...\n"
                                    "&Window\n"
                                    "  10 items\n";

// The note of a paint that ran out of memory, drawn as the window's paint draws it.
inline int memorynote(wxDC* dc, int w, int h, int, double, int)
{
    DcDrawing d(*dc);
    drawmemorynote(d, w, h);
    return 1;
}

// The dark pixels of a picture: their number and the box around them.
struct Ink {
    int count = 0;
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};
inline Ink ink(const wxImage& im)
{
    Ink k;
    for (int y = 0; y < im.GetHeight(); ++y)
        for (int x = 0; x < im.GetWidth(); ++x)
            if (im.GetRed(x, y) < 128 && im.GetGreen(x, y) < 128 && im.GetBlue(x, y) < 128) {
                ++k.count;
                k.x1 = std::min(k.x1, x);
                k.y1 = std::min(k.y1, y);
                k.x2 = std::max(k.x2, x);
                k.y2 = std::max(k.y2, y);
            }
    return k;
}

// Paints w with every buffer of its drawing refused (as when memory runs out): the window
// shows the note alone, where the note's own drawing puts it, and nothing of the pattern;
// with room again the next paint draws the pattern. Pictures of both are kept as name.
// The client area of w after a fresh paint, from the X server's picture of the screen, which
// it also keeps as name in the directory of var.
inline wxImage painted(wxFrame* w, const char* var, const std::string& name)
{
    w->Raise();
    w->Refresh();
    w->Update();
    guitest::pump(400);
    const std::string path = shotdir(var) + "/" + name;
    EXPECT_TRUE(guitest::screenshot(w, path));
    wxImage shot(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    if (!shot.IsOk()) return wxImage(1, 1);
    const wxPoint o = w->ClientToScreen(wxPoint(0, 0)) - w->GetScreenRect().GetTopLeft();
    const wxSize s = w->GetClientSize();
    return shot.GetSubImage(wxRect(o, s).Intersect(wxRect(shot.GetSize())));
}

inline void checkmemorynote(wxFrame* w, const char* var, const std::string& name)
{
    setdrawlimit(1);
    const wxImage note = painted(w, var, name + "-nomemory.png");
    setdrawlimit(0);
    const Ink got = ink(note), want = ink(offscreen(memorynote, w->GetClientSize()));
    ASSERT_GT(want.count, 20) << "the note draws text";
    EXPECT_NEAR(got.count, want.count, want.count / 5 + 5) << "only the note is on screen";
    EXPECT_NEAR(got.x1, want.x1, 2);
    EXPECT_NEAR(got.x2, want.x2, 2);
    EXPECT_NEAR(got.y1, want.y1, 2);
    EXPECT_NEAR(got.y2, want.y2, 2);
    const Ink again = ink(painted(w, var, name + "-again.png"));
    EXPECT_GT(again.y2 - again.y1, 4 * (want.y2 - want.y1)) << "the pattern is drawn again";
}

}  // namespace patterntest

#endif
