// The operation-set type and the questions its callers ask through it: lines to operations,
// repeats, the closure from generators, the inversion a record implies, the causes named when
// lines form no group, and operator lines past the limit of an import.
#include "files/endimport.h"
#include "files/exportframe.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/groupops.h"
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgrecord.h"
#include "symmetry/symcon.h"
#include "symmetry/symxyz.h"
#include "symmetry/xyz2space.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Ops : public SymmetryTest {
protected:
    void SetUp() override
    {
        SymmetryTest::SetUp();
        memset(&symm[0], 0, sizeof symm[0]);
        symm[0].acentric = 1;
        symm[0].latcode = LAT_P;
        copystr(symm[0].latlet, "P");
    }
    static void setlines(const std::vector<std::string>& lines)
    {
        symm[0].nsym = 0;
        for (const std::string& l : lines) copystr(symm[0].symline[symm[0].nsym++], (l + "; ").c_str());
    }
    // Every operation of the group a symbol names, as lines.
    static std::vector<std::string> grouplines(const char* symbol)
    {
        T_SgGroup g;
        memset(&g, 0, sizeof g);
        char text[64];
        copystr(text, symbol);
        std::vector<std::string> out;
        if (BuildSgGroup(&g, text, 0, 0, false) == 0)
            for (int i = 0; i < g.ListCount; ++i) out.push_back(RTMx2XYZ(&g.ListSeitzMx[i]));
        FreeSgGroupLists(&g);
        SgError = nullptr;
        return out;
    }
};

}  // namespace

// The change of basis of a Hall symbol: coefficients that are fractions, in twelfths.
TEST_F(Ops, ParsesAChangeOfBasisWithFractions)
{
    struct Case {
        const char* text;
        bool ok;
        int n[9];
        int v[3];
        const char* note;
    };
    const Case cases[] = {
        {"x+y,-x+y,z", true, {12, 12, 0, -12, 12, 0, 0, 0, 12}, {0, 0, 0}, "as a line writes it"},
        {"1/2*x+1/2*y,-1/2*x+1/2*y,z", true, {6, 6, 0, -6, 6, 0, 0, 0, 12}, {0, 0, 0}, "as cctbx writes it"},
        {"x/2,y,z+1/4", true, {6, 0, 0, 0, 12, 0, 0, 0, 12}, {0, 0, 3}, "a divisor after the letter"},
        {" 2*X , 2y-x , -1/3+Z ", true, {24, 0, 0, -12, 24, 0, 0, 0, 12}, {0, 0, -4}, "blanks, capitals, no *"},
        {"x,y", false, {}, {}, "two components"},
        {"x,y,z,", false, {}, {}, "a comma after the third"},
        {"1/2,y,z", false, {}, {}, "a component without a letter"},
        {"1/5*x,y,z", false, {}, {}, "a coefficient of no whole twelfths"},
        {"x/0,y,z", false, {}, {}, "a zero divisor"},
        {"x y,y,z", false, {}, {}, "two terms without a sign"},
        {"x+,y,z", false, {}, {}, "a sign without a term"},
    };
    for (const Case& c : cases) {
        int n[9], v[3];
        ASSERT_EQ(OpSet::parsebasis(c.text, n, v), c.ok) << c.note;
        if (!c.ok) continue;
        for (int k = 0; k < 9; ++k) EXPECT_EQ(n[k], c.n[k]) << c.note << " n[" << k << "]";
        for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], c.v[k]) << c.note << " v[" << k << "]";
    }
}

TEST_F(Ops, ParseWrapsAndReadsTheRecordsSemicolons)
{
    T_RTMx a, b;
    ASSERT_TRUE(OpSet::parse("x,y+3/2,-z-1/4; ", a));
    ASSERT_TRUE(OpSet::parse("X,1/2+Y,3/4-Z", b));
    EXPECT_TRUE(OpSet::same(a, b));
    EXPECT_EQ(a.Tr[1], 6);
    EXPECT_EQ(a.Tr[2], 9);
    T_RTMx no;
    EXPECT_FALSE(OpSet::parse("x,y", no));
    EXPECT_FALSE(OpSet::parse("xy,y,z", no));
    OpSet s;
    EXPECT_TRUE(s.add(a));
    EXPECT_FALSE(s.add(b)) << "the same operation modulo whole cells is held once";
    EXPECT_EQ(s.size(), 1u);
}

