// Symmetry assignment: a stored symbol into the complete space group (a rhombohedral symbol
// that leaves its axes open read on the axes of a rhombohedral cell), the axis system derived
// from the cell (or taken from the group where the cell has its shape), the P1 fallback and
// the merging of input atoms that share a position.
#include "symmetry/assignsym.h"
#include "symmetry/opset.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // toomany
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "symmetry/hallbasis.h"   // HallBasisOps
#include "symmetry/seitz.h"        // FreeSgGroupLists
#include "symmetry/sglookup.h"     // FindTabSgNameEntry
#include "symmetry/sgnametab.h"
#include "symmetry/sgrecord.h"
#include "symmetry/sgtype.h"       // SpaceGroupTypeOfOps
#include "symmetry/symcon.h"
#include "symmetry/symxyz.h"       // RTMx2XYZ

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
_symm& current() { return symm[bc.irec == 1 ? 1 : 0]; }

bool same(double a, double b) { return fabs(a - b) < 1e-4; }

// Edges of a rhombohedral cell agree to this fraction of their length: files give the one
// refined edge three times, rounded alike.
const double RHOMBEDGETOL = 5e-4;

// Rhombohedral axes as the record's classification has them (three equal angles other than
// 90 degrees) with three equal edges.
bool rhombohedralcell(const _symm& r)
{
    if (r.axsys != 4 || !r.rhombax) return false;
    const double a = r.cell[0], b = r.cell[1], c = r.cell[2];
    const double tol = RHOMBEDGETOL * fmax(a, fmax(b, c));
    return a > 0.0 && fabs(a - b) <= tol && fabs(a - c) <= tol && fabs(b - c) <= tol;
}

bool blankorunderscore(char ch) { return ch == ' ' || ch == '_' || ch == '\t'; }
}  // namespace

bool rhombaxessetting(char* symbol, size_t size, int kind)
{
    if (!symbol || size == 0 || (kind != 0 && kind != 2)) return false;
    if (!rhombohedralcell(current())) return false;
    const size_t len = strnlen(symbol, size);
    if (len >= size) return false;
    size_t end = len;
    // An extension names the setting; a colon with nothing after it names none.
    if (const char* colon = static_cast<const char*>(memchr(symbol, ':', len))) {
        for (const char* p = colon + 1; p < symbol + len; ++p)
            if (!blankorunderscore(*p)) return false;
        end = static_cast<size_t>(colon - symbol);
    }
    while (end > 0 && blankorunderscore(symbol[end - 1])) --end;
    if (end == 0) return false;
    // A last letter H or R is the look-up's suffix for the axes: chosen by the symbol.
    const char last = static_cast<char>(toupper(static_cast<unsigned char>(symbol[end - 1])));
    if (last == 'H' || last == 'R') return false;
    if (end + 2 >= size) return false;

    // Only a group that the table holds on both axes, taken on hexagonal axes by default.
    const T_TabSgNameRow* hex = FindTabSgNameEntry(symbol, 'A');
    if (!hex || !hex->Extension || strcmp(hex->Extension, "H") != 0) return false;
    char rhomb[64];
    if (end + 3 > sizeof rhomb) return false;
    memcpy(rhomb, symbol, end);
    memcpy(rhomb + end, ":R", 3);
    const T_TabSgNameRow* row = FindTabSgNameEntry(rhomb, 'A');
    if (!row || row->Number != hex->Number || !row->Extension || strcmp(row->Extension, "R") != 0) return false;

    char given[64];
    memcpy(given, symbol, end);
    given[end] = '\0';
    const char* start = given;
    while (blankorunderscore(*start)) ++start;
    char msg[256];
    snprintf(msg, sizeof msg,
             "Rhombohedral cell: space group %s taken in its rhombohedral-axes setting (%s:R)", start, start);
    copystr(symbol, size, rhomb);
    ui().message(msg, "Message");
    return true;
}

