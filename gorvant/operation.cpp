// Operation records and their matrices in the named frames of a group; changes of frame through the reference "ml".
#include "operation.h"

#include "bomb.h"
#include "tables.h"

#include <algorithm>

namespace {

// The name as a six-character blank-padded text.
std::string pad6(const std::string& s)
{
    // Names longer than six characters are cut here before any padding, so two names that differ
    // only from the seventh character on have the same padded text.
    std::string t = s.substr(0, 6);
    t.resize(6, ' ');
    return t;
}

// The name without its first letter, blank-padded to five characters.
std::string tail5(const std::string& s) { return pad6(s).substr(1); }

// The reference setting "ml" as the tail of a frame name.
const std::string hub_tail = "ml   ";

bool begins_with(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// The point-operation code of ipt in the frame; 0 with known = false when the frame name is not in the tables.
int frame_code(int g, const std::string& frame, int ipt, bool& known)
{
    const SpaceTables& s = spacetab;
    known = true;
    // This test has to come before the one on the first letter: "cinter" also begins with 'c' and
    // would otherwise always take its code from the general 'c' table, even when the group's
    // current setting has axes "R".
    if (same_frame(frame, "cinter") && s.setting_axes(s.current_setting(g)) == "R")
        return s.point_op_code_rhombohedral(ipt);
    if (begins_with(frame, 'c')) return s.point_op_code_c(ipt);
    for (int j = 1; j <= s.named_frame_name.size(); ++j)
        if (same_frame(s.named_frame_name(j), frame)) return s.point_op_code_named(ipt, s.group_lattice(g), j);
    known = false;
    return 0;
}

// Slot of group g's setting pairs for a frame: 5..8 matched on the whole name, 1..4 on the name after its first letter.
int pair_slot(const std::string& frame, bool primitive)
{
    const SpaceTables& s = spacetab;
    // The first matching slot wins. In slots 1..4 the first letter is ignored, so frames that
    // differ only in that letter share one pair of matrices; a name that matches no slot ends in
    // bomb().
    for (int k = primitive ? 5 : 1; k <= (primitive ? 8 : 4); ++k) {
        const std::string name = s.setting_pair_name(2, k);
        if (primitive ? same_frame(name, frame) : tail5(name) == tail5(frame)) return k;
    }
    bomb();
}

HMat4 pair_matrix(int g, int slot, int which)
{
    const SpaceTables& s = spacetab;
    HMat4 m;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) m(i, j) = s.setting_pair(i, j, which, g, slot);
    return m;
}

RatVec translation(const OpRecord& r) { return {r[0], r[1], r[2], r[3]}; }

} // namespace

bool same_frame(const std::string& a, const std::string& b)
{
    // Both names are padded to the longer length and neither is cut, so "cml" equals "cml   " but
    // a seventh non-blank character still makes a difference.
    std::string x = a, y = b;
    const size_t n = std::max(x.size(), y.size());
    x.resize(n, ' ');
    y.resize(n, ' ');
    return x == y;
}

// M(4,4) is an input here: it must hold the common denominator before the call. The translation
// column is left untouched.
void num_to_mat(int code, HMat4& m)
{
    const int d = m(4, 4);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            // The lowest base-3 digit comes off first, and digits 0, 1, 2 become -d, 0, d. For
            // code 16484 the first three digits are 2, 1, 1, so the first column is (d, 0, 0).
            m(r, c) = (code % 3 - 1) * d;
            code /= 3;
        }
    for (int c = 1; c <= 3; ++c) m(4, c) = 0;
}

void mat_to_num(const HMat4& m, int& code, int& flag)
{
    code = 0;
    flag = 0;
    const int d = m(4, 4);
    int place = 1;
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            // A zero denominator cannot stand for a point operation; it is flagged, never divided by.
            if (d == 0 || m(r, c) % d != 0) {
                // On this and the next early return, code holds only the digits summed so far, so
                // the caller must look at flag before using it.
                flag = 1;
                return;
            }
            const int q = m(r, c) / d;
            if (q < -1 || q > 1) {
                flag = 1;
                return;
            }
            code += (q + 1) * place;
            place *= 3;
        }
}

