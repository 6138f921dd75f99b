// The reduction of the new cell's positions (nc) to the symmetry-unique atoms of record 1
// (inat[1]), the last step of a full-cell transformation before its listing.
#include "structure/cellreduce.h"

#include "framework/bigblock.h"
#include "framework/fixfmt.h"
#include "framework/jobstate.h"
#include "framework/listrows.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/fullcell.h"
#include "structure/tempfac.h"
#include "structure/transform.h"       // addoccupants
#include "structure/transformlist.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

void clearnew()
{
    if (inat[1] && bc.newcnt < bc.newcap)
        memset(static_cast<void*>(inat[1] + bc.newcnt), 0, sizeof(_atrec) * static_cast<size_t>(bc.newcap - bc.newcnt));
}

namespace {

// The isotropic B of a source site in the input record's cell, as a new atom takes it.
double newbiso(const _atrec& src)
{
    double out[7] = {0, 0, 0, 0, 0, 0, 0};
    const int r = tfconvert(src, symm[0], TF_BISO, out);
    return r < 0 ? 0.0 : out[0];
}

// The new atom's temperature factor: isotropic B (from newbiso).
void tfnew(_atrec& at, double biso)
{
    at.tiso = biso;
    for (double& t : at.taniso) t = 0.0;
    at.taniso[0] = at.tiso;
    at.itf = TF_BISO;
}

// Applies operator k of record 1 with sign s and centring c to q; false when the image cannot
// be brought into the cell.
bool image(const _symm& rec, int k, double s, const double* cen, const double* q, double* y)
{
    rotate(rec, k, s, q, y);
    const double t[3] = {rec.tx[k], rec.ty[k], rec.tz[k]};
    bool in = true;
    for (int j = 0; j < 3; ++j) {
        y[j] += t[j] + cen[j];
        if (!intocell(y[j])) in = false;
    }
    return in;
}

bool isidentity(const double (&m)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (m[i][j] != (i == j ? 1.0 : 0.0)) return false;
    return true;
}

// New atom at made from position q of nc: its source site's record at position y, with
// vector yv where it has one, nothing averaged into it yet, and the isotropic B biso.
void makeatom(_atrec& at, const _atrec& src, const _ucat& q, const double* y, const double* yv, double biso)
{
    at = src;
    for (int j = 0; j < 3; ++j) at.xyz[j] = y[j];
    if (q.ivec)
        for (int j = 0; j < 3; ++j) at.vec[j] = yv[j];
    at.veclen = q.veclen;
    at.ivec = q.ivec;
    at.navd = 1;
    tfnew(at, biso);
}

// The first bytes of a new atom's record: all that makeatom sets (the position, the vector and
// its length, the temperature factor, the counts) lies in them; the rest is the source site's.
const size_t ATOMHEAD = 192;
static_assert(offsetof(_atrec, xyz) == 0 && offsetof(_atrec, tiso) == 24 && offsetof(_atrec, vec) == 80 &&
                  offsetof(_atrec, veclen) == 104 && offsetof(_atrec, taniso) + sizeof(_atrec::taniso) <= ATOMHEAD &&
                  offsetof(_atrec, itf) + sizeof(int) <= ATOMHEAD && offsetof(_atrec, navd) + sizeof(int) <= ATOMHEAD &&
                  offsetof(_atrec, ivec) + sizeof(int) <= ATOMHEAD && ATOMHEAD % 16 == 0 && sizeof(_atrec) % 16 == 0,
              "the fields makeatom sets lie in the head, the position and vector where streamatom puts them");

// The head of every atom made from one source site, its position and vector aside: makeatom's
// record for the site with the vector length and mark its positions carry.
struct AtomHead {
    alignas(16) unsigned char bytes[ATOMHEAD];
    double veclen;
    int ivec;
};

// Atom made from position q (its head h) at y with vector yv, written to dst as streamsite
// writes: the same record as makeatom's. The position and the vector go from registers, the
// rest of the head from h and the rest of the record from the source site src.
inline void streamatom(_atrec& dst, const AtomHead& h, const _atrec& src, const double* y, const double* yv, bool vec)
{
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(&dst) % 16 == 0) {
        __m128i* to = reinterpret_cast<__m128i*>(&dst);
        const __m128i* head = reinterpret_cast<const __m128i*>(h.bytes);
        const __m128i* rest = reinterpret_cast<const __m128i*>(&src);
        double tiso, veclen;
        memcpy(&tiso, h.bytes + offsetof(_atrec, tiso), sizeof tiso);
        memcpy(&veclen, h.bytes + offsetof(_atrec, veclen), sizeof veclen);
        _mm_stream_si128(to, _mm_castpd_si128(_mm_set_pd(y[1], y[0])));
        _mm_stream_si128(to + 1, _mm_castpd_si128(_mm_set_pd(tiso, y[2])));
        for (size_t k = 2; k < 5; ++k) _mm_stream_si128(to + k, _mm_load_si128(head + k));
        if (vec) {
            _mm_stream_si128(to + 5, _mm_castpd_si128(_mm_set_pd(yv[1], yv[0])));
            _mm_stream_si128(to + 6, _mm_castpd_si128(_mm_set_pd(veclen, yv[2])));
        } else {
            _mm_stream_si128(to + 5, _mm_load_si128(head + 5));
            _mm_stream_si128(to + 6, _mm_load_si128(head + 6));
        }
        for (size_t k = 7; k < ATOMHEAD / 16; ++k) _mm_stream_si128(to + k, _mm_load_si128(head + k));
        for (size_t k = ATOMHEAD / 16; k < sizeof(_atrec) / 16; ++k) _mm_stream_si128(to + k, _mm_loadu_si128(rest + k));
        return;
    }
#endif
    memcpy(static_cast<void*>(&dst), h.bytes, ATOMHEAD);
    memcpy(reinterpret_cast<char*>(&dst) + ATOMHEAD, reinterpret_cast<const char*>(&src) + ATOMHEAD, sizeof(_atrec) - ATOMHEAD);
    for (int j = 0; j < 3; ++j) dst.xyz[j] = y[j];
    if (vec)
        for (int j = 0; j < 3; ++j) dst.vec[j] = yv[j];
}

