// Exact arithmetic of gorvant: reductions, rational vectors and integer matrices.
#include "gorvant/bomb.h"
#include "gorvant/fortio.h"
#include "gorvant/rational.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
// Catches the text that a stop writes before it throws, so that a test can compare it.
struct Quiet {
    std::ostringstream out;
    Quiet() { set_channels(&out, nullptr); }
};
} // namespace

TEST(Rational, FactorAndLcm)
{
    struct Case { std::vector<int32_t> in; int g; std::vector<int32_t> out; const char* note; };
    const Case cases[] = {
        {{0, 0, 0, 0}, 1, {0, 0, 0, 0}, "all zero: unchanged"},
        {{6, -9, 0, 3}, 3, {2, -3, 0, 1}, "zero entries pass"},
        {{4, 6}, 2, {2, 3}, "divisor below the smallest entry"},
        {{7, 5}, 1, {7, 5}, "coprime"},
        {{-8}, 8, {-1}, "a single entry keeps its sign"},
    };
    for (const Case& c : cases) {
        // factor divides the list in place and returns the divisor, so it works on a copy and both
        // results are checked.
        std::vector<int32_t> v = c.in;
        EXPECT_EQ(factor(static_cast<int>(v.size()), v.data()), c.g) << c.note;
        EXPECT_EQ(v, c.out) << c.note;
    }
    // An empty list gives 1, as the all-zero list does, so the result can be used as a divisor.
    EXPECT_EQ(factor(0, nullptr), 1);

    struct L { std::vector<int32_t> in; int want; };
    // Despite its name, ngcd2 gives the least common multiple: 4 and 6 give 12. Signs do not
    // count, and a zero entry makes the result 0.
    const L lcms[] = {{{4, 6}, 12}, {{0, 5}, 0}, {{2, 3, 4}, 12}, {{-4, 6}, 12}, {{5}, 5}};
    for (const L& c : lcms) {
        std::vector<int32_t> v = c.in;
        EXPECT_EQ(ngcd2(static_cast<int>(v.size()), v.data()), c.want);
        EXPECT_EQ(v, c.in) << "ngcd2 leaves its list";
    }
}

TEST(Rational, VectorReductions)
{
    struct Case { RatVec in; bool fold; RatVec want; const char* note; };
    // reduc1 adds or takes whole denominators: -1 + 4 = 3, 5 - 4 = 1 and -9 + 12 = 3. reduc2 turns
    // {2, 0, -4, -6} into {-2, 0, 4, 6} and divides by 2.
    const Case cases[] = {
        {{-1, 5, 3, 4}, true, {3, 1, 3, 4}, "reduc1 folds into 0..d-1"},
        {{-9, 8, 0, 4}, true, {3, 0, 0, 4}, "reduc1 several periods"},
        {{2, 0, -4, -6}, false, {-1, 0, 2, 3}, "reduc2 makes d positive and divides"},
        {{0, 0, 0, 5}, false, {0, 0, 0, 1}, "zero vector over 1"},
    };
    for (const Case& c : cases) {
        RatVec v = c.in;
        c.fold ? reduc1(v) : reduc2(v);
        EXPECT_EQ(v, c.want) << c.note;
    }
    EXPECT_EQ(vsub({1, 0, 0, 2}, {1, 0, 0, 2}), (RatVec{0, 0, 0, 1}));
    // 1/2 + 1/3 = 5/6 and 0 + 1/3 = 2/6, over the common denominator 6.
    EXPECT_EQ(vadd({1, 0, 0, 2}, {1, 1, 0, 3}), (RatVec{5, 2, 0, 6}));
    // Differences are reduced but not folded, so -1/4 stays negative.
    EXPECT_EQ(vsub({1, 0, 0, 4}, {1, 0, 0, 2}), (RatVec{-1, 0, 0, 4}));

    Quiet q;
    RatVec zero = {1, 2, 3, 0}, negative = {1, 2, 3, -2};
    EXPECT_THROW(reduc2(zero), GorvantStop);
    EXPECT_THROW(reduc1(zero), GorvantStop);
    EXPECT_THROW(reduc1(negative), GorvantStop) << "a negative denominator would never end the fold";
    // Each of the three stops writes two lines before it throws.
    EXPECT_EQ(q.out.str(), "This program has bombed.\nexit\nThis program has bombed.\nexit\nThis program has bombed.\nexit\n");
}

TEST(Rational, IntegerMatrices)
{
    IMat3 a;
    a.e = {2, 1, 0, 0, 1, 0, 1, 0, 1}; // columns (2,1,0), (0,1,0), (1,0,1)
    EXPECT_EQ(ndet(a), 2);
    IMat3 n;
    int32_t e = 0;
    matinv(a, n, e);
    // The inverse is n / e with both parts in integers, so the product below is e times the
    // identity.
    EXPECT_EQ(e, 2);
    const IMat3 prod = matmlt(a, n);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(prod(r, c), r == c ? e : 0) << "A N = e I";

    IMat3 unimodular;
    unimodular.e = {1, 0, 0, 1, 1, 0, 0, 0, -1};
    matinv(unimodular, n, e);
    // The determinant here is -1, yet e is 1: the sign goes into n.
    EXPECT_EQ(e, 1);
    EXPECT_EQ(matmlt(n, unimodular), imat3_identity());

    IMat3 m3;
    m3.e = {-2, 0, 0, 0, -4, 0, 0, 0, 6};
    int32_t d = -2;
    reduc3(m3, d);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m3.e, (std::array<int32_t, 9>{1, 0, 0, 0, 2, 0, 0, 0, -3})) << "sign moves to the entries";

    Quiet q;
    IMat3 singular;
    // The second column is twice the first, so the determinant is 0 and there is no inverse.
    singular.e = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    EXPECT_THROW(matinv(singular, n, e), GorvantStop);

    EXPECT_EQ((vmlt(a, {1, 2, 3})), (std::array<int32_t, 3>{5, 3, 3}));
}

TEST(Rational, HomogeneousProducts)
{
    // x -> x + 1/2 along a, twice, is the lattice translation by a: (I, 1; 0, 1) over 1.
    HMat4 half = hmat4_identity();
    // The whole matrix is over element (4,4), so the diagonal is 2 as well and the 1 in the last
    // column means 1/2.
    for (int i = 1; i <= 3; ++i) half(i, i) = 2;
    half(4, 4) = 2;
    half(1, 4) = 1;
    // The raw product has 4 on the diagonal and 2 * 1 + 1 * 2 = 4 in the translation; dividing by
    // 4 gives the identity with translation 1.
    const HMat4 twice = matmlt4(half, half);
    HMat4 want = hmat4_identity();
    want(1, 4) = 1;
    EXPECT_EQ(twice, want);

    HMat4 negd = hmat4_identity();
    for (auto& x : negd.e) x = -x;
    reduc4(negd);
    EXPECT_EQ(negd, hmat4_identity()) << "reduc4 makes M(4,4) positive";

    EXPECT_EQ(trans4(half, hmat4_identity(), half), want);
}