int identity_op(int g) { return (g >= 143 && g <= 194) ? 49 : 1; }
int inversion_op(int g) { return identity_op(g) == 1 ? 25 : 61; }

HMat4 op_to_mat(int g, const std::string& frame, const OpRecord& rec)
{
    HMat4 m;
    // The translation column goes in first because its fourth entry is the denominator that
    // num_to_mat reads from M(4,4) to scale the rotation.
    for (int i = 1; i <= 4; ++i) m(i, 4) = rec[i - 1];
    bool known = false;
    const int code = frame_code(g, frame, rec[4], known);
    if (!known || code == 0) bomb();
    num_to_mat(code, m);
    return m;
}

// The translation part of rec is written even when error comes back as 1; rec[4] is then left as
// the caller had it.
void mat_to_op(int g, const std::string& frame, const HMat4& m, OpRecord& rec, int& error)
{
    RatVec t = {m(1, 4), m(2, 4), m(3, 4), m(4, 4)};
    reduc2(t);
    for (int i = 0; i < 4; ++i) rec[i] = t[i];
    error = 0;
    int code = 0, flag = 0;
    mat_to_num(m, code, flag);
    if (flag) {
        error = 1;
        return;
    }
    // The search stays within the group's own half because the halves share codes: the identity
    // matrix has code 16484 in both, and must give 1 for group 225 but 49 for group 194.
    const int first = identity_op(g) == 1 ? 1 : 49;
    const int last = identity_op(g) == 1 ? 48 : 72;
    for (int ipt = first; ipt <= last; ++ipt) {
        bool known = false;
        const int c = frame_code(g, frame, ipt, known);
        if (!known) {
            error = 1;
            return;
        }
        if (c == code) {
            rec[4] = ipt;
            return;
        }
    }
    error = 1;
}

// Conjugates M in up to four steps, with the "ml" setting as the meeting point: out of a primitive
// frame, into "ml", out of "ml", into a primitive frame. A step is skipped when the name does not
// call for it, so only pairs relative to the reference are needed, not one for each two frames.
void mat_change_setting(int g, const std::string& from, const std::string& to, HMat4& m)
{
    if (begins_with(from, 'p')) {
        const int k = pair_slot(from, true);
        m = trans4(pair_matrix(g, k, 2), m, pair_matrix(g, k, 1));
    }
    if (tail5(from) != hub_tail) {
        const int k = pair_slot(from, false);
        m = trans4(pair_matrix(g, k, 2), m, pair_matrix(g, k, 1));
    }
    // From here on the two matrices of a pair swap places, since these steps lead away from the
    // reference instead of towards it.
    if (tail5(to) != hub_tail) {
        const int k = pair_slot(to, false);
        m = trans4(pair_matrix(g, k, 1), m, pair_matrix(g, k, 2));
    }
    if (begins_with(to, 'p')) {
        const int k = pair_slot(to, true);
        m = trans4(pair_matrix(g, k, 1), m, pair_matrix(g, k, 2));
    }
}

// Goes from record to matrix, through the change of frame and back to a record; a result that is
// no point operation of the group's half in the target frame ends in bomb().
OpRecord op_change_setting(int g, const std::string& from, const std::string& to, const OpRecord& rec)
{
    HMat4 m = op_to_mat(g, from, rec);
    mat_change_setting(g, from, to, m);
    OpRecord out{};
    int error = 0;
    mat_to_op(g, to, m, out, error);
    if (error) bomb();
    return out;
}

// The vector travels as the translation of an identity operation. Conjugating a pure translation
// cancels any shift of origin, so only the change of axes acts: this suits directions and
// differences, not points. The denominator v[3] must not be zero, as it also scales the rotation.
RatVec vector_change_setting(int g, const std::string& from, const std::string& to, const RatVec& v)
{
    return translation(op_change_setting(g, from, to, {v[0], v[1], v[2], v[3], identity_op(g)}));
}

