// Files written anew, large old ones among them: the new text alone at the same path, the mode,
// the links and the owner as they were, and no descriptor left open.
#include "framework/filereplace.h"   // writewholefile

#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t MIB = size_t(1) << 20;

// Descriptors this process has open.
int opendescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// Removes a scratch directory and all in it, links as links.
void removetree(const std::string& dir)
{
    nftw(
        dir.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Old contents of a given size, not a repeat of the new text.
std::string oldtext(size_t bytes)
{
    std::string s(bytes, 'o');
    for (size_t i = 0; i < bytes; i += 4096) s[i] = '\n';
    return s;
}

// Writes text as the program writes every file (a new file put in place, or copied into an old
// one that keeps its identity); false when it is refused or fails.
bool rewrite(const std::string& path, const std::string& text)
{
    std::string message;
    return writewholefile(path.c_str(), text.data(), text.size(), "failed", message);
}

void makefile(const std::string& path, size_t bytes, mode_t mode)
{
    ASSERT_TRUE(writeWholeFile(path, oldtext(bytes))) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

mode_t modeof(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// In a child: a message and a failed exit when ok does not hold.
void need(bool ok, const char* what)
{
    if (ok) return;
    fprintf(stderr, "failed: %s (errno %s)\n", what, strerror(errno));
    _exit(1);
}

// The children of the tests below run as the user nobody when the tests run as root, so that
// the system's permissions apply to them.
void beunprivileged()
{
    if (geteuid() == 0) need(setgid(65534) == 0 && setuid(65534) == 0, "becoming the user nobody");
}

// A scratch directory of the child's own, with a large file of the child's own in it.
std::string childdir()
{
    char tmpl[] = "/tmp/veldrix-rewrite-XXXXXX";
    need(mkdtemp(tmpl) != nullptr, "making a scratch directory");
    return tmpl;
}

void childfile(const std::string& path, size_t bytes, mode_t mode)
{
    need(writeWholeFile(path, oldtext(bytes)), "writing the old file");
    need(chmod(path.c_str(), mode) == 0, "setting the old file's mode");
}

// Where the directory may not be changed, a writable file in it is still opened and cut, as
// fopen "w" does; a file its owner may not write is not written, as fopen "w" refuses it.
void unprivilegedrewrites()
{
    beunprivileged();
    const std::string dir = childdir();
    const std::string inro = dir + "/ro/listing.txt";
    need(mkdir((dir + "/ro").c_str(), 0755) == 0, "making the directory");
    childfile(inro, 2 * MIB, 0644);
    need(chmod((dir + "/ro").c_str(), 0555) == 0, "making the directory read-only");
    need(rewrite(inro, "new text\n"), "a rewrite in a read-only directory");
    need(readWholeFile(inro) == "new text\n", "the new text alone in a read-only directory");
    need(modeof(inro) == 0644, "the mode kept in a read-only directory");
    chmod((dir + "/ro").c_str(), 0755);
    removetree(dir);
    const std::string dir2 = childdir();

    const std::string locked = dir2 + "/locked.txt";
    childfile(locked, 2 * MIB, 0444);
    errno = 0;
    FILE* plain = fopen(locked.c_str(), "w");
    need(plain == nullptr, "fopen refusing a file its owner may not write");
    need(!rewrite(locked, "new text\n"), "refusing a large file its owner may not write, as fopen does");
    need(readWholeFile(locked) == oldtext(2 * MIB), "the read-only file's contents kept");
    need(modeof(locked) == 0444, "the read-only file's mode kept");
    removetree(dir2);
    _exit(0);
}

} // namespace

TEST(Rewrite, RewriteGivesWhatFopenWGives)
{
    const std::string dir = scratchDir();
    const mode_t mask = umask(022);
    struct Case {
        const char* name;
        size_t bytes;   // of the old file; 0 for none
        mode_t mode;
    };
    // A missing file, a small one, sizes about the bound of a large file, modes the creation
    // mask would cut and modes with execution.
    const Case cases[] = {{"missing", 0, 0},          {"small", 100, 0640},         {"below", MIB - 1, 0640},
                          {"exactly", MIB, 0640},     {"large", 3 * MIB, 0640},     {"groupwrite", 2 * MIB, 0666},
                          {"private", 2 * MIB, 0600}, {"program", 2 * MIB, 0750}};
    const std::string text = "new listing\n" + std::string(5000, 'n') + "\n";
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name + ".txt";
        if (c.bytes) makefile(path, c.bytes, c.mode);
        const int before = opendescriptors();
        ASSERT_TRUE(rewrite(path, text)) << c.name << ": " << strerror(errno);
        EXPECT_EQ(opendescriptors(), before) << c.name << ": the old file's descriptor is closed";
        EXPECT_TRUE(readWholeFile(path) == text) << c.name << ": the new text alone";
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.bytes ? c.mode : 0644) << c.name;
        EXPECT_EQ(st.st_uid, geteuid()) << c.name;
    }

    // Written again at once, over and over.
    const std::string again = dir + "/again.txt";
    makefile(again, 4 * MIB, 0640);
    for (int i = 0; i < 5; ++i) {
        const std::string t = std::to_string(i) + std::string(MIB + 7, 'x');
        ASSERT_TRUE(rewrite(again, t)) << i;
        EXPECT_TRUE(readWholeFile(again) == t) << i;
    }
    umask(mask);
    removetree(dir);
}

TEST(Rewrite, RewriteThroughLinksAndOfOthersFiles)
{
    const std::string dir = scratchDir();
    const std::string text = "through the link\n";

    // A symbolic link to a large file: the text goes to the target, the link stays.
    const std::string target = dir + "/target.txt", link = dir + "/link.txt";
    makefile(target, 2 * MIB, 0640);
    ASSERT_EQ(symlink("target.txt", link.c_str()), 0);
    ASSERT_TRUE(rewrite(link, text));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(readWholeFile(target), text);
    EXPECT_EQ(modeof(target), 0640u);

    // A large file with a second name: both names keep one file, holding the new text.
    const std::string first = dir + "/first.txt", second = dir + "/second.txt";
    makefile(first, 2 * MIB, 0640);
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    ASSERT_TRUE(rewrite(first, text));
    EXPECT_EQ(readWholeFile(first), text);
    EXPECT_EQ(readWholeFile(second), text);
    struct stat a, b;
    ASSERT_EQ(stat(first.c_str(), &a), 0);
    ASSERT_EQ(stat(second.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);

    // A large file of another user's, written by root: it stays that user's file.
    if (geteuid() == 0) {
        const std::string theirs = dir + "/theirs.txt";
        makefile(theirs, 2 * MIB, 0644);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        ASSERT_TRUE(rewrite(theirs, text));
        EXPECT_EQ(readWholeFile(theirs), text);
        ASSERT_EQ(stat(theirs.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }

    // A read-only directory with a writable large file in it (as root the directory does not
    // bind; the child below checks it as an ordinary user).
    const std::string ro = dir + "/ro", inro = ro + "/listing.txt";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    makefile(inro, 2 * MIB, 0644);
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    EXPECT_TRUE(rewrite(inro, text));
    EXPECT_EQ(readWholeFile(inro), text);
    chmod(ro.c_str(), 0755);
    removetree(dir);
}

TEST(Rewrite, RewriteKeepsToThePermissionsOfAnOrdinaryUser)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(unprivilegedrewrites(), ::testing::ExitedWithCode(0), "");
}

TEST(Rewrite, ListingReplacesTheOldOneAndLeavesNothingBeside)
{
    // A listing (written without a flush to the disk) over an old listing of every kind: the
    // name holds the new text alone with the old file's mode, a second name of the old file
    // keeps it, and the folder holds nothing else: the old text is removed, not left under a
    // name of its own.
    const std::string dir = scratchDir();
    struct Case {
        const char* name;
        size_t bytes;   // of the old listing; 0 for none
        mode_t mode;
        bool linked;    // the old listing has a second name
    };
    const Case cases[] = {{"none", 0, 0, false},    {"small", 100, 0640, false}, {"large", 3 * MIB, 0600, false},
                          {"wide", 2 * MIB, 0666, false}, {"linked", 2 * MIB, 0644, true}};
    const std::string text = "new listing\n" + std::string(300000, 'l') + "\n";
    for (const Case& c : cases) {
        const std::string sub = dir + "/" + c.name;
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        const std::string path = sub + "/Listing.vlt", second = sub + "/second.vlt";
        if (c.bytes) makefile(path, c.bytes, c.mode);
        if (c.linked) { ASSERT_EQ(::link(path.c_str(), second.c_str()), 0); }
        const int before = opendescriptors();
        {
            ListingFile lf;
            ASSERT_TRUE(lf.open(path.c_str(), "open failed")) << c.name;
            ASSERT_EQ(fwrite(text.data(), 1, text.size(), lf.fp()), text.size()) << c.name;
            ASSERT_TRUE(lf.finish("write failed")) << c.name;
        }
        EXPECT_EQ(opendescriptors(), before) << c.name;
        EXPECT_TRUE(readWholeFile(path) == text) << c.name << ": the new text alone";
        if (c.bytes) { EXPECT_EQ(modeof(path), c.mode) << c.name; }
        if (c.linked) { EXPECT_TRUE(readWholeFile(second) == text) << c.name << ": both names keep one file"; }
        std::vector<std::string> names;
        if (DIR* d = opendir(sub.c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        const std::vector<std::string> want = c.linked ? std::vector<std::string>{"Listing.vlt", "second.vlt"}
                                                       : std::vector<std::string>{"Listing.vlt"};
        EXPECT_EQ(names, want) << c.name;
    }
    removetree(dir);
}
