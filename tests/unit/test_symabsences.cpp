// Systematic absences and the powder reflection list, checked on every setting against the
// group's full operation set expanded here (centring copies and inversion images included).
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "symmetry/absences.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/symxyz.h"      // ParseSymXYZ

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Hkl = std::array<int, 3>;

struct FullOp {
    int R[9];
    int T[3];   // twelfths
};

// Every operation of the completed group: listed ones times the centring vectors, and their
// negatives when the centre lies at the origin.
std::vector<FullOp> expand(const T_SgGroup& g)
{
    std::vector<FullOp> ops;
    for (int i = 0; i < g.ListCount; ++i)
        for (int j = 0; j < g.Lattice->VecCount; ++j) {
            FullOp o;
            memcpy(o.R, g.ListSeitzMx[i].Rot, sizeof o.R);
            for (int c = 0; c < 3; ++c) o.T[c] = g.ListSeitzMx[i].Tr[c] + g.Lattice->Vec[j][c];
            ops.push_back(o);
            if (g.CentreFlag == -1) {
                for (int& r : o.R) r = -r;
                for (int& t : o.T) t = -t;
                ops.push_back(o);
            }
        }
    return ops;
}

Hkl times(const Hkl& h, const int* R)
{
    Hkl o;
    for (int c = 0; c < 3; ++c) o[c] = h[0] * R[c] + h[1] * R[3 + c] + h[2] * R[6 + c];
    return o;
}

// Absent when an operation maps the reflection onto itself with a phase shift.
bool absentRef(const std::vector<FullOp>& ops, const Hkl& h)
{
    for (const FullOp& o : ops)
        if (times(h, o.R) == h && ((o.T[0] * h[0] + o.T[1] * h[1] + o.T[2] * h[2]) % 12 + 12) % 12 != 0)
            return true;
    return false;
}

// The class of equivalents, Friedel mates included.
std::set<Hkl> orbit(const std::vector<FullOp>& ops, const Hkl& h)
{
    std::set<Hkl> s;
    for (const FullOp& o : ops) {
        const Hkl t = times(h, o.R);
        s.insert(t);
        s.insert({-t[0], -t[1], -t[2]});
    }
    return s;
}

bool inBox(const Hkl& h, int m) { return abs(h[0]) <= m && abs(h[1]) <= m && abs(h[2]) <= m; }

// The reflection list of record 0, made with indices up to M, against the full operation set:
// no absent reflection, multiplicities of the classes, each class once and every class whose
// members all lie in the box listed, by decreasing spacing.
void expectEveryClassOnce(const std::vector<FullOp>& ops, int M)
{
    std::set<Hkl> covered;
    const int n = bc.nrefl[0];
    for (int i = 0; i < n; ++i) {
        const _hklrec& f = form[0][i];
        const Hkl h = {f.h, f.k, f.l};
        ASSERT_TRUE(inBox(h, M) && h[0] >= 0);
        EXPECT_FALSE(absentRef(ops, h)) << f.h << " " << f.k << " " << f.l;
        const std::set<Hkl> o = orbit(ops, h);
        EXPECT_EQ(f.mult, static_cast<int>(o.size())) << f.h << " " << f.k << " " << f.l;
        EXPECT_EQ(covered.count(h), 0u) << f.h << " " << f.k << " " << f.l << " listed twice";
        covered.insert(o.begin(), o.end());
        if (i) { EXPECT_GE(form[0][i - 1].dsp, f.dsp); }
    }
    for (int h = -M; h <= M; ++h)
        for (int k = -M; k <= M; ++k)
            for (int l = -M; l <= M; ++l) {
                const Hkl hkl = {h, k, l};
                if ((!h && !k && !l) || covered.count(hkl) || absentRef(ops, hkl)) continue;
                bool whole = true;
                for (const Hkl& m : orbit(ops, hkl)) whole = whole && inBox(m, M);
                EXPECT_FALSE(whole) << h << " " << k << " " << l << " missing";
            }
}

