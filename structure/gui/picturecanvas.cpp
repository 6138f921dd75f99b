// The drawing area of the structure picture (see picturecanvas.h).
#include "structure/gui/picturecanvas.h"

#include "output/gui/dcdrawing.h"
#include "output/rasterdrawing.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <cstdlib>

namespace {

// Degrees of turn per pixel of a drag; zoom step of a wheel notch or key.
const double TURNPERPIXEL = 0.5;
// Zooming out divides by this step, so one notch in and one out cancel unless a limit was hit;
// five notches in give about 2.01 times the size.
const double ZOOMSTEP = 1.15;
// A press and release closer than this is a click, not a drag.
const int CLICKSLOP = 3;

} // namespace

wxBEGIN_EVENT_TABLE(PictureCanvas, wxPanel)
    EVT_PAINT(PictureCanvas::OnPaint)
    EVT_SIZE(PictureCanvas::OnSize)
    EVT_LEFT_DOWN(PictureCanvas::OnLeftDown)
    EVT_LEFT_UP(PictureCanvas::OnLeftUp)
    EVT_MOTION(PictureCanvas::OnMotion)
    EVT_MOUSEWHEEL(PictureCanvas::OnWheel)
    EVT_CHAR(PictureCanvas::OnChar)
wxEND_EVENT_TABLE()

PictureCanvas::PictureCanvas(wxWindow* parent, std::function<void(const std::string&)> tell)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      tell_(std::move(tell))
{
    // wxAutoBufferedPaintDC needs this style: the background is then left to OnPaint, which clears
    // it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void PictureCanvas::setscene(const Scene& s)
{
    scene_ = s;
    // A fresh view drops the zoom and shift of the previous scene. The axes come after the copy,
    // because they are computed from the new scene's orth.
    view_ = SceneView();
    sceneaxisview(scene_.orth, 6, view_.axes);
    Refresh();
}

void PictureCanvas::axisview(int which)
{
    // Views 0 to 5 replace only the axes and keep zoom and shift; 6 also puts those two back.
    if (which == 6) {
        view_.zoom = 1.0;
        view_.shift[0] = view_.shift[1] = 0.0;
    }
    sceneaxisview(scene_.orth, which, view_.axes);
    Refresh();
}

void PictureCanvas::zoomby(double factor)
{
    view_.zoom *= factor;
    // The limits apply after the multiplication: at 48 a step in gives 55.2, held at 50, and a
    // step out from there gives about 43.5, not 48.
    if (view_.zoom < 0.05) view_.zoom = 0.05;
    if (view_.zoom > 50.0) view_.zoom = 50.0;
    Refresh();
}

SceneView PictureCanvas::currentview() const
{
    // The size goes into a copy, so view_ itself does not carry it. At least one pixel each way
    // keeps the raster image from being empty when the window has no area.
    SceneView v = view_;
    const wxSize s = GetClientSize();
    v.width = s.GetWidth() > 1 ? s.GetWidth() : 1;
    v.height = s.GetHeight() > 1 ? s.GetHeight() : 1;
    return v;
}

void PictureCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const SceneView v = currentview();
    // The projection is kept in proj_, so that a later click is tested against what was last
    // painted.
    projectscene(scene_, v, proj_);
    // The shapes into one image in memory, handed to the toolkit at once; the texts over it.
    RasterDrawing r(static_cast<int>(v.width), static_cast<int>(v.height));
    drawscene(r, scene_, v, proj_, look_);
    // The final true tells wxImage that the pixels are not its own to free; they stay with r,
    // which must outlive image.
    wxImage image(r.width(), r.height(), r.pixels(), true);
    dc.DrawBitmap(wxBitmap(image), 0, 0);
    DcDrawing d(dc);
    // The texts must follow the bitmap, which would otherwise cover them.
    r.replaytexts(d);
}

void PictureCanvas::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}

void PictureCanvas::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    last_ = event.GetPosition();
    dragging_ = true;
    moved_ = false;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // canvas.
    CaptureMouse();
}

void PictureCanvas::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture()) ReleaseMouse();
    const bool click = dragging_ && !moved_;
    dragging_ = false;
    if (!click) return;
    const int i = sceneatomat(proj_, event.GetX(), event.GetY());
    // A negative index means no atom was hit; the empty text then clears the status line.
    tell_(i < 0 ? std::string() : sceneatomtext(scene_.atoms[static_cast<size_t>(i)]));
}

void PictureCanvas::OnMotion(wxMouseEvent& event)
{
    if (!dragging_ || !event.LeftIsDown()) return;
    const wxPoint p = event.GetPosition();
    const int dx = p.x - last_.x, dy = p.y - last_.y;
    // Until the slop is exceeded last_ stays at the press point, so slow movement adds up. A move
    // of 3 pixels does nothing; at 4 the drag starts with the whole distance, a turn of 2 degrees.
    // From then on single pixels count, and returning to the start no longer makes a click.
    if (!moved_ && std::abs(dx) <= CLICKSLOP && std::abs(dy) <= CLICKSLOP) return;
    moved_ = true;
    last_ = p;
    if (event.ShiftDown()) {
        view_.shift[0] += dx;
        view_.shift[1] += dy;
    } else {
        turnview(view_.axes, dx * TURNPERPIXEL, dy * TURNPERPIXEL);
    }
    Refresh();
}

void PictureCanvas::OnWheel(wxMouseEvent& event)
{
    // A zero wheel delta would divide by zero. Only the sign of the result is used, one zoom step
    // per event.
    const int notches = event.GetWheelDelta() ? event.GetWheelRotation() / event.GetWheelDelta() : 0;
    if (notches > 0) zoomby(ZOOMSTEP);
    else if (notches < 0) zoomby(1.0 / ZOOMSTEP);
}

void PictureCanvas::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case '+':
    case '=':
        zoomby(ZOOMSTEP);
        break;
    case '-':
        zoomby(1.0 / ZOOMSTEP);
        break;
    case 'a': axisview(0); break;
    case 'b': axisview(1); break;
    case 'c': axisview(2); break;
    case 'A': axisview(3); break;
    case 'B': axisview(4); break;
    case 'C': axisview(5); break;
    case 'r':
    case 'R': axisview(6); break;
    case 'l':
    case 'L':
        look_.labels = !look_.labels;
        // The callback is optional, hence the test before the call.
        if (lookchanged) lookchanged();
        Refresh();
        break;
    default:
        event.Skip();
    }
}