int assignsym(int source)
{
    _symm& r = current();
    int kind = 0;
    // A symbol that leaves the axes of a rhombohedral group open names, on a rhombohedral
    // cell, its rhombohedral-axes setting; the record keeps that symbol, so every later
    // rebuild takes the same setting.
    if (source == 2) {
        rhombaxessetting(r.sgnumtxt, sizeof r.sgnumtxt, 2);
        copystr(r.hallsym, r.sgnumtxt);
        kind = 2;
    } else if (source == 1) {
        kind = 1;
    } else {
        rhombaxessetting(r.hmsym, sizeof r.hmsym, 0);
        copystr(r.hallsym, r.hmsym);
    }
    // The kind, not an unknown source value, names the symbol for later rebuilds.
    r.symsrc = kind;
    r.matok = 0;
    setwatch();
    // Monoclinic symbols are read as in Volume A here, whatever the record's convention.
    const int err = dosggroup(r.hallsym, kind, 0, true);
    setarrow();
    if (err) {
        ui().message("Space-group assignment failed", "Message");
        return 0;
    }
    r.symopt = SYMOPT_SPACEGROUP;
    return 1;
}

int hallbasislines(int* grouptype)
{
    _symm& r = current();
    if (grouptype) *grouptype = 0;
    char hall[sizeof r.hallsym + 1];
    copystr(hall, r.hallsym);
    std::vector<T_RTMx> ops;
    if (HallBasisOps(hall, ops) != 1) return 0;
    // A group the engine builds is assigned as any other symbol.
    const char* saved = SgError;
    char latlet[sizeof r.latlet];
    memcpy(latlet, r.latlet, sizeof latlet);
    const int latcode = r.latcode;
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = BuildSgGroup(&g, hall, 1, 0, true) == 0;
    FreeSgGroupLists(&g);
    SgError = saved;
    memcpy(r.latlet, latlet, sizeof latlet);
    r.latcode = latcode;
    if (built) return 0;
    const int type = SpaceGroupTypeOfOps(ops.data(), static_cast<int>(ops.size()));
    if (grouptype) *grouptype = type;
    if (type <= 0 || ops.size() > static_cast<size_t>(MAXSYMOP)) return -1;
    char lines[MAXSYMOP][SYMLINELEN];
    for (size_t k = 0; k < ops.size(); ++k) {
        const char* xyz = RTMx2XYZ(&ops[k]);
        SgError = saved;
        if (!xyz || strlen(xyz) + 2 >= SYMLINELEN) return -1;
        copystr(lines[k], xyz);
        // A line holds coefficients of 1 and -1 only: an operation the line would not give
        // back (2*Y) cannot be one of the record's lines.
        T_RTMx back;
        if (!OpSet::parse(lines[k], back) || !OpSet::same(back, ops[k])) return -1;
        appendstr(lines[k], "; ");
    }
    for (size_t k = 0; k < ops.size(); ++k) memcpy(r.symline[k], lines[k], SYMLINELEN);
    r.nsym = static_cast<int>(ops.size());
    copystr(r.latlet, "P");
    r.latcode = LAT_P;
    r.acentric = 1;
    r.invoff = 0;
    // The lines are the symmetry: no table symbol names them, and the Hall symbol's change of
    // basis would name them to no reader that builds groups from the tables.
    r.hallsym[0] = '\0';
    r.hmsym[0] = '\0';
    r.sgnum = type;
    snprintf(r.sgnumtxt, sizeof r.sgnumtxt, "%d", type);
    r.symsrc = 0;
    r.symopt = SYMOPT_CUSTOM;
    r.matok = 0;
    r.nmat = 0;
    symcon();
    char msg[240];
    trim(hall, true, true, false, static_cast<int>(sizeof hall));
    snprintf(msg, sizeof msg,
             "The Hall symbol %s is space group %d on axes no setting of the table uses - its %d operations are kept "
             "as operator lines",
             hall, type, r.nsym);
    ui().message(msg, "Message");
    return 1;
}

