// Finishing an import: atoms merged, warnings, cell, axis system and lattice, the choice
// between operator lines and symbols, the P1 fallback and the format rules.
#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared setup for the import tests. A test plays the part of a file reader: it fills the summary
// s, adds operator lines with addxyz() and atoms with atom(), then calls endimport() and checks
// the symmetry record symm[0], the atom list and the messages that sui collected. Options and
// summary fields must be set between SetUp() and endimport(), because SetUp() puts them back to
// their defaults.
class End : public ::testing::Test {
protected:
    ScriptedUi sui;
    _lsymm s{};
    // Also called by hand at the top of each table loop, so that every case starts from a zeroed
    // summary, fresh atom storage and the lines-first option. It contains no sui.clear(), so a
    // loop that compares the exact list of messages clears them itself after this call.
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        wxgen.impsymsrc = 0;
        setimpno(3);
        initimport(0);
        allocatom(20);
        s = _lsymm{};
        s.acentric = 1;
    }
    // sui is a member of the fixture and dies with it, so the global pointer to it must be dropped
    // here.
    void TearDown() override { setUi(nullptr); }

    // Takes edges and angles as a file gives them, the angles in degrees; endimport() stores them
    // in symm[0].cell[3] to [5] in radians. Setting cellfound is what makes the cell count: a test
    // that never calls this gets the unit cube and a message.
    void cell(double a, double b, double c, double al, double be, double ga)
    {
        s.cell[0] = a;
        s.cell[1] = b;
        s.cell[2] = c;
        s.angle[0] = al;
        s.angle[1] = be;
        s.angle[2] = ga;
        s.cellfound = 1;
    }
    // Adds a site with one fully occupied occupant. The label goes into both the site and its
    // occupant, because after a merge the second atom survives only as an occupant and is
    // recognised by that label. Call it after SetUp(), which allocates the atom storage.
    void atom(const char* label, double x, double y, double z)
    {
        _impat a{};
        copystr(a.at.label, label);
        copystr(a.at.sub[0].label, label);
        a.at.xyz[0] = x;
        a.at.xyz[1] = y;
        a.at.xyz[2] = z;
        a.at.nsub = 1;
        a.at.sub[0].sof = 1.0;
        a.at.itf = -1;
        addat(a, label, "");
    }
};

}  // namespace

// The space-group number is the only symmetry given, so symsrc must be 2, the code for a number.
// Missing atoms bring a message but must not keep group 14 and its operations out of the record.
TEST_F(End, NoAtomsStillAssignsTheSymmetry)
{
    cell(5, 6, 7, 90, 100, 90);
    s.sgnum = 14;
    endimport(false, s);
    EXPECT_TRUE(sui.shown("No atoms found in import file"));
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_EQ(symm[0].symsrc, 2);
    EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP);
    EXPECT_GT(symm[0].nsym, 1);
}

// Order of precedence when no operator lines are given: Hall symbol, then Hermann-Mauguin symbol,
// then number. The first case makes the sources disagree: P 1 2/m 1 is group 10 while the Hall
// symbol is group 14, so a result of 14 can only come from the Hall symbol.
TEST_F(End, SymbolSources)
{
    struct Case {
        const char* hall;
        const char* hm;
        int sgnum;
        // Expected symsrc: 0 for the H-M symbol, 1 for the Hall symbol, 2 for the number.
        int src;
        int wantnum;
        bool fails;
        const char* note;
    };
    const Case cases[] = {
        {"-P 2ybc", "P 1 2/m 1", 0, 1, 14, false, "the Hall symbol wins"},
        {"", "  P 21/c  ", 0, 0, 14, false, "H-M symbol, blanks trimmed"},
        {"", "", 14, 2, 14, false, "number alone"},
        {"", "", 231, 2, 0, true, "231 is tried and fails in the engine"},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(5, 6, 7, 90, 100, 90);
        copystr(s.hallsym, c.hall);
        copystr(s.hmsym, c.hm);
        s.sgnum = c.sgnum;
        atom("A1", 0.1, 0.2, 0.3);
        // A symbol of no group, without lines to stand in, leaves the structure in P1.
        EXPECT_TRUE(endimport(false, s)) << c.note;
        // The messages are not cleared in this loop, so keep the failing case last; a passing case
        // placed after it could still find this text.
        EXPECT_EQ(sui.shown("Space-group assignment failed"), c.fails) << c.note;
        if (!c.fails) {
            EXPECT_EQ(symm[0].symsrc, c.src) << c.note;
            EXPECT_EQ(symm[0].sgnum, c.wantnum) << c.note;
        } else {
            // Space-group numbers end at 230. With both symbols empty, the number that was tried
            // takes the symbol's place in the message.
            EXPECT_TRUE(sui.shown(
                "The symbol 231 names no space group and the file gives no operator lines - P1 is used"))
                << c.note;
            EXPECT_STREQ(symm[0].hmsym, "P1") << c.note;
            EXPECT_EQ(symm[0].nsym, 1) << c.note;
            EXPECT_EQ(bc.inatcnt, 1) << c.note << ": the atom is kept";
        }
    }
}

