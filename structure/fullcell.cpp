// The full-cell closure: the old cell carried into the new one, the translation classes of
// the matrix and the closure that places them.
#include "structure/fullcell.h"

#include "framework/bigblock.h"
#include "framework/jobstate.h"
#include "framework/progress.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/transformlist.h"   // writeatomline
#include "structure/unitcell.h"        // wrapcell

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

void average(double* q, const double* y0, int n)
{
    for (int j = 0; j < 3; ++j) {
        double y = y0[j];
        if (fabs(y - q[j]) > 0.5) y = y > 0.5 ? y - 1.0 : y + 1.0;
        q[j] = wrapcell((n * q[j] + y) / (n + 1));
    }
}

namespace {

const double VECDIFF = 0.001;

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

// Where the positions of the closure by classes go: the roots, then, for each position in
// order, the classes first reached from it. The classes are numbered in that order for one
// orbit (breadth first from class 0), and every orbit has the same tree, so at each depth the
// positions come orbit by orbit, each orbit's in class order: (orbit o, class c) goes to
// start[c] + o * step[c], with start[c] = roots * first[d] + (c - first[d]) and step[c] the
// classes of depth d, d the depth of c.
struct OrbitLayout {
    std::vector<long> start, step;
    std::vector<std::array<double, 3>> shift;   // each class's translation, as the doubles the walk multiplies by
    OrbitLayout(const ClassOrbit& co, int roots)
    {
        const int D = static_cast<int>(co.parent.size());
        std::vector<int> depth(static_cast<size_t>(D), 0);
        std::vector<long> first{0};   // first class of each depth, then D
        for (int c = 1; c < D; ++c) {
            depth[c] = depth[co.parent[c]] + 1;
            if (depth[c] == static_cast<int>(first.size())) first.push_back(c);
        }
        first.push_back(D);
        start.resize(static_cast<size_t>(D));
        step.resize(static_cast<size_t>(D));
        shift.resize(static_cast<size_t>(D));
        for (int c = 0; c < D; ++c) {
            const int d = depth[c];
            start[c] = roots * first[d] + (c - first[d]);
            step[c] = first[d + 1] - first[d];
            for (int j = 0; j < 3; ++j) shift[c][j] = co.L[c][j];
        }
    }
    long at(int c, long o) const { return start[c] + o * step[c]; }
};

// The images of every root, each computed from the position it is reached from by the same
// translation, as the walk computes it (translated, with the matrix in hand rather than in the
// job state). One pass over the roots, each image once.
void placeorbits(const ClassOrbit& co, const OrbitLayout& lay, int roots)
{
    const int D = static_cast<int>(co.parent.size());
    double mi[9];
    memcpy(mi, bc.xinv2, sizeof mi);
    WorkProgress work("Closing the new cell", roots, 1024 / D + 1);
    for (long o = 0; o < roots; ++o) {
        work.step(o);
        const _ucat root = nc[o];
        for (int c = 1; c < D; ++c) {
            const double* q = nc[lay.at(co.parent[c], o)].xyz;
            const double* L = lay.shift[c].data();
            _ucat n = root;
            for (int i = 0; i < 3; ++i) n.xyz[i] = wrapcell(q[i] + mi[i] * L[0] + mi[3 + i] * L[1] + mi[6 + i] * L[2]);
            n.navd = 1;
            nc[lay.at(c, o)] = n;
        }
    }
}

// Step 5 for an integer matrix: every position of nc at the start is the root of its own
// orbit of D positions, one per class, appended in the order the translation walk would
// append them (OrbitLayout, placeorbits). The further images of the walk fall, within the
// tolerance, on positions of the same orbit and leave them as they are. Returns 1 when done,
// 0 when the user stopped the run, -1 (with nc as it was) when the orbits are not separate,
// that is some image lies on a position of another orbit, or the classes cannot be
// enumerated: the walk then runs. Bounded as classorbit takes it.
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
    const OrbitLayout lay(co, roots);
    placeorbits(co, lay, roots);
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
                for (int c = 1; c < D; ++c) fc.extra[lay.at(c, o)] = fc.extra[o];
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

// A[i][j] = (M^-1)^T, the new coordinates of the old unit vector j in column j, from the
// inverse in hand; false where some entry is not a number.
bool oldaxes(double (&A)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A[i][j] = bc.xinv2[3 * j + i];
            if (!std::isfinite(A[i][j])) return false;
        }
    return true;
}

