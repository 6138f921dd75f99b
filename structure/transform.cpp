// The cell transformation in its three modes (translation only, input atoms only, full unit
// cells) and the steps of a full-cell run; its closure (fullcell), its reduction to unique atoms
// (cellreduce) and its listing (transformlist) have files of their own.
#include "structure/transform.h"

#include "framework/bigblock.h"
#include "framework/bounded.h"
#include "framework/coordtext.h"
#include "framework/fixfmt.h"
#include "framework/jobstate.h"
#include "framework/listrows.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/stephold.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/cellreduce.h"
#include "structure/finderrun.h"
#include "structure/fullcell.h"
#include "structure/stdmatrix.h"
#include "structure/tempfac.h"
#include "structure/transformlist.h"
#include "structure/unitcell.h"
#include "symmetry/opset.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

int workcap = 0;
const char CARTESIANFULLCELL[] =
    "Full unit cells: the structure is in Cartesian axes, whose cell is the 1 Angstrom cube, so its whole cells would "
    "repeat every atom at each whole Angstrom of the new cell - the Cartesian-crystal conversion takes \"Input atoms "
    "only\"";

namespace {

const double PI = 3.14159265358979323846;
const double MINTOL = 0.00001;

// Zero edges and angles of the input record would make the new cell meaningless.
void fixinputcell()
{
    double* c = symm[0].cell;
    for (int j = 0; j < 3; ++j)
        if (c[j] == 0.0) c[j] = 1.0;
    for (int j = 3; j < 6; ++j)
        if (c[j] == 0.0) c[j] = PI / 2.0;
}

void clearnonper()
{
    for (auto& r : symm)
        for (int& n : r.nonper) n = 0;
}

// inat[1] emptied and created again with room for cap sites.
bool newinat1(int cap, bool cleared = true)
{
    uniquelisting.vecs = -1;
    uniquelisting.ahead = false;
    bigfree(inat[1]);
    inat[1] = nullptr;
    bc.newcap = 0;
    bc.newcnt = 0;
    if (cap < 1) cap = 1;
    // Uncleared where every record will be written before any is read (clearnew otherwise).
    if (!cleared) {
        inat[1] = static_cast<_atrec*>(bigmalloc(sizeof(_atrec) * static_cast<size_t>(cap)));
        if (inat[1]) bc.newcap = cap;
    }
    if (!inat[1]) inat[1] = static_cast<_atrec*>(bigmalgen(nullptr, sizeof(_atrec), bc.newcap, cap));
    if (!inat[1]) {
        ui().message("New input (inat[1]) memory allocation failed", "Message");
        return false;
    }
    return true;
}


// inat[2] created as a copy of count sites of src, with ten records to spare.
bool newinat2(const _atrec* src, int count)
{
    free(inat[2]);
    inat[2] = nullptr;
    workcap = 0;
    inat[2] = static_cast<_atrec*>(bigmalgen(nullptr, sizeof(_atrec), workcap, static_cast<long>(count) + 10));
    if (!inat[2]) {
        ui().message("New input (inat[2]) memory allocation failed", "Message");
        return false;
    }
    if (count > 0 && src) memcpy(inat[2], src, sizeof(_atrec) * count);
    return true;
}

void freework()
{
    bigfree(inat[2]);
    inat[2] = nullptr;
    workcap = 0;
    bigfree(uc);
    uc = nullptr;
    bc.uccnt = 0;
    bc.uccap = 0;
    bigfree(nc);
    nc = nullptr;
    bc.nccnt = 0;
    bc.nccap = 0;
}


// Record 1 as space group P1 with its matrices (the identity its only operator). The P1 of
// the symmetry assignment is used, which asks nothing of the cell.
void makep1()
{
    bc.irec = 1;
    setsymp1();
    symm[1].p1flag = 0;   // chosen, not a fallback
    symm[1].nmat = 0;
    symcon();
}


// Whether record 1 has symmetry to reduce by: a record without operator lines counts as P1.
bool haslines() { return symm[1].nsym > 0; }

// Images of a site closer than this on every axis are one position, as the unit-cell filling
// takes them.
const double SAMESITE = 0.001;

// Record 1's matrices, rebuilt from its lines where they are not valid.
void newmatrices()
{
    _symm& rec = symm[1];
    if (rec.matok == 0) {
        rec.nmat = 0;
        symcon();
    }
}

// The finder prints its positions to five decimals, so a site on a symmetry element of the
// group it reports lies a few millionths off it, and the images of the site no longer fall
// on one another: the regenerated cell, and a finder run on that cell, would show a lower
// symmetry than the one found. Each new atom goes to the average of its images that lie
// within SAMESITE of it (its own site symmetry; the identity among them), which puts it on
// the elements that those images show. Repeated, since the images of a position a little off
// need not close exactly.
void ontoelements()
{
    const _symm& rec = symm[1];
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    const int nsign = OpSet::impliesinversion(rec) ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    for (int i = 0; i < bc.newcnt; ++i) {
        double* x = inat[1][i].xyz;
        for (int pass = 0; pass < 3; ++pass) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int si = 0; si < nsign; ++si)
                for (int k = 0; k < nmat; ++k)
                    for (int c = 0; c < ncen; ++c) {
                        double y[3];
                        rotate(rec, k, si == 0 ? 1.0 : -1.0, x, y);
                        const double t[3] = {rec.tx[k], rec.ty[k], rec.tz[k]};
                        bool same = true;
                        for (int j = 0; j < 3 && same; ++j) {
                            y[j] += t[j] + cen[c][j];
                            // The image moved by whole cells next to the site.
                            y[j] -= nearbyint(y[j] - x[j]);
                            same = fabs(y[j] - x[j]) <= SAMESITE;
                        }
                        if (!same) continue;
                        for (int j = 0; j < 3; ++j) sum[j] += y[j];
                        ++n;
                    }
            if (n == 0) break;   // no operator (an empty record): nothing to refine by
            for (int j = 0; j < 3; ++j) x[j] = wrapcell(sum[j] / n);
        }
    }
}

