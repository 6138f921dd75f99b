// PostScript page writer: header, bounding box, page mapping, destinations and failures.
#include "framework/bounded.h"
#include "framework/filereplace.h"   // resolvefolder
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "output/psout.h"
#include "output/pspage.h"
#include "tests/support/isolation.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// fakespool fills these during psout, because the print file is gone by the time the checks run.
// Tests read them after psout returns.
std::string spooled;       // what the spooler was handed, with the file's content
std::string spooledText;
unsigned spooledMode = 0;   // permission bits of the print file the spooler got

// Takes the place of the real spooler through the psspool pointer. It keeps the path, text and
// mode while the file still exists. The empty string it returns means success; any other text
// would be taken as the reason the job was not sent.
std::string fakespool(const char* path)
{
    spooled = path;
    spooledText = readWholeFile(path);
    struct stat st;
    // The mask keeps the set-id and sticky bits along with the nine permission bits, so the later
    // comparison with 0600 also fails on an extra special bit. A failed stat gives 0, which
    // matches no expected mode.
    spooledMode = stat(path, &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
    return std::string();
}

// The least drawing that gives a page some content: one diagonal line from the origin to the
// rounded width and height. The page writer calls it through drawforpostsc, so the header and
// mapping tests do not depend on real figures.
void drawbox(int, double, double, double width, double height)
{
    psnewpath();
    psmoveto(0, 0);
    pslineto(psround(width), psround(height));
    psstroke();
}

class PageWriter : public ::testing::Test {
protected:
    ScriptedUi sui;
    std::string dir;
    // Starts each test from default output settings and then fixes a known page: 8.5 by 11 inches
    // at 300 dpi with margins of 0.25 and 0.5 inch. The expected coordinates below follow from
    // these numbers. With psdest 1 the page goes to a file picked by the user, with 0 to the
    // spooler.
    void SetUp() override
    {
        setUi(&sui);
        wxgen.outset = _outset();
        _outset& o = wxgen.outset;
        o.psdpi = 300; o.paperw = 8.5; o.paperh = 11; o.marginx = 0.25; o.marginy = 0.5;
        o.portrait = 1;
        o.psdest = 1;
        // EpsComments relies on the empty title: it expects a title line made of blanks alone.
        wxgen.epstitle[0] = '\0';
        dir = scratchDir();
        psspool = fakespool;
        drawforpostsc = drawbox;
        spooled.clear();
    }
    void TearDown() override
    {
        // sui is a member of the fixture and dies with it, so the global pointer to it is dropped
        // first. psspool is left as the test set it, and SetUp sets it again before the next one.
        setUi(nullptr);
        drawforpostsc = nullptr;
    }
    // Writes one EPS page and returns its text.
    std::string eps(double x, double y, double w, double h)
    {
        std::string path = dir + "/page.eps";
        // The queued name is the scripted answer to the file selector, so it has to be in place
        // before psout asks for it.
        sui.files.push_back(path);
        psout(x, y, w, h, 1);
        return readWholeFile(path);
    }
    // The first whole line that contains needle.
    static std::string line(const std::string& text, const std::string& needle)
    {
        size_t p = text.find(needle);
        if (p == std::string::npos) return "";
        // The search runs backwards from the match to the preceding newline. If there is none, the
        // match is on the first line and the line starts at 0.
        size_t b = text.rfind('\n', p);
        b = b == std::string::npos ? 0 : b + 1;
        // The newline itself is left out. On a last line without one, find gives npos and the huge
        // length is cut by substr at the end of the text.
        return text.substr(b, text.find('\n', p) - b);
    }
};

TEST_F(PageWriter, EpsMapping)
{
    // One dot is 72/300 = 0.24 point. The left edge is 0.25 inch = 75 dots = 18 points, and the
    // top is 11 - 0.5 = 10.5 inches = 3150 dots = 756 points. A picture of 2400 by 1800 dots is
    // 576 by 432 points, which gives 18 324 594 756. In landscape a narrower frame moves right: 75
    // + 2400 - 1200 = 1275 dots, or 306 points.
    struct Case { int portrait; double x, w; const char* bbox; const char* translate; const char* note; };
    static const Case cases[] = {
        {1, 0, 2400, "%%BoundingBox: 18 324 594 756", "     75.00  -3150.00 translate", "portrait"},
        {0, 0, 2400, "%%BoundingBox: 18 324 594 756", "     75.00  -3150.00 translate",
         "landscape frame filling the width"},
        {0, 0, 1200, "%%BoundingBox: 306 324 594 756", "   1275.00  -3150.00 translate",
         "landscape frame against the right margin"},
        {1, -7.5, 1200, "%%BoundingBox: 16 324 304 756", "     67.00  -3150.00 translate",
         "17.7 and 304.2 points round down, -7.5 dots to -8"},
    };
    for (const Case& c : cases) {
        wxgen.outset.portrait = c.portrait;
        std::string t = eps(c.x, 0, c.w, 1800);
        EXPECT_EQ(t.substr(0, 24), "%!PS-Adobe-3.0 EPSF-3.0\n") << c.note;
        EXPECT_EQ(line(t, "%%BoundingBox"), c.bbox) << c.note;
        // The 0 in the search text matters. The prologue comes earlier and has its own scale and
        // translate operators, but there they follow "index" or -1, so these searches pass over
        // them and reach the page mapping.
        EXPECT_EQ(line(t, "0 scale"), " 0.2400 -0.2400 scale") << c.note;
        EXPECT_EQ(line(t, "0 translate"), c.translate) << c.note;
        EXPECT_EQ(t.substr(t.size() - 13), "end showpage\n") << c.note;
        // The writer leaves its state in the shared wxgen: rasmode is back at 0 after the page,
        // and drawport holds the orientation the page was drawn with.
        EXPECT_EQ(wxgen.outset.rasmode, 0);
        EXPECT_EQ(wxgen.outset.devcode, 2);
        EXPECT_EQ(wxgen.outset.drawport, c.portrait);
    }
}

TEST_F(PageWriter, EpsComments)
{
    // The percent sign followed by a blank and the date's parenthesis would be read as a
    // conversion if this text were used as a printf format. It has to reach the Creator line
    // unchanged.
    copystr(wxgen.verstr, "VELDRIX 100% ");
    copystr(wxgen.blddate, "(01/02/2026)");
    std::string t = eps(0, 0, 600, 600);
    EXPECT_EQ(line(t, "%%Creator"), "%%Creator: VELDRIX 100% (01/02/2026)") << "no format expansion";
    // An empty title is padded with blanks to 63 characters, so the line keeps its length whatever
    // the title is.
    EXPECT_EQ(line(t, "%%Title"), "%%Title: " + std::string(63, ' '));
    EXPECT_EQ(line(t, "%%CreationDate").find("%%CreationDate: "), 0u);
    EXPECT_NE(line(t, "%%CreationDate").find("  Time: "), std::string::npos);
}

TEST_F(PageWriter, ResolutionDefaults)
{
    // 29 dpi is replaced by 300 while 30 is kept, so the lower limit lies between them. The scale
    // shows which value was used: 72/300 = 0.24 and 72/30 = 2.4.
    struct Case { double dpi; double stored; const char* scale; };
    static const Case cases[] = {
        {29, 300, " 0.2400 -0.2400 scale"},
        {30, 30, " 2.4000 -2.4000 scale"},
    };
    for (const Case& c : cases) {
        wxgen.outset.psdpi = c.dpi;
        // The replacement is written back to wxgen, so the unusable width has to be set again for
        // each case. Half an inch becomes 8.5.
        wxgen.outset.paperw = 0.5;
        std::string t = eps(0, 0, 100, 100);
        EXPECT_EQ(wxgen.outset.psdpi, c.stored);
        EXPECT_EQ(wxgen.outset.paperw, 8.5);
        EXPECT_NE(t.find(c.scale), std::string::npos) << c.dpi;
    }
}

TEST_F(PageWriter, PrinterDestination)
{
    // A link planted at the old fixed name in the working folder must not be followed, and the
    // job goes to a fresh owner-only file in the user's temporary folder.
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working folder belongs to the whole process, so the test changes back at its end. Paths
    // built from dir go on working after this only because they are absolute.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::string victim = dir + "/victim";
    writeWholeFile(victim, "keep");
    ASSERT_EQ(symlink(victim.c_str(), "temp$$$.ps"), 0);
    const std::string tmp = dir + "/tmp";
    mkdir(tmp.c_str(), 0700);
    const char* oldtmp = getenv("TMPDIR");
    // setenv may invalidate the pointer getenv returned, so the value is copied now. Afterwards
    // oldtmp serves just to tell an unset variable from an empty one.
    const std::string saved = oldtmp ? oldtmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    wxgen.outset.psdest = 0;
    psout(0, 0, 600, 600, 1);
    // Restored before the checks, so a failing one cannot leave the changed TMPDIR to later tests.
    if (oldtmp) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(spooled.rfind(tmp + "/veldrix-print-", 0), 0u) << spooled;
    EXPECT_EQ(spooled.substr(spooled.size() - 3), ".ps");
    EXPECT_EQ(spooledMode, 0600u);
    // A print job is no EPS figure: the page comments a spooler reads, no bounding box.
    EXPECT_EQ(spooledText.find("%!PS-Adobe-3.0\n%%Creator: "), 0u) << spooledText.substr(0, 200);
    EXPECT_NE(spooledText.find("\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\ntrue setstrokeadjust\n/atdict"),
              std::string::npos);
    EXPECT_EQ(spooledText.find("%%BoundingBox"), std::string::npos);
    EXPECT_EQ(spooledText.find("EPSF"), std::string::npos);
    // The 29 characters are 13 for the showpage line, 10 for the trailer and 6 for the end mark.
    // An EPS page stops after the first of these.
    EXPECT_EQ(spooledText.substr(spooledText.size() - 29), "end showpage\n%%Trailer\n%%EOF\n");
    EXPECT_EQ(std::fopen(spooled.c_str(), "r"), nullptr) << "temporary file deleted";
    EXPECT_EQ(readWholeFile(victim), "keep");
    EXPECT_TRUE(sui.events.empty());
    unlink("temp$$$.ps");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(PageWriter, Failures)
{
    struct Case { std::string file; const char* text; const char* caption; const char* note; };
    // Not static, unlike the other tables, because one path is built from dir, which changes with
    // the test.
    const Case cases[] = {
        {"", "Failed to open file", "Message", "selector cancelled"},
        {dir + "/no/such/dir/x.eps", "Error opening PostScript output file", "Error", "open fails"},
        {"/dev/full", "Error writing PostScript output file: /dev/full - No space left on device", "Error",
         "lost lines are reported, with the file and the reason"},
        {"/" + std::string(300, 'p'), "Error opening PostScript output file", "Error",
         "a path over 255 characters is refused, not cut"},
    };
    for (const Case& c : cases) {
        // Opening /dev/full works but writing to it fails with "no space left". Since stdio
        // buffers output, such an error may come up only when the stream is flushed, well after
        // the open succeeded. Systems without the device skip the case.
        if (c.file == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
        sui.clear();
        sui.files.push_back(c.file);
        psout(0, 0, 600, 600, 1);
        ASSERT_FALSE(sui.texts().empty()) << c.note;
        EXPECT_EQ(sui.texts().back(), c.text) << c.note;
        EXPECT_EQ(sui.events.back().caption, c.caption) << c.note;
        EXPECT_EQ(wxgen.outset.rasmode, 0) << c.note;
        // The shared stream pointer must be null after each kind of failure, including the one
        // where the file had been opened, so later code cannot write to a closed stream.
        EXPECT_EQ(wxgen.psfile, nullptr) << c.note;
    }
}

TEST_F(PageWriter, GhostscriptAcceptsEps)
{
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Ghostscript";
    for (int portrait = 0; portrait <= 1; ++portrait) {
        wxgen.outset.portrait = portrait;
        // Asks for the background too, so its operators are interpreted along with the rest. The
        // nullpage device runs the whole program without producing an image.
        wxgen.outset.bgflag = 1;
        eps(10, 20, 2400, 1800);
        std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + dir +
            "/page.eps' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "portrait " << portrait;
    }
}

}  // namespace

// The print job goes to the user's temporary folder only where it serves: a TMPDIR that takes
// no file and one reached through a link another user placed in a shared folder give way to
// /tmp, so the page is printed and nothing lands in the other user's folder.
TEST_F(PageWriter, PrintJobFolderThatDoesNotServeGivesWayToTmp)
{
    // The expected prefix is what resolvefolder makes of /tmp and not the literal text, so the
    // comparison follows the form that function gives the folder.
    std::string tmp, why;
    ASSERT_TRUE(resolvefolder("/tmp", tmp, why));
    const std::string locked = dir + "/locked", theirs = dir + "/theirs", shared = dir + "/shared";
    mkdir(locked.c_str(), 0755);
    mkdir(theirs.c_str(), 0755);
    mkdir(shared.c_str(), 0755);
    // The umask reduces the mode given to mkdir, so the world-writable and sticky bits are set
    // separately. This gives the folder the same mode that /tmp usually has.
    chmod(shared.c_str(), 01777);
    chmod(dir.c_str(), 0755);
    const char* oldtmp = getenv("TMPDIR");
    const std::string saved = oldtmp ? oldtmp : "";
    wxgen.outset.psdest = 0;
    // Prints one page and tells the outcome as a number, which inchild can hand back: 0 for a file
    // under /tmp, 10 when a message was shown, 11 for a file elsewhere. The caller adds 9 for a
    // folder that could not be locked. Earlier results are cleared first so they cannot pass for
    // new ones.
    auto printed = [&]() -> int {
        spooled.clear();
        sui.clear();
        psout(0, 0, 600, 600, 1);
        if (!sui.texts().empty()) return 10;
        return spooled.rfind(tmp + "/veldrix-print-", 0) == 0 ? 0 : 11;
    };
    setenv("TMPDIR", locked.c_str(), 1);
    EXPECT_EQ(inchild([&] { return lockfolder(locked) ? printed() : 9; }), 0) << "a folder that takes no file";
    // Giving files to another user needs root, so an ordinary user runs just the first half.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(theirs.c_str(), NOBODY, NOGROUP), 0);
        const std::string link = shared + "/tmpdir";
        ASSERT_EQ(symlink(theirs.c_str(), link.c_str()), 0);
        // lchown changes the link itself. chown would follow it and leave the link with its
        // present owner, and the case would not arise.
        ASSERT_EQ(lchown(link.c_str(), NOBODY, NOGROUP), 0);
        setenv("TMPDIR", link.c_str(), 1);
        EXPECT_EQ(printed(), 0) << "a link of another user: " << spooled;
    }
    if (oldtmp) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
}

// A print job the spooler never took is said, with the system's reason, and its file still goes.
TEST_F(PageWriter, SpoolerThatCannotRunOrFailsIsSaid)
{
    struct Case {
        const char* program;
        const char* path;        // PATH while it runs
        const char* expected;    // part of the message
    } cases[] = {
        {"lpr", "/nonexistent", "could not be started (lpr: not found). Printing needs lpr (Debian package cups-bsd)."},
        {"false", "/usr/bin:/bin", "The print job was not sent: false ended with exit status 1."},
        {"true", "/usr/bin:/bin", ""},
    };
    const char* oldpath = getenv("PATH");
    const std::string saved = oldpath ? oldpath : "";
    const std::string job = dir + "/job.ps";
    writeWholeFile(job, "%!PS\n");
    for (const Case& c : cases) {
        // PATH decides whether the program is found, so it is replaced just around the call and
        // put back before the checks.
        setenv("PATH", c.path, 1);
        const std::string why = runspooler(c.program, job.c_str());
        setenv("PATH", saved.c_str(), 1);
        // Success needs an exact comparison: searching for an empty string succeeds in any text,
        // so an error message would pass unnoticed.
        if (c.expected[0] == '\0') EXPECT_EQ(why, "") << c.program;
        else EXPECT_NE(why.find(c.expected), std::string::npos) << why;
    }

    // Through the page writer: the default spooler where there is no lpr.
    const std::string tmp = dir + "/tmp";
    mkdir(tmp.c_str(), 0700);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("PATH", "/nonexistent", 1);
    // Replaces the recording function from SetUp with the real one. With no lpr on PATH the start
    // fails, and the reason has to travel through psout to the message.
    psspool = runlpr;
    wxgen.outset.psdest = 0;
    psout(0, 0, 600, 600, 1);
    setenv("PATH", saved.c_str(), 1);
    unsetenv("TMPDIR");
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].caption, "Error");
    EXPECT_NE(sui.events[0].text.find("lpr: not found"), std::string::npos) << sui.events[0].text;
    DIR* d = opendir(tmp.c_str());
    ASSERT_NE(d, nullptr);
    int left = 0;
    // Entries starting with a dot are skipped, which leaves out the folder itself and its parent.
    // A count of 0 shows the file is deleted even when nothing was sent.
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++left;
    closedir(d);
    EXPECT_EQ(left, 0) << "the job's file goes";
}

