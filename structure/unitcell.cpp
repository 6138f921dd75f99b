// Unit-cell filling: cell volume, the position array and the one filling rule every caller uses.
#include "structure/unitcell.h"

#include "framework/bigblock.h"
#include "framework/coordtext.h"
#include "framework/fixfmt.h"
#include "framework/jobstate.h"
#include "framework/listrows.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "symmetry/opset.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

const double REPEAT = 0.001;      // positions closer than this on every axis are one
const double VECDIFF = 0.001;     // vector components that differ more are inconsistent

// Initial positions of uc are capped so that a nonsense cell cannot ask for a huge block;
// the array grows as positions come.
const double MAXINITIAL = 1000000.0;
// Largest number of positions reserved ahead of a filling.
const long long MAXRESERVE = 1LL << 22;

int currentrec() { return bc.irec == 1 ? 1 : 0; }

// The axes along which a site's coordinate may be moved by whole cells before its images are
// placed: the periodic ones that no operator carries into a non-periodic axis (there a whole
// cell would move the image off the layer or molecule).
void reducibleaxes(const _symm& rec, int nmat, bool out[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = !rec.nonper[i];
        for (int k = 0; k < nmat && out[i]; ++k)
            for (int j = 0; j < 3; ++j)
                if (rec.nonper[j] && rec.rotmx[k][i][j] != 0.0) out[i] = false;
    }
}

// A site's coordinates with those along the reducible axes brought into the cell, so that a
// site written cells away from the origin still has its images in the cell; a coordinate
// already in the cell is kept to the bit, so the cell faces are treated as before.
void sitecoords(const double* xyz, const bool reducible[3], double* out)
{
    for (int j = 0; j < 3; ++j) {
        const double x = xyz[j];
        out[j] = reducible[j] && !(x >= LOWEDGE && x < HIGHEDGE) ? wrapcell(x) : x;
    }
}

// Position u of the cell: site i (1-based) moved to x by operator k (1-based), carrying rv as
// its vector where the site has one.
void setposition(_ucat& u, const double* x, int i, int k, const _atrec& at, const double* rv)
{
    for (int j = 0; j < 3; ++j) u.xyz[j] = x[j];
    u.iatom = i;
    u.iop = k;
    u.navd = 0;
    u.itype = at.itype;
    u.ivec = at.ivec;
    for (int j = 0; j < 3; ++j) u.vec[j] = at.ivec ? rv[j] : 0.0;
    u.veclen = at.ivec ? at.veclen : 0.0;
}

// Sites from which a filling with one operator makes its listing's rows as it places them.
const int FILLAHEAD = 8192;

bool listing() { return bc.liston != 0 && bc.listfile != nullptr; }

// The listing line of position p (u) of site at: " %4d %6.6s  %4d  %4d  " (number, the site's
// label, the site's number and type, which the position holds), the coordinates, for a
// position with a vector " %7.3f %7.3f %7.3f   %g", and a newline. With sitetexts, the
// coordinate texts last listed for the sites.
void listposition(ListBlock& block, long p, const _ucat& u, const _atrec& at, const NumFormat& num,
                  const CoordTexts* sitetexts)
{
    char* r = block.row(160);
    r = lay::chars(r, " ");
    r = lay::count(r, p + 1, 4);
    r = lay::chars(r, " ");
    r = lay::text(r, at.label, 6, 6);
    r = lay::chars(r, "  ");
    r = lay::count(r, u.iatom, 4);
    r = lay::chars(r, "  ");
    r = lay::count(r, u.itype, 4);
    r = lay::chars(r, "  ");
    block.rowdone(r);
    if (sitetexts) sitetexts->put(block, u.iatom - 1, u.xyz, num);
    else
        for (int j = 0; j < 3; ++j) num.put(block, u.xyz[j]);
    if (u.ivec) block.putformat(" %7.3f %7.3f %7.3f   %g", u.vec[0], u.vec[1], u.vec[2], u.veclen);
    block.put('\n');
}

// The rows of the filling with one operator, made as it places the positions.
RowsAhead fillrows;

// About the length of a listposition row in the number format num, for the room of rows made
// ahead.
size_t positionwidth(const NumFormat& num)
{
    const size_t coord = num.plain() ? static_cast<size_t>(num.blanks() + num.width()) : 16;
    return 32 + 3 * coord;
}