int cellaxsys(const double cell[6], double lentol, double angtol, int& rhombax, int& uniqax)
{
    const auto eq = [](double x, double y, double tol) { return fabs(x - y) < tol; };
    const double a = cell[0], b = cell[1], c = cell[2];
    const double al = cell[3], be = cell[4], ga = cell[5];
    double right = 90.0, hex = 120.0;
    if (al < 7.0) {
        right = 90.0 * wxgen.degrad;
        hex = 120.0 * wxgen.degrad;
    }
    rhombax = 0;
    if (eq(al, be, angtol) && eq(be, ga, angtol)) {
        if (!eq(al, right, angtol)) {
            rhombax = 1;
            return 4;
        }
        if (!eq(a, b, lentol)) return 3;
        if (!eq(b, c, lentol)) return 5;
        return eq(a, 1.0, lentol) ? 8 : 7;
    }
    if (eq(al, right, angtol) && eq(be, right, angtol) && eq(ga, hex, angtol) && eq(a, b, lentol)) return 6;
    if (eq(al, right, angtol) && eq(ga, right, angtol)) {
        uniqax = 0;
        return 2;
    }
    if (eq(be, right, angtol) && eq(ga, right, angtol)) {
        uniqax = 1;
        return 2;
    }
    if (eq(al, right, angtol) && eq(be, right, angtol)) {
        uniqax = 2;
        return 2;
    }
    return 1;
}

void setisyst()
{
    _symm& r = current();
    r.axsys = cellaxsys(r.cell, 1e-4, 1e-4, r.rhombax, r.uniqax);
}

bool centredcellaxes(_symm& r)
{
    if (!r.rhombax || r.latcode < LAT_A || r.latcode == LAT_R) return false;
    r.rhombax = 0;
    r.axsys = 1;
    return true;
}

void setgroupaxes()
{
    setisyst();
    _symm& r = current();
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    const bool built = patterngroup(r, g) == 0;
    const int xtal = g.CrystalSystem;
    const int uniq = g.UniqueAxis;
    FreeSgGroupLists(&g);
    // An unknown group is reported by the assignment that follows, not here.
    SgError = nullptr;
    if (!built) return;

    const double right = r.cell[3] < 7.0 ? 90.0 * wxgen.degrad : 90.0;
    const bool ra = same(r.cell[3], right), rb = same(r.cell[4], right), rc = same(r.cell[5], right);
    switch (xtal) {
    case XS_Triclinic:
        r.axsys = 1;
        r.rhombax = 0;
        break;
    case XS_Monoclinic:
        // The angle at the unique axis is free; the other two are right.
        if (uniq == 'y' && ra && rc) r.uniqax = 0;
        else if (uniq == 'x' && rb && rc) r.uniqax = 1;
        else if (uniq == 'z' && ra && rb) r.uniqax = 2;
        else break;
        r.axsys = 2;
        r.rhombax = 0;
        break;
    case XS_Orthorhombic:
        if (ra && rb && rc) r.axsys = 3;
        break;
    case XS_Tetragonal:
        if (ra && rb && rc && same(r.cell[0], r.cell[1])) r.axsys = 5;
        break;
    default:
        break;
    }
}

namespace {

// The search for an earlier atom on the same position. Atoms are binned by their raw
// coordinates (no periodic wrap, as the comparison has none) in cubes eight tolerances wide, so
// an earlier atom within the tolerance lies in one of the 27 cubes around an atom's own, and in
// a neighbour only across a face that x is within the tolerance of (see probe): most atoms
// search their own cube alone. Atoms that are no duplicates lie at least a tolerance apart, so a
// cube holds few of them, which bounds each search. A key is clamped far outside any coordinate
// a cell holds, which keeps it finite and only adds candidates there.
//
// Each cube's key picks one of a table of lists of surviving atoms, linked through next (no
// allocation per cube). Cubes whose keys meet in one list share it; the tolerance test sorts
// them out. The table has four lists per atom, so a list is rarely shared, and a look-up reads
// one place.
class PositionGrid {
public:
    // The cubes an atom is to search, found a few atoms ahead: the hash scatters the list heads
    // over a table larger than the caches, so each atom's heads are asked for while the atoms
    // before it are worked on, and are at hand when its turn comes.
    struct Probe {
        bool placed;        // all three coordinates are numbers
        int nslots;
        size_t own;         // the slot of the atom's own cube
        size_t slot[8];     // the slots of the cubes to search
    };