// The operations of record 1 per unit volume of its cell: of two groups of one structure, the
// one of lower order has fewer (fewer operations in the cell, or the same in a larger cell).
double operationdensity()
{
    const _symm& rec = symm[1];
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    const int nsign = OpSet::impliesinversion(rec) ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    const int keep = bc.irec;
    bc.irec = 1;
    const double v = ucvol();
    bc.irec = keep;
    return v > 0 ? nsign * nmat * ncen / v : 0.0;
}

// The result of a reduction, kept while a recycle refines it: record 1 and its unique atoms.
struct Reduction {
    bool have = false;
    _symm rec;
    std::vector<_atrec> atoms;
    double density = 0.0;
    void keep()
    {
        have = true;
        rec = symm[1];
        atoms.assign(inat[1], inat[1] + bc.newcnt);
        density = operationdensity();
    }
    // Record 1 and inat[1] as kept; false when inat[1] cannot be made again.
    bool restore() const
    {
        if (!newinat1(static_cast<int>(atoms.size()))) return false;
        symm[1] = rec;
        if (!atoms.empty()) memcpy(static_cast<void*>(inat[1]), atoms.data(), sizeof(_atrec) * atoms.size());
        bc.newcnt = static_cast<int>(atoms.size());
        return true;
    }
};

} // namespace

int addoccupants(_atrec& dst, const _atrec& src)
{
    int lost = 0;
    const int ns = src.nsub < 0 ? 0 : (src.nsub > MAXSUB ? MAXSUB : src.nsub);
    if (dst.nsub < 1) dst.nsub = 1;
    for (int i = 0; i < ns; ++i) {
        const _subat& o = src.sub[i];
        bool have = false;
        for (int j = 0; j < dst.nsub && !have; ++j)
            have = strncmp(dst.sub[j].label, o.label, sizeof o.label) == 0 &&
                   strncmp(dst.sub[j].elem, o.elem, sizeof o.elem) == 0 && dst.sub[j].itype == o.itype;
        if (have) continue;
        if (dst.nsub >= MAXSUB) {
            ++lost;
            continue;
        }
        dst.sub[dst.nsub++] = o;
    }
    return lost;
}

