// HKL re-indexing between files: an output that is the input under another name, an input
// that is no regular file, and writes that fail (a full device, a file size limit) are refused
// with a message and never leave a half-written output reported as written.
#include "structure/hklreindex.h"

#include "test_structure_fixture.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

class HklFiles : public StructureTest {
protected:
    std::string dir, in;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        in = dir + "/in.hkl";
        ASSERT_TRUE(writeWholeFile(in, "1 0 0 5\n0 1 0 6\n"));
        const double fp[9] = {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0};
        for (int i = 0; i < 9; ++i) bc.xmat[i] = fp[i];
    }
    void TearDown() override
    {
        for (const std::string& n : names()) unlink((dir + "/" + n).c_str());
        rmdir(dir.c_str());
        StructureTest::TearDown();
    }
    // Names in the scratch directory, to see that no new file is left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> v;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') v.push_back(e->d_name);
            closedir(d);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
};

std::string chooserin, chooserout;
int chooser(int mode, char*, char*, char*, char* out)
{
    copystr(out, 256, (mode == 0 ? chooserin : chooserout).c_str());
    return 1;
}

TEST_F(HklFiles, OutputNamingTheInputIsRefusedAndTheInputKept)
{
    const std::string sym = dir + "/link.hkl", hard = dir + "/hard.hkl", rel = dir + "/./in.hkl";
    ASSERT_EQ(symlink("in.hkl", sym.c_str()), 0);
    ASSERT_EQ(link(in.c_str(), hard.c_str()), 0);
    for (const std::string& out : {in, rel, sym, hard}) {
        sui.clear();
        EXPECT_FALSE(reindexhklfiles(in.c_str(), out.c_str())) << out;
        EXPECT_TRUE(sui.shown("The output HKL file must not be the input file")) << out;
        EXPECT_EQ(readWholeFile(in), "1 0 0 5\n0 1 0 6\n") << out;
    }
    // The dialog's command refuses it too, and a link given as the input counts the same.
    chooserin = sym;
    chooserout = in;
    sui.clear();
    EXPECT_FALSE(dohklreindex(chooser));
    EXPECT_TRUE(sui.shown("The output HKL file must not be the input file"));
    EXPECT_EQ(readWholeFile(in), "1 0 0 5\n0 1 0 6\n");
    struct stat st;
    EXPECT_EQ(lstat(sym.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    unlink(sym.c_str());
    unlink(hard.c_str());
}

TEST_F(HklFiles, InputThatIsNoRegularFileIsRefused)
{
    const std::string out = dir + "/out.hkl";
    for (const std::string& bad : {dir, std::string("/dev/zero")}) {
        sui.clear();
        EXPECT_FALSE(reindexhklfiles(bad.c_str(), out.c_str())) << bad;
        EXPECT_TRUE(sui.shown("Input file open failed")) << bad;
        chooserin = bad;
        chooserout = out;
        EXPECT_FALSE(dohklreindex(chooser)) << bad;
    }
    EXPECT_EQ(names(), std::vector<std::string>{"in.hkl"}) << "no output was made";
}

TEST_F(HklFiles, FullDeviceIsAFailedWrite)
{
    // The stream-level run reports the failed write, also for output smaller than a buffer.
    for (int lines : {2, 5000}) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "1 0 0 5\n";
        ASSERT_TRUE(writeWholeFile(in, text));
        FILE* fi = fopen(in.c_str(), "r");
        FILE* fo = fopen("/dev/full", "w");
        ASSERT_TRUE(fi && fo);
        EXPECT_EQ(reindexhkl(fi, fo), HKL_WRITEFAILED) << lines;
        fclose(fi);
        fclose(fo);
    }
    // Between files a device is no output at all.
    EXPECT_FALSE(reindexhklfiles(in.c_str(), "/dev/full"));
    EXPECT_TRUE(sui.shown("File open failed"));
}

TEST_F(HklFiles, WriteFailingPartWayKeepsTheOldOutput)
{
    const std::string out = dir + "/out.hkl";
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "1 0 0 5.25 0.5\n";
    ASSERT_TRUE(writeWholeFile(in, text));
    ASSERT_TRUE(writeWholeFile(out, "old output\n"));
    // A file size limit stands in for a disk that fills: writes past it fail with EFBIG.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &rl);
        const bool ok = reindexhklfiles(in.c_str(), out.c_str());
        _exit(ok ? 1 : sui.shown("File write failed") ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: no write failure shown";
    EXPECT_EQ(readWholeFile(out), "old output\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"in.hkl", "out.hkl"})) << "the new file is removed";
    // Without the limit the same run writes the whole output.
    EXPECT_TRUE(reindexhklfiles(in.c_str(), out.c_str()));
    EXPECT_EQ(readWholeFile(out).size(), 4000u * std::string("0 1 1 5.25 0.5 \n").size());
}

}  // namespace

// A line of any length costs what a line of 127 characters costs: the indices of a 160 MB line
// are re-indexed and the rest of it is copied as it stands, in blocks, without holding it. The
// input is sparse, so the test writes little to make it.
TEST_F(HklFiles, EndlessLineIsCopiedWithoutHoldingIt)
{
    const off_t longline = 160L << 20;
    {
        FILE* f = fopen(in.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("1 0 0 5 ", f);
        ASSERT_EQ(fseeko(f, longline, SEEK_SET), 0);   // a hole of NULs up to here
        fputs("x\n0 1 0 6\n", f);
        ASSERT_EQ(fclose(f), 0);
    }
    const std::string out = dir + "/out.hkl";
    long peakkb = 0;
    const int r = inchild([&] { return reindexhklfiles(in.c_str(), out.c_str()) ? 0 : 1; }, &peakkb);
    unlink(in.c_str());
    EXPECT_EQ(r, 0);
    // "1 0 0 5" becomes "0 1 1 5"; from the blank after it the line is as it was.
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, longline + 11);
    FILE* f = fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char head[9] = "", tail[12] = "";
    EXPECT_EQ(fread(head, 1, 8, f), 8u);
    EXPECT_EQ(fseeko(f, longline, SEEK_SET), 0);
    EXPECT_EQ(fread(tail, 1, 11, f), 11u);
    fclose(f);
    unlink(out.c_str());
    EXPECT_EQ(std::string(head, 8), "0 1 1 5 ");
    EXPECT_EQ(std::string(tail, 11), "x\n1 0 1 6 \n");
    EXPECT_LT(peakkb, 128L * 1024) << "peak resident size in kB";
}
