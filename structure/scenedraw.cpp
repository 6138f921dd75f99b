// Drawing the picture of a structure: every sphere, stick and cell edge is one item placed by
// its depth, so that a painter drawing far to near leaves the nearer over the farther.
#include "structure/scenedraw.h"

#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "output/drawing.h"
#include "output/psdrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

ScenePicture scenepicture;

namespace {

// Thickness of a stick, Angstrom.
const double STICK = 0.12;
// Share of white mixed into the colour of a partly held site.
const double PARTIALWHITE = 0.55;

struct Item {
    double key;       // depth (towards the viewer)
    int kind;         // 0 edge, 1 stick, 2 atom: at one depth edges first, atoms last
    int index;
};

// A point on the sphere of atom i towards atom j, projected.
void surfacepoint(const Scene& s, const SceneView& v, int i, int j, double& x, double& y)
{
    const SceneAtom& a = s.atoms[static_cast<size_t>(i)];
    const SceneAtom& b = s.atoms[static_cast<size_t>(j)];
    double d[3], l = 0.0;
    for (int k = 0; k < 3; ++k) {
        d[k] = b.cart[k] - a.cart[k];
        l += d[k] * d[k];
    }
    l = sqrt(l);
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = a.cart[k] + (l > 0.0 ? d[k] / l * a.radius : 0.0);
    double z;
    sceneproject(s, v, p, x, y, z);
}

void sphere(Drawing& d, double x, double y, double r, const double c[3])
{
    // A dark rim, then discs of lighter colour shrinking towards a highlight up and to the left.
    d.colour(0.55 * c[0], 0.55 * c[1], 0.55 * c[2]);
    d.circle(x, y, r, true);
    int rings = static_cast<int>(r / 3.0);
    rings = rings < 1 ? 1 : (rings > 6 ? 6 : rings);
    for (int k = 0; k <= rings; ++k) {
        const double t = static_cast<double>(k) / (rings + 1);
        const double light = 0.75 * t * t;
        d.colour(c[0] + (1.0 - c[0]) * light, c[1] + (1.0 - c[1]) * light, c[2] + (1.0 - c[2]) * light);
        const double rr = r * (0.92 - 0.75 * t);
        d.circle(x - 0.35 * r * t, y - 0.35 * r * t, rr, true);
    }
}

// Whether an edge piece lies on the cell axis k (1 b, 2 c) through the origin: both ends are
// multiples of that axis's Cartesian vector.
bool onaxis(const Scene& s, const std::array<double, 6>& q, int k)
{
    const double ax[3] = {s.orth[k], s.orth[3 + k], s.orth[6 + k]};
    for (int e = 0; e < 2; ++e) {
        const double* p = &q[static_cast<size_t>(3 * e)];
        const double c[3] = {p[1] * ax[2] - p[2] * ax[1], p[2] * ax[0] - p[0] * ax[2], p[0] * ax[1] - p[1] * ax[0]};
        if (fabs(c[0]) + fabs(c[1]) + fabs(c[2]) > 1e-9 * (1.0 + fabs(ax[0]) + fabs(ax[1]) + fabs(ax[2]))) return false;
    }
    return true;
}

// The cell of the label grid that holds the point x (in cells), kept within a range a cast
// can hold.
int64_t gridcell(double x) { return static_cast<int64_t>(std::floor(std::max(-1e9, std::min(1e9, x)))); }

} // namespace

std::vector<char> scenelabelsshown(const SceneProjection& p)
{
    // An atom whose middle lies under the disc of a nearer one is hidden by it, and so is its
    // label: the picture window draws its texts over the image of the shapes, where a label of
    // a hidden atom would show through the sphere in front. The discs are found through a grid
    // of cells as wide as the largest disc, so that a disc over a point lies in the point's cell
    // or a neighbour; each cell lists its atoms nearest first, so that a search stops at the
    // first atom no nearer than the one asked about.
    const size_t n = p.order.size();
    std::vector<char> shown(n, 1);
    double cell = 1.0;
    for (size_t i = 0; i < n; ++i) cell = std::max(cell, p.r[i]);
    std::vector<size_t> rank(n);
    for (size_t k = 0; k < n; ++k) rank[static_cast<size_t>(p.order[k])] = k;
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> grid;
    for (size_t k = n; k-- > 0;) {
        const size_t j = static_cast<size_t>(p.order[k]);
        grid[{gridcell(p.x[j] / cell), gridcell(p.y[j] / cell)}].push_back(j);
    }
    for (size_t i = 0; i < n; ++i) {
        const int64_t cx = gridcell(p.x[i] / cell), cy = gridcell(p.y[i] / cell);
        for (int64_t dx = -1; dx <= 1 && shown[i]; ++dx)
            for (int64_t dy = -1; dy <= 1 && shown[i]; ++dy) {
                const auto at = grid.find({cx + dx, cy + dy});
                if (at == grid.end()) continue;
                for (size_t j : at->second) {
                    if (rank[j] <= rank[i]) break;   // the rest are no nearer
                    const double ex = p.x[i] - p.x[j], ey = p.y[i] - p.y[j];
                    if (ex * ex + ey * ey < p.r[j] * p.r[j]) {
                        shown[i] = 0;
                        break;
                    }
                }
            }
    }
    return shown;
}

void scenecolour(const SceneAtom& a, double rgb[3])
{
    for (int k = 0; k < 3; ++k) {
        rgb[k] = a.rgb[k] / 255.0;
        if (a.partial) rgb[k] += (1.0 - rgb[k]) * PARTIALWHITE;
    }
}

