// Bond lengths and angles around the sites of the current structure, found among every
// symmetry image of every site in the surrounding cells.
#include "structure/bonds.h"

#include "framework/angles.h"   // todegrees
#include "framework/bigblock.h"
#include "framework/filereplace.h"   // ListingFile
#include "framework/fixfmt.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/stephold.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/celledit.h"   // cellpossible
#include "structure/tempfac.h"
#include "structure/unitcell.h"
#include "symmetry/opset.h"
#include "symmetry/crystalrec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const double SAMEPOS = 0.0002;     // neighbours this close on every axis are one
const double RADDEG = 57.29578;

double dist2(const double* d, const double* g)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += d[i] * g[3 * i + j] * d[j];
    return s;
}

// One neighbour found around a central site: the image it comes from, the lattice shift that
// brings it there, its position and its distance.
struct Candidate {
    int image;
    int shift[3];
    double Y[3];
    double dist;
};

// The order in which the listing has always met neighbours: site, sign, operator, centring
// vector (the image), then the shifts with u outermost.
bool metearlier(const Candidate& a, const Candidate& b)
{
    if (a.image != b.image) return a.image < b.image;
    for (int j = 0; j < 3; ++j)
        if (a.shift[j] != b.shift[j]) return a.shift[j] < b.shift[j];
    return false;
}

// Coordinates this far out carry too few fraction digits for a grid; such a structure is
// searched the direct way.
const double GRIDCOORD = 1e6;
const long MAXBINS_AXIS = 1 << 16;
// The first sphere of a search is sized to hold about this many images on average.
const double FIRSTSPHERE = 64.0;

// The neighbour search of one listing. Every symmetry image of every site is made once; the
// images are binned by their place in the cell in a periodic cell list whose bins are about as
// wide as the first sphere's reach along each axis (the reach of a sphere of radius r along
// axis i is r a*_i in fractions, whatever the angles), so a central site looks only at the bins
// its sphere touches. An axis shorter than the reach has one bin that the sphere meets in
// several cells; a non-periodic axis is binned over the images' extent without wrapping. Each
// image keeps the whole-cell shift of its raw position, so the candidates are exactly those of
// the direct walk over every image and every shift within the search range, computed the same
// way, and are handed on in the same order.
//
// The listing holds at most MAXCOORD neighbours, the nearest ones. The sphere therefore grows
// from a small radius, doubling, up to the limit, and stops as soon as more than MAXCOORD
// distinct neighbours lie within it: the nearest MAXCOORD are then among them, and everything
// farther would only be dropped. So the work and the memory of one central site follow the
// number of neighbours the listing can hold, not the volume of the limit's sphere.
class BondSearch {
public:
    BondSearch(const _symm& rec, const _atrec* sites, int n, int nsign, int nmat, int ncen, const double (*cen)[3],
               const int* range, const double* astar, const double* g)
        : g_(g)
    {
        for (int j = 0; j < 3; ++j) {
            range_[j] = range[j];
            per_[j] = !rec.nonper[j];
            astar_[j] = astar[j];
            maxabs_[j] = 0.0;
        }
        const size_t count = static_cast<size_t>(n) * nsign * nmat * ncen;
        images_.reserve(count);
        for (int js = 1; js <= n; ++js) {
            const _atrec& at = sites[js - 1];
            for (int si = 0; si < nsign; ++si) {
                const double s = si == 0 ? 1.0 : -1.0;
                for (int k = 0; k < nmat; ++k) {
                    double rx[3];
                    rotate(rec, k, s, at.xyz, rx);
                    const double t[3] = {rec.tx[k], rec.ty[k], rec.tz[k]};
                    for (int c = 0; c < ncen; ++c) {
                        Image im;
                        im.site = js;
                        im.number = static_cast<int>(images_.size());
                        for (int j = 0; j < 3; ++j) {
                            im.base[j] = rx[j] + t[j] + cen[c][j];
                            if (std::isfinite(im.base[j]) && fabs(im.base[j]) > maxabs_[j]) maxabs_[j] = fabs(im.base[j]);
                        }
                        images_.push_back(im);
                    }
                }
            }
        }
        limit_ = bc.bondd1;
        // Two images at one place within SAMEPOS on each axis differ in distance from any
        // centre by less than this (the triangle inequality over the cell edges).
        samedist_ = SAMEPOS * (sqrt(g[0]) + sqrt(g[4]) + sqrt(g[8])) * (1.0 + 1e-6) + 1e-12;
        if (!std::isfinite(samedist_)) samedist_ = HUGE_VAL;
        // The first radius: a sphere that holds about FIRSTSPHERE images where the images fill
        // the cell evenly; never beyond the limit.
        first_ = limit_;
        const double vol = sqrt(g[0] * (g[4] * g[8] - g[5] * g[7]) - g[1] * (g[3] * g[8] - g[5] * g[6]) +
                                g[2] * (g[3] * g[7] - g[4] * g[6]));
        if (!images_.empty() && std::isfinite(vol) && vol > 0.0) {
            const double guess = cbrt(3.0 * FIRSTSPHERE * vol / (4.0 * M_PI * static_cast<double>(images_.size())));
            // Whatever the limit, the search starts from this sphere: a limit only a little
            // longer would otherwise have every site look at all the images within it.
            if (guess > 0.0 && guess < first_) first_ = guess;
        }
        direct_ = false;
        for (int j = 0; j < 3; ++j) {
            gridreach_[j] = reachof(j, first_);
            if (!std::isfinite(gridreach_[j])) direct_ = true;
        }
        if (!direct_) buildgrid();
    }

