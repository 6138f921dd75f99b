// The picture of a structure: the scene built once per structure and range, the projection
// and painter's order per view.
#include "structure/scene.h"

#include "framework/bigblock.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // occupantelement, chargeless
#include "structure/atoms.h"
#include "structure/bonds.h"
#include "structure/celledit.h"    // cellpossible
#include "structure/elemdraw.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // groupname

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_map>

const int SCENEEDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                               {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

namespace {

// A coordinate this close to a face of the block lies on it (the cell's own edge tolerance).
const double FACE = -LOWEDGE;
// Positions this close on every axis are one when bonds are matched to atoms.
const double MATCH = 0.001;
// Pieces of each cell edge, each placed by its own depth.
const int EDGEPIECES = 24;

// Element type number of an occupant, by its element text; 0 where none is known.
int drawelement(const _subat& sub)
{
    const std::string e = chargeless(occupantelement(sub));
    if (e.empty()) return 0;
    for (int z = 1; z <= NELEMDRAW; ++z)
        if (strcasecmp(e.c_str(), elemdraw[z].symbol) == 0) return z;
    // A symbol followed by more (a label used as the element, "Si1"): its first two letters.
    for (int n = 2; n >= 1; --n)
        for (int z = 1; z <= NELEMDRAW; ++z)
            if (strlen(elemdraw[z].symbol) == static_cast<size_t>(n) && strncasecmp(e.c_str(), elemdraw[z].symbol, n) == 0 &&
                (n == 2 || !isalpha(static_cast<unsigned char>(e[1]))))
                return z;
    return 0;
}

// What a site draws as: the main occupant's element, the summed occupancy.
struct SiteLook {
    int elem;
    double occ;
    bool partial;
};

SiteLook sitelook(const _atrec& at)
{
    SiteLook l{0, 0.0, false};
    const int nsub = at.nsub < 1 ? 1 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
    int main = 0;
    for (int j = 0; j < nsub; ++j) {
        l.occ += at.sub[j].sof;
        if (at.sub[j].sof > at.sub[main].sof) main = j;
    }
    l.elem = drawelement(at.sub[main]);
    l.partial = nsub > 1 || l.occ < 0.999;
    return l;
}

long long cellkey(double x) { return llround(x / MATCH); }

struct Key {
    long long k[3];
    bool operator==(const Key& o) const { return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2]; }
};
struct KeyHash {
    size_t operator()(const Key& k) const
    {
        return static_cast<size_t>(k.k[0] * 73856093LL ^ k.k[1] * 19349663LL ^ k.k[2] * 83492791LL);
    }
};

// The atom at fractions y (within MATCH on each axis), -1 for none. A coordinate near the
// middle between two keys (0.4135 is 413.5 thousandths) may have been keyed to either, so both
// are looked at.
int findatom(const std::unordered_map<Key, int, KeyHash>& where, const std::vector<SceneAtom>& atoms, const double* y)
{
    long long opt[3][2];
    int nopt[3];
    for (int j = 0; j < 3; ++j) {
        const double k = y[j] / MATCH;
        opt[j][0] = llround(k);
        nopt[j] = 1;
        const double off = k - static_cast<double>(opt[j][0]);
        if (fabs(off) > 0.4) opt[j][nopt[j]++] = opt[j][0] + (off > 0 ? 1 : -1);
    }
    for (int i0 = 0; i0 < nopt[0]; ++i0)
        for (int i1 = 0; i1 < nopt[1]; ++i1)
            for (int i2 = 0; i2 < nopt[2]; ++i2) {
                const auto it = where.find(Key{{opt[0][i0], opt[1][i1], opt[2][i2]}});
                if (it == where.end()) continue;
                const SceneAtom& a = atoms[static_cast<size_t>(it->second)];
                if (fabs(a.frac[0] - y[0]) <= MATCH && fabs(a.frac[1] - y[1]) <= MATCH && fabs(a.frac[2] - y[2]) <= MATCH)
                    return it->second;
            }
    return -1;
}

void mul(const double* m, const double* v, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
}

} // namespace

const char* elemdraw_symbol(int elem) { return elem >= 0 && elem <= NELEMDRAW ? elemdraw[elem].symbol : ""; }

