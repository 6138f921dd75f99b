// Every listing whose writes fail part way (a full disk, a file-size limit) leaves the old
// listing whole and says "File write failed" with the file and the reason: the bond and powder
// listings, the cell listing of the full-cell transformation (rows made with the positions), and
// each transformation mode. A listing stopped part way leaves nothing that a later look takes
// for unsaved work; the next write clears what it left, and never a file of the user's.
#include "diffraction/powder.h"
#include "diffraction/powdersettings.h"
#include "files/vlxfile.h"   // wrtfile
#include "framework/filereplace.h"
#include "structure/bonds.h"
#include "structure/transform.h"

#include "test_structure_fixture.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The room a failing write gets: far less than each new listing.
const long ROOM = 16 << 10;

// A powder listing to 40 degrees, replacing the one there.
void powderto40(ScriptedUi& ui)
{
    ScriptedUi::PowderReply r;
    getpowdersettings(r.values);
    r.values.output = 0;
    r.values.tthmax = 40.0;
    r.replace = true;
    ui.powderReplies.push_back(r);
    dopowder();
}

class ListingWrite : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        place(dir);
    }
    void TearDown() override
    {
        sui.onWritePoint = nullptr;
        StructureTest::TearDown();
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // The install folder and the document in folder.
    static void place(const std::string& folder)
    {
        copystr(wxgen.instdir, folder.c_str());
        copystr(wxgen.docpath, (folder + "/doc.vlx").c_str());
        copystr(wxgen.docname, "doc.vlx");
        wxgen.datadir[0] = '\0';
    }
    std::string shown() const { return sui.texts().empty() ? std::string() : sui.texts().back(); }

    // NaCl in F m -3 m.
    static void nacl()
    {
        deleteinp();
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na", 1, 0, 0, 0);
        addsite("Cl", 2, 0.5, 0.5, 0.5);
    }
    // n carbon atoms spread over a P1 cell of edge a.
    static void grid(int n, double a)
    {
        deleteinp();
        setcell(0, a, a, a, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, n + 1));
        for (int i = 0; i < n; ++i) {
            char label[16];
            snprintf(label, sizeof label, "C%d", i);
            addsite(label, 6, (i % 97) / 97.0, (i % 89) / 89.0, (i % 83) / 83.0, "C");
        }
    }
    static void transform(int mode, double scale)
    {
        const double m[9] = {scale, 0, 0, 0, scale, 0, 0, 0, scale};
        memcpy(bc.xmat, m, sizeof m);
        for (double& t : bc.trns) t = 0;
        for (double& t : bc.trnx) t = 0;
        bc.trnx[0] = mode == 0 ? 0.25 : 0;
        bc.applymode = mode;
        bc.newsym = -1;
        doconvert();
    }
};

struct Case {
    const char* note;
    const char* file;
    void (*build)();
    void (*write)(ScriptedUi&);
};

// Fills the disk at folder to about room bytes from full.
bool fill(const std::string& folder, long room)
{
    const std::string p = folder + "/filler";
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    static const char block[4096] = {};
    long size = 0;
    for (ssize_t w; (w = write(fd, block, sizeof block)) > 0;) size += w;
    const bool ok = size > room && ftruncate(fd, size - room) == 0;
    close(fd);
    return ok;
}

} // namespace