// The filling where one operator (no inversion, no centring) gives each site exactly one
// trial position, so no site can repeat one of its own: site i's position goes to uc[i - 1].
// With the listing on, the positions' rows are made as they are placed (fillrows), while the
// sites' records are at hand. False, with the sites' counts to be set again and no rows,
// where some position falls outside the cell: the one-by-one filling then makes them with
// its messages.
bool fillone(const _symm& rec, _atrec* sites, int count, const double* cen, bool& anyvec, const CoordTexts* sitetexts)
{
    bool outside = false, v = false;
    const double t[3] = {rec.tx[0], rec.ty[0], rec.tz[0]};
    bool reducible[3];
    reducibleaxes(rec, 1, reducible);
    const bool rows = listing();
    const NumFormat num(bc.fmtnum);
    if (rows) fillrows.start(count, positionwidth(num));
    {
        std::optional<ListBlock> out;
        if (rows) out.emplace(fillrows.block(), fillrows.room(), fillrows.used());
        const long end = count;
        WorkProgress work("Filling the cell", end);
        for (long i = 0; i < end; ++i) {
            work.step(i);
            // Of each large record the lines of the fields read here are asked for, some sites
            // ahead: the position, the type, the counts and vector mark, the label.
            if (i + PREFETCHAHEAD < end) {
                const _atrec& a = sites[i + PREFETCHAHEAD];
                __builtin_prefetch(&a.xyz[0]);
                __builtin_prefetch(&a.xyz[2]);
                __builtin_prefetch(&a.itype, 1);
                __builtin_prefetch(&a.npos, 1);
                __builtin_prefetch(&a.label[6]);
            }
            _atrec& at = sites[i];
            at.npos = 0;
            double x[3], xs[3];
            sitecoords(at.xyz, reducible, xs);
            rotate(rec, 0, 1.0, xs, x);
            bool incell = true;
            for (int j = 0; j < 3; ++j) {
                x[j] += t[j] + cen[j];
                if (!rec.nonper[j] && !intocell(x[j])) incell = false;
            }
            if (!incell) {
                outside = true;
                break;
            }
            // The vector is read only where the site has one (setposition takes it only then).
            double rv[3] = {0, 0, 0};
            if (at.ivec) {
                for (int j = 0; j < 3; ++j) rv[j] = at.vec[j];
                if (bc.vecsym == 1) rotate(rec, 0, 1.0, at.vec, rv);
            }
            setposition(uc[i], x, static_cast<int>(i + 1), 1, at, rv);
            if (at.ivec) v = true;
            at.npos = 1;
            if (rows) listposition(*out, i, uc[i], at, num, sitetexts);
        }
    }
    if (outside || !rows) fillrows.clear();
    if (outside) return false;
    anyvec = v;
    return true;
}

} // namespace

int latticevectors(int latcode, const double (**vec)[3]) { return OpSet::centringvectors(latcode, vec); }

double ucvol()
{
    const int r = currentrec();
    const _symm& rec = symm[r];
    double e[3] = {rec.cell[0], rec.cell[1], rec.cell[2]};
    if (rec.nonper[0] || rec.nonper[1] || rec.nonper[2]) {
        const int count = r == 0 ? bc.inatcnt : bc.newcnt;
        double big[3] = {0, 0, 0};
        if (inat[r])
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < 3; ++j)
                    if (fabs(inat[r][i].xyz[j]) > big[j]) big[j] = fabs(inat[r][i].xyz[j]);
        for (int j = 0; j < 3; ++j)
            if (rec.nonper[j]) e[j] *= big[j];
    }
    const double ca = cos(rec.cell[3]), cb = cos(rec.cell[4]), cg = cos(rec.cell[5]);
    const double q = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    return e[0] * e[1] * e[2] * sqrt(q);
}

void ucarray()
{
    bigfree(uc);
    uc = nullptr;
    bc.uccap = 0;
    bc.uccnt = 0;
    double v = ucvol() / 8.0;
    if (!(v >= 0.0)) v = 0.0;
    if (v > MAXINITIAL) v = MAXINITIAL;
    long want = static_cast<long>(v);
    if (want < bc.inatcnt) want = bc.inatcnt;
    want += 50;
    uc = static_cast<_ucat*>(bigmalgen(nullptr, sizeof(_ucat), bc.uccap, want));
    if (!uc) ui().message("Unit-cell memory allocation failed", "Message");
}