// The record must be complete after the fallback: both symbols and the number text are filled in,
// not just the operations, so that later code does not meet a half-empty symmetry.
TEST_F(End, P1Fallback)
{
    // Neither a symbol nor lines: P1, and the reason said.
    cell(5, 6, 7, 90, 90, 90);
    atom("A1", 0.1, 0.2, 0.3);
    wxgen.impsymsrc = 1;
    endimport(false, s);
    EXPECT_TRUE(sui.shown("Insufficient information to assign symmetry - default P1 will be used"));
    EXPECT_STREQ(symm[0].hmsym, "P1");
    EXPECT_STREQ(symm[0].hallsym, "P 1");
    EXPECT_STREQ(symm[0].sgnumtxt, "1");
    EXPECT_EQ(symm[0].symopt, 0);
}

TEST_F(End, LinesWithoutASymbolAreUsedWhateverTheOption)
{
    // The option asks for the symbol, but the file gave only lines: they are its symmetry,
    // not P1.
    cell(5, 6, 7, 90, 90, 90);
    addxyz("x,y,z");
    addxyz("-x,-y,-z");
    atom("A1", 0.1, 0.2, 0.3);
    wxgen.impsymsrc = 1;
    // addxyz() is not handed the summary, so the presence of lines has to be reported in s
    // separately.
    s.opsfound = 1;
    endimport(false, s);
    EXPECT_FALSE(sui.shown("Insufficient information to assign symmetry - default P1 will be used"));
    EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM);
    // The identity and the inversion together are P -1, number 2, found from the lines alone since
    // no symbol or number was given.
    EXPECT_EQ(symm[0].sgnum, 2);
    EXPECT_STRNE(symm[0].hmsym, "P1");
}

TEST_F(End, LinesChooseTheSettingOfTheSymbol)
{
    // With the symbol as source, a symbol that leaves the setting open takes the setting of
    // the file's lines of the same group; lines of another group leave the symbol alone.
    struct Case {
        const char* hm;
        double cell[6];
        std::vector<const char*> lines;
        int sgnum;
        // Compared character by character, so the leading blank of the symbols without a minus
        // sign is part of the expected text.
        const char* hall;
        const char* note;
    };
    const Case cases[] = {
        {"P n n n", {6, 7, 8, 90, 90, 90},
         {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "1/2-x,1/2-y,1/2-z", "1/2+x,1/2+y,1/2-z", "1/2+x,1/2-y,1/2+z",
          "1/2-x,1/2+y,1/2+z"},
         48, " P 2 2 -1n", "origin choice 1 from the lines"},
        {"P n n n", {6, 7, 8, 90, 90, 90}, {}, 48, "-P 2ab 2bc", "no lines: the table's setting"},
        {"R -3", {5, 5, 5, 55.3, 55.3, 55.3}, {"x,y,z", "z,x,y", "y,z,x", "-x,-y,-z", "-z,-x,-y", "-y,-z,-x"}, 148,
         "-P 3*", "rhombohedral axes from the lines"},
        {"R -3", {5, 5, 5, 55.3, 55.3, 55.3}, {}, 148, "-P 3*", "rhombohedral axes from the cell"},
        {"P 21/c", {5, 6, 7, 90, 100, 90}, {"x,y,z", "-x,-y,-z"}, 14, "-P 2ybc", "lines of another group"},
        {"P 32 2 1", {4.9, 4.9, 5.4, 90, 90, 120},
         {"x,y,z", "-y,x-y,z+2/3", "-x+y,-x,z+1/3", "y,x,-z+1/6", "x-y,-y,-z+1/2", "-x,-x+y,-z+5/6"}, 154,
         " P 32 2\" (0 0 1)", "origin shifted by the lines: their own Hall symbol, the number of the type"},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        copystr(s.hmsym, c.hm);
        for (const char* l : c.lines) addxyz(l);
        // The flag follows the table, so that a case with an empty list looks like a file that
        // gave no lines at all.
        s.opsfound = c.lines.empty() ? 0 : 1;
        atom("A1", 0.1, 0.2, 0.3);
        wxgen.impsymsrc = 1;
        endimport(false, s);
        EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
    }
}

