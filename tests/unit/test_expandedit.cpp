// The layer-expansion dialog's OK: settings stored and the structure expanded, or a refused
// input reported with settings and structure left as they were.
#include "structure/expandedit.h"
#include "structure/expand.h"

#include "structure/groupops.h"
#include "symmetry/symcon.h"
#include "test_structure_fixture.h"

#include <algorithm>
#include <vector>

namespace {

class ExpandEdit : public StructureTest {
protected:
    // These values are the baseline the refusal test compares with: factor 2, axis 2 (c), one
    // plane, a cell edge c of 6 and the atom at z = 0.25. A change here has to be carried over to
    // those assertions.
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 4, 5, 6, 90, 90, 90);
        addsite("A", 1, 0.1, 0.2, 0.25);
        expfac = 2.0;
        iexpand = 2;
        nxdiv = 1;
        atzero = true;
        toler = 0.0001;
    }
};

}  // namespace

TEST_F(ExpandEdit, OkStoresTheSettingsAndExpands)
{
    _expandfields f = expandopen();
    EXPECT_DOUBLE_EQ(f.factor, 2.0);
    EXPECT_EQ(f.axis, 2);
    f.factor = 3.0;
    f.axis = 0;
    f.atzero = false;
    ASSERT_EQ(expandapply(f), 1);
    // The a edge goes from 4 to 3 * 4 = 12. The atom at x = 0.1 keeps its distance of 0.1 * 4 =
    // 0.4 from the origin, so its new fraction is 0.4 / 12 = 0.1 / 3.
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 12.0);
    EXPECT_NEAR(inat[0][0].xyz[0], 0.1 / 3, 1e-12) << "slab 0 to 1/2 centred at 0";
    // Opening the dialog fields again reads the stored settings back, which shows that the OK kept
    // them and did not just use them once.
    const _expandfields again = expandopen();
    EXPECT_DOUBLE_EQ(again.factor, 3.0);
    EXPECT_EQ(again.axis, 0);
    EXPECT_FALSE(again.atzero);
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(ExpandEdit, RefusedInputIsReported)
{
    struct Case { double factor; int axis; const char* message; };
    const Case cases[] = {
        {0.0, 2, "Expansion factor must be greater than 0 - nothing expanded"},
        {-2.0, 2, "Expansion factor must be greater than 0 - nothing expanded"},
        {2.0, 3, "Expansion axis must be a, b or c - nothing expanded"},
        {2.0, -1, "Expansion axis must be a, b or c - nothing expanded"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the comparison below sees this row's message alone.
        sui.clear();
        _expandfields f = expandopen();
        f.factor = c.factor;
        f.axis = c.axis;
        // A valid value that differs from the stored 1. If nxdiv changed, the fields would have
        // been stored one by one before the refusal instead of after all of them had passed.
        f.planes = 4;
        EXPECT_EQ(expandapply(f), 0);
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.message});
        EXPECT_DOUBLE_EQ(expfac, 2.0) << "settings keep their earlier values";
        EXPECT_EQ(iexpand, 2);
        EXPECT_EQ(nxdiv, 1);
        EXPECT_DOUBLE_EQ(symm[0].cell[2], 6.0);
        EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 0.25);
    }
}