bool cellorth(const double cell[6], double orth[9])
{
    if (!cellpossible(cell)) return false;
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = cos(cell[3]), cb = cos(cell[4]), cg = cos(cell[5]), sg = sin(cell[5]);
    const double cy = (ca - cb * cg) / sg;
    const double cz2 = 1.0 - cb * cb - cy * cy;
    if (!(cz2 > 0.0) || !(sg != 0.0)) return false;
    const double m[9] = {a, b * cg, c * cb, 0.0, b * sg, c * cy, 0.0, 0.0, c * sqrt(cz2)};
    memcpy(orth, m, sizeof m);
    return true;
}

namespace {

// The program's own filling of record r's count sites into a unit-cell array of the scene's
// own; the program's array, its listing switch and the sites' position counts are put back.
std::vector<_ucat> cellpositions(int r, int count)
{
    const int keepliston = bc.liston;
    _ucat* const keepuc = uc;
    const int keepcnt = bc.uccnt, keepcap = bc.uccap;
    std::vector<int> keepnpos(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keepnpos[static_cast<size_t>(i)] = inat[r][i].npos;
    bc.liston = 0;
    uc = nullptr;
    bc.uccnt = 0;
    bc.uccap = 0;
    int sites = count, ncell = 0;
    unitcell(r, sites, ncell, nullptr);
    std::vector<_ucat> cellpos;
    if (uc && ncell > 0) cellpos.assign(uc, uc + ncell);
    bigfree(uc);
    uc = keepuc;
    bc.uccnt = keepcnt;
    bc.uccap = keepcap;
    for (int i = 0; i < count; ++i) inat[r][i].npos = keepnpos[static_cast<size_t>(i)];
    bc.liston = keepliston;
    return cellpos;
}

// The atoms of the block, each cell position followed by its images: where each stands by its
// fractions, and for each position the run of its atoms and their shifts.
struct Images {
    std::unordered_map<Key, int, KeyHash> where;
    std::vector<int> first;   // atoms of position p: first[p] to first[p + 1]
    std::vector<int> shift;   // the image's shift, packed four bits an axis
};

// Every position with its images in the block: shifted by whole cells while it stays within
// the block's faces (a position on a face also stands on the opposite one). A shift runs to
// the range at most (SCENEMAXRANGE), so a position has a bounded number of images.
Images placeimages(Scene& s, int r, const std::vector<_ucat>& cellpos, int count)
{
    const _symm& rec = symm[r];
    std::vector<SiteLook> looks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) looks[static_cast<size_t>(i)] = sitelook(inat[r][i]);
    const int n = s.range;
    Images im;
    im.first.assign(cellpos.size() + 1, 0);
    for (size_t p = 0; p < cellpos.size(); ++p) {
        im.first[p] = static_cast<int>(s.atoms.size());
        const _ucat& u = cellpos[p];
        int top[3];
        for (int j = 0; j < 3; ++j) {
            top[j] = 0;
            if (rec.nonper[j]) continue;
            while (top[j] < n && u.xyz[j] + (top[j] + 1) <= n + FACE) ++top[j];
        }
        const _atrec& at = inat[r][u.iatom - 1];
        const SiteLook& look = looks[static_cast<size_t>(u.iatom - 1)];
        for (int i0 = 0; i0 <= top[0]; ++i0)
            for (int i1 = 0; i1 <= top[1]; ++i1)
                for (int i2 = 0; i2 <= top[2]; ++i2) {
                    SceneAtom a;
                    const int sh[3] = {i0, i1, i2};
                    for (int j = 0; j < 3; ++j) a.frac[j] = u.xyz[j] + sh[j];
                    mul(s.orth, a.frac, a.cart);
                    a.elem = look.elem;
                    a.radius = SCENERADIUS * elemdraw[look.elem].covalent;
                    a.occupancy = look.occ;
                    a.partial = look.partial;
                    a.site = u.iatom;
                    memcpy(a.rgb, elemdraw[look.elem].rgb, 3);
                    static_assert(sizeof a.label > sizeof at.label, "label with its terminator");
                    memcpy(a.label, at.label, sizeof at.label);
                    a.label[sizeof at.label] = '\0';
                    im.where.emplace(Key{{cellkey(a.frac[0]), cellkey(a.frac[1]), cellkey(a.frac[2])}},
                                     static_cast<int>(s.atoms.size()));
                    im.shift.push_back(i0 | i1 << 4 | i2 << 8);
                    s.atoms.push_back(a);
                }
    }
    im.first[cellpos.size()] = static_cast<int>(s.atoms.size());
    return im;
}

// Bonds: the neighbours of each cell position, carried to each of its images, joined to the
// atom they meet in the block; each pair once, from its lower atom.
void joinbonds(Scene& s, const std::vector<_ucat>& cellpos, const Images& im)
{
    if (cellpos.empty()) return;
    std::vector<double> pts(cellpos.size() * 3);
    for (size_t p = 0; p < cellpos.size(); ++p)
        for (int j = 0; j < 3; ++j) pts[3 * p + j] = cellpos[p].xyz[j];
    bondneighbours(reinterpret_cast<const double(*)[3]>(pts.data()), static_cast<long>(cellpos.size()),
                   [&](long p, const BondEnd& e) {
                       for (int ai = im.first[static_cast<size_t>(p)]; ai < im.first[static_cast<size_t>(p) + 1]; ++ai) {
                           const int sh = im.shift[static_cast<size_t>(ai)];
                           const double d[3] = {static_cast<double>(sh & 15), static_cast<double>(sh >> 4 & 15),
                                                static_cast<double>(sh >> 8 & 15)};
                           const double y[3] = {e.xyz[0] + d[0], e.xyz[1] + d[1], e.xyz[2] + d[2]};
                           const int b = findatom(im.where, s.atoms, y);
                           if (b > ai) s.bonds.push_back(SceneBond{ai, b});
                       }
                   });
}

// The cell's corners, the centre of the box holding the atoms and the cell, and the reach of
// the farthest corner or atom surface from it (1 where there is none).
void framescene(Scene& s)
{
    double lo[3], hi[3];
    for (int i = 0; i < 8; ++i) {
        const double f[3] = {static_cast<double>(i & 1), static_cast<double>(i >> 1 & 1), static_cast<double>(i >> 2 & 1)};
        mul(s.orth, f, s.corner[i]);
        for (int j = 0; j < 3; ++j) {
            lo[j] = i == 0 ? s.corner[i][j] : std::min(lo[j], s.corner[i][j]);
            hi[j] = i == 0 ? s.corner[i][j] : std::max(hi[j], s.corner[i][j]);
        }
    }
    for (const SceneAtom& a : s.atoms)
        for (int j = 0; j < 3; ++j) {
            lo[j] = std::min(lo[j], a.cart[j]);
            hi[j] = std::max(hi[j], a.cart[j]);
        }
    for (int j = 0; j < 3; ++j) s.centre[j] = 0.5 * (lo[j] + hi[j]);
    double far2 = 0.0;
    for (int i = 0; i < 8; ++i) {
        double d2 = 0.0;
        for (int j = 0; j < 3; ++j) d2 += (s.corner[i][j] - s.centre[j]) * (s.corner[i][j] - s.centre[j]);
        far2 = std::max(far2, d2);
    }
    s.extent = sqrt(far2);
    for (const SceneAtom& a : s.atoms) {
        double d2 = 0.0;
        for (int j = 0; j < 3; ++j) d2 += (a.cart[j] - s.centre[j]) * (a.cart[j] - s.centre[j]);
        s.extent = std::max(s.extent, sqrt(d2) + a.radius);
    }
    if (!(s.extent > 0.0)) s.extent = 1.0;
}

// The edges cut into pieces; a piece whose middle lies within a sphere stays hidden in it
// whichever way the picture turns. Only atoms near an edge (two fractions on a face, within
// the first cell) are looked at, so the work grows with those atoms, not with the block.
void cutedges(Scene& s)
{
    std::vector<int> nearedge;
    for (size_t i = 0; i < s.atoms.size(); ++i) {
        int onface = 0;
        for (int j = 0; j < 3; ++j) {
            const double f = s.atoms[i].frac[j];
            if (f < 0.2 || f > 0.8) ++onface;
        }
        if (onface >= 2 && s.atoms[i].frac[0] < 1.2 && s.atoms[i].frac[1] < 1.2 && s.atoms[i].frac[2] < 1.2)
            nearedge.push_back(static_cast<int>(i));
    }
    for (int e = 0; e < 12; ++e) {
        const double* p0 = s.corner[SCENEEDGES[e][0]];
        const double* p1 = s.corner[SCENEEDGES[e][1]];
        for (int k = 0; k < EDGEPIECES; ++k) {
            std::array<double, 6> piece;
            double mid[3];
            for (int j = 0; j < 3; ++j) {
                piece[static_cast<size_t>(j)] = p0[j] + (p1[j] - p0[j]) * k / EDGEPIECES;
                piece[static_cast<size_t>(3 + j)] = p0[j] + (p1[j] - p0[j]) * (k + 1) / EDGEPIECES;
                mid[j] = 0.5 * (piece[static_cast<size_t>(j)] + piece[static_cast<size_t>(3 + j)]);
            }
            bool hidden = false;
            for (int i : nearedge) {
                const SceneAtom& a = s.atoms[static_cast<size_t>(i)];
                double d2 = 0.0;
                for (int j = 0; j < 3; ++j) d2 += (mid[j] - a.cart[j]) * (mid[j] - a.cart[j]);
                if (d2 < a.radius * a.radius) hidden = true;
            }
            if (!hidden) s.edgepieces.push_back(piece);
        }
    }
}

} // namespace