class Absences : public SymmetryTest {
protected:
    // Record 0 set to a Hall symbol and a cell, with an angle limit that admits everything.
    static void setrecord(const char* hall, double a, double b, double c, double al, double be, double ga)
    {
        _symm& r = symm[0];
        memset(&r, 0, sizeof r);
        copystr(r.hallsym, hall);
        r.symsrc = 1;
        const double cell[6] = {a, b, c, al * DEGRAD, be * DEGRAD, ga * DEGRAD};
        memcpy(r.cell, cell, sizeof cell);
        bc.lambda1 = 0.1;
        bc.thmax = 90.0;
        bc.maxrefl = MAXREFL;
    }
};

}  // namespace

TEST_F(Absences, EverySettingAgreesWithItsOperations)
{
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        SCOPED_TRACE(row->HallSymbol);
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        SgError = nullptr;
        ASSERT_EQ(BuildSgGroup(&g, row->HallSymbol, 1, 0, true), 0);
        const std::vector<FullOp> ops = expand(g);
        const int n = g.ListCount;
        for (int h = -3; h <= 3; ++h)
            for (int k = -3; k <= 3; ++k)
                for (int l = -3; l <= 3; ++l) {
                    if (!h && !k && !l) continue;
                    const Hkl hkl = {h, k, l};
                    int restr = -2;
                    const int r = IsSysAbsent_hkl(&g, h, k, l, &restr);
                    ASSERT_EQ(r != 0, absentRef(ops, hkl)) << h << " " << k << " " << l;
                    if (g.CentreFlag == -1 && r == 0) { EXPECT_EQ(restr, 0); }
                    if (r == 0) continue;
                    // The number names the operation and centring vector that forbid it.
                    const int i = (abs(r) - 1) % n, j = (abs(r) - 1) / n;
                    ASSERT_LT(j, g.Lattice->VecCount);
                    const T_RTMx& s = g.ListSeitzMx[i];
                    const Hkl img = times(hkl, s.Rot);
                    EXPECT_EQ(img, (r > 0 ? hkl : Hkl{-h, -k, -l}));
                    const int* v = g.Lattice->Vec[j];
                    const int th = (s.Tr[0] + v[0]) * h + (s.Tr[1] + v[1]) * k + (s.Tr[2] + v[2]) * l;
                    EXPECT_NE((th % 12 + 12) % 12, 0);
                    if (r < 0) { EXPECT_EQ(g.CentreFlag, -1); }
                }
        EXPECT_EQ(SgError, nullptr);
        FreeSgGroupLists(&g);
    }
}

TEST_F(Absences, TellingReflections)
{
    struct Case { const char* hall; int h, k, l; int sign; const char* note; };
    const Case cases[] = {
        {"-P 2ybc", 0, 1, 0, 1, "21 along b maps 0k0 onto itself"},
        {"-P 2ybc", 1, 0, 1, -1, "c glide through the Friedel mate, centre at the origin"},
        {"-P 2ybc", 0, 2, 0, 0, "even k allowed"},
        {"-P 2ybc", 1, 0, 2, 0, "even l allowed"},
        {" C 2y", 1, 0, 0, 1, "h + k odd"},
        {" P 1", 1, 2, 3, 0, "nothing absent"},
    };
    for (const Case& c : cases) {
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        SgError = nullptr;
        ASSERT_EQ(BuildSgGroup(&g, c.hall, 1, 0, true), 0);
        const int r = IsSysAbsent_hkl(&g, c.h, c.k, c.l, nullptr);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.note;
        if (std::string(c.hall) == " C 2y" && r) { EXPECT_EQ((r - 1) / g.ListCount, 1) << "the centring vector"; }
        FreeSgGroupLists(&g);
    }
    T_SgGroup p1;
    memset(&p1, 0, sizeof p1);
    ASSERT_EQ(BuildSgGroup(&p1, " P 1", 1, 0, true), 0);
    int restr = 0;
    EXPECT_EQ(IsSysAbsent_hkl(&p1, 1, 2, 3, &restr), 0);
    EXPECT_EQ(restr, -1) << "no operation relates hkl to its Friedel mate";
    FreeSgGroupLists(&p1);
    T_SgGroup empty;
    memset(&empty, 0, sizeof empty);
    EXPECT_EQ(IsSysAbsent_hkl(&empty, 1, 0, 0, nullptr), 0) << "no listed operation";
}