TEST_F(End, RhombohedralCellNamesTheRhombohedralSetting)
{
    // A bare R symbol on a rhombohedral cell, with the file's lines kept beside it or assigned
    // from it: the record's symbol names the rhombohedral axes, and the message says so once.
    const std::string msg = "Rhombohedral cell: space group R -3 c taken in its rhombohedral-axes setting (R -3 c:R)";
    const std::vector<const char*> rlines = {"x,y,z", "z,x,y", "y,z,x", "1/2-y,1/2-x,1/2-z", "1/2-x,1/2-z,1/2-y",
                                             "1/2-z,1/2-y,1/2-x"};
    struct Case {
        int option;
        std::vector<const char*> lines;
        int symopt;
        const char* note;
    };
    // The symbol and its message must be the same on all three paths; only symopt tells whether
    // the file's lines or the group of the symbol supplied the operations.
    const Case cases[] = {
        {0, rlines, SYMOPT_CUSTOM, "the file's lines kept, the symbol beside them"},
        {1, rlines, SYMOPT_SPACEGROUP, "symbol as source, lines of the same setting"},
        {0, {}, SYMOPT_SPACEGROUP, "symbol alone"},
    };
    for (const Case& c : cases) {
        SetUp();
        sui.clear();
        cell(7.6, 7.6, 7.6, 70.1, 70.1, 70.1);
        copystr(s.hmsym, "R -3 c");
        // The six lines are rotations only, while R -3 c on rhombohedral axes has twelve
        // operations. With acentric at 0 the inversion supplies the other half, so the lines still
        // match number 167; with SetUp's value of 1 they would stand for a group without a centre.
        s.acentric = 0;
        for (const char* l : c.lines) addxyz(l);
        s.opsfound = c.lines.empty() ? 0 : 1;
        atom("O1", 0.1, 0.2, 0.3);
        wxgen.impsymsrc = c.option;
        endimport(false, s);
        EXPECT_EQ(symm[0].symopt, c.symopt) << c.note;
        EXPECT_STREQ(symm[0].hmsym, "R -3 c:R") << c.note;
        EXPECT_EQ(symm[0].sgnum, 167) << c.note;
        // Comparing the whole list, not just searching it, proves that the message comes once and
        // that nothing else is said. This relies on the clear() above.
        EXPECT_EQ(sui.texts(), std::vector<std::string>{msg}) << c.note;
    }
}

// The first argument of endimport() lets a reader insist on its lines: when it is true, they win
// even with the option set to the symbol. Lines and symbol describe the same group here, so the
// choice shows only in symopt and no message is due.
TEST_F(End, OperatorsOrSymbol)
{
    struct Case {
        int option;     // 0 positions as xyz, 1 symbol
        bool prefer;    // the reader prefers its lines
        int symopt;
        const char* note;
    };
    const Case cases[] = {
        {0, false, SYMOPT_CUSTOM, "option xyz: the lines"},
        {1, true, SYMOPT_CUSTOM, "option symbol, SHELX-like reader: still the lines"},
        {1, false, SYMOPT_SPACEGROUP, "option symbol, CIF-like reader: the symbol"},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(5, 6, 7, 90, 100, 90);
        copystr(s.hmsym, "P 21/c");
        addxyz("x,y,z");
        addxyz("-x,y+1/2,-z+1/2");
        addxyz("-x,-y,-z");
        addxyz("x,-y+1/2,z+1/2");
        s.opsfound = 1;
        atom("A1", 0.1, 0.2, 0.3);
        wxgen.impsymsrc = c.option;
        endimport(c.prefer, s);
        EXPECT_EQ(symm[0].symopt, c.symopt) << c.note;
        if (c.symopt == SYMOPT_CUSTOM) {
            EXPECT_EQ(symm[0].nsym, 4) << c.note;
            EXPECT_EQ(symm[0].matok, 1) << c.note;
        }
        // The text after << is evaluated only when the check fails, that is when there is at least
        // one message, so texts()[0] is not reached on an empty list.
        EXPECT_TRUE(sui.texts().empty()) << c.note << ": " << sui.texts()[0];
    }
}

// The reverse of naming operations from a symbol: the four lines are the whole of P 21/c, so
// number 14 is recognised from them and a symbol is filled in although the file gave none.
TEST_F(End, LinesWithoutASymbolAreNamed)
{
    cell(5, 6, 7, 90, 100, 90);
    addxyz("x,y,z");
    addxyz("-x,y+1/2,-z+1/2");
    addxyz("-x,-y,-z");
    addxyz("x,-y+1/2,z+1/2");
    s.opsfound = 1;
    atom("A1", 0.1, 0.2, 0.3);
    endimport(false, s);
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_NE(symm[0].hmsym[0], '\0');
}

