// Symmetry assignment and operator matrices: setisyst, remdup, assignsym, the P1 fallback,
// symcon, findcl and symxyz on the current crystal record.
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"
#include "symmetry/symcon.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for tests that work on the global record symm[0] and the global atom list inat[0]. Both
// outlive a single case inside a test, so a case has to set or zero the fields it checks before it
// calls the routine under test.
class Assign : public SymmetryTest {
protected:
    // deleteinp runs ahead of the base class's teardown, so what the derived fixture added goes
    // before what the base provides. It runs after every test of this class, also those that never
    // called setatoms.
    void TearDown() override
    {
        deleteinp();
        SymmetryTest::TearDown();
    }
    // Input atoms at the given positions, each with one occupant named after its place.
    static void setatoms(const std::vector<std::array<double, 3>>& pos)
    {
        // The result is stored back in inat[0] because growing the list may move it; a reference
        // into the list taken before this call must not be used after it.
        inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, static_cast<long>(pos.size())));
        // A fatal assertion returns from setatoms only, and the calling test then goes on with its
        // next statement.
        ASSERT_NE(inat[0], nullptr);
        bc.inatcnt = static_cast<int>(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            _atrec& a = inat[0][i];
            // The same records serve one case after another. Without the zeroing, occupants merged
            // into a site by an earlier case would still stand in its sub array.
            memset(&a, 0, sizeof a);
            memcpy(a.xyz, pos[i].data(), sizeof a.xyz);
            a.nsub = 1;
            // Labels count from 1 in input order, so position 0 becomes A1. After a merge they
            // tell which input atoms ended up on which site.
            copystr(a.sub[0].label, ("A" + std::to_string(i + 1)).c_str());
            a.sub[0].sof = 1.0;
        }
    }
};

}  // namespace

TEST_F(Assign, AxisSystemFromCell)
{
    // The cases give angles both as plain degrees and multiplied into radians, and setisyst has to
    // reach the same answer for either: 90 and 90 * R both yield axsys 7 for a cubic cell.
    const double R = DEGRAD;
    // Expected axsys runs 1 triclinic, 2 monoclinic, 3 orthorhombic, 4 rhombohedral, 5 tetragonal,
    // 6 hexagonal, 7 cubic, 8 cubic with edge 1. The unique axis is not in the order a, b, c: 0
    // stands for b, 1 for a and 2 for c.
    struct Case { double cell[6]; int axsys; int rhombax; int uniqax; const char* note; };
    // uniqax starts at 9 so that an untouched value shows.
    const Case cases[] = {
        {{5, 5, 5, 90 * R, 90 * R, 90 * R}, 7, 0, 9, "cubic, radians"},
        {{5, 5, 5, 90, 90, 90}, 7, 0, 9, "cubic, degrees"},
        {{1, 1, 1, 90 * R, 90 * R, 90 * R}, 8, 0, 9, "cubic with unit edge"},
        {{5, 5, 5, 80 * R, 80 * R, 80 * R}, 4, 1, 9, "rhombohedral axes"},
        {{5, 6, 7, 90, 90, 90}, 3, 0, 9, "orthorhombic"},
        {{5, 5, 7, 90, 90, 90}, 5, 0, 9, "tetragonal: a = b, c differs"},
        {{5, 7, 7, 90, 90, 90}, 3, 0, 9, "b = c with a different is orthorhombic"},
        {{7, 5, 7, 90, 90, 90}, 3, 0, 9, "a = c with b different is orthorhombic"},
        {{4, 4, 6, 90, 90, 120}, 6, 0, 9, "hexagonal leaves uniqax"},
        {{4, 4, 6, 90 * R, 90 * R, 120 * R}, 6, 0, 9, "hexagonal, radians"},
        {{4.1, 4, 6, 90, 90, 120}, 2, 0, 2, "a differs from b: monoclinic c unique"},
        {{5, 6, 7, 90, 100, 90}, 2, 0, 0, "b unique"},
        {{5, 6, 7, 95.5, 90, 90}, 2, 0, 1, "a unique"},
        {{5, 6, 7, 90.5, 90, 90}, 2, 0, 1, "half a degree is far above the tolerance"},
        {{5, 6, 7, 90.00005, 90, 90}, 3, 0, 9, "within 1e-4"},
        {{5, 6, 7, 80, 85, 95}, 1, 0, 9, "triclinic"},
        {{5, 5, 5, 100, 100, 90}, 1, 0, 9, "two equal angles off 90 are triclinic"},
        {{5, 5, 6, 90, 90, 100}, 2, 0, 2, "a = b with gamma off 120 is monoclinic"},
    };
    for (const Case& c : cases) {
        memcpy(symm[0].cell, c.cell, sizeof c.cell);
        symm[0].uniqax = 9;
        // Preset to 1 so that the expected 0 proves setisyst clears the flag for every cell that
        // is not rhombohedral, where a stale 1 from an earlier cell would otherwise survive.
        symm[0].rhombax = 1;
        setisyst();
        EXPECT_EQ(symm[0].axsys, c.axsys) << c.note;
        EXPECT_EQ(symm[0].rhombax, c.rhombax) << c.note;
        EXPECT_EQ(symm[0].uniqax, c.uniqax) << c.note;
    }
}