bool opsready(_symm& rec)
{
    if (rec.cartflag) return readcart();
    if (rec.matok == 0) {
        rec.nmat = 0;
        symcon();
    }
    return true;
}

namespace {

// One filling of the cell: the record's operators, inversion and centrings over the sites.
struct Filling {
    const _symm& rec;
    _atrec* sites;
    const double (*cen)[3] = nullptr;
    int ncen = 1, nsign = 1, nmat = 0;
    bool reducible[3];
    Filling(const _symm& r, _atrec* s) : rec(r), sites(s)
    {
        ncen = latticevectors(rec.latcode, &cen);
        nsign = OpSet::impliesinversion(rec) ? 2 : 1;
        nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
        reducibleaxes(rec, nmat, reducible);
    }
    int trials() const { return nsign * nmat * ncen; }   // trial positions per site
};

// Room for every trial position at once (sites x trials, an upper bound of the count), so the
// array is not grown while filling. Pages of it that are never written cost nothing; beyond a
// sane size (MAXRESERVE) the array grows as positions come.
void reserveall(long long ncell, long long count, int trials)
{
    const long long bound = ncell + count * trials + 1;
    // The array holds no position yet, so a fresh block replaces it; when there is none to be
    // had, the array simply grows as it fills.
    if (bound > bc.uccap && bound <= MAXRESERVE) {
        if (void* fresh = bigcalloc(static_cast<size_t>(bound), sizeof(_ucat))) {
            bigfree(uc);
            uc = static_cast<_ucat*>(fresh);
            bc.uccap = static_cast<int>(bound);
        }
    }
}

// Whether x repeats a position of site i (1-based) placed already, those of uc [start, ncell):
// closer than REPEAT on every axis. A repeat whose vector differs from rv says once per site
// (vecwarned) that the site's vector does not follow the symmetry. A site's positions are few
// (at most its trials), so the search stays within them.
bool repeatsposition(const _symm& rec, const _atrec& at, int i, const double* x, const double* rv, int start, int ncell,
                     bool& vecwarned)
{
    bool repeat = false;
    for (int p = start; p < ncell && !repeat; ++p) {
        const _ucat& q = uc[p];
        bool same = true;
        for (int j = 0; j < 3 && same; ++j) {
            double d = fabs(x[j] - q.xyz[j]);
            if (!rec.nonper[j] && 1.0 - d < d) d = 1.0 - d;
            same = d <= REPEAT;
        }
        if (!same) continue;
        repeat = true;
        if (at.ivec && !vecwarned) {
            for (int j = 0; j < 3; ++j)
                if (fabs(rv[j] - q.vec[j]) > VECDIFF) vecwarned = true;
            if (vecwarned) {
                char text[96];
                snprintf(text, sizeof text, "Vector for input atom %d not consistent with symmetry", i);
                ui().message(text, "Message");
            }
        }
    }
    return repeat;
}

// Room in uc for one more position; false where the array cannot grow (said).
bool ucroom(int ncell)
{
    if (ncell + 1 < bc.uccap) return true;
    void* grown = bigmalgen(uc, sizeof(_ucat), bc.uccap, static_cast<long>(bc.uccap) + 50);
    if (!grown) {
        ui().message("New allocation for unit cell failed", "Message");
        if (listing()) fprintf(bc.listfile, "New allocation for unit cell failed: %d \n", ncell);
        return false;
    }
    uc = static_cast<_ucat*>(grown);
    return true;
}

// The positions of site i (1-based): every trial image of it in the cell that repeats none
// of its own placed before, appended to uc from ncell. False where uc cannot grow.
bool placesite(const Filling& fl, int i, int& ncell)
{
    const _symm& rec = fl.rec;
    _atrec& at = fl.sites[i - 1];
    at.npos = 0;
    bool vecwarned = false;
    const int start = ncell;   // this site's positions are the ones from here on
    double xs[3];
    sitecoords(at.xyz, fl.reducible, xs);
    for (int si = 0; si < fl.nsign; ++si) {
        const double s = si == 0 ? 1.0 : -1.0;
        for (int k = 0; k < fl.nmat; ++k) {
            double rx[3];
            rotate(rec, k, s, xs, rx);
            double rv[3] = {at.vec[0], at.vec[1], at.vec[2]};
            if (at.ivec && bc.vecsym == 1) rotate(rec, k, s, at.vec, rv);
            const double t[3] = {rec.tx[k], rec.ty[k], rec.tz[k]};
            for (int c = 0; c < fl.ncen; ++c) {
                double x[3];
                bool incell = true;
                for (int j = 0; j < 3; ++j) {
                    x[j] = rx[j] + t[j] + fl.cen[c][j];
                    if (!rec.nonper[j] && !intocell(x[j])) incell = false;
                }
                if (!incell) {
                    if (listing()) fprintf(bc.listfile, "   Atom %d Sym. elem. %d  not in cell\n", i, k + 1);
                    continue;
                }
                if (repeatsposition(rec, at, i, x, rv, start, ncell, vecwarned)) continue;
                if (!ucroom(ncell)) return false;
                setposition(uc[ncell++], x, i, k + 1, at, rv);
                ++at.npos;
            }
        }
    }
    return true;
}

// The listing of the filled cell (ncell positions of count sites, which = 1 the new cell):
// its heading, with the vector columns where a site has a vector (anyvec, known for the
// sites before visited), then the rows, as made ahead (ahead) or one by one.
void listcell(int which, const _atrec* sites, int count, int ncell, int visited, bool anyvec, bool ahead,
              const CoordTexts* sitetexts)
{
    FILE* f = bc.listfile;
    if (which == 1) {
        fputs("\n All atoms in new unit cell (crystal coordinates)\n              Input   Type           Coordinates", f);
    } else {
        fputs("\n All atoms in old unit cell (crystal coordinates)\n              Input   Type           Coordinates", f);
        noldcell = ncell;
    }
    for (int i = visited; i < count && !anyvec; ++i)
        if (sites[i].ivec) anyvec = true;
    if (anyvec) fputs("               Vector         Length", f);
    fputs("\n\n", f);
    // Rows made as the positions were placed are written as they are. A write that fails stays
    // in the stream's error flag, for the listing's close to say.
    if (ahead) {
        (void)fillrows.write(f);
        return;
    }
    const NumFormat num(bc.fmtnum);
    ListBlock block(f);
    WorkProgress listed("Listing the cell", ncell);
    for (long p = 0; p < ncell; ++p) {
        listed.step(p);
        const _ucat& u = uc[p];
        // Of the site's large record only the label is read (the position holds its type), so
        // only the label's line is asked for, some positions ahead.
        if (p + PREFETCHAHEAD < ncell) __builtin_prefetch(sites[uc[p + PREFETCHAHEAD].iatom - 1].label);
        listposition(block, p, u, sites[u.iatom - 1], num, sitetexts);
    }
}

} // namespace

