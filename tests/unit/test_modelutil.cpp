// Model utilities: array growth, element and lattice look-ups, d-spacings, the matrix inverse,
// colours and font records.
#include "framework/bounded.h"
#include "framework/fontlet.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test its own ScriptedUi, as gtest builds a new fixture object per test, so messages
// and bells recorded by one test can't be counted in another.
class WithUi : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override { setUi(&sui); }
    // sui dies with the fixture. Without this reset the installed interface would dangle into the
    // plain TEST cases, which install none of their own.
    void TearDown() override { setUi(nullptr); }
};

// Looks at raw bytes, so padding inside the records must be zero too, not just their fields. A
// length of 0 gives true.
bool allzero(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

// Adds nothing to WithUi: TEST_F takes the suite name from the fixture class, so an empty subclass
// gives these tests a suite of their own.
class Malgen : public WithUi {};
class LongWork : public WithUi {};

} // namespace

TEST(Getelem, Symbols)
{
    struct Case { const char* in; int want; const char* sym; const char* note; };
    const Case cases[] = {
        {"Hg", 80, "Hg", "two-letter symbol"},
        {"HG", 80, "Hg", "case folded; stored as in the table"},
        {"hg", 80, "Hg", "lower case"},
        {"CO", 27, "Co", "two letters win over C + O"},
        {"CA2+", 20, "Ca", "only two characters looked at"},
        {"C12", 6, "C", "falls back to the one-letter symbol"},
        {"H1", 1, "H", "one-letter stored without its blank"},
        {" O", 8, "O", "leading blank selects a one-letter symbol"},
        {"D", 99, "D", "deuterium after Bk and T"},
        {"T", 98, "T", "tritium"},
        {"Bk", 97, "Bk", "last real element"},
    };
    for (const Case& c : cases) {
        // Emptied before each look-up because neighbouring cases want the same symbol: the first
        // three all expect "Hg", and a stale one would hide a getelem that stored nothing.
        copystr(bc.elsym, "");
        EXPECT_EQ(getelem(c.in), c.want) << c.note;
        EXPECT_STREQ(bc.elsym, c.sym) << c.note;
    }
}

TEST(Getelem, UnknownLeavesSymbolAlone)
{
    const char* misses[] = {"Xx", "", " X", "12"};
    for (const char* m : misses) {
        // "Zn" matches none of the inputs, so it is still there afterwards only if a miss writes
        // nothing. The return value 0 is the one sign of failure.
        copystr(bc.elsym, "Zn");
        EXPECT_EQ(getelem(m), 0) << '"' << m << '"';
        EXPECT_STREQ(bc.elsym, "Zn");
    }
}

// The element of an occupant: its element text, else (none, blanks or the atom dialog's "*")
// its type number's; a vacancy has neither.
TEST(OccupantElement, TextThenTypeNumber)
{
    struct Case { const char* elem; int itype; const char* want; const char* note; };
    const Case cases[] = {
        {"*", 13, "Al", "a typed-in atom: the dialog's \"*\" and type 13"},
        {"", 26, "Fe", "no element text"},
        {"  ", 8, "O", "blanks"},
        {"*", 98, "T", "tritium, as the element table numbers it"},
        {"*", 0, "", "type 0: a vacancy"},
        {"", 0, "", "nothing: a vacancy"},
        {"*", 100, "", "a type number beyond the element table names none"},
        {"*", -5, "", "a negative type number names none"},
        {"Fe", 8, "Fe", "the element text wins over the type number"},
        {"O2-", 8, "O2-", "a type symbol stays as written"},
    };
    for (const Case& c : cases) {
        // Value-initialised, so the fields the case does not set are zero and the result rests on
        // elem and itype alone.
        _subat s{};
        copystr(s.elem, c.elem);
        s.itype = c.itype;
        EXPECT_EQ(occupantelement(s), c.want) << c.note;
    }
    EXPECT_EQ(elementsymbol(1), "H");
    EXPECT_EQ(elementsymbol(99), "D");
    EXPECT_EQ(elementsymbol(0), "");
}