// remdup merges atoms at nearly equal positions into the earliest one and shortens the list. The
// nsub vector has one entry per surviving atom, so its length doubles as the expected inatcnt.
TEST_F(Assign, DuplicateAtoms)
{
    // Expected once per call, not once per merge: the case with four atoms folds two of them into
    // the first and still gets a single message.
    const std::string msg = "Duplicate atoms (multiple occupancies?) are being consolidated";
    struct Case {
        std::vector<std::array<double, 3>> pos;
        std::vector<int> nsub;                 // occupants per remaining atom
        std::vector<std::string> labels;       // occupant labels of the first remaining atom
        std::vector<std::string> msgs;
        const char* note;
    };
    const std::vector<std::array<double, 3>> twelve(12, {0.25, 0.25, 0.25});
    // The shifts bracket the tolerance: 0.0003 and 0.0004 merge, 0.0008 does not. In the third
    // case A2 joins A1 and is gone, so A3 is measured against A1 (0.0008) and stays, although it
    // lay only 0.0004 from A2.
    const Case cases[] = {
        {{{0, 0, 0}, {0.0003, 0, 0}, {0.5, 0.5, 0.5}}, {2, 1}, {"A1", "A2"}, {msg}, "merged into the first, told once"},
        {{{0, 0, 0}, {0.9999, 0, 0}}, {1, 1}, {"A1"}, {}, "no periodic wrap"},
        {{{0, 0, 0}, {0.0004, 0, 0}, {0.0008, 0, 0}}, {2, 1}, {"A1", "A2"}, {msg}, "the third is compared with what is left"},
        {{{0.1, 0.2, 0.3}, {0.5, 0, 0}, {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}}, {3, 1}, {"A1", "A3", "A4"}, {msg},
         "later duplicates join the earliest"},
        {twelve, {10, 2}, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"},
         {msg, "Limit reached for site occupants: 10"}, "a full site takes no eleventh occupant"},
        {{{0, 0, 0}}, {1}, {"A1"}, {}, "one atom"},
    };
    for (const Case& c : cases) {
        sui.clear();
        setatoms(c.pos);
        remdup();
        // Fatal, since the loop below reads one atom record for each expected entry and would run
        // past the list if fewer were left.
        ASSERT_EQ(bc.inatcnt, static_cast<int>(c.nsub.size())) << c.note;
        for (size_t i = 0; i < c.nsub.size(); ++i) EXPECT_EQ(inat[0][i].nsub, c.nsub[i]) << c.note;
        std::vector<std::string> labels;
        for (int s = 0; s < inat[0][0].nsub; ++s) labels.push_back(inat[0][0].sub[s].label);
        EXPECT_EQ(labels, c.labels) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
    }
    // Reads the second record as the case of twelve atoms left it: the one-atom case that follows
    // fills only record 0. A new case with two or more atoms placed after the twelve would
    // overwrite what is checked here.
    EXPECT_STREQ(inat[0][1].sub[1].label, "A12") << "the twelfth joins the eleventh, kept as its own site";
}

