// The contents of a unit cell, their comparison, and the writers whose files read back.
#include "cellcontents.h"

#include "files/exportframe.h"   // findexport
#include "files/writers.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // elementsymbol, getelem, occupantelement
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/tempfac.h"     // gettfacs, recip
#include "structure/unitcell.h"
#include "symmetry/assignsym.h"   // setsymp1
#include "symmetry/crystalrec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

namespace {

// The element of an occupant (its element text, else its type number's), "?" for none.
std::string element(const _subat& s)
{
    return getelem(occupantelement(s).c_str()) > 0 ? std::string(bc.elsym) : std::string("?");
}

// The element of a site's type number, else that of its first occupant.
std::string typeelement(const _atrec& a)
{
    const std::string s = elementsymbol(a.itype);
    if (!s.empty()) return s;
    return a.nsub > 0 ? element(a.sub[0]) : std::string("?");
}

// The element a label names, as a reader that has the label alone takes it.
std::string labelelement(const char* label, size_t size)
{
    const std::string l(label, strnlen(label, size));
    return getelem(l.c_str()) > 0 ? std::string(bc.elsym) : std::string("?");
}

double celldistance(double a, double b)
{
    double d = std::fabs(a - b);
    d -= std::floor(d);
    return std::min(d, 1.0 - d);
}

bool nearxyz(const CellPosition& a, const CellPosition& b, double tol)
{
    for (int k = 0; k < 3; ++k)
        if (!(celldistance(a.xyz[k], b.xyz[k]) <= tol)) return false;
    return true;
}

// Pairs of an element and its occupancy (0 where occupancies are not compared).
std::vector<std::pair<std::string, double>> pairs(const CellPosition& p)
{
    std::vector<std::pair<std::string, double>> out;
    std::istringstream in(p.occupants);
    std::string e;
    for (size_t k = 0; in >> e; ++k) out.emplace_back(e, k < p.sofs.size() ? p.sofs[k] : 0.0);
    return out;
}

// want's occupants against got's in any order, each of got's used once: the named ones first,
// then those of want without an element ("?"), which match any; with occupancies within sof
// when sof is not below 0.
bool matchoccupants(const CellPosition& want, const CellPosition& got, double sof)
{
    const auto w = pairs(want), g = pairs(got);
    if (w.size() != g.size() || want.sofs.size() != got.sofs.size()) return false;
    std::vector<bool> used(g.size(), false);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& x : w) {
            if ((x.first == "?") != (pass == 1)) continue;
            size_t j = 0;
            while (j < g.size() &&
                   (used[j] || (pass == 0 && g[j].first != x.first) || (sof >= 0 && !(std::fabs(g[j].second - x.second) <= sof))))
                ++j;
            if (j == g.size()) return false;
            used[j] = true;
        }
    return true;
}

bool sameelements(const CellPosition& want, const CellPosition& got) { return matchoccupants(want, got, -1); }

// Each element of want among those of got and its further names, "?" matching any.
bool coveredby(const std::string& want, const CellPosition& got)
{
    std::istringstream a(want), b(got.occupants + " " + got.also);
    std::vector<std::string> have;
    for (std::string y; b >> y;) have.push_back(y);
    for (std::string x; a >> x;)
        if (x != "?" && std::find(have.begin(), have.end(), x) == have.end()) return false;
    return true;
}

bool sameoccupants(const CellPosition& a, const CellPosition& b, double tol) { return matchoccupants(a, b, tol); }

std::string describe(const CellPosition& p)
{
    std::ostringstream o;
    o << p.occupants << "at " << p.xyz[0] << " " << p.xyz[1] << " " << p.xyz[2];
    for (double v : p.sofs) o << " occupancy " << v;
    return o.str();
}

// The positions of a cell in boxes of a grid over the cell, so that the positions near one
// are found among those of its own and the neighbouring boxes, for any number of positions.
class PositionGrid {
public:
    PositionGrid(const std::vector<CellPosition>& p, double tol) : pos_(p)
    {
        n_ = static_cast<int>(std::clamp(std::floor(0.5 / std::max(tol, 1e-9)), 1.0, 64.0));
        for (size_t i = 0; i < pos_.size(); ++i) boxes_[box(pos_[i].xyz)].push_back(i);
    }

    // The indices of the positions within tol of p (and some further ones).
    std::vector<size_t> around(const CellPosition& p) const
    {
        std::vector<size_t> out;
        const auto b = box(p.xyz);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto it = boxes_.find(std::make_tuple(wrap(std::get<0>(b) + dx), wrap(std::get<1>(b) + dy),
                                                                wrap(std::get<2>(b) + dz)));
                    if (it == boxes_.end()) continue;
                    for (size_t i : it->second)
                        if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
                }
        return out;
    }