    int site(int image) const { return images_[static_cast<size_t>(image)].site; }
    // Images whose distance from a centre was computed so far.
    long tested() const { return tested_; }

    // The distinct neighbours around X within the limit, in the listing's order, as the
    // listing meets them (of several at one place the first met stands for them). When more
    // than MAXCOORD are there, at least all those up to some radius come back, and every
    // one farther than all of these is left out; true then.
    bool around(const double* X, std::vector<Candidate>& found, std::vector<Candidate>& work) const
    {
        found.clear();
        if (!(limit_ >= 0.0)) return false;   // no distance is at most a negative limit
        bool direct = direct_;
        for (int j = 0; j < 3; ++j) {
            if (!std::isfinite(X[j])) return false;   // no finite distance from such a centre
            if (fabs(X[j]) >= GRIDCOORD) direct = true;
        }
        for (double r = first_;;) {
            if (!(r < limit_)) r = limit_;
            double reach[3];
            bool whole = true;
            for (int j = 0; j < 3; ++j) reach[j] = reachof(j, r);
            work.clear();
            if (direct) whole = walkall(X, r, reach, work);
            else whole = walkgrid(X, r, reach, work);
            distinct(work, found);
            if (found.size() > MAXCOORD) return true;
            if (r >= limit_ || whole) return false;
            r *= 2.0;
        }
    }

private:
    struct Image {
        double base[3];   // s R x + t + centring, summed as the listing sums it
        double fl[3];     // whole cells below base on a periodic axis, else 0
        int site;         // 1-based
        int number;       // place in the search's order
    };
    std::vector<Image, BigAllocator<Image>> images_;
    const double* g_;
    double limit_;
    double first_;        // radius of the first sphere
    mutable long tested_ = 0;
    double samedist_;
    double astar_[3];
    double gridreach_[3]; // the reach the bins are made for
    double maxabs_[3];    // largest finite |base| per axis
    int range_[3];
    bool per_[3];
    bool direct_;
    // The cell list: bins per axis, origin and width of a bin on non-periodic axes, the extent
    // of the images on them, the smallest and largest whole-cell shift of any image, and the
    // images of each bin.
    long nb_[3];
    double org_[3], width_[3], top_[3];
    double flmin_[3], flmax_[3];
    std::vector<int> binstart_;
    std::vector<Image, BigAllocator<Image>> binned_;   // the images bin by bin, each with its own number

    double reachof(int j, double r) const { return r * astar_[j] * (1.0 + 1e-7) + 1e-9; }

    void test(const Image& im, int image, const int* shift, const double* X, double r, std::vector<Candidate>& out) const
    {
        Candidate c;
        double D[3];
        for (int j = 0; j < 3; ++j) {
            c.Y[j] = im.base[j] + shift[j];
            D[j] = c.Y[j] - X[j];
        }
        const double d2 = dist2(D, g_);
        ++tested_;
        if (d2 > wxgen.tolpos && sqrt(d2) <= r) {
            c.image = image;
            for (int j = 0; j < 3; ++j) c.shift[j] = shift[j];
            c.dist = sqrt(d2);
            out.push_back(c);
        }
    }

