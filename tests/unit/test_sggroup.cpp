// Space-group generation and completion: rotation classification, operation counts and centre
// flags before and after completion, lattice widening, off-origin centres, default axes, and the
// lattice written into the current crystal record.
#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"
#include "symmetry/hallsymbol.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/sgtypes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks space groups built from Hall symbols and names against known counts, flags and symbols.
// Single matrices are classified first; then the same symbol is built twice, raw and completed,
// because completion reduces the list and resets the centre flag. Further tests look at the table
// row a group is tied to, at the parser's lattice and at the axes and translations of single
// operations. Besides SgError, which is cleared before building, the builds write the lattice into
// the crystal record chosen by bc.irec, so one test redirects that index and puts it back.
struct GroupHolder {
    T_SgGroup g;
    GroupHolder() { memset(&g, 0, sizeof g); }
    ~GroupHolder() { FreeSgGroupLists(&g); }
};

struct RotCase {
    int m[9];
    // Negative for improper operations, so a mirror is -2; 0 means the matrix is no
    // crystallographic rotation and the fields after it are not compared.
    int order;
    int axis[3];
    // Tells a rotation from its inverse: the 3-fold marked 1 below is the square of {0, -1, 0, 1,
    // -1, 0, 0, 0, 1}.
    int inverse;
    int letter;
    int code;
    const char* note;
};

// Example for the sign: the -4 has determinant -1 and trace -1; negated, it has trace 1, which
// belongs to a 4-fold. The two 2-folds about a share axis and direction code but differ in letter,
// x for the orthogonal matrix and z for the hexagonal one.
const RotCase RotCases[] = {
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, {0, 0, 0}, 0, 'o', '.', "identity"},
    {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, -1, {0, 0, 0}, 0, 'o', '.', "inversion"},
    {{1, 0, 0, 0, -1, 0, 0, 0, -1}, 2, {1, 0, 0}, 0, 'x', '=', "2-fold about a"},
    {{1, 0, 0, 0, -1, 0, 0, 0, 1}, -2, {0, 1, 0}, 0, 'y', '=', "mirror normal to b"},
    {{0, 1, 0, 1, 0, 0, 0, 0, -1}, 2, {1, 1, 0}, 0, 'z', '"', "2-fold about a+b"},
    {{1, -1, 0, 0, -1, 0, 0, 0, -1}, 2, {1, 0, 0}, 0, 'z', '=', "hexagonal 2-fold about a"},
    {{-1, 1, 0, -1, 0, 0, 0, 0, 1}, 3, {0, 0, 1}, 1, 'z', '=', "3-fold, negative sense"},
    {{0, 0, 1, 1, 0, 0, 0, 1, 0}, 3, {1, 1, 1}, 0, 'o', '*', "3-fold about the body diagonal"},
    {{0, 1, 0, -1, 0, 0, 0, 0, -1}, -4, {0, 0, 1}, 0, 'z', '=', "-4 about c"},
    {{1, -1, 0, 1, 0, 0, 0, 0, 1}, 6, {0, 0, 1}, 0, 'z', '=', "6-fold"},
    {{1, 1, 0, 0, 1, 0, 0, 0, 1}, 0, {0, 0, 0}, 0, 0, 0, "shear"},
    {{2, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {0, 0, 0}, 0, 0, 0, "determinant 2"},
};

TEST(SgGroup, RotationInfo)
{
    for (const auto& c : RotCases) {
        T_RotMxInfo info;
        // Fields the classifier leaves alone then compare as zero, not as stack contents.
        memset(&info, 0, sizeof info);
        EXPECT_EQ(GetRotMxInfo(c.m, &info), c.order) << c.note;
        if (c.order == 0) continue;
        EXPECT_EQ(info.Order, c.order) << c.note;
        EXPECT_EQ(info.InverseFlag, c.inverse) << c.note;
        EXPECT_EQ(info.AxisLetter, c.letter) << c.note;
        EXPECT_EQ(info.DirCode, c.code) << c.note;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(info.AxisVec[k], c.axis[k]) << c.note;
    }
}

struct BuildCase {
    const char* hall;
    int rawCount, rawCentre;    // complete false: every operation, centre flag while generating
    // A centre of -1 means an inversion at the origin that halves the list; 0 with invOff 1 means
    // the centre lies elsewhere and the list stays whole.
    int count, centre, invOff;  // completed
    int system, unique;
    const char* canonical;
    const char* note;
};

