// Space-group identification: point group from the type sum, then per table group a matching of generators,
// integer basis equations solved with small trial coefficients, and origin equations modulo the lattice.
#include "spacegroup.h"

#include "bomb.h"
#include "linalg.h"
#include "tables.h"

#include <cstdlib>

namespace {

const int trial_values[7] = {0, 1, -1, 2, -2, 3, -3};

// A table group's generators in "pml" with their rotations in the lattice's primitive frame.
struct GroupGenerators {
    std::vector<OpRecord> gens;
    std::vector<IMat3> rot;
};

GroupGenerators table_generators(int g)
{
    const SpaceTables& s = spacetab;
    GroupGenerators out;
    out.gens = get_generators(g, "pml");
    const int lat = s.group_lattice(g);
    for (const OpRecord& gen : out.gens) {
        IMat3 l1, r, l2;
        for (int c = 1; c <= 3; ++c)
            for (int i = 1; i <= 3; ++i) {
                l1(i, c) = s.lattice_frame_matrix(i, c, 1, lat);
                l2(i, c) = s.lattice_frame_matrix(i, c, 2, lat);
                r(i, c) = s.point_op_matrix(i, c, gen[4]);
            }
        IMat3 m = matmlt(l1, matmlt(r, l2));
        int32_t e = s.lattice_frame_scale(1, lat);
        reduc3(m, e);
        if (e != 1) bomb();
        out.rot.push_back(m);
    }
    return out;
}

// Whether the generator choice extends to a correspondence of the whole structure list with the table group
// that respects both product tables.
bool correspondence_closes(const std::vector<OpRecord>& records, const std::vector<int>& by_ipt,
                           const std::vector<OpRecord>& gens, const std::vector<int>& choice)
{
    const SpaceTables& s = spacetab;
    const int n = static_cast<int>(records.size());
    std::vector<int> rec, tab;            // members: structure record and table point operation
    std::vector<int> rec_member(n, 0), tab_member(73, -1);
    for (size_t j = 0; j < gens.size(); ++j) {
        rec.push_back(choice[j]);
        tab.push_back(gens[j][4]);
        rec_member[choice[j]] = 1;
        tab_member[gens[j][4]] = static_cast<int>(j);
    }
    if (static_cast<int>(rec.size()) >= n) return true;
    size_t fresh_from = 0; // members from here on were added in the previous sweep (all in the first sweep)
    for (;;) {
        const size_t size = rec.size();
        for (size_t b = 0; b < size; ++b)
            for (size_t a = 0; a < size; ++a) {
                if (a < fresh_from && b < fresh_from) continue;
                const int tp = s.point_op_product(tab[a], tab[b]);
                const int ip = s.point_op_product(records[rec[a]][4], records[rec[b]][4]);
                const int sp = (ip >= 1 && ip <= 72) ? by_ipt[ip] : -1;
                if (tp < 1 || tp > 72 || sp < 0) return false;
                if (tab_member[tp] < 0) {
                    if (rec_member[sp]) return false;
                    tab_member[tp] = static_cast<int>(rec.size());
                    rec_member[sp] = 1;
                    rec.push_back(sp);
                    tab.push_back(tp);
                    if (static_cast<int>(rec.size()) == n) return true;
                } else if (rec[tab_member[tp]] != sp) {
                    return false;
                }
            }
        if (rec.size() == size) return false;
        fresh_from = size;
    }
}

// The rows of R_f(j) S - S R_t(j) = 0 over the unknowns S(1,1), S(1,2), ..., S(3,3), reduced by rowop.
void basis_equations(const std::vector<IMat3>& rf, const std::vector<IMat3>& rt, int* a, int& rows)
{
    rows = 0;
    for (size_t j = 0; j < rf.size(); ++j)
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 3; ++r) {
                ++rows;
                for (int p = 1; p <= 3; ++p)
                    for (int q = 1; q <= 3; ++q) {
                        int v = 0;
                        if (q == c) v += rf[j](r, p);
                        if (p == r) v -= rt[j](q, c);
                        a[(static_cast<size_t>((p - 1) * 3 + q) - 1) * rowop_ld + (rows - 1)] = v;
                    }
            }
    rowop(a, rows, 9);
}