// A line's operation is kept with its text and index: each step gives what parse() gives for
// the text at that moment, whatever the line held before (a new text, the same operation in
// another spelling, a text that is no operator, a line filling its bytes with no end).
TEST_F(Ops, ParsesALineOnceAndAfreshWhenItsTextChanges)
{
    char full[SYMLINELEN];
    memset(full, ' ', sizeof full);
    memcpy(full, "-x,y,-z", 7);   // no zero byte: the line's bytes end it
    struct Step { int k; const char* text; const char* note; };
    const Step steps[] = {
        {3, "x,y,z", "first read"},
        {3, "x,y,z", "read again"},
        {3, "-x,y+1/2,z", "another text at the same index"},
        {3, "-x,y+1/2,z; ", "the same operation with the record's ';'"},
        {3, "-x,y+1/2,z  ", "and with blanks for it"},
        {3, "x,,z", "no operator"},
        {3, "x,y,z", "an operator again"},
        {4, "x,y,z", "the same text at another index"},
        {3, full, "a line filling its bytes"},
        {3, full, "read again"},
        {-1, "z,x,y", "no line index"},
        {MAXSYMOP, "y,z,x", "past the record's lines"},
    };
    for (const Step& s : steps) {
        char text[SYMLINELEN + 1] = {};
        memcpy(text, s.text, s.text == full ? sizeof full : strlen(s.text));
        T_RTMx want, got;
        const bool parsed = OpSet::parse(text, want);
        ASSERT_EQ(OpSet::parseline(s.text, s.k, got), parsed) << s.note;
        if (parsed) {
            EXPECT_TRUE(OpSet::same(got, want)) << s.note;
        }
    }
    // A record's lines read after one of them changed in place.
    setlines({"x,y,z", "-x,-y,z"});
    OpSet before, after;
    ASSERT_TRUE(OpSet::fromlines(symm[0], before));
    copystr(symm[0].symline[1], "-x,y,-z; ");
    ASSERT_TRUE(OpSet::fromlines(symm[0], after));
    T_RTMx m;
    ASSERT_TRUE(OpSet::parse("-x,y,-z", m));
    EXPECT_TRUE(after.contains(m));
    EXPECT_FALSE(before.contains(m));
}

TEST_F(Ops, ClosesTheGroupOfAllItsLinesFromAFewGenerators)
{
    const std::vector<std::string> lines = grouplines("F m -3 m");
    ASSERT_EQ(lines.size(), 192u);
    OpSet all;
    for (const std::string& l : lines) {
        T_RTMx m;
        ASSERT_TRUE(OpSet::parse(l.c_str(), m));
        all.add(m);
    }
    OpSet group, gens;
    ASSERT_TRUE(all.close(group, &gens));
    EXPECT_EQ(group, all);
    EXPECT_LE(gens.size(), 8u);
    // A rotation of no finite order closes into nothing.
    OpSet bad;
    bad.add({{1, 1, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}});
    EXPECT_FALSE(bad.close(group));
}

// Each operation is held once, in the order added, however large the set grows and after it
// is cleared: the 1728 translations of a cell of twelfths, each also offered a whole cell on.
TEST_F(Ops, HoldsEachOperationOnceThroughItsGrowth)
{
    OpSet set;
    for (int round = 0; round < 2; ++round) {
        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_FALSE(set.contains(OpSet::identity()));
        for (int k = 0; k < 1728; ++k) {
            const T_RTMx m = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {k / 144, k / 12 % 12, k % 12}};
            ASSERT_TRUE(set.add(m)) << k;
            const T_RTMx again = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {k / 144 - 12, k / 12 % 12 + 24, k % 12}};
            ASSERT_FALSE(set.add(again)) << k;
        }
        ASSERT_EQ(set.size(), 1728u);
        for (int k = 0; k < 1728; ++k) {
            const T_RTMx m = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {k / 144, k / 12 % 12, k % 12}};
            ASSERT_EQ(set.find(m), k);
        }
        EXPECT_EQ(set.find(OpSet::inversion()), -1);
    }
}