TEST_F(End, LinesOfTheIdentityAloneGiveWayToTheSymbol)
{
    // The identity alone (here twice) under a symbol of another group: the group of the
    // symbol, with a message; under P 1 the lines stay.
    struct Case {
        const char* hm;
        int sgnum, symopt;
        // Null means that no message at all may appear, which is checked against an empty list.
        const char* msg;
    };
    const Case cases[] = {
        {"P 21/c", 14, SYMOPT_SPACEGROUP,
         "The operator lines of the file are only the identity - the space group of its symbol P 21/c is used"},
        {"P 1", 1, SYMOPT_CUSTOM, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        sui.clear();
        cell(6, 7, 8, 90, 100, 90);
        copystr(s.hmsym, c.hm);
        addxyz("x,y,z");
        addxyz("x,y,z");
        s.opsfound = 1;
        atom("A1", 0.1, 0.2, 0.3);
        EXPECT_TRUE(endimport(false, s)) << c.hm;
        if (c.msg) EXPECT_TRUE(sui.shown(c.msg)) << c.hm;
        else EXPECT_EQ(sui.texts(), std::vector<std::string>{}) << c.hm;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.hm;
        EXPECT_EQ(symm[0].symopt, c.symopt) << c.hm;
    }
}

TEST_F(End, LinesOfNoGroupGiveWayToTheSymbolOrToP1)
{
    // What the operator lines are decides: kept when they form a group (the symbol of another
    // group is said not to be used), else the group of the file's symbol, else P1 with the atom
    // as listed. A symbol of no group gives way to lines of a group. Every case ends with the
    // four positions of P 21/c in the cell, or with the one position of P1.
    static const char* const p21c[] = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
    // Not closed: the inversion applied to the third line gives x,-y-1/2,z-1/2, which is
    // x,1/2-y,1/2+z up to whole cells. That is the operation the messages below name as lacking.
    static const char* const open3[] = {"x,y,z", "-x,-y,-z", "-x,y+1/2,-z+1/2"};
    // The last line has only two of its three components, so it cannot be read; the other three
    // alone would be the unclosed set above.
    static const char* const badline[] = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2"};
    // A shift by half of b is a lattice vector only with a suitable centring; the P lattice has
    // whole translations only. Being a single line does not make it count as the identity.
    static const char* const noidentity[] = {"x,y+1/2,z"};
    static const char* const identity[] = {"x,y,z"};
    const std::string notfound = "Space-group symbol not found in Int. Tables list";
    const std::string failed = "Space-group assignment failed";
    struct Case {
        std::vector<const char*> lines;
        const char* symbol;
        int symsrc;   // the import option: 0 lines first, 1 the symbol first
        bool grouped;   // the structure keeps a group of the file, else it is P1
        int symopt;
        std::vector<std::string> texts;   // every message, in order
        const char* note;
    };
    // The order of trial shows in the messages. With symsrc 1 the unknown symbol is looked up
    // first, so the two lookup messages come before the one that states the outcome. With symsrc 0
    // the lines are judged first, and the same bad symbol is mentioned only inside the single
    // closing message, as in the last case.
    const Case cases[] = {
        {{std::begin(p21c), std::end(p21c)}, "P 21/c", 0, true, SYMOPT_CUSTOM, {}, "lines of the symbol's group"},
        {{std::begin(identity), std::end(identity)}, "P 21/c", 0, true, SYMOPT_SPACEGROUP,
         {"The operator lines of the file are only the identity - the space group of its symbol P 21/c is used"},
         "the identity alone"},
        {{std::begin(open3), std::end(open3)}, "P 21/c", 0, true, SYMOPT_SPACEGROUP,
         {"The file's operator lines x,y,z; -x,-y,-z; -x,y+1/2,-z+1/2 lack X,1/2-Y,1/2+Z of the group they "
          "generate - the space group of its symbol P 21/c is used"},
         "lines short of their group, with a symbol"},
        {{std::begin(open3), std::end(open3)}, "", 0, false, SYMOPT_SPACEGROUP,
         {"The file's operator lines x,y,z; -x,-y,-z; -x,y+1/2,-z+1/2 lack X,1/2-Y,1/2+Z of the group they "
          "generate, and it names no space group - P1 is used"},
         "lines short of their group, no symbol"},
        {{std::begin(p21c), std::end(p21c)}, "P 21", 0, true, SYMOPT_CUSTOM,
         {"The operator lines of the file form space group 14, not the group 4 of its symbol P 21 - the lines are "
          "used, the symbol is not"},
         "lines of another group than the symbol's"},
        {{std::begin(badline), std::end(badline)}, "P 21/c", 0, true, SYMOPT_SPACEGROUP,
         {"The file's operator line 4 \"x,-y+1/2\" does not parse - the space group of its symbol P 21/c is used"},
         "a line that does not parse: one message naming it"},
        {{std::begin(noidentity), std::end(noidentity)}, "P 21/c", 0, true, SYMOPT_SPACEGROUP,
         {"The file's operator line 1 \"x,y+1/2,z\" is no translation of the P lattice - the space group of its "
          "symbol P 21/c is used"},
         "one line, a translation of no lattice vector"},
        {{std::begin(p21c), std::end(p21c)}, "P 21/q", 1, true, SYMOPT_CUSTOM,
         {notfound, failed, "The symbol P 21/q names no space group - the operator lines of the file are used"},
         "a symbol of no group, lines of a group"},
        {{}, "P 21/q", 1, false, SYMOPT_SPACEGROUP,
         {notfound, failed, "The symbol P 21/q names no space group and the file gives no operator lines - P1 is used"},
         "a symbol of no group, no lines"},
        {{std::begin(open3), std::end(open3)}, "P 21/q", 1, false, SYMOPT_SPACEGROUP,
         {notfound, failed,
          "The symbol P 21/q names no space group and the file's operator lines x,y,z; -x,-y,-z; -x,y+1/2,-z+1/2 "
          "lack X,1/2-Y,1/2+Z of the group they generate - P1 is used"},
         "a symbol of no group, lines of none"},
        {{std::begin(open3), std::end(open3)}, "P 21/q", 0, false, SYMOPT_SPACEGROUP,
         {"The file's operator lines x,y,z; -x,-y,-z; -x,y+1/2,-z+1/2 lack X,1/2-Y,1/2+Z of the group they "
          "generate, and its symbol P 21/q names no space group - P1 is used"},
         "lines of no group, a symbol of none"},
    };
    for (const Case& c : cases) {
        SetUp();
        impbegin();
        sui.clear();
        cell(6, 7, 8, 90, 100, 90);
        copystr(s.hmsym, c.symbol);
        for (const char* l : c.lines) addxyz(l);
        s.opsfound = c.lines.empty() ? 0 : 1;
        wxgen.impsymsrc = c.symsrc;
        atom("A1", 0.1, 0.2, 0.3);
        EXPECT_TRUE(endimport(false, s)) << c.note;
        EXPECT_EQ(sui.texts(), c.texts) << c.note;
        EXPECT_EQ(symm[0].symopt, c.symopt) << c.note;
        // Every grouped case ends in 14, including the one whose symbol is P 21, group 4, because
        // there the lines form P 21/c and win.
        EXPECT_EQ(symm[0].sgnum, c.grouped ? 14 : 1) << c.note;
        if (!c.grouped) {
            EXPECT_STREQ(symm[0].hmsym, "P1") << c.note;
        }
        // Fills the cell from the record to check the operations themselves and not only their
        // name. The atom at 0.1, 0.2, 0.3 lies on no symmetry element, so the count of positions
        // equals the number of operations: 4 for P 21/c, 1 for P1.
        bc.irec = 0;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
        EXPECT_EQ(bc.uccnt, c.grouped ? 4 : 1) << c.note;
    }
    impbegin();
}

// The bare symbol on its own would give the table's setting, origin choice 2, so the number text
// has to come from the lines: 48:1. A plain 48 from the file agrees with the group but says
// nothing of the setting, and must not replace that text.
TEST_F(End, NumberOfASymbolWithLinesComesFromTheLines)
{
    // Origin choice 1 of P n n n under the bare symbol; the file gave no number.
    static const char* const pnnn1[] = {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z",
                                         "1/2-x,1/2-y,1/2-z", "1/2+x,1/2+y,1/2-z", "1/2+x,1/2-y,1/2+z",
                                         "1/2-x,1/2+y,1/2+z"};
    struct Case {
        std::vector<const char*> lines;
        int given;   // the number the file gives beside its symbol, 0 none
        int sgnum;
        const char* numtxt;
        const char* note;
    };
    const Case cases[] = {
        {{std::begin(pnnn1), std::end(pnnn1)}, 0, 48, "48:1", "the setting of the lines, not of the symbol"},
        {{std::begin(pnnn1), std::end(pnnn1)}, 48, 48, "48:1", "a number of the lines' group: their setting's text"},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(6, 7, 8, 90, 90, 90);
        copystr(s.hmsym, "P n n n");
        s.sgnum = c.given;
        for (const char* l : c.lines) addxyz(l);
        s.opsfound = 1;
        atom("A1", 0.1, 0.2, 0.3);
        endimport(false, s);
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_STREQ(symm[0].sgnumtxt, c.numtxt) << c.note;
        EXPECT_STREQ(symm[0].hmsym, "P n n n") << c.note << ": the file's symbol is kept";
        // Stops the test if the count is wrong, since the loop below indexes both lists with the
        // same k. The lines must come back in their own order and spelling, 1/2-x and not -x+1/2.
        ASSERT_EQ(symm[0].nsym, static_cast<int>(c.lines.size())) << c.note;
        for (size_t k = 0; k < c.lines.size(); ++k) EXPECT_STREQ(symm[0].symline[k], c.lines[k]) << c.note;
        EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM) << c.note;
    }
}

