// The drawing interface on a toolkit device context (see dcdrawing.h).
#include "output/gui/dcdrawing.h"

#include "framework/gui/wxui.h"   // towx

#include <wx/brush.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int px(double v) { return static_cast<int>(std::lround(v)); }

unsigned char level(double v)
{
    const double c = std::max(0.0, std::min(1.0, std::isfinite(v) ? v : 0.0));
    return static_cast<unsigned char>(std::lround(255.0 * c));
}

} // namespace

DcDrawing::DcDrawing(wxDC& dc) : dc_(dc), colour_(0, 0, 0)
{
    dashes_[0] = dashes_[1] = 3;
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    applypen();
}

DcDrawing::~DcDrawing() { dc_.SetPen(*wxBLACK_PEN); }

void DcDrawing::applypen()
{
    wxPen p(colour_, width_, dashed_ ? wxPENSTYLE_USER_DASH : wxPENSTYLE_SOLID);
    if (dashed_) p.SetDashes(2, dashes_);
    dc_.SetPen(p);
    dc_.SetTextForeground(colour_);
}

void DcDrawing::applyfont()
{
    if (!fontdirty_) return;
    fontdirty_ = false;
    // A point is 1/72 inch: the size in device units at the device's resolution.
    const wxSize ppi = dc_.GetPPI();
    const double res = ppi.y > 0 ? ppi.y : 72.0;
    double pt = size_ * 72.0 / res;
    if (!(pt >= 1.0)) pt = 1.0;
    wxFont f(wxFontInfo().Family(wxFONTFAMILY_ROMAN).Bold(bold_));
    if (!face_.empty()) f.SetFaceName(face_);
    f.SetFractionalPointSize(pt);
    dc_.SetFont(f);
    wxCoord w = 0, h = 0, descent = 0;
    dc_.GetTextExtent(wxT("0"), &w, &h, &descent);
    height_ = h;
    ascent_ = h - descent;
    for (double& c : widths_) c = -1.0;
}

double DcDrawing::charwidth(unsigned char c)
{
    if (widths_[c] < 0.0) {
        wxCoord w = 0, h = 0;
        dc_.GetTextExtent(wxString(static_cast<wxChar>(c)), &w, &h);
        widths_[c] = w;
    }
    return widths_[c];
}

void DcDrawing::line(double x1, double y1, double x2, double y2) { dc_.DrawLine(px(x1), px(y1), px(x2), px(y2)); }

void DcDrawing::polyline(const double* x, const double* y, int n)
{
    if (!x || !y || n < 2) return;
    std::vector<wxPoint> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const wxPoint p(px(x[i]), px(y[i]));
        if (!pts.empty() && pts.back() == p) continue;
        pts.push_back(p);
    }
    if (pts.size() == 1) pts.push_back(pts.back());
    dc_.DrawLines(static_cast<int>(pts.size()), pts.data());
}

void DcDrawing::circle(double x, double y, double r, bool filled)
{
    dc_.SetBrush(filled ? wxBrush(colour_) : *wxTRANSPARENT_BRUSH);
    dc_.DrawCircle(px(x), px(y), px(std::fabs(r)));
}

void DcDrawing::rect(double x, double y, double w, double h, bool filled)
{
    dc_.SetBrush(filled ? wxBrush(colour_) : *wxTRANSPARENT_BRUSH);
    dc_.DrawRectangle(px(x), px(y), px(w), px(h));
}

void DcDrawing::text(double x, double y, const char* s, double angle, int align)
{
    if (!s || !*s) return;
    applyfont();
    const wxString t = towx(s);
    const double w = align == DRAW_LEFT ? 0.0 : textwidth(s);
    const double a = angle * M_PI / 180.0;
    const double along = align == DRAW_CENTRE ? -0.5 * w : align == DRAW_RIGHT ? -w : 0.0;
    const double ascent = ascent_;
    // The toolkit places a text by the top left corner of its unturned box; turning by the
    // angle counter-clockwise takes the text direction to (cos, -sin) and "down" to (sin, cos).
    const double ax = x + along * std::cos(a) - ascent * std::sin(a);
    const double ay = y - along * std::sin(a) - ascent * std::cos(a);
    if (angle == 0.0) dc_.DrawText(t, px(ax), px(ay));
    else dc_.DrawRotatedText(t, px(ax), px(ay), angle);
}

double DcDrawing::textwidth(const char* s)
{
    if (!s || !*s) return 0.0;
    applyfont();
    double w = 0.0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (*p >= 128) {
            // Beyond ASCII the characters are measured together, as the text is drawn.
            wxCoord tw = 0, th = 0;
            dc_.GetTextExtent(towx(s), &tw, &th);
            return tw;
        }
        w += charwidth(*p);
    }
    return w;
}

double DcDrawing::textheight()
{
    applyfont();
    return height_;
}

void DcDrawing::font(double size, bool bold)
{
    size_ = std::fabs(size);
    bold_ = bold;
    fontdirty_ = true;
}

void DcDrawing::face(const char* name)
{
    face_ = name ? towx(name) : wxString();
    fontdirty_ = true;
}

void DcDrawing::pen(double width)
{
    width_ = std::max(1, px(width));
    applypen();
}

void DcDrawing::grey(double v)
{
    const unsigned char g = level(v);
    colour_ = wxColour(g, g, g);
    applypen();
}

void DcDrawing::colour(double r, double g, double b)
{
    colour_ = wxColour(level(r), level(g), level(b));
    applypen();
}

void DcDrawing::dash(double on, double off)
{
    auto clamp = [](double v) { return static_cast<wxDash>(std::max(1L, std::min(100L, std::lround(std::fabs(v))))); };
    dashes_[0] = clamp(on);
    dashes_[1] = clamp(off);
    dashed_ = true;
    applypen();
}

void DcDrawing::solid()
{
    dashed_ = false;
    applypen();
}
