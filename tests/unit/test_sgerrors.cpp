// Every message of the space-group engine from a case that raises it, and the rule that the
// first error of a sequence of calls is the one kept.
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Raises the engine's messages in two ways and compares the text left in the global SgError.
// Faulty symbols go through BuildSgGroup, while internal guards are tripped by closures that spoil
// a freshly reset record and then call the engine directly. The last test lets a second failure
// follow a first and checks that the message and its buffer stay put. Since a pending error is
// kept, SgError has to be cleared before a case runs, or the case would be judged by an older
// message.
struct GroupHolder {
    T_SgGroup g;
    // The lists hang off pointers in the record, so these start as null; the destructor then frees
    // them even when an ASSERT leaves the test early.
    GroupHolder() { memset(&g, 0, sizeof g); }
    ~GroupHolder() { FreeSgGroupLists(&g); }
};

T_RTMx smx(std::initializer_list<int> rot, int t0, int t1, int t2)
{
    T_RTMx m;
    int i = 0;
    // There is no bound on i: rot must hold exactly nine values, row by row. The translations
    // below are in twelfths, so 6 is half a cell edge.
    for (int v : rot) m.Rot[i++] = v;
    m.Tr[0] = t0;
    m.Tr[1] = t1;
    m.Tr[2] = t2;
    return m;
}

// Stores an operation directly, bypassing the closure, with its classification.
void put(T_SgGroup& g, const T_RTMx& m)
{
    // Needs lists that ResetSgGroup has already set up, and a free slot, because the capacity in
    // ListMax is not consulted here.
    g.ListSeitzMx[g.ListCount] = m;
    memset(&g.ListRotMxInfo[g.ListCount], 0, sizeof(T_RotMxInfo));
    // The return value is dropped on purpose of the cases below: a matrix that is no rotation,
    // such as a shear, must still get into the list.
    GetRotMxInfo(m.Rot, &g.ListRotMxInfo[g.ListCount]);
    g.ListCount++;
}

const std::initializer_list<int> One = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::initializer_list<int> MinusOne = {-1, 0, 0, 0, -1, 0, 0, 0, -1};

struct HallCase {
    const char* text;
    // 1 reads the text as a Hall symbol, 0 looks it up as a table name.
    int mode;
    const char* message;
    const char* note;
};

// Numbers behind the change-of-basis rows: 108*108*108 = 1259712, and with coefficients in
// twelfths the determinant is 1296 cubed = 2176782336, just above the 2147483647 of a 32-bit int.
// Dividing by 12 on three axes gives 12*12*12 = 1728 cells. For x+1000*y the 2-fold about y turns
// x into -x+2000*y, so the operations pass the limit of 1000 although the input itself does not.
const HallCase HallCases[] = {
    {"P 2k", 1, "Error: Illegal character in Hall symbol", "k is no symbol character"},
    {"P 2 (0 0 1) 2", 1, "Error: Illegal character in Hall symbol", "nothing may follow the shift"},
    {"X 2", 1, "Error: Illegal lattice code", "unknown lattice letter"},
    {"P 5", 1, "Error: Illegal 5-fold rotation", "order 5"},
    {"P 2 4", 1, "Error: Illegal generator or need explicit axis symbol", "no default axis for a later 4"},
    {"P 4\"", 1, "Error: Illegal generator or need explicit axis symbol", "no 4-fold with that direction"},
    {"P 3 21", 1, "Error: Screw for non-principal direction", "2-fold after 3 defaults to the apostrophe"},
    {"P 1 (0 0 0 1)", 1, "Error: Too much origin shift values", "four values"},
    {"P 1 (0 0 0)(0 0 0)", 1, "Error: Too much origin shift values", "second shift"},
    {"P 1 (0 0)", 1, "Error: Missing origin shift values", "two values"},
    {"P 1 (0 0 7)", 1, "Error: Illegal origin shift value", "digit above 6"},
    {"P 1 (0 --1 0)", 1, "Error: Illegal origin shift value", "two signs"},
    {"", 1, "Error: Lattice type not specified", "empty"},
    {" - ", 1, "Error: Lattice type not specified", "centre sign only"},
    {"P 6 4x", 1, "Error: Generators produce non-crystallographic operation", "6 about z with 4 about x"},
    {"P 1u", 1, "Error: Illegal lattice translation", "a quarter is no centring"},
    {"C 1n", 1, "Error: Illegal lattice translation", "C widens only to F"},
    {"P 2\"", 1, "Error: Can't determine crystal system", "monoclinic without a principal 2-fold"},
    {"P 2\" 2z", 1, "Error: Can't build generator list", "orthorhombic with one principal 2-fold"},
    {"Q21/q", 0, "Space-group symbol not found in Int. Tables list", "unknown name"},
    {"P 1 (108*x,108*y,108*z)", 1,
     "Error: Change of basis in Hall symbol asks for a cell of 1/1259712 of the volume, beyond the 192 operations of a "
     "record",
     "a determinant in twelfths beyond an int"},
    {"P 1 (-1000*x,-1000*y,-1000*z)", 1,
     "Error: Change of basis in Hall symbol asks for a cell of 1/1000000000 of the volume, beyond the 192 operations "
     "of a record",
     "the largest coefficients the parser takes"},
    {"P 1 (x/12,y/12,z/12)", 1,
     "Error: Change of basis in Hall symbol asks for a cell of 1728 times the volume, beyond the 192 operations of a "
     "record",
     "1728 centring translations"},
    {"P 1 (1001*x,y,z)", 1, "Error: Change of basis in Hall symbol has a number beyond 1000", "coefficient too large"},
    {"-P 2ybc (x+1000*y,y,z)", 1,
     "Error: Change of basis in Hall symbol gives operations with coefficients beyond 1000",
     "unimodular, its operations with 2000*y"},
};

