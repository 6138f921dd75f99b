// Exact arithmetic of gorvant: every sum and product is reduced at once, so the integers stay small.
#include "rational.h"

#include "bomb.h"
#include "tables.h"

#include <cstdlib>

// Adds, rotates, multiplies and inverts integer vectors and matrices, most of which carry a common
// denominator. Operations on such values end in one of the reduc functions, which fix the sign and
// cancel through factor; vmlt, matmlt and ndet return plain integers unreduced. Vector and matrix
// products are formed in 32 bits before cancelling, so operands must be small enough for that
// intermediate size.
IMat3 imat3_identity()
{
    IMat3 m;
    for (int i = 1; i <= 3; ++i) m(i, i) = 1;
    return m;
}

HMat4 hmat4_identity()
{
    HMat4 m;
    for (int i = 1; i <= 4; ++i) m(i, i) = 1;
    return m;
}

namespace {
long long gcd_ll(long long a, long long b)
{
    a = std::llabs(a);
    b = std::llabs(b);
    while (b != 0) {
        const long long t = a % b;
        a = b;
        b = t;
    }
    return a;
}
} // namespace

int factor(int n, int32_t* v)
{
    // The largest k that divides every entry is their greatest common divisor; Euclid finds it without trials.
    long long g = 0;
    for (int i = 0; i < n; ++i) g = gcd_ll(g, v[i]);
    // Zeros leave g alone, and an all-zero list keeps it at 0, so this return also prevents a
    // division by zero. With 6, -9, 0 the divisor is 3 and the list becomes 2, -3, 0.
    if (g < 2) return 1;
    for (int i = 0; i < n; ++i) v[i] = static_cast<int32_t>(v[i] / g);
    return static_cast<int>(g);
}

int ngcd2(int n, const int32_t* v)
{
    if (n < 1) return 0;
    int32_t r = v[0];
    for (int i = 1; i < n; ++i) {
        int32_t pair[2] = {r, v[i]};
        const long long g = factor(2, pair);
        // The divided pair is coprime, so one factor g completes the multiple: 4 and 6 become 2
        // and 3 with g = 2, hence 12.
        r = static_cast<int32_t>(std::llabs(static_cast<long long>(pair[0]) * pair[1] * g));
    }
    return r;
}

void reduc1(RatVec& v)
{
    // A non-positive denominator would never end the folding loops; it is an internal failure.
    if (v[3] <= 0) bomb();
    for (int i = 0; i < 3; ++i) {
        int32_t r = v[i] % v[3];
        // The C++ remainder takes the sign of the dividend: -5 % 4 is -1, folded here to 3.
        if (r < 0) r += v[3];
        v[i] = r;
    }
}

void reduc2(RatVec& v)
{
    if (v[3] == 0) bomb();
    if (v[3] < 0)
        for (auto& x : v) x = -x;
    factor(4, v.data());
}

void reduc3(IMat3& n, int32_t& e)
{
    if (e == 0) bomb();
    if (e < 0) {
        for (auto& x : n.e) x = -x;
        e = -e;
    }
    // The denominator joins the nine entries, so only a divisor of both N and e is cancelled and N
    // / e keeps its value.
    int32_t all[10];
    for (int i = 0; i < 9; ++i) all[i] = n.e[i];
    all[9] = e;
    factor(10, all);
    for (int i = 0; i < 9; ++i) n.e[i] = all[i];
    e = all[9];
}

void reduc4(HMat4& m)
{
    // Unlike in reduc2 and reduc3, a zero here does not stop the run.
    if (m(4, 4) < 0)
        for (auto& x : m.e) x = -x;
    factor(16, m.e.data());
}

RatVec vadd(const RatVec& u, const RatVec& v)
{
    RatVec w = {u[0] * v[3] + u[3] * v[0], u[1] * v[3] + u[3] * v[1], u[2] * v[3] + u[3] * v[2], u[3] * v[3]};
    reduc2(w);
    return w;
}

// A negated denominator negates v, and reduc2 restores the sign: 1/2 - 1/3 gives -1 over -6,
// returned as 1 over 6.
RatVec vsub(const RatVec& u, const RatVec& v) { return vadd(u, RatVec{v[0], v[1], v[2], -v[3]}); }

std::array<int32_t, 3> vmlt(const IMat3& a, const std::array<int32_t, 3>& v)
{
    std::array<int32_t, 3> w{};
    for (int i = 1; i <= 3; ++i) w[i - 1] = a(i, 1) * v[0] + a(i, 2) * v[1] + a(i, 3) * v[2];
    return w;
}

RatVec vrot(int lat, int ipt, const RatVec& v)
{
    const SpaceTables& s = spacetab;
    IMat3 l1, r, l2;
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 3; ++i) {
            l1(i, c) = s.lattice_frame_matrix(i, c, 1, lat);
            l2(i, c) = s.lattice_frame_matrix(i, c, 2, lat);
            r(i, c) = s.point_op_matrix(i, c, ipt);
        }
    // Applied right to left: l2, the point operation, then l1, whose scale goes into the
    // denominator below.
    const std::array<int32_t, 3> x = vmlt(l1, vmlt(r, vmlt(l2, {v[0], v[1], v[2]})));
    RatVec w = {x[0], x[1], x[2], s.lattice_frame_scale(1, lat) * v[3]};
    reduc2(w);
    return w;
}

IMat3 matmlt(const IMat3& a, const IMat3& b)
{
    IMat3 c;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) c(i, j) = a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    return c;
}

int32_t ndet(const IMat3& a)
{
    return a(1, 1) * (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) - a(1, 2) * (a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1)) +
           a(1, 3) * (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1));
}

void matinv(const IMat3& a, IMat3& n, int32_t& e)
{
    IMat3 adj;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // adjugate(i, j) is the cofactor of a(j, i)
            const int r1 = j % 3 + 1, r2 = (j + 1) % 3 + 1, c1 = i % 3 + 1, c2 = (i + 1) % 3 + 1;
            // The cyclic indices supply the cofactor sign: i = 1, j = 2 gives a(3,2) a(1,3) -
            // a(3,3) a(1,2).
            adj(i, j) = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    n = adj;
    // ndet reads a after n is written, so a and n must be different objects.
    e = ndet(a);
    reduc3(n, e);
}

HMat4 matmlt4(const HMat4& x, const HMat4& y)
{
    HMat4 z;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            int32_t t = 0;
            for (int k = 1; k <= 4; ++k) t += x(i, k) * y(k, j);
            z(i, j) = t;
        }
    reduc4(z);
    return z;
}

HMat4 trans4(const HMat4& x, const HMat4& y, const HMat4& w) { return matmlt4(matmlt4(x, y), w); }