    PositionGrid(int n, double tol)
        : tol_(tol), width_(tol > 0.0 ? 8.0 * tol : 1.0),
          edge_(tol > 0.0 ? 0.125 + 1e-6 : 0.0),   // the tolerance in cube widths, with room for rounding
          next_(static_cast<size_t>(n), -1), pos_(3 * static_cast<size_t>(n))
    {
        while (slots_ < 4 * static_cast<size_t>(n)) slots_ <<= 1;
        head_.assign(slots_, -1);
    }

    // The cubes within the tolerance of y, their list heads asked for from memory.
    void probe(const double* y, Probe& p) const
    {
        p.placed = y[0] == y[0] && y[1] == y[1] && y[2] == y[2];
        p.nslots = 0;
        if (!p.placed) return;
        const long long own[3] = {cube(y[0]), cube(y[1]), cube(y[2])};
        // Within the tolerance (an eighth of a cube) of y lie its own cube and, per axis, the
        // neighbour across a face that y is that near to.
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            const double f = y[k] / width_ - static_cast<double>(own[k]);
            lo[k] = f < edge_ ? -1 : 0;
            hi[k] = f > 1.0 - edge_ ? 1 : 0;
        }
        p.own = slotof(key(own[0], own[1], own[2]));
        for (int a = lo[0]; a <= hi[0]; ++a)
            for (int b = lo[1]; b <= hi[1]; ++b)
                for (int c = lo[2]; c <= hi[2]; ++c) {
                    const size_t sl = slotof(key(own[0] + a, own[1] + b, own[2] + c));
                    p.slot[p.nslots++] = sl;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
                    // The compiler drops __builtin_prefetch here, so the instruction is given.
                    __asm__ volatile("prefetcht0 %0" : : "m"(head_[sl]));
#else
                    __builtin_prefetch(&head_[sl]);
#endif
                }
    }

    // Keeps the coordinates of atom i for the tolerance tests of the atoms after it.
    const double* place(int i, const double* xyz)
    {
        double* x = &pos_[3 * static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) x[k] = xyz[k];
        return x;
    }

    // Of the surviving atoms within the tolerance of x in the cubes of p: the earliest with
    // room (target) and the earliest full one (firstfull), -1 for none. With dropfull set a
    // full atom met is taken out of its list: it matters no more.
    template <class Full>
    void nearest(const double* x, const Probe& p, Full isfull, bool dropfull, int& target, int& firstfull)
    {
        for (int q = 0; q < p.nslots; ++q) {
            for (int* link = &head_[p.slot[q]]; *link >= 0;) {
                const int j = *link;
                const double* y = &pos_[3 * static_cast<size_t>(j)];
                const bool near = fabs(x[0] - y[0]) < tol_ && fabs(x[1] - y[1]) < tol_ && fabs(x[2] - y[2]) < tol_;
                if (near && isfull(j)) {
                    if (firstfull < 0 || j < firstfull) firstfull = j;
                    if (dropfull) {
                        *link = next_[j];
                        continue;
                    }
                } else if (near && (target < 0 || j < target)) {
                    target = j;
                }
                link = &next_[j];
            }
        }
    }

