// Exact arithmetic of gorvant: rational vectors, 3 x 3 integer matrices and 4 x 4 homogeneous matrices.
#ifndef GORVANT_RATIONAL_H
#define GORVANT_RATIONAL_H

#include <array>
#include <cstdint>

// (n1, n2, n3, d) standing for (n1/d, n2/d, n3/d); reduced: d > 0 and no common factor.
using RatVec = std::array<int32_t, 4>;

// 3 x 3 integer matrix, stored column by column, indexed from 1: m(r, c).
struct IMat3 {
    std::array<int32_t, 9> e{};
    int32_t& operator()(int r, int c) { return e[(c - 1) * 3 + (r - 1)]; }
    int32_t operator()(int r, int c) const { return e[(c - 1) * 3 + (r - 1)]; }
    bool operator==(const IMat3& o) const { return e == o.e; }
};

// 4 x 4 homogeneous integer matrix, column by column: (M(1..3,1..3) x + M(1..3,4)) / M(4,4).
struct HMat4 {
    std::array<int32_t, 16> e{};
    int32_t& operator()(int r, int c) { return e[(c - 1) * 4 + (r - 1)]; }
    int32_t operator()(int r, int c) const { return e[(c - 1) * 4 + (r - 1)]; }
    bool operator==(const HMat4& o) const { return e == o.e; }
};

IMat3 imat3_identity();
HMat4 hmat4_identity();

// Greatest common divisor g >= 2 of v(1..n), dividing the list by it; 1 (list unchanged) when there is none.
int factor(int n, int32_t* v);
// Least common multiple of v(1..n) (0 when an entry is 0); v is left unchanged.
int ngcd2(int n, const int32_t* v);

// Numerators folded into 0..d-1 (d must be positive).
void reduc1(RatVec& v);
// Reduced form: d > 0, no common factor of the four.
void reduc2(RatVec& v);
// N / e with e > 0 and no common factor of the nine entries and e.
void reduc3(IMat3& n, int32_t& e);
// M(4,4) >= 0 and no common factor of the 16 entries.
void reduc4(HMat4& m);

RatVec vadd(const RatVec& u, const RatVec& v);
RatVec vsub(const RatVec& u, const RatVec& v);
// A v on integer triples (no reduction).
std::array<int32_t, 3> vmlt(const IMat3& a, const std::array<int32_t, 3>& v);
// Point operation ipt of the tables applied to v in the own frame of Bravais lattice lat, reduced.
RatVec vrot(int lat, int ipt, const RatVec& v);

IMat3 matmlt(const IMat3& a, const IMat3& b);
int32_t ndet(const IMat3& a);
// A^-1 = n / e (e > 0, reduced); a singular matrix stops the run.
void matinv(const IMat3& a, IMat3& n, int32_t& e);

// X Y, reduced.
HMat4 matmlt4(const HMat4& x, const HMat4& y);
// (X Y) W, each product reduced.
HMat4 trans4(const HMat4& x, const HMat4& y, const HMat4& w);

#endif