void sceneheading(const Scene& s, std::string lines[2])
{
    lines[0] = s.title;
    lines[1] = "Space grp: " + s.group;
}

void drawscene(Drawing& d, const Scene& s, const SceneView& v, const SceneProjection& p, const SceneLook& look)
{
    d.grey(1.0);
    d.rect(0, 0, v.width, v.height, true);
    std::vector<Item> items;
    items.reserve(s.atoms.size() + s.bonds.size() + 12);
    double cz[8], cx[8], cy[8];
    for (int i = 0; i < 8; ++i) sceneproject(s, v, s.corner[i], cx[i], cy[i], cz[i]);
    // Edge pieces: projected ends, and the nearer end's depth as the piece's place.
    std::vector<double> ex(2 * s.edgepieces.size()), ey(2 * s.edgepieces.size());
    for (size_t e = 0; e < s.edgepieces.size(); ++e) {
        double z0, z1;
        sceneproject(s, v, &s.edgepieces[e][0], ex[2 * e], ey[2 * e], z0);
        sceneproject(s, v, &s.edgepieces[e][3], ex[2 * e + 1], ey[2 * e + 1], z1);
        items.push_back(Item{std::max(z0, z1), 0, static_cast<int>(e)});
    }
    for (size_t b = 0; b < s.bonds.size(); ++b)
        items.push_back(Item{std::max(p.z[static_cast<size_t>(s.bonds[b].a)], p.z[static_cast<size_t>(s.bonds[b].b)]), 1,
                             static_cast<int>(b)});
    for (size_t i = 0; i < s.atoms.size(); ++i) items.push_back(Item{p.z[i], 2, static_cast<int>(i)});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });

    const std::vector<char> labelled = look.labels ? scenelabelsshown(p) : std::vector<char>();
    const double stick = std::max(1.0, STICK * p.scale);
    const double fontsize = std::max(8.0, 0.025 * std::min(v.width, v.height));
    for (const Item& it : items) {
        if (it.kind == 0) {
            const size_t e = static_cast<size_t>(it.index);
            const std::array<double, 6>& q = s.edgepieces[e];
            // The edges from the origin along a, b and c in red, green and blue.
            const bool froma = fabs(q[1]) + fabs(q[2]) + fabs(q[4]) + fabs(q[5]) < 1e-9;
            const bool fromb = !froma && onaxis(s, q, 1);
            const bool fromc = !froma && !fromb && onaxis(s, q, 2);
            if (froma) d.colour(0.8, 0.0, 0.0);
            else if (fromb) d.colour(0.0, 0.6, 0.0);
            else if (fromc) d.colour(0.0, 0.0, 0.8);
            else d.grey(0.0);
            d.pen(froma || fromb || fromc ? 2.0 : 1.0);
            d.line(ex[2 * e], ey[2 * e], ex[2 * e + 1], ey[2 * e + 1]);
        } else if (it.kind == 1) {
            const SceneBond& bd = s.bonds[static_cast<size_t>(it.index)];
            double x1, y1, x2, y2;
            surfacepoint(s, v, bd.a, bd.b, x1, y1);
            surfacepoint(s, v, bd.b, bd.a, x2, y2);
            d.grey(0.45);
            d.pen(stick);
            d.line(x1, y1, x2, y2);
        } else {
            const size_t i = static_cast<size_t>(it.index);
            double c[3];
            scenecolour(s.atoms[i], c);
            sphere(d, p.x[i], p.y[i], p.r[i], c);
            if (look.labels && labelled[i]) {
                d.grey(0.0);
                d.font(0.8 * fontsize, false);
                d.text(p.x[i], p.y[i] + 0.3 * fontsize, s.atoms[i].label, 0.0, DRAW_CENTRE);
            }
        }
    }
    d.pen(0.0);
    d.grey(0.0);
    d.font(fontsize, true);
    static const char* const names[3] = {"a", "b", "c"};
    static const int ends[3] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        // The letter a little beyond the axis's end, away from the origin.
        const double dx = cx[ends[k]] - cx[0], dy = cy[ends[k]] - cy[0];
        const double l = std::max(1e-9, sqrt(dx * dx + dy * dy));
        d.text(cx[ends[k]] + dx / l * fontsize, cy[ends[k]] + dy / l * fontsize + 0.4 * fontsize, names[k], 0.0, DRAW_CENTRE);
    }
    if (look.heading) {
        std::string lines[2];
        sceneheading(s, lines);
        d.font(fontsize, false);
        d.text(0.5 * fontsize, 1.5 * fontsize, lines[0].c_str(), 0.0, DRAW_LEFT);
        d.text(0.5 * fontsize, 3.0 * fontsize, lines[1].c_str(), 0.0, DRAW_LEFT);
    }
}

int scenespec(int width, int height, int out, double dpi, int extra)
{
    (void)out;
    (void)dpi;
    (void)extra;
    if (!scenepicture.scene) return 0;
    const bool landscape = wxgen.outset.portrait == 0;
    const double W = landscape ? height : width, H = landscape ? width : height;
    const SceneView v = scenefitview(scenepicture.view, W, H);
    SceneProjection p;
    projectscene(*scenepicture.scene, v, p);
    PsDrawing d(bc.psfontname, landscape, static_cast<int>(H));
    drawscene(d, *scenepicture.scene, v, p, scenepicture.look);
    return 1;
}
