// gorvant's files are written by the program's rule: in a shared sticky folder a link or a file
// that another user placed there is not written through or over (a dangling link makes no
// file), while the user's own links, links elsewhere and new files are written as before. A run
// started in such a folder with another user's link at gorvant.log leaves the linked file alone.
// The other user's links and files need root (lchown); without it those cases are skipped.
#include "gorvant/driver.h"
#include "gorvant/writefile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const uid_t other_uid = 65534; // nobody

std::string read_file(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void put_file(const std::string& path, const std::string& text)
{
    std::ofstream f(path);
    f << text;
}

bool exists_nofollow(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A scratch folder with a shared sticky folder (mode 1777) and a private one (0700) holding the
// files that links point to.
class WriteRule : public ::testing::Test {
protected:
    std::string root, shared, priv;
    void SetUp() override
    {
        char tmpl[] = "/tmp/gorvant-writefile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        shared = root + "/shared";
        priv = root + "/private";
        ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(mkdir(priv.c_str(), 0700), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
};

enum class Plant { nothing, file, link_to_file, dangling_link, link_to_folder };

struct Case {
    const char* note;
    bool sticky;     // the name lies in the shared sticky folder (else in a plain one)
    Plant plant;     // what is at the name before the write
    bool foreign;    // what was planted belongs to another user
    bool written;    // the write goes ahead
};

const Case cases[] = {
    {"a new file in a shared folder", true, Plant::nothing, false, true},
    {"the user's own old file there", true, Plant::file, false, true},
    {"another user's file there is not written over", true, Plant::file, true, false},
    {"the user's own link there is followed", true, Plant::link_to_file, false, true},
    {"another user's link there is not written through", true, Plant::link_to_file, true, false},
    {"another user's dangling link there makes no file", true, Plant::dangling_link, true, false},
    {"the user's own dangling link makes its file, as the kernel does", true, Plant::dangling_link, false, true},
    {"another user's link to a folder on the way is not followed", true, Plant::link_to_folder, true, false},
    {"a link in a folder only its owner writes is followed", false, Plant::link_to_file, true, true},
};

TEST_F(WriteRule, LinksAndFilesOfOtherUsersInSharedFolders)
{
    const bool root_user = geteuid() == 0;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        if (c.foreign && !root_user) continue;
        const std::string dir = (c.sticky ? shared : priv) + "/case" + std::to_string(++n);
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        if (c.sticky) {
            ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
        }
        const std::string target = priv + "/target" + std::to_string(n);
        std::string name = dir + "/gorvant.log";
        std::string written_at = name;
        switch (c.plant) {
        case Plant::nothing:
            break;
        case Plant::file:
            put_file(name, "old text\n");
            break;
        case Plant::link_to_file:
            put_file(target, "the target's own text\n");
            ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
            written_at = target;
            break;
        case Plant::dangling_link:
            ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
            written_at = target;
            break;
        case Plant::link_to_folder:
            ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
            ASSERT_EQ(symlink(target.c_str(), (dir + "/run").c_str()), 0);
            name = dir + "/run/gorvant.log";
            written_at = target + "/gorvant.log";
            break;
        }
        if (c.foreign) {
            const std::string planted = c.plant == Plant::link_to_folder ? dir + "/run" : name;
            ASSERT_EQ(lchown(planted.c_str(), other_uid, other_uid), 0);
        }
        const std::string before = exists_nofollow(written_at) ? read_file(written_at) : "";
        const bool existed = exists_nofollow(written_at);

        OutFile f;
        std::string why;
        const bool opened = f.open(name, why);
        if (opened) {
            f << "new text\n";
            EXPECT_TRUE(f.close());
        }
        EXPECT_EQ(opened, c.written) << why;
        if (c.written) {
            EXPECT_EQ(read_file(written_at), "new text\n");
        } else {
            EXPECT_NE(why.find("another user"), std::string::npos) << why;
            EXPECT_EQ(exists_nofollow(written_at), existed) << "a refused write made " << written_at;
            if (existed) {
                EXPECT_EQ(read_file(written_at), before);
            }
        }
    }
}

TEST_F(WriteRule, AFileThatCannotBeMadeSaysNothingOfTheRule)
{
    OutFile f;
    std::string why = "left over";
    EXPECT_FALSE(f.open(priv + "/no/such/folder/gorvant.log", why));
    EXPECT_EQ(why, "");
    EXPECT_FALSE(f.open(priv + "/", why));
    EXPECT_FALSE(f.open(priv, why)) << "a folder is no file";
}

// The whole run, as started by hand in a shared folder where another user placed gorvant.log as a
// link to a file of the user (the dangling form: to a file that is not there yet).
TEST_F(WriteRule, ARunInASharedFolderLeavesAnotherUsersLinkAlone)
{
    if (geteuid() != 0) GTEST_SKIP() << "another user's link needs root";
    const std::string victim = priv + "/precious";
    const std::string missing = priv + "/made-by-the-link";
    struct Run {
        const char* note;
        std::string target;
        bool make_target;
    };
    for (const Run& r : {Run{"a link to an old file", victim, true}, Run{"a dangling link", missing, false}}) {
        SCOPED_TRACE(r.note);
        std::system(("rm -f '" + shared + "/gorvant.log'").c_str());
        if (r.make_target) put_file(r.target, "keep me\n");
        ASSERT_EQ(symlink(r.target.c_str(), (shared + "/gorvant.log").c_str()), 0);
        ASSERT_EQ(lchown((shared + "/gorvant.log").c_str(), other_uid, other_uid), 0);
        setenv("QEVDATA", (std::string(VELDRIX_INSTDIR) + "/").c_str(), 1);
        setenv("QEVPWD", (shared + "/").c_str(), 1);
        std::ostringstream out;
        std::streambuf* old = std::cout.rdbuf(out.rdbuf());
        std::istringstream in("rock salt\n0.01\n2\n5.64 5.64 5.64 90 90 90\n2\nF\n2\n1 2\n0 0 0\n0.5 0.5 0.5\n");
        char prog[] = "gorvant";
        char* argv[] = {prog, nullptr};
        const int rc = gorvant_main(1, argv, in);
        std::cout.rdbuf(old);
        EXPECT_EQ(rc, 0);
        EXPECT_NE(out.str().find(" Error: cannot open file " + shared + "/gorvant.log: gorvant.log is a link that "
                                 "another user placed in a shared folder"),
                  std::string::npos)
            << out.str();
        EXPECT_EQ(out.str().find("Space Group"), std::string::npos) << "the run stops before the search";
        if (r.make_target) {
            EXPECT_EQ(read_file(r.target), "keep me\n");
        } else {
            EXPECT_FALSE(exists_nofollow(r.target)) << "the dangling link made its file";
        }
    }
    unsetenv("QEVPWD");
}

} // namespace