private:
    using Key = std::tuple<int, int, int>;
    int wrap(int i) const { return ((i % n_) + n_) % n_; }
    int index(double x) const
    {
        const double f = x - std::floor(x);
        return wrap(static_cast<int>(std::floor(f * n_)));
    }
    Key box(const double* x) const { return std::make_tuple(index(x[0]), index(x[1]), index(x[2])); }

    const std::vector<CellPosition>& pos_;
    int n_ = 1;
    std::map<Key, std::vector<size_t>> boxes_;
};

// The positions within tol of one another made one, its occupants those of all in sorted
// order: with distinct set, each element once and no occupancies.
std::vector<CellPosition> byplace(const std::vector<CellPosition>& in, double tol, bool distinct)
{
    const PositionGrid grid(in, tol);
    std::vector<bool> taken(in.size(), false);
    std::vector<CellPosition> out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (taken[i]) continue;
        std::vector<std::pair<std::string, double>> occ;
        std::vector<std::string> also;
        for (size_t j : grid.around(in[i])) {
            if (taken[j] || !nearxyz(in[i], in[j], tol)) continue;
            taken[j] = true;
            std::istringstream names(in[j].occupants);
            std::string e;
            for (size_t k = 0; names >> e; ++k) occ.emplace_back(e, k < in[j].sofs.size() ? in[j].sofs[k] : 0.0);
            std::istringstream more(in[j].also);
            while (more >> e) also.push_back(e);
        }
        std::sort(also.begin(), also.end());
        also.erase(std::unique(also.begin(), also.end()), also.end());
        std::sort(occ.begin(), occ.end());
        if (distinct) {
            occ.erase(std::unique(occ.begin(), occ.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      occ.end());
        }
        CellPosition p = in[i];
        p.occupants.clear();
        p.sofs.clear();
        p.also.clear();
        for (const auto& e : also) p.also += e + " ";
        for (const auto& o : occ) {
            p.occupants += o.first + " ";
            if (!distinct && !in[i].sofs.empty()) p.sofs.push_back(o.second);
        }
        out.push_back(p);
    }
    return out;
}

void wdbws() { wlhpm(1); }
void wlhp() { wlhpm(0); }

}  // namespace