// Every caller takes the inversion a record implies by one rule: centric at the origin is
// acentric 0 with no centre off the origin (invoff 0); a record with its centre off the origin
// lists every operation. Listed, filled and checked the same way by each.
TEST_F(Ops, OneRuleForTheImpliedInversion)
{
    struct Case {
        int acentric, invoff;
        bool inversion;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.acentric) + " " + std::to_string(c.invoff));
        setlines({"x,y,z", "-x,y+1/2,-z+1/2"});
        symm[0].acentric = c.acentric;
        symm[0].invoff = c.invoff;
        EXPECT_EQ(OpSet::impliesinversion(symm[0]), c.inversion);
        // The exported operator list.
        EXPECT_EQ(exportoplines(symm[0]).size(), c.inversion ? 4u : 2u);
        // The matrices the cell is filled from.
        symcon();
        EXPECT_EQ(symm[0].nmatinv, c.inversion ? 4 : 2);
        // The group the lines form: P 21/c with the inversion, P 21 without.
        LinesCheck lc;
        checklines(symm[0], lc);
        EXPECT_EQ(lc.kind, LINES_GROUP);
        EXPECT_EQ(lc.type, c.inversion ? 14 : 4);
        LinesGroup lg;
        ASSERT_TRUE(linesgroup(symm[0], lg));
        EXPECT_EQ(lg.sgnum, c.inversion ? 14 : 4);
    }
}

// The one table of centring vectors, read as twelfths (the operations) and as fractions (the
// positions the cell is filled with, the lattice an import names): both agree, each fraction
// the double nearest the exact value, and codes out of range are P.
TEST_F(Ops, CentringVectorsAsTwelfthsAndAsFractions)
{
    const double h = 0.5, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
    struct Case {
        int latcode;
        char letter;
        std::vector<std::vector<double>> vec;   // past the zero vector
    } cases[] = {
        {LAT_P, 'P', {}},
        {LAT_A, 'A', {{0, h, h}}},
        {LAT_B, 'B', {{h, 0, h}}},
        {LAT_C, 'C', {{h, h, 0}}},
        {LAT_F, 'F', {{0, h, h}, {h, 0, h}, {h, h, 0}}},
        {LAT_I, 'I', {{h, h, h}}},
        {LAT_R, 'R', {{t1, t2, t2}, {t2, t1, t1}}},
        {LAT_S, 'S', {{t1, t1, t2}, {t2, t2, t1}}},
        {LAT_T, 'T', {{t1, t2, t1}, {t2, t1, t2}}},
        {0, 'P', {}},
        {10, 'P', {}},
        {-3, 'P', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latcode);
        const int (*twelfths)[3] = nullptr;
        const double (*frac)[3] = nullptr;
        const int n = OpSet::centring(c.latcode, &twelfths);
        ASSERT_EQ(OpSet::centringvectors(c.latcode, &frac), n);
        ASSERT_EQ(n, static_cast<int>(c.vec.size()) + 1);
        EXPECT_EQ(OpSet::latticeletter(c.latcode), c.letter);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(twelfths[0][i], 0);
            EXPECT_EQ(frac[0][i], 0.0);
        }
        for (int v = 1; v < n; ++v)
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(frac[v][i], c.vec[v - 1][i]) << v << " " << i;
                EXPECT_EQ(twelfths[v][i], static_cast<int>(std::lround(c.vec[v - 1][i] * 12)));
            }
    }
}

// The lattice one centring vector names, within the tolerance given.
TEST_F(Ops, LatticeOfOneCentringVector)
{
    struct Case {
        double v[3];
        int code;
        const char* note;
    } cases[] = {
        {{0, 0.5, 0.5}, LAT_A, "A"},
        {{0.5, 0, 0.5}, LAT_B, "B"},
        {{0.5, 0.5, 0}, LAT_C, "C"},
        {{0.5, 0.5, 0.5}, LAT_I, "I"},
        {{0.5004, 0.4996, 0}, LAT_C, "within the tolerance"},
        {{0.502, 0.5, 0}, 0, "past the tolerance"},
        {{1.0 / 3, 2.0 / 3, 2.0 / 3}, 0, "an R vector is no single centring"},
        {{1.5, 0.5, 0}, 0, "not taken modulo the cell"},
        {{0, 0, 0}, 0, "the zero vector"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpSet::singlecentring(c.v, 0.001), c.code) << c.note;
}

// The inversion images a record centric at the origin implies are the matrices the image lines
// themselves give: the same operation set makes both.
TEST_F(Ops, InversionImagesAreTheLinesOfTheImages)
{
    setlines({"x,y,z", "-x,y+1/3,-z+1/12", "y,x+5/12,z+7/12"});
    symm[0].acentric = 0;
    symm[0].invoff = 0;
    symcon();
    ASSERT_EQ(symm[0].nmat, 3);
    ASSERT_EQ(symm[0].nmatinv, 6);
    const _symm centric = symm[0];
    setlines({"-x,-y,-z", "x,-y+2/3,z+11/12", "-y,-x+7/12,-z+5/12"});
    symm[0].acentric = 1;
    symcon();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(centric.rotmx[3 + k][i][j], symm[0].rotmx[k][i][j]);
        EXPECT_EQ(centric.tx[3 + k], symm[0].tx[k]);
        EXPECT_EQ(centric.ty[3 + k], symm[0].ty[k]);
        EXPECT_EQ(centric.tz[3 + k], symm[0].tz[k]);
        const T_RTMx a = matrixop(centric, 3 + k), b = matrixop(symm[0], k);
        EXPECT_TRUE(OpSet::same(a, b));
    }
}

