// Replacing the files the program writes: saves that keep the old document or the whole new
// one whatever stops them (a full disk, a kill during the copy into a file that keeps its
// identity), a writable document in a folder that takes no new file, and links and files that
// another user placed in a shared sticky folder, for Save, an export and the EPS file.
#include "files/document.h"       // newrecord
#include "files/exportframe.h"    // ExportFile
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/filereplace.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "output/psout.h"
#include "output/pspage.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"
#include "tests/support/writerulecases.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Replace : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;
    std::string oldtmp;
    bool hadtmp = false;

    void SetUp() override
    {
        geninit();
        initapp();
        setUi(&sui);
        dir = scratchDir();
        chmod(dir.c_str(), 0755);   // other users of the tests may pass through
        const char* t = getenv("TMPDIR");
        hadtmp = t != nullptr;
        if (t) oldtmp = t;
    }
    void TearDown() override
    {
        setUi(nullptr);
        deleteinp();
        sui.onWritePoint = nullptr;
        if (hadtmp) setenv("TMPDIR", oldtmp.c_str(), 1);
        else unsetenv("TMPDIR");
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // A P1 structure of n atoms: a document of about 230 bytes an atom.
    static void structure(int n)
    {
        deleteinp();
        newrecord();
        copystr(bc.title, "Replacement test");
        const double cell[6] = {5, 6, 7, 90 * DEGRAD, 90 * DEGRAD, 90 * DEGRAD};
        memcpy(symm[0].cell, cell, sizeof cell);
        inat[0] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.inatcap, n));
        for (int i = 0; i < n; ++i) {
            _atrec& a = inat[0][i];
            snprintf(a.label, sizeof a.label, "C%d", i % 10000);
            a.itype = 6;
            a.xyz[0] = (i % 97) / 97.0;
            a.xyz[1] = (i % 89) / 89.0;
            a.xyz[2] = (i % 83) / 83.0;
            a.nsub = 1;
            copystr(a.sub[0].label, a.label);
            copystr(a.sub[0].elem, "C");
            a.sub[0].sof = 1.0;
            a.sub[0].itype = 6;
        }
        bc.inatcnt = n;
    }
    // The text Save writes for the current structure.
    std::string text()
    {
        const std::string p = path("expected.vlx");
        EXPECT_TRUE(writevlxto(p.c_str()));
        const std::string t = readWholeFile(p);
        unlink(p.c_str());
        return t;
    }
    std::string shown() const { return sui.texts().empty() ? std::string() : sui.texts().back(); }
};

// A check of a child: a message on failure, and its code.
int fail(int code, const std::string& what)
{
    fprintf(stderr, "child check %d failed: %s\n", code, what.c_str());
    return code;
}

// The three ways a file is written: Save, an export, the EPS file. Each writes its own text
// to path and reports what it showed.
enum class Writer { Save, Export, Eps };
const char* writername(Writer w) { return w == Writer::Save ? "Save" : w == Writer::Export ? "export" : "EPS file"; }

bool writewith(Writer w, ScriptedUi& sui, const std::string& path)
{
    sui.clear();
    switch (w) {
    case Writer::Save:
        copystr(wxgen.docpath, path.c_str());
        return wrtfile();
    case Writer::Export: {
        ExportFile f;
        if (!f.openpath(path.c_str())) return false;
        f.put("exported text\n");
        return f.finish();
    }
    case Writer::Eps:
        wxgen.outset.psdest = 1;
        sui.files.push_back(path);
        drawforpostsc = nullptr;
        psout(0, 0, 600, 600, 1);
        return sui.texts().empty();
    }
    return false;
}

} // namespace