// The heads of the atoms of every source site (inat[2]), made once: many positions come from
// one site.
std::vector<AtomHead> atomheads()
{
    std::vector<AtomHead> heads(static_cast<size_t>(bc.inatcnt));
    for (int site = 0; site < bc.inatcnt; ++site) {
        const _atrec& src = inat[2][site];
        _ucat q{};
        q.ivec = src.ivec;
        q.veclen = src.ivec ? src.veclen : 0.0;
        _atrec at;
        makeatom(at, src, q, src.xyz, src.vec, newbiso(src));
        memcpy(heads[site].bytes, &at, ATOMHEAD);
        heads[site].veclen = q.veclen;
        heads[site].ivec = q.ivec;
    }
    return heads;
}

// Step 7 where every position of nc becomes an atom of its own (the identity alone, positions
// apart): each new atom depends on its position only, so the atoms are made in one pass, and
// with the listing open their listing rows with them (uniquelisting.rows). False, with none
// counted, where some position would go unlisted or bring occupants of merged
// sites: the one-by-one reduction then makes them all again with its messages, in order.
bool reduceapart(const FullCell& fc, const _symm& rec, const double* cen)
{
    const int n = bc.nccnt;
    if (n > bc.newcap) return false;
    for (int qi = 0; qi < n && qi < static_cast<int>(fc.extra.size()); ++qi)
        if (!fc.extra[qi].empty()) return false;
    const std::vector<AtomHead> heads = atomheads();
    // Each atom is written to the array in one stream, as it is made.
    bool apart = true, vecs = false;
    const bool rows = bc.listfile != nullptr;
    const NumFormat num(bc.fmtnum);
    if (rows) {
        bool anyvec = false;
        for (const AtomHead& h : heads) anyvec = anyvec || h.ivec;
        uniquelisting.rows.start(n, listatomwidth(num, anyvec));
    }
    {
        std::optional<ListBlock> out;
        if (rows) out.emplace(uniquelisting.rows.block(), uniquelisting.rows.room(), uniquelisting.rows.used());
        _atrec at;
        WorkProgress work("Reducing to unique atoms", n);
        for (long qi = 0; qi < n; ++qi) {
            work.step(qi);
            const _ucat& q = nc[qi];
            double y[3];
            const int site = q.iatom - 1;
            if (site < 0 || site >= bc.inatcnt || !image(rec, 0, 1.0, cen, q.xyz, y)) {
                apart = false;
                break;
            }
            double yv[3] = {q.vec[0], q.vec[1], q.vec[2]};
            if (q.ivec && bc.vecsym == 1) rotate(rec, 0, 1.0, q.vec, yv);
            const AtomHead& h = heads[site];
            if (q.ivec) vecs = true;
            const _atrec& src = inat[2][site];
            if (q.ivec == h.ivec && memcmp(&q.veclen, &h.veclen, sizeof q.veclen) == 0) {
                streamatom(inat[1][qi], h, src, y, yv, q.ivec != 0);
                // The atom's fields as streamatom wrote them: the site's, with the position, one
                // position averaged, and the vector where it has one.
                if (rows) listatom(*out, qi, src.label, src.itype, y, 1, q.ivec != 0, q.ivec ? yv : src.vec, h.veclen, num);
            } else {
                makeatom(at, src, q, y, yv, newbiso(src));
                streamsite(inat[1][qi], at);
                if (rows) listatom(*out, qi, at.label, at.itype, at.xyz, at.navd, at.ivec != 0, at.vec, at.veclen, num);
            }
        }
        streamdone();
    }
    if (!apart) {
        uniquelisting.rows.clear();
        return false;
    }
    bc.newcnt = n;
    uniquelisting.vecs = vecs ? 1 : 0;
    uniquelisting.ahead = rows;
    uniquelisting.format = bc.fmtnum;
    clearnew();
    return true;
}