// The structure's point group: the one whose sum of operation types is that of the records.
int point_group_of(const std::vector<OpRecord>& records)
{
    const SpaceTables& s = spacetab;
    long long sum = 0;
    for (const OpRecord& r : records) sum += s.point_op_type(r[4]);
    int ipg = 0;
    for (int j = 1; j <= 32 && ipg == 0; ++j)
        if (s.point_group_type_sum(j) == sum) ipg = j;
    if (ipg == 0) bomb();
    return ipg;
}

// The basis equations reduced, with the pivot row of each unknown (0 for a free one) and the free unknowns.
struct BasisSystem {
    int a[rowop_ld * rowop_ld] = {};
    int rows = 0;
    int pivot_of_col[10] = {};
    std::vector<int> free_cols;
    int at(int i, int j) const { return a[(j - 1) * rowop_ld + (i - 1)]; }
};

void basis_system(const std::vector<IMat3>& rf, const std::vector<IMat3>& rt, BasisSystem& sys)
{
    basis_equations(rf, rt, sys.a, sys.rows);
    // Pivot of each nonzero row: its first nonzero column at or after the row number.
    for (int i = 1; i <= sys.rows; ++i)
        for (int c = i; c <= 9; ++c)
            if (sys.at(i, c) != 0) {
                sys.pivot_of_col[c] = i;
                break;
            }
    for (int c = 1; c <= 9; ++c)
        if (sys.pivot_of_col[c] == 0) sys.free_cols.push_back(c);
}

// The basis S of trial t: the free unknowns take the trial values of t's digits in base nv, the others
// follow by back substitution. False when one of those is no whole number or det S is not +1.
bool trial_basis(const BasisSystem& sys, long long t, int nv, IMat3& sm)
{
    int x[10] = {};
    long long rest = t;
    for (int c : sys.free_cols) {
        x[c] = trial_values[rest % nv];
        rest /= nv;
    }
    for (int c = 9; c >= 1; --c) {
        const int i = sys.pivot_of_col[c];
        if (i == 0) continue;
        long long acc = 0;
        for (int q = c + 1; q <= 9; ++q) acc += static_cast<long long>(sys.at(i, q)) * x[q];
        if (acc % sys.at(i, c) != 0) return false;
        x[c] = static_cast<int>(-acc / sys.at(i, c));
    }
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) sm(r, c) = x[(r - 1) * 3 + c];
    return ndet(sm) == 1;
}

// The table setting's origin S p for the basis S, from the origin equations (I - R_t(j)) p = delta_j
// (mod 1), delta_j = S^-1 t_f - t_gen, of the generators and the structure operations chosen for them.
// False when the equations have no solution.
bool setting_origin(const std::vector<OpRecord>& records, const std::vector<int>& choice, const GroupGenerators& tg,
                    const IMat3& sm, RatVec& origin)
{
    IMat3 sinv;
    int32_t e = 0;
    matinv(sm, sinv, e);
    if (e != 1) bomb();
    const int ngen = static_cast<int>(tg.gens.size());
    std::vector<RatVec> delta(ngen);
    long long lcm_all = 1;
    for (int j = 0; j < ngen; ++j) {
        const OpRecord& rec = records[choice[j]];
        const std::array<int32_t, 3> st = vmlt(sinv, {rec[0], rec[1], rec[2]});
        RatVec v = {st[0], st[1], st[2], rec[3]};
        reduc2(v);
        const OpRecord& gen = tg.gens[j];
        delta[j] = vsub(v, RatVec{gen[0], gen[1], gen[2], gen[3]});
        reduc1(delta[j]);
        lcm_all *= delta[j][3];
    }
    const int m = 3 * ngen;
    const int lda = m > 0 ? m : 1;
    std::vector<int> eq(static_cast<size_t>(lda) * 3, 0), rhs(lda, 0);
    for (int j = 0; j < ngen; ++j)
        for (int r = 1; r <= 3; ++r) {
            const int row = 3 * j + r;
            for (int c = 1; c <= 3; ++c)
                eq[static_cast<size_t>(c - 1) * lda + (row - 1)] = (r == c ? 1 : 0) - tg.rot[j](r, c);
            rhs[row - 1] = static_cast<int>(delta[j][r - 1] * (lcm_all / delta[j][3]));
        }
    int p[3] = {0, 0, 0};
    int pe = 1;
    if (!solve_eqs_mod_int(eq.data(), m, 3, lda, rhs.data(), static_cast<int>(lcm_all), p, 3, pe)) return false;
    const std::array<int32_t, 3> o = vmlt(sm, {p[0], p[1], p[2]});
    origin = {o[0], o[1], o[2], pe};
    reduc2(origin);
    return true;
}