TEST_F(Absences, ReflectionListCoversEveryClassOnce)
{
    const int M = 3;
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        SCOPED_TRACE(row->HallSymbol);
        setrecord(row->HallSymbol, 10, 11, 12, 90, 90, 90);
        sui.clear();
        makehkl(M, M, M);
        ASSERT_TRUE(sui.texts().empty()) << sui.texts()[0];

        T_SgGroup g;
        memset(&g, 0, sizeof g);
        ASSERT_EQ(BuildSgGroup(&g, row->HallSymbol, 1, 0, true), 0);
        const std::vector<FullOp> ops = expand(g);
        FreeSgGroupLists(&g);
        expectEveryClassOnce(ops, M);
    }
}

TEST_F(Absences, ReflectionListOfTheRecordsOwnLines)
{
    // The unit cell is filled from the record's lines, so the list takes its absences and
    // equivalents from them: a record with lines of its own uses them whatever its symbol
    // says, and any record whose symbol gives no group falls back on them. The reference is
    // the lines themselves (with the inversion images of a record centric at the origin).
    struct Case {
        std::vector<const char*> lines;
        int acentric;
        int symopt;
        const char* hm;      // symbol source 0
        double cell[6];
        const char* note;
    };
    const Case cases[] = {
        {{"X,Y,Z", "-Y,X-Y,2/3+Z", "Y-X,-X,1/3+Z", "Y,X,1/6-Z", "X-Y,-Y,1/2-Z", "-X,Y-X,5/6-Z"}, 1, SYMOPT_CUSTOM, "",
         {5, 5, 6, 90, 90, 120}, "P 32 2 1 with its origin at c/12: no symbol, no table setting"},
        {{"X,Y,Z", "Z,X,Y", "Y,Z,X"}, 0, SYMOPT_CUSTOM, "R -3", {5, 5, 5, 70, 70, 70},
         "R -3 on rhombohedral axes under the bare symbol, whose table setting has hexagonal axes"},
        {{"X,Y,Z", "Y,X,-Z"}, 1, SYMOPT_CUSTOM, "", {5, 5, 6, 95, 85, 70},
         "a 2-fold along a + b, which the engine cannot complete: the closed list of the lines"},
        {{"X,Y,Z", "-X,1/2+Y,1/2-Z"}, 0, SYMOPT_SPACEGROUP, "Q 1", {5, 6, 7, 90, 100, 90},
         "a symbol the table does not know: the lines of P 21/c"},
    };
    const int M = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        setrecord("", c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        _symm& r = symm[0];
        copystr(r.hmsym, c.hm);
        r.symsrc = 0;
        r.symopt = c.symopt;
        r.acentric = c.acentric;
        r.latcode = LAT_P;
        copystr(r.latlet, "P");
        std::vector<FullOp> ops;
        for (const char* l : c.lines) {
            copystr(r.symline[r.nsym++], l);
            T_RTMx m;
            ASSERT_EQ(ParseSymXYZ(l, &m), 0);
            FullOp o;
            memcpy(o.R, m.Rot, sizeof o.R);
            memcpy(o.T, m.Tr, sizeof o.T);
            ops.push_back(o);
            if (c.acentric == 0) {
                for (int& v : o.R) v = -v;
                for (int& v : o.T) v = -v;
                ops.push_back(o);
            }
        }
        sui.clear();
        makehkl(M, M, M);
        ASSERT_TRUE(sui.texts().empty()) << sui.texts()[0];
        ASSERT_GT(bc.nrefl[0], 0);
        expectEveryClassOnce(ops, M);
    }
}

