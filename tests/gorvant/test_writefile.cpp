// gorvant's files are written by the program's rule: in a shared sticky folder a link or a file
// that another user placed there is not written through or over (a dangling link makes no
// file), while the user's own links, links elsewhere and new files are written as before. A run
// started in such a folder with another user's link at gorvant.log leaves the linked file alone.
// The other user's links and files need root (lchown); without it those cases are skipped.
// A pipe, a device or a folder at the name is refused; a name of several links is replaced, not
// written through; the new text replaces the old only when it is whole.
#include "gorvant/driver.h"
#include "gorvant/writefile.h"
#include "tests/support/writerulecases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

using writerule::exists_nofollow;
using writerule::other_uid;
using writerule::put_file;
using writerule::read_file;

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> n;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") n.push_back(name);
        }
        closedir(d);
    }
    std::sort(n.begin(), n.end());
    return n;
}

// Runs fn in a child process: its result, or -1 when it did not end by itself.
template <class F>
int in_child(F fn)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(fn());
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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

// The cases the program's write rule keeps as well (tests/support/writerulecases.h).
TEST_F(WriteRule, LinksAndFilesOfOtherUsersInSharedFolders)
{
    const bool root_user = geteuid() == 0;
    int n = 0;
    for (const writerule::Case& c : writerule::cases) {
        SCOPED_TRACE(c.note);
        if (c.foreign && !root_user) continue;
        writerule::Planted p;
        ASSERT_TRUE(writerule::plant(c, ++n, shared, priv, "gorvant.log", p));

        OutFile f;
        std::string why;
        const bool opened = f.open(p.name, why);
        if (opened) {
            f << "new text\n";
            EXPECT_TRUE(f.close());
        }
        writerule::expect_outcome(c, p, opened, why);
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

// What is at the name before the write: only a regular file is written, and a new text replaces
// the name rather than going through it to the file's further links.
TEST_F(WriteRule, OnlyRegularFilesAreWrittenAndNeverThrough)
{
    const std::string name = priv + "/gorvant.log", other = priv + "/other-link";
    enum class At { fifo, folder, device_link, hard_link, private_mode };
    struct Special {
        const char* note;
        At at;
    };
    for (const Special& c : {Special{"a pipe", At::fifo}, Special{"a folder", At::folder},
                             Special{"the user's link to a device", At::device_link},
                             Special{"a file of two links", At::hard_link},
                             Special{"a file only its owner reads", At::private_mode}}) {
        SCOPED_TRACE(c.note);
        std::system(("rm -rf '" + name + "' '" + other + "'").c_str());
        int reader = -1;
        switch (c.at) {
        case At::fifo:
            ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
            // A reader, so that a write into the pipe would go ahead rather than wait for ever.
            reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            break;
        case At::folder:
            ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
            break;
        case At::device_link:
            ASSERT_EQ(symlink("/dev/null", name.c_str()), 0);
            break;
        case At::hard_link:
            put_file(name, "old text\n");
            ASSERT_EQ(link(name.c_str(), other.c_str()), 0);
            break;
        case At::private_mode:
            put_file(name, "old text\n");
            ASSERT_EQ(chmod(name.c_str(), 0600), 0);
            break;
        }
        OutFile f;
        std::string why;
        const bool opened = f.open(name, why);
        if (opened) {
            f << "new text\n";
            EXPECT_TRUE(f.close());
        }
        if (reader >= 0) ::close(reader);
        const bool regular = c.at == At::hard_link || c.at == At::private_mode;
        EXPECT_EQ(opened, regular) << why;
        if (!regular) {
            EXPECT_EQ(why, "it is not a regular file");
            continue;
        }
        EXPECT_EQ(read_file(name), "new text\n");
        struct stat st;
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        if (c.at == At::hard_link) {
            EXPECT_EQ(read_file(other), "old text\n") << "written through the name to its other link";
            EXPECT_EQ(st.st_nlink, 1u);
        } else {
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "the new file keeps the old one's mode";
        }
    }
    EXPECT_EQ(names_in(priv), std::vector<std::string>{"gorvant.log"}) << "nothing left beside";
}

// The old text stays at the name till the new one is whole, and a write that fails (past a
// file-size limit) leaves it as it was and nothing beside it. A folder that takes no new file has
// its file written over on close.
TEST_F(WriteRule, TheNewTextReplacesTheOldOnlyWhenWhole)
{
    const std::string name = priv + "/gorvant.log";
    put_file(name, "old text\n");
    {
        OutFile f;
        std::string why;
        ASSERT_TRUE(f.open(name, why)) << why;
        f << std::string(20000, 'x') << std::flush;
        EXPECT_EQ(read_file(name), "old text\n") << "cut before the new text is whole";
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(read_file(name) == std::string(20000, 'x'));
    }
    put_file(name, "old text\n");
    const int r = in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit lim = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 1;
        OutFile f;
        std::string why;
        if (!f.open(name, why)) return 2;
        f << std::string(20000, 'y');
        if (f.close()) return 3;   // a failed write reported as written
        return f.error() == EFBIG ? 0 : 4;   // the reason, for the message
    });
    EXPECT_EQ(r, 0) << "3: reported as written, 4: no reason";
    EXPECT_EQ(read_file(name), "old text\n");
    EXPECT_EQ(names_in(priv), std::vector<std::string>{"gorvant.log"});

    if (geteuid() != 0) return;   // the folder no user but its owner writes needs root to make
    const std::string locked = root + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    put_file(locked + "/gorvant.log", "old text\n");
    ASSERT_EQ(chown((locked + "/gorvant.log").c_str(), other_uid, other_uid), 0);
    chmod(root.c_str(), 0755);
    const int w = in_child([&] {
        if (setgid(other_uid) != 0 || setuid(other_uid) != 0) return 1;
        OutFile f;
        std::string why;
        if (!f.open(locked + "/gorvant.log", why)) return 2;
        f << "new text\n";
        return f.close() ? 0 : 3;
    });
    EXPECT_EQ(w, 0);
    EXPECT_EQ(read_file(locked + "/gorvant.log"), "new text\n");
    EXPECT_EQ(names_in(locked), std::vector<std::string>{"gorvant.log"});
}