// Count for -F 4 2 3: 24 rotations, times 2 for the inversion, times 4 for the F translations,
// gives 192 raw. Completion moves the last two factors into flag and lattice letter and leaves 24.
// For P 2y 1ab the raw 4 are two rotations with and without (1/2, 1/2, 0), which become 2 under C.
const BuildCase BuildCases[] = {
    {" P 1", 1, 0, 1, 0, 0, XS_Triclinic, 0, " P 1", "identity only"},
    {"-P 1", 2, 1, 1, -1, 0, XS_Triclinic, 0, "-P 1", "inversion at the origin"},
    {" C 2y", 4, 0, 2, 0, 0, XS_Monoclinic, 'y', " C 2y", "centring lives in the letter"},
    {"-P 2ybc", 4, 1, 2, -1, 0, XS_Monoclinic, 'y', "-P 2ybc", "P 21/c"},
    {" P 2y 1ab", 4, 0, 2, 0, 0, XS_Monoclinic, 'y', " C 2y", "a pure translation widens P to C"},
    {"-P 1 (1 1 1)", 2, 1, 2, 0, 1, XS_Triclinic, 0, "-P 1 (1 1 1)", "shifted centre: off the origin once completed"},
    {" P 2 2 -1n", 8, 0, 8, 0, 1, XS_Orthorhombic, 0, " P 2 2 -1n", "Pnnn origin 1 keeps every operation"},
    {"-F 4 2 3", 192, 1, 24, -1, 0, XS_Cubic, 0, "-F 4 2 3", "largest group fills the list exactly"},
    {" P 3*", 3, 0, 3, 0, 0, XS_Trigonal, 'o', " P 3*", "rhombohedral axes"},
    {"P_6c_2c", 12, 0, 12, 0, 0, XS_Hexagonal, 'z', " P 6c 2c", "underscores count as blanks"},
    {"p 2x 2y", 4, 0, 4, 0, 0, XS_Orthorhombic, 0, " P 2 2", "lower case, non-canonical axes"},
};

TEST(SgGroup, GenerationAndCompletion)
{
    for (const auto& c : BuildCases) {
        // Two records, since completion changes list and flags in place and the raw figures would
        // be lost.
        GroupHolder raw, done;
        SgError = nullptr;
        ASSERT_EQ(BuildSgGroup(&raw.g, c.hall, 1, 0, false), 0) << c.hall << ": " << (SgError ? SgError : "");
        EXPECT_EQ(raw.g.ListCount, c.rawCount) << c.note;
        EXPECT_EQ(raw.g.CentreFlag, c.rawCentre) << c.note;
        // The canonical symbol is written by completion, so a raw build has none.
        EXPECT_STREQ(raw.g.HallSymbol, "") << c.note;
        const T_RTMx& first = raw.g.ListSeitzMx[0];
        // The identity must lead the list. Three ones on the diagonal suffice for the rotation
        // part: an integer matrix of finite order with trace 3 is the identity.
        EXPECT_TRUE(first.Rot[0] == 1 && first.Rot[4] == 1 && first.Rot[8] == 1 && first.Tr[0] == 0) << c.note;

        ASSERT_EQ(BuildSgGroup(&done.g, c.hall, 1, 0, true), 0) << c.hall << ": " << (SgError ? SgError : "");
        EXPECT_EQ(done.g.ListCount, c.count) << c.note;
        EXPECT_EQ(done.g.CentreFlag, c.centre) << c.note;
        EXPECT_EQ(done.g.InvOffOrigin, c.invOff) << c.note;
        EXPECT_EQ(done.g.CrystalSystem, c.system) << c.note;
        EXPECT_EQ(done.g.UniqueAxis, c.unique) << c.note;
        // Rebuilt from the operations and not copied from the input, hence " P 2 2" for "p 2x 2y".
        EXPECT_STREQ(done.g.HallSymbol, c.canonical) << c.note;
    }
    SgError = nullptr;
}

TEST(SgGroup, P21cTiesToItsRow)
{
    GroupHolder h;
    SgError = nullptr;
    ASSERT_EQ(BuildSgGroup(&h.g, "-P 2ybc", 1, 0, true), 0);
    // No name was given, so the row comes from matching the built symbol; ASSERT, as the next
    // lines read through the pointer.
    ASSERT_NE(h.g.TabRow, nullptr);
    EXPECT_EQ(h.g.TabRow->Number, 14);
    EXPECT_STREQ(h.g.TabRow->Extension, "b1");
    EXPECT_EQ(h.g.UniqueDirCode, '=');
}