    // Keeps, in the listing's order, each candidate that lies at no place already kept, as
    // the neighbour list keeps them. Kept places are looked up by distance: one at the same
    // place lies within samedist_ of the same distance.
    void distinct(const std::vector<Candidate>& cand, std::vector<Candidate>& kept) const
    {
        kept.clear();
        std::vector<std::pair<double, int>> bydist;   // distance and place in kept, by distance
        for (const Candidate& c : cand) {
            auto it = std::lower_bound(bydist.begin(), bydist.end(), std::make_pair(c.dist - samedist_, -1));
            bool same = false;
            for (; it != bydist.end() && it->first <= c.dist + samedist_ && !same; ++it) {
                const Candidate& e = kept[static_cast<size_t>(it->second)];
                same = fabs(c.Y[0] - e.Y[0]) < SAMEPOS && fabs(c.Y[1] - e.Y[1]) < SAMEPOS && fabs(c.Y[2] - e.Y[2]) < SAMEPOS;
            }
            if (same) continue;
            const std::pair<double, int> key(c.dist, static_cast<int>(kept.size()));
            bydist.insert(std::upper_bound(bydist.begin(), bydist.end(), key), key);
            kept.push_back(c);
        }
    }

    // Every image under every shift of the search range that can come within r, in the
    // listing's order. True when the sphere reached past every image under every shift.
    bool walkall(const double* X, double r, const double* reach, std::vector<Candidate>& out) const
    {
        bool whole = true;
        for (int j = 0; j < 3; ++j)
            whole = whole && reach[j] >= maxabs_[j] + fabs(X[j]) + range_[j] + 1.0;
        const int nimg = static_cast<int>(images_.size());
        for (int i = 0; i < nimg; ++i) {
            const Image& im = images_[static_cast<size_t>(i)];
            // An image at no finite place is at no distance from anything.
            if (!(std::isfinite(im.base[0]) && std::isfinite(im.base[1]) && std::isfinite(im.base[2]))) continue;
            int lo[3], hi[3];
            bool any = true;
            for (int j = 0; j < 3 && any; ++j) {
                // Along axis j an image lies within r of X only when |Y_j - X_j| <= reach.
                double a = ceil(X[j] - im.base[j] - reach[j]), b = floor(X[j] - im.base[j] + reach[j]);
                if (!(a >= -range_[j])) a = -range_[j];
                if (!(b <= range_[j])) b = range_[j];
                any = a <= b;
                lo[j] = any ? static_cast<int>(a) : 0;
                hi[j] = any ? static_cast<int>(b) : -1;
            }
            if (!any) continue;
            int s[3];
            for (s[0] = lo[0]; s[0] <= hi[0]; ++s[0])
                for (s[1] = lo[1]; s[1] <= hi[1]; ++s[1])
                    for (s[2] = lo[2]; s[2] <= hi[2]; ++s[2]) test(im, i, s, X, r, out);
        }
        return whole;
    }

    long binof(int j, double v) const
    {
        double b = per_[j] ? floor(v * nb_[j]) : floor((v - org_[j]) / width_[j]);
        if (!(b >= 0.0)) b = 0.0;
        if (b > nb_[j] - 1) b = static_cast<double>(nb_[j] - 1);
        return static_cast<long>(b);
    }