TEST_F(End, LinesWithACentringOfTheirOwnKeepTheirLattice)
{
    // The lattice the symbol's first letter gives completes lines of a primitive group; lines
    // that list a group with its own centring keep their lattice, so the cell is filled with
    // the group the lines form (the one the message names), never with a third group of the
    // lines and the symbol's centring.
    static const char* const amm2[] = {"x,y,z", "-x,-y,z", "-x,y,z", "x,-y,z",
                                        "x,y+1/2,z+1/2", "-x,-y+1/2,z+1/2", "-x,y+1/2,z+1/2", "x,-y+1/2,z+1/2"};
    static const char* const pmmm[] = {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x,-y,-z", "x,y,-z", "x,-y,z", "-x,y,z"};
    // C m m m written out in full: the eight lines of P m m m and the same eight moved by
    // 1/2,1/2,0, sixteen in all.
    std::vector<const char*> cmmm(std::begin(pmmm), std::end(pmmm));
    static const char* const cshift[] = {"x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z", "-x+1/2,y+1/2,-z", "x+1/2,-y+1/2,-z",
                                          "-x+1/2,-y+1/2,-z", "x+1/2,y+1/2,-z", "x+1/2,-y+1/2,z", "-x+1/2,y+1/2,z"};
    cmmm.insert(cmmm.end(), std::begin(cshift), std::end(cshift));
    // The 32 lines of F m m m: those of P m m m under each F centring.
    static const char* const fshift[4][3] = {
        {"", "", ""}, {"", "+1/2", "+1/2"}, {"+1/2", "", "+1/2"}, {"+1/2", "+1/2", ""}};
    // Owns the text that the const char* list below points into, so it must outlive that list. The
    // pointers are taken only after the last push_back, because growing the vector could move the
    // strings.
    static std::vector<std::string> fmmmtext;
    if (fmmmtext.empty())
        for (const auto& t : fshift)
            for (const char* l : pmmm) {
                const std::string op(l);
                std::string line;
                // Cuts the line at its commas and adds the shift to each component: -x,y,-z with
                // the shift 0,1/2,1/2 becomes -x,y+1/2,-z+1/2. For the third component find()
                // returns npos, so substr() takes the rest of the line, and the value then stored
                // in from is not used again.
                for (size_t k = 0, from = 0; k < 3; ++k) {
                    const size_t comma = op.find(',', from);
                    line += op.substr(from, comma - from) + t[k] + (k < 2 ? "," : "");
                    from = comma + 1;
                }
                fmmmtext.push_back(line);
            }
    std::vector<const char*> fmmm;
    for (const std::string& l : fmmmtext) fmmm.push_back(l.c_str());
    // Nine lines that are not closed: P m m m with the A centring generates the 16 operations of A
    // m m m, so seven are lacking. This is the case in which the symbol's lattice is needed again:
    // F completes the set to 8 x 4 = 32.
    std::vector<const char*> pmmmA(std::begin(pmmm), std::end(pmmm));
    pmmmA.push_back("x,y+1/2,z+1/2");
    struct Case {
        const char* hm;
        std::vector<const char*> lines;
        int readerlat;   // the lattice code the reader gave, 0 none
        int latcode, sgnum, nops;
        const char* wanthm;   // the record's symbol: that of the group its lines form
        const char* msg;
        const char* note;
    };
    // nops is the number of point operations times the centring points. The A m m 2 lines give 4 x
    // 2 = 8 on their own. When the reader itself gave lattice code 4, C is combined with the A
    // centring in the lines, which yields all F centrings: 4 x 4 = 16 and group 42, while latcode
    // stays at the reader's 4.
    const Case cases[] = {
        {"C m m 2", {std::begin(amm2), std::end(amm2)}, 0, 2, 38, 8, "A m m 2",
         "The operator lines of the file form space group 38, not the group 35 of its symbol C m m 2 - the lines are "
         "used, the symbol is not",
         "A m m 2 lines under C m m 2: theirs, 8 operations (F-centred 16 with the C centring)"},
        {"C m m m", {std::begin(pmmm), std::end(pmmm)}, 0, 4, 65, 16, "C m m m", nullptr,
         "P m m m lines beside C m m m: the symbol's C completes them"},
        {"C m m m", cmmm, 0, 4, 65, 16, "C m m m", nullptr, "every operation of C m m m listed: the symbol's C adds none"},
        {"C m m 2", {std::begin(amm2), std::end(amm2)}, 4, 4, 42, 16, "F m m 2",
         "The operator lines of the file form space group 42, not the group 35 of its symbol C m m 2 - the lines are "
         "used, the symbol is not",
         "a lattice the reader gave stays"},
        {"C m m m", fmmm, 0, 5, 69, 32, "F m m m",
         "The operator lines of the file form space group 69, not the group 65 of its symbol C m m m - the lines are "
         "used, the symbol is not",
         "F m m m lines beside a C symbol: the letter and symbol of F m m m, not the C the import did not use"},
        {"F m m m", pmmmA, 0, 5, 69, 32, "F m m m", nullptr,
         "P m m m lines and one centring beside F m m m: alone they lack operations of their group (A m m m), so the "
         "symbol's F lattice is put back and completes them"},
    };
    for (const Case& c : cases) {
        SetUp();
        sui.clear();
        cell(5, 6, 7, 90, 90, 90);
        copystr(s.hmsym, c.hm);
        s.latcode = c.readerlat;
        for (const char* l : c.lines) addxyz(l);
        s.opsfound = 1;
        // A general position, off every mirror and axis of these groups, so that no two operations
        // give the same point and the count in the cell equals nops.
        atom("A1", 0.1123, 0.2345, 0.3456);
        ASSERT_TRUE(endimport(false, s)) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        // The code is an index into this string: 1 is P, 2 is A, 4 is C, 5 is F. The letter is
        // checked only where the import chose the lattice itself.
        if (c.readerlat == 0) { EXPECT_EQ(symm[0].latlet[0], "?PABCFIR"[c.latcode]) << c.note; }
        EXPECT_STREQ(symm[0].hmsym, c.wanthm) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM) << c.note;
        if (c.msg) EXPECT_EQ(sui.texts(), std::vector<std::string>{c.msg}) << c.note;
        else EXPECT_EQ(sui.texts(), std::vector<std::string>{}) << c.note;
        bc.irec = 0;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
        EXPECT_EQ(bc.uccnt, c.nops) << c.note << ": positions of the general atom in the cell";
    }
}