// A document that keeps its identity (a second hard link, another owner) on a disk with room
// for one copy of the new text, not two: the old document stays whole and the user is told;
// with room elsewhere for the complete new text, the save succeeds.
TEST_F(Replace, InPlaceSaveOnAFullDiskKeepsTheOldDocument)
{
    if (!canmount()) GTEST_SKIP() << "needs root and a mount namespace for a small tmpfs";
    structure(3);
    const std::string old = text();
    structure(2600);   // about 600 kB: one copy on a 1 MB disk, not two
    const std::string fresh = text();
    ASSERT_GT(fresh.size(), 520000u);
    ASSERT_LT(fresh.size(), 1000000u);
    const std::string disk = path("disk"), elsewhere = path("elsewhere");
    mkdir(disk.c_str(), 0755);
    mkdir(elsewhere.c_str(), 0700);
    const std::string doc = disk + "/doc.vlx";
    for (const bool hardlink : {true, false}) {
        const int r = inchild([&]() -> int {
            if (!privatemounts() || !mounttmpfs(disk, 1024)) return fail(1, "tmpfs");
            writeWholeFile(doc, old);
            if (hardlink) {
                if (link(doc.c_str(), (disk + "/other.vlx").c_str()) != 0) return fail(2, "link");
            } else if (chown(doc.c_str(), NOBODY, NOGROUP) != 0) {
                return fail(2, "chown");
            }
            const std::vector<std::string> names = hardlink ? std::vector<std::string>{"doc.vlx", "other.vlx"}
                                                            : std::vector<std::string>{"doc.vlx"};
            // No room anywhere: the save fails before the document changes.
            setenv("TMPDIR", disk.c_str(), 1);
            copystr(wxgen.docpath, doc.c_str());
            sui.clear();
            if (wrtfile()) return fail(3, "saved on a full disk");
            if (shown().rfind("File write failed: " + doc + " - ", 0) != 0) return fail(4, "message " + shown());
            if (readWholeFile(doc) != old) return fail(5, "the old document was cut");
            if (!othernames(disk, names).empty()) return fail(6, "left beside: " + othernames(disk, names)[0]);
            // Room in the temporary folder for the complete text: saved in place.
            setenv("TMPDIR", elsewhere.c_str(), 1);
            sui.clear();
            if (!wrtfile()) return fail(7, "not saved with room elsewhere: " + shown());
            if (readWholeFile(doc) != fresh) return fail(8, "the saved document is not the new text");
            struct stat st;
            if (stat(doc.c_str(), &st) != 0 || (hardlink ? st.st_nlink != 2 : st.st_uid != NOBODY))
                return fail(9, "the document lost its identity");
            if (!othernames(disk, names).empty() || !othernames(elsewhere, {}).empty()) return fail(10, "files left");
            return 0;
        });
        EXPECT_EQ(r, 0) << (hardlink ? "second hard link" : "another owner");
    }
}

// A save killed at several points of its copy into a document that keeps its identity leaves
// the old document, the whole new one, or the whole new text in a file beside it; a copy that
// fails part way names that file.
TEST_F(Replace, InPlaceSaveStoppedDuringTheCopyKeepsTheWholeText)
{
    structure(600);
    const std::string old = text();   // longer than the new text: its tail must not stay
    structure(400);
    const std::string fresh = text();
    const std::string doc = path("doc.vlx"), other = path("other.vlx");
    static int calls, stopat;
    calls = 0;
    // The hook is called before each block of 16 kB and once more before the cut to length:
    // stopped before the first block, after one, half way and before the cut.
    const int blocks = static_cast<int>((fresh.size() + 16383) / 16384);
    ASSERT_GE(blocks, 4);
    for (int at : {1, 2, blocks / 2 + 1, blocks + 1}) {
        writeWholeFile(doc, old);
        unlink(other.c_str());
        ASSERT_EQ(link(doc.c_str(), other.c_str()), 0);
        stopat = at;
        const int r = inchild([&]() -> int {
            calls = 0;
            sui.onWritePoint = [](WritePoint at, long, const char*) {
                if (at == WritePoint::CopyBlock && ++calls == stopat) raise(SIGKILL);
            };
            copystr(wxgen.docpath, doc.c_str());
            wrtfile();
            return 0;
        });
        EXPECT_EQ(r, 100 + SIGKILL) << "stopped at " << at;
        const std::string now = readWholeFile(doc);
        EXPECT_EQ(readWholeFile(other), now) << at;
        const std::vector<std::string> left = othernames(dir, {"doc.vlx", "other.vlx"});
        bool whole = now == old || now == fresh;
        for (const std::string& n : left) whole = whole || readWholeFile(path(n)) == fresh;
        EXPECT_TRUE(whole) << "stopped at " << at << ": neither the old nor the new text is whole";
        for (const std::string& n : left) unlink(path(n).c_str());
    }

    // A copy that fails part way (the file-size limit falls under the text) says where the
    // complete text is.
    writeWholeFile(doc, old);
    const int r = inchild([&]() -> int {
        signal(SIGXFSZ, SIG_IGN);
        sui.onWritePoint = [](WritePoint at, long written, const char*) {
            if (at == WritePoint::CopyBlock && written > 0) {
                struct rlimit small = {static_cast<rlim_t>(written) + 100, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &small);
            }
        };
        copystr(wxgen.docpath, doc.c_str());
        if (wrtfile()) return fail(1, "a failed copy reported as saved");
        const std::string m = shown();
        const std::string head = "File write failed: " + doc + " - File too large; the file may be incomplete, its new text is kept in " + dir + "/";
        if (m.compare(0, head.size(), head) != 0) return fail(2, "message " + m);
        struct rlimit big = {RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &big);
        if (readWholeFile(m.substr(head.size() - dir.size() - 1)) != fresh) return fail(3, "kept text");
        return 0;
    });
    EXPECT_EQ(r, 0);
}