    void buildgrid()
    {
        const size_t nimg = images_.size();
        double lo[3], hi[3];
        for (int j = 0; j < 3; ++j) {
            lo[j] = hi[j] = 0.0;
            flmin_[j] = flmax_[j] = 0.0;
        }
        bool any = false;
        for (Image& im : images_) {
            bool finite = true;
            for (int j = 0; j < 3; ++j) finite = finite && std::isfinite(im.base[j]);
            for (int j = 0; j < 3; ++j) {
                im.fl[j] = per_[j] && finite ? floor(im.base[j]) : 0.0;
                if (!finite) continue;
                if (fabs(im.base[j]) >= GRIDCOORD) direct_ = true;
                if (!any || im.base[j] < lo[j]) lo[j] = im.base[j];
                if (!any || im.base[j] > hi[j]) hi[j] = im.base[j];
                if (!any || im.fl[j] < flmin_[j]) flmin_[j] = im.fl[j];
                if (!any || im.fl[j] > flmax_[j]) flmax_[j] = im.fl[j];
            }
            any = any || finite;
        }
        if (direct_) return;
        for (int j = 0; j < 3; ++j) {
            const double span = per_[j] ? 1.0 : hi[j] - lo[j];
            double nb = gridreach_[j] > 0.0 && span > 0.0 ? floor(span / gridreach_[j]) : 1.0;
            if (!(nb >= 1.0)) nb = 1.0;
            if (nb > MAXBINS_AXIS) nb = MAXBINS_AXIS;
            nb_[j] = static_cast<long>(nb);
            org_[j] = per_[j] ? 0.0 : lo[j];
            top_[j] = per_[j] ? 1.0 : hi[j];
            width_[j] = span > 0.0 ? span / nb_[j] : 1.0;
        }
        // About one image to a bin at most: wider bins only cost a look at more images.
        const long most = nimg > 27 ? static_cast<long>(nimg) : 27;
        while (nb_[0] * nb_[1] * nb_[2] > most) {
            int big = 0;
            for (int j = 1; j < 3; ++j)
                if (nb_[j] > nb_[big]) big = j;
            nb_[big] = (nb_[big] + 1) / 2;
            width_[big] = per_[big] ? 1.0 / nb_[big] : (hi[big] - lo[big] > 0.0 ? (hi[big] - lo[big]) / nb_[big] : 1.0);
        }
        const size_t nbins = static_cast<size_t>(nb_[0] * nb_[1] * nb_[2]);
        std::vector<int> binof_image(nimg, -1);
        binstart_.assign(nbins + 1, 0);
        for (size_t i = 0; i < nimg; ++i) {
            const Image& im = images_[i];
            if (!(std::isfinite(im.base[0]) && std::isfinite(im.base[1]) && std::isfinite(im.base[2]))) continue;
            long b[3];
            for (int j = 0; j < 3; ++j) b[j] = binof(j, im.base[j] - im.fl[j]);
            const int bin = static_cast<int>((b[0] * nb_[1] + b[1]) * nb_[2] + b[2]);
            binof_image[i] = bin;
            ++binstart_[static_cast<size_t>(bin) + 1];
        }
        for (size_t b = 0; b < nbins; ++b) binstart_[b + 1] += binstart_[b];
        binned_.resize(static_cast<size_t>(binstart_[nbins]));
        std::vector<int> fill(binstart_.begin(), binstart_.end() - 1);
        for (size_t i = 0; i < nimg; ++i)
            if (binof_image[i] >= 0) {
                Image& to = binned_[static_cast<size_t>(fill[static_cast<size_t>(binof_image[i])]++)];
                to = images_[i];
            }
    }

    // The candidates within r of X in the listing's order. True when the sphere reached past
    // every cell and bin any image can lie in.
    bool walkgrid(const double* X, double r, const double* reach, std::vector<Candidate>& out) const
    {
        // Per axis the bins the sphere touches, counted without wrapping on periodic axes
        // (bin B lies in cell floor(B / nb)), and kept to the cells any image can reach.
        long from[3], to[3];
        bool whole = true;
        for (int j = 0; j < 3; ++j) {
            if (per_[j]) {
                double a = floor((X[j] - reach[j]) * nb_[j]);
                double b = floor((X[j] + reach[j]) * nb_[j]);
                const double lowest = (flmin_[j] - range_[j]) * nb_[j];
                const double highest = (flmax_[j] + range_[j] + 1.0) * nb_[j] - 1.0;
                whole = whole && a <= lowest && b >= highest;
                if (a < lowest) a = lowest;
                if (b > highest) b = highest;
                if (a > b) return whole;
                from[j] = static_cast<long>(a);
                to[j] = static_cast<long>(b);
            } else {
                whole = whole && X[j] - reach[j] <= org_[j] && X[j] + reach[j] >= top_[j];
                from[j] = binof(j, X[j] - reach[j]);
                to[j] = binof(j, X[j] + reach[j]);
            }
        }
        long B[3];
        int bin[3];
        double cell[3];
        for (B[0] = from[0]; B[0] <= to[0]; ++B[0]) {
            place(0, B[0], bin[0], cell[0]);
            for (B[1] = from[1]; B[1] <= to[1]; ++B[1]) {
                place(1, B[1], bin[1], cell[1]);
                for (B[2] = from[2]; B[2] <= to[2]; ++B[2]) {
                    place(2, B[2], bin[2], cell[2]);
                    const size_t b = static_cast<size_t>((bin[0] * nb_[1] + bin[1]) * nb_[2] + bin[2]);
                    for (int q = binstart_[b]; q < binstart_[b + 1]; ++q) {
                        const Image& im = binned_[static_cast<size_t>(q)];
                        int s[3];
                        bool inrange = true;
                        for (int j = 0; j < 3 && inrange; ++j) {
                            const double u = cell[j] - im.fl[j];
                            inrange = fabs(u) <= range_[j];
                            s[j] = static_cast<int>(u);
                        }
                        if (inrange) test(im, im.number, s, X, r, out);
                    }
                }
            }
        }
        std::sort(out.begin(), out.end(), metearlier);
        return whole;
    }