CellContents cellcontents(bool withocc, CellOccupants names)
{
    CellContents c;
    c.names = names;
    for (int k = 0; k < 6; ++k) c.edges[k] = symm[0].cell[k];
    bc.irec = 0;
    const int liston = bc.liston;
    bc.liston = 0;
    // A record without operator lines (P1 by name, as an import without symmetry leaves it)
    // fills no cell; its sites are taken under the identity, which is what its writers say.
    const _symm keep = symm[0];
    const bool nolines = keep.nsym <= 0 && !keep.cartflag;
    if (nolines) setsymp1();
    // The filling reaches two cells out; a site further away along a periodic axis is the
    // same site of the crystal brought into the cell, as a writer may write it.
    std::vector<double> xyz;
    for (int i = 0; i < bc.inatcnt && inat[0]; ++i)
        for (int k = 0; k < 3; ++k) {
            double& x = inat[0][i].xyz[k];
            xyz.push_back(x);
            if (!keep.nonper[k] && !keep.cartflag && std::isfinite(x) && std::fabs(x) > 2) x = wrapcell(x);
        }
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    for (int i = 0; i < bc.inatcnt && inat[0]; ++i)
        for (int k = 0; k < 3; ++k) inat[0][i].xyz[k] = xyz[static_cast<size_t>(3 * i + k)];
    if (nolines) symm[0] = keep;
    bc.liston = liston;
    recip();
    for (int i = 0; i < bc.uccnt; ++i) {
        const _atrec& a = inat[0][uc[i].iatom - 1];
        CellPosition p;
        for (int k = 0; k < 3; ++k) p.xyz[k] = wrapcell(uc[i].xyz[k]);
        const int nsub = std::min(std::max(a.nsub, 0), static_cast<int>(MAXSUB));
        if (names == CellOccupants::type || names == CellOccupants::label) {
            const bool type = names == CellOccupants::type;
            p.occupants = (type ? typeelement(a) : labelelement(a.label, sizeof a.label)) + " ";
            if (nsub > 1)
                for (int k = 0; k < nsub; ++k)
                    p.also += (type ? element(a.sub[k]) : labelelement(a.sub[k].label, sizeof a.sub[k].label)) + " ";
            c.positions.push_back(p);
            continue;
        }
        for (int k = 0; k < nsub; ++k) {
            if (names == CellOccupants::occupants || names == CellOccupants::occupantlabels) {
                // A vacancy (an occupant without an element) is no atom a layout of one
                // entry an occupant could write.
                if (occupantelement(a.sub[k]).empty()) continue;
                CellPosition q = p;
                q.occupants = (names == CellOccupants::occupants ? element(a.sub[k])
                                                                 : labelelement(a.sub[k].label, sizeof a.sub[k].label)) +
                              " ";
                if (withocc) q.sofs.push_back(a.sub[k].sof);
                c.positions.push_back(q);
                continue;
            }
            p.occupants += element(a.sub[k]) + " ";
            if (withocc) p.sofs.push_back(a.sub[k].sof);
        }
        if (names == CellOccupants::sites) c.positions.push_back(p);
    }
    // Two images of one site under the group's operations (those the filling merges too) as
    // far apart as the filling's 0.001, within what the printed digits of a coordinate move.
    if (symm[0].matok && !nolines) {
        const std::vector<GroupOp> ops = groupops(symm[0]);
        for (int i = 0; i < bc.inatcnt && i < 2000 && !c.nearspecial; ++i) {
            std::vector<CellPosition> images;
            for (const GroupOp& g : ops) {
                CellPosition p;
                for (int r = 0; r < 3; ++r) {
                    double x = g.t[r];
                    for (int k = 0; k < 3; ++k) x += g.rot[r][k] * inat[0][i].xyz[k];
                    p.xyz[r] = x - std::floor(x);
                }
                images.push_back(p);
            }
            const PositionGrid grid(images, 0.0012);
            for (size_t m = 0; m < images.size() && !c.nearspecial; ++m)
                for (size_t n : grid.around(images[m]))
                    if (n != m && nearxyz(images[m], images[n], 0.0012) && !nearxyz(images[m], images[n], 0.0008))
                        c.nearspecial = true;
        }
    }
    for (int i = 0; i < bc.inatcnt; ++i) {
        std::vector<double> v;
        const int itf = inat[0][i].itf;
        if (itf == 6 || itf == 7 || itf == 10) {
            gettfacs(10, i);
            v.push_back(bc.tfout[0]);
        } else if (itf >= 0 && gettfacs(8, i) >= 0) {
            for (int k = 1; k <= 6; ++k) v.push_back(bc.tfout[k]);
        }
        c.u.push_back(v);
    }
    return c;
}

namespace {
CellDifference placecells(const CellContents& want, const CellContents& got, const CellTolerance& tol, bool cover);
}

CellDifference comparecells(const CellContents& want, const CellContents& got, const CellTolerance& tol)
{
    static const char* const cellname[] = {"a", "b", "c", "alpha", "beta", "gamma"};
    for (int k = 0; k < 6; ++k) {
        double t;
        if (k < 3) {
            t = tol.edge * std::fabs(want.edges[k]) + tol.edgeabs;
        } else {
            t = tol.angle;
            const double s = std::fabs(std::sin(want.edges[k]));
            if (tol.cosines) t = std::max(t, tol.angle / std::max(s, 1e-6));
        }
        if (!(std::fabs(got.edges[k] - want.edges[k]) <= t)) {
            std::ostringstream o;
            o << "cell " << cellname[k] << ": " << got.edges[k] << " read back for " << want.edges[k];
            return {k < 3 ? "edge" : "angle", o.str()};
        }
    }
    // The other namings are compared place by place; those of one name a site, by cover.
    const bool cover = want.names == CellOccupants::type || want.names == CellOccupants::label;
    if (want.names != CellOccupants::sites) {
        CellContents w = want, g = got;
        w.positions = byplace(want.positions, tol.xyz, cover);
        g.positions = byplace(got.positions, tol.xyz, cover);
        return placecells(w, g, tol, cover);
    }
    return placecells(want, got, tol, false);
}