// The source number picks the field assignsym reads: 0 the Hermann-Mauguin symbol, 1 the Hall
// symbol, 2 the number text. From that one field it has to fill the Hall symbol and the number.
TEST_F(Assign, FromStoredSymbol)
{
    struct Case { int source; const char* field; const char* sym; int volone; const char* hall; const char* num; const char* note; };
    const Case cases[] = {
        {0, "hm", "P 21/c", 0, "-P 2ybc", "14:b1", "Hermann-Mauguin symbol"},
        {2, "num", "14", 0, "-P 2ybc", "14:b1", "number"},
        {1, "hall", "-P 2ybc", 0, "-P 2ybc", "14:b1", "Hall symbol"},
        {0, "hm", "P2", 1, " P 2y", "3:b", "Volume A whatever volone says"},
    };
    for (const Case& c : cases) {
        // With the whole record zeroed and one field filled, a Hall symbol or number that was not
        // the input can only have come from assignsym.
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        char* f = std::string(c.field) == "hm" ? symm[0].hmsym : std::string(c.field) == "num" ? symm[0].sgnumtxt : symm[0].hallsym;
        // The size is passed because f is a plain pointer here, and the length of the array it
        // points into is no longer known to the compiler.
        copystr(f, 40, c.sym);
        symm[0].volone = c.volone;
        // Marks the matrices as current, so the 0 checked below shows that a new group invalidates
        // those built for the old one.
        symm[0].matok = 1;
        EXPECT_EQ(assignsym(c.source), 1) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_STREQ(symm[0].sgnumtxt, c.num) << c.note;
        EXPECT_EQ(symm[0].symsrc, c.source) << c.note;
        EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP) << c.note;
        EXPECT_EQ(symm[0].matok, 0) << c.note;
        EXPECT_EQ(sui.busyDepth, 0) << c.note;
    }

    // The failure path: the return value is 0, both messages come in this order, and the record
    // keeps its custom symmetry option instead of switching to the space group. busyDepth must be
    // back at 0 here too.
    memset(&symm[0], 0, sizeof symm[0]);
    sui.clear();
    copystr(symm[0].hmsym, "X 9");
    symm[0].symopt = SYMOPT_CUSTOM;
    EXPECT_EQ(assignsym(0), 0);
    EXPECT_EQ(sui.texts(), (std::vector<std::string>{"Space-group symbol not found in Int. Tables list",
                                                      "Space-group assignment failed"}));
    EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM);
    EXPECT_EQ(sui.busyDepth, 0);
}