// A writable document in a folder that takes no new file is saved (and exported) in place.
TEST_F(Replace, WritableFileInAReadOnlyFolderIsWritten)
{
    structure(5);
    const std::string fresh = text();
    const std::string locked = path("locked");
    mkdir(locked.c_str(), 0755);
    const std::string doc = locked + "/doc.vlx", out = locked + "/out.cif";
    writeWholeFile(doc, "old document\n");
    writeWholeFile(out, "old export\n");
    chmod(doc.c_str(), 0666);
    chmod(out.c_str(), 0666);
    const int r = inchild([&]() -> int {
        // Root writes in any folder: the check runs as another user, who owns the files (so
        // only the folder keeps them from being replaced by a rename).
        if (geteuid() == 0) {
            if (chown(doc.c_str(), NOBODY, NOGROUP) != 0 || chown(out.c_str(), NOBODY, NOGROUP) != 0 ||
                chown(locked.c_str(), NOBODY, NOGROUP) != 0 || chmod(locked.c_str(), 0555) != 0 ||
                !becomeuser(NOBODY, NOGROUP))
                return fail(1, "becoming nobody");
            unsetenv("TMPDIR");
        } else if (chmod(locked.c_str(), 0555) != 0) {
            return fail(1, "chmod");
        }
        if (access(locked.c_str(), W_OK) == 0) return fail(2, "the folder is writable");
        if (!writewith(Writer::Save, sui, doc)) return fail(3, "not saved: " + shown());
        if (readWholeFile(doc) != fresh) return fail(4, "saved text");
        if (!writewith(Writer::Export, sui, out)) return fail(5, "not exported: " + shown());
        if (readWholeFile(out) != "exported text\n") return fail(6, "exported text");
        if (!othernames(locked, {"doc.vlx", "out.cif"}).empty()) return fail(7, "files left");
        // A new file there is still refused, with the writer's own message.
        if (writewith(Writer::Save, sui, locked + "/new.vlx") ||
            shown() != "File open for write failed: " + locked + "/new.vlx - Permission denied")
            return fail(8, "a new file in a read-only folder: " + shown());
        return 0;
    });
    EXPECT_EQ(r, 0);
    chmod(locked.c_str(), 0755);
}

