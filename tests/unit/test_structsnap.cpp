// The structure held aside around a command that may fail: taken out whole, given back as it
// was, or let go when the new one stays.
#include "framework/structsnap.h"

#include "symmetry/sgtypes.h"   // SgError
#include "test_structure_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SnapshotTest : public StructureTest {
protected:
    // A structure in every part the snapshot holds: both records, input, transformed and work
    // atoms, both cell arrays, a reflection list grown past its place, and job-state values.
    void buildold()
    {
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na1", 11, 0, 0, 0);
        addsite("Cl1", 17, 0.5, 0.5, 0.5);
        setcell(1, 3.99, 3.99, 3.99, 60, 60, 60);
        ASSERT_TRUE(setgroup(1, "P 1"));
        copystr(bc.title, "rock salt");
        for (int k = 1; k < 3; ++k) {
            int cap = 0;
            inat[k] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 4));
            copystr(inat[k][0].label, k == 1 ? "New1" : "Work1");
            if (k == 1) {
                bc.newcap = cap;
                bc.newcnt = 1;
            }
        }
        uc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), bc.uccap, 8));
        uc[3].iatom = 2;
        bc.uccnt = 8;
        nc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), bc.nccap, 8));
        nc[5].iop = 7;
        bc.nccnt = 6;
        ASSERT_TRUE(hklroom(0, MAXREFL + 10));
        form[0][MAXREFL + 5].h = 9;
        form[1][2].l = -4;
        bc.nrefl[0] = MAXREFL + 6;
        bc.nrefl[1] = 3;
        noldcell = 8;
        bc.irec = 1;
    }

    // Everything a snapshot holds, as bytes, to compare before and after.
    static std::string state()
    {
        std::string s(reinterpret_cast<const char*>(symm), sizeof symm);
        s.append(reinterpret_cast<const char*>(&bc), sizeof bc);
        for (const _hkllist& f : form) {
            s.append(reinterpret_cast<const char*>(f.data()), sizeof(_hklrec) * static_cast<size_t>(f.room()));
            s.append(std::to_string(f.room()));
        }
        auto add = [&s](const void* p, size_t n) {
            if (p) s.append(static_cast<const char*>(p), n);
            s.append(p ? "|" : "-");
        };
        add(inat[0], sizeof(_atrec) * static_cast<size_t>(bc.inatcap));
        add(inat[1], sizeof(_atrec) * static_cast<size_t>(bc.newcap));
        add(inat[2], inat[2] ? sizeof(_atrec) : 0);
        add(uc, sizeof(_ucat) * static_cast<size_t>(bc.uccap));
        add(nc, sizeof(_ucat) * static_cast<size_t>(bc.nccap));
        s.append(std::to_string(noldcell));
        return s;
    }

    // Another structure built where the old one was, as an import builds it.
    static void buildnew()
    {
        setcell(0, 4.59, 4.59, 2.96, 90, 90, 90);
        setgroup(0, "P 42/m n m");
        addsite("Ti1", 22, 0, 0, 0);
        copystr(bc.title, "rutile");
        ASSERT_TRUE(hklroom(1, 3 * MAXREFL));
        bc.nrefl[1] = 5;
    }

    static std::vector<const void*> arrays() { return {inat[0], inat[1], inat[2], uc, nc, form[0].ext}; }
};

TEST_F(SnapshotTest, TakeLeavesTheGlobalsEmptyAsDeleteinpDoes)
{
    buildold();
    StructureSnapshot s;
    ASSERT_TRUE(s.take());
    EXPECT_TRUE(s.holding());
    EXPECT_FALSE(s.take()) << "one structure at a time";
    for (const void* p : arrays()) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(form[1].ext, nullptr);
    const int counts[] = {bc.inatcnt, bc.inatcap, bc.newcnt, bc.newcap, bc.uccnt, bc.uccap,
                          bc.nccnt, bc.nccap, bc.nrefl[0], bc.nrefl[1]};
    for (int n : counts) EXPECT_EQ(n, 0);
    _symm zero[2];
    memset(zero, 0, sizeof zero);
    EXPECT_EQ(memcmp(symm, zero, sizeof zero), 0);
    EXPECT_STREQ(bc.title, "rock salt") << "the rest of the job state stays, as deleteinp leaves it";
}

TEST_F(SnapshotTest, RestoreGivesBackTheSameStructureAndFreesTheNewOne)
{
    // Whether the command built nothing, or built a structure before it failed.
    for (bool built : {false, true}) {
        deleteinp();
        buildold();
        const std::string before = state();
        const std::vector<const void*> same = arrays();
        StructureSnapshot s;
        ASSERT_TRUE(s.take());
        if (built) buildnew();
        s.restore();
        EXPECT_FALSE(s.holding());
        EXPECT_EQ(arrays(), same) << built << ": the arrays come back, not copies of them";
        EXPECT_TRUE(state() == before) << built << ": records, job state, atoms, cells and reflections as they were";
        EXPECT_EQ(bc.irec, 1) << built;
    }
}

// Emptying the structure data and putting a held structure back drop the symmetry state the
// structure given up left (here an engine error, which would fail every later build), through
// the reset symmetry/ registers with framework/.
TEST_F(SnapshotTest, EmptyingAndRestoringDropTheSymmetryState)
{
    for (bool restore : {false, true}) {
        buildold();
        StructureSnapshot s;
        if (restore) { ASSERT_TRUE(s.take()); }
        SgError = "Error: left by the structure given up";
        if (restore) s.restore();
        else deleteinp();
        EXPECT_EQ(SgError, nullptr) << (restore ? "restore" : "deleteinp");
    }
}

TEST_F(SnapshotTest, ReleaseKeepsTheNewStructure)
{
    buildold();
    StructureSnapshot s;
    ASSERT_TRUE(s.take());
    buildnew();
    const std::string built = state();
    s.release();
    EXPECT_FALSE(s.holding());
    EXPECT_TRUE(state() == built);
    EXPECT_STREQ(inat[0][0].label, "Ti1");
    EXPECT_EQ(bc.inatcnt, 1);
    s.restore();   // nothing held: nothing changes
    EXPECT_TRUE(state() == built);
}

TEST_F(SnapshotTest, AStructureStillHeldComesBackAtTheEnd)
{
    buildold();
    const std::string before = state();
    {
        StructureSnapshot s;
        ASSERT_TRUE(s.take());
        buildnew();
    }
    EXPECT_TRUE(state() == before);
}

TEST_F(SnapshotTest, TheOpenListingFileAndScatteringTableStayAsTheyAreNow)
{
    buildold();
    StructureSnapshot s;
    ASSERT_TRUE(s.take());
    double table[10] = {};
    bc.scattab = table;
    bc.nscat = 1;
    s.restore();
    EXPECT_EQ(bc.scattab, table);
    EXPECT_EQ(bc.nscat, 1);
    bc.scattab = nullptr;
    bc.nscat = 0;
}

}  // namespace