TEST_F(End, CellWithoutVolumeEndsTheImport)
{
    struct Case {
        double cell[6];
        bool real;
        const char* note;
    };
    // A real cell needs positive edges and a positive value of 1 - cos²al - cos²be - cos²ga + 2
    // cos al cos be cos ga. For 100, 110, 120 this is about 0.54. For 60, 60, 150 it is 1 - 0.25 -
    // 0.25 - 0.75 - 0.43, about -0.68, although each angle is possible by itself.
    const Case cases[] = {
        {{5, 5, 8, 90, 90, 120}, true, "hexagonal"},
        {{5, 6, 7, 100, 110, 120}, true, "triclinic"},
        {{5, 5, 8, 0, 90, 120}, false, "an angle of 0"},
        {{5, 6, 7, 60, 60, 150}, false, "angles whose cosines give a negative squared volume"},
        {{5, 6, 7, 90, 180, 90}, false, "a flat angle"},
        {{5, 0, 7, 90, 90, 90}, false, "an edge of 0"},
        {{5, -6, 7, 90, 90, 90}, false, "a negative edge"},
    };
    for (const Case& c : cases) {
        SetUp();
        sui.clear();
        cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        // The check is tested directly as well as through endimport(), which must return the same
        // verdict.
        EXPECT_EQ(importcellreal(s.cell, s.angle), c.real) << c.note;
        atom("A1", 0.1, 0.2, 0.3);
        copystr(s.hmsym, "P 1");
        EXPECT_EQ(endimport(false, s), c.real) << c.note;
        const double* r = symm[0].cell;
        if (c.real) {
            EXPECT_DOUBLE_EQ(r[0], c.cell[0]) << c.note;
            EXPECT_NEAR(r[5], c.cell[5] * wxgen.degrad, 1e-12) << c.note;
            EXPECT_FALSE(impfailed()) << c.note;
        } else {
            // Refused with one message, and nothing after it; the cell is not handed on.
            ASSERT_EQ(sui.texts().size(), 1u) << c.note;
            // rfind() with start 0 looks only at the beginning of the text, so this tests the
            // prefix. The size check above has to be an ASSERT because texts()[0] needs an entry.
            EXPECT_EQ(sui.texts()[0].rfind("Import stopped: ", 0), 0u) << c.note;
            EXPECT_TRUE(impfailed()) << c.note;
            // The record still holds the edge of the unit cube, so the refused cell was not copied
            // before it was checked.
            EXPECT_DOUBLE_EQ(r[0], 1.0) << c.note;
        }
    }
}