void cellfrommatrix(const double* cell, const double* m, double* out)
{
    const double ca = cos(cell[3]), cb = cos(cell[4]), cg = cos(cell[5]);
    const double sa = sin(cell[3]);
    const double S = sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
    const double ax[3][3] = {
        {cell[0] * S / sa, cell[0] * (cg - ca * cb) / sa, cell[0] * cb},
        {0.0, cell[1] * sa, cell[1] * ca},
        {0.0, 0.0, cell[2]},
    };
    double nw[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) nw[i][k] = m[3 * i] * ax[0][k] + m[3 * i + 1] * ax[1][k] + m[3 * i + 2] * ax[2][k];
    auto dot = [&](int i, int j) { return nw[i][0] * nw[j][0] + nw[i][1] * nw[j][1] + nw[i][2] * nw[j][2]; };
    double len[3];
    for (int i = 0; i < 3; ++i) len[i] = sqrt(dot(i, i));
    auto angle = [&](int i, int j) {
        double c = dot(i, j) / (len[i] * len[j]);
        if (c > 1.0) c = 1.0;
        if (c < -1.0) c = -1.0;
        return acos(c);
    };
    out[0] = len[0];
    out[1] = len[1];
    out[2] = len[2];
    out[3] = angle(1, 2);
    out[4] = angle(0, 2);
    out[5] = angle(0, 1);
}

void transformpos(const double* x, double* out)
{
    const double* mi = bc.xinv2;
    const double p[3] = {x[0] + bc.trns[3], x[1] + bc.trns[4], x[2] + bc.trns[5]};
    for (int i = 0; i < 3; ++i) out[i] = wrapcell(mi[i] * p[0] + mi[3 + i] * p[1] + mi[6 + i] * p[2] + bc.trns[i]);
}

void transformbeta(const double* minvm, const double* beta, double* out)
{
    const double b[3][3] = {{beta[0], beta[3], beta[4]}, {beta[3], beta[1], beta[5]}, {beta[4], beta[5], beta[2]}};
    double r[3][3];
    // r = (M^-1)^T b M^-1: r_ij = sum_kl minv_ki b_kl minv_lj.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) s += minvm[3 * k + i] * b[k][l] * minvm[3 * l + j];
            r[i][j] = s;
        }
    out[0] = r[0][0];
    out[1] = r[1][1];
    out[2] = r[2][2];
    out[3] = r[0][1];
    out[4] = r[0][2];
    out[5] = r[1][2];
}

bool doconvert(ClosureWay way)
{
    double m[9];
    memcpy(m, bc.xmat, sizeof m);
    if (invert3(m) == 0.0) {
        ui().message(SINGULARMATRIX, "Message");
        return false;
    }
    // Without atoms there is nothing to repeat: the run says so itself.
    if (bc.applymode != 0 && bc.applymode != 1 && bc.inatcnt > 0 && cartesiancube(symm[0].cell)) {
        ui().message(CARTESIANFULLCELL, "Message");
        return false;
    }
    // A run the user stops gives back what it changed: the transformed atoms and records as
    // they were, the listing before it left in place (results go in place only at the end).
    // A full-cell run that does not finish otherwise (a question answered No, a refusal, the
    // memory running out) puts back the same: the hold has the atoms of the run before.
    StopScope scope;
    std::optional<WorkProgress> work;
    work.emplace("Transform", 1.0);
    StepHold hold(bc.applymode == 2 ? StepHold::NEWATOMS | StepHold::WORK : StepHold::NEWATOMS);
    bool done = true;
    try {
        memcpy(bc.xinv, m, sizeof m);
        memcpy(bc.xinv2, m, sizeof m);
        listingpath(bc.listpath, sizeof bc.listpath);
        if (bc.applymode == 0) translateonly(bc.listpath);
        else if (bc.applymode == 1) inputonly(bc.listpath);
        else done = newcell(bc.listpath, way);
    } catch (const WorkStopped&) {
        abandonlisting();
        listedcoords.forget();
        forgetunique();
        hold.restore();
        work.reset();
        ui().message(stoppedmessage("Transform").c_str(), "Message");
        return false;
    } catch (...) {
        hold.restore();
        throw;
    }
    if (!done) hold.restore();
    return done;
}