const char* buildscene(int record, int range, Scene& s)
{
    const int r = record == 1 ? 1 : 0;
    const int count = r == 0 ? bc.inatcnt : bc.newcnt;
    s = Scene();
    s.record = r;
    s.range = range < 1 ? 1 : (range > SCENEMAXRANGE ? SCENEMAXRANGE : range);
    if (count <= 0 || !inat[r]) return r == 1 ? "No new input atoms - run Transformation" : "WARNING - no input atoms";
    if (!cellorth(symm[r].cell, s.orth)) return "The cell gives no real cell volume - correct the cell first";

    // The filling and the bonds work on record r; the record choice is put back after them.
    const int keeprec = bc.irec;
    bc.irec = r;
    const std::vector<_ucat> cellpos = cellpositions(r, count);
    s.title.assign(bc.title, strnlen(bc.title, sizeof bc.title));
    while (!s.title.empty() && s.title.back() == ' ') s.title.pop_back();
    s.group = groupname(symm[r]);
    const Images im = placeimages(s, r, cellpos, count);
    joinbonds(s, cellpos, im);
    bc.irec = keeprec;
    framescene(s);
    cutedges(s);
    return nullptr;
}

SceneView scenefitview(SceneView v, double width, double height)
{
    const double k = std::min(width, height) / std::max(1.0, std::min(v.width, v.height));
    v.shift[0] *= k;
    v.shift[1] *= k;
    v.width = width;
    v.height = height;
    return v;
}