// Lines that form no group (kept as custom lines) expanded by the centring and the inversion of
// their record: the group's operations of the writers and the matrices' inversion images are
// the operation set's one expansion, the image through the origin being (-R, -t).
TEST_F(Ops, OneExpansionForEveryCaller)
{
    setlines({"x,y,z", "-x,y+1/4,-z+1/3", "y,x,z+1/6"});
    symm[0].acentric = 0;
    symm[0].invoff = 0;
    symm[0].latcode = LAT_C;
    copystr(symm[0].latlet, "C");
    symcon();
    ASSERT_EQ(symm[0].matok, 1);
    OpSet lines;
    ASSERT_TRUE(OpSet::fromlines(symm[0], lines));
    const OpSet expanded = lines.expanded(symm[0]);
    const OpSet ops = groupopset(symm[0]);
    EXPECT_TRUE(ops == expanded);
    ASSERT_EQ(ops.size(), expanded.size());
    for (size_t i = 0; i < ops.size(); ++i) EXPECT_TRUE(OpSet::same(ops[i], expanded[i])) << i;
    T_RTMx image;
    ASSERT_TRUE(OpSet::parse("x,-y+3/4,z+2/3", image));
    EXPECT_TRUE(ops.contains(image)) << "(-R, -t) of -x,y+1/4,-z+1/3";
    ASSERT_TRUE(OpSet::parse("x,-y+1/4,z+1/3", image));
    EXPECT_FALSE(ops.contains(image)) << "(-R, +t) is no image of the record's lines";
    // The matrices' images: each line's image as the expansion makes it.
    for (int k = 0; k < symm[0].nmat; ++k) EXPECT_TRUE(expanded.contains(matrixop(symm[0], symm[0].nmat + k))) << k;
    EXPECT_EQ(grouporder(symm[0]), static_cast<int>(expanded.size()));
}