RatVec xyz_change_setting(int g, const std::string& from, const std::string& to, const RatVec& p)
{
    const RatVec r = vector_change_setting(g, from, to, p);
    // The inversion through the old origin becomes x -> -x + 2 o, o the new coordinates of the old origin.
    RatVec o = translation(op_change_setting(g, from, to, {0, 0, 0, 1, inversion_op(g)}));
    // Doubling the denominator halves the vector: a translation (1, 0, 0, 2), which is 2 o = 1/2,
    // becomes (1, 0, 0, 4), so o = 1/4.
    o[3] *= 2;
    return vadd(r, o);
}

// Real-valued counterpart of xyz_change_setting. Real coordinates do not fit an integer record, so
// the three unit vectors are converted exactly and combined with the weights x[i], then the origin
// shift is added.
std::array<double, 3> dxyz_change_setting(int g, const std::string& from, const std::string& to,
                                          const std::array<double, 3>& x)
{
    std::array<double, 3> y{};
    for (int i = 0; i < 3; ++i) {
        RatVec e = {0, 0, 0, 1};
        e[i] = 1;
        const RatVec t = vector_change_setting(g, from, to, e);
        // The product with x[i] is formed first, which makes the division a real one; t[k] / t[3]
        // by itself would be an integer division.
        for (int k = 0; k < 3; ++k) y[k] += x[i] * t[k] / t[3];
    }
    const RatVec o = translation(op_change_setting(g, from, to, {0, 0, 0, 1, inversion_op(g)}));
    for (int k = 0; k < 3; ++k) y[k] += 0.5 * o[k] / o[3];
    return y;
}

WyckoffRec wyckoff_change_setting(int g, const std::string& from, const std::string& to, const WyckoffRec& w)
{
    WyckoffRec out{};
    out[0] = xyz_change_setting(g, from, to, w[0]);
    // Directions take the vector route, so the origin shift reaches only the point in w[0]. A zero
    // denominator marks a direction that is not converted and stays all zero.
    for (int j = 1; j < 4; ++j) out[j] = w[j][3] != 0 ? vector_change_setting(g, from, to, w[j]) : RatVec{0, 0, 0, 0};
    return out;
}

std::vector<OpRecord> generate_space_group(int g)
{
    const SpaceTables& s = spacetab;
    const int n = s.point_group_order(s.group_point_group(g));
    std::vector<OpRecord> ops;
    // The group's operations lie in consecutive table records from first_operation(g), as many as
    // its point group has elements.
    for (int i = 0; i < n; ++i) {
        OpRecord r{};
        for (int j = 0; j < 5; ++j) r[j] = s.operation_record(j + 1, s.first_operation(g) + i);
        ops.push_back(r);
    }
    return ops;
}

std::vector<OpRecord> get_generators(int g, const std::string& frame)
{
    const SpaceTables& s = spacetab;
    std::string c = pad6(frame);
    // Generators are looked up under the 'c' name of the frame, so "pml" is searched as "cml   ".
    // Only a frame beginning with 'p' is converted afterwards; for another first letter the stored
    // records are returned as they are.
    c[0] = 'c';
    int slot = 0;
    for (int i = 1; i <= s.generator_frame_name.size() && slot == 0; ++i)
        if (same_frame(s.generator_frame_name(i), c)) slot = i;
    if (slot == 0) bomb();
    const int n = s.point_group_generator_count(s.group_point_group(g));
    std::vector<OpRecord> gens;
    for (int i = 0; i < n; ++i) {
        OpRecord r{};
        for (int j = 0; j < 5; ++j) r[j] = s.operation_record(j + 1, s.first_generator(g, slot) + i);
        if (begins_with(frame, 'p')) {
            r = op_change_setting(g, c, frame, r);
            RatVec t = translation(r);
            // The change of frame can leave the translation outside the cell, so it is normalised
            // again before it goes back into the record; the rotation r[4] is not touched.
            reduc2(t);
            reduc1(t);
            for (int j = 0; j < 4; ++j) r[j] = t[j];
        }
        gens.push_back(r);
    }
    return gens;
}
