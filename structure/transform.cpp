// The cell transformation in its three modes and the transformation listing.
#include "structure/transform.h"

#include "framework/angles.h"   // todegrees
#include "framework/bigblock.h"
#include "framework/bounded.h"
#include "framework/coordtext.h"
#include "framework/filereplace.h"   // ListingFile
#include "framework/fixfmt.h"
#include "framework/instdir.h"   // userdocfolder
#include "framework/jobstate.h"
#include "framework/listrows.h"
#include "framework/modelutil.h"
#include "framework/progress.h"
#include "framework/stephold.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/finderrun.h"
#include "structure/stdmatrix.h"
#include "structure/tempfac.h"
#include "structure/unitcell.h"
#include "symmetry/opset.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"
#include "symmetry/symbolshow.h"   // groupname

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

int workcap = 0;
bool closurewalk = false;
const char CARTESIANFULLCELL[] =
    "Full unit cells: the structure is in Cartesian axes, whose cell is the 1 Angstrom cube, so its whole cells would "
    "repeat every atom at each whole Angstrom of the new cell - the Cartesian-crystal conversion takes \"Input atoms "
    "only\"";

namespace {

const double PI = 3.14159265358979323846;
const double VECDIFF = 0.001;
const double MINTOL = 0.00001;

// Periodic closeness on every axis within the per-axis tolerances.
bool coincide(const double* y, const double* q, const double* tol)
{
    for (int j = 0; j < 3; ++j) {
        double d = fabs(y[j] - q[j]);
        if (d > 0.5) d = 1.0 - d;
        if (!(d <= tol[j])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// A spatial index over fractional positions, so that the search for a coinciding position
// looks at the neighbouring bins only; it gives the same first match as a walk through the
// whole list because it returns the lowest matching index. The index keeps a copy of each
// position beside its chain link, so that a search reads one small record per candidate
// instead of the large record the position belongs to; whoever changes a position tells the
// index (move), so the copy is always the position itself.
class PosIndex {
public:
    // Bins are at least twice the tolerance wide on each axis, as many as the positions the
    // index holds (at least 64, at most BINSMAX), shared among the axes by their length in
    // tolerances: a cell long on one axis gets its bins along that axis, so that a bin holds
    // few positions whatever the cell's shape. The index bins its entries again, more finely,
    // each time they outgrow four per bin, so that what it holds in the end, not
    // what it was first told, sets its size. Each bin is a chain through the entries, so the
    // index allocates nothing per bin or entry.
    void reset(const double* tol, long expected)
    {
        for (int j = 0; j < 3; ++j) tol_[j] = tol[j];
        entries_.clear();
        if (expected > 0) entries_.reserve(static_cast<size_t>(std::min<long>(expected, 1L << 26)));
        layout(std::max<long>(expected, 1));
    }
    void add(int idx, const double* x)
    {
        if (static_cast<int>(entries_.size()) == idx) entries_.emplace_back();   // the usual case: entries come in order
        else if (static_cast<int>(entries_.size()) < idx) entries_.resize(static_cast<size_t>(idx) + 1);
        Entry& e = entries_[idx];
        for (int j = 0; j < 3; ++j) e.x[j] = x[j];
        link(idx, bin(x));
        if (++count_ > 4 * static_cast<long>(head_.size()) && !full_) rebin(2 * count_);
    }
    void move(int idx, const double* x)
    {
        Entry& e = entries_[idx];
        for (int j = 0; j < 3; ++j) e.x[j] = x[j];
        const int b = bin(x);
        const int old = e.bin;
        if (b == old) return;
        for (int* p = &head_[old]; *p >= 0; p = &entries_[*p].next)
            if (*p == idx) {
                *p = e.next;
                break;
            }
        link(idx, b);
    }
    // Lowest index among the entries within the tolerances of x (periodic on every axis);
    // -1 when none (always for a coordinate that is not a number).
    int near(const double* x) const
    {
        int lo[3], cnt[3];
        for (int j = 0; j < 3; ++j) {
            const double w = x[j] - floor(x[j]);
            if (!std::isfinite(w) || !(tol_[j] < 1.0)) return scanall(x);
            lo[j] = static_cast<int>(floor((w - tol_[j]) * nb_[j]));
            const int hi = static_cast<int>(floor((w + tol_[j]) * nb_[j]));
            cnt[j] = hi - lo[j] + 1;
            if (cnt[j] > nb_[j]) cnt[j] = nb_[j];
        }
        int best = -1;
        for (int a = 0; a < cnt[0]; ++a) {
            const int ia = mod(lo[0] + a, nb_[0]);
            for (int b = 0; b < cnt[1]; ++b) {
                const int ib = mod(lo[1] + b, nb_[1]);
                for (int c = 0; c < cnt[2]; ++c) {
                    const int ic = mod(lo[2] + c, nb_[2]);
                    for (int idx = head_[(static_cast<size_t>(ia) * nb_[1] + ib) * nb_[2] + ic]; idx >= 0;
                         idx = entries_[idx].next)
                        if ((best < 0 || idx < best) && coincide(x, entries_[idx].x, tol_)) best = idx;
                }
            }
        }
        return best;
    }

private:
    struct Entry {
        double x[3] = {0, 0, 0};   // the position
        int next = -1;             // next entry in the same bin
        int bin = -1;              // bin of the entry, -1 when not added
    };
    void link(int idx, int b)
    {
        Entry& e = entries_[idx];
        e.bin = b;
        e.next = head_[b];
        head_[b] = idx;
    }
    // Every entry, for a query the bins cannot narrow.
    int scanall(const double* x) const
    {
        for (int idx = 0; idx < static_cast<int>(entries_.size()); ++idx)
            if (entries_[idx].bin >= 0 && coincide(x, entries_[idx].x, tol_)) return idx;
        return -1;
    }
    static int mod(int v, int n)
    {
        const int r = v % n;
        return r < 0 ? r + n : r;
    }
    int bin(const double* x) const
    {
        int i[3];
        for (int j = 0; j < 3; ++j) {
            double w = x[j] - floor(x[j]);
            if (!std::isfinite(w)) w = 0.0;
            i[j] = static_cast<int>(w * nb_[j]);
            if (i[j] >= nb_[j]) i[j] = nb_[j] - 1;
            if (i[j] < 0) i[j] = 0;
        }
        return (i[0] * nb_[1] + i[1]) * nb_[2] + i[2];
    }
    // Bins for about want entries: each axis doubled in turn, the one whose bins are longest
    // in tolerances first, as far as bins twice the tolerance wide go.
    void layout(long want)
    {
        const double bins = std::min(static_cast<double>(BINSMAX), std::max(64.0, static_cast<double>(want)));
        double most[3];
        for (int j = 0; j < 3; ++j) {
            double n = tol_[j] > 0 ? floor(1.0 / (2.0 * tol_[j])) : static_cast<double>(BINSMAX);
            if (!(n >= 1.0)) n = 1.0;
            most[j] = std::min(n, static_cast<double>(BINSMAX));
            nb_[j] = 1;
        }
        for (;;) {
            int pick = -1;
            double room = 1.0;
            for (int j = 0; j < 3; ++j) {
                const double r = most[j] / nb_[j];
                if (r >= 2.0 && r > room) {
                    room = r;
                    pick = j;
                }
            }
            if (pick < 0 || 2.0 * nb_[0] * nb_[1] * nb_[2] > bins) break;
            nb_[pick] *= 2;
        }
        full_ = true;
        for (int j = 0; j < 3; ++j)
            if (most[j] / nb_[j] >= 2.0) full_ = false;
        head_.assign(static_cast<size_t>(nb_[0]) * nb_[1] * nb_[2], -1);
        count_ = 0;
    }
    // Every entry binned again for about want entries.
    void rebin(long want)
    {
        const int before = nb_[0] * nb_[1] * nb_[2];
        layout(want);
        if (nb_[0] * nb_[1] * nb_[2] == before) full_ = true;
        for (int idx = 0; idx < static_cast<int>(entries_.size()); ++idx)
            if (entries_[idx].bin >= 0) {
                link(idx, bin(entries_[idx].x));
                ++count_;
            }
    }
    static const int BINSMAX = 1 << 24;
    double tol_[3] = {0, 0, 0};
    int nb_[3] = {1, 1, 1};
    long count_ = 0;               // entries linked into bins
    bool full_ = false;            // no finer binning to be had
    std::vector<int> head_;        // first entry of each bin, -1 when empty
    std::vector<Entry> entries_;   // by index
};

// Averages y into q (weight n of q): y is first moved by one unit towards q on every axis
// where the two lie on opposite sides of the cell.
void average(double* q, const double* y0, int n)
{
    for (int j = 0; j < 3; ++j) {
        double y = y0[j];
        if (fabs(y - q[j]) > 0.5) y = y > 0.5 ? y - 1.0 : y + 1.0;
        q[j] = wrapcell((n * q[j] + y) / (n + 1));
    }
}

double deg(double rad) { return todegrees(rad); }

void writeheader(FILE* f)
{
    char t[64], d[64];
    timeanddate(t, d);
    fprintf(f, "%s %s  Date: %12s  Time: %12s", wxgen.verstr, wxgen.blddate, d, t);
    fprintf(f, "\nFile: %s\n", wxgen.docname);
}

// The cell line of record r (made current for the volume).
void writecell(FILE* f, int r, bool withratio, double ratio)
{
    const int keep = bc.irec;
    bc.irec = r;
    const double* c = symm[r].cell;
    const double v = ucvol();
    bc.irec = keep;
    fprintf(f, " a = %f, b = %f, c = %f\n alpha = %f, beta = %f, gamma = %f\n", c[0], c[1], c[2], deg(c[3]),
            deg(c[4]), deg(c[5]));
    if (withratio) fprintf(f, " volume = %f, vol. ratio = %6.2f\n", v, ratio);
    else fprintf(f, " volume = %f\n", v);
}

int symoption(const _symm& r) { return r.symopt == 11 ? 1 : r.symopt; }

void writesym(FILE* f, const char* which, int r)
{
    const int o = symoption(symm[r]);
    if (o == SYMOPT_SPACEGROUP) fprintf(f, " %s Symmetry - Space group: %s\n", which, groupname(symm[r]).c_str());
    else if (o == SYMOPT_CUSTOM) fprintf(f, " %s Symmetry - Custom: %s\n", which, groupname(symm[r]).c_str());
}

void writepre(FILE* f) { fprintf(f, "\n Pre-matrix translations: %8.3f  %8.3f  %8.3f\n", bc.trns[3], bc.trns[4], bc.trns[5]); }

void writematrix(FILE* f)
{
    fputs("\n Conversion matrix:\n\n", f);
    for (int i = 0; i < 3; ++i) fprintf(f, " %8.3f  %8.3f  %8.3f\n", bc.xmat[3 * i], bc.xmat[3 * i + 1], bc.xmat[3 * i + 2]);
}

void writepost(FILE* f) { fprintf(f, "\n Post-matrix translations: %8.3f  %8.3f  %8.3f\n", bc.trns[0], bc.trns[1], bc.trns[2]); }

// The listing's file: the complete listing replaces the old one when it is closed, never
// through a link another user placed.
ListingFile listingfile;

// Opens the listing; unit-cell filling writes to it while it is open. It is written through a
// stream of its own on the same open file, closed when the listing is.
bool openlisting(const char* path)
{
    closelisting();
    static const char failed[] = "Output file open failed - be sure directory is not write-protected";
    if (!listingfile.open(path, failed)) return false;
    bc.listfile = listingfile.ownstream();
    if (!bc.listfile) {
        listingfile.discard();
        ui().message(failed, "Message");
        return false;
    }
    bc.liston = 1;
    return true;
}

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

// Whether an atom of inat[1] carries a vector, where the reduction that made the atoms knew it
// as it made them: 1 or 0, and -1 where it is not known (the listing then looks at every atom).
int newatomvecs = -1;

// The listing rows of the atoms of inat[1], where the reduction made them with the atoms
// (uniqueahead set), and the number format they were made in.
RowsAhead uniquerows;
bool uniqueahead = false;
std::string uniqueformat;

// inat[1] emptied and created again with room for cap sites.
bool newinat1(int cap, bool cleared = true)
{
    newatomvecs = -1;
    uniqueahead = false;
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

// The records of inat[1] from the first one not yet made, cleared, as a fresh array has them.
void clearnew()
{
    if (inat[1] && bc.newcnt < bc.newcap)
        memset(static_cast<void*>(inat[1] + bc.newcnt), 0, sizeof(_atrec) * static_cast<size_t>(bc.newcap - bc.newcnt));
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

void writeatomline(FILE* f, const char* what, const _ucat& p)
{
    const _atrec& src = inat[2][p.iatom - 1];
    fprintf(f, "    %s atom: %-6.6s  %3d", what, src.label, p.itype);
    for (double x : p.xyz) fprintf(f, bc.fmtnumsp, x);
    fputc('\n', f);
}

// The coordinate texts of the positions of the new cell as last listed, by index: the unique
// atoms made from them and the cell filled again from those atoms lie, with P1, on the same
// coordinates, and their listings copy the texts.
CoordTexts listedcoords;

// Full-cell state of one run.
struct FullCell {
    double tol[3];
    // Per nc entry: further source sites of other types; after the closure by classes it may
    // end before nc does, and an entry past its end holds none.
    std::vector<std::vector<int>> extra;
    PosIndex index;
    bool separate = false;   // no two positions of nc within the tolerances of each other
    // Whether a position of nc carries a vector: set as the old cell's positions are carried
    // over; the closure only copies them.
    bool anyvec = false;
};

// The memory for the new cell ran out: said, and the run unwinds (std::bad_alloc) to the
// command's end, which leaves the structure and the listing before the run.
[[noreturn]] void newcellfailed()
{
    ui().message("New allocation for new unit cell failed", "Message");
    if (bc.listfile) fprintf(bc.listfile, "New allocation for new unit cell failed: %d \n", bc.nccnt);
    throw std::bad_alloc();
}

// nc grows by 50 records when full.
void ncroom()
{
    if (bc.nccnt + 1 < bc.nccap) return;
    void* g = bigmalgen(nc, sizeof(_ucat), bc.nccap, static_cast<long>(bc.nccap) + 50);
    if (!g) newcellfailed();
    nc = static_cast<_ucat*>(g);
}

// Records that nc entry q also holds the species of source site s (and what merged into from).
void mergespecies(FullCell& fc, int q, int s, const std::vector<int>* from)
{
    auto addone = [&](int site) {
        if (site == nc[q].iatom) return;
        for (int e : fc.extra[q])
            if (e == site) return;
        fc.extra[q].push_back(site);
    };
    addone(s);
    if (from)
        for (int e : *from) addone(e);
}

// Adds the occupants of the source sites merged into nc entry q to the new site at.
void addmerged(const FullCell& fc, int q, _atrec& at, int atomno)
{
    if (q < 0 || q >= static_cast<int>(fc.extra.size())) return;
    for (int s : fc.extra[q]) {
        const int lost = addoccupants(at, inat[2][s - 1]);
        if (lost > 0 && bc.listfile)
            fprintf(bc.listfile, "\n No room for %d occupant(s) of atom %s on new atom %d\n", lost, inat[2][s - 1].label,
                    atomno);
    }
}

// Step 4: every position of the old cell carried into the new cell and merged with those
// already there.
void carryover(FullCell& fc)
{
    FILE* f = bc.listfile;
    WorkProgress work("Carrying the positions into the new cell", bc.uccnt);
    for (int pi = 0; pi < bc.uccnt; ++pi) {
        work.step(pi);
        const _ucat& p = uc[pi];
        double y[3];
        transformpos(p.xyz, y);
        double v[3] = {0, 0, 0};
        const bool hasvec = inat[2][p.iatom - 1].ivec != 0;
        if (hasvec) {
            for (int i = 0; i < 3; ++i)
                v[i] = bc.xinv2[i] * p.vec[0] + bc.xinv2[3 + i] * p.vec[1] + bc.xinv2[6 + i] * p.vec[2];
        }
        const int q = fc.index.near(y);
        if (q >= 0) {
            _ucat& qq = nc[q];
            if (qq.itype != p.itype) {
                fputs("\nCoincident atoms are different types (new lattice vectors)\n", f);
                writeatomline(f, "Old", qq);
                _ucat py = p;
                for (int j = 0; j < 3; ++j) py.xyz[j] = y[j];
                writeatomline(f, "New", py);
                mergespecies(fc, q, p.iatom, nullptr);
            }
            if (hasvec) {
                bool bad = false;
                for (int j = 0; j < 3; ++j)
                    if (fabs(qq.vec[j] - v[j]) > VECDIFF) bad = true;
                if (bad) {
                    char text[96];
                    snprintf(text, sizeof text, "Vector for new atom %d not consistent with symmetry", pi + 1);
                    ui().message(text, "Message");
                }
            }
            average(qq.xyz, y, qq.navd);
            ++qq.navd;
            fc.index.move(q, qq.xyz);
            continue;
        }
        ncroom();
        _ucat& n = nc[bc.nccnt];
        n = p;
        for (int j = 0; j < 3; ++j) {
            n.xyz[j] = y[j];
            n.vec[j] = hasvec ? v[j] : p.vec[j];
        }
        n.navd = 1;
        if (n.ivec) fc.anyvec = true;
        fc.extra.emplace_back();
        fc.index.add(bc.nccnt, n.xyz);
        ++bc.nccnt;
    }
}

// The reach of the closure: N = max(1, the largest trunc(|m_ij| + 0.501)).
int closurereach()
{
    double big = 0.0;
    for (double m : bc.xmat)
        if (fabs(m) > big) big = fabs(m);
    if (!(big < 1.0e6)) big = 1.0e6;
    const int N = static_cast<int>(big + 0.501);
    return N < 1 ? 1 : N;
}

// The matrix-error question, asked when an appended position would make the atom count
// implausible for the volume ratio; false when the user stops the run.
bool atomratiook(int newcount, double ratio)
{
    if (noldcell <= 0 || static_cast<double>(newcount) / noldcell <= 1.5 * ratio) return true;
    const int a = ui().ask("Atom ratio greater than 1.5 times volume ratio\nYes to continue", "Possible matrix error",
                           UI_BTN_YES_NO_CANCEL);
    // The run's end leaves the listing before it: this one is never put in place.
    return a == UI_YES;
}

// y = q + (M^-1)^T (u, v, w), brought into the cell: the image of q under an old lattice
// translation, in new fractional coordinates.
void translated(const double* q, const int* L, double* y)
{
    const double* mi = bc.xinv2;
    for (int i = 0; i < 3; ++i) y[i] = wrapcell(q[i] + mi[i] * L[0] + mi[3 + i] * L[1] + mi[6 + i] * L[2]);
}

// The old lattice translations modulo the new lattice, for an integer matrix M: the
// translation L lands on class (s adj(M)^T L) mod D of the D = |det M| classes (s the sign of
// det M). Walking the translations of the closure (u, v, w from -N to N, w innermost) from
// the position of each new class reached, as the closure does, gives the classes in the order
// in which the closure appends them: the root (class 0) first, then for every class the
// classes first reached from it, each with the translation that reached it.
struct ClassOrbit {
    std::vector<int> parent;            // per class in order of appearance: the class it was reached from
    std::vector<std::array<int, 3>> L;  // and the translation that reached it
    std::vector<std::vector<int>> kids; // the classes first reached from each class, in order
};

// An entry of the matrix counts as the whole number it lies within this of: rounding noise (the
// 1.22465e-14 that cos 90 degrees leaves where a Cartesian conversion has a zero) changes no
// lattice, and the positions are computed from the inverse in hand either way.
const double WHOLESLACK = 1e-9;
// The largest whole entry taken: products of three stay exact in 128 bits.
const double WHOLEMAX = 1099511627776.0;   // 2^40

// The matrix as whole numbers, where every entry is one to within WHOLESLACK.
bool integermatrix(long long m[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = bc.xmat[3 * i + j];
            const double r = nearbyint(x);
            if (!(fabs(x) <= WHOLEMAX) || !(fabs(x - r) <= WHOLESLACK)) return false;
            m[i][j] = static_cast<long long>(r);
        }
    return true;
}

// The determinant of a whole matrix of integermatrix, exact.
__int128 wholedet(const long long m[3][3])
{
    const auto p = [](long long a, long long b) { return static_cast<__int128>(a) * b; };
    return m[0][0] * (p(m[1][1], m[2][2]) - p(m[1][2], m[2][1])) - m[0][1] * (p(m[1][0], m[2][2]) - p(m[1][2], m[2][0])) +
           m[0][2] * (p(m[1][0], m[2][1]) - p(m[1][1], m[2][0]));
}

// |det M| where every entry is within WHOLESLACK of a whole number (as large as a double
// holds whole numbers), in long double; 0 where some entry is not.
double wholedeterminant()
{
    long double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = bc.xmat[3 * i + j];
            const double r = nearbyint(x);
            if (!(fabs(x) <= 9.0e15) || !(fabs(x - r) <= WHOLESLACK)) return 0.0;
            m[i][j] = r;
        }
    const long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return static_cast<double>(fabsl(det));
}

// Steps of the translation walk classorbit may take, per class and at least: past them the
// classes are listed directly (closurebyenum), at a cost in proportion to their number. An
// integer diagonal matrix takes about four steps per class.
const long long CLASSWALKSTEPS = 16;
const long long CLASSWALKLEAST = 1LL << 16;

// False when the matrix is not an integer one, its classes are too many to enumerate, or, where
// bounded (the walk over the positions would be longer than listing the classes), the walk that
// orders them would take more steps than CLASSWALKSTEPS per class. Unbounded it costs no more
// than the walk over the positions it stands in for.
bool classorbit(ClassOrbit& co, long long maxclasses, bool bounded)
{
    long long m[3][3];
    if (!integermatrix(m)) return false;
    __int128 adj[3][3];   // adjugate: adj[j][i] = cofactor of m[i][j]
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            adj[j][i] = static_cast<__int128>(m[i1][j1]) * m[i2][j2] - static_cast<__int128>(m[i1][j2]) * m[i2][j1];
        }
    const __int128 det = wholedet(m);
    if (det == 0) return false;
    if ((det < 0 ? -det : det) > maxclasses) return false;
    const long long D = static_cast<long long>(det < 0 ? -det : det);
    const int sg = det < 0 ? -1 : 1;
    long long B[3][3];   // key_i(L) = sum_j B[i][j] L_j mod D; (M^-1)^T L = B L / D
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) B[i][j] = static_cast<long long>(((sg * adj[j][i]) % D + D) % D);
    auto keyof = [&](const long long* c) { return (static_cast<unsigned long long>(c[0]) * D + c[1]) * D + c[2]; };

    const int N = closurereach();
    std::vector<std::array<long long, 3>> cls{{0, 0, 0}};
    std::unordered_map<unsigned long long, int> seen;
    seen.reserve(static_cast<size_t>(D) * 2);
    seen.emplace(0ULL, 0);
    co.parent.assign(1, -1);
    co.L.assign(1, {0, 0, 0});
    co.kids.assign(1, std::vector<int>());
    long long steps = 0;
    for (size_t e = 0; e < cls.size() && static_cast<long long>(cls.size()) < D; ++e) {
        for (int u = -N; u <= N; ++u)
            for (int v = -N; v <= N; ++v)
                for (int w = -N; w <= N; ++w) {
                    if (bounded && ++steps > std::max(CLASSWALKLEAST, CLASSWALKSTEPS * D)) return false;
                    long long c[3];
                    for (int i = 0; i < 3; ++i) {
                        long long t = (B[i][0] * ((u % D + D) % D)) % D + (B[i][1] * ((v % D + D) % D)) % D +
                                      (B[i][2] * ((w % D + D) % D)) % D;
                        c[i] = (cls[e][i] + t) % D;
                    }
                    if (!seen.emplace(keyof(c), static_cast<int>(cls.size())).second) continue;
                    co.kids[e].push_back(static_cast<int>(cls.size()));
                    cls.push_back({c[0], c[1], c[2]});
                    co.parent.push_back(static_cast<int>(e));
                    co.L.push_back({u, v, w});
                    co.kids.emplace_back();
                    if (static_cast<long long>(cls.size()) == D) return true;
                }
    }
    return static_cast<long long>(cls.size()) == D;
}

// Whether no position of nc [0, count) lies within the tolerances of one before it, the roots
// [0, roots) being the first: with every position in the index, the lowest index near
// position i is i itself (or none, for a coordinate that is not a number) exactly when none
// before it is near. A root must find itself; an image may find nothing. The index keeps the
// positions.
bool positionsapart(FullCell& fc, int roots, int count)
{
    fc.index.reset(fc.tol, count);
    for (int i = 0; i < count; ++i) fc.index.add(i, nc[i].xyz);
    for (int i = 0; i < count; ++i) {
        const int q = fc.index.near(nc[i].xyz);
        if (i < roots ? q != i : (q >= 0 && q < i)) return false;
    }
    return true;
}

// What orbitsapart and the enumerated closure's proof need: the integer matrix m, whose
// inverse in hand must be its inverse, and the tolerances with a margin for rounding in the
// new coordinates (tol) and in the old ones (told), each well below a quarter cell. False
// where these do not hold.
bool apartframe(const FullCell& fc, long long (&m)[3][3], double (&tol)[3], double (&told)[3])
{
    if (!integermatrix(m)) return false;
    const double* mi = bc.xinv2;
    // A X = I, with X (the new coordinates of an old lattice vector) from the inverse in hand.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double ax = 0.0;
            for (int k = 0; k < 3; ++k) ax += static_cast<double>(m[k][i]) * mi[3 * j + k];
            if (!(fabs(ax - (i == j ? 1.0 : 0.0)) < 1e-9)) return false;
        }
    const double MARGIN = 1e-7;
    for (int j = 0; j < 3; ++j) {
        tol[j] = fc.tol[j] + MARGIN;
        if (!(tol[j] < 0.25)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        told[i] = 1e-9;
        for (int j = 0; j < 3; ++j) told[i] += fabs(static_cast<double>(m[j][i])) * tol[j];
        if (!(told[i] < 0.25)) return false;
    }
    return true;
}

// The roots [0, roots) of nc, in old coordinates (m^T x), lie farther apart than told: then no
// position of one orbit lies within the tolerances of one of another.
bool rootsapart(const long long (&m)[3][3], const double (&told)[3], int roots)
{
    PosIndex old;
    old.reset(told, roots);
    for (int o = 0; o < roots; ++o) {
        const double* r = nc[o].xyz;
        double s[3];
        for (int i = 0; i < 3; ++i) {
            s[i] = static_cast<double>(m[0][i]) * r[0] + static_cast<double>(m[1][i]) * r[1] +
                   static_cast<double>(m[2][i]) * r[2];
            if (!std::isfinite(s[i])) return false;
        }
        if (old.near(s) >= 0) return false;
        old.add(o, s);
    }
    return true;
}

// A proof, from the roots and the classes alone, that no two positions of the closure lie
// within the tolerances of each other; false where it cannot be given (positionsapart then
// looks at every pair). Position (o, c) is root o moved by the old lattice vector t_c of class
// c, in new coordinates, up to rounding far below the margin added to the tolerances.
// - Within one orbit two positions differ by t_c - t_c', so the classes' t_c must lie apart.
// - Across orbits, with A = M^T (integer; old coordinates A x, in which every t_c and every
//   new lattice vector is a whole vector), positions within tolerance d of each other need
//   A r_o - A r_o' within A d of a whole vector: the roots in old coordinates must lie
//   farther apart than that bound.
bool orbitsapart(const FullCell& fc, const ClassOrbit& co, int roots)
{
    const int D = static_cast<int>(co.parent.size());
    long long m[3][3];
    double tol[3], told[3];
    if (!apartframe(fc, m, tol, told)) return false;
    // The classes' vectors, each from the one it is reached from, as the positions are.
    std::vector<std::array<double, 3>> t(static_cast<size_t>(D));
    t[0] = {0.0, 0.0, 0.0};
    PosIndex classes;
    classes.reset(tol, D);
    classes.add(0, t[0].data());
    for (int c = 1; c < D; ++c) {
        translated(t[co.parent[c]].data(), co.L[c].data(), t[c].data());
        for (double x : t[c])
            if (!std::isfinite(x)) return false;
        if (classes.near(t[c].data()) >= 0) return false;
        classes.add(c, t[c].data());
    }
    return rootsapart(m, told, roots);
}

// Step 5 for an integer matrix: every position of nc at the start is the root of its own
// orbit of D positions, one per class, appended in the order the translation walk below
// would append them, each computed from the position it is reached from by the same
// translation. The further images of the walk fall, within the tolerance, on positions of
// the same orbit and leave them as they are. Returns 1 when done, 0 when the user stopped
// the run, -1 (with nc as it was) when the orbits are not separate, that is some image lies
// on a position of another orbit, or the classes cannot be enumerated: the walk then runs.
// Bounded as classorbit takes it.
int closurebyclass(FullCell& fc, double ratio, bool bounded)
{
    const int roots = bc.nccnt;
    if (roots <= 0) return 1;
    ClassOrbit co;
    // Class keys must fit 64 bits (D^3) and the new cell an int.
    if (!classorbit(co, std::min(static_cast<long long>(INT_MAX / roots), 1LL << 21), bounded)) return -1;
    const int D = static_cast<int>(co.parent.size());
    if (D == 1) return 1;
    const long total = static_cast<long>(roots) * D;
    if (total + 1 > bc.nccap) {
        void* g = bigmalgen(nc, sizeof(_ucat), bc.nccap, total + 1);
        if (!g) return -1;
        nc = static_cast<_ucat*>(g);
    }
    // Global order: the roots, then, for each position in order, the classes first reached
    // from it. The classes are numbered in that order for one orbit (breadth first from class
    // 0), and every orbit has the same tree, so at each depth the positions come orbit by orbit,
    // each orbit's in class order: (orbit o, class c) goes to roots * first[d] + o * width[d]
    // + (c - first[d]), d the depth of c. Each position is computed from the one it is reached
    // from, as the walk computes it.
    std::vector<int> depth(static_cast<size_t>(D), 0);
    std::vector<long> first{0};   // first class of each depth, then D
    for (int c = 1; c < D; ++c) {
        depth[c] = depth[co.parent[c]] + 1;
        if (depth[c] == static_cast<int>(first.size())) first.push_back(c);
    }
    first.push_back(D);
    // Per class: where the position of orbit 0 goes, how far apart those of successive orbits
    // lie, and its translation as the doubles the walk multiplies by.
    std::vector<long> start(static_cast<size_t>(D)), step(static_cast<size_t>(D));
    std::vector<std::array<double, 3>> shift(static_cast<size_t>(D));
    for (int c = 0; c < D; ++c) {
        const int d = depth[c];
        start[c] = roots * first[d] + (c - first[d]);
        step[c] = first[d + 1] - first[d];
        for (int j = 0; j < 3; ++j) shift[c][j] = co.L[c][j];
    }
    {
        // As translated computes it, with the matrix in hand rather than in the job state.
        double mi[9];
        memcpy(mi, bc.xinv2, sizeof mi);
        WorkProgress work("Closing the new cell", roots, 1024 / D + 1);
        for (long o = 0; o < roots; ++o) {
            work.step(o);
            const _ucat root = nc[o];
            for (int c = 1; c < D; ++c) {
                const int from = co.parent[c];
                const double* q = nc[start[from] + o * step[from]].xyz;
                const double* L = shift[c].data();
                _ucat n = root;
                for (int i = 0; i < 3; ++i) n.xyz[i] = wrapcell(q[i] + mi[i] * L[0] + mi[3 + i] * L[1] + mi[6 + i] * L[2]);
                n.navd = 1;
                nc[start[c] + o * step[c]] = n;
            }
        }
    }
    const int count = static_cast<int>(total);
    if (!orbitsapart(fc, co, roots) && !positionsapart(fc, roots, count)) {
        fc.index.reset(fc.tol, roots);
        for (int i = 0; i < roots; ++i) fc.index.add(i, nc[i].xyz);
        return -1;
    }
    // The walk asks its question once, before the first append that passes the limit; the
    // count only grows, so it is asked exactly when the last append passes it.
    if (!atomratiook(count, ratio)) return 0;
    // The further species of a root go to each of its images; where no root has any, the
    // list stays as it is (an entry past its end holds none).
    bool anyextra = false;
    for (int o = 0; o < roots && o < static_cast<int>(fc.extra.size()) && !anyextra; ++o) anyextra = !fc.extra[o].empty();
    if (anyextra) {
        fc.extra.resize(static_cast<size_t>(count));
        for (int o = 0; o < roots; ++o)
            if (!fc.extra[o].empty())
                for (int c = 1; c < D; ++c) fc.extra[start[c] + o * step[c]] = fc.extra[o];
    }
    bc.nccnt = count;
    // Every root was found apart from the roots before it and every image apart from all the
    // positions before it, and none has moved since.
    fc.separate = true;
    return 1;
}

// The old lattice translations modulo the new lattice: the group G of the vectors
// (M^-1)^T L mod 1 over all whole vectors L. Where the matrix is one of whole numbers or
// simple fractions, G is finite: its vectors are x / d for whole x, and x runs over the group
// the columns of d (M^-1)^T generate modulo d, which a triangular (Hermite) basis t_0, t_1, t_2
// with diagonal h_0, h_1, h_2 (each dividing d) lists once each as
// k_0 t_0 + k_1 t_1 + k_2 t_2 mod d, 0 <= k_i < d / h_i, in that order (k_2 innermost).
// For an integer diagonal matrix this is the order in which the walk first reaches them.
struct TransClasses {
    bool finite = false;   // G is finite and listed by d, t and h
    long long d = 1;
    long long t[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    long long h[3] = {1, 1, 1};
    double count = HUGE_VAL;   // |G|; infinite where it is not known
    // The translations k_i < d / h_i, each as a vector of new fractional coordinates, in order.
    template <class F>
    void each(F&& f) const
    {
        const long long n0 = d / h[0], n1 = d / h[1], n2 = d / h[2];
        long long c = 0;
        for (long long k0 = 0; k0 < n0; ++k0)
            for (long long k1 = 0; k1 < n1; ++k1)
                for (long long k2 = 0; k2 < n2; ++k2) {
                    double v[3];
                    for (int j = 0; j < 3; ++j) {
                        const long long x = ((k0 * t[0][j]) % d + (k1 * t[1][j]) % d + (k2 * t[2][j]) % d) % d;
                        v[j] = static_cast<double>(x) / static_cast<double>(d);
                    }
                    f(c++, v);
                }
    }
};

// The largest common denominator looked for in a matrix of fractions.
const long long MAXDENOMINATOR = 1LL << 20;

long long gcdll(long long a, long long b)
{
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b) {
        const long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

long long modd(long long v, long long d)
{
    const long long r = v % d;
    return r < 0 ? r + d : r;
}

// The group G of the matrix in hand, its vectors x / d taken where d (M^-1)^T is a whole
// matrix to within slack[i] on row i (the new coordinate i): 1e-9 for G itself; the
// tolerances of the new cell for the group the translations make to within them, as the
// closure merges positions that close.
TransClasses translationclasses(const double* slack)
{
    TransClasses g;
    // A[i][j] = (M^-1)^T, the new coordinates of the old unit vector j in column j.
    double A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A[i][j] = bc.xinv2[3 * j + i];
            if (!std::isfinite(A[i][j])) return g;
        }
    auto whole = [&](long long d, long long B[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double x = A[i][j] * static_cast<double>(d);
                const double r = nearbyint(x);
                if (!(fabs(x - r) <= slack[i] + 1e-13 * fabs(x)) || !(fabs(r) < 9.0e15)) return false;
                B[i][j] = static_cast<long long>(r);
            }
        return true;
    };
    long long B[3][3];
    long long d = 0;
    long long m[3][3];
    if (integermatrix(m)) {
        // The determinant is a denominator of the inverse.
        const __int128 det = wholedet(m);
        if (det == 0) return g;
        const __int128 absdet = det < 0 ? -det : det;
        if (absdet > (static_cast<__int128>(1) << 31)) {
            g.count = static_cast<double>(absdet);   // too many to list
            return g;
        }
        const long long D = static_cast<long long>(absdet);
        if (whole(D, B)) d = D;
    } else if (const double big = wholedeterminant(); big > static_cast<double>(1LL << 31)) {
        g.count = big;   // whole entries past those the class walk takes: too many to list
        return g;
    }
    for (long long k = 1; d == 0 && k <= MAXDENOMINATOR; ++k)
        if (whole(k, B)) d = k;
    if (d == 0) return g;
    // The smallest denominator.
    long long c = d;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c = gcdll(c, B[i][j]);
    if (c > 1) {
        d /= c;
        for (auto& row : B)
            for (long long& v : row) v /= c;
    }
    // Generators of the group modulo d as rows: the columns of B and d e_k; each stage takes
    // the row of least leading entry as the pivot (Euclid) until one row is left with a
    // non-zero entry in its column. The entries past the column stay in [0, d): d e_k lies
    // in the lattice, and it is put back for the next stage.
    std::vector<std::array<long long, 3>> rows;
    for (int j = 0; j < 3; ++j) rows.push_back({modd(B[0][j], d), modd(B[1][j], d), modd(B[2][j], d)});
    rows.push_back({d, 0, 0});
    rows.push_back({0, d, 0});
    rows.push_back({0, 0, d});
    for (int col = 0; col < 3; ++col) {
        for (;;) {
            int p = -1;
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                if (rows[r][col] != 0 && (p < 0 || llabs(rows[r][col]) < llabs(rows[p][col]))) p = r;
            if (p < 0) return g;   // cannot happen: d e_col is among the rows
            bool more = false;
            for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
                if (r == p || rows[r][col] == 0) continue;
                const long long q = rows[r][col] / rows[p][col];
                rows[r][col] -= q * rows[p][col];
                for (int k = col + 1; k < 3; ++k)
                    rows[r][k] = modd(rows[r][k] - static_cast<long long>((static_cast<__int128>(q) * rows[p][k]) % d), d);
                if (rows[r][col] != 0) more = true;
            }
            if (more) continue;
            std::array<long long, 3> piv = rows[p];
            if (piv[col] < 0)
                for (long long& v : piv) v = -v;
            for (int k = col + 1; k < 3; ++k) piv[k] = modd(piv[k], d);
            for (int k = 0; k < 3; ++k) g.t[col][k] = piv[k];
            g.h[col] = piv[col];
            rows.erase(rows.begin() + p);
            if (col + 1 < 3) {
                std::array<long long, 3> e{0, 0, 0};
                e[col + 1] = d;
                rows.push_back(e);
            }
            break;
        }
    }
    g.d = d;
    g.count = 1.0;
    for (long long hi : g.h) {
        if (hi <= 0 || d % hi != 0) return TransClasses();   // not a basis of the group: unknown
        g.count *= static_cast<double>(d / hi);
    }
    g.finite = true;
    return g;
}

// A count with its thousands marked: 24,000,000.
std::string groupeddigits(double n)
{
    char raw[64];
    snprintf(raw, sizeof raw, "%.0f", n);
    std::string s(raw), out;
    const size_t len = s.size();
    for (size_t i = 0; i < len; ++i) {
        out += s[i];
        if (i + 1 < len && (len - i - 1) % 3 == 0) out += ',';
    }
    return out;
}

// Positions a full-cell transformation builds without asking first; more memory than this
// many positions take is more than a user wants without being told.
const double MANYPOSITIONS = 1000000.0;
// Bytes a position of the new cell takes until the transformation ends: its place in nc, the
// new atom made from it and its place in the regenerated cell.
const double POSITIONBYTES = 2.0 * sizeof(_ucat) + sizeof(_atrec);

// The words for count positions of the new cell from roots positions of the old one; exact:
// the count is that of the old lattice translations modulo the new lattice (g), not a bound.
std::string manypositionstext(double count, int roots, const TransClasses& g, bool exact)
{
    char text[400];
    if (!exact) {
        snprintf(text, sizeof text,
                 "Full unit cells: the new cell would hold up to %s positions (%d from the old cell, repeated by old "
                 "lattice translations that do not repeat within the new cell, as close as the tolerance lets them lie)",
                 groupeddigits(count).c_str(), roots);
    } else {
        snprintf(text, sizeof text, "Full unit cells: the new cell would hold %s positions (%d from the old cell, each repeated %s times)",
                 groupeddigits(count).c_str(), roots, groupeddigits(g.count).c_str());
    }
    return text;
}

// The positions the closure builds: the roots times the translation classes where the old
// lattice repeats in the new cell (g) and no two positions coincide; else the roots times
// the classes the translations make to within the tolerances (gtol), as the closure merges
// positions that close; at most as many as lie apart by the tolerances in the new cell.
// exact: the count is the first.
double closurecount(const FullCell& fc, const TransClasses& g, const TransClasses& gtol, bool& exact)
{
    const int roots = bc.nccnt;
    double apart = 1.0;
    for (double t : fc.tol) apart *= t > 0.0 ? std::max(1.0, floor(1.0 / t)) : HUGE_VAL;
    exact = std::isfinite(g.count) && roots * g.count <= apart;
    if (exact) return roots * g.count;
    return std::min(apart, roots * std::min(g.count, gtol.count));
}

// The question before a closure that would build MANYPOSITIONS positions or more, and the
// refusal of one that would build more than an int counts; false where the run stops (its
// listing is then left out, and the one before it stays). A closure that adds nothing to the positions there (a cell no
// larger than the old) asks nothing: they are built already.
bool manypositionsok(double count, bool exact, const TransClasses& g)
{
    const int roots = bc.nccnt;
    if (roots <= 0 || count < MANYPOSITIONS || count <= roots) return true;
    const std::string what = manypositionstext(count, roots, g, exact);
    if (!(count <= static_cast<double>(INT_MAX))) {
        ui().message((what + " - more than the program can hold: the transformation stops").c_str(), "Message");
        return false;
    }
    const double gib = count * POSITIONBYTES / (1024.0 * 1024.0 * 1024.0);
    char mem[48];
    if (gib >= 1.0) snprintf(mem, sizeof mem, "%.1f GB", gib);
    else snprintf(mem, sizeof mem, "%.0f MB", gib * 1024.0);
    const std::string q = what + ", taking long and about " + mem + " of memory. Build them?";
    return ui().ask(q.c_str(), "Very many positions", UI_BTN_YES_NO_DEFNO) == UI_YES;
}

// Lookups of positions the walk may make before the closure goes by the listed classes
// instead: the walk looks up every position under every translation of its reach.
const double WALKLOOKUPS = 2.0e7;

// One image y of position q in the closure: merged into a position already within the
// tolerances (the species joined where the types differ, which the listing says) or added as a
// new position. False when the user stops the run at the question before very many atoms, or
// when no room is left for the position.
bool placeimage(FullCell& fc, int q, const double y[3], double ratio, bool& asked)
{
    FILE* f = bc.listfile;
    const int r = fc.index.near(y);
    if (r >= 0) {
        if (nc[r].itype != nc[q].itype) {
            fputs("\nCoincident atoms are different types (old lattice vectors)\n", f);
            writeatomline(f, "Old", nc[r]);
            _ucat qy = nc[q];
            for (int j = 0; j < 3; ++j) qy.xyz[j] = y[j];
            writeatomline(f, "New", qy);
            const std::vector<int> from = fc.extra[q];
            mergespecies(fc, r, nc[q].iatom, &from);
        }
        average(nc[r].xyz, y, nc[r].navd);
        fc.index.move(r, nc[r].xyz);
        return true;
    }
    if (!asked && noldcell > 0 && static_cast<double>(bc.nccnt + 1) / noldcell > 1.5 * ratio) {
        asked = true;
        if (!atomratiook(bc.nccnt + 1, ratio)) return false;
    }
    ncroom();
    _ucat& n = nc[bc.nccnt];
    n = nc[q];
    for (int j = 0; j < 3; ++j) n.xyz[j] = y[j];
    n.navd = 1;
    const std::vector<int> from = fc.extra[q];
    fc.extra.push_back(from);
    fc.index.add(bc.nccnt, n.xyz);
    ++bc.nccnt;
    return true;
}

// Step 5 by the listed classes: every root (the positions of nc at the start, in order) moved
// by every translation of G, root by root, each class in the order of g; an image within the
// tolerances of a position already there is merged into it as the walk merges it. Where the
// proof of orbitsapart holds (an integer matrix; classes 1/d apart beyond the tolerances and
// the roots apart in old coordinates) no position can fall on another and none is looked up.
// Returns false when the user stops the run.
bool closurebyenum(FullCell& fc, double ratio, const TransClasses& g)
{
    const int roots = bc.nccnt;
    if (roots <= 0 || g.count <= 1.0) return true;
    const long total = static_cast<long>(roots * g.count);
    long long m[3][3];
    double tol[3], told[3];
    bool apart = apartframe(fc, m, tol, told);
    // Two classes differ on some axis j by a whole multiple of step_j / d, step_j the common
    // divisor of the basis' entries on that axis (d where every class has the same coordinate:
    // no two differ there), so they lie apart where every such step is beyond the tolerance.
    for (int j = 0; j < 3 && apart; ++j) {
        long long step = g.d;
        for (int i = 0; i < 3; ++i)
            if (g.d / g.h[i] > 1) step = gcdll(step, g.t[i][j]);
        if (step < g.d) apart = tol[j] * static_cast<double>(g.d) < 0.5 * static_cast<double>(step);
    }
    apart = apart && rootsapart(m, told, roots);
    if (total + 1 > bc.nccap) {
        void* more = bigmalgen(nc, sizeof(_ucat), bc.nccap, total + 1);
        if (!more) newcellfailed();
        nc = static_cast<_ucat*>(more);
    }
    if (apart) {
        if (!atomratiook(static_cast<int>(total), ratio)) return false;
        bool anyextra = false;
        for (int o = 0; o < roots && o < static_cast<int>(fc.extra.size()) && !anyextra; ++o) anyextra = !fc.extra[o].empty();
        if (anyextra) fc.extra.resize(static_cast<size_t>(total));
        const long per = static_cast<long>(g.count) - 1;
        WorkProgress work("Closing the new cell", roots, static_cast<long>(1024 / g.count) + 1);
        for (int o = 0; o < roots; ++o) {
            work.step(o);
            const _ucat root = nc[o];
            g.each([&](long long c, const double* t) {
                if (c == 0) return;
                const long at = roots + o * per + (c - 1);
                _ucat& n = nc[at];
                n = root;
                for (int j = 0; j < 3; ++j) n.xyz[j] = wrapcell(root.xyz[j] + t[j]);
                n.navd = 1;
                if (anyextra) fc.extra[at] = fc.extra[o];
            });
        }
        bc.nccnt = static_cast<int>(total);
        fc.separate = true;
        return true;
    }
    bool asked = false, stopped = false;
    WorkProgress work("Closing the new cell", roots, static_cast<long>(64 / g.count) + 1);
    for (int o = 0; o < roots && !stopped; ++o) {
        work.step(o);
        g.each([&](long long c, const double* t) {
            if (c == 0 || stopped) return;
            double y[3];
            for (int j = 0; j < 3; ++j) y[j] = wrapcell(nc[o].xyz[j] + t[j]);
            if (!placeimage(fc, o, y, ratio, asked)) stopped = true;
        });
    }
    return !stopped;
}

// Step 5 where the classes are without end and the walk would look up too many positions:
// the new cell closed under the six old unit translations, each position (those appended
// too) moved by each of them, an image within the tolerances of a position already there
// merged into it as the walk merges it. The positions reached are those the walk reaches,
// each moved one unit at a time. False when the user stops the run.
bool closurebyunits(FullCell& fc, double ratio)
{
    static const int moves[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    bool asked = false;
    WorkProgress work("Closing the new cell", bc.nccnt, 64);
    for (int qi = 0; qi < bc.nccnt; ++qi)
        for (const auto& L : moves) {
            if (&L == moves) work.step(qi);
            double y[3];
            translated(nc[qi].xyz, L, y);
            if (!placeimage(fc, qi, y, ratio, asked)) return false;
        }
    return true;
}

// Step 5: the new cell closed under the old lattice translations. False when the user stops
// the run at the matrix-error question or at the question before very many positions.
bool closure(FullCell& fc, double ratio)
{
    fc.separate = false;
    // Exact to within rounding, far within the tolerance: the 1e-14 a conversion leaves in the
    // matrix, multiplied by the classes, moves no position; an inverse entry of 1e-9 is a
    // translation of its own along an axis a billion old cells long.
    double exactslack[3];
    for (int j = 0; j < 3; ++j) exactslack[j] = std::min(1e-7, 0.1 * fc.tol[j]);
    const TransClasses g = translationclasses(exactslack);
    // Within a third of the tolerance on each new axis: three old unit translations close
    // within the tolerance.
    const double tolslack[3] = {fc.tol[0] / 3.0, fc.tol[1] / 3.0, fc.tol[2] / 3.0};
    const TransClasses gtol = g.finite ? g : translationclasses(tolslack);
    bool exact = false;
    const double count = closurecount(fc, g, gtol, exact);
    if (!manypositionsok(count, exact, g)) return false;
    // The walk looks up every position under every translation of its reach; where that is
    // many times the positions, they are built from the listed classes instead.
    const double reach = 2.0 * closurereach() + 1.0;
    const bool walklong = !closurewalk && count * reach * reach * reach > WALKLOOKUPS;
    const int byclass = closurewalk ? -1 : closurebyclass(fc, ratio, walklong);
    if (byclass >= 0) return byclass == 1;
    if (walklong) return exact && g.finite ? closurebyenum(fc, ratio, g) : closurebyunits(fc, ratio);
    const int N = closurereach();
    bool asked = false;
    WorkProgress work("Closing the new cell", bc.nccnt, 1024 / ((2 * N + 1) * (2 * N + 1) * (2 * N + 1)) + 1);
    for (int qi = 0; qi < bc.nccnt; ++qi) {
        work.step(qi);
        for (int u = -N; u <= N; ++u)
            for (int v = -N; v <= N; ++v)
                for (int w = -N; w <= N; ++w) {
                    const double* mi = bc.xinv2;
                    double y[3];
                    for (int i = 0; i < 3; ++i)
                        y[i] = wrapcell(nc[qi].xyz[i] + mi[i] * u + mi[3 + i] * v + mi[6 + i] * w);
                    if (!placeimage(fc, qi, y, ratio, asked)) return false;
                }
    }
    return true;
}

void listnewcell(const FullCell& fc)
{
    FILE* f = bc.listfile;
    const bool anyvec = fc.anyvec;
    fputs("\n All atoms in new unit cell (crystal coordinates)\n            Input  Type          Coordinates         No. Avd.", f);
    if (anyvec) fputs("      Vector         Length", f);
    fputs("\n\n", f);
    const NumFormat num(bc.fmtnumsp);
    listedcoords.reset(bc.nccnt, num);
    ListBlock out(f);
    WorkProgress work("Listing the new cell", bc.nccnt);
    for (long i = 0; i < bc.nccnt; ++i) {
        work.step(i);
        const _ucat& p = nc[i];
        char* r = out.row(160);
        r = lay::chars(r, " ");
        r = lay::count(r, i + 1, 4);
        r = lay::chars(r, "  ");
        r = lay::text(r, inat[2][p.iatom - 1].label, 6, 6);
        r = lay::chars(r, " ");
        r = lay::count(r, p.iatom, 3);
        r = lay::chars(r, " ");
        r = lay::count(r, p.itype, 3);
        r = lay::chars(r, "  ");
        out.rowdone(r);
        listedcoords.putkeep(out, i, p.xyz, num);
        out.rowdone(lay::count(out.row(48), p.navd, 3));
        if (p.ivec) out.putformat(" %7.3f %7.3f %7.3f   %g", p.vec[0], p.vec[1], p.vec[2], p.veclen);
        out.put('\n');
    }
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

// The listing line of new atom i: " %4d  %6.6s  %4d  " (number, label, type), the coordinates
// (as kept for the later listings of the same positions), "  %3d" (the positions averaged into
// it), for an atom with a vector " %7.3f %7.3f %7.3f   %g", and a newline.
void listatom(ListBlock& out, long i, const char* label, int itype, const double* xyz, int navd, bool vec,
              const double* v, double veclen, const NumFormat& num)
{
    char* r = out.row(160);
    r = lay::chars(r, " ");
    r = lay::count(r, i + 1, 4);
    r = lay::chars(r, "  ");
    r = lay::text(r, label, 6, 6);
    r = lay::chars(r, "  ");
    r = lay::count(r, itype, 4);
    r = lay::chars(r, "  ");
    out.rowdone(r);
    listedcoords.putkeep(out, i, xyz, num);
    r = out.row(48);
    r = lay::chars(r, "  ");
    out.rowdone(lay::count(r, navd, 3));
    if (vec) out.putformat(" %7.3f %7.3f %7.3f   %g", v[0], v[1], v[2], veclen);
    out.put('\n');
}

// About the length of a listatom row in the number format num, for the room of rows made ahead.
size_t listatomwidth(const NumFormat& num, bool vec)
{
    const size_t coord = num.plain() ? static_cast<size_t>(num.blanks() + num.width()) : 16;
    return 32 + 3 * coord + (vec ? 48 : 0);
}

// Step 7 where every position of nc becomes an atom of its own (the identity alone, positions
// apart): each new atom depends on its position only, so the atoms are made in one pass, and
// with the listing open their listing rows with them (uniquerows). False, with none
// counted, where some position would go unlisted or bring occupants of merged
// sites: the one-by-one reduction then makes them all again with its messages, in order.
bool reduceapart(const FullCell& fc, const _symm& rec, const double* cen)
{
    const int n = bc.nccnt;
    if (n > bc.newcap) return false;
    for (int qi = 0; qi < n && qi < static_cast<int>(fc.extra.size()); ++qi)
        if (!fc.extra[qi].empty()) return false;
    // The heads of the atoms of every source site, made once: many positions come from one site.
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
    // Each atom is written to the array in one stream, as it is made.
    bool apart = true, vecs = false;
    const bool rows = bc.listfile != nullptr;
    const NumFormat num(bc.fmtnum);
    if (rows) {
        bool anyvec = false;
        for (const AtomHead& h : heads) anyvec = anyvec || h.ivec;
        uniquerows.start(n, listatomwidth(num, anyvec));
    }
    {
        std::optional<ListBlock> out;
        if (rows) out.emplace(uniquerows.block(), uniquerows.room(), uniquerows.used());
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
        uniquerows.clear();
        return false;
    }
    bc.newcnt = n;
    newatomvecs = vecs ? 1 : 0;
    uniqueahead = rows;
    uniqueformat = bc.fmtnum;
    clearnew();
    return true;
}

// Step 7 with a known space group: the positions of nc reduced to unique atoms by record 1.
void reduce(FullCell& fc)
{
    _symm& rec = symm[1];
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    const int nsign = OpSet::impliesinversion(rec) ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    // With the identity as the only operator every image is the position itself; where no two
    // positions of nc coincide, no image can then fall on a unique atom found before (they are
    // the positions before it, unmoved), so each position becomes an atom of its own without
    // a search.
    const bool identity = nsign == 1 && nmat == 1 && ncen == 1 && cen[0][0] == 0.0 && cen[0][1] == 0.0 &&
                          cen[0][2] == 0.0 && rec.tx[0] == 0.0 && rec.ty[0] == 0.0 && rec.tz[0] == 0.0 &&
                          isidentity(rec.rotmx[0]);
    const bool search = !(identity && fc.separate);
    if (!search && reduceapart(fc, rec, cen[0])) return;
    clearnew();
    PosIndex uniq;
    if (search) uniq.reset(fc.tol, bc.nccnt);
    // The B of each source site, worked out once: many positions come from one site.
    std::vector<double> biso;
    std::vector<char> known;
    auto bisoof = [&](int site) {
        if (site >= static_cast<int>(known.size())) {
            known.resize(static_cast<size_t>(site) + 1, 0);
            biso.resize(known.size(), 0.0);
        }
        if (!known[site]) {
            biso[site] = newbiso(inat[2][site]);
            known[site] = 1;
        }
        return biso[site];
    };
    WorkProgress work("Reducing to unique atoms", bc.nccnt, 1024 / (nsign * nmat * ncen + 1) + 1);
    for (int qi = 0; qi < bc.nccnt; ++qi) {
        work.step(qi);
        const _ucat& q = nc[qi];
        double last[3] = {q.xyz[0], q.xyz[1], q.xyz[2]};
        double lastvec[3] = {q.vec[0], q.vec[1], q.vec[2]};
        bool anyimage = false;
        bool matched = false;
        int onlist = -2;   // whether q itself lies on a unique atom, found when first needed
        for (int si = 0; si < nsign && !matched; ++si) {
            const double s = si == 0 ? 1.0 : -1.0;
            for (int k = 0; k < nmat && !matched; ++k) {
                for (int c = 0; c < ncen && !matched; ++c) {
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
                        _atrec& ua = inat[1][u];
                        average(ua.xyz, y, ua.navd);
                        ++ua.navd;
                        uniq.move(u, ua.xyz);
                        // A position of another species on this site stays as an occupant of it.
                        if (ua.itype != q.itype) {
                            const int lost = addoccupants(ua, inat[2][q.iatom - 1]);
                            if (lost > 0 && bc.listfile)
                                fprintf(bc.listfile, "\n No room for %d occupant(s) of atom %s on new atom %d\n", lost,
                                        inat[2][q.iatom - 1].label, u + 1);
                        }
                        addmerged(fc, qi, ua, u + 1);
                        matched = true;
                        break;
                    }
                    // The index has not changed since the search for y, so where y is q
                    // itself (the identity) the answer is the one just had.
                    if (onlist == -2)
                        onlist = !search || (y[0] == q.xyz[0] && y[1] == q.xyz[1] && y[2] == q.xyz[2]) ? -1 : uniq.near(q.xyz);
                    if (onlist >= 0) {
                        ui().message("****  Initial atom already in list", "Message");
                        matched = true;
                        break;
                    }
                }
            }
        }
        if (matched || !anyimage) continue;
        if (bc.newcnt >= bc.newcap) break;   // cannot happen: inat[1] has room for every position
        _atrec& at = inat[1][bc.newcnt];
        makeatom(at, inat[2][q.iatom - 1], q, last, lastvec, bisoof(q.iatom - 1));
        addmerged(fc, qi, at, bc.newcnt + 1);
        if (search) uniq.add(bc.newcnt, at.xyz);
        ++bc.newcnt;
    }
}

void listunique()
{
    FILE* f = bc.listfile;
    bool anyvec = newatomvecs == 1;
    for (int i = 0; i < bc.newcnt && newatomvecs < 0 && !anyvec; ++i) {
        if (i + PREFETCHAHEAD < bc.newcnt) prefetchsite(inat[1][i + PREFETCHAHEAD]);
        if (inat[1][i].ivec) anyvec = true;
    }
    fputs("\n Symmetry-unique atoms in new unit cell (crystal coordinates)\n               Type              Coordinates      No. avd.", f);
    if (anyvec) fputs("      Vector        Length", f);
    fputs("\n\n", f);
    // Rows the reduction made with the atoms are written as they are. A write that fails stays
    // in the stream's error flag, for the listing's close (closelisting) to say.
    if (uniqueahead && uniquerows.rows() == bc.newcnt && uniqueformat == bc.fmtnum) {
        uniqueahead = false;
        (void)uniquerows.write(f);
        return;
    }
    uniqueahead = false;
    uniquerows.clear();
    const NumFormat num(bc.fmtnum);
    const long count = bc.newcnt;
    ListBlock out(f);
    WorkProgress work("Listing the unique atoms", count);
    for (long i = 0; i < count; ++i) {
        work.step(i);
        const _atrec& a = inat[1][i];
        // The records are large, so the few fields listed are asked for some records ahead.
        if (i + PREFETCHAHEAD < count) prefetchsite(inat[1][i + PREFETCHAHEAD]);
        listatom(out, i, a.label, a.itype, a.xyz, a.navd, a.ivec != 0, a.vec, a.veclen, num);
    }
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

// ---------------------------------------------------------------------------------------

void closelisting()
{
    if (bc.listfile) {
        // Closes the listing's stream; a listing with any write failed leaves the old one.
        FILE* f = bc.listfile;
        bc.listfile = nullptr;
        listingfile.finish("File write failed", f);
    }
    bc.liston = 0;
}

void abandonlisting()
{
    // The stream of the working file goes first, then the working file itself: the listing
    // in place stays as it was.
    if (bc.listfile) {
        FILE* f = bc.listfile;
        bc.listfile = nullptr;
        fclose(f);
    }
    listingfile.discard();
    bc.liston = 0;
}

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

bool doconvert()
{
    double m[9];
    memcpy(m, bc.xmat, sizeof m);
    double det = 0.0;
    int l[3], w[3];
    minv(m, 3, det, l, w);
    if (det == 0.0) {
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
        else done = newcell(bc.listpath);
    } catch (const WorkStopped&) {
        abandonlisting();
        listedcoords.forget();
        uniqueahead = false;
        uniquerows.clear();
        newatomvecs = -1;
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

void listingpath(char* out, size_t size)
{
    if (wxgen.docpath[0]) {
        addext(out, size, wxgen.docpath, ".vlt");
        return;
    }
    // A document without a file yet: its name, in the folder of the user's documents.
    const char* name = wxgen.docname[0] ? wxgen.docname : UNTITLEDDOC;
    const std::string folder = userdocfolder(wxgen.lastdir, wxgen.instdir, getenv("HOME"));
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
    addext(out, size, path.c_str(), ".vlt");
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
        uniquerows.clear();
        uniqueahead = false;
        newatomvecs = -1;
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

} // namespace

bool newcell(const char* path)
{
    RunBefore run;
    fixinputcell();
    clearnonper();
    bc.irec = 0;

    // Step 1 (inat[1] is held by run).
    freework();
    if (!newinat2(inat[0], bc.inatcnt)) throw std::bad_alloc();
    if (bc.atomtol < MINTOL) bc.atomtol = MINTOL;
    if (!openlisting(path)) {
        // Said already; the transformed atoms are left empty, as they always were here.
        run.done();
        return true;
    }
    FILE* f = bc.listfile;
    writeheader(f);
    fputs("\nTransforming all atoms in unit cells\n", f);
    fprintf(f, "\n Tolerance: %g \n", bc.atomtol);
    fputs("\n Old unit cell parameters:\n\n", f);
    writecell(f, 0, false, 0.0);
    writesym(f, "Old", 0);
    fprintf(f, "\n Pre-symmetry translations: %8.3f  %8.3f  %8.3f\n", bc.trnx[0], bc.trnx[1], bc.trnx[2]);
    writepre(f);
    writematrix(f);
    writepost(f);

    // Step 2: the old cell from the working copy.
    if (bc.trnx[0] != 0.0 || bc.trnx[1] != 0.0 || bc.trnx[2] != 0.0)
        for (int i = 0; i < bc.inatcnt; ++i)
            for (int j = 0; j < 3; ++j) inat[2][i].xyz[j] += bc.trnx[j];
    bc.irec = 0;
    recip();
    const double vold = ucvol();
    ucarray();
    if (!uc) throw std::bad_alloc();   // said by ucarray
    unitcell(2, bc.inatcnt, bc.uccnt);

    // Step 3: the new cell.
    bc.irec = 1;
    cellfrommatrix(symm[0].cell, bc.xmat, symm[1].cell);
    const double vnew = ucvol();
    const double ratio = vold != 0.0 ? vnew / vold : 0.0;
    {
        double cap = vnew / 8.0;
        if (!(cap >= 0.0)) cap = 0.0;
        if (cap > 1000000.0) cap = 1000000.0;
        long want = static_cast<long>(cap);
        if (want < bc.inatcnt) want = bc.inatcnt;
        // Every position of the old cell may stay a position of its own in the new one.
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
    const bool p1 = bc.newsym == -1 || (bc.newsym == 0 && !haslines());
    if (p1) fputs("\n New Symmetry - None - space group P1\n", f);
    else if (bc.newsym == 0) {
        const int o = symoption(symm[1]);
        if (o == SYMOPT_SPACEGROUP) fprintf(f, "\n New Symmetry - Space group: %s\n", groupname(symm[1]).c_str());
        else if (o == SYMOPT_CUSTOM) fprintf(f, "\n New Symmetry - Custom: %s\n", groupname(symm[1]).c_str());
    }
    fputs("\n New unit cell parameters:\n\n", f);
    writecell(f, 1, true, ratio);

    FullCell fc;
    fc.tol[0] = bc.atomtol / symm[1].cell[0];
    fc.tol[1] = bc.atomtol / symm[1].cell[1];
    fc.tol[2] = bc.atomtol / symm[1].cell[2];
    fc.index.reset(fc.tol, bc.uccnt);

    // Steps 4 to 6; a stop leaves the structure and the listing before it.
    carryover(fc);
    if (!closure(fc, ratio)) return false;
    listnewcell(fc);

    int cycle = 0;
    Reduction before;   // the result a recycle refines
    for (;;) {
        // Step 7.
        bc.irec = 1;
        _symm& rec = symm[1];
        if (rec.cartflag) {
            if (!readcart()) {
                run.done();
                return true;
            }
        } else if (rec.matok == 0) {
            rec.nmat = 0;
            symcon();
        }
        // The cell the positions are in: the finder may report its result in another one.
        const double carriedvol = ucvol();
        // Uncleared: the reduction below makes every record or clears the array first.
        if (!newinat1(bc.nccnt, false)) {
            if (before.have && before.restore()) break;
            throw std::bad_alloc();   // said by newinat1
        }
        if (bc.newsym == 1) {
            clearnew();
            if (!finderreduce(fc.extra)) {
                // A recycle that finds nothing leaves the result it was to refine.
                if (before.have && before.restore()) {
                    fputs("\n Recycling found no symmetry: the atoms found before are kept\n", f);
                    break;
                }
                bc.newcnt = 0;
                run.done();
                return true;
            }
            bc.irec = 1;
            newmatrices();
            ontoelements();
            // A recycle never ends in a group of lower order than the run it refines (the
            // finder's tolerance is the same): the result before it is kept.
            if (before.have && operationdensity() < before.density * (1.0 - 1e-9)) {
                char text[200];
                snprintf(text, sizeof text, "Recycling found %s, of lower symmetry than %s: the atoms found with %s are kept",
                         symm[1].hmsym, before.rec.hmsym, before.rec.hmsym);
                if (before.restore()) {
                    fprintf(f, "\n %s\n", text);
                    ui().message(text, "Message");
                    break;
                }
                run.done();
                return true;
            }
        } else {
            if (p1) makep1();
            reduce(fc);
        }

        // Step 8.
        bc.irec = 1;
        setisyst();
        // With no input atom the filling of the old cell has said so: one message is enough.
        if (bc.uccnt == 0 && bc.inatcnt > 0) ui().message("WARNING - no atoms found", "Message");
        else listunique();

        // Step 9. The cell is filled again into the block of nc, whose positions are not read
        // again (a recycle starts from the new ones), so a refill as large as the cell writes
        // pages already in use instead of fresh ones.
        const int carried = bc.nccnt;
        bigfree(uc);
        uc = nc;
        bc.uccap = bc.nccap;
        bc.uccnt = 0;
        nc = nullptr;
        bc.nccap = 0;
        bc.nccnt = 0;
        if (bc.newcnt == 0) break;   // nothing to fill the new cell with, said once above
        unitcell(1, bc.newcnt, bc.uccnt, &listedcoords);
        if (bc.uccnt == carried) break;
        // The finder reports its conventional cell, which may hold a whole multiple of the
        // positions of the cell it was given: then every position is accounted for.
        const double newvol = ucvol();
        const double expected = carriedvol > 0 ? carried * (newvol / carriedvol) : 0.0;
        if (bc.newsym == 1 && fabs(newvol - carriedvol) > 1e-6 * carriedvol && fabs(bc.uccnt - expected) < 0.01) {
            // The ratio to its first three figures below 1 (a cell 250 times smaller is 0.004).
            const double vr = newvol / carriedvol;
            fprintf(f, vr < 1.0 ? "\n The finder's cell holds %d positions for the %d of the cell it was given (volume ratio %.3g)\n"
                                : "\n The finder's cell holds %d positions for the %d of the cell it was given (volume ratio %.2f)\n",
                    bc.uccnt, carried, vr);
            break;
        }
        char q[200];
        snprintf(q, sizeof q,
                 "Original atoms in new unit cell: %d - generated atoms in new unit cell: %d - recycle to refine special positions?",
                 carried, bc.uccnt);
        if (ui().ask(q, "", UI_BTN_YES_NO) != UI_YES) break;
        bc.irec = 1;
        newmatrices();
        before.keep();
        // Recycle: the regenerated cell and its unique atoms become the new start.
        nc = static_cast<_ucat*>(bigmalgen(nullptr, sizeof(_ucat), bc.nccap, static_cast<long>(bc.uccnt) + 50));
        if (!nc) {
            ui().message("New cell memory allocation failed", "Message");
            break;
        }
        memcpy(nc, uc, sizeof(_ucat) * bc.uccnt);
        bc.nccnt = bc.uccnt;
        fc.extra.assign(bc.nccnt, std::vector<int>());
        fc.separate = false;
        if (!newinat2(inat[1], bc.newcnt)) {
            ui().message("New input (inat[2]) allocation failed", "Message");
            break;
        }
        fprintf(f, "\n ***\tRecycling - cycle no. %d\n", ++cycle);
    }

    // Step 10.
    run.done();
    bc.irec = 1;
    return true;
}