TEST_F(ListingWrite, AFailedWriteKeepsTheOldListingAndSaysSo)
{
    const std::string scat = readWholeFile(instPath("SCATFAC.DAT"));
    ASSERT_FALSE(scat.empty());
    const std::string old = "the old listing\n";
    const Case cases[] = {
        {"bond listing", "Bonds1.vlt", [] { grid(300, 40.0); },
         [](ScriptedUi&) { coordapply(_coordfields{0, 0, 1, false, 3.0, 3.0, 3.0}); }},
        {"powder listing", "Powder1.vlt", [] { grid(2, 20.0); },
         powderto40},
        {"cell listing of full cells, its rows made with the positions", "doc.vlt", [] { grid(8192, 60.0); },
         [](ScriptedUi&) { transform(2, 1.0); }},
        {"translation only", "doc.vlt", [] { grid(2000, 40.0); }, [](ScriptedUi&) { transform(0, 1.0); }},
        {"input atoms only", "doc.vlt", [] { grid(2000, 40.0); }, [](ScriptedUi&) { transform(1, 1.0); }},
        {"full cells, NaCl 6 x 6 x 6", "doc.vlt", [] { nacl(); }, [](ScriptedUi&) { transform(2, 6.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The new listing, written with room to spare, is far longer than the room a failing
        // write gets.
        ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", scat));
        c.build();
        if (HasFatalFailure()) return;
        sui.clear();
        c.write(sui);
        const std::string full = readWholeFile(dir + "/" + c.file);
        ASSERT_GT(full.size(), static_cast<size_t>(4 * ROOM)) << "the listing as written: " << shown();
        mkdir((dir + "/disk").c_str(), 0755);
        for (const bool disk : {true, false}) {
            if (disk && !canmount()) continue;   // a small disk of its own needs root
            const int r = inchild([&]() -> int {
                std::string folder = dir;
                if (disk) {
                    folder = dir + "/disk";
                    if (!privatemounts() || !mounttmpfs(folder, 1024)) return 1;
                    place(folder);
                    if (!writeWholeFile(folder + "/SCATFAC.DAT", scat)) return 2;
                }
                const std::string listing = folder + "/" + c.file;
                if (!writeWholeFile(listing, old)) return 3;
                if (disk) {
                    if (!fill(folder, ROOM)) return 4;
                } else {
                    // Writes past the limit fail with EFBIG (the signal that would end the
                    // program is ignored, as a shell may leave it).
                    signal(SIGXFSZ, SIG_IGN);
                    const struct rlimit lim = {static_cast<rlim_t>(ROOM), static_cast<rlim_t>(ROOM)};
                    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 4;
                }
                c.build();
                sui.clear();
                c.write(sui);
                if (readWholeFile(listing) != old) return 10;   // the old listing was replaced
                // The file and the reason, as a failed save of the document says them.
                const std::string said = "File write failed: " + listing + " - " +
                    (disk ? "No space left on device" : "File too large");
                if (!sui.shown(said)) {
                    fprintf(stderr, "said: %s\n", shown().c_str());
                    return 11;
                }
                const std::vector<std::string> left =
                    othernames(folder, {"SCATFAC.DAT", "filler", "disk", "Bonds1.vlt", "Powder1.vlt", "doc.vlt"});
                if (!left.empty()) {
                    fprintf(stderr, "left: %s\n", left[0].c_str());
                    return 12;
                }
                return 0;
            });
            EXPECT_EQ(r, 0) << (disk ? "on a full disk" : "past a file-size limit")
                            << " (10: the old listing replaced, 11: nothing said, 12: files left)";
        }
    }
}

namespace {

// Whether name is a working-file name of listing: the listing's name, ".tmp-" and six letters
// or digits.
bool workname(const std::string& name, const std::string& listing)
{
    const std::string head = listing + ".tmp-";
    if (name.compare(0, head.size(), head) != 0 || name.size() != head.size() + 6) return false;
    return std::all_of(name.begin() + static_cast<long>(head.size()), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Runs fn in a child that the installed interface sui stops (it ends with 7) where a listing's
// working file has its name; the name it had.
std::string stopnamed(ScriptedUi& sui, const std::function<void()>& fn)
{
    int p[2];
    if (pipe(p) != 0) return "";
    static int tell = -1;
    tell = p[1];
    const int r = inchild([&]() -> int {
        close(p[0]);
        sui.onWritePoint = [](WritePoint at, long, const char* name) {
            if (at != WritePoint::WorkNamed) return;
            if (write(tell, name, strlen(name)) < 0) {
            }
            _exit(7);
        };
        fn();
        return 0;
    });
    close(p[1]);
    char name[256] = "";
    const ssize_t n = read(p[0], name, sizeof name - 1);
    close(p[0]);
    if (r != 7 || n <= 0) return "";
    name[n] = '\0';
    return name;
}

} // namespace

// A stop leaves a working file beside the listing: before the new text is put in place (the new
// text) or between the trade of places with the old text and its removal (the old text). No
// look for unsaved work takes it for some, and the next write of the listing clears it: only
// such a file, marked by the write that made it, never a file of the user's of a name like it,
// nor the working file of a write still running (it holds a lock), nor a link at such a name.
TEST_F(ListingWrite, AStoppedWriteLeavesAWorkingFileThatTheNextWriteClears)
{
    {
        // The mark of a working file is an extended attribute: where the folder's file system
        // holds none, a leftover is never cleared (and nothing is lost), so there is nothing to test.
        const std::string probe = dir + "/xattr-probe";
        const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        const bool held = fd >= 0 && fsetxattr(fd, "user.veldrix.probe", "1", 1, 0) == 0;
        if (fd >= 0) close(fd);
        unlink(probe.c_str());
        if (!held) GTEST_SKIP() << "no user extended attributes in " << dir;
    }
    const std::string path = dir + "/Bonds1.vlt";
    auto put = [&](const char* text) {
        ListingFile l;
        if (!l.open(path.c_str(), "open failed")) return false;
        fputs(text, l.fp());
        return l.finish("write failed");
    };
    auto leftovers = [&]() {
        std::vector<std::string> w;
        for (const std::string& n : othernames(dir, {"Bonds1.vlt"}))
            if (workname(n, "Bonds1.vlt")) w.push_back(n);
        return w;
    };
    ASSERT_TRUE(put("old listing\n"));
    const int r = inchild([&]() -> int {
        sui.onWritePoint = [](WritePoint at, long, const char*) {
            if (at == WritePoint::Exchanged) _exit(7);
        };
        put("new listing\n");
        return 0;
    });
    ASSERT_EQ(r, 7) << "the exchange was not reached";
    EXPECT_EQ(readWholeFile(path), "new listing\n");
    EXPECT_EQ(keptnewtext(path.c_str()), "") << "the old text taken for unsaved work";
    std::vector<std::string> left = leftovers();
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(othernames(dir, {}));
    EXPECT_EQ(readWholeFile(dir + "/" + left[0]), "old listing\n");
    ASSERT_TRUE(put("next listing\n")) << shown();
    EXPECT_EQ(readWholeFile(path), "next listing\n");
    EXPECT_EQ(othernames(dir, {"Bonds1.vlt"}), std::vector<std::string>{}) << "the old text is cleared";

    // Stopped before the new text is put in place: the old listing stays, the new text is left
    // beside it, and the next write clears it.
    const std::string named = stopnamed(sui, [&] { put("stopped listing\n"); });
    ASSERT_TRUE(workname(named, "Bonds1.vlt")) << "named " << named;
    EXPECT_EQ(readWholeFile(path), "next listing\n");
    EXPECT_EQ(leftovers(), std::vector<std::string>{named});
    EXPECT_EQ(readWholeFile(dir + "/" + named), "stopped listing\n");
    EXPECT_EQ(keptnewtext(path.c_str()), "");
    // A copy of it is another file, no working file of a write: it stays.
    const std::string copy = "Bonds1.vlt.tmp-c0py00";
    ASSERT_EQ(std::system(("cp --preserve=all '" + dir + "/" + named + "' '" + dir + "/" + copy + "'").c_str()), 0);
    ASSERT_TRUE(put("listing after the stop\n")) << shown();
    EXPECT_EQ(readWholeFile(path), "listing after the stop\n");
    EXPECT_EQ(othernames(dir, {"Bonds1.vlt"}), std::vector<std::string>{copy}) << "the stopped write's text is cleared";
    unlink((dir + "/" + copy).c_str());

    // Files of the user's under names like a working file's, a link at such a name, and the
    // working file of a write still running stay; the listing is written all the same.
    const std::string other = dir + "/other";
    ASSERT_TRUE(writeWholeFile(other, "another file\n"));
    const struct {
        const char* name;
        const char* note;
    } mine[] = {
        {"Bonds1.vlt.tmp", "the working name of earlier builds"},
        {"Bonds1.vlt.tmp-abc123", "a working-file name, no working file"},
        {"Bonds1.vlt.tmp-", "the name part alone"},
        {"Bonds1.vlt.new-abc123", "a kept new text's name"},
    };
    for (const auto& m : mine) ASSERT_TRUE(writeWholeFile(dir + "/" + m.name, std::string("notes: ") + m.note + "\n"));
    ASSERT_EQ(symlink(other.c_str(), (dir + "/Bonds1.vlt.tmp-11nk00").c_str()), 0);
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    static int tellfd = -1, waitfd = -1;
    tellfd = done[1];
    waitfd = go[0];
    fflush(nullptr);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        sui.onWritePoint = [](WritePoint at, long, const char* name) {
            if (at != WritePoint::WorkNamed) return;
            if (write(tellfd, name, strlen(name)) < 0) _exit(3);
            char c;
            if (read(waitfd, &c, 1) < 0) _exit(4);   // held here till the parent has written
        };
        _exit(put("the running write's listing\n") ? 0 : 5);
    }
    close(done[1]);
    char held[256] = "";
    const ssize_t n = read(done[0], held, sizeof held - 1);
    ASSERT_GT(n, 0);
    held[n] = '\0';
    ASSERT_TRUE(put("listing beside it\n")) << shown();
    EXPECT_EQ(readWholeFile(path), "listing beside it\n");
    EXPECT_EQ(readWholeFile(dir + "/" + held), "the running write's listing\n") << "a running write's file removed";
    for (const auto& m : mine)
        EXPECT_EQ(readWholeFile(dir + "/" + m.name), std::string("notes: ") + m.note + "\n") << m.note;
    EXPECT_EQ(readWholeFile(other), "another file\n");
    struct stat st;
    EXPECT_EQ(lstat((dir + "/Bonds1.vlt.tmp-11nk00").c_str(), &st), 0) << "a link at a working-file name removed";
    // The running write ends by putting its listing in place.
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(go[0]);
    close(go[1]);
    close(done[0]);
    EXPECT_EQ(readWholeFile(path), "the running write's listing\n");
    std::vector<std::string> stay = {"Bonds1.vlt", "Bonds1.vlt.tmp-11nk00", "other"};
    for (const auto& m : mine) stay.push_back(m.name);
    EXPECT_EQ(othernames(dir, stay), std::vector<std::string>{});
}

// The listings beside a user's files: a transformation listing beside the document, the bond
// and powder listings in the install folder; a file of the user's under the listing's name with
// ".tmp" (a name earlier builds gave their working files) or under a working file's name stays
// after each listing is written, and so do such files beside a document saved and a file
// exported.
TEST_F(ListingWrite, FilesOfTheUsersBesideAListingStay)
{
    const std::string scat = readWholeFile(instPath("SCATFAC.DAT"));
    ASSERT_FALSE(scat.empty());
    ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", scat));
    const Case cases[] = {
        {"bond listing", "Bonds1.vlt", [] { nacl(); },
         [](ScriptedUi&) { coordapply(_coordfields{0, 0, 1, false, 3.0, 3.0, 3.0}); }},
        {"powder listing", "Powder1.vlt", [] { nacl(); },
         powderto40},
        {"transformation listing", "doc.vlt", [] { nacl(); }, [](ScriptedUi&) { transform(2, 1.0); }},
        {"the document saved", "doc.vlx", [] { nacl(); }, [](ScriptedUi&) { wrtfile(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string base = dir + "/" + c.file;
        const std::vector<std::string> mine = {base + ".tmp", base + ".tmp-abc123", base + ".new-abc123"};
        for (const std::string& m : mine) ASSERT_TRUE(writeWholeFile(m, "notes\n"));
        c.build();
        if (HasFatalFailure()) return;
        for (int round = 0; round < 2; ++round) {   // a new file, then one written over
            sui.clear();
            c.write(sui);
            struct stat st;
            EXPECT_EQ(stat(base.c_str(), &st), 0) << "not written: " << shown();
            for (const std::string& m : mine) EXPECT_EQ(readWholeFile(m), "notes\n") << m << " removed or changed";
        }
        for (const std::string& m : mine) unlink(m.c_str());
    }
    EXPECT_EQ(othernames(dir, {"SCATFAC.DAT", "Bonds1.vlt", "Powder1.vlt", "doc.vlt", "doc.vlx"}), std::vector<std::string>{});
}
