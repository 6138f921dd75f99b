// Space-group symbols into crystal records and operator lines back into symbols: dosggroup,
// setupsggroup and xyz2space, over the whole table of settings and on telling cases.
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "symmetry/absences.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/seitz.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgrecord.h"
#include "symmetry/symxyz.h"
#include "symmetry/xyz2space.h"

#include "test_symmetry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives crystal records from symbols and from operator lines, then checks the fields, the
// messages and the reflections they lead to. A test writes fields of the shared record symm[0],
// calls dosggroup, setupsggroup or xyz2space, and reads back symm[0] and the texts collected by
// sui. Because that record outlives a case, the table-driven tests wipe it before filling in the
// next one. The return values differ: dosggroup gives 0 on success, setupsggroup gives 1, and
// xyz2space gives 1 when the lines match a table setting.
class Record : public SymmetryTest {
protected:
    // Cell in degrees, axis system derived as an import does.
    static void setcell(double a, double b, double c, double al, double be, double ga)
    {
        const double v[6] = {a, b, c, al * DEGRAD, be * DEGRAD, ga * DEGRAD};
        // The cell has to be in the record before setisyst runs, since that call gets no arguments
        // and works from the record.
        memcpy(symm[0].cell, v, sizeof v);
        setisyst();
    }
};

// Serves both as the input symbol and as the expected sgnumtxt. Number 14 with extension "b1"
// gives "14:b1", while an empty extension leaves the bare number.
std::string numberText(const T_TabSgNameRow& row)
{
    std::string s = std::to_string(row.Number);
    if (row.Extension[0]) s += std::string(":") + row.Extension;
    return s;
}

// Only the first character decides, and only that character is appended: "2" gives ":2" and "H"
// gives ":H", but "b1" gives nothing because it starts with 'b'. An empty extension reads its
// terminator and also gives nothing.
std::string suffixOf(const char* ext)
{
    return (ext[0] == '1' || ext[0] == '2' || ext[0] == 'H' || ext[0] == 'R') ? std::string(":") + ext[0] : "";
}

// Exact comparison without reducing translations, so 0 and 12 twelfths would count as different.
// Both operands must already hold the same representative.
bool sameMx(const T_RTMx& a, const T_RTMx& b)
{
    return memcmp(a.Rot, b.Rot, sizeof a.Rot) == 0 && memcmp(a.Tr, b.Tr, sizeof a.Tr) == 0;
}

}  // namespace

