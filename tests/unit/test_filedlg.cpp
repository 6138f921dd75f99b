// The one file selector: filters and default names from the file type, the move to the data
// directory before an open, the drawing state kept across the selector, and refusals.
#include "framework/filedlg.h"

#include "framework/scriptedui.h"
#include "framework/bounded.h"
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps what the selector was asked, and plays a pattern window repainting beneath it.
class CaptureUi : public ScriptedUi {
public:
    // The request is copied first, then the global drawing state is overwritten, and only then
    // does ScriptedUi give the answer queued in u.files. Tests read the copied fields after
    // getfilename returns.
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
    {
        title = req.title;
        dir = req.dir;
        name = req.name;
        ext = req.ext;
        filter = req.filter;
        save = req.save;
        char here[PATH_MAX];
        // Read during the call, so it shows which directory was current while the selector was
        // open, whatever getfilename does afterwards.
        cwd = getcwd(here, sizeof here) ? here : "";
        // These three values differ from the 4, 1 and 300.0 that SetUp stores, so a getfilename
        // that did not put the state back would be noticed.
        wxgen.outset.devcode = 0;   // the screen's drawing state
        wxgen.outset.rasmode = 0;
        wxgen.outset.drawres = 72.0;
        return ScriptedUi::chooseFile(req, path, size);
    }
    std::string title, dir, name, ext, filter, cwd;
    bool save = false;
};

// getfilename works on process-wide state: the wxgen global, the installed Ui and the current
// directory. The fixture records or replaces each one before a test and puts it back afterwards,
// so tests do not depend on their order.
class FileDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        // Taken before a test can change directory; TearDown returns here, and OnlyModeZeroMoves
        // compares against it.
        start = here;
        // The whole struct is copied before the first change below, so TearDown can undo every
        // field a test touches with one assignment.
        saved = wxgen;
        setUi(&u);
        tmp = scratchDir();
        // The fallback directory is looked for under instdir, so a test controls it by creating
        // Samples inside tmp.
        copystr(wxgen.instdir, tmp.c_str());
        copystr(wxgen.lastdir, "/somewhere/last");
        wxgen.outset.devcode = 4;   // raster output set by its dialog
        wxgen.outset.rasmode = 1;
        wxgen.outset.drawres = 300.0;
    }
    void TearDown() override
    {
        // Detached here because u is a member of the fixture and is destroyed soon after.
        setUi(nullptr);
        wxgen = saved;
        ASSERT_EQ(chdir(start.c_str()), 0);
    }
    CaptureUi u;
    _wxgen saved;
    std::string start, tmp;
};

}  // namespace

TEST_F(FileDlg, FilterAndNameFromTheType)
{
    // The filter is built from the description and the extension: "CIF Files" and "cif" give "CIF
    // Files (*.cif)|*.cif;*.CIF", with the extension in both cases.
    struct Case { int mode; bool save; const char* filter; const char* note; };
    const Case cases[] = {
        {FILEDLG_OPEN, false, "CIF Files (*.cif)|*.cif;*.CIF|All files (*.*)|*.*", "open offers all files too"},
        {FILEDLG_OPENHERE, false, "CIF Files (*.cif)|*.cif;*.CIF|All files (*.*)|*.*", "open without moving"},
        {FILEDLG_SAVE, true, "CIF Files (*.cif)|*.cif;*.CIF", "save offers the type only"},
        {7, true, "CIF Files (*.cif)|*.cif;*.CIF", "any other mode saves"},
    };
    for (const auto& c : cases) {
        // Set again on each pass, since an open that falls back to the samples rewrites lastdir.
        copystr(wxgen.lastdir, "/somewhere/last");
        u.files.push_back("");
        char out[WXGEN_PATHLEN] = "keep";
        EXPECT_EQ(getfilename(c.mode, "Write a CIF File", "cif", "CIF Files", out), 0) << c.note;
        EXPECT_EQ(u.filter, c.filter) << c.note;
        EXPECT_EQ(u.save, c.save) << c.note;
        EXPECT_EQ(u.name, "untitled.cif") << c.note;
        EXPECT_EQ(u.ext, "cif") << c.note;
        EXPECT_EQ(u.title, "Write a CIF File") << c.note;
        EXPECT_STREQ(out, "keep") << c.note << ": cancel leaves out untouched";
    }
}

