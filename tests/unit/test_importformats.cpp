// The import formats and the reader protocol: dispatch, the options dialog and its extension
// rule, the import file dialog, the data-set chooser and getline.
#include "files/importback.h"
#include "files/fileoptions.h"   // impextension, IMPEXT_REFUSAL
#include "files/importformats.h"
#include "files/importline.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A file request as the dialog was asked for it: its texts copied, since the caller's own
// point into its stack, which is gone once it has returned.
struct SeenFileRequest {
    std::string title, dir, name, ext, filter;
    bool save = false;
};

// Records the file requests and the data-set names besides what ScriptedUi does.
class RecordingUi : public ScriptedUi {
public:
    std::vector<SeenFileRequest> requests;
    std::vector<std::string> names;

    // Every request is recorded before ScriptedUi answers it, so one that ends in a cancel is
    // still counted.
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
    {
        // A request may leave a text null; it is stored as empty, since a std::string must not be
        // built from a null pointer.
        auto text = [](const char* p) { return std::string(p ? p : ""); };
        requests.push_back({text(req.title), text(req.dir), text(req.name), text(req.ext), text(req.filter), req.save});
        return ScriptedUi::chooseFile(req, path, size);
    }
    // Names are appended on each call, so two calls leave both lists one after the other;
    // DataSetChooser therefore compares them right after its first choice.
    int chooseDataSet(const char (*n)[32], int count) override
    {
        for (int i = 0; i < count; ++i) names.push_back(n[i]);
        return ScriptedUi::chooseDataSet(n, count);
    }
};

// The code under test works on globals (wxgen, bc, limpfile and the current Ui), so each test
// starts from freshly initialised ones with both source settings at 0.
class Formats : public ::testing::Test {
protected:
    RecordingUi sui;
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        wxgen.impsymsrc = 0;
        wxgen.imptypesrc = 0;
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the global pointer to it
        // must be taken back first.
        setUi(nullptr);
        // A test that stops at a failed ASSERT can leave the import file open. It is closed here
        // and the pointer nulled, so that the next test does not meet a stale stream.
        if (limpfile) fclose(limpfile);
        limpfile = nullptr;
    }
};

}  // namespace

TEST_F(Formats, NumbersOutsideTheTableAndFormatsWithoutReader)
{
    for (int n : {27, -1, 100, 17, 23, 24, 25, 26}) {
        // Cleared for each number, so that an empty event list afterwards shows that this very
        // number raised nothing in the user interface.
        sui.clear();
        EXPECT_EQ(switchimport(n), 0) << n;
        EXPECT_TRUE(sui.events.empty()) << n;
    }
    // The command-line path has opened the file; a format that reads nothing closes it.
    const std::string path = scratchDir() + "/x.log";
    writeWholeFile(path, "text\n");
    limpfile = fopen(path.c_str(), "r");
    EXPECT_EQ(switchimport(24, true), 0);
    // The pointer has to be null as well as the file closed, or TearDown would close the same
    // stream a second time.
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Formats, TableHoldsEveryNumberInOrder)
{
    for (int n = 0; n < NIMPNO; ++n) {
        // A row's position must equal its impno; a row inserted out of order fails here at the
        // first index that differs.
        EXPECT_EQ(importformats[n].impno, n);
        EXPECT_NE(importformats[n].reader, nullptr);
    }
}

TEST_F(Formats, OptionsDialogExtensionRule)
{
    struct Case {
        const char* typed;
        const char* ext;
        const char* note;
    };
    // The stored form is a dot and at most three characters: "cif" gains the dot, and "tiff" gains
    // it and loses its last letter, giving ".tif".
    const Case cases[] = {
        {"cif", ".cif", "dot put in front"},
        {".ci", ".ci", "a leading dot is kept unchanged"},
        {"", ".", "an empty field"},
        {"tiff", ".tif", "four letters without a dot keep three"},
        {".txt", ".txt", "full extension"},
    };
    // The dialog edits the extension of the format selected here, which is why the results are
    // read from impext[3].
    setimpno(3);
    for (const Case& c : cases) {
        ScriptedUi::ImportReply r;
        r.setExt = true;
        r.ext = c.typed;
        r.symsrc = 1;
        r.typesrc = 1;
        sui.importReplies.push_back(r);
        ASSERT_TRUE(doimpgen()) << c.note;
        EXPECT_STREQ(wxgen.impext[3], c.ext) << c.note;
        EXPECT_EQ(wxgen.impsymsrc, 1);
        EXPECT_EQ(wxgen.imptypesrc, 1);
    }
    // Cancel changes nothing.
    ScriptedUi::ImportReply cancel;
    cancel.ok = false;
    sui.importReplies.push_back(cancel);
    wxgen.impsymsrc = 0;
    EXPECT_FALSE(doimpgen());
    // This is what the last row of the table stored, so a row added behind it changes the expected
    // text.
    EXPECT_STREQ(wxgen.impext[3], ".txt");
    EXPECT_EQ(wxgen.impsymsrc, 0);
}

