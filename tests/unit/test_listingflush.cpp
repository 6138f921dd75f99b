// Listings go in place under the one replace rule without waiting for the disk; documents and
// exports are flushed to the disk before they replace the old file. The disk flushes of the
// program are seen through fsync and fdatasync, defined here over the system calls, so that
// each call made during a write is known.
#include "framework/filereplace.h"
#include "structure/bonds.h"
#include "structure/transform.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace {
int flushes = 0;
}

extern "C" int fsync(int fd)
{
    ++flushes;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++flushes;
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

class ListingFlush : public ScratchDocTest {
protected:
    void SetUp() override
    {
        ScratchDocTest::SetUp();
        copystr(wxgen.instdir, dir.c_str());
        ASSERT_TRUE(rocksalt());
    }
};

} // namespace

TEST_F(ListingFlush, ListingsReplaceTheOldOneWithoutADiskFlush)
{
    struct Case {
        const char* note;
        std::string file;
        void (*write)();
    };
    const Case cases[] = {
        {"bond listing", "/Bonds1.vlt",
         [] { ASSERT_EQ(coordapply(_coordfields{0, 0, 1, true, 3.0, 4.0, 3.0}), 1); }},
        {"transformation listing, full cells", "/doc.vlt",
         [] {
             const double m[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
             memcpy(bc.xmat, m, sizeof m);
             bc.applymode = 2;
             bc.newsym = -1;
             ASSERT_TRUE(doconvert());
         }},
        {"transformation listing, input atoms", "/doc.vlt",
         [] {
             bc.applymode = 1;
             ASSERT_TRUE(doconvert());
         }},
    };
    for (const Case& c : cases) {
        // Twice: the second listing replaces the first.
        for (int round = 0; round < 2; ++round) {
            flushes = 0;
            c.write();
            EXPECT_EQ(flushes, 0) << c.note;
            EXPECT_FALSE(readWholeFile(dir + c.file).empty()) << c.note;
            EXPECT_TRUE(keptnewtext((dir + c.file).c_str()).empty()) << c.note << ": no new text left beside it";
        }
    }
    // Directly, also over an old file that keeps its identity (a second hard link).
    const std::string path = dir + "/list.vlt", other = dir + "/link.vlt";
    for (int round = 0; round < 2; ++round) {
        ListingFile l;
        ASSERT_TRUE(l.open(path.c_str(), "open failed"));
        fputs(round == 0 ? "first\n" : "second\n", l.fp());
        flushes = 0;
        ASSERT_TRUE(l.finish("write failed"));
        EXPECT_EQ(flushes, 0) << round;
        if (round == 0) { ASSERT_EQ(link(path.c_str(), other.c_str()), 0); }
    }
    EXPECT_EQ(readWholeFile(other), "second\n") << "the listing kept its identity";
}

TEST_F(ListingFlush, DocumentsAndExportsAreFlushedToTheDisk)
{
    const std::string path = dir + "/doc.txt", other = dir + "/doc-link.txt";
    std::string message;
    for (int round = 0; round < 2; ++round) {
        flushes = 0;
        ASSERT_TRUE(writewholefile(path.c_str(), "text\n", 5, "failed", message)) << message;
        EXPECT_GE(flushes, 1) << round;
        if (round == 0) { ASSERT_EQ(link(path.c_str(), other.c_str()), 0); }   // then copied into
    }
    FileReplacement rep;
    std::string why;
    ASSERT_TRUE(rep.open((dir + "/export.cif").c_str(), why));
    fputs("data_x\n", rep.fp());
    flushes = 0;
    ASSERT_TRUE(rep.commit());
    EXPECT_GE(flushes, 1);
}