TEST_F(End, CellAndAxes)
{
    // No cell: the unit cube stays.
    s.sgnum = 1;
    atom("A1", 0.1, 0.2, 0.3);
    endimport(false, s);
    EXPECT_TRUE(sui.shown("Unit-cell not found - Cartesian axes will be used"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(symm[0].cell[k], 1.0);
        EXPECT_DOUBLE_EQ(symm[0].cell[3 + k], 90.0 * DEGRAD);
    }

    struct Case {
        double al;
        // What the reader says about the axes: 2 for rhombohedral, 1 for not rhombohedral, 0 to
        // let the cell decide.
        int rhombcode;
        int crsys;
        const char* hm;
        int rhombax;
        int latcode;
        const char* latlet;
        const char* note;
    };
    // Equal edges with three equal angles of 80 count as rhombohedral, but equal angles of 90 do
    // not, as the I 41/a case shows. On rhombohedral axes the cell is primitive, so an R symbol
    // then gives lattice P; only when code 1 clears the flag does the letter R become the lattice.
    const Case cases[] = {
        {90, 2, 0, "P 4/m m m", 1, LAT_P, "P", "code 2 sets the flag and makes the lattice P"},
        {80, 1, 0, "R -3 m", 0, LAT_R, "R", "code 1 clears the flag the cell gave"},
        {80, 0, 0, "R -3 m", 1, LAT_P, "P", "rhombohedral cell: flag from the cell"},
        {90, 0, 0, "I 41/a", 0, LAT_I, "I", "lattice from the symbol's letter"},
        {90, 0, 5, "c 2/c", 0, LAT_C, "C", "lower-case letter"},
    };
    for (const Case& c : cases) {
        SetUp();
        cell(5, 5, 5, c.al, c.al, c.al);
        copystr(s.hmsym, c.hm);
        s.rhombcode = c.rhombcode;
        s.crsys = c.crsys;
        atom("A1", 0.1, 0.2, 0.3);
        // The lines keep the symbol the reader gave, so the lattice is endimport's own.
        addxyz("x,y,z");
        s.opsfound = 1;
        endimport(false, s);
        EXPECT_EQ(symm[0].rhombax, c.rhombax) << c.note;
        EXPECT_EQ(symm[0].latcode, c.latcode) << c.note;
        EXPECT_STREQ(symm[0].latlet, c.latlet) << c.note;
        // Checked only when the reader named an axis system, since 0 means that it gave none.
        if (c.crsys) {
            EXPECT_EQ(symm[0].axsys, c.crsys) << c.note;
        }
        EXPECT_NEAR(symm[0].cell[3], c.al * DEGRAD, 1e-12) << c.note;
    }
}

// The distance is measured from the site that stays, not from the atoms merged into it: Ni1 is
// only 0.0002 from Co1 but 0.0006 from Fe1, and it remains separate. Element does not matter; Co1
// becomes the second occupant of the Fe1 site.
TEST_F(End, DuplicatePositionsBecomeOccupants)
{
    cell(5, 5, 5, 90, 90, 90);
    s.sgnum = 1;
    atom("Fe1", 0.1, 0.2, 0.3);
    atom("Co1", 0.1004, 0.2, 0.3);    // within 0.0005: the same site
    atom("Ni1", 0.1006, 0.2, 0.3);    // 0.0006 away: a site of its own
    endimport(false, s);
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(inat[0][0].nsub, 2);
    EXPECT_STREQ(inat[0][0].sub[1].label, "Co1");
    EXPECT_STREQ(inat[0][1].label, "Ni1");
    EXPECT_TRUE(sui.shown("Duplicate atoms (multiple occupancies?) are being consolidated"));
}

TEST_F(End, Warnings)
{
    cell(5, 5, 5, 90, 90, 90);
    s.sgnum = 1;
    s.cartsym = 1;
    // The name is set because the message quotes it.
    copystr(s.fname, "mol.mqz");
    s.polymer[1] = 1;
    atom("A1", 0, 0, 0);
    endimport(false, s);
    EXPECT_TRUE(sui.shown("This file uses Cartesian symmetry, from the file mol.mqz - this symmetry will be ignored"));
    EXPECT_TRUE(sui.shown("This structure is drawn by QUARN as a polymer or molecule - may not be suitable as a crystal"));

    SetUp();
    cell(5, 5, 5, 90, 90, 90);
    s.sgnum = 1;
    s.kindcode = 6;
    atom("A1", 0, 0, 0);
    endimport(false, s);
    EXPECT_TRUE(sui.shown("This structure is drawn by QUARN as a polymer or molecule - may not be suitable as a crystal"));
}

// In the rescaled formats the stored occupancy includes the site's share of the general position.
// The factor is group order over positions of the site: P -1 has 2 operations and the atom at the
// origin 1 position, so 1.0 becomes 2.0. The other formats keep the value as read.
TEST_F(End, OccupanciesRescaledForRefinementFormatsOnly)
{
    struct Case {
        int fmt;
        double sof;
        const char* note;
    };
    const Case cases[] = {
        {2, 2.0, "SHELX"}, {4, 2.0, "DBWS"}, {14, 2.0, "FULLPROF"}, {3, 1.0, "CIF"}, {6, 1.0, "ICSD"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Must follow SetUp(), which selects format 3.
        setimpno(c.fmt);
        cell(5, 6, 7, 80, 85, 95);
        copystr(s.hmsym, "P -1");
        atom("A1", 0, 0, 0);   // on the inversion centre: 1 position of the 2 the group has
        endimport(false, s);
        EXPECT_DOUBLE_EQ(inat[0][0].sub[0].sof, c.sof) << c.note;
    }
}

// The title passes from the summary to the global record even though the file gave no cell.
TEST_F(End, TitleFromTheSummary)
{
    copystr(s.title, "my structure");
    s.sgnum = 1;
    atom("A1", 0, 0, 0);
    endimport(false, s);
    EXPECT_STREQ(bc.title, "my structure");
}
