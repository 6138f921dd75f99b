// A drawing on a buffer of pixels in memory (see rasterdrawing.h).
#include "output/rasterdrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamping comes before the scaling, so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
unsigned char byte(double v)
{
    const double c = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    return static_cast<unsigned char>(std::lround(c * 255.0));
}

} // namespace

// The buffer is sized from the clamped w_ and h_, which works because both are declared before px_
// in the class. Filling every byte with 255 makes the image white.
RasterDrawing::RasterDrawing(int width, int height)
    : w_(width > 1 ? width : 1), h_(height > 1 ? height : 1),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 3, 255)
{
}

// The colour is kept twice: as bytes for dot() and span() to write, and as the given doubles for
// text() to store, so that a replayed text is not rounded to bytes.
void RasterDrawing::colour(double r, double g, double b)
{
    rgb_[0] = r;
    rgb_[1] = g;
    rgb_[2] = b;
    c_[0] = byte(r);
    c_[1] = byte(g);
    c_[2] = byte(b);
}

void RasterDrawing::dot(int x, int y)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    unsigned char* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 3];
    p[0] = c_[0];
    p[1] = c_[1];
    p[2] = c_[2];
}

// The pixels of row y whose centres lie in [x0, x1].
void RasterDrawing::span(int y, double x0, double x1)
{
    if (y < 0 || y >= h_ || !(x1 >= x0)) return;
    // Pixel x has its centre at x + 0.5, hence the halves. With x0 = 2.3 and x1 = 5.5 this gives 2
    // to 5, the centres 2.5 to 5.5. Limits stay doubles until clamped to the image.
    const double lo = std::max(0.0, std::ceil(x0 - 0.5)), hi = std::min(static_cast<double>(w_ - 1), std::floor(x1 - 0.5));
    if (!(hi >= lo)) return;
    unsigned char* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(lo)) * 3];
    for (int x = static_cast<int>(lo); x <= static_cast<int>(hi); ++x, p += 3) {
        p[0] = c_[0];
        p[1] = c_[1];
        p[2] = c_[2];
    }
}

void RasterDrawing::circle(double x, double y, double r, bool filled)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !(r > 0.0)) return;
    if (x + r < 0 || y + r < 0 || x - r > w_ || y - r > h_) return;
    // Clamped as doubles: a sphere zoomed far past the frame has rows no int holds.
    const int y0 = static_cast<int>(std::max(0.0, std::ceil(y - r - 0.5)));
    const int y1 = static_cast<int>(std::min(static_cast<double>(h_ - 1), std::floor(y + r - 0.5)));
    // The outline grows inward from r and is at least one pixel wide; a pen wider than the radius
    // gives 0, a full disc.
    const double inner = filled ? 0.0 : std::max(0.0, r - std::max(1.0, pen_));
    for (int row = y0; row <= y1; ++row) {
        const double dy = row + 0.5 - y;
        const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
        // Rows beyond the inner circle cross the ring in one piece; the others are split into a
        // left and a right part around the hole.
        if (filled || inner <= std::fabs(dy)) {
            span(row, x - half, x + half);
        } else {
            const double in = std::sqrt(std::max(0.0, inner * inner - dy * dy));
            span(row, x - half, x - in);
            span(row, x + in, x + half);
        }
    }
}

void RasterDrawing::line(double x1, double y1, double x2, double y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::max(std::fabs(dx), std::fabs(dy));
    const double half = 0.5 * std::max(1.0, pen_);
    // Clipped to the image by its steps: a line far off the image costs its length only once.
    const int steps = static_cast<int>(std::min(len, 4.0 * (w_ + h_))) + 1;
    const bool wide = half > 0.75;
    for (int k = 0; k <= steps; ++k) {
        const double t = steps ? static_cast<double>(k) / steps : 0.0;
        const double x = x1 + dx * t, y = y1 + dy * t;
        // Besides saving work, this keeps the coordinates small enough for the int casts below.
        if (x < -half - 1 || y < -half - 1 || x > w_ + half + 1 || y > h_ + half + 1) continue;
        if (!wide) {
            // floor sends -0.3 to -1, which dot() rejects; a bare cast would draw it in column 0.
            dot(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
            continue;
        }
        // A thick pen: the crossing of the line at this step, across the minor axis.
        if (std::fabs(dx) >= std::fabs(dy)) {
            const int col = static_cast<int>(std::floor(x));
            if (col < 0 || col >= w_) continue;
            // Same centre rule as span(), but down a column: y = 10.2 with a pen of 3 covers rows
            // 9 to 11.
            for (int row = static_cast<int>(std::ceil(y - half - 0.5)); row <= static_cast<int>(std::floor(y + half - 0.5)); ++row)
                dot(col, row);
        } else {
            span(static_cast<int>(std::floor(y)), x - half, x + half);
        }
    }
}

void RasterDrawing::polyline(const double* x, const double* y, int n)
{
    // Fewer than two points draw nothing.
    for (int i = 1; i < n; ++i) line(x[i - 1], y[i - 1], x[i], y[i]);
}

void RasterDrawing::rect(double x, double y, double w, double h, bool filled)
{
    if (filled) {
        // For y = 2 and h = 3 the rows are 2 to 4. A negative w or h fills nothing, whereas the
        // outline below accepts either sign.
        const int top = static_cast<int>(std::max(0.0, std::ceil(y - 0.5)));
        const int bottom = static_cast<int>(std::min(static_cast<double>(h_ - 1), std::floor(y + h - 0.5)));
        for (int row = top; row <= bottom; ++row) span(row, x, x + w);
        return;
    }
    line(x, y, x + w, y);
    line(x + w, y, x + w, y + h);
    line(x + w, y + h, x, y + h);
    line(x, y + h, x, y);
}

void RasterDrawing::font(double s, bool bold)
{
    NullDrawing::font(s, bold);
    bold_ = bold;
}

void RasterDrawing::text(double x, double y, const char* s, double angle, int align)
{
    if (!s || !*s) return;
    // Colour, size and weight are captured now, since later calls may change them, and the string
    // is copied into the record.
    Text t{x, y, angle, size, {rgb_[0], rgb_[1], rgb_[2]}, align, bold_, s};
    texts_.push_back(t);
}

// Each text sets its own colour and font first, so d is left with those of the last one. The list
// is not emptied, and a second call draws the same texts again.
void RasterDrawing::replaytexts(Drawing& d) const
{
    for (const Text& t : texts_) {
        d.colour(t.rgb[0], t.rgb[1], t.rgb[2]);
        d.font(t.size, t.bold);
        d.text(t.x, t.y, t.s.c_str(), t.angle, t.align);
    }
}