// The value 1 means P but is also the answer for the unknown letters and the empty string, so a
// caller can't tell a P lattice from unrecognised input by the result.
TEST(Setlat, Letters)
{
    struct Case { const char* in; int want; };
    const Case cases[] = {
        {"P", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"F", 5}, {"I", 6}, {"R", 7},
        {"f", 1},   // lower case is not recognised
        {"X", 1}, {"S", 1}, {"T", 1}, {"", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(setlat(c.in), c.want) << c.in;
}

TEST_F(Malgen, Growth)
{
    // malgen takes the capacity by reference and updates it with the block; the two must be kept
    // together, as the next call computes the new size from it.
    int cap = 0;
    auto* a = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 50));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cap, 50);
    EXPECT_TRUE(allzero(a, 50 * sizeof(_atrec)));
    // Numbered from 1 so that no old record looks like a freshly zeroed one.
    for (int i = 0; i < 50; ++i) a[i].itype = i + 1;

    // Minimum below the capacity: grows by half (at least 20), keeps the old records, zeroes the new.
    a = static_cast<_atrec*>(malgen(a, sizeof(_atrec), cap, 10));
    ASSERT_NE(a, nullptr);
    // 50 + 50 / 2 = 75: half the block (25) is more than the least step of 20, and the minimum of
    // 10 is met already and plays no part.
    EXPECT_EQ(cap, 75);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a[i].itype, i + 1);
    EXPECT_TRUE(allzero(a + 50, 25 * sizeof(_atrec)));
    free(a);
    // Growth that succeeds is silent; only a failure reports to the interface.
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(Malgen, NewCapacity)
{
    // The wanted sizes are the larger of the minimum and cap + max(20, cap / 2). For {30, 40}:
    // half is 15, so the step is 20 and 50 beats 40. For {1000, 4000}: 1500 is too little, so 4000
    // is taken.
    struct Case { int cap; long minimum; int want; };
    const Case cases[] = {
        {30, 40, 50},   // growing to a minimum: at least by 20
        {40, 40, 60},   // equal: by 20
        {0, 0, 20},     // empty and no minimum: 20 records
        {0, 5000, 5000},        // a first block of the size asked for
        {1000, 1000, 1500},     // a large block grows by half, not by 20
        {1000, 1050, 1500},     // a small step asked of a large block still grows by half
        {1000, 4000, 4000},     // more than half asked: what is asked
    };
    for (const Case& c : cases) {
        int cap = c.cap;
        // Capacity 0 goes with a null pointer, which takes the first-allocation path; otherwise
        // the block really has the capacity claimed for it, since malgen relies on that number.
        void* old = c.cap ? calloc(c.cap, sizeof(_ucat)) : nullptr;
        void* p = malgen(old, sizeof(_ucat), cap, c.minimum);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(cap, c.want);
        // After a successful call only the returned pointer may be used or freed: the old block
        // may have moved.
        free(p);
    }
}

TEST_F(Malgen, FailureKeepsOldBlock)
{
    int cap = 5;
    auto* old = static_cast<_ucat*>(calloc(5, sizeof(_ucat)));
    // Marks the last record, the one that would be lost if a failed call cut or released the
    // block.
    old[4].iatom = 9;
    // A capacity the int cannot hold cannot be allocated.
    const long huge = static_cast<long>(INT_MAX) + 1;
    // The cast to long comes before the + 1, as the sum would overflow in int. On failure the
    // result is null, the capacity is unchanged and the caller still owns the old block, so
    // assigning the result straight to the only pointer would leak it.
    EXPECT_EQ(malgen(old, sizeof(_ucat), cap, huge), nullptr);
    EXPECT_EQ(cap, 5);
    EXPECT_EQ(old[4].iatom, 9);
    EXPECT_TRUE(sui.shown("** Failure of reallocation in malgen()"));
    free(old);

    // With no old block the failure is worded as a malloc rather than a reallocation, and the
    // capacity stays 0.
    int cap0 = 0;
    EXPECT_EQ(malgen(nullptr, sizeof(_ucat), cap0, huge), nullptr);
    EXPECT_EQ(cap0, 0);
    EXPECT_TRUE(sui.shown("** Failure of malloc in malgen()"));
    EXPECT_EQ(sui.events.back().caption, "Message");
}