// Links and files of another user in a sticky, world-writable folder: Save, an export and the
// EPS file follow a link only of the user or of the folder's owner, never replace another
// user's file there, and name the path they refuse.
TEST_F(Replace, SharedFoldersLeadNoWriteToAnotherFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to place files and links of another user";
    structure(2);
    const std::string shared = path("shared"), ownedshared = path("nobodys"), plain = path("plain");
    const std::string nobodydir = path("nobodydir");
    mkdir(shared.c_str(), 0755);
    chmod(shared.c_str(), 01777);
    mkdir(ownedshared.c_str(), 0755);
    chmod(ownedshared.c_str(), 01777);
    ASSERT_EQ(chown(ownedshared.c_str(), NOBODY, NOGROUP), 0);
    mkdir(plain.c_str(), 0777);
    mkdir(nobodydir.c_str(), 0755);
    const std::string victim = path("victim");
    auto planted = [](const std::string& target, const std::string& at, uid_t owner) {
        unlink(at.c_str());
        return symlink(target.c_str(), at.c_str()) == 0 && lchown(at.c_str(), owner, NOGROUP) == 0;
    };
    const uid_t me = geteuid();
    struct Case {
        std::string at;        // the path written
        std::string setup;     // what is there: a link (of whom), a file
        bool followed;         // the victim gets the text
        std::string refused;   // the path the message names, when refused
    };
    for (Writer w : {Writer::Save, Writer::Export, Writer::Eps}) {
        const Case cases[] = {
            {shared + "/doc", "link nobody", false, shared + "/doc"},
            {shared + "/doc", "link mine", true, ""},
            {ownedshared + "/doc", "link nobody", true, ""},   // the folder's owner
            {plain + "/doc", "link nobody", true, ""},         // not a shared folder
            {shared + "/doc", "file nobody", false, shared + "/doc"},
            {shared + "/sub/doc", "folder link nobody", false, shared + "/sub"},
        };
        for (const Case& c : cases) {
            const std::string note = std::string(writername(w)) + ": " + c.at + " " + c.setup;
            // The file the path would reach through its link.
            const std::string reached = c.setup == "folder link nobody" ? path("doc") : victim;
            writeWholeFile(victim, "victim\n");
            unlink(c.at.c_str());
            if (c.setup == "link nobody") {
                ASSERT_TRUE(planted(victim, c.at, NOBODY)) << note;
            } else if (c.setup == "link mine") {
                ASSERT_TRUE(planted(victim, c.at, me)) << note;
            } else if (c.setup == "file nobody") {
                writeWholeFile(c.at, "nobody's\n");
                ASSERT_EQ(chown(c.at.c_str(), NOBODY, NOGROUP), 0);
            } else {
                ASSERT_TRUE(planted(dir, shared + "/sub", NOBODY)) << note;
                writeWholeFile(path("doc"), "victim\n");
            }
            const bool ok = writewith(w, sui, c.at);
            if (c.refused.empty()) {
                EXPECT_TRUE(ok) << note << ": " << shown();
                EXPECT_NE(readWholeFile(reached), "victim\n") << note;
                struct stat st;
                EXPECT_TRUE(lstat(c.at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << note << ": the link stays";
            } else {
                EXPECT_FALSE(ok) << note;
                EXPECT_NE(shown().find(c.refused + " "), std::string::npos) << note << ": " << shown();
                EXPECT_EQ(shown().compare(0, 13, "Not written: "), 0) << note << ": " << shown();
                EXPECT_EQ(readWholeFile(reached), "victim\n") << note;
                if (c.setup == "file nobody") {
                    EXPECT_EQ(readWholeFile(c.at), "nobody's\n") << note;
                }
            }
            unlink(c.at.c_str());
            unlink((shared + "/sub").c_str());
            unlink(path("doc").c_str());
        }
    }
}

// The cases gorvant's write rule keeps as well (tests/support/writerulecases.h), for the
// program's rule as every write of a whole text takes it.
TEST_F(Replace, TheCasesGorvantsRuleKeeps)
{
    const std::string shared = path("shared"), priv = path("private");
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(priv.c_str(), 0700), 0);
    int n = 0;
    for (const writerule::Case& c : writerule::cases) {
        SCOPED_TRACE(c.note);
        if (c.foreign && geteuid() != 0) continue;
        writerule::Planted p;
        ASSERT_TRUE(writerule::plant(c, ++n, shared, priv, "doc.vlx", p));
        std::string message;
        const bool written = writewholefile(p.name.c_str(), "new text\n", 9, "File write failed", message);
        writerule::expect_outcome(c, p, written, message);
    }
}

// The rule itself, for the callers that resolve a folder.
TEST_F(Replace, FoldersResolveUnderTheSameRule)
{
    const std::string real = path("real");
    mkdir(real.c_str(), 0755);
    ASSERT_EQ(symlink("real", path("mine").c_str()), 0);
    std::string phys, why;
    EXPECT_TRUE(resolvefolder((dir + "/mine/").c_str(), phys, why));
    EXPECT_EQ(phys, real);
    EXPECT_TRUE(resolvefolder((dir + "/real/../mine/.").c_str(), phys, why));
    EXPECT_EQ(phys, real);
    EXPECT_FALSE(resolvefolder((dir + "/none").c_str(), phys, why));
    EXPECT_TRUE(why.empty());
    ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
    WriteTarget t;
    EXPECT_FALSE(resolvewrite((dir + "/loop").c_str(), t, why)) << "a loop of links";
    EXPECT_FALSE(resolvewrite((dir + "/real/").c_str(), t, why)) << "a folder is no file";
    if (geteuid() != 0) return;
    const std::string shared = path("shared");
    mkdir(shared.c_str(), 01777);
    chmod(shared.c_str(), 01777);
    ASSERT_EQ(symlink(real.c_str(), (shared + "/tmpdir").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/tmpdir").c_str(), NOBODY, NOGROUP), 0);
    EXPECT_FALSE(resolvefolder((shared + "/tmpdir").c_str(), phys, why));
    EXPECT_EQ(why, "Not written: " + shared + "/tmpdir is a link that another user placed in a shared folder");
}

// Room asked for ahead of a listing's text, far more than the text takes and less than it
// takes, for a new listing and over an old one: the listing is the text written, and its file
// keeps no more room than its own length needs (the room not taken is given back).
TEST_F(Replace, ListingRoomAskedAheadIsGivenBack)
{
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "    " + std::to_string(i + 1) + "  listing line of the test\n";
    const std::string p = path("room.vlt");
    for (const long long room : {64LL << 20, 4096LL}) {
        for (const bool old : {false, true}) {
            unlink(p.c_str());
            if (old) {
                FILE* f = fopen(p.c_str(), "w");
                ASSERT_TRUE(f);
                fputs("an old listing\n", f);
                fclose(f);
            }
            ListingFile lf;
            ASSERT_TRUE(lf.open(p.c_str(), "open failed"));
            lf.makeroom(room);
            ASSERT_EQ(fwrite(text.data(), 1, text.size(), lf.fp()), text.size());
            ASSERT_TRUE(lf.finish("write failed")) << shown();
            EXPECT_TRUE(readWholeFile(p) == text) << room << (old ? " over an old listing" : "");
            struct stat st;
            ASSERT_EQ(stat(p.c_str(), &st), 0);
            EXPECT_LE(static_cast<long long>(st.st_blocks) * 512, static_cast<long long>(st.st_size) + (64 << 10))
                << room << " bytes asked for: the file keeps " << st.st_blocks * 512 << " bytes for " << st.st_size;
        }
    }
}

// A write that fails names the file and the reason for every writer of the rule: a whole file
// written in one long write (the text window's save, a raster file), a listing and an export
// written in short writes and in one long one (a write past the stream's buffer, where the C
// library keeps no reason), under a file-size limit.
TEST_F(Replace, AFailedWriteNamesTheFileAndTheReason)
{
    const std::string big(200000, 'x');
    struct Case {
        const char* note;
        bool (*write)(const std::string& path, const std::string& text, std::string& said);
    } cases[] = {
        {"a whole file in one write", [](const std::string& p, const std::string& t, std::string& said) {
             return writewholefile(p.c_str(), t.data(), t.size(), "File write failed", said);
         }},
        {"a listing in one long write", [](const std::string& p, const std::string& t, std::string&) {
             ListingFile l;
             if (!l.open(p.c_str(), "open failed")) return false;
             if (fwrite(t.data(), 1, t.size(), l.fp()) != t.size()) {
             }
             return l.finish("File write failed");
         }},
        {"a listing in short writes", [](const std::string& p, const std::string& t, std::string&) {
             ListingFile l;
             if (!l.open(p.c_str(), "open failed")) return false;
             for (size_t i = 0; i < t.size(); i += 50) fprintf(l.fp(), "%.50s", t.c_str() + i);
             return l.finish("File write failed");
         }},
        {"a listing through a stream of its own", [](const std::string& p, const std::string& t, std::string&) {
             ListingFile l;
             if (!l.open(p.c_str(), "open failed")) return false;
             FILE* own = l.ownstream();
             if (!own) return false;
             if (fwrite(t.data(), 1, t.size(), own) != t.size()) {
             }
             return l.finish("File write failed", own);
         }},
        {"an export", [](const std::string& p, const std::string& t, std::string&) {
             ExportFile f;
             if (!f.openpath(p.c_str())) return false;
             f.put(t.c_str());
             return f.finish();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string p = path("out.txt");
        ASSERT_TRUE(writeWholeFile(p, "old\n"));
        const int r = inchild([&]() -> int {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit lim = {65536, 65536};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 1;
            sui.clear();
            std::string said;
            if (c.write(p, big, said)) return 2;
            if (said.empty() && !sui.texts().empty()) said = sui.texts().back();
            if (said != "File write failed: " + p + " - File too large") {
                fprintf(stderr, "said: %s\n", said.c_str());
                return 3;
            }
            return 0;
        });
        EXPECT_EQ(r, 0) << "2: written, 3: not the file and the reason";
        EXPECT_EQ(readWholeFile(p), "old\n");
    }
}