namespace {

CellDifference placecells(const CellContents& want, const CellContents& got, const CellTolerance& tol, bool cover)
{
    if (got.positions.size() != want.positions.size()) {
        std::ostringstream o;
        o << got.positions.size() << " positions in the unit cell read back for " << want.positions.size();
        return {"count", o.str()};
    }
    const PositionGrid grid(got.positions, tol.xyz);
    std::vector<bool> used(got.positions.size(), false);
    for (const CellPosition& p : want.positions) {
        const std::vector<size_t> near = grid.around(p);
        bool found = false, place = false, elements = false;
        for (size_t j : near) {
            if (used[j] || !nearxyz(p, got.positions[j], tol.xyz)) continue;
            place = true;
            const bool named = cover ? coveredby(p.occupants, got.positions[j]) : sameelements(p, got.positions[j]);
            if (named) elements = true;
            if (!named || (!cover && !sameoccupants(p, got.positions[j], tol.sof))) continue;
            used[j] = true;
            found = true;
            break;
        }
        if (found) continue;
        const char* what = !place ? "position" : !elements ? "element" : "occupancy";
        std::string detail = std::string("no position for ") + describe(p);
        int shown = 0;
        for (size_t j : near)
            if (nearxyz(p, got.positions[j], 2 * tol.xyz) && shown++ < 4)
                detail += std::string("; near it ") + (used[j] ? "(taken) " : "") + describe(got.positions[j]);
        return {what, detail};
    }
    return {};
}

}  // namespace

const ReadbackWriter readbackwriters[] = {
    {"Free-Form", writeinp, 0, nullptr, false, false, 6, 0, 6, 6},
    {"SHELX", wshelx, 2, nullptr, true, false, 6, 5, 6, 6},
    {"CIF", wcif, 3, nullptr, true, false, -1, 3, 6, 6},
    {"RETRIEVE", wretrieve, 6, nullptr, true, false, 5, 2, 6, 6},
    {"CANSND", wcansnd, 7, nullptr, false, false, 5, 0, 6, 6},   // its labels name the site's element
    {"Original", wcaos, 8, nullptr, true, false, 5, 4, 6, 6},
    // ORTEP and RIETAN carry the element in the label alone; their writers offer labels that
    // read back as the elements (the answer Yes, the first button, is the scripted default).
    {"ORTEP", wortep, 9, nullptr, false, false, 6, 0, 5, 4},
    {"RIETAN", wrietan, 11, nullptr, true, false, 6, 6, -1, -1},
    {"GSAS", wgsas, 12, nullptr, true, false, 6, 6, 4, 4},
    {"FULLPROF", wfullp, 14, mergepcr, true, false, 6, 6, 6, 6},
    {"Zorvik", wzorvik, 20, nullptr, false, false, 5, 0, 6, 6},
    {"DBWS", wdbws, 4, nullptr, true, false, 5, 5, -1, -1},
    {"LHPM", wlhp, 5, nullptr, true, false, 5, 5, -1, -1},
};

const int nreadbackwriters = static_cast<int>(sizeof readbackwriters / sizeof readbackwriters[0]);

const ReadbackWriter* readbackwriter(const char* name)
{
    for (const ReadbackWriter& w : readbackwriters)
        if (strcmp(w.name, name) == 0) return &w;
    return nullptr;
}

CellOccupants readbacknames(const ReadbackWriter& w)
{
    const ExportFormat* ef = findexport(w.fmt);
    if (ef && ef->peroccupant) return w.labelnames ? CellOccupants::occupantlabels : CellOccupants::occupants;
    return w.labelnames ? CellOccupants::label : CellOccupants::type;
}

CellTolerance printedtolerance(const ReadbackWriter& w)
{
    // Half a unit of the last printed decimal, and a little for the rounding of the reader.
    auto half = [](int dec) { return 0.55 * std::pow(10.0, -std::clamp(dec, 0, 20)); };
    CellTolerance t;
    const int xyzdec = w.xyzdec < 0 ? bc.ndec : w.xyzdec;
    // The filling takes images closer than 0.001 for one and keeps the first it meets: of a
    // site near a special position, the one kept may move by as much.
    t.xyz = std::max({t.xyz, half(xyzdec), 0.0011});
    t.sof = std::max(t.sof, half(w.sofdec));
    if (w.edgedec < 0) t.edge = std::max(t.edge, 6e-6);
    else t.edgeabs = half(w.edgedec);
    if (w.angledec < 0) {
        t.cosines = true;
        t.angle = std::max(t.angle, 6e-6);
    } else {
        t.angle = std::max(t.angle, half(w.angledec) * M_PI / 180.0);
    }
    return t;
}

std::string mergepcr(const std::string& block)
{
    std::vector<std::string> body;
    std::istringstream in(block);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '!') body.push_back(l);
    std::string out = "COMM merged\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0\nline 3\nline 5\nline 9\n";
    if (body.empty()) return out;
    for (size_t i = 0; i + 1 < body.size(); ++i) out += body[i] + "\n";
    out += "0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0 0\n";
    out += body.back() + "\n";
    out += "0 0 0 0 0 0\n0 0\n0 0\n0 0\n";
    return out;
}
