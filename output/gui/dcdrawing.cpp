// The drawing interface on a toolkit device context (see dcdrawing.h).
#include "output/gui/dcdrawing.h"

#include "framework/gui/wxui.h"   // towx

#include <wx/brush.h>
#include <wx/graphics.h>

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

DcDrawing::~DcDrawing()
{
    flush();
    dc_.SetPen(*wxBLACK_PEN);
}

void DcDrawing::flush()
{
    if (verticals_.empty()) return;
    std::sort(verticals_.begin(), verticals_.end(), [](const Vertical& a, const Vertical& b) {
        return a.x != b.x ? a.x < b.x : a.y1 < b.y1;
    });
    Vertical run = verticals_[0];
    for (size_t i = 1; i <= verticals_.size(); ++i) {
        if (i < verticals_.size() && verticals_[i].x == run.x && verticals_[i].y1 <= run.y2) {
            run.y2 = std::max(run.y2, verticals_[i].y2);
            continue;
        }
        dc_.DrawLine(run.x, run.y1, run.x, run.y2);
        if (i < verticals_.size()) run = verticals_[i];
    }
    verticals_.clear();
}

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

void DcDrawing::line(double x1, double y1, double x2, double y2)
{
    const int X1 = px(x1), Y1 = px(y1), X2 = px(x2), Y2 = px(y2);
    if (X1 == X2 && !dashed_) {
        const Vertical v = {X1, std::min(Y1, Y2), std::max(Y1, Y2)};
        // Lines of one column come one after the other in a sorted reflection list: one that
        // overlaps the line before it joins it at once.
        if (!verticals_.empty()) {
            Vertical& last = verticals_.back();
            if (last.x == v.x && v.y1 <= last.y2 && last.y1 <= v.y2) {
                last.y1 = std::min(last.y1, v.y1);
                last.y2 = std::max(last.y2, v.y2);
                return;
            }
        }
        verticals_.push_back(v);
        return;
    }
    dc_.DrawLine(X1, Y1, X2, Y2);
}

namespace {

// A polyline's points with each run of points that share one coordinate (x for along == 0, y
// for along == 1) cut to its first, lowest, highest and last: the same segments are covered.
std::vector<wxPoint> cutruns(const std::vector<wxPoint>& in, int along)
{
    auto same = [along](const wxPoint& a, const wxPoint& b) { return along == 0 ? a.x == b.x : a.y == b.y; };
    auto key = [along](const wxPoint& p) { return along == 0 ? p.y : p.x; };
    std::vector<wxPoint> out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        size_t j = i + 1;
        size_t lo = i, hi = i;
        while (j < in.size() && same(in[j], in[i])) {
            if (key(in[j]) < key(in[lo])) lo = j;
            if (key(in[j]) > key(in[hi])) hi = j;
            ++j;
        }
        const size_t keep[4] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
        for (size_t k : keep)
            if (out.empty() || out.back() != in[k]) out.push_back(in[k]);
        i = j;
    }
    return out;
}

} // namespace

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
    // A dashed line's pattern runs along the whole path: it is drawn as given.
    if (!dashed_) pts = cutruns(cutruns(pts, 0), 1);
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
    if (angle == 0.0) {
        dc_.DrawText(t, px(ax), px(ay));
    } else if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) {
        // The device context's own rotated text measures every text again for its bounding
        // box, which nothing here reads: a pattern's hundreds of labels are drawn directly.
        gc->DrawText(t, px(ax), px(ay), a);
    } else {
        dc_.DrawRotatedText(t, px(ax), px(ay), angle);
    }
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
    flush();
    width_ = std::max(1, px(width));
    applypen();
}

void DcDrawing::grey(double v)
{
    flush();
    const unsigned char g = level(v);
    colour_ = wxColour(g, g, g);
    applypen();
}

void DcDrawing::colour(double r, double g, double b)
{
    flush();
    colour_ = wxColour(level(r), level(g), level(b));
    applypen();
}

void DcDrawing::dash(double on, double off)
{
    flush();
    auto clamp = [](double v) { return static_cast<wxDash>(std::max(1L, std::min(100L, std::lround(std::fabs(v))))); };
    dashes_[0] = clamp(on);
    dashes_[1] = clamp(off);
    dashed_ = true;
    applypen();
}

void DcDrawing::solid()
{
    flush();
    dashed_ = false;
    applypen();
}
