// Long work and its way out: the steps a loop reports reach the interface only every stride-th
// time; a stop is heard only where the command that runs the work can give back what it
// changed; a full-cell transformation and a bond listing stopped at every step they report
// leave the transformed atoms, the records and the listing as they were.
#include "framework/progress.h"
#include "framework/stephold.h"
#include "structure/bonds.h"
#include "structure/transform.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class Progress : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        char tmpl[] = "/tmp/vxprogressXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        copystr(wxgen.instdir, dir.c_str());
    }
    void TearDown() override
    {
        StructureTest::TearDown();
        const std::string cmd = "rm -rf '" + dir + "'";
        (void)system(cmd.c_str());
    }
    // Rock salt with the doc's listing in the scratch folder.
    void rocksalt()
    {
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na1", 11, 0, 0, 0, "Na");
        addsite("Cl1", 17, 0.5, 0.5, 0.5, "Cl");
        copystr(wxgen.docpath, (dir + "/nacl.vlx").c_str());
        copystr(wxgen.docname, "nacl.vlx");
        bc.applymode = 2;
        bc.newsym = -1;
        bc.atomtol = 0.01;
    }
    static void matrix(double a, double b, double c)
    {
        const double m[9] = {a, 0, 0, 0, b, 0, 0, 0, c};
        memcpy(bc.xmat, m, sizeof bc.xmat);
    }
};

}  // namespace

TEST_F(Progress, StepsReachTheInterfaceEveryStrideAndStopOnlyWhereHeard)
{
    struct Case {
        long steps, stride, stopat;
        bool scope;
        long asked;     // steps the interface was asked about
        bool stopped;
        const char* note;
    } cases[] = {
        {10000, 1024, 0, true, 9, false, "every 1024th call asks"},
        {1000, 1024, 0, true, 0, false, "a short loop never asks"},
        {10000, 1, 0, false, 10000, false, "stride 1 asks at every call"},
        {10000, 1024, 3, true, 3, true, "the third ask stops the loop"},
        {10000, 1024, 3, false, 9, false, "no command to give back what changed: no stop"},
    };
    for (const Case& c : cases) {
        sui.clear();
        sui.stopAt = c.stopat;
        bool stopped = false;
        long reached = 0;
        try {
            std::optional<StopScope> scope;
            if (c.scope) scope.emplace();
            WorkProgress work("Counting", static_cast<double>(c.steps), c.stride);
            for (long i = 0; i < c.steps; ++i) {
                work.step(static_cast<double>(i));
                reached = i;
            }
        } catch (const WorkStopped& s) {
            stopped = true;
            EXPECT_EQ(s.what, "Counting") << c.note;
        }
        EXPECT_EQ(sui.progressSteps, c.asked) << c.note;
        EXPECT_EQ(stopped, c.stopped) << c.note;
        if (c.stopped) { EXPECT_EQ(reached, c.stride * c.stopat - 2) << c.note << ": the loop ends at the step that asked"; }
        EXPECT_EQ(sui.progressDepth, 0) << c.note << ": every begin ended";
        EXPECT_FALSE(workcanstop()) << c.note;
    }
}

TEST_F(Progress, AHoldGivesBackTheTransformedAtomsOrLetsThemGo)
{
    rocksalt();
    matrix(1, 1, 1);
    ASSERT_TRUE(doconvert());
    ASSERT_EQ(bc.newcnt, 8);
    _atrec* const first = inat[1];
    {
        StepHold hold(StepHold::NEWATOMS);
        EXPECT_EQ(inat[1], nullptr) << "the step finds no transformed atoms";
        EXPECT_EQ(bc.newcnt, 0);
        inat[1] = static_cast<_atrec*>(malloc(sizeof(_atrec) * 3));
        bc.newcnt = 3;
        hold.restore();
    }
    EXPECT_EQ(inat[1], first) << "the same array back";
    EXPECT_EQ(bc.newcnt, 8);
    {
        StepHold hold(StepHold::NEWATOMS);
        inat[1] = static_cast<_atrec*>(calloc(2, sizeof(_atrec)));
        bc.newcnt = 2;
    }
    EXPECT_EQ(bc.newcnt, 2) << "a step that ran to its end keeps its result (the held array freed)";
}