// Every setting: its number text fills the record, the lines give the setting back, and the
// text form of every operation parses back to the operation.
TEST_F(Record, EverySettingRoundTrips)
{
    int rows = 0;
    // The table ends at the row whose HallSymbol is null. The counter advances with the pointer,
    // so after the loop it equals the number of settings visited.
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row, ++rows) {
        const std::string num = numberText(*row);
        SCOPED_TRACE(num + " " + row->HallSymbol);
        // Without this wipe, a field that dosggroup failed to write could still hold the value of
        // the preceding setting and pass, as neighbouring rows often share a number.
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        // Mode 2 fills both symbol fields, which the checks below rely on. The first message
        // collected, if there is one, explains a failure.
        ASSERT_EQ(dosggroup(num.c_str(), 2, 0, true), 0) << (sui.texts().empty() ? "" : sui.texts()[0]);
        // This is a reference, so after xyz2space the same name shows the rewritten record.
        const _symm& r = symm[0];
        EXPECT_EQ(r.sgnum, row->Number);
        EXPECT_EQ(std::string(r.sgnumtxt), num);
        EXPECT_STREQ(r.hallsym, row->HallSymbol);
        EXPECT_EQ(std::string(r.hmsym), std::string(row->Labels) + suffixOf(row->Extension));
        // Index 0 of a table Hall symbol is the sign position, '-' or a blank, so the lattice
        // letter sits at index 1: 'P' in both "-P 2ybc" and " P 1".
        EXPECT_EQ(r.latlet[0], row->HallSymbol[1]);
        ASSERT_GE(r.nsym, 1);
        EXPECT_STREQ(r.symline[0], "X,Y,Z; ");
        for (int i = 0; i < r.nsym; ++i) {
            const size_t len = strlen(r.symline[i]);
            EXPECT_LE(len, 31u) << r.symline[i];
            // This must hold before the next check, which steps back two characters from the end.
            // A shorter line would make the pointer fall before the buffer.
            ASSERT_GE(len, 2u);
            EXPECT_STREQ(r.symline[i] + len - 2, "; ");
        }

        // Lines back to the setting (the first row with this Hall symbol: a few settings
        // share one); a centre off the origin is reported.
        const T_TabSgNameRow* first = TabSgName;
        while (strcmp(first->HallSymbol, row->HallSymbol) != 0) ++first;
        // Saved by value, because xyz2space works out the flag again in the record that r refers
        // to.
        const int invoff = r.invoff;
        sui.clear();
        // With the symbols and the number erased, whatever appears in them afterwards can only
        // come from the operator lines and the lattice and centre fields, which stay.
        symm[0].hallsym[0] = symm[0].hmsym[0] = symm[0].sgnumtxt[0] = '\0';
        symm[0].sgnum = 0;
        EXPECT_EQ(xyz2space(), 1);
        EXPECT_STREQ(r.hallsym, row->HallSymbol);
        EXPECT_EQ(r.sgnum, row->Number);
        // The search from lines stops at the first row with a given Hall symbol, so the extension
        // may differ from the one put in. The plain number checked above does not, since rows that
        // share operations share the group number.
        EXPECT_EQ(std::string(r.sgnumtxt), numberText(*first));
        EXPECT_EQ(r.invoff, invoff);
        const std::vector<std::string> none, off = {"Off-origin inversion detected"};
        // The whole list is compared, so an additional message fails the test as much as a lacking
        // one.
        EXPECT_EQ(sui.texts(), invoff ? off : none);

        // Every operation of the group, centring and inversion copies included.
        T_SgGroup g;
        // BuildSgGroup fills a group that starts out zeroed. The lists it attaches belong to g
        // until FreeSgGroupLists releases them at the end of the iteration.
        memset(&g, 0, sizeof g);
        SgError = nullptr;
        ASSERT_EQ(BuildSgGroup(&g, row->HallSymbol, 1, 0, false), 0);
        for (int i = 0; i < g.ListCount; ++i) {
            const char* text = RTMx2XYZ(&g.ListSeitzMx[i]);
            ASSERT_NE(text, nullptr);
            // The two extra characters are the "; " that a record line carries after the operator,
            // so this is the same bound of 31 as for symline above.
            EXPECT_LE(strlen(text) + 2, 31u) << text;
            T_RTMx back;
            ASSERT_EQ(ParseSymXYZ(text, &back), 0) << text;
            // The parser reduces translations to one period, so equality also shows that the
            // group's list holds them in reduced form.
            EXPECT_TRUE(sameMx(back, g.ListSeitzMx[i])) << text;
        }
        FreeSgGroupLists(&g);
    }
    // Pins the length of the table: a row lost, or a terminator placed too early, would otherwise
    // just shorten the loop and pass.
    EXPECT_EQ(rows, 530);
}