    // Bin and whole-cell shift of an unwrapped bin number.
    void place(int j, long B, int& bin, double& cell) const
    {
        if (!per_[j]) {
            bin = static_cast<int>(B);
            cell = 0.0;
            return;
        }
        long c = B / nb_[j], r = B % nb_[j];
        if (r < 0) {
            r += nb_[j];
            --c;
        }
        bin = static_cast<int>(r);
        cell = static_cast<double>(c);
    }
};

// Of more than MAXCOORD distinct neighbours, the nearest MAXCOORD (at equal distances the one
// met first), left in the listing's order.
void keepnearest(std::vector<Candidate>& found)
{
    if (found.size() <= MAXCOORD) return;
    auto nearer = [](const Candidate& a, const Candidate& b) {
        return a.dist != b.dist ? a.dist < b.dist : metearlier(a, b);
    };
    std::nth_element(found.begin(), found.begin() + (MAXCOORD - 1), found.end(), nearer);
    found.resize(MAXCOORD);
    std::sort(found.begin(), found.end(), metearlier);
}


// Type and label of one site, the label always terminated.
struct SiteName {
    int itype;
    char label[sizeof(static_cast<_atrec*>(nullptr)->label) + 1];
};

// The listing file written through one buffer, numbers formatted as printf formats them.
// The rows of the bond listing.
const RowFormat CENTRAL("\n Central:%5d %-6s - Type: %3d - Fr. Co.: %f %f %f \n"
                        "  No.  Input Type Label     Distance         Fractional Coordinates\n");
const RowFormat NEIGHBOUR(" %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n");
const RowFormat PAIR("%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f \n");

// The search over n sites of rec within the bond limit: the metric of its cell (bc.gmet), the
// cells each periodic axis needs for bc.bondd1, and every site's images under the record's
// operations, inversion and centring.
BondSearch bondsearch(const _symm& rec, const _atrec* sites, int n)
{
    mettens();
    const double* g = bc.gmet;
    double ident[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double ginv[9];
    axeqb(g, ginv, ident, 3);
    const double astar[3] = {sqrt(ginv[0]), sqrt(ginv[4]), sqrt(ginv[8])};
    int range[3];
    for (int j = 0; j < 3; ++j) {
        range[j] = 0;
        if (!rec.nonper[j]) {
            const double v = bc.bondd1 * astar[j] + 1.99999;
            // A limit that would ask for absurd ranges is held to what any real search needs.
            range[j] = v > 0 ? (v < 1000 ? static_cast<int>(v) : 1000) : 0;
        }
    }
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    const int nsign = OpSet::impliesinversion(rec) ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    return BondSearch(rec, sites, n, nsign, nmat, ncen, cen, range, astar, g);
}

} // namespace

double vmv(double* u, double (*G)[3], double* v)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += v[i] * G[i][j] * u[j];
    return s;
}

bool batlist(double dist, double* pos, int site)
{
    _coordlist& l = bc.coordlist;
    for (int i = 0; i < l.count; ++i) {
        const _coordent& e = l.ent[i];
        if (fabs(pos[0] - e.xyz[0]) < SAMEPOS && fabs(pos[1] - e.xyz[1]) < SAMEPOS && fabs(pos[2] - e.xyz[2]) < SAMEPOS)
            return true;
    }
    const int cap = l.cap < MAXCOORD ? l.cap : MAXCOORD;
    if (l.count < cap) {
        _coordent& e = l.ent[l.count++];
        for (int j = 0; j < 3; ++j) e.xyz[j] = pos[j];
        e.dist = dist;
        e.site = site;
        return true;
    }
    ui().message("Too many atoms in coordination sphere", "Message");
    return false;
}

