// The space-group type from operations alone: every table setting gives its own number, and so
// does each of them with its origin moved and its basis changed (unimodular), where no table
// setting matches; lists that form no space group give 0.
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtype.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The operations of a table row as the engine builds them, centring and inversion included.
std::vector<T_RTMx> rowOps(const T_TabSgNameRow& row)
{
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    SgError = nullptr;
    std::vector<T_RTMx> ops;
    if (BuildSgGroup(&g, row.HallSymbol, 1, 0, true) == 0) {
        ops.assign(g.ListSeitzMx, g.ListSeitzMx + g.ListCount);
        for (int v = 1; v < g.Lattice->VecCount; ++v)
            ops.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {g.Lattice->Vec[v][0], g.Lattice->Vec[v][1], g.Lattice->Vec[v][2]}});
        if (g.CentreFlag == -1) ops.push_back({{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}});
    }
    FreeSgGroupLists(&g);
    return ops;
}

void mul3(const int* a, const int* b, int* c)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
}

// A random unimodular matrix (a product of a few shears and a signed permutation) and its inverse.
void randomUnimodular(std::mt19937& rng, int* p, int* pinv)
{
    int m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, mi[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::uniform_int_distribution<int> axis(0, 2), sign(0, 1), steps(1, 3);
    const int n = steps(rng);
    for (int s = 0; s < n; ++s) {
        int i = axis(rng), j = axis(rng);
        if (i == j) j = (i + 1) % 3;
        const int f = sign(rng) ? 1 : -1;
        int e[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, ei[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        e[3 * i + j] = f;
        ei[3 * i + j] = -f;
        int t[9];
        mul3(m, e, t);
        memcpy(m, t, sizeof t);
        mul3(ei, mi, t);
        memcpy(mi, t, sizeof t);
    }
    // A cyclic permutation of the axes keeps the hand.
    if (sign(rng)) {
        const int c[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0}, ci[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
        int t[9];
        mul3(m, c, t);
        memcpy(m, t, sizeof t);
        mul3(ci, mi, t);
        memcpy(mi, t, sizeof t);
    }
    memcpy(p, m, sizeof m);
    memcpy(pinv, mi, sizeof mi);
}

// The operations referred to the basis p (columns: new axes in old coordinates) and then to an
// origin moved by s twelfths: R' = P^-1 R P, t' = P^-1 t + (I - R') s.
std::vector<T_RTMx> transformed(const std::vector<T_RTMx>& ops, const int* p, const int* pinv, const int* s)
{
    std::vector<T_RTMx> out;
    for (const T_RTMx& op : ops) {
        T_RTMx n;
        int t[9];
        mul3(pinv, op.Rot, t);
        mul3(t, p, n.Rot);
        for (int i = 0; i < 3; ++i) {
            int v = pinv[3 * i] * op.Tr[0] + pinv[3 * i + 1] * op.Tr[1] + pinv[3 * i + 2] * op.Tr[2];
            v += s[i] - (n.Rot[3 * i] * s[0] + n.Rot[3 * i + 1] * s[1] + n.Rot[3 * i + 2] * s[2]);
            n.Tr[i] = ((v % 12) + 12) % 12;
        }
        out.push_back(n);
    }
    return out;
}

TEST(SgType, EveryTableSettingGivesItsNumber)
{
    int rows = 0;
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        std::vector<T_RTMx> ops = rowOps(*row);
        ASSERT_FALSE(ops.empty()) << row->HallSymbol;
        EXPECT_EQ(SpaceGroupTypeOfOps(ops.data(), static_cast<int>(ops.size())), row->Number) << row->HallSymbol;
        ++rows;
    }
    EXPECT_EQ(rows, 530);
}

TEST(SgType, RandomOriginsAndBasesKeepTheNumber)
{
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> shift(0, 11);
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        std::vector<T_RTMx> ops = rowOps(*row);
        int p[9], pinv[9];
        randomUnimodular(rng, p, pinv);
        const int s[3] = {shift(rng), shift(rng), shift(rng)};
        std::vector<T_RTMx> moved = transformed(ops, p, pinv, s);
        EXPECT_EQ(SpaceGroupTypeOfOps(moved.data(), static_cast<int>(moved.size())), row->Number)
            << row->HallSymbol << " P " << p[0] << p[1] << p[2] << "/" << p[3] << p[4] << p[5] << "/" << p[6] << p[7]
            << p[8] << " s " << s[0] << " " << s[1] << " " << s[2];
    }
}

// A basis of the other hand turns each group of an enantiomorphic pair into its partner.
TEST(SgType, MirroredBasisGivesTheEnantiomorph)
{
    const struct {
        const char* hall;
        int mirrored;
    } cases[] = {{" P 4w", 78}, {" P 31 2c (0 0 1)", 153}, {" P 61 2 (0 0 -1)", 179}, {" P 4nw 2abw", 92}, {" P 2 2ab", 18}};
    const int p[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};   // a and b swapped: its own inverse
    const int s[3] = {0, 0, 0};
    for (const auto& c : cases) {
        const T_TabSgNameRow row = {c.hall, 0, "", ""};
        std::vector<T_RTMx> ops = transformed(rowOps(row), p, p, s);
        ASSERT_FALSE(ops.empty()) << c.hall;
        EXPECT_EQ(SpaceGroupTypeOfOps(ops.data(), static_cast<int>(ops.size())), c.mirrored) << c.hall;
    }
}

TEST(SgType, ListsThatAreNoSpaceGroup)
{
    struct Case {
        const char* what;
        std::vector<T_RTMx> ops;
    };
    const Case cases[] = {
        {"a shear is no rotation", {{{1, 1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}}},
        {"a five-fold-like trace", {{{0, 1, 0, -1, 1, 0, 0, 0, 1}, {1, 0, 0}}, {{0, 0, 1, 1, 0, 0, 0, 1, 1}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpaceGroupTypeOfOps(c.ops.data(), static_cast<int>(c.ops.size())), 0) << c.what;
    // The identity alone, and the identity with a centring, are P 1.
    const T_RTMx one[2] = {{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}}, {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 0}}};
    EXPECT_EQ(SpaceGroupTypeOfOps(one, 1), 1);
    EXPECT_EQ(SpaceGroupTypeOfOps(one, 2), 1);
}

}  // namespace
