// The program runs on one thread: a full-cell transformation, a cell filling and a bond listing
// of a large structure start no thread while they run and leave none behind; the powder
// pattern's structure factors of a large cell are the one computation that fans out to
// workers, which have all ended when it returns, and its listing and values with one worker
// are those with several. The threads are counted as the system lists them (/proc/self/task),
// all the while the operation runs.
#include "diffraction/powder.h"
#include "diffraction/powdersettings.h"
#include "files/vlxfile.h"
#include "framework/workers.h"
#include "structure/bonds.h"
#include "structure/transform.h"
#include "structure/unitcell.h"

#include "test_structure_fixture.h"
#include "tests/support/scatfacdir.h"
#include "tests/support/testpaths.h"
#include "tests/support/threadcount.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The threads of the process before an operation, the most seen while it ran (a watcher
// thread of the test's own not counted) and the count once it returned.
struct Count {
    int before, during, after;
};

Count counted(const std::function<void()>& operation)
{
    Count c{threadsnow(), 0, 0};
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher([&] {
        while (!done.load()) {
            const int n = threadsnow() - 1;
            if (n > most.load()) most.store(n);
        }
    });
    // The watcher has looked at least once before the operation starts.
    while (most.load() == 0) std::this_thread::yield();
    operation();
    done.store(true);
    watcher.join();
    c.during = most.load();
    c.after = threadsonceended(c.before);
    return c;
}

class OneThread : public ScratchDocTest {
protected:
    void SetUp() override
    {
        ScratchDocTest::SetUp();
        wxgen.datadir[0] = '\0';
        ASSERT_NO_FATAL_FAILURE(scatfacinstdir(dir));
    }
    void TearDown() override
    {
        setworkercount(0);
        StructureTest::TearDown();
    }

    // A P1 cell of n sites on a jittered grid, far enough apart that the search for bonds
    // finds a few neighbours of each.
    void gridcell(int side)
    {
        deleteinp();
        memset(&symm[0], 0, sizeof symm[0]);
        memset(&symm[1], 0, sizeof symm[1]);
        const double edge = 2.0 * side;
        setcell(0, edge, edge, edge, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        const char* labels[] = {"C1", "N1", "O1", "S1"};
        const int types[] = {6, 7, 8, 16};
        int k = 0;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                for (int l = 0; l < side; ++l, ++k) {
                    const double jit = 0.05 * std::fmod(k * 0.618034, 1.0);
                    addsite(labels[k % 4], types[k % 4], (i + 0.25 + jit) / side, (j + 0.25) / side, (l + 0.25 - jit) / side);
                }
        sui.clear();
    }
};

} // namespace

TEST_F(OneThread, TransformationCellFillingAndBondsStartNoThread)
{
    // 21^3 = 9,261 sites: past the sizes where these steps were once shared among threads;
    // a worker count of several must not start any either.
    gridcell(21);
    ASSERT_EQ(bc.inatcnt, 9261);
    setworkercount(8);

    const Count fill = counted([] {
        bc.irec = 0;
        bc.liston = 0;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
    });
    EXPECT_EQ(bc.uccnt, 9261);
    EXPECT_EQ(fill.during, fill.before) << "cell filling";
    EXPECT_EQ(fill.after, fill.before) << "cell filling";

    const Count bonds = counted([] {
        _coordfields f{0, 0, 1, true, 2.6, 3.6, 2.6};
        EXPECT_EQ(coordapply(f), 1);
    });
    EXPECT_GT(readWholeFile(dir + "/Bonds1.vlt").size(), 100000u);
    EXPECT_EQ(bonds.during, bonds.before) << "bond listing";
    EXPECT_EQ(bonds.after, bonds.before) << "bond listing";

    // The full-cell transformation to a cell twice as long: closure, reduction, the new cell
    // filled again, and their listings.
    const double matrix[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) bc.xmat[i] = matrix[i];
    for (double& t : bc.trns) t = 0.0;
    for (double& t : bc.trnx) t = 0.0;
    bc.applymode = 2;
    bc.newsym = -1;
    sui.answers = {UI_YES, UI_NO};
    const Count transform = counted([] { EXPECT_TRUE(doconvert()); });
    EXPECT_EQ(bc.newcnt, 2 * 9261);
    EXPECT_GT(readWholeFile(dir + "/doc.vlt").size(), 1000000u);
    EXPECT_EQ(transform.during, transform.before) << "transformation";
    EXPECT_EQ(transform.after, transform.before) << "transformation";
}

TEST_F(OneThread, OnlyTheStructureFactorsFanOutAndTheirWorkersEndWithThem)
{
    // 2,197 sites to 60 degrees, about 10,000 reflections: enough sums for the structure
    // factors to be shared among four threads.
    gridcell(13);
    auto run = [&](int workers, std::string& listing, std::vector<double>& values) {
        setworkercount(workers);
        ScriptedUi::PowderReply r;
        getpowdersettings(r.values);
        r.values.output = 0;
        r.values.radmode = 0;
        r.values.tthmax = 60.0;
        r.ok = true;
        r.replace = true;
        sui.powderReplies.push_back(r);
        const Count c = counted([] { EXPECT_EQ(dopowder(), 1); });
        listing = readWholeFile(dir + "/Powder1.vlt");
        values.clear();
        for (int i = 0; i < bc.nrefl[0]; ++i) {
            const _hklrec& f = form[0][i];
            values.insert(values.end(), {f.famp, f.phase, f.tth[0], f.inten[0]});
        }
        return c;
    };
    std::string one, several;
    std::vector<double> onevalues, severalvalues;
    const Count c1 = run(1, one, onevalues);
    ASSERT_GT(bc.nrefl[0], 8000);
    EXPECT_EQ(c1.during, c1.before) << "one worker: the caller alone";
    EXPECT_EQ(c1.after, c1.before);
    const Count c4 = run(4, several, severalvalues);
    EXPECT_EQ(c4.after, c4.before) << "every worker has ended when the pattern is made";
    EXPECT_LE(c4.during, c4.before + 3) << "three workers beside the caller at most";
    EXPECT_GT(c4.during, c4.before) << "the structure factors were shared";
    EXPECT_GT(one.size(), 100000u);
    EXPECT_TRUE(several == one) << "the listing with four workers is the listing with one";
    EXPECT_TRUE(severalvalues == onevalues) << "amplitudes, phases, angles and intensities alike";
}