// A run stopped between the naming of its new log and the rename leaves the new text beside the
// log (gorvant.log.tmp- and six letters or digits); the next write of the log clears it, and
// only it: files of the user's under names like it stay, a copy of it (another file) stays, and
// so does the new text of a run still writing.
TEST_F(WriteRule, AStoppedRunsNewTextIsClearedByTheNextWrite)
{
    {
        // The mark of a working file is an extended attribute: where the folder's file system
        // holds none, a leftover is never cleared (and nothing is lost), so there is nothing to test.
        const std::string probe = priv + "/xattr-probe";
        const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        const bool held = fd >= 0 && fsetxattr(fd, "user.veldrix.probe", "1", 1, 0) == 0;
        if (fd >= 0) close(fd);
        unlink(probe.c_str());
        if (!held) GTEST_SKIP() << "no user extended attributes in " << priv;
    }
    const std::string name = priv + "/gorvant.log";
    auto put = [&](const std::string& text) {
        OutFile f;
        std::string why;
        if (!f.open(name, why)) return false;
        f << text;
        return f.close();
    };
    ASSERT_TRUE(put("old log\n"));
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    static int tell = -1;
    tell = p[1];
    const int r = in_child([&] {
        outfile_named_hook = [](const std::string& n) {
            if (write(tell, n.data(), n.size()) < 0) {
            }
            _exit(7);
        };
        put("stopped log\n");
        return 0;
    });
    ::close(p[1]);
    char buf[256] = "";
    const ssize_t n = read(p[0], buf, sizeof buf - 1);
    ::close(p[0]);
    ASSERT_EQ(r, 7) << "the naming was not reached";
    ASSERT_GT(n, 0);
    const std::string left = std::string(buf, static_cast<size_t>(n));
    ASSERT_EQ(left.compare(0, 16, "gorvant.log.tmp-"), 0) << left;
    EXPECT_EQ(names_in(priv), (std::vector<std::string>{"gorvant.log", left}));
    EXPECT_EQ(read_file(name), "old log\n");
    EXPECT_EQ(read_file(priv + "/" + left), "stopped log\n");

    const std::vector<std::string> mine = {"gorvant.log.tmp", "gorvant.log.tmp-abc123", "gorvant.log.new-abc123",
                                           "gorvant.log.tmp-c0py00"};
    for (size_t i = 0; i + 1 < mine.size(); ++i) put_file(priv + "/" + mine[i], "notes\n");
    ASSERT_EQ(std::system(("cp --preserve=all '" + priv + "/" + left + "' '" + priv + "/" + mine.back() + "'").c_str()), 0);
    ASSERT_TRUE(put("new log\n"));
    EXPECT_EQ(read_file(name), "new log\n");
    std::vector<std::string> want = mine;
    want.push_back("gorvant.log");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(priv), want) << "the stopped run's text is cleared, nothing else";
    for (size_t i = 0; i + 1 < mine.size(); ++i) EXPECT_EQ(read_file(priv + "/" + mine[i]), "notes\n") << mine[i];
    EXPECT_EQ(read_file(priv + "/" + mine.back()), "stopped log\n");

    // A run still writing keeps its new text while another run writes the log.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    static int tellfd = -1, waitfd = -1;
    tellfd = done[1];
    waitfd = go[0];
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        outfile_named_hook = [](const std::string& n) {
            if (write(tellfd, n.data(), n.size()) < 0) _exit(3);
            char c;
            if (read(waitfd, &c, 1) < 0) _exit(4);
        };
        _exit(put("running log\n") ? 0 : 5);
    }
    ::close(done[1]);
    const ssize_t m = read(done[0], buf, sizeof buf - 1);
    ASSERT_GT(m, 0);
    const std::string held(buf, static_cast<size_t>(m));
    ASSERT_TRUE(put("log beside it\n"));
    EXPECT_EQ(read_file(priv + "/" + held), "running log\n") << "a running write's text removed";
    ASSERT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(go[0]);
    ::close(go[1]);
    ::close(done[0]);
    EXPECT_EQ(read_file(name), "running log\n");
    EXPECT_EQ(names_in(priv), want);
}

// A run with a pipe at gorvant.log says so and ends, where it once waited for a reader for ever.
TEST_F(WriteRule, ARunWithAPipeAtTheLogSaysSo)
{
    ASSERT_EQ(mkfifo((priv + "/gorvant.log").c_str(), 0644), 0);
    const int reader = ::open((priv + "/gorvant.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    setenv("QEVDATA", (std::string(VELDRIX_INSTDIR) + "/").c_str(), 1);
    setenv("QEVPWD", (priv + "/").c_str(), 1);
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    std::istringstream in("rock salt\n0.01\n2\n5.64 5.64 5.64 90 90 90\n2\nF\n2\n1 2\n0 0 0\n0.5 0.5 0.5\n");
    char prog[] = "gorvant";
    char* argv[] = {prog, nullptr};
    EXPECT_EQ(gorvant_main(1, argv, in), 0);
    std::cout.rdbuf(old);
    ::close(reader);
    unsetenv("QEVPWD");
    EXPECT_NE(out.str().find(" Error: cannot open file " + priv + "/gorvant.log: it is not a regular file"),
              std::string::npos)
        << out.str();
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
