// Operation records of gorvant: point-operation codes, record <-> homogeneous matrix in a named frame,
// changes of frame, and a space group's operations and generators from the tables.
#ifndef GORVANT_OPERATION_H
#define GORVANT_OPERATION_H

#include "rational.h"

#include <string>
#include <vector>

// (t1, t2, t3, d, ipt): the translation (t1/d, t2/d, t3/d) and the table point operation ipt (1..72).
using OpRecord = std::array<int32_t, 5>;
// A Wyckoff record: the point, then three free-parameter directions, each a rational vector.
using WyckoffRec = std::array<RatVec, 4>;

// Base-3 code of a point operation: digit (R(r,c) + 1) at 3^(3(c-1) + (r-1)).
constexpr int identity_code = 16484;
constexpr int inversion_code = 3198;

// Fills M(1..3,1..3) with (digit - 1) * M(4,4) and sets M(4,1..3) = 0.
void num_to_mat(int code, HMat4& m);
// The code of M(1..3,1..3) / M(4,4); flag 1 when an entry is no multiple of M(4,4) or its quotient is outside -1..1.
void mat_to_num(const HMat4& m, int& code, int& flag);

// 49 for groups 143..194 (hexagonal half of the point operations), else 1.
int identity_op(int g);
// 61 for groups 143..194, else 25.
int inversion_op(int g);

// True when the two frame names are equal as blank-padded texts.
bool same_frame(const std::string& a, const std::string& b);

HMat4 op_to_mat(int g, const std::string& frame, const OpRecord& rec);
// Record of M in the frame; error flag 1 when the rotation is no point operation of the group's half there.
void mat_to_op(int g, const std::string& frame, const HMat4& m, OpRecord& rec, int& error);

void mat_change_setting(int g, const std::string& from, const std::string& to, HMat4& m);
OpRecord op_change_setting(int g, const std::string& from, const std::string& to, const OpRecord& rec);
RatVec xyz_change_setting(int g, const std::string& from, const std::string& to, const RatVec& p);
RatVec vector_change_setting(int g, const std::string& from, const std::string& to, const RatVec& v);
std::array<double, 3> dxyz_change_setting(int g, const std::string& from, const std::string& to,
                                          const std::array<double, 3>& x);
WyckoffRec wyckoff_change_setting(int g, const std::string& from, const std::string& to, const WyckoffRec& w);

// One operation per coset of the lattice translations, as stored in the tables.
std::vector<OpRecord> generate_space_group(int g);
// The group's generators in the frame; in a primitive frame their translations are folded into 0..1.
std::vector<OpRecord> get_generators(int g, const std::string& frame);

#endif