bool cartesiancube(const double* cell)
{
    const double EDGE = 1e-6, ANGLE = 1e-6;
    for (int j = 0; j < 3; ++j)
        if (cell[j] != 0.0 && !(fabs(cell[j] - 1.0) <= EDGE)) return false;
    for (int j = 3; j < 6; ++j)
        if (cell[j] != 0.0 && !(fabs(cell[j] - PI / 2.0) <= ANGLE)) return false;
    return true;
}

void translateonly(const char* path)
{
    if (!newinat1(bc.inatcnt + 50)) return;
    if (!openlisting(path)) return;
    FILE* f = bc.listfile;
    for (int i = 0; i < bc.inatcnt; ++i) {
        _atrec& a = inat[1][i];
        a = inat[0][i];
        for (int j = 0; j < 3; ++j) {
            a.xyz[j] += bc.trnx[j];
            if (!symm[0].nonper[j]) a.xyz[j] = wrapcell(a.xyz[j]);
        }
    }
    bc.newcnt = bc.inatcnt;
    writeheader(f);
    fputs("\nTranslation only\n", f);
    fputs("\n Translated Input Atoms (crystal coordinates)\n                  Type               Coordinates ", f);
    fputs("\n\n", f);
    for (int i = 0; i < bc.newcnt; ++i) {
        const _atrec& a = inat[1][i];
        fprintf(f, "    %4d  %6.6s  %4d", i + 1, a.label, a.itype);
        fputs("  ", f);
        for (double x : a.xyz) fprintf(f, "% 9.5f", x);
        fputc('\n', f);
    }
    closelisting();
}

void inputonly(const char* path)
{
    fixinputcell();
    clearnonper();
    bc.irec = 0;
    if (!newinat1(bc.inatcnt + 10)) return;
    if (!openlisting(path)) return;
    FILE* f = bc.listfile;
    writeheader(f);
    fputs("\nTransforming input atoms only\n", f);
    fputs("\n Old unit cell parameters:\n\n", f);
    writecell(f, 0, false, 0.0);
    writesym(f, "Old", 0);
    writepre(f);
    writematrix(f);
    writepost(f);

    bc.irec = 0;
    recip();
    const double vold = ucvol();
    cellfrommatrix(symm[0].cell, bc.xmat, symm[1].cell);
    bc.irec = 1;
    // "No symmetry - space group P1" makes the new record P1, its operators with its
    // symbols, as the full-cell transformation does: the symbols alone would leave the lines
    // of another group under them.
    if (bc.newsym == -1) makep1();
    const double vnew = ucvol();
    const double ratio = vold != 0.0 ? vnew / vold : 0.0;
    fputs("\n New unit cell parameters:\n\n", f);
    writecell(f, 1, true, ratio);
    writesym(f, "New", 1);
    recip();
    setisyst();

    for (int i = 0; i < bc.inatcnt; ++i) {
        const _atrec& src = inat[0][i];
        _atrec& a = inat[1][i];
        a = src;
        transformpos(src.xyz, a.xyz);
        if (src.ivec) {
            // A vector along the crystal axes changes its components with the axes.
            for (int k = 0; k < 3; ++k)
                a.vec[k] = bc.xinv2[k] * src.vec[0] + bc.xinv2[3 + k] * src.vec[1] + bc.xinv2[6 + k] * src.vec[2];
        }
        if (tfanisotropic(src.itf)) {
            double out[7] = {0, 0, 0, 0, 0, 0, 0};
            tfconvert(src, symm[0], TF_BETA2, out);
            double beta[6];
            transformbeta(bc.xinv2, out + 1, beta);
            _atrec tmp = a;
            tmp.itf = TF_BETA2;
            for (int k = 0; k < 6; ++k) tmp.taniso[k] = beta[k];
            double back[7] = {0, 0, 0, 0, 0, 0, 0};
            tfconvert(tmp, symm[1], src.itf, back);
            for (int k = 0; k < 6; ++k) a.taniso[k] = back[k + 1];
            a.itf = src.itf;
        }
    }
    bc.newcnt = bc.inatcnt;
    fputs("\n Symmetry-unique atoms in new unit cell (crystal coordinates)\n                  Type               Coordinates ", f);
    fputs("\n\n", f);
    for (int i = 0; i < bc.newcnt; ++i) {
        const _atrec& a = inat[1][i];
        fprintf(f, "    %4d  %6.6s  %4d", i + 1, a.label, a.itype);
        fputs("  ", f);
        for (double x : a.xyz) fprintf(f, bc.fmtnum, x);
        fputc('\n', f);
    }
    closelisting();
    bc.irec = 1;
}