// What is no extension (a path, other characters) is refused: the stored extension stays,
// and the refusal says what an extension is. A stored text that is no extension (from an
// older settings file) gives the chooser the format's own one, never a filter such as "*./tm".
TEST_F(Formats, APathIsNoExtension)
{
    struct Case { const char* typed; const char* note; };
    // Length is treated differently with and without a dot: "tiff" in the test above is cut to
    // three letters, while ".abcd", with four behind its dot, is refused whole.
    const Case cases[] = {
        {"/tmp", "a path"}, {"../x", "a relative path"}, {"./tm", "a path behind a dot"}, {"a.b", "a second dot"},
        {".c*", "a wildcard"}, {"c f", "a blank"}, {".abcd", "four characters behind the dot"},
    };
    setimpno(3);
    for (const Case& c : cases) {
        // Five bytes hold the dot, three characters and the terminator. The text put in beforehand
        // shows that a refusal leaves the caller's buffer untouched.
        char out[5] = "keep";
        EXPECT_FALSE(impextension(c.typed, out, sizeof out)) << c.note;
        EXPECT_STREQ(out, "keep") << c.note;
        // Stored anew for each row, so that a text wrongly accepted in one row cannot disturb the
        // check of the next.
        copystr(wxgen.impext[3], ".cif");
        sui.clear();
        ScriptedUi::ImportReply r;
        r.setExt = true;
        r.ext = c.typed;
        sui.importReplies.push_back(r);
        // A refused extension does not fail the dialog: it still returns true, as after any
        // confirmed one.
        ASSERT_TRUE(doimpgen()) << c.note;
        EXPECT_STREQ(wxgen.impext[3], ".cif") << c.note;
        ASSERT_EQ(sui.events.size(), 2u) << c.note;
        EXPECT_EQ(sui.events[1].text, IMPEXT_REFUSAL) << c.note;
        EXPECT_EQ(sui.events[1].caption, "Error") << c.note;
    }
    // Written straight into the settings, past the dialog's check, as a settings file could supply
    // it.
    copystr(wxgen.impext[3], "./tm");
    EXPECT_STREQ(impfilterext(3), "cif") << "a stored path gives the format's own extension";
    copystr(wxgen.impext[3], ".txt");
    EXPECT_STREQ(impfilterext(3), "txt");
    // A format number outside the table gives an empty text, not a read past its end.
    EXPECT_STREQ(impfilterext(99), "");
}

TEST_F(Formats, StoredSymmetrySourceAboveOneIsShownAsSymbol)
{
    // Answers the options dialog itself, without a scripted reply: it notes the symmetry source it
    // was handed and confirms unchanged. A shown value of -1 would mean that the dialog was never
    // asked.
    struct Probe : RecordingUi {
        int shown = -1;
        bool importOptions(UiImportOptions& o) override
        {
            shown = o.symsrc;
            return true;
        }
    } p;
    setUi(&p);
    setimpno(2);
    wxgen.impsymsrc = 2;
    EXPECT_TRUE(doimpgen());
    EXPECT_EQ(p.shown, 1);
    // Confirming without a change still rewrites the setting: the stored 2 was shown as 1, and 1
    // is what comes back.
    EXPECT_EQ(wxgen.impsymsrc, 1);
}