// B = d A where that is a whole matrix to within slack[i] on row i (and rounding).
bool wholetimes(const double (&A)[3][3], long long d, const double* slack, long long (&B)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double x = A[i][j] * static_cast<double>(d);
            const double r = nearbyint(x);
            if (!(fabs(x - r) <= slack[i] + 1e-13 * fabs(x)) || !(fabs(r) < 9.0e15)) return false;
            B[i][j] = static_cast<long long>(r);
        }
    return true;
}

// The smallest denominator d of A (B = d A whole), or 0 where there is none up to
// MAXDENOMINATOR; for an integer matrix the determinant is one, and only it is tried. A group
// too large to list leaves 0 with its count in g.
long long denominator(const double (&A)[3][3], const double* slack, long long (&B)[3][3], TransClasses& g)
{
    long long d = 0;
    long long m[3][3];
    if (integermatrix(m)) {
        const __int128 det = wholedet(m);
        if (det == 0) return 0;
        const __int128 absdet = det < 0 ? -det : det;
        if (absdet > (static_cast<__int128>(1) << 31)) {
            g.count = static_cast<double>(absdet);   // too many to list
            return 0;
        }
        const long long D = static_cast<long long>(absdet);
        if (wholetimes(A, D, slack, B)) d = D;
    } else if (const double big = wholedeterminant(); big > static_cast<double>(1LL << 31)) {
        g.count = big;   // whole entries past those the class walk takes: too many to list
        return 0;
    }
    for (long long k = 1; d == 0 && k <= MAXDENOMINATOR; ++k)
        if (wholetimes(A, k, slack, B)) d = k;
    if (d == 0) return 0;
    long long c = d;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c = gcdll(c, B[i][j]);
    if (c > 1) {
        d /= c;
        for (auto& row : B)
            for (long long& v : row) v /= c;
    }
    return d;
}

// One stage of the triangular basis: among rows, the row of least leading entry in column col
// taken as the pivot (Euclid) until one row is left with a non-zero entry there; it becomes
// t_col (h_col its entry) and leaves the rows, and d e_(col+1) joins them for the next stage.
// The entries past the column stay in [0, d): d e_k lies in the lattice. Each pass at least
// halves the least leading entry, so a stage takes at most about log2 d passes.
bool basisstage(std::vector<std::array<long long, 3>>& rows, int col, long long d, TransClasses& g)
{
    for (;;) {
        int p = -1;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (rows[r][col] != 0 && (p < 0 || llabs(rows[r][col]) < llabs(rows[p][col]))) p = r;
        if (p < 0) return false;   // cannot happen: d e_col is among the rows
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
        return true;
    }
}

// The group G of the matrix in hand, its vectors x / d taken where d (M^-1)^T is a whole
// matrix to within slack[i] on row i (the new coordinate i): 1e-9 for G itself; the
// tolerances of the new cell for the group the translations make to within them, as the
// closure merges positions that close.
TransClasses translationclasses(const double* slack)
{
    TransClasses g;
    double A[3][3];
    if (!oldaxes(A)) return g;
    long long B[3][3];
    const long long d = denominator(A, slack, B, g);
    if (d == 0) return g;
    // Generators of the group modulo d as rows: the columns of B and d e_k.
    std::vector<std::array<long long, 3>> rows;
    for (int j = 0; j < 3; ++j) rows.push_back({modd(B[0][j], d), modd(B[1][j], d), modd(B[2][j], d)});
    rows.push_back({d, 0, 0});
    rows.push_back({0, d, 0});
    rows.push_back({0, 0, d});
    for (int col = 0; col < 3; ++col)
        if (!basisstage(rows, col, d, g)) return g;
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

} // namespace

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

bool closure(FullCell& fc, double ratio, ClosureWay way)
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
    const bool walk = way == ClosureWay::walk;
    const bool walklong = !walk && count * reach * reach * reach > WALKLOOKUPS;
    const int byclass = walk ? -1 : closurebyclass(fc, ratio, walklong);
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