TEST_F(Absences, TriclinicList)
{
    setrecord(" P 1", 5, 6, 7, 90, 90, 90);
    makehkl(1, 1, 1);
    ASSERT_EQ(bc.nrefl[0], 13);
    std::set<Hkl> got;
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(form[0][i].mult, 2);
        got.insert({form[0][i].h, form[0][i].k, form[0][i].l});
    }
    // A class is named by its member without minus signs (0 1 1, not the 0 -1 -1 the walk meets
    // first), else by the walk's own member of as few (0 -1 1).
    for (const Hkl& h : {Hkl{0, 1, 1}, Hkl{0, 1, 0}, Hkl{0, -1, 1}, Hkl{0, 0, 1}})
        EXPECT_EQ(got.count(h), 1u) << h[0] << " " << h[1] << " " << h[2];
    EXPECT_EQ((Hkl{form[0][0].h, form[0][0].k, form[0][0].l}), (Hkl{0, 0, 1})) << "largest d first";

    // a = b: 010 and 100 have the same d-spacing and keep the order the loops met them in.
    setrecord(" P 1", 5, 5, 7, 90, 90, 90);
    makehkl(1, 1, 1);
    ASSERT_EQ(form[0][1].dsp, form[0][2].dsp);
    EXPECT_EQ((Hkl{form[0][1].h, form[0][1].k, form[0][1].l}), (Hkl{0, 1, 0}));
    EXPECT_EQ((Hkl{form[0][2].h, form[0][2].k, form[0][2].l}), (Hkl{1, 0, 0}));
}

TEST_F(Absences, AngleLimit)
{
    setrecord(" P 1", 5, 6, 7, 90, 90, 90);
    bc.lambda1 = 1.5406;
    bc.thmax = 10.0;   // d >= 1.5406 / (2 sin 10) = 4.436
    makehkl(3, 3, 3);
    ASSERT_EQ(bc.nrefl[0], 5) << "001, 010, 100, 011";
    for (int i = 0; i < bc.nrefl[0]; ++i) EXPECT_GE(form[0][i].dsp, 4.43);
    bc.lambda1 = 20.0;  // s above 1 for every reflection
    makehkl(3, 3, 3);
    EXPECT_EQ(bc.nrefl[0], 0);
}

TEST_F(Absences, LimitAndFailure)
{
    setrecord(" P 1", 50, 50, 50, 90, 90, 90);
    makehkl(10, 10, 10);
    EXPECT_EQ(bc.nrefl[0], 999);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Limit exceeded for hkls"});
    for (int i = 1; i < 999; ++i) ASSERT_GE(form[0][i - 1].dsp, form[0][i].dsp);

    sui.clear();
    copystr(symm[0].hallsym, "P 5");
    makehkl(1, 1, 1);
    EXPECT_EQ(bc.nrefl[0], 999) << "list left as it was";
    EXPECT_TRUE(sui.shown("Error: Illegal 5-fold rotation"));
}

TEST_F(Absences, ListGrowsPastItsRecordsInPlaceAndLimitsCutByAngle)
{
    // P 1, 50 A, indices to 10: (21^3 - 1) / 2 = 4630 reflections, more than the records held
    // in place.
    setrecord(" P 1", 50, 50, 50, 90, 90, 90);
    bc.maxrefl = 0;
    makehkl(10, 10, 10);
    ASSERT_EQ(bc.nrefl[0], 4630);
    EXPECT_TRUE(sui.texts().empty());
    std::vector<_hklrec> all(static_cast<size_t>(bc.nrefl[0]));
    for (int i = 0; i < bc.nrefl[0]; ++i) all[static_cast<size_t>(i)] = form[0][i];
    std::set<Hkl> seen;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i) { ASSERT_GE(all[i - 1].dsp, all[i].dsp); }
        const Hkl hkl = {all[i].h, all[i].k, all[i].l};
        const Hkl mate = {-all[i].h, -all[i].k, -all[i].l};
        ASSERT_TRUE(seen.insert(hkl).second && !seen.count(mate)) << "each pair once";
    }

    // A limit keeps maxrefl - 1 records: the first ones of the whole list, so a cut list lacks
    // only its highest angles; the message comes only when something is left out.
    struct Case { int maxrefl; int count; bool message; };
    const Case cases[] = {{MAXREFL, MAXREFL - 1, true}, {4631, 4630, false}, {4630, 4629, true}, {2, 1, true}};
    for (const Case& c : cases) {
        sui.clear();
        bc.maxrefl = c.maxrefl;
        makehkl(10, 10, 10);
        ASSERT_EQ(bc.nrefl[0], c.count) << c.maxrefl;
        EXPECT_EQ(sui.shown("Limit exceeded for hkls"), c.message) << c.maxrefl;
        for (int i = 0; i < c.count; ++i) {
            const _hklrec& f = form[0][i];
            const _hklrec& w = all[static_cast<size_t>(i)];
            ASSERT_TRUE(f.h == w.h && f.k == w.k && f.l == w.l && f.dsp == w.dsp && f.mult == w.mult)
                << c.maxrefl << " record " << i;
        }
    }

    // Back to a short list: the records stay reachable where the long list had put them.
    bc.maxrefl = 0;
    makehkl(1, 1, 1);
    EXPECT_EQ(bc.nrefl[0], 13);
    EXPECT_DOUBLE_EQ(form[0][0].dsp, 50.0);
}