TEST_F(Formats, ImportFileDialog)
{
    setimpno(3);
    copystr(wxgen.impext[3], ".txt");
    copystr(wxgen.lastdir, "/data/here");
    const std::string dir = scratchDir();
    const std::string path = dir + "/a.txt";
    writeWholeFile(path, "data_a\n");
    sui.files.push_back(path);
    ASSERT_EQ(getimpname(1), 1);
    ASSERT_EQ(sui.requests.size(), 1u);
    EXPECT_EQ(sui.requests[0].title, "Import CIF File");
    // The pattern follows the stored ".txt", not the format's usual extension, and is given in
    // small and capital letters so that both spellings are listed.
    EXPECT_EQ(sui.requests[0].filter, "CIF files (*.txt)|*.txt;*.TXT|All files (*.*)|*.*");
    EXPECT_FALSE(sui.requests[0].save);
    EXPECT_STREQ(wxgen.imppath, path.c_str());
    EXPECT_NE(limpfile, nullptr);

    // Cancelled: 0, nothing stored. A file that does not open: the message, the path kept.
    fclose(limpfile);
    // Nulled by hand so that the null check after the failed open speaks of that open, not of the
    // earlier file.
    limpfile = nullptr;
    sui.files.push_back("");
    EXPECT_EQ(getimpname(1), 0);
    sui.files.push_back(dir + "/missing.cif");
    EXPECT_EQ(getimpname(1), 0);
    EXPECT_TRUE(sui.shown("File open failed"));
    EXPECT_EQ(std::string(wxgen.imppath), dir + "/missing.cif");
    EXPECT_EQ(limpfile, nullptr);
    sui.files.push_back(dir + "/missing.cif");
    EXPECT_EQ(getimpname(0), 1) << "open 0 only records the path";
}

TEST_F(Formats, ReaderProtocolFromTheMenus)
{
    // The options dialog comes first; cancelling it asks for no file.
    ScriptedUi::ImportReply cancel;
    cancel.ok = false;
    sui.importReplies.push_back(cancel);
    EXPECT_EQ(switchimport(3), 0);
    EXPECT_TRUE(sui.requests.empty());
    // The format number stays selected even though the import was cancelled.
    EXPECT_EQ(wxgen.fmtno, 3);

    const std::string path = scratchDir() + "/s.cif";
    writeWholeFile(path, "data_s\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n"
                         "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                         "Cu1 0 0 0\n");
    sui.files.push_back(path);
    EXPECT_EQ(switchimport(3), 1);
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_EQ(limpfile, nullptr);
    // Each busy state begun during the import has been ended again.
    EXPECT_EQ(sui.busyDepth, 0);
}

TEST_F(Formats, DataSetChooser)
{
    wxgen.nxdat = 0;
    EXPECT_EQ(dociflst(), 0) << "no data sets: nothing to choose";
    add2list("alpha", 1);
    add2list("beta", 2);
    sui.datasets.push_back(2);
    // The choice counts from 1, so 2 is "beta" and 0 is free to mean none.
    EXPECT_EQ(dociflst(), 2);
    EXPECT_EQ(sui.names, (std::vector<std::string>{"alpha", "beta"}));
    sui.datasets.push_back(3);
    EXPECT_EQ(dociflst(), 0) << "a choice outside the list is none";

    struct Case {
        int n;
        const char* name;
        const char* line;
    };
    // The number is right-aligned in three columns, three blanks follow, and the name is cut at 31
    // characters: the 34 digits of the last row lose their final three. The 64-byte buffer is
    // larger than any of these lines, so the cut is not caused by it.
    const Case cases[] = {
        {1, "alpha", "  1   alpha"},
        {12, "b", " 12   b"},
        {3, "0123456789012345678901234567890123", "  3   0123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        char buf[64];
        dsetline(buf, sizeof buf, c.n, c.name);
        EXPECT_STREQ(buf, c.line);
    }
}

TEST_F(Formats, Getline)
{
    const std::string path = scratchDir() + "/g.txt";
    const std::string longline(200, 'L');
    writeWholeFile(path, "! comment\n\n   \n  X\n\tT\n!x\r\nlast" + std::string("\n") + longline + "\n");
    limpfile = fopen(path.c_str(), "r");
    char buf[IMPLINELEN];
    std::vector<std::string> got;
    while (getline(buf)) got.push_back(buf);
    // Comment, empty and blank lines are skipped, while leading blanks and tabs of the others are
    // kept. A call returns at most 127 characters, so the 200-letter line comes in two pieces, 127
    // and then 73 with the newline; a piece without a newline is one that goes on.
    const std::vector<std::string> want = {"  X\n", "\tT\n", "last\n", std::string(127, 'L'), std::string(73, 'L') + "\n"};
    EXPECT_EQ(got, want);
    EXPECT_FALSE(getline(buf));
}