TEST(SgGroup, WideningIsRecordedWhileParsing)
{
    GroupHolder h;
    SgError = nullptr;
    ASSERT_EQ(ResetSgGroup(&h.g), 0);
    ParseHallSymbol(" P 2y 1ab", &h.g);
    // The parser's outcome is read from SgError, so the reset and the clearing above must come
    // first.
    ASSERT_EQ(SgError, nullptr);
    // Compared by address: the record points at the shared lattice description.
    EXPECT_EQ(h.g.Lattice, &LI_C);
    EXPECT_EQ(h.g.LatticeTrState, 1);
}

// The axis a 2-fold after a 3-fold takes: the previous axis with the given or default direction.
TEST(SgGroup, TwofoldAfterThreefold)
{
    // The 3-fold carries a+b to -a and -b, but a-b to a+2b and -2a-b. The two sets have no axis in
    // common, so finding the listed axis shows which direction was taken.
    const struct {
        const char* hall;
        int axis[3];
    } cases[] = {
        {" P 31 2\"", {1, 1, 0}},
        {" P 3 2", {1, -1, 0}},
    };
    for (const auto& c : cases) {
        GroupHolder h;
        SgError = nullptr;
        ASSERT_EQ(BuildSgGroup(&h.g, c.hall, 1, 0, true), 0) << c.hall;
        bool found = false;
        // Searched for, because the place of the 2-fold depends on the order of the closure.
        for (int i = 0; i < h.g.ListCount; ++i) {
            const T_RotMxInfo& in = h.g.ListRotMxInfo[i];
            if (in.Order == 2 && in.AxisVec[0] == c.axis[0] && in.AxisVec[1] == c.axis[1] && in.AxisVec[2] == c.axis[2])
                found = true;
        }
        EXPECT_TRUE(found) << c.hall;
    }
}

TEST(SgGroup, OriginShiftRefersOperations)
{
    GroupHolder h;
    SgError = nullptr;
    // Left uncompleted so that the inversion is still in the list as an operation of its own.
    ASSERT_EQ(BuildSgGroup(&h.g, "-P 1 (1 2 3)", 1, 0, false), 0);
    // The inversion about (1/12, 2/12, 3/12): x' = -x + 2s.
    bool found = false;
    for (int i = 0; i < h.g.ListCount; ++i) {
        const T_RTMx& m = h.g.ListSeitzMx[i];
        if (m.Rot[0] == -1 && m.Tr[0] == 2 && m.Tr[1] == 4 && m.Tr[2] == 6) found = true;
    }
    EXPECT_TRUE(found);
}

TEST(SgGroup, LatticeGoesToTheCurrentRecord)
{
    int savedIrec = bc.irec;
    bc.irec = 1;
    // Cleared so that the 6 below can only come from this build.
    symm[1].latcode = 0;
    GroupHolder a, b;
    SgError = nullptr;
    ASSERT_EQ(BuildSgGroup(&a.g, "-I 4bd 2c 3", 1, 0, true), 0);
    EXPECT_STREQ(symm[1].latlet, "I");
    EXPECT_EQ(symm[1].latcode, 6);

    // A refused letter is kept; the code stays as it was.
    EXPECT_EQ(BuildSgGroup(&b.g, "X 2", 1, 0, true), -1);
    EXPECT_STREQ(symm[1].latlet, "X");
    EXPECT_EQ(symm[1].latcode, 6);
    SgError = nullptr;
    bc.irec = savedIrec;
}

TEST(SgGroup, ListsAreReleasedOnce)
{
    // No holder here, because the test itself calls the release twice.
    T_SgGroup g;
    memset(&g, 0, sizeof g);
    SgError = nullptr;
    ASSERT_EQ(BuildSgGroup(&g, "P21/c", 0, 0, true), 0);
    // Building again into the same record keeps its lists (no leak).
    ASSERT_EQ(BuildSgGroup(&g, "Fm-3m", 0, 0, false), 0);
    // 48 rotation parts times 4 F translations; anything left from the first build would show in
    // the count.
    EXPECT_EQ(g.ListCount, 192);
    FreeSgGroupLists(&g);
    // The first call sets the list pointer to null, which lets a second call find nothing to free.
    FreeSgGroupLists(&g);
    EXPECT_EQ(g.ListSeitzMx, nullptr);
}

}  // namespace