// Lines that form no group are said to by their cause.
TEST_F(Ops, TheCauseOfLinesThatFormNoGroup)
{
    // A pure translation that is no translation of the lattice.
    std::vector<std::string> lines = grouplines("F m -3 m");
    lines.resize(48);   // the lines without the centring, as the record keeps them
    lines.push_back("x,y,z+1/2");
    setlines(lines);
    symm[0].latcode = LAT_F;
    copystr(symm[0].latlet, "F");
    LinesCheck lc;
    checklines(symm[0], lc);
    EXPECT_EQ(lc.kind, LINES_NOGROUP);
    EXPECT_NE(std::string(lc.why).find("operator line 49 \"x,y,z+1/2\" is no translation of the F lattice"),
              std::string::npos)
        << lc.why;

    // Lines complete without the centring that the record's lattice adds.
    setlines({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z"});
    symm[0].latcode = LAT_B;
    copystr(symm[0].latlet, "B");
    checklines(symm[0], lc);
    EXPECT_EQ(lc.kind, LINES_NOGROUP);
    EXPECT_EQ(lc.centring, 'B');
    EXPECT_NE(std::string(lc.why).find("without the B centring"), std::string::npos) << lc.why;
    EXPECT_NE(std::string(lc.why).find("the symbol's centring and the lines disagree"), std::string::npos) << lc.why;
    EXPECT_EQ(std::string(lc.why).find("lack"), std::string::npos) << lc.why;

    // The same with lines whose listing is long: the whole text, to its last words.
    setlines({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,-y,-z", "x,y,-z", "y,-x,-z", "-y,x,-z", "-x,y,z", "x,-y,z",
              "-y,-x,z", "y,x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"});
    checklines(symm[0], lc);
    EXPECT_EQ(lc.kind, LINES_NOGROUP);
    const std::string whole(lc.why);
    ASSERT_GE(whole.size(), 200u) << whole;
    const std::string end = "the symbol's centring and the lines disagree";
    EXPECT_EQ(whole.substr(whole.size() - end.size()), end) << whole;

    // Lines that do lack an operation still say which.
    setlines({"x,y,z", "-y,x,z"});
    symm[0].latcode = LAT_P;
    copystr(symm[0].latlet, "P");
    checklines(symm[0], lc);
    EXPECT_EQ(lc.kind, LINES_NOGROUP);
    EXPECT_NE(std::string(lc.why).find("lack"), std::string::npos) << lc.why;
    EXPECT_EQ(lc.centring, 0);
}

namespace {

class Import : public Ops {
protected:
    _lsymm s{};
    void SetUp() override
    {
        Ops::SetUp();
        wxgen.impsymsrc = 0;
        setimpno(3);
        initimport(0);
        allocatom(20);
        s = _lsymm{};
        s.acentric = 1;
        s.cellfound = 1;
        for (int k = 0; k < 3; ++k) {
            s.cell[k] = 5.0;
            s.angle[k] = 90.0;
        }
        _impat a{};
        copystr(a.at.label, "Fe1");
        copystr(a.at.sub[0].label, "Fe1");
        a.at.xyz[0] = 0.1;
        a.at.xyz[1] = 0.2;
        a.at.xyz[2] = 0.3;
        a.at.nsub = 1;
        a.at.sub[0].sof = 1.0;
        a.at.itf = -1;
        addat(a, "Fe1", "");
    }
    int shown(const char* start) const
    {
        int n = 0;
        for (const std::string& t : sui.texts()) n += t.compare(0, strlen(start), start) == 0;
        return n;
    }
};

}  // namespace

// Repeated lines count once toward the limit: x,y,z and -x,-y,z 200 times, then the other lines
// of P 2 3, is P 2 3.
TEST_F(Import, RepeatedLinesCountOnce)
{
    for (int i = 0; i < 200; ++i) {
        addxyz("x,y,z");
        addxyz("-x,-y,z");
    }
    for (const char* l : {"-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x", "-y,z,-x", "y,-z,-x",
                          "-y,-z,x"})
        addxyz(l);
    EXPECT_EQ(symm[0].nsym, 12);
    s.opsfound = 1;
    ASSERT_TRUE(endimport(false, s));
    EXPECT_EQ(symm[0].nsym, 12);
    EXPECT_EQ(symm[0].sgnum, 195);
    EXPECT_EQ(shown("More than 192"), 0);
}

// Lines past the limit are said once, with their count.
TEST_F(Import, LinesPastTheLimitAreSaidOnce)
{
    // 300 distinct operations: the identity with 300 translations.
    int added = 0;
    for (int t = 0; t < 12 && added < 300; ++t)
        for (int u = 0; u < 12 && added < 300; ++u)
            for (int v = 0; v < 12 && added < 300; ++v, ++added) {
                const std::string line = "x+" + std::to_string(t) + "/12,y+" + std::to_string(u) + "/12,z+" +
                                         std::to_string(v) + "/12";
                addxyz(line.c_str());
            }
    EXPECT_EQ(symm[0].nsym, 192);
    EXPECT_EQ(shown("More than 192"), 0) << "nothing is said line by line";
    s.opsfound = 1;
    endimport(false, s);
    EXPECT_EQ(shown("More than 192"), 1);
    EXPECT_TRUE(sui.shown("More than 192 symmetry lines - 108 lines past the limit were passed over"));
}

// A complete list of lines whose symbol adds a centring they lack: the message names that the
// two disagree and which was used.
TEST_F(Import, CentringOfTheSymbolAndTheLinesDisagree)
{
    for (const char* l : {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z"}) addxyz(l);
    s.opsfound = 1;
    copystr(s.hmsym, "B 1 1 2/n");
    endimport(false, s);
    bool said = false;
    for (const std::string& t : sui.texts())
        said = said || (t.find("the symbol's centring and the lines disagree") != std::string::npos &&
                        t.find("the space group of its symbol B 1 1 2/n is used") != std::string::npos);
    EXPECT_TRUE(said);
    for (const std::string& t : sui.texts()) EXPECT_EQ(t.find(" lack "), std::string::npos) << t;
}