double scenescale(const Scene& s, const SceneView& v)
{
    const double side = std::min(v.width, v.height);
    return v.zoom * 0.5 * side / s.extent;
}

void sceneproject(const Scene& s, const SceneView& v, const double* cart, double& x, double& y, double& z)
{
    const double k = scenescale(s, v);
    const double d[3] = {cart[0] - s.centre[0], cart[1] - s.centre[1], cart[2] - s.centre[2]};
    double w[3];
    mul(v.axes, d, w);
    x = 0.5 * v.width + v.shift[0] + k * w[0];
    y = 0.5 * v.height + v.shift[1] - k * w[1];
    z = w[2];
}

void projectscene(const Scene& s, const SceneView& v, SceneProjection& p)
{
    const size_t n = s.atoms.size();
    p.x.resize(n);
    p.y.resize(n);
    p.r.resize(n);
    p.z.resize(n);
    p.order.resize(n);
    p.scale = scenescale(s, v);
    for (size_t i = 0; i < n; ++i) {
        sceneproject(s, v, s.atoms[i].cart, p.x[i], p.y[i], p.z[i]);
        p.r[i] = p.scale * s.atoms[i].radius;
        p.order[i] = static_cast<int>(i);
    }
    const std::vector<double>& z = p.z;
    std::sort(p.order.begin(), p.order.end(), [&z](int a, int b) { return z[a] != z[b] ? z[a] < z[b] : a < b; });
}