TEST(Deleteinp, EmptiesEverything)
{
    // These locals only receive malgen's capacities; the counts and capacities in bc are set by
    // hand below, so that every one is nonzero before deleteinp runs.
    int c0 = 0, c1 = 0, c2 = 0, cu = 0, cn = 0;
    inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), c0, 3));
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), c1, 3));
    inat[2] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), c2, 3));
    uc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), cu, 3));
    nc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), cn, 3));
    bc.inatcnt = bc.newcnt = bc.uccnt = bc.nccnt = 2;
    bc.inatcap = bc.newcap = bc.uccap = bc.nccap = 3;
    copystr(symm[0].hmsym, "P 21/c");
    symm[1].matok = 1;
    bc.irec = 1;
    deleteinp();
    for (auto* a : inat) EXPECT_EQ(a, nullptr);
    EXPECT_EQ(uc, nullptr);
    EXPECT_EQ(nc, nullptr);
    EXPECT_EQ(bc.inatcnt + bc.newcnt + bc.uccnt + bc.nccnt, 0);
    EXPECT_EQ(bc.inatcap + bc.newcap + bc.uccap + bc.nccap, 0);
    EXPECT_TRUE(allzero(symm, sizeof symm));
    // Callers that change the selector must put it back themselves; deleteinp won't do it.
    EXPECT_EQ(bc.irec, 1);   // the selector is not part of the structure data
    bc.irec = 0;
}