namespace {

// The transformed structure and both crystal records as a full-cell run found them. The run
// makes its own in their place; one that stops before its end (a question answered No, a
// refusal, the memory running out, which unwinds through here) puts them back and leaves
// out its listing, so the structure, the listing in place and the windows showing them all
// still tell of the run before. One that ends gives the old atoms up.
class RunBefore {
public:
    RunBefore() : atoms_(inat[1]), count_(bc.newcnt), cap_(bc.newcap), irec_(bc.irec)
    {
        memcpy(static_cast<void*>(recs_), symm, sizeof recs_);
        inat[1] = nullptr;
        bc.newcnt = 0;
        bc.newcap = 0;
    }
    ~RunBefore()
    {
        if (done_) return;
        abandonlisting();
        freework();
        listedcoords.forget();
        forgetunique();
        bigfree(inat[1]);
        inat[1] = atoms_;
        bc.newcnt = count_;
        bc.newcap = cap_;
        memcpy(static_cast<void*>(symm), recs_, sizeof recs_);
        bc.irec = irec_;
    }
    // The run ends: its listing goes in place and the atoms before it go.
    void done()
    {
        closelisting();
        freework();
        listedcoords.forget();
        bigfree(atoms_);
        atoms_ = nullptr;
        done_ = true;
    }
    RunBefore(const RunBefore&) = delete;
    RunBefore& operator=(const RunBefore&) = delete;

private:
    _atrec* atoms_;
    int count_, cap_, irec_;
    _symm recs_[2];
    bool done_ = false;
};

// Step 1: the working copy of the input sites (inat[2]), the tolerance and the head of the
// listing; false where the listing cannot be opened (said already).
bool startnewcell(const char* path)
{
    fixinputcell();
    clearnonper();
    bc.irec = 0;
    // inat[1] is held by the run.
    freework();
    if (!newinat2(inat[0], bc.inatcnt)) throw std::bad_alloc();
    if (bc.atomtol < MINTOL) bc.atomtol = MINTOL;
    if (!openlisting(path)) return false;
    writefullcellhead(bc.listfile);
    return true;
}

// Step 2: the old cell filled (uc) from the working copy moved by the pre-symmetry
// translations; returns the old cell's volume.
double filloldcell()
{
    if (bc.trnx[0] != 0.0 || bc.trnx[1] != 0.0 || bc.trnx[2] != 0.0)
        for (int i = 0; i < bc.inatcnt; ++i)
            for (int j = 0; j < 3; ++j) inat[2][i].xyz[j] += bc.trnx[j];
    bc.irec = 0;
    recip();
    const double vold = ucvol();
    ucarray();
    if (!uc) throw std::bad_alloc();   // said by ucarray
    unitcell(2, bc.inatcnt, bc.uccnt);
    return vold;
}

// nc created with room for the positions of a new cell of volume vnew: one per 8 cubic
// Angstrom, at most a million ahead (it grows from there), and at least every position of the
// old cell, each of which may stay a position of its own.
void ncarray(double vnew)
{
    double cap = vnew / 8.0;
    if (!(cap >= 0.0)) cap = 0.0;
    if (cap > 1000000.0) cap = 1000000.0;
    long want = static_cast<long>(cap);
    if (want < bc.inatcnt) want = bc.inatcnt;
    if (want < bc.uccnt) want = bc.uccnt;
    bc.nccap = 0;
    bc.nccnt = 0;
    // Uncleared: positions are written before they are read, and the block never leaves
    // the transformation.
    nc = static_cast<_ucat*>(bigmalloc(sizeof(_ucat) * static_cast<size_t>(want + 50)));
    if (nc) bc.nccap = static_cast<int>(want + 50);
    else nc = static_cast<_ucat*>(bigmalgen(nullptr, sizeof(_ucat), bc.nccap, want + 50));
    if (!nc) {
        ui().message("New cell memory allocation failed", "Message");
        throw std::bad_alloc();
    }
}

// Step 3: the new cell in record 1, room for its positions and its lines in the listing (p1:
// the run makes it P1); returns the volume ratio new / old.
double opennewcell(double vold, bool p1)
{
    bc.irec = 1;
    cellfrommatrix(symm[0].cell, bc.xmat, symm[1].cell);
    const double vnew = ucvol();
    const double ratio = vold != 0.0 ? vnew / vold : 0.0;
    ncarray(vnew);
    FILE* f = bc.listfile;
    writenewsymmetry(f, p1);
    fputs("\n New unit cell parameters:\n\n", f);
    writecell(f, 1, true, ratio);
    return ratio;
}

// The full-cell state with the tolerances of the new cell (bc.atomtol along each edge) and
// its index sized for the positions of the old cell.
void startfullcell(FullCell& fc)
{
    for (int j = 0; j < 3; ++j) fc.tol[j] = bc.atomtol / symm[1].cell[j];
    fc.index.reset(fc.tol, bc.uccnt);
}

// How a reduction (step 7) ended: with its unique atoms (to list and fill again), with the
// result of the run before it kept (the run ends with it), or with the run to end at once,
// the transformed atoms as they are.
enum class Reduced { atoms, kept, ended };

// Step 7 by the finder: the positions of nc reduced to unique atoms by the group the finder
// finds, each atom put onto the symmetry elements its images show. A recycle that finds
// nothing, or a group of lower order than the result it refines (before), keeps that result.
Reduced reducebyfinder(FullCell& fc, Reduction& before)
{
    FILE* f = bc.listfile;
    clearnew();
    if (!finderreduce(fc.extra)) {
        if (before.have && before.restore()) {
            fputs("\n Recycling found no symmetry: the atoms found before are kept\n", f);
            return Reduced::kept;
        }
        bc.newcnt = 0;
        return Reduced::ended;
    }
    bc.irec = 1;
    newmatrices();
    ontoelements();
    // The finder's tolerance is the same as the run's before, so a lower order is no refinement.
    if (before.have && operationdensity() < before.density * (1.0 - 1e-9)) {
        char text[200];
        snprintf(text, sizeof text, "Recycling found %s, of lower symmetry than %s: the atoms found with %s are kept",
                 symm[1].hmsym, before.rec.hmsym, before.rec.hmsym);
        if (!before.restore()) return Reduced::ended;
        fprintf(f, "\n %s\n", text);
        ui().message(text, "Message");
        return Reduced::kept;
    }
    return Reduced::atoms;
}

// Step 7: the positions of nc reduced to unique atoms (inat[1]) by record 1, by the finder
// (bc.newsym 1) or by P1 (p1) or the record's own group; carriedvol receives the volume of
// the cell the positions are in, as the finder may report its result in another one.
Reduced reducenewcell(FullCell& fc, Reduction& before, bool p1, double& carriedvol)
{
    bc.irec = 1;
    if (!opsready(symm[1])) return Reduced::ended;
    carriedvol = ucvol();
    // Uncleared: the reduction below makes every record or clears the array first.
    if (!newinat1(bc.nccnt, false)) {
        if (before.have && before.restore()) return Reduced::kept;
        throw std::bad_alloc();   // said by newinat1
    }
    if (bc.newsym == 1) return reducebyfinder(fc, before);
    if (p1) makep1();
    reduce(fc);
    return Reduced::atoms;
}

// Step 8: the unique atoms listed.
void listresult()
{
    bc.irec = 1;
    setisyst();
    // With no input atom the filling of the old cell has said so: one message is enough.
    if (bc.uccnt == 0 && bc.inatcnt > 0) ui().message("WARNING - no atoms found", "Message");
    else listunique();
}

// Step 9: the new cell filled again from the unique atoms, into the block of nc, whose
// positions are not read again (a recycle starts from the new ones), so a refill as large as
// the cell writes pages already in use instead of fresh ones. False where there are no atoms
// to fill it with (said once in step 8).
bool refillnewcell()
{
    bigfree(uc);
    uc = nc;
    bc.uccap = bc.nccap;
    bc.uccnt = 0;
    nc = nullptr;
    bc.nccap = 0;
    bc.nccnt = 0;
    if (bc.newcnt == 0) return false;
    unitcell(1, bc.newcnt, bc.uccnt, &listedcoords);
    return true;
}

// Whether the user recycles: the refilled cell holds other positions than the carried ones
// (carried of them in a cell of volume carriedvol), which the finder's cell, holding a whole
// multiple of them, does not account for.
bool recycleasked(int carried, double carriedvol)
{
    if (bc.uccnt == carried) return false;
    const double newvol = ucvol();
    const double expected = carriedvol > 0 ? carried * (newvol / carriedvol) : 0.0;
    if (bc.newsym == 1 && fabs(newvol - carriedvol) > 1e-6 * carriedvol && fabs(bc.uccnt - expected) < 0.01) {
        // The ratio to its first three figures below 1 (a cell 250 times smaller is 0.004).
        const double vr = newvol / carriedvol;
        fprintf(bc.listfile,
                vr < 1.0 ? "\n The finder's cell holds %d positions for the %d of the cell it was given (volume ratio %.3g)\n"
                         : "\n The finder's cell holds %d positions for the %d of the cell it was given (volume ratio %.2f)\n",
                bc.uccnt, carried, vr);
        return false;
    }
    char q[200];
    snprintf(q, sizeof q,
             "Original atoms in new unit cell: %d - generated atoms in new unit cell: %d - recycle to refine special positions?",
             carried, bc.uccnt);
    return ui().ask(q, "", UI_BTN_YES_NO) == UI_YES;
}

// A recycle: the regenerated cell and its unique atoms become the new start, the result in
// hand kept (before) for the recycle to refine. False where the memory for it runs out
// (said).
bool startrecycle(FullCell& fc, Reduction& before, int cycle)
{
    bc.irec = 1;
    newmatrices();
    before.keep();
    nc = static_cast<_ucat*>(bigmalgen(nullptr, sizeof(_ucat), bc.nccap, static_cast<long>(bc.uccnt) + 50));
    if (!nc) {
        ui().message("New cell memory allocation failed", "Message");
        return false;
    }
    memcpy(nc, uc, sizeof(_ucat) * bc.uccnt);
    bc.nccnt = bc.uccnt;
    fc.extra.assign(bc.nccnt, std::vector<int>());
    fc.separate = false;
    if (!newinat2(inat[1], bc.newcnt)) {
        ui().message("New input (inat[2]) allocation failed", "Message");
        return false;
    }
    fprintf(bc.listfile, "\n ***\tRecycling - cycle no. %d\n", cycle);
    return true;
}

} // namespace

