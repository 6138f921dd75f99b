// Files the program reads are opened only when they are regular files, and the open never
// waits: a named pipe in the place of the HKL input, the settings file, the Hall-symbol table,
// the scattering table, the pen-plotter table, a native file or an import file is refused at
// once, not waited on. Each case runs in a child with an alarm, so a hang is a failure.
#include "framework/regularfile.h"

#include "diffraction/scatfac.h"
#include "files/readfortran.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/vazuru.h"
#include "framework/wxgen.h"
#include "output/pplot.h"
#include "structure/hklreindex.h"
#include "symmetry/halldat.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class RegularFile : public ::testing::Test {
protected:
    std::string dir, fifo, plain;
    void SetUp() override
    {
        dir = scratchDir();
        fifo = dir + "/pipe";
        plain = dir + "/plain.txt";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_TRUE(writeWholeFile(plain, "text\n"));
    }
    void TearDown() override
    {
        for (const char* n : {"pipe", "plain.txt", "SCATFAC.DAT", "PPLOT", "out.hkl"})
            unlink((dir + "/" + n).c_str());
        rmdir(dir.c_str());
    }
    // fn in a child that an alarm ends after 10 s: 0 when fn passed.
    static int bounded(const std::function<int()>& fn)
    {
        return inchild([&] {
            alarm(10);
            return fn();
        });
    }
};

TEST_F(RegularFile, OpensOnlyRegularFilesWithoutWaiting)
{
    EXPECT_EQ(bounded([&] { return openregular(fifo.c_str()) == nullptr && errno == EINVAL ? 0 : 1; }), 0);
    EXPECT_EQ(bounded([&] { return openregularfd(fifo.c_str()) < 0 ? 0 : 1; }), 0);
    EXPECT_EQ(bounded([&] { return openregular(dir.c_str()) == nullptr ? 0 : 1; }), 0) << "a directory";
    EXPECT_EQ(openregular((dir + "/none").c_str()), nullptr);
    EXPECT_EQ(openregular(nullptr), nullptr);
    EXPECT_FALSE(isregularfile(fifo.c_str()));
    EXPECT_FALSE(isregularfile(dir.c_str()));
    EXPECT_TRUE(isregularfile(plain.c_str()));
    // A regular file opens and reads as usual, with blocking reads.
    FILE* f = openregular(plain.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[16] = "";
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
    EXPECT_EQ(std::string(buf, 5), "text\n");
    fclose(f);
}

// Every reader of a named file, given a named pipe: refused (with its own message where it
// has one), never waited on.
TEST_F(RegularFile, ReadersRefuseANamedPipe)
{
    struct Case {
        const char* what;
        std::function<bool()> refused;
    };
    const std::string out = dir + "/out.hkl";
    const std::vector<Case> cases = {
        {"HKL input", [&] { return !reindexhklfiles(fifo.c_str(), out.c_str()); }},
        {"settings file", [&] { return !readscfile(fifo.c_str()); }},
        {"Hall-symbol table",
         [&] {
             std::vector<std::string> lines;
             return !readhalldatfile(fifo.c_str(), lines);
         }},
        {"native file", [&] { return rdfile(fifo.c_str()) == 0; }},
        {"import unit", [&] { return zopen_unit(1, fifo.c_str(), "RO", "", "", 0) == -1; }},
        {"scattering table",
         [&] {
             copystr(wxgen.instdir, dir.c_str());
             return symlink("pipe", (dir + "/SCATFAC.DAT").c_str()) == 0 && getscat() == 0;
         }},
        {"pen-plotter table",
         [&] {
             copystr(wxgen.instdir, dir.c_str());
             if (symlink("pipe", (dir + "/PPLOT").c_str()) != 0) return false;
             getpltr(1);
             return wxgen.plotset.modelchoice != 1;
         }},
    };
    for (const Case& c : cases) {
        const int r = bounded([&] {
            ScriptedUi sui;
            setUi(&sui);
            geninit();
            const bool ok = c.refused();
            setUi(nullptr);
            return ok ? 0 : 1;
        });
        EXPECT_EQ(r, 0) << c.what << (r == 100 + SIGALRM ? ": the open waited on the pipe" : ": not refused");
        unlink((dir + "/SCATFAC.DAT").c_str());
        unlink((dir + "/PPLOT").c_str());
    }
}

}  // namespace