namespace {

// Independent 3 x 3 inverse by cofactors, and the product check.
double det3(const double m[9])
{
    // Expansion along the first row, with the matrix stored row by row. For the swap matrix
    // {0,1,0, 1,0,0, 0,0,1} it gives 0 - 1 * (1 * 1 - 0 * 0) + 0 = -1.
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
        + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Checks a * inv against the identity. For square matrices one order of the product is enough: if
// it holds, inv * a is the identity as well.
void expectinverse(const double a[9], const double inv[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // Row i of a times column j of inv. A transposed inverse would fail here for the
            // unsymmetric cases.
            for (int k = 0; k < 3; ++k) s += a[3 * i + k] * inv[3 * k + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
}

} // namespace

TEST(Minv, RegularMatrices)
{
    struct Case { double a[9]; const char* note; };
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, "identity"},
        {{2, 1, 0, 1, 3, 1, 0, 1, 4}, "symmetric, no interchange needed"},
        {{0, 2, 1, 1, 0, 0, 3, 1, 2}, "zero diagonal: rows and columns interchanged"},
        {{0, 1, 0, 1, 0, 0, 0, 0, 1}, "swap: negative determinant"},
        {{1, 1, 0, -1, 1, 0, 0, 0, 1}, "a C-centred to primitive style matrix"},
    };
    for (const Case& c : cases) {
        double a[9];
        // minv replaces its argument by the inverse, so it works on a copy and c.a stays available
        // for the determinant and the product check.
        memcpy(a, c.a, sizeof a);
        // No case has the determinant -7 (they are 1, 18, -3, -1 and 2), so the value must come
        // from minv.
        double det = -7;
        int l[3], m[3];
        minv(a, 3, det, l, m);
        EXPECT_NEAR(det, det3(c.a), 1e-12) << c.note;
        expectinverse(c.a, a);
    }
}

TEST(Minv, LargerMatrix)
{
    const double orig[16] = {4, -2, 1, 0, 3, 6, -4, 2, 2, 1, 8, -1, 0, 1, 0, 5};
    double a[16];
    memcpy(a, orig, sizeof a);
    double det = 0;
    int l[4], m[4];
    minv(a, 4, det, l, m);
    // det3 covers only 3 x 3, so the determinant is merely told apart from the 0 that reports a
    // singular matrix; the product below checks the inverse itself.
    EXPECT_NE(det, 0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += orig[4 * i + k] * a[4 * k + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
}

TEST(Minv, SingularLeavesMatrixUnchanged)
{
    struct Case { double a[9]; const char* note; };
    // Singular here means that no pivot falls within minv's limits, not that the determinant is
    // zero: the matrix with 1e31 and the one with 1e-21 on the diagonal have exact inverses and
    // are refused all the same.
    const Case cases[] = {
        {{1, 2, 3, 0, 0, 0, 4, 5, 6}, "zero row"},
        {{1, 2, 3, 2, 4, 6, 1, 0, 1}, "dependent rows: fails at a later stage"},
        {{1e31, 0, 0, 0, 1, 0, 0, 0, 1}, "pivot above 1e30"},
        {{1e-21, 0, 0, 0, 1e-21, 0, 0, 0, 1e-21}, "pivots below 1e-20"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "zero matrix"},
    };
    for (const Case& c : cases) {
        double a[9];
        memcpy(a, c.a, sizeof a);
        // Starts nonzero because det == 0 is the only report of failure, and minv has to write it.
        double det = 5;
        int l[3], m[3];
        minv(a, 3, det, l, m);
        EXPECT_EQ(det, 0.0) << c.note;
        // A bytewise comparison. The dependent rows are found only after elimination has begun, so
        // the partly reduced values must not show in the caller's matrix.
        EXPECT_EQ(memcmp(a, c.a, sizeof a), 0) << c.note;
    }
}

TEST(Rdiag, Identity)
{
    // Filled with 5 so that both the ones and the zeros have to be written.
    double m[3][3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    rdiag(m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0);
}

namespace {

// Takes degrees and stores radians: edges in cell[0..2], then the angles between b and c, a and c,
// a and b in cell[3..5]. The rest of the record is untouched, so the tests zero symm first.
void setcell(int rec, double a, double b, double c, double al, double be, double ga)
{
    const double d2r = M_PI / 180.0;
    double* cell = symm[rec].cell;
    cell[0] = a;
    cell[1] = b;
    cell[2] = c;
    cell[3] = al * d2r;
    cell[4] = be * d2r;
    cell[5] = ga * d2r;
}

// d from the reciprocal metric: 1/d^2 = h G^-1 h with G the direct metric tensor.
double dmetric(const double* cell, int h, int k, int l)
{
    const double a = cell[0], b = cell[1], c = cell[2];
    // Each off-diagonal term is the dot product of two edges, so it needs the angle between them:
    // cell[5] for a and b, cell[4] for a and c, cell[3] for b and c.
    const double g[9] = {a * a, a * b * cos(cell[5]), a * c * cos(cell[4]),
                         a * b * cos(cell[5]), b * b, b * c * cos(cell[3]),
                         a * c * cos(cell[4]), b * c * cos(cell[3]), c * c};
    const double det = det3(g);
    // The cofactor matrix over the determinant. A cubic cell of edge 4 has G = 16 on the diagonal
    // and det = 4096, so gi has 256 / 4096 = 1/16 there.
    const double gi[9] = {
        (g[4] * g[8] - g[5] * g[7]) / det, (g[2] * g[7] - g[1] * g[8]) / det, (g[1] * g[5] - g[2] * g[4]) / det,
        (g[5] * g[6] - g[3] * g[8]) / det, (g[0] * g[8] - g[2] * g[6]) / det, (g[2] * g[3] - g[0] * g[5]) / det,
        (g[3] * g[7] - g[4] * g[6]) / det, (g[1] * g[6] - g[0] * g[7]) / det, (g[0] * g[4] - g[1] * g[3]) / det};
    const double v[3] = {double(h), double(k), double(l)};
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += v[i] * gi[3 * i + j] * v[j];
    // For (1, 1, 0) in the cubic cell of edge 4, s = 2/16 and d = sqrt(8), about 2.83. Indices 0 0
    // 0 would make s zero, so they must not be passed.
    return 1.0 / sqrt(s);
}

} // namespace

TEST(Dspace, Cubic)
{
    memset(symm, 0, sizeof symm);
    bc.irec = 0;
    setcell(0, 4, 4, 4, 90, 90, 90);
    EXPECT_NEAR(dspace(1, 0, 0), 4.0, 1e-12);
    EXPECT_NEAR(dspace(1, 1, 0), 4.0 / sqrt(2.0), 1e-12);
    EXPECT_NEAR(dspace(1, 1, 1), 4.0 / sqrt(3.0), 1e-12);
    // The indices enter as a quadratic form, so the sign drops out: 4 / 2 = 2.
    EXPECT_NEAR(dspace(-2, 0, 0), 2.0, 1e-12);
}

TEST(Dspace, TriclinicAgainstMetricTensor)
{
    memset(symm, 0, sizeof symm);
    // Record 0 stays zeroed while record 1 holds the cell, so a dspace that ignored bc.irec could
    // not give these spacings.
    setcell(1, 5.1, 6.3, 7.7, 78.0, 95.0, 104.0);
    bc.irec = 1;   // the selector chooses the record
    // Mixed signs bring in the cross terms of the metric with both signs; in an oblique cell (1,
    // 1, 0) and (1, -1, 0) differ, so an error in one cosine shows.
    const int hkl[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 2}, {-2, 3, 1}, {3, 2, -4}};
    for (const auto& r : hkl)
        EXPECT_NEAR(dspace(r[0], r[1], r[2]), dmetric(symm[1].cell, r[0], r[1], r[2]), 1e-10)
            << r[0] << " " << r[1] << " " << r[2];
    // symm and the selector are globals that outlive the test, so both go back to zero for
    // whatever runs next in the process.
    bc.irec = 0;
    memset(symm, 0, sizeof symm);
}

TEST(Colours, PackAndUnpack)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the usual 0xRRGGBB
    // notation.
    EXPECT_EQ(rgb2cref(255, 0, 0), 0x0000ffu);
    EXPECT_EQ(rgb2cref(0, 0, 255), 0xff0000u);
    EXPECT_EQ(cref2rgb(0x123456, 0), 0x56);
    EXPECT_EQ(cref2rgb(0x123456, 1), 0x34);
    EXPECT_EQ(cref2rgb(0x123456, 2), 0x12);
    // A component index outside 0 to 2 yields 0 rather than a byte shifted from elsewhere.
    EXPECT_EQ(cref2rgb(0x123456, 3), 0);
    EXPECT_EQ(cref2rgb(0x123456, -1), 0);
    const int rgb[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 7, 99}};
    for (const auto& c : rgb) {
        // {200, 7, 99} packs to 0x6307c8: 99 is 0x63, 7 is 0x07 and 200 is 0xc8.
        unsigned int p = rgb2cref(c[0], c[1], c[2]);
        for (int w = 0; w < 3; ++w) EXPECT_EQ(cref2rgb(p, w), c[w]);
    }
}

TEST(Fonts, ConvertletAndConvertface)
{
    struct SizeCase { int in, want; };
    // The sign is dropped first, then sizes under 6 are raised to 6: -10 becomes 10, while -3
    // becomes 3 and then 6.
    const SizeCase sizes[] = {{-10, 10}, {4, 6}, {-3, 6}, {0, 6}, {12, 12}};
    for (const SizeCase& c : sizes) {
        _letter l{};
        l.size = c.in;
        convertlet(l, 0);
        EXPECT_EQ(l.size, c.want) << c.in;
    }
    struct FaceCase { const char* in; int fallback; const char* want; };
    // The fallback decides only when the name is empty (1 courier, 0 times). "Arial Narrow" gives
    // helvetica although its fallback is 0, and "fixed" passes through unchanged.
    const FaceCase faces[] = {
        {"Courier New Bold", 1, "courier"},
        {"Times New Roman", 1, "times"},
        {"Arial Narrow", 0, "helvetica"},
        {"fixed", 1, "fixed"},
        {"", 1, "courier"},
        {"", 0, "times"},
    };
    for (const FaceCase& c : faces) {
        _letter l{};
        copystr(l.face, c.in);
        convertface(l.face, c.fallback);
        EXPECT_STREQ(l.face, c.want) << c.in;
    }
}

// The text windows' face: the named one only where the machine has it, else the fixed-pitch
// family; the fixed font takes the first face of its list that the machine has.
TEST(Fonts, FaceFallsBackToTheFixedPitchFamily)
{
    const std::set<std::string> installed = {"DejaVu Sans Mono", "Courier", "lucidux mono"};
    // Records the names looked up, so the test can check how often the machine was asked as well
    // as the answer.
    std::vector<std::string> asked;
    const FaceAvailable has = [&](const char* f) {
        asked.push_back(f);
        return installed.count(f) > 0;
    };
    const FaceAvailable none = [](const char*) { return false; };

    struct Case { const char* face; const FaceAvailable* avail; FaceSource want; bool looked; const char* note; };
    const Case cases[] = {
        {"lucidux mono", &has, FACE_NAMED, true, "the default face where it is installed"},
        {"lucidux mono", &none, FACE_FIXEDFAMILY, true, "the default face where it is missing"},
        {"DejaVu Sans Mono", &has, FACE_NAMED, true, "a face chosen in the font dialog"},
        {"Lucida Typewriter", &has, FACE_FIXEDFAMILY, true, "a face of another machine"},
        {"", &has, FACE_FIXEDFAMILY, false, "no face: nothing to look up"},
        {"   \t", &has, FACE_FIXEDFAMILY, false, "a blank face is no face"},
        {nullptr, &has, FACE_FIXEDFAMILY, false, "no record text at all"},
    };
    for (const Case& c : cases) {
        asked.clear();
        EXPECT_EQ(textfacesource(c.face, *c.avail), c.want) << c.note;
        // Only has writes to asked. The none look-up leaves it empty even when called, so counting
        // there would prove nothing.
        if (c.avail == &has) {
            EXPECT_EQ(asked.size(), c.looked ? 1u : 0u) << c.note;
        }
    }
    // A default-made FaceAvailable holds no look-up to call, so textfacesource has to notice that
    // before asking.
    EXPECT_EQ(textfacesource("lucidux mono", FaceAvailable()), FACE_FIXEDFAMILY) << "nobody to ask";

    // A face that fills the whole record without its end: the name asked about is cut within
    // the record, never read past it.
    _letter l{};
    // Overwrites the zeros from the initialisation, the last byte included, so no terminator is
    // left in the field.
    memset(l.face, 'x', sizeof l.face);
    asked.clear();
    EXPECT_EQ(textfacesource(l.face, has), FACE_FIXEDFAMILY);
    ASSERT_EQ(asked.size(), 1u);
    // One character short of the field, the room a terminating null would take.
    EXPECT_EQ(asked[0].size(), sizeof l.face - 1);

    static const char* const fixfaces[] = {"Monospace", "Fixed", "Courier", "MiscFixed"};
    struct ListCase { std::set<std::string> avail; int want; const char* note; };
    const ListCase lists[] = {
        {{"Monospace", "Courier"}, 0, "the first face wins"},
        {{"Courier", "MiscFixed"}, 2, "missing faces are passed over"},
        {{"MiscFixed"}, 3, "the last one"},
        {{}, -1, "none: the toolkit's normal face stays"},
    };
    for (const ListCase& c : lists) {
        const FaceAvailable a = [&c](const char* f) { return c.avail.count(f) > 0; };
        EXPECT_EQ(firstface(fixfaces, 4, a), c.want) << c.note;
    }
    // Courier is at index 2, beyond the first two entries, so the result is -1 although the list
    // contains an available face.
    EXPECT_EQ(firstface(fixfaces, 2, [](const char* f) { return std::string(f) == "Courier"; }), -1)
        << "only the first n faces are tried";
}

TEST_F(LongWork, BellsAndCursor)
{
    wxgen.beep = 1;
    stpeep();
    enpeep();
    // One bell for the start and one for the end of long work.
    EXPECT_EQ(sui.bells, 2);
    wxgen.beep = 0;
    stpeep();
    // With wxgen.beep at 0 the count stays at 2: the setting is read at each call.
    EXPECT_EQ(sui.bells, 2);
    // The cursor is a state: two starts and one end leave the arrow.
    setwatch();
    setwatch();
    EXPECT_EQ(sui.busyDepth, 1);
    setarrow();
    EXPECT_EQ(sui.busyDepth, 0);
    setarrow();
    // An end without a start must not take the depth to -1, or the next setwatch would only bring
    // it back to 0 and show no busy cursor.
    EXPECT_EQ(sui.busyDepth, 0);
}