// A group whose operations move atoms along the expanded axis by a fraction of the cell (a
// screw axis, a glide, a centring) no longer relates the expanded atoms: said after the
// expansion, with the operations that still fit offered; the structure stays as expanded.
TEST_F(ExpandEdit, AGroupThatNoLongerFitsIsSaidAndTheOperationsThatFitAreOffered)
{
    struct Case {
        const char* group;
        double cell[6];
        int axis, planes;
        int kept;            // operations that still fit; 0: no question
        int answer;
        const char* first;   // the first line of the record afterwards
        const char* note;
    };
    const Case cases[] = {
        {"P 32 2 1", {4.9, 4.9, 5.4, 90, 90, 120}, 2, 1, 2, UI_YES, "X,Y,Z", "screw along c: y,x,-z is left"},
        {"P 32 2 1", {4.9, 4.9, 5.4, 90, 90, 120}, 2, 1, 2, UI_NO, nullptr, "No keeps the group"},
        {"P 32 2 1", {4.9, 4.9, 5.4, 90, 90, 120}, 0, 1, 1, UI_YES, nullptr, "along a: every other operation mixes a and b"},
        {"P 1 21/c 1", {7, 9, 11, 90, 104, 90}, 0, 1, 0, 0, nullptr, "nothing moves along a: no question"},
        {"P 1 21/c 1", {7, 9, 11, 90, 104, 90}, 2, 1, 2, UI_YES, "X,Y,Z", "the c glide breaks along c"},
        {"P 1 21/c 1", {7, 9, 11, 90, 104, 90}, 2, 2, 0, 0, nullptr, "two planes: half of c is a whole slab"},
        {"I m m m", {4, 5, 6, 90, 90, 90}, 2, 1, 8, UI_YES, "X,Y,Z", "the body centring breaks"},
        {"P 41", {4, 4, 6, 90, 90, 90}, 2, 1, 1, UI_YES, nullptr, "only the identity fits: P1"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        ASSERT_TRUE(setgroup(0, c.group)) << c.note;
        addsite("A", 14, 0.1, 0.2, 0.25);
        sui.clear();
        // A row that expects no question scripts no answer.
        if (c.answer) sui.answers.push_back(c.answer);
        _expandfields f = expandopen();
        f.axis = c.axis;
        f.planes = c.planes;
        f.factor = 2.0;
        f.atzero = true;
        // Read before the expansion, because expandapply overwrites the cell in place.
        const double edge = symm[0].cell[c.axis];
        ASSERT_EQ(expandapply(f), 1) << c.note;
        EXPECT_DOUBLE_EQ(symm[0].cell[c.axis], 2 * edge) << c.note << ": the structure stays as expanded";
        // The expansion moves the site but adds no copy of it.
        EXPECT_EQ(bc.inatcnt, 1) << c.note;
        if (!c.kept) {
            EXPECT_TRUE(sui.events.empty()) << c.note;
        } else {
            ASSERT_EQ(sui.events.size(), 1u) << c.note;
            EXPECT_EQ(sui.events[0].kind, "ask") << c.note;
            EXPECT_EQ(sui.events[0].caption, "Expand Layers") << c.note;
            const std::string q = sui.events[0].text;
            // rfind with start position 0 can match only at the beginning, so this checks a
            // prefix. Indexing "abc" with the axis gives its letter: axis 2 expects "After the
            // expansion along c".
            EXPECT_EQ(q.rfind(std::string("After the expansion along ") + "abc"[c.axis], 0), 0u) << q;
            EXPECT_NE(q.find(std::string("the space group ") + c.group), std::string::npos) << q;
            EXPECT_NE(q.find(c.kept == 1 ? "Yes: P1" : "Yes: the " + std::to_string(c.kept) + " operations"),
                      std::string::npos)
                << q;
        }
        // The answer leads to three outcomes: Yes with several operations left makes a custom
        // group of them, Yes with the identity alone makes P1, and No or no question leaves the
        // group's symbol as it was.
        if (c.answer == UI_YES && c.kept > 1) {
            EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM) << c.note;
            EXPECT_EQ(symm[0].nsym, c.kept) << c.note;
            // A primitive lattice and acentric 1 mean that the lines imply no further operations,
            // so nsym is the full count. For P 1 21/c 1 the inversion is therefore one of the two
            // lines written out.
            EXPECT_EQ(symm[0].latcode, LAT_P) << c.note;
            EXPECT_EQ(symm[0].acentric, 1) << c.note;
        } else if (c.answer == UI_YES) {
            EXPECT_STREQ(symm[0].hmsym, "P1") << c.note;
        } else {
            EXPECT_STREQ(symm[0].hmsym, c.group) << c.note;
        }
        if (c.first) { EXPECT_STREQ(symm[0].symline[0], c.first) << c.note; }
    }
}

TEST(ExpandSplit, OperationsThatMixTheAxisOrShiftAlongItBreak)
{
    // One operation per case, split for an expansion along c with one or two planes.
    struct Case { int rot[3][3]; double t[3]; int planes; bool kept; const char* note; };
    // The shift along c times the number of planes has to be whole: 2/3 * 1 is not, 0.5 * 2 = 1
    // is. With no planes the product is 0, so a shift of 0.5 does no harm. A nonzero rotation
    // entry that couples c with a or b breaks the operation whatever its shift.
    const Case cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 1, true, "identity"},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}, 1, true, "inversion at the origin"},
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {0, 0, 2.0 / 3}, 1, false, "3-fold screw along c"},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, 0.5, 0.5}, 1, false, "body centring"},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, 0.5, 0.5}, 2, true, "body centring, two planes"},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.5, 0.5, 0}, 1, true, "C centring: nothing along c"},
        {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0}, 1, false, "3-fold along the body diagonal"},
        {{{1, 0, -1}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 1, false, "c feeds into x"},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {0, 0, 0.5}, 0, true, "no planes: no atom moves"},
    };
    for (const Case& c : cases) {
        _symm r{};
        GroupOp op{};
        memcpy(op.rot, c.rot, sizeof op.rot);
        memcpy(op.t, c.t, sizeof op.t);
        // The operation goes in as a text line and symcon parses it, so the split works on the
        // same form as a structure's own symmetry lines.
        copystr(r.symline[0], expandopline(op).c_str());
        r.nsym = 1;
        // With a primitive lattice and no implied inversion, the single line is the whole
        // operation list and nothing else can turn up in kept.
        r.latcode = LAT_P;
        r.acentric = 1;
        // symcon works on the record that bc.irec selects, so the selector points to record 0 for
        // the call and is put back afterwards. It is global, and a changed value would reach later
        // tests.
        const int keep = bc.irec;
        bc.irec = 0;
        symm[0] = r;
        symcon();
        bc.irec = keep;
        std::vector<GroupOp> kept, broken;
        expandsplit(symm[0], 2, c.planes, kept, broken);
        // The operation has been through text and back, so sameop decides whether it is the same
        // one, not a comparison of bytes.
        const bool found = std::any_of(kept.begin(), kept.end(), [&](const GroupOp& k) { return sameop(k, op); });
        EXPECT_EQ(found, c.kept) << c.note << " (" << expandopline(op) << ")";
    }
}
