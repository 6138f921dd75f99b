// Temperature-factor conversion through an internal anisotropic B form, the metric tensor,
// the reciprocal cell, the 3 x 3 solver, the export heading choice and occupant numbering.
#include "structure/tempfac.h"

#include "framework/angles.h"     // cellcos
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // chargeless, occupantelement
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// 8 pi^2 and 4 ln 2 as the stored values have always been converted with.
const double EIGHTPI2 = 78.956835;
// The reciprocal is taken of the rounded 78.956835 and not of the exact 8 pi^2, so U to B and back
// returns the starting value to within arithmetic rounding. Change the pair together.
const double REIGHTPI2 = 0.012665147988771334;
const double FOURLN2 = 2.772588722239781;
const double RFOURLN2 = 0.36067376022224085;

// Scale of all six values and extra factor of the cross terms, from a form to the internal B
// with cross terms twice.
bool toscale(int f, double& s, double& c)
{
    // Forms with cross terms once hold the doubled term in a single value, so c halves it: a code
    // 5 cross term of 3.0 becomes 1.5 internally. The isotropic codes 6, 7 and 10 are refused.
    switch (f) {
    case 0: s = 4.0; c = 1.0; return true;
    case 1: s = 4.0; c = 0.5; return true;
    case 2: s = FOURLN2; c = 1.0; return true;
    case 3: s = FOURLN2; c = 0.5; return true;
    case 4: s = 1.0; c = 1.0; return true;
    case 5: s = 1.0; c = 0.5; return true;
    case 8: s = EIGHTPI2; c = 1.0; return true;
    case 9: s = EIGHTPI2; c = 0.5; return true;
    default: return false;
    }
}

// The same from the internal form to a target form.
bool fromscale(int f, double& s, double& c)
{
    // Each s and c undoes its partner in toscale, so a form added to one switch needs its inverse
    // in the other.
    switch (f) {
    case 0: s = 0.25; c = 1.0; return true;
    case 1: s = 0.25; c = 2.0; return true;
    case 2: s = RFOURLN2; c = 1.0; return true;
    case 3: s = RFOURLN2; c = 2.0; return true;
    case 4: s = 1.0; c = 1.0; return true;
    case 5: s = 1.0; c = 2.0; return true;
    case 8: s = REIGHTPI2; c = 1.0; return true;
    case 9: s = REIGHTPI2; c = 2.0; return true;
    default: return false;
    }
}

// These four forms have the reciprocal lengths multiplied into their values, which tfconvert must
// divide out or put back.
bool isbeta(int f) { return f >= 0 && f <= 3; }

// Turns a negative target into a form code. The export preference is looked at before the
// difference between -1 and -2, so with expconv 1 an isotropic site stays isotropic even for -2.
int resolvetarget(int target, int f)
{
    if (target >= 0) return target;
    const int aniso = bc.expaniso == 1 ? TF_BETA2 : TF_U2;
    const int iso = bc.expiso == 1 ? TF_BISO : TF_UISO;
    const int m = bc.expconv;
    if (m == 1) return tfisotropic(f) ? iso : aniso;
    if (m == 2) return iso;
    if (m != 0) return aniso;
    if (target == -2) return aniso;
    // Only these four codes are kept as they are. Code 7 goes to the preferred isotropic form; the
    // remaining anisotropic codes, such as 5, go to code 0 or 8 according to expaniso.
    if (f == 0 || f == 6 || f == 8 || f == 10) return f;
    if (f == 7) return iso;
    return aniso;
}

// The current crystal record.
_symm& currec() { return symm[bc.irec == 1 ? 1 : 0]; }

} // namespace

bool tfisotropic(int itf) { return itf == TF_BISO || itf == TF_URMS || itf == TF_UISO; }

bool tfanisotropic(int itf) { return (itf >= 0 && itf <= 5) || itf == TF_U2 || itf == TF_U1; }

void metric(const double* cell, double* g)
{
    const double a = cell[0], b = cell[1], c = cell[2];
    g[0] = a * a;
    g[4] = b * b;
    g[8] = c * c;
    // Each off-diagonal term takes the angle between its two axes, so a and b go with cell[5], the
    // third angle.
    g[1] = g[3] = a * b * cellcos(cell[5]);
    g[2] = g[6] = a * c * cellcos(cell[4]);
    g[5] = g[7] = b * c * cellcos(cell[3]);
}