// The list names each class by its member with h >= k >= l >= 0 where it has one, as the
// crystallographer reads a cubic pattern (2 0 0, 5 3 1, not 0 0 2, 1 3 5); a class without such
// a member keeps the member the walk meets first. Spacing and multiplicity are the class's.
TEST_F(Absences, EachClassNamedByItsMemberInDecreasingOrder)
{
    struct Case {
        const char* hall;
        double a, c, gamma;
        std::vector<Hkl> named;    // in the list
        std::vector<Hkl> absent;   // not in it, another member named in their place
        const char* note;
    };
    const Case cases[] = {
        {"-F 4 2 3", 5.64, 5.64, 90, {{2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {4, 2, 0}}, {{0, 0, 2}, {0, 2, 2}, {1, 1, 3}},
         "F m -3 m"},
        {"-P 4 2 3", 4.0, 4.0, 90, {{1, 0, 0}, {5, 3, 1}, {2, 1, 0}}, {{0, 0, 1}, {1, 3, 5}, {0, 1, 2}}, "P m -3 m"},
        {"-P 6 2", 3.0, 5.0, 120, {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {0, 1, 1}}, {{0, 1, 0}, {1, 2, 0}, {1, 0, 1}},
         "P 6/m m m: 1 0 1 is not in order (k < l), the walk's 0 1 1 kept"},
        {"-P 4 2", 4.0, 6.0, 90, {{2, 1, 0}, {1, 1, 1}, {0, 0, 1}}, {{1, 2, 0}}, "P 4/m m m"},
        {"-P 4", 4.0, 6.0, 90, {{1, 2, 0}, {2, 1, 0}, {0, 0, 1}, {0, 1, 2}}, {},
         "P 4/m: 1 2 0 has no member in order and is kept beside the class of 2 1 0"},
        {"-P 2 2", 4.0, 6.0, 90, {{0, 2, 1}, {1, 2, 3}}, {}, "P m m m: the walk's own members"},
        {"P 1", 4.0, 6.0, 90, {{0, 0, 2}, {0, 1, 1}, {0, 2, 0}, {1, 0, 1}, {1, -1, 0}}, {{0, 0, -2}, {0, 1, -1}, {0, -2, 0}, {-1, 1, 0}},
         "P 1: a member without minus signs, else one with the fewest"},
        {"-P 2yb", 4.0, 6.0, 90, {{0, 0, 2}, {1, 0, 2}, {1, 1, 0}, {1, 0, -2}}, {{0, 0, -2}, {-1, 0, -2}},
         "P 1 21/m 1: 1 0 -2 and 1 0 2 are two classes, each named without a needless minus"},
    };
    for (const Case& c : cases) {
        setrecord(c.hall, c.a, c.a, c.c, 90, 90, c.gamma);
        sui.clear();
        makehkl(5, 5, 5);
        ASSERT_TRUE(sui.texts().empty()) << c.note;
        std::set<Hkl> got;
        for (int i = 0; i < bc.nrefl[0]; ++i) got.insert({form[0][i].h, form[0][i].k, form[0][i].l});
        for (const Hkl& h : c.named) EXPECT_EQ(got.count(h), 1u) << c.note << ": " << h[0] << " " << h[1] << " " << h[2];
        for (const Hkl& h : c.absent) EXPECT_EQ(got.count(h), 0u) << c.note << ": " << h[0] << " " << h[1] << " " << h[2];
    }
}