long bondwork = 0;

void bondl(int which)
{
    const int r = bc.irec == 1 ? 1 : 0;
    _symm& rec = symm[r];
    const int n = inat[r] ? (r == 0 ? bc.inatcnt : bc.newcnt) : 0;
    setwatch();
    if (!opsready(rec)) {
        setarrow();
        return;
    }
    bc.coordlist.cap = MAXCOORD;

    char path[WXGEN_PATHLEN];
    makerootpath(path, r == 0 ? "Bonds1.vlt" : "Bonds2.vlt");
    // Without a known install directory the listing would land in the root directory. The
    // listing replaces the old one when complete, never through a link another user placed.
    ListingFile file;
    if (!file.open(wxgen.instdir[0] ? path : nullptr, "Output file open failed - be sure directory is not write-protected")) {
        setarrow();
        return;
    }
    FILE* f = file.fp();
    fputs(r == 0 ? "Old symmetry-unique atoms\n" : "New symmetry-unique atoms\n", f);

    const int first = which < 0 ? 1 : which;
    const int last = which < 0 ? n : (which <= n ? which : 0);
    BondSearch search = bondsearch(rec, inat[r], n);
    const double* g = bc.gmet;
    std::vector<Candidate> found, work;
    bool toldfull = false;
    // Type and label of every site side by side: neighbours come from anywhere in the array.
    std::vector<SiteName> names(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        names[static_cast<size_t>(i)].itype = inat[r][i].itype;
        static_assert(sizeof names[0].label == sizeof inat[r][i].label + 1, "label with its terminator");
        memcpy(names[static_cast<size_t>(i)].label, inat[r][i].label, sizeof inat[r][i].label);
        names[static_cast<size_t>(i)].label[sizeof inat[r][i].label] = '\0';
    }
    ListBlock out(f);

    WorkProgress progress("Listing bond lengths", last - first + 1, 16);
    for (int ic = first; ic <= last; ++ic) {
        progress.step(ic - first);
        const _atrec& central = inat[r][ic - 1];
        double* X = wxgen.work3;
        for (int j = 0; j < 3; ++j) {
            X[j] = central.xyz[j];
            if (!rec.nonper[j]) {
                if (X[j] < 0.0) X[j] += 1.0;
                else if (X[j] >= 1.0) X[j] -= 1.0;
            }
        }
        _coordlist& l = bc.coordlist;
        l.count = 0;
        if (search.around(X, found, work)) {
            keepnearest(found);
            // Every central site of a long limit overflows: one message says it for the run.
            if (!toldfull) ui().message("Too many atoms in coordination sphere", "Message");
            toldfull = true;
        }
        for (const Candidate& c : found) {
            for (int j = 0; j < 3; ++j) bc.bondtmp[j] = c.Y[j] - X[j];
            if (!batlist(c.dist, const_cast<double*>(c.Y), search.site(c.image))) break;
        }

        CENTRAL.put(out, ic, names[static_cast<size_t>(ic - 1)].label, central.itype, central.xyz[0], central.xyz[1],
                    central.xyz[2]);
        for (int i = 0; i < l.count; ++i) {
            const _coordent& e = l.ent[i];
            const SiteName& nb = names[static_cast<size_t>(e.site - 1)];
            NEIGHBOUR.put(out, i + 1, e.site, nb.itype, nb.label, e.dist, e.xyz[0], e.xyz[1], e.xyz[2]);
        }
        if (bc.bondang) {
            out.put("\n  Outer atoms - bonds and angles\n"
                    "     No. Input Type Label  -  No. Input Type Label    Distance     Angle\n");
            int line = 0;
            for (int i = 0; i < l.count; ++i) {
                const _coordent& ei = l.ent[i];
                if (ei.dist > bc.bondda) continue;
                for (int j = i + 1; j < l.count; ++j) {
                    const _coordent& ej = l.ent[j];
                    if (ej.dist > bc.bondda) continue;
                    double D[3];
                    for (int q = 0; q < 3; ++q) D[q] = ej.xyz[q] - ei.xyz[q];
                    const double dij = sqrt(dist2(D, g));
                    double cs = (ei.dist * ei.dist + ej.dist * ej.dist - dij * dij) / (2.0 * ei.dist * ej.dist);
                    if (cs > 1.0) cs = 1.0;
                    if (cs < -1.0) cs = -1.0;
                    const double ang = acos(cs) * RADDEG;
                    if (dij > bc.bondd2) continue;
                    const SiteName& ai = names[static_cast<size_t>(ei.site - 1)];
                    const SiteName& aj = names[static_cast<size_t>(ej.site - 1)];
                    PAIR.put(out, ++line, i + 1, ei.site, ai.itype, ai.label, j + 1, ej.site, aj.itype, aj.label, dij, ang);
                }
            }
        }
    }
    out.flush();
    bondwork = search.tested();
    file.finish("File write failed");
    setarrow();
}