int tfconvert(const _atrec& at, const _symm& rec, int target, double out[7])
{
    // Only out[0] is cleared here. An isotropic or failed result leaves out[1] to out[6]
    // untouched, so callers must go by the returned form.
    out[0] = 0.0;
    const int f = at.itf;
    if (f < 0) return -1;
    target = resolvetarget(target, f);
    if (target > 10 || target == f) {
        // A target that names no form leaves the values as they are.
        if (tfisotropic(f)) {
            out[0] = at.tiso;
        } else {
            for (int i = 0; i < 6; ++i) out[i + 1] = at.taniso[i];
        }
        return f;
    }
    // The order of these products matches the order of the six tensor values, so one index serves
    // both. recip must have filled them for this record.
    const double* rp = rec.rcell + 6;   // a*^2, b*^2, c*^2, a*b*, a*c*, b*c*
    double B[6] = {0, 0, 0, 0, 0, 0};
    double biso = 0.0;
    const bool isosource = tfisotropic(f);
    if (isosource) {
        if (f == TF_BISO) biso = at.tiso;
        else if (f == TF_UISO) biso = EIGHTPI2 * at.tiso;
        else biso = EIGHTPI2 * at.tiso * at.tiso;
        B[0] = B[1] = B[2] = biso;
        // An isotropic tensor still has cross terms in an oblique cell: biso times the cosine of
        // the reciprocal angle. rcell[3] to rcell[5] hold cosines, not angles.
        B[3] = biso * rec.rcell[5];
        B[4] = biso * rec.rcell[4];
        B[5] = biso * rec.rcell[3];
    } else {
        double s = 1.0, c = 1.0;
        if (!toscale(f, s, c)) return -1;
        for (int i = 0; i < 6; ++i) {
            B[i] = at.taniso[i];
            // A zero product, as in a reciprocal cell not yet computed, gives 0 instead of a
            // division by zero.
            if (isbeta(f)) B[i] = rp[i] != 0.0 ? B[i] / rp[i] : 0.0;
            B[i] *= s;
            if (i >= 3) B[i] *= c;
        }
    }
    if (tfanisotropic(target)) {
        double s = 1.0, c = 1.0;
        // The result can be ignored because fromscale knows every code that tfanisotropic accepts.
        fromscale(target, s, c);
        for (int i = 0; i < 6; ++i) {
            double v = B[i] * s;
            if (i >= 3) v *= c;
            // With B11 = 2 and a* = 0.1, beta11 is 2 * 0.25 * 0.01 = 0.005; the source branch
            // above turns that back into 0.005 / 0.01 * 4 = 2.
            if (isbeta(target)) v *= rp[i];
            out[i + 1] = v;
        }
        out[0] = 0.0;
        return target;
    }
    if (!isosource) {
        // Equivalent isotropic value: one third of the trace of B in Cartesian space,
        // 1/3 sum_ij B_ij a*_i a*_j (a_i . a_j), which holds in oblique cells too.
        double g[9];
        // Computed from rec and not read from bc.gmet, which may belong to the other crystal
        // record.
        metric(rec.cell, g);
        const double astar[3] = {rec.rcell[0], rec.rcell[1], rec.rcell[2]};
        const double Bt[3][3] = {{B[0], B[3], B[4]}, {B[3], B[1], B[5]}, {B[4], B[5], B[2]}};
        double sum = 0.0;
        // With right angles each a*_i^2 g_ii is 1 and the cross terms vanish, so diagonal values
        // 1, 2 and 3 give biso 2.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum += Bt[i][j] * astar[i] * astar[j] * g[3 * i + j];
        biso = sum / 3.0;
    }
    // A trace that is not positive gives a root-mean-square value of 0, which keeps sqrt from
    // returning NaN.
    if (target == TF_BISO) out[0] = biso;
    else if (target == TF_UISO) out[0] = biso / EIGHTPI2;
    else out[0] = biso > 0.0 ? sqrt(biso / EIGHTPI2) : 0.0;
    return target;
}

int gettfacs(int target, int atom)
{
    const int r = bc.irec == 1 ? 1 : 0;
    const int count = r == 0 ? bc.inatcnt : bc.newcnt;
    // Cleared before the checks, so a refused atom does not leave the isotropic value of an
    // earlier call behind.
    bc.tfout[0] = 0.0;
    if (!inat[r] || atom < 0 || atom >= count) return -1;
    return tfconvert(inat[r][atom], symm[r], target, bc.tfout);
}

void mettens() { metric(currec().cell, bc.gmet); }