TEST_F(Assign, RhombohedralCellTakesTheRhombohedralSetting)
{
    // A symbol of an R group that leaves its axes open names, on a rhombohedral cell, the
    // rhombohedral-axes setting; one that chooses its axes, another cell or another group
    // keeps what the symbol says.
    const double R = DEGRAD;
    const double rhomb[6] = {7.6, 7.6, 7.6, 70.1 * R, 70.1 * R, 70.1 * R};
    const double hexa[6] = {4.76, 4.76, 12.99, 90 * R, 90 * R, 120 * R};
    const std::string hexaxes = "Error - crystal axes are rhombohedral and space group is non-rhombohedral";
    // Builds the expected message from the symbol without any extension. For the input "R -3 c :"
    // the text therefore names "R -3 c", and the suggested setting reads "R -3 c:R" with a single
    // colon.
    auto told = [](const char* given) {
        return std::string("Rhombohedral cell: space group ") + given + " taken in its rhombohedral-axes setting (" +
               given + ":R)";
    };
    struct Case {
        int source;
        const char* sym;
        const double* cell;
        // Zero means the cell is taken as it stands. The two overrides sit on either side of the
        // tolerance for equal edges: 7.603 against 7.6 still counts as rhombohedral, 7.8 does not.
        double b;            // edge b, when not the cell's
        const char* stored;  // the record's symbol afterwards
        const char* hall;
        std::vector<std::string> msgs;
        const char* note;
    };
    const Case cases[] = {
        {0, "R -3 c", rhomb, 0, "R -3 c:R", "-P 3* 2n", {told("R -3 c")}, "bare H-M symbol"},
        {0, "R3", rhomb, 0, "R3:R", " P 3*", {told("R3")}, "short symbol without blanks"},
        {0, "D3d^6", rhomb, 0, "D3d^6:R", "-P 3* 2n", {told("D3d^6")}, "Schoenflies symbol"},
        {2, "167", rhomb, 0, "167:R", "-P 3* 2n", {told("167")}, "number"},
        {0, "R -3 c", rhomb, 7.603, "R -3 c:R", "-P 3* 2n", {told("R -3 c")}, "edges equal within rounding"},
        {0, "R -3 c :", rhomb, 0, "R -3 c:R", "-P 3* 2n", {told("R -3 c")}, "an empty extension names no axes"},
        {0, "R -3 c:R", rhomb, 0, "R -3 c:R", "-P 3* 2n", {}, "rhombohedral axes named"},
        {0, "R -3 c:H", rhomb, 0, "R -3 c:H", "-R 3 2\"c", {hexaxes}, "hexagonal axes named: the axes error"},
        {0, "R -3 cH", rhomb, 0, "R -3 cH", "-R 3 2\"c", {hexaxes}, "hexagonal axes by the suffix"},
        {2, "167:H", rhomb, 0, "167:H", "-R 3 2\"c", {hexaxes}, "number with hexagonal axes"},
        {0, "R -3 c", hexa, 0, "R -3 c", "-R 3 2\"c", {}, "hexagonal cell"},
        {0, "R -3 c", rhomb, 7.8, "R -3 c", "-R 3 2\"c", {hexaxes}, "equal angles but unequal edges"},
        {0, "P -1", rhomb, 0, "P -1", "-P 1", {hexaxes}, "no rhombohedral group (P -1 fits every cell)"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        memcpy(symm[0].cell, c.cell, sizeof symm[0].cell);
        if (c.b > 0) symm[0].cell[1] = c.b;
        // Called after the edge override, so the axis fields describe the changed cell and not the
        // one in the table.
        setisyst();
        char* f = c.source == 2 ? symm[0].sgnumtxt : symm[0].hmsym;
        copystr(f, 32, c.sym);
        // Assignment succeeds even in the cases that expect the axes error: the group is stored
        // and the text only informs the user.
        EXPECT_EQ(assignsym(c.source), 1) << c.note;
        // f points into the record itself, so this sees the symbol as assignsym rewrote it, for
        // example 167 turned into 167:R.
        EXPECT_STREQ(f, c.stored) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
        for (const ScriptedUi::Event& e : sui.events) EXPECT_EQ(e.caption, "Message") << c.note;
    }
}

TEST_F(Assign, P1Fallback)
{
    // Each pass first assigns F m -3 m, so every field checked against P1 held another group's
    // data before. Only then is symsrc changed, to show that the fallback cleans all three symbol
    // fields whichever one the record names as its source.
    for (int src = 0; src <= 2; ++src) {
        memset(&symm[0], 0, sizeof symm[0]);
        copystr(symm[0].hmsym, "F m -3 m");
        ASSERT_EQ(assignsym(0), 1);
        symm[0].symsrc = src;
        setsymp1();
        const _symm& r = symm[0];
        EXPECT_EQ(lines(), std::vector<std::string>{"X,Y,Z;"});
        EXPECT_STREQ(r.hmsym, "P1");
        EXPECT_STREQ(r.pghm, "1");
        EXPECT_STREQ(r.pgschoen, "C1");
        EXPECT_STREQ(r.latlet, "P");
        EXPECT_EQ(r.latcode, 1);
        EXPECT_EQ(r.acentric, 1);
        EXPECT_EQ(r.matok, 0);
        EXPECT_EQ(r.symopt, 1);
        EXPECT_STREQ(r.hallsym, " P 1");
        EXPECT_STREQ(r.sgnumtxt, "1");
        EXPECT_EQ(r.sgnum, 1);
        // A rebuild from the symbol the record names gives P1, not the old group.
        const char* sym = src == 1 ? r.hallsym : src == 2 ? r.sgnumtxt : r.hmsym;
        // sym points into the very record that the rebuild works on. The copy keeps the argument
        // intact should that field be rewritten during the call.
        char copy[40];
        copystr(copy, sym);
        // Success is 0 here, while assignsym reports it as 1.
        ASSERT_EQ(dosggroup(copy, src, 0, true), 0) << src;
        EXPECT_EQ(r.sgnum, 1) << src;
        EXPECT_EQ(r.nsym, 1) << src;
        EXPECT_STREQ(r.latlet, "P") << src;
    }
}

TEST_F(Assign, MatricesFromLines)
{
    setlines({"X,Y,Z; ", "-X,1/2+Y,1/4-Z; ", "-Y,X-Y,Z; ", "1/3+X,Y,2/3+Z; "});
    // 0 means centric, so with the centre at the origin each operator also gets an inversion
    // image. The image of operator k is stored at k + nmat, here 4 + k.
    symm[0].acentric = 0;
    symcon();
    const _symm& r = symm[0];
    EXPECT_EQ(r.nmat, 4);
    EXPECT_EQ(r.nmatinv, 8);
    EXPECT_EQ(r.matok, 1);
    EXPECT_EQ(lines()[1], "-X,1/2+Y,1/4-Z  ") << "semicolons become blanks in the record";
    // rotmx[k][i][j]: coefficient of input i in output j.
    EXPECT_EQ(r.rotmx[2][0][1], 1.0) << "y' = X - Y: X enters output y";
    EXPECT_EQ(r.rotmx[2][1][0], -1.0) << "x' = -Y";
    EXPECT_EQ(r.rotmx[2][1][1], -1.0);
    EXPECT_DOUBLE_EQ(r.ty[1], 0.5);
    EXPECT_DOUBLE_EQ(r.tz[1], 0.25);
    // Negating a coefficient of 0 can give -0.0, which still compares equal to 0.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(r.rotmx[4 + k][i][j], -r.rotmx[k][i][j]);
    EXPECT_DOUBLE_EQ(r.tx[4], 0.0) << "0 stays 0";
    // The negated translation is brought back into the range from 0 up to 1: -1/2 becomes 1/2,
    // just as -1/4 becomes 3/4 below.
    EXPECT_DOUBLE_EQ(r.ty[5], 0.5);
    EXPECT_DOUBLE_EQ(r.tz[5], 0.75) << "1/4 becomes 3/4";
    // Operator 3 has the translation 1/3, 0, 2/3, so its image in slot 7 has 2/3, 0, 1/3. Thirds
    // have no exact binary value, hence the tolerance.
    EXPECT_NEAR(r.tx[7], 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(r.tz[7], 1.0 / 3.0, 1e-12);

    struct Case { int acentric, invoff; int nmatinv; const char* note; };
    const Case cases[] = {
        {1, 0, 4, "acentric: no images"},
        {0, 1, 4, "centre off the origin: every operator is listed"},
    };
    for (const Case& c : cases) {
        symm[0].acentric = c.acentric;
        symm[0].invoff = c.invoff;
        symcon();
        EXPECT_EQ(r.nmat, 4) << c.note;
        EXPECT_EQ(r.nmatinv, c.nmatinv) << c.note;
    }

    // No lines is a valid input: the counts drop to 0 and matok is still set, so an empty record
    // is not taken for one whose matrices failed.
    setlines({});
    symm[0].acentric = 0;
    symm[0].invoff = 0;
    symcon();
    EXPECT_EQ(r.nmat, 0);
    EXPECT_EQ(r.nmatinv, 0);
    EXPECT_EQ(r.matok, 1);
}

TEST_F(Assign, MatricesFromBadLines)
{
    setlines({"X,Y,Z; ", "X,Y; ", "-X,-Y,Z; "});
    symm[0].acentric = 1;
    // A value no operator can produce, placed in the slot of the bad line to show that symcon
    // overwrites the slot and does not leave old data there.
    symm[0].rotmx[1][0][0] = 7.0;
    symcon();
    const _symm& r = symm[0];
    // The message counts from 1, so the line at index 1 is reported as number 2.
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Failed to parse symmetry operator number 2"});
    EXPECT_EQ(r.nmat, 3) << "the line still counts";
    EXPECT_EQ(r.matok, 1);
    EXPECT_EQ(r.rotmx[1][0][0], 1.0) << "its slot holds the identity";
    // The line after the bad one keeps its own index, so matrix k always belongs to line k.
    EXPECT_EQ(r.rotmx[2][0][0], -1.0);
}

TEST_F(Assign, MatrixLimits)
{
    // More lines than maxsym.
    std::vector<const char*> many(5, "X,Y,Z; ");
    setlines(many);
    symm[0].acentric = 1;
    // With 5 lines and room for 3, symcon builds the first 3 matrices and leaves matok at 0,
    // unlike a line that fails to parse, which still ends with matok 1.
    bc.maxsym = 3;
    symcon();
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Limit reached for symmetry matrices: 3"});
    EXPECT_EQ(symm[0].nmat, 3);
    EXPECT_EQ(symm[0].matok, 0);

    // A record centric at the origin with more than 96 lines has no room for its images.
    sui.clear();
    bc.maxsym = 192;
    // 97 lines would need 194 slots with their images, 2 more than the limit. No image is made at
    // all, so nmatinv equals nmat.
    std::vector<const char*> lots(97, "X,Y,Z; ");
    setlines(lots);
    symm[0].acentric = 0;
    symm[0].invoff = 0;
    symcon();
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Limit reached for symmetry matrices: 192"});
    EXPECT_EQ(symm[0].nmat, 97);
    EXPECT_EQ(symm[0].nmatinv, 97);
    EXPECT_EQ(symm[0].matok, 0);
    // Every line is the identity, so a value other than 0 in tx[0] could only be a stray write.
    EXPECT_EQ(symm[0].tx[0], 0.0) << "nothing written past the matrices";

    sui.clear();
    // The acentric and invoff settings from above still apply, so 96 lines need exactly 2 * 96 =
    // 192 slots.
    lots.resize(96);
    setlines(lots);
    symcon();
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_EQ(symm[0].nmatinv, 192) << "96 lines and their images fill the arrays exactly";
    EXPECT_EQ(symm[0].matok, 1);
}

// findcl looks for operators that are only centring or inversion copies of others, asks before
// dropping them, and records the finding in latlet, latcode or acentric. A declined question
// leaves lines and fields as they were.
TEST_F(Assign, CentringAndInversionDetection)
{
    const std::string invq = "Inversion center detected - do you want to remove extra operators?";
    auto centq = [](char c) { return std::string(1, c) + " lattice centering detected - do you want to remove extra operators?"; };
    struct Case {
        std::vector<const char*> lines;
        int acentric;
        std::vector<int> answers;
        std::vector<std::string> asked;
        int nsym;
        int acentricAfter;
        const char* latlet;
        int latcode;
        const char* note;
    };
    // In the quarter-translation case the second line has translation 1/4, 3/4, 1/4. Negated
    // modulo 1 that is 3/4, 1/4, 3/4, the translation of the fourth line, so the pair differs only
    // by the inversion and 4 lines shrink to 2.
    const Case cases[] = {
        {{"X,Y,Z;", "-X,-Y,-Z;"}, 1, {UI_YES}, {invq}, 1, 0, "P", 1, "inversion removed"},
        {{"X,Y,Z;", "-X,-Y,-Z;"}, 1, {UI_NO}, {invq}, 2, 1, "P", 1, "declined"},
        {{"X,Y,Z", "-X,Y,-Z; ", "1/2+X,1/2+Y,+Z; ", "1/2-X,1/2+Y,-Z; "}, 1, {UI_YES}, {centq('C')}, 2, 1, "C", 4,
         "C found after F, R, A and B are not"},
        {{"X,Y,Z", "-X,Y,-Z; ", "1/2+X,1/2+Y,+Z; ", "1/2-X,1/2+Y,-Z; "}, 1, {UI_NO}, {centq('C')}, 4, 1, "P", 1,
         "declined C; I is not present"},
        {{"X,Y,Z; "}, 1, {}, {}, 1, 1, "P", 1, "a single line asks nothing"},
        {{"X,Y,Z; ", "1/2+X,1/2+Y,1/2+Z; "}, 1, {UI_YES}, {centq('I')}, 1, 1, "I", 6, "body centring"},
        {{"X,Y,Z; ", "X,1/2+Y,1/2+Z; ", "1/2+X,Y,1/2+Z; ", "1/2+X,1/2+Y,Z; "}, 1, {UI_YES}, {centq('F')}, 1, 1, "F", 5,
         "all three face vectors"},
        {{"X,Y,Z; ", "X,1/2+Y,1/2+Z; "}, 1, {UI_YES}, {centq('A')}, 1, 1, "A", 2, "one face vector is no F"},
        {{"X,Y,Z; ", "1/3+X,2/3+Y,2/3+Z; ", "2/3+X,1/3+Y,1/3+Z; "}, 1, {UI_YES}, {centq('R')}, 1, 1, "R", 7,
         "rhombohedral centring"},
        {{"X,Y,Z; ", "1/3+X,2/3+Y,2/3+Z; "}, 1, {}, {}, 2, 1, "P", 1, "R needs both vectors"},
        {{"X,Y,Z; ", "1/4-Y,3/4+X,1/4+Z; ", "-X,-Y,-Z; ", "3/4+Y,1/4-X,3/4-Z; "}, 1, {UI_YES}, {invq}, 2, 0, "P", 1,
         "inversion images with quarter translations (-R, -t)"},
        {{"X,Y,Z; ", "1/2+X,1/2+Y,Z; ", "-X,-Y,-Z; ", "1/2-X,1/2-Y,-Z; "}, 1, {UI_YES, UI_YES}, {centq('C'), invq}, 1, 0, "C",
         4, "centring first, then the inversion on what is left"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        // Answers are queued in the order the questions are expected, which matters in the last
        // case, where centring is asked about before inversion.
        for (int a : c.answers) sui.answers.push_back(a);
        setlines(c.lines);
        copystr(symm[0].hmsym, "P 2");
        copystr(symm[0].latlet, "P");
        symm[0].latcode = 1;
        symm[0].acentric = c.acentric;
        findcl(1, 1);
        // Compares the full list of texts, so a question about a lattice type that is not present
        // fails the case as well as a missing one.
        EXPECT_EQ(sui.texts(), c.asked) << c.note;
        EXPECT_EQ(symm[0].nsym, c.nsym) << c.note;
        EXPECT_EQ(symm[0].acentric, c.acentricAfter) << c.note;
        EXPECT_STREQ(symm[0].latlet, c.latlet) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        // The symbol starts as "P 2", and its first letter has to follow the lattice letter; when
        // nothing is found or the user declines, it stays P.
        EXPECT_EQ(symm[0].hmsym[0], c.latlet[0]) << c.note;
        for (const auto& e : sui.events) EXPECT_EQ(e.caption, "") << c.note;
    }
    // After the inversion lines went, the matrices are rebuilt before the next use.
    EXPECT_EQ(symm[0].matok, 0);
    // Still the record of the last case. Blanks in place of the semicolon are the change symcon
    // makes to lines it has read, yet matok is 0, so the matrices do not pass for current after
    // lines were removed.
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z  ");
}

TEST_F(Assign, LineFromMatrix)
{
    // Each row is one output coordinate: the coefficients of X, Y and Z, then the translation as a
    // fraction of the cell edge.
    struct Case { double m[3][4]; const char* line; const char* note; };
    // Translations are reduced to one period before they are written: 1.5 gives 1/2 and -0.25
    // gives 3/4. Values within about 0.005 of a whole period, such as 0.995, are left out of the
    // line.
    const Case cases[] = {
        {{{-1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, -1, 0.25}}, "1/2-X,+Y,1/4-Z; ", "fractions before the terms"},
        {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, "+X,+Y,+Z; ", "identity"},
        {{{-1, 0, 0, 0}, {0, 1, 0, 0.5}, {0, 0, -1, 0}}, "-X,1/2+Y,-Z; ", "screw along b"},
        {{{1, 0, 0, 0.005}, {0, 1, 0, 0.995}, {0, 0, 1, 1.0}}, "+X,+Y,+Z; ", "near 0 or 1 is no translation"},
        {{{1, 0, 0, -0.5}, {0, 1, 0, 1.5}, {0, 0, 1, -0.25}}, "1/2+X,1/2+Y,3/4+Z; ", "whole periods taken off first"},
        {{{1, 0, 0, 1.0 / 3}, {0, 1, 0, 2.0 / 3}, {0, 0, 1, 5.0 / 6}}, "1/3+X,2/3+Y,5/6+Z; ", "thirds and sixths"},
        {{{1, 0, 0, 1.0 / 12}, {0, 1, 0, 0.3}, {0, 0, 1, 0}}, "1/12+X,0.3+Y,+Z; ",
         "other translations written as they are, not dropped"},
        {{{-1, -1, -1, 5.0 / 6}, {-1, -1, -1, 5.0 / 6}, {-1, -1, -1, 5.0 / 6}}, "5/6-X-Y-Z,5/6-X-Y-Z,5/6-X-Y-Z; ",
         "longest line, 31 characters"},
    };
    for (const Case& c : cases) {
        // symxyz appends to the lines present, so the list is emptied to make the new line number
        // 0.
        setlines({});
        symxyz(c.m);
        ASSERT_EQ(symm[0].nsym, 1) << c.note;
        EXPECT_STREQ(symm[0].symline[0], c.line) << c.note;
    }
    // A translation off the twelfths is reported when the line is read, not lost on writing.
    sui.clear();
    symm[0].acentric = 1;
    // 0.3 is 3.6 twelfths, which the operator parser does not accept. symxyz still writes it out,
    // and symcon is where the user hears of it.
    const double odd[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0.3}, {0, 0, 1, 0}};
    setlines({});
    symxyz(odd);
    symcon();
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Failed to parse symmetry operator number 1"});

    sui.clear();
    std::vector<const char*> full(192, "X,Y,Z; ");
    setlines(full);
    symm[0].matok = 1;
    // Starts a new import with no lines counted as passed over, while the 192 lines already in the
    // record stay.
    resetsymlines();
    // The identity again counts once; another operation past the limit is counted, and said
    // once by the end of the import.
    const double id[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    symxyz(id);
    EXPECT_EQ(symm[0].nsym, 192);
    EXPECT_EQ(symlinesover(), 0);
    const double half[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.5}};
    // The same operation is given twice but counted once, as the "1 line" in the final message
    // shows. Nothing is said at this point; the text waits for saysymlinesover.
    symxyz(half);
    symxyz(half);
    EXPECT_EQ(symm[0].nsym, 192);
    EXPECT_TRUE(sui.texts().empty());
    saysymlinesover();
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"More than 192 symmetry lines - 1 line past the limit was passed over"});
    EXPECT_EQ(symm[0].matok, 1) << "matok is not touched";
}