TEST_F(FileDlg, OpenMovesToTheDataDirectory)
{
    const std::string data = tmp + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    copystr(wxgen.datadir, data.c_str());
    u.files.push_back(data + "/x.hkl");
    char out[WXGEN_PATHLEN];
    ASSERT_EQ(getfilename(FILEDLG_OPEN, "Input HKL File", "hkl", "HKL Files", out), 1);
    // The comparison is textual and getcwd returns a path with symbolic links resolved, so tmp
    // must be in that form too.
    EXPECT_EQ(u.cwd, data) << "datadir is current while the selector is open";
    EXPECT_EQ(u.dir, "/somewhere/last") << "the selector starts in lastdir";
    EXPECT_STREQ(out, (data + "/x.hkl").c_str());
    EXPECT_STREQ(wxgen.lastdir, "/somewhere/last") << "the chosen directory is not remembered here";
}

TEST_F(FileDlg, MissingDataDirectoryFallsBackToSamples)
{
    const std::string samples = tmp + "/Samples";
    ASSERT_EQ(mkdir(samples.c_str(), 0755), 0);
    // This directory is never created, so the move to it fails and the fallback is taken.
    copystr(wxgen.datadir, (tmp + "/gone").c_str());
    u.files.push_back("");
    char out[WXGEN_PATHLEN];
    EXPECT_EQ(getfilename(FILEDLG_OPEN, "t", "cif", "CIF Files", out), 0);
    EXPECT_EQ(u.cwd, samples);
    EXPECT_EQ(u.dir, samples) << "the selector starts in the samples";
    EXPECT_STREQ(wxgen.datadir, samples.c_str()) << "kept for later opens";
    EXPECT_STREQ(wxgen.lastdir, samples.c_str());
}

TEST_F(FileDlg, OnlyModeZeroMoves)
{
    // A missing datadir is what sends FILEDLG_OPEN to the samples. These two modes must leave both
    // the current directory and datadir as they were.
    copystr(wxgen.datadir, (tmp + "/gone").c_str());
    for (int mode : {FILEDLG_OPENHERE, FILEDLG_SAVE}) {
        u.files.push_back("");
        char out[WXGEN_PATHLEN];
        getfilename(mode, "t", "cif", "CIF Files", out);
        EXPECT_EQ(u.cwd, start) << "mode " << mode;
        EXPECT_STREQ(wxgen.datadir, (tmp + "/gone").c_str()) << "mode " << mode;
    }
}

TEST_F(FileDlg, DrawingStateKeptAcrossTheSelector)
{
    u.files.push_back("/out/pattern.eps");
    char out[WXGEN_PATHLEN];
    ASSERT_EQ(getfilename(FILEDLG_SAVE, "EPS File", "eps", "EPS Files", out), 1);
    // CaptureUi set these to 0, 0 and 72.0 during the call, so SetUp's values can only be here if
    // getfilename restored them after the selector returned.
    EXPECT_EQ(wxgen.outset.devcode, 4);
    EXPECT_EQ(wxgen.outset.rasmode, 1);
    EXPECT_DOUBLE_EQ(wxgen.outset.drawres, 300.0) << "not the screen's 72 of the repaint";
}

TEST_F(FileDlg, PathTooLongForTheBufferIsRefused)
{
    // 1 + 300 + 4 = 305 characters, well beyond what out can hold.
    const std::string longpath = "/" + std::string(300, 'p') + ".cif";
    u.files.push_back(longpath);
    char out[WXGEN_PATHLEN] = "keep";
    EXPECT_EQ(getfilename(FILEDLG_SAVE, "t", "cif", "CIF Files", out), 0);
    EXPECT_STREQ(out, "keep") << "a cut path would name another file";
    EXPECT_TRUE(u.shown("File path too long"));

    // The longest path that fits: the slash and WXGEN_PATHLEN - 2 letters make WXGEN_PATHLEN - 1
    // characters, leaving one byte for the terminator.
    const std::string fits = "/" + std::string(WXGEN_PATHLEN - 2, 'q');
    u.files.push_back(fits);
    EXPECT_EQ(getfilename(FILEDLG_SAVE, "t", "cif", "CIF Files", out), 1) << "255 characters fit";
    EXPECT_EQ(std::string(out), fits);
}