void bondneighbours(const double (*X)[3], long n, const std::function<void(long, const BondEnd&)>& found)
{
    const int r = bc.irec == 1 ? 1 : 0;
    _symm& rec = symm[r];
    const int count = inat[r] ? (r == 0 ? bc.inatcnt : bc.newcnt) : 0;
    if (count <= 0 || n <= 0 || !opsready(rec)) return;
    BondSearch search = bondsearch(rec, inat[r], count);
    std::vector<Candidate> near, work;
    // Closer than this is the point itself (or a site on top of it), not a bond.
    const double SELF = 1e-4;
    for (long i = 0; i < n; ++i) {
        if (search.around(X[i], near, work)) keepnearest(near);
        for (const Candidate& c : near) {
            if (!(c.dist > SELF)) continue;
            BondEnd e;
            for (int j = 0; j < 3; ++j) e.xyz[j] = c.Y[j];
            e.site = search.site(c.image);
            e.dist = c.dist;
            found(i, e);
        }
    }
}

const char* const BONDSNOATOMS = "There are no atoms - no bond lengths or angles to list";

namespace {
void bondsfor(const _coordfields& f);
}

int coordapply(const _coordfields& f)
{
    // The transformed structure exists once a transformation has produced atoms.
    if (f.structure == 1 && (bc.newcnt <= 0 || !inat[1])) {
        ui().message("No new input atoms - run Transformation", "Message");
        return 0;
    }
    // Nothing to measure: said so, instead of a listing of its heading alone.
    const int atoms = f.structure == 1 ? bc.newcnt : bc.inatcnt;
    if (atoms <= 0 || !inat[f.structure == 1 ? 1 : 0]) {
        ui().message(BONDSNOATOMS, "Message");
        return 0;
    }
    const _symm& rec = symm[f.structure == 1 ? 1 : 0];
    if (!rec.cartflag && !cellpossible(rec.cell)) {
        char m[200];
        snprintf(m, sizeof m, "The cell %g %g %g %g %g %g gives no real cell volume - correct the cell first", rec.cell[0],
                 rec.cell[1], rec.cell[2], todegrees(rec.cell[3]), todegrees(rec.cell[4]),
                 todegrees(rec.cell[5]));
        ui().message(m, "Error");
        return 0;
    }
    // A listing the user stops leaves the one before it in place and the records as they were.
    StopScope scope;
    std::optional<WorkProgress> work;
    work.emplace("Bond lengths", 1.0);
    StepHold hold(StepHold::RECORDS);
    try {
        bondsfor(f);
    } catch (const WorkStopped&) {
        setarrow();
        hold.restore();
        work.reset();
        ui().message(stoppedmessage("Bond lengths").c_str(), "Message");
        return 0;
    }
    return 1;
}

namespace {
void bondsfor(const _coordfields& f)
{
    bc.bondang = f.angles ? 1 : 0;
    bc.bondd1 = f.d1;
    bc.bondd2 = f.d2;
    bc.bondda = f.da;
    bc.bondwhich = f.atomchoice;
    const int count = f.structure == 1 ? bc.newcnt : bc.inatcnt;
    int sel = f.atomnumber - 1;
    if (sel > count - 1) sel = count - 1;
    if (sel < 0) sel = 0;
    bc.isel = sel;
    bc.irec = f.structure == 1 ? 1 : 0;
    bondl(f.atomchoice == 0 || count == 0 ? -1 : bc.isel + 1);
}
} // namespace