bool newcell(const char* path, ClosureWay way)
{
    RunBefore run;
    if (!startnewcell(path)) {
        // Said already; the transformed atoms are left empty, as they always were here.
        run.done();
        return true;
    }
    const double vold = filloldcell();
    const bool p1 = bc.newsym == -1 || (bc.newsym == 0 && !haslines());
    const double ratio = opennewcell(vold, p1);
    FullCell fc;
    startfullcell(fc);
    // Steps 4 to 6; a stop leaves the structure and the listing before it.
    carryover(fc);
    if (!closure(fc, ratio, way)) return false;
    listnewcell(fc.anyvec);
    // Steps 7 to 9, again for every recycle the user asks for: each refines the result of the
    // one before from the cell that result fills, and the user is asked before each.
    Reduction before;
    for (int cycle = 1;; ++cycle) {
        double carriedvol = 0.0;
        const Reduced r = reducenewcell(fc, before, p1, carriedvol);
        if (r == Reduced::ended) {
            run.done();
            return true;
        }
        if (r == Reduced::kept) break;
        listresult();
        const int carried = bc.nccnt;
        if (!refillnewcell() || !recycleasked(carried, carriedvol) || !startrecycle(fc, before, cycle)) break;
    }
    // Step 10.
    run.done();
    bc.irec = 1;
    return true;
}
