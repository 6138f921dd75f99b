// Every listing whose writes fail part way (a full disk, a file-size limit) leaves the old
// listing whole and says "File write failed": the bond and powder listings, the cell listing
// of the full-cell transformation (rows made with the positions), and each transformation mode.
// And a listing stopped between its trade of places with the old text and the removal of that
// text leaves nothing that a later look takes for unsaved work; the next write clears it.
#include "diffraction/powder.h"
#include "diffraction/powdersettings.h"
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
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The room a failing write gets: far less than each new listing.
const long ROOM = 16 << 10;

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
        exchangehook = nullptr;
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
    // The names in folder but the given ones.
    static std::vector<std::string> others(const std::string& folder, const std::vector<std::string>& known)
    {
        std::vector<std::string> n;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != ".." && std::find(known.begin(), known.end(), name) == known.end())
                    n.push_back(name);
            }
            closedir(d);
        }
        std::sort(n.begin(), n.end());
        return n;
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
         [](ScriptedUi& ui) {
             ScriptedUi::PowderReply r;
             getpowdersettings(r.values);
             r.values.output = 0;
             r.values.tthmax = 40.0;
             r.replace = true;
             ui.powderReplies.push_back(r);
             dopowder();
         }},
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
                if (!sui.shown("File write failed")) return 11;
                const std::vector<std::string> left =
                    others(folder, {"SCATFAC.DAT", "filler", "disk", "Bonds1.vlt", "Powder1.vlt", "doc.vlt"});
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

// A stop between the trade of places and the removal of the old text leaves the old text under
// the listing's working-file name, which no look for unsaved work takes; the next write of the
// listing clears it, though not the working file of a write still running (it holds a lock),
// nor a link at that name.
TEST_F(ListingWrite, AStopBetweenTheExchangeAndTheRemovalLeavesNoKeptText)
{
    const std::string path = dir + "/Bonds1.vlt", work = path + ".tmp";
    auto write = [&](const char* text) {
        ListingFile l;
        if (!l.open(path.c_str(), "open failed")) return false;
        fputs(text, l.fp());
        return l.finish("write failed");
    };
    ASSERT_TRUE(write("old listing\n"));
    const int r = inchild([&]() -> int {
        exchangehook = [] { _exit(7); };
        write("new listing\n");
        return 0;
    });
    ASSERT_EQ(r, 7) << "the exchange was not reached";
    EXPECT_EQ(readWholeFile(path), "new listing\n");
    EXPECT_EQ(keptnewtext(path.c_str()), "") << "the old text taken for unsaved work";
    EXPECT_EQ(others(dir, {"Bonds1.vlt"}), std::vector<std::string>{"Bonds1.vlt.tmp"});
    EXPECT_EQ(readWholeFile(work), "old listing\n");
    ASSERT_TRUE(write("next listing\n")) << shown();
    EXPECT_EQ(readWholeFile(path), "next listing\n");
    EXPECT_EQ(others(dir, {"Bonds1.vlt"}), std::vector<std::string>{}) << "the old text is cleared";

    // A working file that a write still running holds stays, and so does a link at its name;
    // the listing is written all the same.
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a write still running");
        const std::string other = dir + "/other";
        int hold = -1;
        if (link) {
            ASSERT_TRUE(writeWholeFile(other, "another file\n"));
            ASSERT_EQ(symlink(other.c_str(), work.c_str()), 0);
        } else {
            ASSERT_TRUE(writeWholeFile(work, "a listing being written\n"));
            hold = open(work.c_str(), O_RDONLY);
            ASSERT_GE(hold, 0);
            ASSERT_EQ(flock(hold, LOCK_EX), 0);
        }
        ASSERT_TRUE(write("listing beside it\n")) << shown();
        EXPECT_EQ(readWholeFile(path), "listing beside it\n");
        EXPECT_EQ(readWholeFile(work), link ? "another file\n" : "a listing being written\n");
        EXPECT_EQ(others(dir, {"Bonds1.vlt", "Bonds1.vlt.tmp", "other"}), std::vector<std::string>{});
        if (hold >= 0) {
            close(hold);
            ASSERT_TRUE(write("last listing\n"));
            EXPECT_EQ(others(dir, {"Bonds1.vlt"}), std::vector<std::string>{}) << "no write holds it any more";
        } else {
            unlink(work.c_str());
            EXPECT_EQ(readWholeFile(other), "another file\n");
        }
    }
}
