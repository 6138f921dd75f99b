// The one builder of a symbol's group: every operation of each kind of setting (centrings,
// origin choices, hexagonal and rhombohedral axes, monoclinic cell choices), looked up or read
// as a Hall symbol, and asked without a trace in the engine's message or the record's lattice.
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"
#include "symmetry/symbolgroup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

T_RTMx translation(int x, int y, int z) { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {x, y, z}}; }

TEST(SymbolGroup, EverySettingHasTheOperationsOfItsGroup)
{
    struct Case {
        const char* text;
        int mode;          // 1 Hall, 0 looked up
        size_t order;      // operations modulo the cell
        int type;
        bool inversion;    // the inversion at the origin is one of them
        int centring[3];   // a centring vector (twelfths) among them; all zero for none asked
        const char* note;
    };
    const Case cases[] = {
        {"P 1 21/c 1", 0, 4, 14, true, {0, 0, 0}, "primitive, centric: the inversion the engine's list leaves out"},
        {"P 1 21/n 1", 0, 4, 14, true, {0, 0, 0}, "monoclinic cell choice 2"},
        {"C 1 2/c 1", 0, 8, 15, true, {6, 6, 0}, "C centring"},
        {"I 1 2/a 1", 0, 8, 15, true, {6, 6, 6}, "monoclinic cell choice 3: I centring"},
        {"A 1 2/n 1", 0, 8, 15, true, {0, 6, 6}, "monoclinic cell choice 2: A centring"},
        {"F d -3 m:1", 0, 192, 227, false, {0, 6, 6}, "origin choice 1: the centre off the origin"},
        {"F d -3 m:2", 0, 192, 227, true, {6, 0, 6}, "origin choice 2: the centre at the origin"},
        {"I 41/a m d:1", 0, 32, 141, false, {6, 6, 6}, "origin choice 1 of a centred tetragonal group"},
        {"R -3:H", 0, 18, 148, true, {8, 4, 4}, "hexagonal axes: the R centring"},
        {"R -3:R", 0, 6, 148, true, {0, 0, 0}, "rhombohedral axes: primitive"},
        {"R 3 2:H", 0, 18, 155, false, {4, 8, 8}, "acentric on hexagonal axes"},
        {"C 1", 0, 2, 1, false, {6, 6, 0}, "a centring the table has no row for"},
        {"230", 0, 96, 230, true, {6, 6, 6}, "a number"},
        {"-P 2ybc", 1, 4, 14, true, {0, 0, 0}, "a Hall symbol"},
        {" F 4 2 3", 1, 96, 209, false, {6, 6, 0}, "a Hall symbol with its leading blank, F centring"},
        {"-R 3", 1, 18, 148, true, {4, 8, 8}, "a Hall symbol on hexagonal axes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + ": " + c.note);
        OpSet ops;
        int type = -1;
        ASSERT_TRUE(symbolgroup(c.text, c.mode, 0, ops, &type));
        EXPECT_EQ(ops.size(), c.order);
        EXPECT_EQ(type, c.type);
        EXPECT_TRUE(ops.contains(OpSet::identity()));
        EXPECT_EQ(ops.hasinversion(), c.inversion);
        const T_RTMx t = translation(c.centring[0], c.centring[1], c.centring[2]);
        if (OpSet::puretranslation(t)) { EXPECT_TRUE(ops.contains(t)); }
        // The operations form a group, each once modulo the cell.
        OpSet closed;
        ASSERT_TRUE(ops.close(closed));
        EXPECT_TRUE(closed == ops);
        // The set builds the group of the same type again.
        EXPECT_EQ(opsgrouptype(ops), c.type);
    }
}

TEST(SymbolGroup, EveryTableRowBuildsItsOwnNumber)
{
    // A row's Hall symbol and its number with the setting ("14:b2") name one setting: the same
    // operations, of the type the table gives.
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        const std::string named = std::to_string(r->Number) + (r->Extension[0] ? std::string(":") + r->Extension : "");
        SCOPED_TRACE(std::string(r->HallSymbol) + " / " + named);
        OpSet hall, looked;
        int halltype = 0, lookedtype = 0;
        ASSERT_TRUE(symbolgroup(r->HallSymbol, 1, 0, hall, &halltype));
        ASSERT_TRUE(symbolgroup(named, 0, 0, looked, &lookedtype));
        EXPECT_TRUE(hall == looked);
        EXPECT_EQ(halltype, r->Number);
        EXPECT_EQ(lookedtype, r->Number);
        EXPECT_EQ(hall.hasinversion(), r->HallSymbol[0] == '-');
    }
}

TEST(SymbolGroup, TheTwoOriginChoicesAndTheTwoAxesAreOtherOperations)
{
    OpSet one, two, hex, rho;
    ASSERT_TRUE(symbolgroup("F d -3 m:1", 0, 0, one));
    ASSERT_TRUE(symbolgroup("F d -3 m:2", 0, 0, two));
    EXPECT_FALSE(one == two);
    ASSERT_TRUE(symbolgroup("R -3:H", 0, 0, hex));
    ASSERT_TRUE(symbolgroup("R -3:R", 0, 0, rho));
    EXPECT_FALSE(hex == rho);
    // A symbol that names a setting by its full name is the same group.
    OpSet shortname, full;
    ASSERT_TRUE(symbolgroup("P 21/c", 0, 0, shortname));
    ASSERT_TRUE(symbolgroup("P 1 21/c 1", 0, 0, full));
    EXPECT_TRUE(shortname == full);
}

TEST(SymbolGroup, AskedWithoutATrace)
{
    bc.irec = 0;
    copystr(symm[0].latlet, "P");
    symm[0].latcode = LAT_P;
    SgError = nullptr;
    const std::string toolong(70, 'P');
    struct Case {
        const char* text;
        int mode;
        bool built;
    };
    const Case cases[] = {
        {"X 1", 0, false},   {"P 5", 1, false}, {"", 0, false},
        {toolong.c_str(), 0, false},
        {" F 4 2 3", 1, true},   // the Hall parser writes its lattice into the current record
        {"-I 4bd 2c 3", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OpSet ops;
        int type = -1;
        EXPECT_EQ(symbolgroup(c.text, c.mode, 0, ops, &type), c.built);
        if (!c.built) {
            EXPECT_TRUE(ops.empty());
            EXPECT_EQ(type, 0);
        }
        EXPECT_EQ(SgError, nullptr);
        EXPECT_STREQ(symm[0].latlet, "P");
        EXPECT_EQ(symm[0].latcode, LAT_P);
    }
}

}  // namespace