void axeqb(const double* A, double* X, const double* B, int n)
{
    double a[3][3];
    // Both inputs are copied before X is written, so X may share storage with A or B. Component r
    // of system k is at rhs[3 * k + r].
    std::vector<double> rhs(B, B + 3 * n);
    memcpy(a, A, sizeof a);
    // Two columns are enough: the third has no row below its pivot.
    for (int col = 0; col < 2; ++col) {
        int piv = col;
        for (int r = col + 1; r < 3; ++r)
            if (fabs(a[r][col]) >= fabs(a[piv][col])) piv = r;
        if (piv != col) {
            for (int j = 0; j < 3; ++j) std::swap(a[piv][j], a[col][j]);
            for (int k = 0; k < n; ++k) std::swap(rhs[3 * k + piv], rhs[3 * k + col]);
        }
        // The largest candidate is zero, so the column is already clear below the diagonal.
        if (a[col][col] == 0.0) continue;
        for (int r = col + 1; r < 3; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int j = col; j < 3; ++j) a[r][j] -= f * a[col][j];
            for (int k = 0; k < n; ++k) rhs[3 * k + r] -= f * rhs[3 * k + col];
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (a[i][i] != 0.0) continue;
        double big = a[0][0];
        if (a[1][1] > big) big = a[1][1];
        if (a[2][2] > big) big = a[2][2];
        // The replacement follows the scale of the matrix: diagonals 4, 2 and 0 give a last pivot
        // of 4e-15, with 1e-25 as the floor.
        a[i][i] = 1e-15 * big > 1e-25 ? 1e-15 * big : 1e-25;
    }
    for (int k = 0; k < n; ++k) {
        double* x = X + 3 * k;
        const double* b = rhs.data() + 3 * k;
        // Runs from the last unknown upwards, since each row needs the x[j] after it.
        for (int i = 2; i >= 0; --i) {
            double s = b[i];
            for (int j = i + 1; j < 3; ++j) s -= a[i][j] * x[j];
            x[i] = s / a[i][i];
        }
    }
}

void recip()
{
    _symm& rec = currec();
    mettens();
    // gworkinv holds the identity as three right-hand sides; the inverse of the metric tensor
    // arrives in gwork.
    for (int i = 0; i < 9; ++i) bc.gworkinv[i] = i % 4 == 0 ? 1.0 : 0.0;
    axeqb(bc.gmet, bc.gwork, bc.gworkinv, 3);
    const double* w = bc.gwork;
    // The diagonal of the inverse metric holds the squared reciprocal lengths: an orthogonal edge
    // of 10 gives 100, then 0.01, then a* = 0.1.
    const double as = sqrt(w[0]), bs = sqrt(w[4]), cs = sqrt(w[8]);
    double* r = rec.rcell;
    r[0] = as;
    r[1] = bs;
    r[2] = cs;
    // Stored as cosines, with index 5 for the a*, b* pair, matching the angle order of cell.
    r[5] = w[3] / (as * bs);
    r[4] = w[6] / (as * cs);
    r[3] = w[7] / (bs * cs);
    r[6] = as * as;
    r[7] = bs * bs;
    r[8] = cs * cs;
    r[9] = as * bs;
    r[10] = as * cs;
    r[11] = bs * cs;
}

int itfheada()
{
    const int k = bc.intfkind;
    const int m = bc.expconv;
    if (k == 2 || k == 3 || k == 5 || k == 6) {
        if (m == 0) return bc.intfu;
        // expaniso 0 gives 1, the U heading, and expaniso 1 gives 2, in step with the beta choice
        // in resolvetarget.
        if (m == 1 || m == 3) return bc.expaniso + 1;
        return 0;
    }
    return m == 3 ? bc.expaniso + 1 : 0;
}

void getseq()
{
    const int r = bc.irec == 1 ? 1 : 0;
    const int count = r == 0 ? bc.inatcnt : bc.newcnt;
    if (!inat[r]) return;
    // No fixed limit on the distinct symbols: every occupant gets its number.
    std::vector<std::pair<std::string, int>> seen;
    // Numbers follow site order, then occupant order, and start afresh on each call, so reordering
    // sites renumbers them.
    for (int i = 0; i < count; ++i) {
        _atrec& at = inat[r][i];
        const int nsub = at.nsub < 0 ? 0 : (at.nsub > MAXSUB ? MAXSUB : at.nsub);
        for (int j = 0; j < nsub; ++j) {
            _subat& s = at.sub[j];
            std::string el = occupantelement(s);
            if (el == "OH2" || el == "OH1") el = "O";
            el = chargeless(el);   // Ti4+ and Ti3+ are both titanium, numbered in one sequence
            bool found = false;
            for (auto& e : seen) {
                if (e.first == el) {
                    // The pair holds the last number given out: occupants Ti4+, O, Ti3+ receive 1,
                    // 1, 2.
                    s.iseq = ++e.second;
                    found = true;
                    break;
                }
            }
            if (!found) {
                seen.emplace_back(el, 1);
                s.iseq = 1;
            }
        }
    }
}