// The reduction of the positions of nc by record 1, position by position: each one's images
// are looked up among the unique atoms found before it (uniq, where search), and a position
// none of whose images lies on one becomes a unique atom. Each position takes at most its
// record's trial images (signs x operators x centrings), each one lookup in the index.
struct UniqueSearch {
    FullCell& fc;
    const _symm& rec;
    const double (*cen)[3] = nullptr;
    int ncen = 1, nsign = 1, nmat = 0;
    bool search = true;
    PosIndex uniq;
    // The B of each source site, worked out once: many positions come from one site.
    std::vector<double> biso;
    std::vector<char> known;

    UniqueSearch(FullCell& f, const _symm& r) : fc(f), rec(r)
    {
        ncen = latticevectors(rec.latcode, &cen);
        nsign = OpSet::impliesinversion(rec) ? 2 : 1;
        nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    }

    // With the identity as the only operator every image is the position itself.
    bool identityonly() const
    {
        return nsign == 1 && nmat == 1 && ncen == 1 && cen[0][0] == 0.0 && cen[0][1] == 0.0 && cen[0][2] == 0.0 &&
               rec.tx[0] == 0.0 && rec.ty[0] == 0.0 && rec.tz[0] == 0.0 && isidentity(rec.rotmx[0]);
    }

    double bisoof(int site)
    {
        if (site >= static_cast<int>(known.size())) {
            known.resize(static_cast<size_t>(site) + 1, 0);
            biso.resize(known.size(), 0.0);
        }
        if (!known[site]) {
            biso[site] = newbiso(inat[2][site]);
            known[site] = 1;
        }
        return biso[site];
    }

