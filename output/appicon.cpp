// The program's icon drawn through the drawing interface (see appicon.h).
#include "output/appicon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point { double x, y, depth; };

// The cell's corner (u, v, w) of the unit cube, turned to an oblique view and fitted to size.
Point view(double u, double v, double w, double size)
{
    // A turn of 28 degrees about the vertical, then a tilt of 18 degrees towards the viewer.
    const double a = 28.0 * M_PI / 180.0, t = 18.0 * M_PI / 180.0;
    const double x = u - 0.5, y = v - 0.5, z = w - 0.5;
    const double x1 = x * std::cos(a) + y * std::sin(a);
    const double y1 = -x * std::sin(a) + y * std::cos(a);
    const double up = z * std::cos(t) - y1 * std::sin(t);
    const double depth = y1 * std::cos(t) + z * std::sin(t);   // larger is farther
    const double s = 0.52 * size;
    return {0.5 * size + s * x1, 0.5 * size - s * up, depth};
}

// A shaded sphere: rings from the rim colour to a highlight up and left of the centre.
void sphere(Drawing& d, const Point& p, double r, const double rgb[3])
{
    const int rings = 12;
    for (int i = 0; i < rings; ++i) {
        const double f = static_cast<double>(i) / rings;          // 0 at the rim
        const double light = 0.15 + 0.85 * f * f;
        d.colour(rgb[0] + (1 - rgb[0]) * light * 0.8 - 0.25 * (1 - f) * rgb[0],
                 rgb[1] + (1 - rgb[1]) * light * 0.8 - 0.25 * (1 - f) * rgb[1],
                 rgb[2] + (1 - rgb[2]) * light * 0.8 - 0.25 * (1 - f) * rgb[2]);
        const double ri = r * (1.0 - 0.8 * f);
        d.circle(p.x - 0.3 * r * f, p.y - 0.3 * r * f, ri, true);
    }
    d.grey(0.15);
    d.pen(r * 0.06);
    d.circle(p.x, p.y, r, false);
}

}  // namespace

void drawappicon(Drawing& d, double size)
{
    Point corner[8];
    for (int k = 0; k < 8; ++k) corner[k] = view(k & 1, (k >> 1) & 1, (k >> 2) & 1, size);
    // The twelve edges: pairs of corners that differ in one bit.
    struct Edge { int a, b; double depth; };
    Edge edges[12];
    int n = 0;
    for (int k = 0; k < 8; ++k)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(k & bit)) edges[n++] = {k, k | bit, 0.5 * (corner[k].depth + corner[k | bit].depth)};
    const double centre = view(0.5, 0.5, 0.5, size).depth;

    const double pen = size * 0.035;
    auto drawedges = [&](bool back) {
        d.grey(0.2);
        d.pen(pen);
        for (const Edge& e : edges)
            if ((e.depth > centre) == back) d.line(corner[e.a].x, corner[e.a].y, corner[e.b].x, corner[e.b].y);
    };
    drawedges(true);

    // Corner atoms (blue-grey) and the body centre (amber), farthest first.
    struct Atom { Point p; double r; int kind; };
    Atom atoms[9];
    for (int k = 0; k < 8; ++k) atoms[k] = {corner[k], size * 0.085, 0};
    atoms[8] = {view(0.5, 0.5, 0.5, size), size * 0.15, 1};
    std::sort(atoms, atoms + 9, [](const Atom& a, const Atom& b) { return a.p.depth > b.p.depth; });
    const double blue[3] = {0.16, 0.36, 0.72}, amber[3] = {0.90, 0.52, 0.08};
    bool front = false;
    for (const Atom& a : atoms) {
        // The front edges pass over the body centre and under the front corners.
        if (!front && a.p.depth < centre) {
            drawedges(false);
            front = true;
        }
        sphere(d, a.p, a.r, a.kind ? amber : blue);
    }
    if (!front) drawedges(false);
}