bool sceneaxisview(const double orth[9], int which, double rot[9])
{
    // Direct axes are the columns of the Cartesian matrix; reciprocal axes are the rows of its
    // inverse, that is the normals to the planes of the other two direct axes.
    double col[3][3], star[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) col[i][j] = orth[3 * j + i];
    auto cross = [](const double* u, const double* w, double* o) {
        o[0] = u[1] * w[2] - u[2] * w[1];
        o[1] = u[2] * w[0] - u[0] * w[2];
        o[2] = u[0] * w[1] - u[1] * w[0];
    };
    cross(col[1], col[2], star[0]);
    cross(col[2], col[0], star[1]);
    cross(col[0], col[1], star[2]);
    double z[3], up[3];
    if (which == 6) {
        // The starting view: along c* turned so that all three axes show.
        sceneaxisview(orth, 5, rot);
        turnview(rot, -25.0, 0.0);
        turnview(rot, 0.0, -65.0);
        return true;
    }
    if (which < 0 || which > 5) return false;
    const double* axis = which < 3 ? col[which] : star[which - 3];
    const double* upper = (which == 2 || which == 5) ? col[1] : col[2];
    memcpy(z, axis, sizeof z);
    memcpy(up, upper, sizeof up);
    auto unit = [](double* u) {
        const double l = sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        if (l > 0.0)
            for (int j = 0; j < 3; ++j) u[j] /= l;
        return l > 0.0;
    };
    if (!unit(z)) return false;
    const double d = up[0] * z[0] + up[1] * z[1] + up[2] * z[2];
    for (int j = 0; j < 3; ++j) up[j] -= d * z[j];
    if (!unit(up)) return false;
    double x[3];
    cross(up, z, x);
    for (int j = 0; j < 3; ++j) {
        rot[j] = x[j];
        rot[3 + j] = up[j];
        rot[6 + j] = z[j];
    }
    // Rounding leaves 1e-17 where an axis lies in a plane of the frame.
    for (int j = 0; j < 9; ++j)
        if (fabs(rot[j]) < 1e-15) rot[j] = 0.0;
    return true;
}

int sceneviewnumber(const char* name)
{
    static const char* const names[] = {"a", "b", "c", "astar", "bstar", "cstar", "reset"};
    for (int i = 0; i < 7; ++i)
        if (strcmp(name, names[i]) == 0) return i;
    return -1;
}

void turnview(double rot[9], double dx, double dy)
{
    const double ax = dx * M_PI / 180.0, ay = dy * M_PI / 180.0;
    // About the screen's y axis, then its x axis, applied on the left (screen axes).
    const double ry[9] = {cos(ax), 0, sin(ax), 0, 1, 0, -sin(ax), 0, cos(ax)};
    const double rx[9] = {1, 0, 0, 0, cos(ay), -sin(ay), 0, sin(ay), cos(ay)};
    double t[9], m[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t[3 * i + j] = 0.0;
            for (int k = 0; k < 3; ++k) t[3 * i + j] += rx[3 * i + k] * ry[3 * k + j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[3 * i + j] = 0.0;
            for (int k = 0; k < 3; ++k) m[3 * i + j] += t[3 * i + k] * rot[3 * k + j];
        }
    memcpy(rot, m, sizeof m);
}

std::string sceneatomtext(const SceneAtom& a)
{
    char t[160];
    auto clean = [](double x) { return fabs(x) < 5e-6 ? 0.0 : x; };
    snprintf(t, sizeof t, "%s  %s  x %.5f  y %.5f  z %.5f  occupancy %g%s", a.label, a.elem ? elemdraw_symbol(a.elem) : "?",
             clean(a.frac[0]), clean(a.frac[1]), clean(a.frac[2]), a.occupancy, a.partial ? " (partly held or shared site)" : "");
    return t;
}

int sceneatomat(const SceneProjection& p, double x, double y)
{
    for (size_t k = p.order.size(); k-- > 0;) {
        const int i = p.order[k];
        const double dx = x - p.x[static_cast<size_t>(i)], dy = y - p.y[static_cast<size_t>(i)];
        if (dx * dx + dy * dy <= p.r[static_cast<size_t>(i)] * p.r[static_cast<size_t>(i)]) return i;
    }
    return -1;
}