TEST_F(Record, Number14Fields)
{
    setcell(5, 6, 7, 90, 100, 90);
    symm[0].symsrc = 2;
    // A bare number with several settings resolves to one of them, here "14:b1", the b-unique one.
    ASSERT_EQ(dosggroup("14", 2, 0, true), 0);
    const _symm& r = symm[0];
    EXPECT_EQ(r.sgnum, 14);
    EXPECT_STREQ(r.sgnumtxt, "14:b1");
    EXPECT_STREQ(r.hmsym, "P_21/c = P_1_21/c_1");
    EXPECT_STREQ(r.hallsym, "-P 2ybc");
    EXPECT_EQ(r.acentric, 0);
    EXPECT_EQ(r.invoff, 0);
    EXPECT_STREQ(r.latlet, "P");
    EXPECT_EQ(r.latcode, 1);
    // P 21/c has four operations per primitive cell, but acentric 0 marks a centre at the origin,
    // so the record lists only the identity and the screw axis. The inversion and the glide plane
    // follow from the flag.
    ASSERT_EQ(r.nsym, 2);
    EXPECT_STREQ(r.symline[0], "X,Y,Z; ");
    EXPECT_STREQ(r.symline[1], "-X,1/2+Y,1/2-Z; ");
    EXPECT_EQ(r.symopt, 0) << "the option is the caller's";
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(Record, SymbolFieldsByMode)
{
    // The mode says which symbol field is left alone: 0 keeps hmsym and writes hallsym, 1 keeps
    // hallsym and writes hmsym, 2 writes both. The number text is written in all three.
    struct Case { const char* sym; int mode; const char* hm; const char* hall; const char* num; const char* note; };
    const Case cases[] = {
        {"227", 2, "F_d_-3_m:2", "-F 4vw 2vw 3", "227:2", "origin choice appended"},
        {"R-3", 0, "keep", "-R 3", "148:H", "H-M mode leaves hmsym as typed"},
        {"148", 2, "R_-3:H", "-R 3", "148:H", "hexagonal axes appended"},
        {"-P 3*", 1, "R_-3:R", "keep", "148:R", "Hall mode leaves hallsym"},
        {"14", 2, "P_21/c = P_1_21/c_1", "-P 2ybc", "14:b1", "full label text"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        // A marker text in both fields tells a field that was left alone from one that was
        // written.
        copystr(symm[0].hmsym, "keep");
        copystr(symm[0].hallsym, "keep");
        ASSERT_EQ(dosggroup(c.sym, c.mode, 0, true), 0) << c.note;
        EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_STREQ(symm[0].sgnumtxt, c.num) << c.note;
    }
}

// The record's own symbol, read through its screw axes as subscripts, keeps the table's
// spelling, which the writers write; any other symbol stays as typed.
TEST_F(Record, ScrewAxesAsSubscriptsKeepTheTablesSpelling)
{
    struct Case { const char* sym; const char* hm; const char* note; };
    const Case cases[] = {
        {"P2(1)/c", "P 21/c", "parentheses"},
        {"P 2_1/b 2_1/c 2_1/a", "P 21/b 21/c 21/a", "full symbol with '_'"},
        {"C422_1", "C 4 2 21", "centred cell no table setting has"},
        {"P_4_2_2", "P_4_2_2", "'_' as blanks, as the table's labels write them"},
        {"P 21/c", "P 21/c", "no subscripts"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        copystr(symm[0].hmsym, c.sym);
        // The argument is the record's own field, and that matters: mode 0 leaves hmsym alone when
        // the symbol comes from elsewhere, but here the subscript spelling is replaced in place,
        // "P2(1)/c" becoming "P 21/c".
        ASSERT_EQ(dosggroup(symm[0].hmsym, 0, 0, true), 0) << c.note;
        EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note;
    }
}

TEST_F(Record, SymbolFieldIsItsOwnArgument)
{
    copystr(symm[0].hallsym, "P 21/c");
    // Input and output share one buffer. The symbol has to be read completely before "-P 2ybc" is
    // written over it, or the lookup would work on half-replaced text.
    ASSERT_EQ(dosggroup(symm[0].hallsym, 0, 0, true), 0);
    EXPECT_STREQ(symm[0].hallsym, "-P 2ybc");
}

TEST_F(Record, AllOperationsFillTheLimitExactly)
{
    // The last argument false asks for the operations written out in full. Fm-3m has 48 point
    // operations times 4 lattice points, which makes 192 lines, where true would leave centring
    // and inversion to the record's codes.
    ASSERT_EQ(dosggroup("Fm-3m", 0, 0, false), 0);
    EXPECT_EQ(symm[0].nsym, 192);
    EXPECT_STREQ(symm[0].hallsym, "") << "no canonical symbol without completion";
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(Record, LineLimit)
{
    // Pm-3m has 48 operations on a primitive lattice, so a limit of 47 is passed by exactly one
    // line. The call then fails, but the 47 lines already stored are not rolled back.
    bc.maxsym = 47;
    EXPECT_EQ(dosggroup("Pm-3m", 0, 0, false), 1) << "48 operations";
    EXPECT_EQ(symm[0].nsym, 47) << "lines written so far stay";
    EXPECT_TRUE(sui.shown("Space-group engine - more than 48 symmetry lines"));
}

TEST_F(Record, ChecksAgainstTheCell)
{
    // The flag nonper is applied to all three axes. The expected messages are compared as a full
    // list, so their order counts too.
    struct Case {
        const char* sym;
        double cell[6];
        bool nonper;
        std::vector<std::string> msgs;
        const char* note;
    };
    const std::string axis = "Warning: space group does not match axis type";
    const std::string note2 = "Note - more than one non-90-degree interaxial angle in monoclinic system";
    const std::string uniq = "Monoclinic - Symmetry and unit cell do not agree (unique axis)";
    const std::string rhombcell = "Error - crystal axes are rhombohedral and space group is non-rhombohedral";
    const std::string rhombsg = "Error - space group is rhombohedral and crystal axes are non-rhombohedral";
    // A cell more regular than the group needs is accepted, such as Pbca on a cubic cell, while
    // one less regular gives a warning. Two rows sit on either side of the tolerance for equal
    // edges: 79.99899 against 80 differs by about 1.3 parts in 100,000 and passes, 4.01 against 4
    // differs by 1 in 400 and does not.
    const Case cases[] = {
        {"P21/c", {5, 6, 7, 90, 100, 90}, false, {}, "b-unique group on a b-unique cell"},
        {"P21/c", {5, 6, 7, 90, 90, 100}, false, {uniq}, "only gamma differs: unique axis c"},
        {"P21/c", {5, 6, 7, 90, 100, 95}, false, {axis, note2}, "two angles off 90"},
        {"P21/c", {5, 6, 7, 90, 100, 95}, true, {}, "not periodic along any axis"},
        {"P1", {5, 5, 5, 90, 90, 90}, false, {}, "triclinic group on a cubic cell: P 1 fits every cell"},
        {"P1", {1, 1, 1, 90, 90, 90}, false, {}, "P 1 on unit Cartesian axes (a new structure)"},
        {"P1", {5, 5, 5, 80, 80, 80}, false, {rhombcell}, "P 1 on rhombohedral axes: only the rhombohedral check"},
        {"P1", {4, 4, 6, 90, 90, 120}, false, {}, "P 1 on hexagonal axes"},
        {"P21/c", {5, 6, 7, 90, 90, 90}, false, {}, "monoclinic group on a right-angled cell"},
        {"Pbca", {5, 5, 5, 90, 90, 90}, false, {}, "orthorhombic group on a cubic cell"},
        {"P4/mmm", {5, 5, 5, 90, 90, 90}, false, {}, "tetragonal group on a cubic cell"},
        {"P4/mmm", {5, 6, 7, 90, 90, 90}, false, {axis}, "tetragonal group, a and b unequal"},
        {"Fm-3m", {5, 5, 7, 90, 90, 90}, false, {axis}, "cubic group on a tetragonal cell"},
        {"Pbca", {4, 4, 6, 90, 90, 120}, false, {axis}, "orthorhombic group on hexagonal axes"},
        {"Pbca", {5, 6, 7, 90, 90, 90}, false, {}, "orthorhombic"},
        {"P4/mmm", {5, 5, 7, 90, 90, 90}, false, {}, "tetragonal"},
        {"Fm-3m", {5, 5, 5, 90, 90, 90}, false, {}, "cubic"},
        {"Fm-3m", {1, 1, 1, 90, 90, 90}, false, {}, "cubic with unit edge is cubic"},
        {"P6/mmm", {4, 4, 6, 90, 90, 120}, false, {}, "hexagonal"},
        {"R-3", {4, 4, 6, 90, 90, 120}, false, {}, "trigonal on hexagonal axes"},
        {"R-3:R", {5, 5, 5, 80, 80, 80}, false, {}, "rhombohedral on rhombohedral axes"},
        {"R-3", {5, 5, 5, 80, 80, 80}, false, {rhombcell}, "hexagonal setting on rhombohedral axes"},
        {"R-3:R", {4, 4, 6, 90, 90, 120}, false, {rhombsg}, "rhombohedral setting on hexagonal axes"},
        {"P6/mmm", {4, 4, 6, 90, 90, 90}, false, {axis}, "hexagonal group, tetragonal cell"},
        {"R 3:H", {80, 79.99899, 40, 90, 90, 120.0004}, false, {},
         "the crystal cell of six-decimal SCALE records (hexr_h3.pdb): equal to a part in ten thousand"},
        {"P 61", {80, 79.99899, 40, 90, 90, 120.0004}, false, {}, "hexagonal, the same cell"},
        {"P6/mmm", {4, 4.01, 6, 90, 90, 120}, false, {axis}, "edges a quarter percent apart: no hexagonal cell"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        // This has to follow the wipe, which would clear the cell and the axis system derived from
        // it.
        setcell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        for (int i = 0; i < 3; ++i) symm[0].nonper[i] = c.nonper;
        double before[6];
        memcpy(before, symm[0].cell, sizeof before);
        // A mismatch between group and cell only produces messages; the call still returns 0 and
        // the group is set.
        EXPECT_EQ(dosggroup(c.sym, 0, 0, true), 0) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
        // A byte comparison, so even a tiny adjustment of nearly equal edges or of 120.0004
        // degrees would show.
        EXPECT_EQ(memcmp(before, symm[0].cell, sizeof before), 0) << c.note << ": cell untouched";
    }
}

TEST_F(Record, Failures)
{
    EXPECT_EQ(dosggroup("P 5", 0, 0, true), 1);
    // Asserted rather than expected, because the next lines index the first event.
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].text, "Space-group symbol not found in Int. Tables list");
    EXPECT_EQ(sui.events[0].caption, "Message");

    sui.clear();
    // The same text fails differently by mode. Mode 0 looks it up among the table's symbols, while
    // mode 1 reads it as a Hall symbol and stops at the 5-fold axis, which no lattice allows.
    EXPECT_EQ(dosggroup("P 5", 1, 0, true), 1);
    EXPECT_TRUE(sui.shown("Error: Illegal 5-fold rotation"));
}

TEST_F(Record, HallSymbolOutsideTheTable)
{
    // Groups that are no tabulated setting. A table setting with its origin moved keeps the
    // number of its type; no H-M symbol and no number of the group held before stays.
    struct Case { const char* hall; int sgnum; const char* num; const char* msg; int nsym; const char* note; };
    // The numbers in brackets are origin shifts in twelfths, so (0 0 1) moves the origin by c/12.
    // The messages print the Hall symbol without its leading blank. C 1 counts one operation
    // because the centring is carried by the lattice code and not by a line of its own.
    const Case cases[] = {
        {" P 2 2 (1 1 1)", 16, "16",
         "Space group 16 with its origin shifted - no setting of the table: "
         "Hall symbol P 2 2 (1 1 1), no H-M symbol",
         4,
         "P 2 2 2 with its origin at 1/12, 1/12, 1/12"},
        {" P 32 2\" (0 0 1)", 154, "154",
         "Space group 154 with its origin shifted - no setting of the table: "
         "Hall symbol P 32 2\" (0 0 1), no H-M symbol",
         6,
         "P 32 2 1 with its origin at c/12"},
        {" C 1", 1, "1", "Space group 1 on other axes - no setting of the table: Hall symbol C 1, no H-M symbol", 1,
         "no table setting, no shift: a centred cell of P 1"},
        {" C 1 (1 0 0)", 1, "1", "Space group 1 on other axes - no setting of the table: Hall symbol C 1, no H-M symbol",
         1, "a shift that the canonical symbol drops (the centring alone is no table setting)"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        // Fields of an unrelated group are planted first, so a stale symbol or number would be
        // caught.
        copystr(symm[0].hmsym, "P_21/c = P_1_21/c_1");
        copystr(symm[0].sgnumtxt, "14:b1");
        symm[0].sgnum = 14;
        // A group outside the table is still a valid result: the call returns 0 and the message
        // only informs.
        EXPECT_EQ(dosggroup(c.hall, 1, 0, true), 0) << c.note;
        EXPECT_TRUE(sui.shown(c.msg)) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note << ": no number of another group stays";
        EXPECT_STREQ(symm[0].sgnumtxt, c.num) << c.note;
        EXPECT_STREQ(symm[0].hmsym, "") << c.note;
        EXPECT_EQ(symm[0].nsym, c.nsym) << c.note;
    }
}

TEST_F(Record, LongLivedGroup)
{
    copystr(symm[0].sgnumtxt, "14");
    // The source code goes with the field that holds the symbol: 2 is used here with sgnumtxt
    // filled, 0 further down with hmsym filled.
    symm[0].symsrc = 2;
    ASSERT_EQ(setupsggroup(), 1);
    // A result other than 0, of either sign, means the reflection is systematically absent. The
    // screw axis along b removes 0k0 with k odd, the c glide removes h0l with l odd, and 1 1 1
    // falls under neither rule.
    EXPECT_GT(testhkl(0, 1, 0), 0) << "screw axis";
    EXPECT_LT(testhkl(1, 0, 1), 0) << "glide, centre at the origin";
    EXPECT_EQ(testhkl(1, 1, 1), 0);
    ASSERT_EQ(setupsggroup(), 1) << "a second set-up releases the first group";
    killsggroup();
    // A second release in a row has to be harmless and still leave the list pointer null.
    killsggroup();
    EXPECT_EQ(MySgGroup.ListSeitzMx, nullptr);

    copystr(symm[0].hmsym, "Q 1");
    symm[0].symsrc = 0;
    EXPECT_EQ(setupsggroup(), 0);
    EXPECT_TRUE(sui.shown("Space-group symbol not found in Int. Tables list"));
    killsggroup();
}

TEST_F(Record, LongLivedGroupOfOwnLines)
{
    // The precession absences of a record with lines of its own and no table symbol (P 32 2 1
    // with its origin at c/12): the screw axis along c forbids 00l unless l = 3n.
    setlines({"X,Y,Z; ", "-Y,X-Y,2/3+Z; ", "Y-X,-X,1/3+Z; ", "Y,X,1/6-Z; ", "X-Y,-Y,1/2-Z; ", "-X,Y-X,5/6-Z; "});
    symm[0].acentric = 1;
    symm[0].latcode = LAT_P;
    // Selects the record's own lines as the source of the group. The record has no symbol set
    // here, so a lookup by symbol would have nothing to find.
    symm[0].symopt = SYMOPT_CUSTOM;
    symm[0].symsrc = 0;
    ASSERT_EQ(setupsggroup(), 1);
    EXPECT_TRUE(sui.texts().empty());
    EXPECT_GT(testhkl(0, 0, 1), 0);
    EXPECT_GT(testhkl(0, 0, 2), 0);
    // The 3-fold screw shifts by 2/3 along c, so l = 3 gives a phase of two whole turns and the
    // reflection survives, while l = 1 and l = 2 give fractions of a turn. Moving the origin does
    // not change this.
    EXPECT_EQ(testhkl(0, 0, 3), 0);
    EXPECT_EQ(testhkl(1, 0, 1), 0);
    killsggroup();
}

TEST_F(Record, LinesToGroup)
{
    const char* p21c[] = {"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "};
    // The third and fourth lines are the first two combined with the inversion at the origin, so
    // this lists in full what p21c expresses with acentric 0.
    const char* both[] = {"X,Y,Z; ", "-X,1/2+Y,1/2-Z; ", "-X,-Y,-Z; ", "X,1/2-Y,1/2+Z; "};
    // The last two lines repeat the first two with 1/2, 1/2, 0 added, which is C centring written
    // out as operators.
    const char* ccent[] = {"X,Y,Z; ", "-X,Y,-Z; ", "1/2+X,1/2+Y,+Z; ", "1/2-X,1/2+Y,-Z; "};
    // P 32 2 1 with its origin at c/12 (as a lattice search may leave it).
    const char* p3221s[] = {"X,Y,Z; ",    "-Y,X-Y,2/3+Z; ", "Y-X,-X,1/3+Z; ",
                            "Y,X,1/6-Z; ", "X-Y,-Y,1/2-Z; ", "-X,Y-X,5/6-Z; "};
    const std::string shifted =
        "Space group 154 with its origin shifted - no setting of the table: "
        "Hall symbol P 32 2\" (0 0 1), no H-M symbol";
    const std::string centric = "Incorrect centric/acentric detected";
    const std::string invalid = "Space-group symmetry operations apparently invalid";
    const std::string inv = "Inversion center detected - do you want to remove extra operators?";
    const std::string cq = "C lattice centering detected - do you want to remove extra operators?";
    struct Case {
        std::vector<const char*> lines;
        int acentric;
        int latcode;
        std::vector<int> answers;
        int result;
        const char* hall;
        const char* hm;
        int sgnum;
        const char* num;
        int nsym;
        std::vector<std::string> msgs;
        const char* note;
    };
    // A removal question halves the list from 4 to 2 lines on yes and leaves it at 4 on no. The
    // complaint about invalid operations does not stop the search: those cases still return 1 with
    // symbols filled in. The H-M text is the part after '=' in the table label, where dosggroup in
    // mode 2 stores the full label.
    const Case cases[] = {
        {{p21c, p21c + 2}, 0, 1, {}, 1, "-P 2ybc", "P_1_21/c_1", 14, "14:b1", 2, {}, "P21/c lines, centric"},
        {{both, both + 4}, 1, 1, {UI_NO}, 1, "-P 2ybc", "P_1_21/c_1", 14, "14:b1", 4, {inv, centric, invalid},
         "both halves kept: told, symbols all the same"},
        {{both, both + 4}, 1, 1, {UI_YES}, 1, "-P 2ybc", "P_1_21/c_1", 14, "14:b1", 2, {inv},
         "inversion images removed at the user's word"},
        {{ccent, ccent + 4}, 1, 1, {UI_YES}, 1, " C 2y", "C_1_2_1", 5, "5:b1", 2, {cq}, "C centring removed"},
        {{ccent, ccent + 4}, 1, 1, {UI_NO}, 1, " C 2y", "C_1_2_1", 5, "5:b1", 4, {cq, invalid},
         "lines widen the lattice themselves"},
        {{}, 1, 1, {}, 1, " P 1", "P_1", 1, "1", 0, {invalid}, "no lines: P 1, one operation"},
        {{p3221s, p3221s + 6}, 1, 1, {}, 0, " P 32 2\" (0 0 1)", "", 154, "154", 6, {shifted},
         "a table setting with its origin shifted: its own Hall symbol and the number of its type"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        // Replies must be queued before xyz2space runs, because it asks its question during the
        // call.
        for (int a : c.answers) sui.answers.push_back(a);
        setlines(c.lines);
        symm[0].acentric = c.acentric;
        symm[0].latcode = c.latcode;
        // The letter is P throughout, even for the lines with C centring, so the C in the expected
        // symbols has to be found from the lines.
        copystr(symm[0].latlet, "P");
        // A result of 0 does not mean that nothing was stored: the shifted group still gets its
        // Hall symbol, type number and number text.
        EXPECT_EQ(xyz2space(), c.result) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_STREQ(symm[0].sgnumtxt, c.num) << c.note;
        EXPECT_EQ(symm[0].nsym, c.nsym) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
    }
}

TEST_F(Record, LinesWithCentringCodes)
{
    // S and T centring come from the lattice code alone; P 1 with them is no table setting, but
    // a centred cell of P 1 all the same.
    struct Case { int latcode; const char* hall; const char* note; };
    // The vectors are in twelfths: (4,4,8) is 1/3, 1/3, 2/3 and (4,8,4) is 1/3, 2/3, 1/3.
    const Case cases[] = {
        {LAT_C, " C 1", "C vectors added"},
        {LAT_S, " S 1", "S vectors (4,4,8), (8,8,4)"},
        {LAT_T, " T 1", "T vectors (4,8,4), (8,4,8)"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        setlines({"X,Y,Z; "});
        symm[0].acentric = 1;
        symm[0].latcode = c.latcode;
        // The table symbol of P 1 is planted so that its removal can be seen. The number 1 is
        // correct for the type and has to survive.
        copystr(symm[0].hmsym, "P_1");
        symm[0].sgnum = 1;
        EXPECT_EQ(xyz2space(), 0) << c.note;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
        EXPECT_EQ(symm[0].sgnum, 1) << c.note << ": the type of P 1, not its table symbol";
        EXPECT_STREQ(symm[0].hmsym, "") << c.note;
        // The message shows the Hall symbol without its leading blank, hence the offset of one.
        EXPECT_TRUE(sui.shown(std::string("Space group 1 on other axes - no setting of the table: Hall symbol ")
                              + (c.hall + 1) + ", no H-M symbol"))
            << c.note;
    }
}

TEST_F(Record, LinesThatFail)
{
    struct Case { const char* line; const char* msg; const char* note; };
    // Repeating the shear gives X+2Y, X+3Y and so on without coming back to the identity, so no
    // finite group results. In the parse messages operators are counted from 1 with the identity
    // included, and the closing "; " is dropped. A shift of 0.3 is 3.6 twelfths, too far from 4.
    const Case cases[] = {
        {"X+Y,Y,Z; ", "The operator lines X,Y,Z; X+Y,Y,Z form no space group (they generate no crystallographic group)",
         "shear is no crystallographic operation"},
        {"X,Y; ", "Failed to parse symmetry operator number 2: X,Y", "two components"},
        {"X,Y,Z+0.3; ", "Failed to parse symmetry operator number 2: X,Y,Z+0.3", "translation off the twelfths"},
    };
    for (const Case& c : cases) {
        memset(&symm[0], 0, sizeof symm[0]);
        sui.clear();
        setlines({"X,Y,Z; ", c.line});
        symm[0].acentric = 1;
        symm[0].latcode = 1;
        copystr(symm[0].hallsym, "old");
        copystr(symm[0].hmsym, "old");
        // A leftover error from earlier work must not be reported as the outcome of this call.
        SgError = "pending from before";
        EXPECT_EQ(xyz2space(), 0) << c.note;
        EXPECT_TRUE(sui.shown(c.msg)) << c.note;
        // One line that does not parse gives one message, not one from every search.
        EXPECT_EQ(sui.texts().size(), 1u) << c.note;
        // On failure the earlier symbols stay, unlike a group outside the table, where the H-M
        // symbol is emptied.
        EXPECT_STREQ(symm[0].hallsym, "old") << c.note;
        EXPECT_STREQ(symm[0].hmsym, "old") << c.note;
    }
}

TEST_F(Record, OffOriginInversion)
{
    // P -1 with its centre at 1/4, 1/4, 1/4 and both operators listed.
    setlines({"X,Y,Z; ", "1/2-X,1/2-Y,1/2-Z; "});
    symm[0].acentric = 1;
    symm[0].latcode = 1;
    // The group is P -1, but no table setting has its centre there, so the result is 0. Off-origin
    // settings that the table does hold return 1 with the same message.
    EXPECT_EQ(xyz2space(), 0);
    EXPECT_EQ(symm[0].invoff, 1);
    EXPECT_TRUE(sui.shown("Off-origin inversion detected"));
}