TEST(SgErrors, HallSymbolsAndLookUp)
{
    for (const auto& c : HallCases) {
        GroupHolder h;
        SgError = nullptr;
        EXPECT_EQ(BuildSgGroup(&h.g, c.text, c.mode, 0, true), -1) << c.text << " (" << c.note << ")";
        // A missing error is compared as an empty text, which no row expects, so it fails here.
        EXPECT_STREQ(SgError ? SgError : "", c.message) << c.text << " (" << c.note << ")";
    }
    SgError = nullptr;
}

struct DirectCase {
    const char* message;
    // Gets a record that has just been reset. Results of the engine calls are mostly ignored; the
    // verdict is the message found afterwards.
    std::function<void(T_SgGroup&)> run;
    const char* note;
};

const T_LatticeInfo* oddLattice()
{
    // Static, because the record stores just the pointer and reads it after this function has
    // returned. The single zero vector makes the lattice behave as a primitive one, leaving the
    // letter as the fault.
    static const int vec[1][3] = {{0, 0, 0}};
    static const T_LatticeInfo q = {'Q', 1, vec};
    return &q;
}

TEST(SgErrors, GuardsOnBrokenRecords)
{
    const DirectCase cases[] = {
        {"Internal Error: Allocated space for ListSeitzMx too small",
         [](T_SgGroup& g) {
             // A 4-fold generates four operations, so a capacity of 2 runs out during closure.
             // Lowering ListMax leaves the real allocation untouched.
             g.ListMax = 2;
             T_RTMx four = smx({0, -1, 0, 1, 0, 0, 0, 0, 1}, 0, 0, 0);
             Add2ListSeitzMx(&g, &four);
         },
         "list capacity below a group's size"},
        {"Error: Illegal SeitzMx in list",
         [](T_SgGroup& g) {
             put(g, smx(One, 0, 0, 0));
             put(g, smx(MinusOne, 0, 0, 0));
             put(g, smx({2, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 0, 0));
             // Slot 2 is the matrix of determinant 2. Giving it the identity's classification
             // makes the info list look sound, so the error has to come from the matrix itself.
             g.ListRotMxInfo[2] = g.ListRotMxInfo[0];
             // The closure would have noted the inversion; put does not, so the flag is set by
             // hand.
             g.CentreFlag = 1;
             CompleteSgGroup(&g, true);
         },
         "determinant neither 1 nor -1"},
        {"Internal Error: FindXtalSystem(): Corrupt ListRotMxInfo",
         [](T_SgGroup& g) {
             put(g, smx(One, 0, 0, 0));
             // Planted after put, since no integer matrix in three dimensions has order 5 and
             // classification could not yield it.
             g.ListRotMxInfo[0].Order = 5;
             FindXtalSystem(&g);
         },
         "order 5 in the info list"},
        {"Internal Error: BuildHSym(): Empty generator list",
         [](T_SgGroup& g) {
             put(g, smx(One, 0, 0, 0));
             BuildHSym(&g);
         },
         "no generators"},
        {"Internal Error: BuildHSym(): Corrupt GetRotMxInfo()",
         [](T_SgGroup& g) {
             // The determinant is 1, yet no power of a shear returns to the identity, so
             // GetRotMxInfo gives it order 0.
             put(g, smx({1, 1, 0, 0, 1, 0, 0, 0, 1}, 0, 0, 0));
             g.GenCount = 1;
             g.GenIndex[0] = 0;
             BuildHSym(&g);
         },
         "a shear as generator"},
        {"Internal Error: BuildHSym(): MaxLenHallSymbol too small",
         [](T_SgGroup& g) {
             // Four mirrors with long translations and an origin shift: 45 characters.
             put(g, smx({0, 1, 0, 1, 0, 0, 0, 0, 1}, 9, 6, 3));
             g.GenCount = 4;
             g.OriginShift[0] = g.OriginShift[1] = g.OriginShift[2] = 1;
             BuildHSym(&g);
             // A symbol that does not fit must not leave a truncated text behind.
             EXPECT_STREQ(g.HallSymbol, "");
         },
         "symbol longer than its field"},
        {"Error: Can't build Hall Symbol",
         [](T_SgGroup& g) {
             // A 3-fold with a twelfth perpendicular to its axis: no shift of the table helps.
             T_RTMx three = smx({0, -1, 0, 1, -1, 0, 0, 0, 1}, 1, 0, 0);
             // Inside a lambda an ASSERT leaves just the lambda; the message check in the loop
             // still runs.
             ASSERT_EQ(Add2ListSeitzMx(&g, &three), 0);
             CompleteSgGroup(&g, true);
         },
         "translation not writable with Hall letters"},
        {"Internal Error: Input/Output HallSymbol mismatch:  P 1 <>  P 2y",
         [](T_SgGroup& g) {
             T_RTMx two = smx({-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 0, 0);
             ASSERT_EQ(Add2ListSeitzMx(&g, &two), 0);
             // Row 0 is P 1 while the operations give P 2y. The message names the row's symbol
             // first, and the double blanks come from the blank that starts a symbol without a
             // centre sign.
             g.TabRow = &TabSgName[0];
             CompleteSgGroup(&g, true);
         },
         "table row does not match the built symbol"},
        {"Internal Error: Illegal lattice code",
         [](T_SgGroup& g) {
             g.Lattice = oddLattice();
             put(g, smx(One, 0, 0, 0));
             CompleteSgGroup(&g, true);
         },
         "lattice letter outside the nine"},
    };
    for (const auto& c : cases) {
        GroupHolder h;
        // Has to precede the closure: put writes straight into the lists, which are null until
        // now.
        ASSERT_EQ(ResetSgGroup(&h.g), 0);
        SgError = nullptr;
        c.run(h.g);
        EXPECT_STREQ(SgError ? SgError : "", c.message) << c.note;
    }
    SgError = nullptr;
}

TEST(SgErrors, FirstErrorWins)
{
    GroupHolder a, b, c;
    SgError = nullptr;
    EXPECT_EQ(BuildSgGroup(&a.g, "P 5", 1, 0, true), -1);
    // This build fails for its own reason and still reports -1, though its message is dropped in
    // favour of the earlier one.
    EXPECT_EQ(BuildSgGroup(&b.g, "X 1", 1, 0, true), -1);
    EXPECT_STREQ(SgError, "Error: Illegal 5-fold rotation");

    // A later mismatch neither replaces the pending message nor rewrites the message buffer.
    SgError = nullptr;
    ASSERT_EQ(ResetSgGroup(&c.g), 0);
    T_RTMx two = smx({-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0, 0, 0);
    ASSERT_EQ(Add2ListSeitzMx(&c.g, &two), 0);
    c.g.TabRow = &TabSgName[0];
    // A marker: a mismatch text formatted into the buffer would overwrite it, even if SgError
    // itself were left alone.
    strcpy(SgErrorBuffer, "earlier");
    // Made pending after the set-up, so that the calls above are checked without an error in the
    // way.
    SetSgError("Error: Illegal lattice translation");
    EXPECT_EQ(CompleteSgGroup(&c.g, true), -1);
    EXPECT_STREQ(SgError, "Error: Illegal lattice translation");
    EXPECT_STREQ(SgErrorBuffer, "earlier");
    SgError = nullptr;
}

}  // namespace