void unitcell(int which, int& count, int& ncell, const CoordTexts* sitetexts)
{
    _symm& rec = symm[currentrec()];
    if (!opsready(rec)) return;
    ncell = 0;
    if (count <= 0 || which < 0 || which > 2 || !inat[which]) {
        ui().message("WARNING - no input atoms", "Message");
        return;
    }
    if (!uc) {
        ucarray();
        if (!uc) return;
    }
    const Filling fl(rec, inat[which]);
    _atrec* sites = fl.sites;
    reserveall(ncell, count, fl.trials());
    bool anyvec = false;   // whether any site carries a vector, for the listing's heading
    bool ahead = false;    // whether the listing's rows were made with the positions (fillrows)
    int visited = 0;
    if (fl.trials() == 1 && count >= FILLAHEAD && count < bc.uccap - 1 && fillone(rec, sites, count, fl.cen[0], anyvec, sitetexts)) {
        ahead = listing();
        ncell = count;
        visited = count;
    }
    WorkProgress work("Filling the cell", count, 1024 / (fl.trials() + 1) + 1);
    for (int i = visited + 1; i <= count; ++i) {
        work.step(i);
        if (i - 1 + PREFETCHAHEAD < count) prefetchsite(sites[i - 1 + PREFETCHAHEAD]);
        visited = i;
        if (sites[i - 1].ivec) anyvec = true;
        if (!placesite(fl, i, ncell)) break;
    }
    if (ncell == 0) {
        ui().message("WARNING - no atoms found in unit cell", "Message");
        return;
    }
    if (listing()) listcell(which, sites, count, ncell, visited, anyvec, ahead, sitetexts);
}