    // A new survivor heads its cube's list (the search takes the lowest index near, whatever
    // the order of a list).
    void add(int i, const Probe& p)
    {
        next_[i] = head_[p.own];
        head_[p.own] = i;
    }

private:
    // floor by truncation (exact within the clamp), without a call per coordinate.
    long long cube(double x) const
    {
        const double c = x / width_;
        const double lim = 1.0e15;
        if (c < -lim) return static_cast<long long>(-lim);
        if (c > lim) return static_cast<long long>(lim);
        long long t = static_cast<long long>(c);
        if (static_cast<double>(t) > c) --t;
        return t;
    }
    static unsigned long long key(long long a, long long b, long long c)
    {
        unsigned long long h = static_cast<unsigned long long>(a) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<unsigned long long>(b) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
        h ^= static_cast<unsigned long long>(c) + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
        return h;
    }
    // The key's bits mixed (the splitmix64 finaliser), so that the keys of neighbouring cubes
    // spread over the table.
    size_t slotof(unsigned long long h) const
    {
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBULL;
        h ^= h >> 31;
        return static_cast<size_t>(h) & (slots_ - 1);
    }

    double tol_, width_, edge_;
    size_t slots_ = 16;
    std::vector<int> head_;
    std::vector<int> next_;
    std::vector<double> pos_;   // the coordinates of the atoms met so far, packed
};

// Moves the survivors up in their order in one pass and clears the records left behind.
void keepsurvivors(_atrec* at, int n, const std::vector<char>& kept)
{
    int out = 0;
    for (int i = 0; i < n; ++i) {
        if (!kept[i]) continue;
        if (out != i) memcpy(&at[out], &at[i], sizeof(_atrec));
        ++out;
    }
    if (out < n) memset(&at[out], 0, sizeof(_atrec) * static_cast<size_t>(n - out));
    bc.inatcnt = out;
}

}  // namespace

void remdup()
{
    _atrec* at = inat[0];
    if (!at || bc.inatcnt < 2) return;
    const int n = bc.inatcnt;
    PositionGrid grid(n, wxgen.tolpos);
    auto isfull = [&](int j) { return at[j].nsub >= MAXSUB || at[j].nsub < 0; };
    std::vector<char> kept(static_cast<size_t>(n), 1);
    bool told = false;   // the consolidation message is shown once per call
    bool full = false;   // the occupant limit was met (warned once per call)
    const int AHEAD = 8;    // a power of two: the ring's index is masked
    PositionGrid::Probe ring[AHEAD];
    for (int i = 0; i < AHEAD && i < n; ++i) grid.probe(at[i].xyz, ring[i]);
    for (int i = 0; i < n; ++i) {
        const PositionGrid::Probe p = ring[i & (AHEAD - 1)];
        if (i + AHEAD < n) grid.probe(at[i + AHEAD].xyz, ring[i & (AHEAD - 1)]);
        const double* x = grid.place(i, at[i].xyz);
        // An atom with a coordinate that is not a number is never the same as another.
        if (!p.placed) continue;
        // Each atom joins the earliest surviving atom within the tolerance that has room;
        // meeting a full one before it (or without any) is what the limit warning reports.
        int target = -1;
        int firstfull = -1;
        if (i > 0) grid.nearest(x, p, isfull, full, target, firstfull);
        if (firstfull >= 0 && (target < 0 || firstfull < target) && !full) {
            full = true;
            toomany(MAXSUB, "site occupants");
        }
        if (target < 0) {
            grid.add(i, p);
            continue;
        }
        if (!told) {
            told = true;
            ui().message("Duplicate atoms (multiple occupancies?) are being consolidated", "Message");
        }
        at[target].sub[at[target].nsub] = at[i].sub[0];
        ++at[target].nsub;
        kept[i] = 0;
    }
    keepsurvivors(at, n, kept);
}

void setsymp1()
{
    _symm& r = current();
    copystr(r.symline[0], "X,Y,Z;");
    r.nsym = 1;
    copystr(r.hmsym, "P1");
    copystr(r.pghm, "1");
    copystr(r.pgschoen, "C1");
    copystr(r.latlet, "P");
    r.latcode = LAT_P;
    r.acentric = 1;
    r.invoff = 0;
    r.matok = 0;
    r.symopt = SYMOPT_SPACEGROUP;
    r.p1flag = 1;
    // The other symbols follow, so a rebuild from any of them gives P1, not the old group.
    copystr(r.hallsym, " P 1");
    copystr(r.sgnumtxt, "1");
    r.sgnum = 1;
}