    // Image y of position qi merged into unique atom u: averaged into its place, and a
    // position of another species kept as an occupant of it.
    void mergeinto(int u, int qi, const double* y)
    {
        const _ucat& q = nc[qi];
        _atrec& ua = inat[1][u];
        average(ua.xyz, y, ua.navd);
        ++ua.navd;
        uniq.move(u, ua.xyz);
        if (ua.itype != q.itype) {
            const int lost = addoccupants(ua, inat[2][q.iatom - 1]);
            if (lost > 0 && bc.listfile)
                fprintf(bc.listfile, "\n No room for %d occupant(s) of atom %s on new atom %d\n", lost,
                        inat[2][q.iatom - 1].label, u + 1);
        }
        addmerged(fc, qi, ua, u + 1);
    }

    // Whether position qi is taken by a unique atom found before: one of its images merged
    // into one, or the position itself found on one (said). last and lastvec receive the last
    // image tried in the cell and its vector, anyimage whether there was one.
    bool matched(int qi, double* last, double* lastvec, bool& anyimage)
    {
        const _ucat& q = nc[qi];
        int onlist = -2;   // whether q itself lies on a unique atom, found when first needed
        for (int si = 0; si < nsign; ++si) {
            const double s = si == 0 ? 1.0 : -1.0;
            for (int k = 0; k < nmat; ++k)
                for (int c = 0; c < ncen; ++c) {
                    double y[3];
                    if (!image(rec, k, s, cen[c], q.xyz, y)) {
                        if (bc.listfile) fprintf(bc.listfile, "   Atom %d Sym. elem. %d  not in cell\n", qi + 1, k + 1);
                        continue;
                    }
                    double yv[3] = {q.vec[0], q.vec[1], q.vec[2]};
                    if (q.ivec && bc.vecsym == 1) rotate(rec, k, s, q.vec, yv);
                    anyimage = true;
                    for (int j = 0; j < 3; ++j) {
                        last[j] = y[j];
                        lastvec[j] = yv[j];
                    }
                    const int u = search ? uniq.near(y) : -1;
                    if (u >= 0) {
                        mergeinto(u, qi, y);
                        return true;
                    }
                    // The index has not changed since the search for y, so where y is q
                    // itself (the identity) the answer is the one just had.
                    if (onlist == -2)
                        onlist = !search || (y[0] == q.xyz[0] && y[1] == q.xyz[1] && y[2] == q.xyz[2]) ? -1 : uniq.near(q.xyz);
                    if (onlist >= 0) {
                        ui().message("****  Initial atom already in list", "Message");
                        return true;
                    }
                }
        }
        return false;
    }
};

} // namespace

void reduce(FullCell& fc)
{
    UniqueSearch us(fc, symm[1]);
    // Where no two positions of nc coincide and the identity is the only operator, no image
    // can fall on a unique atom found before (they are the positions before it, unmoved), so
    // each position becomes an atom of its own without a search.
    us.search = !(us.identityonly() && fc.separate);
    if (!us.search && reduceapart(fc, us.rec, us.cen[0])) return;
    clearnew();
    if (us.search) us.uniq.reset(fc.tol, bc.nccnt);
    WorkProgress work("Reducing to unique atoms", bc.nccnt, 1024 / (us.nsign * us.nmat * us.ncen + 1) + 1);
    for (int qi = 0; qi < bc.nccnt; ++qi) {
        work.step(qi);
        const _ucat& q = nc[qi];
        double last[3] = {q.xyz[0], q.xyz[1], q.xyz[2]};
        double lastvec[3] = {q.vec[0], q.vec[1], q.vec[2]};
        bool anyimage = false;
        if (us.matched(qi, last, lastvec, anyimage) || !anyimage) continue;
        if (bc.newcnt >= bc.newcap) break;   // cannot happen: inat[1] has room for every position
        _atrec& at = inat[1][bc.newcnt];
        makeatom(at, inat[2][q.iatom - 1], q, last, lastvec, us.bisoof(q.iatom - 1));
        addmerged(fc, qi, at, bc.newcnt + 1);
        if (us.search) us.uniq.add(bc.newcnt, at.xyz);
        ++bc.newcnt;
    }
}