// For each generator, the structure operations of its type.
std::vector<std::vector<int>> generator_candidates(const std::vector<OpRecord>& records, const GroupGenerators& tg)
{
    const SpaceTables& s = spacetab;
    std::vector<std::vector<int>> cand(tg.gens.size());
    for (size_t j = 0; j < tg.gens.size(); ++j)
        for (size_t k = 0; k < records.size(); ++k)
            if (s.point_op_type(records[k][4]) == s.point_op_type(tg.gens[j][4])) cand[j].push_back(static_cast<int>(k));
    return cand;
}

// Choice number cb of the candidates, its digits in the bases of the list sizes; false when two
// generators would take one operation.
bool distinct_choice(const std::vector<std::vector<int>>& cand, long long cb, std::vector<int>& choice)
{
    long long rest = cb;
    for (size_t j = 0; j < cand.size(); ++j) {
        const long long m = static_cast<long long>(cand[j].size());
        choice[j] = cand[j][static_cast<size_t>(rest % m)];
        rest /= m;
        for (size_t q = 0; q < j; ++q)
            if (choice[q] == choice[j]) return false;
    }
    return true;
}

// Table group g, its basis coefficients tried from the first nv trial values: the first choice of
// structure operations for its generators that corresponds with the whole group, with a unimodular
// basis and an origin. The choices are the product of the candidate lists (one list a generator, at
// most 48 operations each), each with nv to the power of the free unknowns (at most nine) trials. The
// first unimodular basis found locks the lattice type for the groups after.
bool match_group(int g, int nv, const std::vector<OpRecord>& records, const std::vector<IMat3>& rotations,
                 const std::vector<int>& by_ipt, const GroupGenerators& tg, int& locked, SpaceGroupMatch& out)
{
    const int ngen = static_cast<int>(tg.gens.size());
    const std::vector<std::vector<int>> cand = generator_candidates(records, tg);
    long long combos = 1;
    for (const std::vector<int>& c : cand) combos *= static_cast<long long>(c.size());
    std::vector<int> choice(ngen);
    for (long long cb = 0; cb < combos; ++cb) {
        if (!distinct_choice(cand, cb, choice)) continue;
        if (!correspondence_closes(records, by_ipt, tg.gens, choice)) continue;
        std::vector<IMat3> rf(ngen);
        for (int j = 0; j < ngen; ++j) rf[j] = rotations[choice[j]];
        BasisSystem sys;
        basis_system(rf, tg.rot, sys);
        long long trials = 1;
        for (size_t f = 0; f < sys.free_cols.size(); ++f) trials *= nv;
        for (long long t = 0; t < trials; ++t) {
            IMat3 sm;
            if (!trial_basis(sys, t, nv, sm)) continue;
            if (locked == 0) locked = spacetab.group_lattice(g);
            RatVec origin{};
            if (!setting_origin(records, choice, tg, sm, origin)) continue;
            out.group = g;
            out.basis = sm;
            out.origin = origin;
            return true;
        }
    }
    return false;
}

} // namespace

SpaceGroupMatch id_spacegroup(const std::vector<OpRecord>& records, const std::vector<IMat3>& rotations)
{
    const SpaceTables& s = spacetab;
    SpaceGroupMatch out;
    const int ipg = point_group_of(records);
    std::vector<int> by_ipt(73, -1);
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k][4] >= 1 && records[k][4] <= 72) by_ipt[records[k][4]] = static_cast<int>(k);

    // The groups of the point group in table order, the trial coefficients widened from 0, +-1 to
    // +-3; each table group's generators are made once.
    std::vector<GroupGenerators> cache(231);
    std::vector<bool> cached(231, false);
    int locked = 0;
    for (int nv : {3, 5, 7}) {
        for (int g = 1; g <= 230; ++g) {
            if (s.group_point_group(g) != ipg) continue;
            if (locked != 0 && s.group_lattice(g) != locked) continue;
            if (!cached[g]) {
                cache[g] = table_generators(g);
                cached[g] = true;
            }
            if (match_group(g, nv, records, rotations, by_ipt, cache[g], locked, out)) return out;
        }
    }
    return out;
}