// A hold's block is kept for the next hold, and a hold within a hold takes its own: each gives
// back its own state, the reflection lists in place and on the heap as they were listed.
TEST_F(Progress, HoldsInARowAndWithinEachOtherGiveBackTheirOwnState)
{
    rocksalt();
    auto fill = [](int rec, int n, int from) {
        ASSERT_TRUE(hklroom(rec, n));
        for (int i = 0; i < n; ++i) form[rec][i].h = from + i;
        bc.nrefl[rec] = n;
    };
    auto listed = [](int rec) {
        std::vector<int> hs;
        for (int i = 0; i < bc.nrefl[rec]; ++i) hs.push_back(form[rec][i].h);
        return hs;
    };
    fill(0, 3, 100);             // in place
    fill(1, MAXREFL + 5, 200);   // on the heap
    _hklrec* const heap = form[1].ext;
    const std::vector<int> list0 = listed(0), list1 = listed(1);
    const int group = symm[0].sgnum;
    for (int round = 0; round < 2; ++round) {   // the second outer hold takes the block kept
        StepHold outer(StepHold::REFLECTIONS0);
        EXPECT_TRUE(outer.holding());
        fill(0, 7, 300);
        std::vector<int> step = listed(0);
        symm[0].sgnum = 9;
        {
            StepHold inner(StepHold::RECORDS);
            fill(0, 2, 400);
            symm[0].sgnum = 11;
            inner.restore();
        }
        EXPECT_EQ(listed(0), step) << round << ": the inner hold gives back the outer step's list";
        EXPECT_EQ(symm[0].sgnum, 9) << round;
        outer.restore();
        EXPECT_EQ(listed(0), list0) << round;
        EXPECT_EQ(listed(1), list1) << round;
        EXPECT_EQ(form[1].ext, heap) << round;
        EXPECT_EQ(form[0].ext, nullptr) << round;
        EXPECT_EQ(symm[0].sgnum, group) << round;
    }
    free(form[1].ext);
    form[1].ext = nullptr;
    form[1].extcap = 0;
    bc.nrefl[0] = bc.nrefl[1] = 0;
}

// Every step the transformation reports, in each mode that builds a cell: stopped there, the
// atoms, both records and the listing are those of the run before.
TEST_F(Progress, ATransformationStoppedAtAnyStepLeavesTheRunBefore)
{
    rocksalt();
    struct Case {
        double a, b, c;
        int newsym;
        const char* note;
    } cases[] = {
        {6, 6, 6, -1, "a supercell in P1 (positions apart: no search)"},
        {2, 2, 2, 0, "a supercell reduced by the record's own group"},
    };
    for (const Case& c : cases) {
        // The run before: the cell as it is, in P1; the record the stopped run is to use.
        auto runbefore = [&c]() {
            matrix(1, 1, 1);
            bc.newsym = -1;
            EXPECT_TRUE(doconvert()) << c.note;
            if (c.newsym == 0) symm[1] = symm[0];
            matrix(c.a, c.b, c.c);
            bc.newsym = c.newsym;
        };
        runbefore();
        sui.clear();
        sui.answers.push_back(UI_NO);   // no recycle
        ASSERT_TRUE(doconvert()) << c.note;
        const long steps = sui.progressSteps;
        ASSERT_GE(steps, 3) << c.note;
        for (long k = 1; k <= steps; ++k) {
            runbefore();
            const std::string listing = readWholeFile(bc.listpath);
            const std::vector<_atrec> atoms(inat[1], inat[1] + bc.newcnt);
            _symm recs[2];
            memcpy(recs, symm, sizeof recs);
            sui.clear();
            sui.answers.push_back(UI_NO);
            sui.stopAt = k;
            EXPECT_FALSE(doconvert()) << c.note << ", step " << k;
            EXPECT_TRUE(sui.shown("Transform stopped - the structure, its listings and files are as they were before"))
                << c.note << ", step " << k;
            EXPECT_TRUE(readWholeFile(bc.listpath) == listing) << c.note << ", step " << k << ": the listing before stays";
            ASSERT_EQ(bc.newcnt, static_cast<int>(atoms.size())) << c.note << ", step " << k;
            EXPECT_EQ(memcmp(inat[1], atoms.data(), sizeof(_atrec) * atoms.size()), 0) << c.note << ", step " << k;
            EXPECT_EQ(memcmp(symm, recs, sizeof recs), 0) << c.note << ", step " << k;
            EXPECT_EQ(uc, nullptr) << c.note;
            EXPECT_EQ(nc, nullptr) << c.note;
            EXPECT_EQ(inat[2], nullptr) << c.note;
            EXPECT_EQ(bc.listfile, nullptr) << c.note;
            EXPECT_EQ(sui.progressDepth, 0) << c.note;
        }
    }
}

TEST_F(Progress, ABondListingStoppedLeavesTheListingBefore)
{
    rocksalt();
    matrix(4, 4, 4);
    ASSERT_TRUE(doconvert());
    _coordfields f;
    f.structure = 1;
    f.atomchoice = 0;   // every site
    f.d1 = 3.0;
    f.d2 = 3.0;
    f.da = 3.0;
    ASSERT_EQ(coordapply(f), 1);
    const std::string path = dir + "/Bonds2.vlt";
    const std::string before = readWholeFile(path);
    ASSERT_FALSE(before.empty());
    f.d1 = 4.5;
    f.angles = true;
    sui.clear();
    sui.stopAt = 2;
    const _bc job = bc;
    EXPECT_EQ(coordapply(f), 0);
    EXPECT_TRUE(sui.shown("Bond lengths stopped - the structure, its listings and files are as they were before"));
    EXPECT_TRUE(readWholeFile(path) == before) << "the listing before stays";
    EXPECT_EQ(bc.bondd1, job.bondd1) << "the job state as it was";
    EXPECT_EQ(bc.bondang, job.bondang);
    sui.clear();
    EXPECT_EQ(coordapply(f), 1);
    EXPECT_NE(readWholeFile(path), before) << "not stopped, the listing is the new one";
}
