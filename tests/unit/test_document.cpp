// The document steps: the save-changes question, Save and Save As, New, the naming after an
// import, the command-line import, Transformed to Input, and adding and deleting input atoms.
#include "files/document.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include "files/importback.h"   // limpfile
#include "files/openfile.h"   // openvlxfile
#include "files/vlxfile.h"
#include "structure/atomedit.h"   // atomopen, atomcancel
#include "structure/celledit.h"
#include "structure/convdialog.h"
#include "structure/stdmatrix.h"
#include "symmetry/sgchoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> calls;   // the hooks the steps reached, in order
bool mainopen = true;
bool takeok = true;               // what the panel's hook answers: false for a refused field

class DocumentTest : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        calls.clear();
        mainopen = true;
        takeok = true;
        dochooks = DocHooks();
        dochooks.mainexists = [] { return mainopen; };
        dochooks.takevalues = [] {
            calls.push_back("takevalues");
            return takeok;
        };
        dochooks.addrecent = [](const char* p) { calls.push_back(std::string("recent ") + p); };
        dochooks.removerecent = [](const char* p) { calls.push_back(std::string("unlist ") + p); };
        dochooks.titleaxes = [] { calls.push_back("titleaxes"); };
        dochooks.getsymmetry = [] { calls.push_back("getsymmetry"); };
        dochooks.atomdialog = [](int a, bool isnew) {
            calls.push_back("atom " + std::to_string(a) + (isnew ? " new" : " old"));
        };
        wxgen.docpath[0] = '\0';
        wxgen.docproposed = false;
        copystr(wxgen.docname, "old.vlx");
        copystr(wxgen.lastdir, dir.c_str());
        wxgen.modified = false;
    }
    void TearDown() override
    {
        dochooks = DocHooks();
        closeimpfile();
        StructureTest::TearDown();
    }
    // A saved document of two atoms at dir/name.
    void saveddoc(const char* name)
    {
        setcell(0, 4, 4, 4, 90, 90, 90);
        setgroup(0, "P 1");
        addsite("Na1", 11, 0, 0, 0);
        addsite("Cl1", 17, 0.5, 0.5, 0.5);
        copystr(wxgen.docpath, (dir + "/" + name).c_str());
        copystr(wxgen.docname, name);
        wxgen.docproposed = false;
        ASSERT_TRUE(wrtfile());
        wxgen.modified = false;
    }
    int events(const char* kind) const
    {
        int n = 0;
        for (const auto& e : sui.events) n += e.kind == kind;
        return n;
    }
};

// The folder and name a document path gives the document (Open, Save As, an import).
TEST(SplitPath, FolderAndName)
{
    const struct {
        const char *path, *folder, *name;
    } cases[] = {
        {"/home/u/doc.vlx", "/home/u", "doc.vlx"},
        {"/doc.vlx", "/", "doc.vlx"},   // the root keeps its slash
        {"doc.vlx", ".", "doc.vlx"},    // no folder: the current one
        {"data/", "data", ""},
    };
    for (const auto& c : cases) {
        char folder[WXGEN_PATHLEN], name[WXGEN_PATHLEN];
        splitpath(c.path, folder, name);
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
}

TEST_F(DocumentTest, SaveChangesQuestion)
{
    struct Case {
        bool main, modified;
        int answer;         // 0: no question expected
        bool goon, asked, saved;
        const char* note;
    };
    const Case cases[] = {
        {false, true, 0, true, false, false, "no main window: nothing to ask about"},
        {true, false, 0, true, false, false, "nothing modified"},
        {true, true, UI_CANCEL, false, true, false, "Cancel stops the command"},
        {true, true, UI_NO, true, true, false, "No goes on without saving"},
        {true, true, UI_YES, true, true, true, "Yes saves, then goes on"},
    };
    for (const Case& c : cases) {
        saveddoc("doc.vlx");
        const std::string before = readWholeFile(wxgen.docpath);
        bc.inatcnt = 1;   // a change that a save would write
        mainopen = c.main;
        wxgen.modified = c.modified;
        sui.clear();
        if (c.answer) sui.answers.push_back(c.answer);
        EXPECT_EQ(savechanges(), c.goon) << c.note;
        EXPECT_EQ(events("ask"), c.asked ? 1 : 0) << c.note;
        if (c.asked) {
            EXPECT_EQ(sui.events[0].text, "doc.vlx") << c.note;
            EXPECT_EQ(sui.events[0].caption, "Save changes to file:") << c.note;
        }
        EXPECT_EQ(readWholeFile(wxgen.docpath) != before, c.saved) << c.note;
        EXPECT_EQ(wxgen.modified, c.modified && !c.saved) << c.note;
        deleteinp();
    }
}

TEST_F(DocumentTest, YesWithoutAPathAndTheFileChoiceCancelledStops)
{
    wxgen.modified = true;
    sui.answers.push_back(UI_YES);
    sui.files.push_back("");   // the Save As choice cancelled
    EXPECT_FALSE(savechanges());
    EXPECT_TRUE(wxgen.modified);
    EXPECT_EQ(events("file"), 1);
}

TEST_F(DocumentTest, SaveAsNamesTheDocumentAndAddsItToTheRecentFiles)
{
    setcell(0, 4, 4, 4, 90, 90, 90);   // a cell the file can hold (a zero cell is never saved)
    addsite("O1", 8, 0.1, 0.2, 0.3);
    wxgen.modified = true;
    const std::string path = dir + "/sub.vlx";
    sui.files.push_back(path);
    ASSERT_TRUE(savedocumentas());
    EXPECT_STREQ(wxgen.docname, "sub.vlx");
    EXPECT_STREQ(wxgen.docpath, path.c_str());
    EXPECT_STREQ(wxgen.lastdir, dir.c_str());
    EXPECT_STREQ(wxgen.datadir, dir.c_str());
    EXPECT_FALSE(wxgen.modified);
    EXPECT_EQ(calls.front(), "takevalues");
    EXPECT_EQ(calls.back(), "recent " + path);
    EXPECT_EQ(readWholeFile(path).substr(0, 7), "VELDRIX");
}

// A panel field refused on the way into the data ends the save: nothing is written and the
// document stays modified.
TEST_F(DocumentTest, ARefusedPanelFieldEndsTheSave)
{
    setcell(0, 4, 4, 4, 90, 90, 90);
    addsite("O1", 8, 0.1, 0.2, 0.3);
    wxgen.modified = true;
    const std::string path = dir + "/refused.vlx";
    copystr(wxgen.docpath, path.c_str());
    wxgen.docproposed = false;
    takeok = false;
    EXPECT_FALSE(savedocument());
    EXPECT_TRUE(wxgen.modified);
    EXPECT_EQ(readWholeFile(path), "") << "nothing written";
    EXPECT_EQ(events("file"), 0) << "no file asked for";
}

TEST_F(DocumentTest, NewCancelledAtTheQuestionChangesNothing)
{
    saveddoc("keep.vlx");
    wxgen.modified = true;
    sui.answers.push_back(UI_CANCEL);
    EXPECT_FALSE(newdocument());
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(wxgen.docname, "keep.vlx");
    EXPECT_TRUE(calls.empty());
}

TEST_F(DocumentTest, NewGivesAModifiedP1StructureOfOneAtomWithoutAPath)
{
    saveddoc("prev.vlx");
    const std::string before = readWholeFile(wxgen.docpath);
    bc.newcnt = 0;
    copystr(bc.title, "previous title");
    ASSERT_TRUE(newdocument());
    EXPECT_EQ(calls, (std::vector<std::string>{"titleaxes", "getsymmetry", "atom 0 new"}))
        << "the first site is handed to the atom dialog as a new one, which Cancel takes back";
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_GE(bc.inatcap, 40);
    EXPECT_EQ(inat[0][0].itf, -1);
    EXPECT_STREQ(bc.title, "");
    EXPECT_STREQ(symm[0].hmsym, "P1");
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z;");
    EXPECT_EQ(symm[0].axsys, 8);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
    EXPECT_NEAR(symm[0].cell[5], 90 * wxgen.degrad, 1e-12);
    EXPECT_EQ(symm[0].symopt, SYMOPT_NONE);   // left for the symmetry dialogs to set
    for (int i = 0; i < 3; ++i) EXPECT_EQ(symm[0].nonper[i], 0) << "periodic along axis " << i;
    EXPECT_STREQ(symm[1].hmsym, "P1");
    EXPECT_STREQ(wxgen.docname, "Untitled.vlx");
    EXPECT_STREQ(wxgen.docpath, "");
    EXPECT_TRUE(wxgen.modified);

    // Save now asks for a file: the previous document is never overwritten unasked.
    sui.files.push_back("");
    EXPECT_FALSE(savedocument());
    EXPECT_EQ(events("file"), 1);
    EXPECT_EQ(readWholeFile(dir + "/prev.vlx"), before);
}

TEST_F(DocumentTest, NewStructureIsACrystalCheckedAgainstItsCell)
{
    // The cell of the title dialog and the group of the space-group dialog, as those dialogs
    // store them: a group that does not fit the cell is warned about, as on import.
    struct Case {
        int system;   // index of the crystal-system choice
        double cell[6];
        const char* group;
        bool warned;
        const char* note;
    };
    static const Case cases[] = {
        {3, {5, 6, 7, 90, 90, 90}, "P n m a", false, "orthorhombic group, orthorhombic cell"},
        {3, {5, 6, 7, 90, 90, 90}, "P 4/m m m", true, "tetragonal group, orthorhombic cell"},
        {2, {5, 6, 7, 90, 100, 90}, "P 21/c", false, "monoclinic, b unique"},
        {8, {5, 5, 5, 90, 90, 90}, "F m -3 m", false, "cubic"},
        {7, {3.2, 3.2, 5.2, 90, 90, 120}, "P 63/m m c", false, "hexagonal"},
    };
    static const Case* now = nullptr;
    dochooks.titleaxes = [] {
        _tlxfields f;
        tlxopen(f);
        f.system = now->system;
        for (int i = 0; i < 6; ++i) f.cell[i] = now->cell[i];
        ASSERT_EQ(tlxapply(f), 1);
    };
    dochooks.getsymmetry = [] {
        SgChoiceValues v;
        sgchoice_load(v);
        copystr(v.hm, now->group);
        v.source = 0;
        ASSERT_EQ(sgchoice_store(v), 1);
    };
    const std::string axis = "Warning: space group does not match axis type";
    for (const Case& c : cases) {
        now = &c;
        sui.clear();
        ASSERT_TRUE(newdocument()) << c.note;
        EXPECT_EQ(sui.shown(axis), c.warned) << c.note << ": " << testing::PrintToString(sui.texts());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(symm[0].nonper[i], 0) << c.note;
        wxgen.modified = false;
    }
}

TEST_F(DocumentTest, ImportNamesTheDocumentAfterTheFileWithoutWritingIt)
{
    const std::string cif = dir + "/cell.cif";
    ASSERT_TRUE(writeWholeFile(cif, readWholeFile(sourcePath("tests/data/import/nacl_symbol.cif"))));
    bc.irec = 1;   // left so by an export of the transformed structure
    sui.files.push_back(cif);
    bool cancelled = true;
    ASSERT_TRUE(importdocument(3, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_STREQ(wxgen.docname, "cell.vlx");
    EXPECT_EQ(std::string(wxgen.docpath), dir + "/cell.vlx");
    EXPECT_STREQ(wxgen.lastdir, dir.c_str());
    EXPECT_TRUE(wxgen.modified);
    EXPECT_TRUE(calls.empty()) << "no file of that name yet: not among the recent files";
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_NEAR(symm[0].cell[0], 5.6402, 1e-4);
    EXPECT_EQ(readWholeFile(dir + "/cell.vlx"), "");
}

// The symmetry chosen for one structure's transformed cell ("Use GORVANT") belongs to that
// structure: the next one, new or imported, starts from its given group. The user's settings
// (decimals, the finder's tolerance) stay.
TEST_F(DocumentTest, TheTransformedCellSymmetryStartsAfreshWithEachStructure)
{
    const std::string cif = dir + "/cell.cif";
    ASSERT_TRUE(writeWholeFile(cif, readWholeFile(sourcePath("tests/data/import/nacl_symbol.cif"))));
    struct Case { const char* name; std::function<bool()> next; };
    const Case cases[] = {
        {"New", [] { return newdocument(); }},
        {"Import", [this, cif] {
             sui.files.push_back(cif);
             bool cancelled = false;
             return importdocument(3, cancelled);
         }},
    };
    for (const Case& c : cases) {
        wxgen.modified = false;
        bc.newsym = 1;   // the finder chosen for the structure before
        bc.ndec = 4;
        bc.symtol = 0.003;
        ASSERT_TRUE(c.next()) << c.name;
        EXPECT_EQ(bc.newsym, 0) << c.name << ": the next structure starts from its given group";
        EXPECT_EQ(bc.ndec, 4) << c.name << ": a setting stays";
        EXPECT_DOUBLE_EQ(bc.symtol, 0.003) << c.name << ": a setting stays";
    }
}

// Cancel at the atom dialog of a New structure leaves no atom: the site the dialog was given
// is a new one, which Cancel takes back.
TEST_F(DocumentTest, NewCancelledAtTheAtomDialogHasNoAtom)
{
    dochooks.atomdialog = [](int a, bool isnew) {
        _atomedit e;
        atomopen(e, a, isnew ? 1 : 0);
        atomcancel(e);
    };
    ASSERT_TRUE(newdocument());
    EXPECT_EQ(bc.inatcnt, 0) << "no blank atom is left behind";
    EXPECT_STREQ(wxgen.docname, "Untitled.vlx");
}

TEST_F(DocumentTest, FailedOrCancelledImportKeepsTheOpenDocument)
{
    // The import is read apart from the open structure, which stays with its file, name and
    // modified flag when nothing was imported.
    const std::string shelx = dir + "/p21c.ins";
    ASSERT_TRUE(writeWholeFile(shelx, readWholeFile(sourcePath("tests/data/import/shelx/p21c.ins"))));
    struct Case {
        std::string file;   // answer to the reader's file choice
        bool modified;
        const char* message;   // the reader's own, or null
        const char* note;
    };
    const Case cases[] = {
        {"", false, nullptr, "file choice cancelled"},
        {"", true, nullptr, "cancelled with unsaved changes"},
        {shelx, true, "No data_ line found", "a SHELX file read as CIF"},
    };
    for (const Case& c : cases) {
        deleteinp();
        saveddoc("prev.vlx");
        const std::string before = readWholeFile(wxgen.docpath);
        copystr(bc.title, "previous title");
        wxgen.modified = c.modified;
        calls.clear();
        sui.clear();
        if (c.modified) sui.answers.push_back(UI_NO);   // the save-changes question
        sui.files.push_back(c.file);
        bool cancelled = true;
        EXPECT_FALSE(importdocument(3, cancelled)) << c.note;
        EXPECT_FALSE(cancelled) << c.note;
        if (c.message) {
            EXPECT_TRUE(sui.shown(c.message)) << c.note << ": " << testing::PrintToString(sui.texts());
        }
        ASSERT_EQ(bc.inatcnt, 2) << c.note;
        ASSERT_NE(inat[0], nullptr) << c.note;
        EXPECT_STREQ(inat[0][1].label, "Cl1") << c.note;
        EXPECT_DOUBLE_EQ(symm[0].cell[0], 4.0) << c.note;
        EXPECT_STREQ(symm[0].hmsym, "P 1") << c.note;
        EXPECT_STREQ(bc.title, "previous title") << c.note;
        EXPECT_EQ(std::string(wxgen.docpath), dir + "/prev.vlx") << c.note;
        EXPECT_STREQ(wxgen.docname, "prev.vlx") << c.note;
        EXPECT_EQ(wxgen.modified, c.modified) << c.note;
        for (const std::string& k : calls) EXPECT_EQ(k.rfind("recent", 0), std::string::npos) << c.note << ": " << k;
        EXPECT_EQ(readWholeFile(dir + "/prev.vlx"), before) << c.note;
    }
    // Save still writes the document to its own file, as before the import.
    bc.inatcnt = 1;
    EXPECT_TRUE(savedocument());
    EXPECT_EQ(readWholeFile(dir + "/prev.vlx").find("Cl1"), std::string::npos);
}

TEST_F(DocumentTest, FirstSaveOfAnImportedDocumentAsksForItsFile)
{
    // The import of dir/quartz.ins names the document dir/quartz.vlx, where another document
    // is kept. Save asks for the file with that name proposed in that folder; only a file the
    // user chose is written, and from then on Save writes it without asking.
    struct Recording : ScriptedUi {
        std::vector<std::string> asked;   // folder and name of each file request
        bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
        {
            asked.push_back(std::string(req.dir ? req.dir : "") + " | " + (req.name ? req.name : ""));
            return ScriptedUi::chooseFile(req, path, size);
        }
    } ui;
    setUi(&ui);
    saveddoc("quartz.vlx");
    const std::string other = readWholeFile(dir + "/quartz.vlx");
    const std::string ins = dir + "/quartz.ins";
    ASSERT_TRUE(writeWholeFile(ins, readWholeFile(sourcePath("data/Samples/Quartz.ins"))));
    copystr(wxgen.lastdir, "/elsewhere");   // a later file dialog went somewhere else
    ui.files.push_back(ins);
    bool cancelled = false;
    ASSERT_TRUE(importdocument(2, cancelled));
    ASSERT_EQ(std::string(wxgen.docpath), dir + "/quartz.vlx");
    copystr(wxgen.lastdir, "/elsewhere");
    ui.asked.clear();

    const std::string proposed = dir + " | quartz.vlx";
    ui.files.push_back("");   // the file dialog cancelled
    EXPECT_FALSE(savedocument());
    EXPECT_EQ(ui.asked, std::vector<std::string>{proposed});
    EXPECT_EQ(readWholeFile(dir + "/quartz.vlx"), other) << "the other document is kept";
    EXPECT_TRUE(wxgen.modified);

    // The save-changes question's Yes saves the same way.
    ui.asked.clear();
    ui.answers.push_back(UI_YES);
    ui.files.push_back("");
    EXPECT_FALSE(savechanges());
    EXPECT_EQ(ui.asked, std::vector<std::string>{proposed});
    EXPECT_EQ(readWholeFile(dir + "/quartz.vlx"), other);

    // The user takes the proposed file (the file dialog has asked about replacing it).
    ui.asked.clear();
    ui.files.push_back(dir + "/quartz.vlx");
    EXPECT_TRUE(savedocument());
    EXPECT_NE(readWholeFile(dir + "/quartz.vlx").find("SI1"), std::string::npos);
    EXPECT_FALSE(wxgen.modified);

    ui.asked.clear();
    copystr(inat[0][0].label, "SI9");
    EXPECT_TRUE(savedocument());
    EXPECT_TRUE(ui.asked.empty()) << "a document saved to its file saves without asking";
    EXPECT_NE(readWholeFile(dir + "/quartz.vlx").find("SI9"), std::string::npos);
    setUi(&sui);
}

TEST_F(DocumentTest, RecentFilesNameOnlyFilesThatWereOpenedOrWritten)
{
    // An import's document has no file until it is saved; a file read or written is listed.
    const std::string cif = dir + "/cell.cif";
    ASSERT_TRUE(writeWholeFile(cif, readWholeFile(sourcePath("tests/data/import/nacl_symbol.cif"))));
    sui.files.push_back(cif);
    bool cancelled = false;
    ASSERT_TRUE(importdocument(3, cancelled));
    EXPECT_TRUE(calls.empty());

    const std::string saved = dir + "/cell.vlx";
    sui.files.push_back(saved);
    ASSERT_TRUE(savedocument());   // Save As for the proposed name
    EXPECT_EQ(calls.back(), "recent " + saved);

    calls.clear();
    ASSERT_TRUE(savedocument());
    const std::vector<std::string> listed = {"takevalues", "recent " + saved};
    EXPECT_EQ(calls, listed) << "Save lists it first again";

    calls.clear();
    wxgen.modified = false;
    sui.files.push_back(saved);
    ASSERT_TRUE(opendocument());
    EXPECT_EQ(calls.back(), "recent " + saved);
    EXPECT_FALSE(wxgen.modified);

    calls.clear();
    sui.clear();
    sui.files.push_back(dir + "/none.vlx");
    EXPECT_FALSE(opendocument());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open failed: " + dir + "/none.vlx"});
    EXPECT_EQ(std::string(wxgen.docpath), saved) << "the open document stays";
}

TEST_F(DocumentTest, OpenARecentFile)
{
    saveddoc("listed.vlx");
    const std::string listed = dir + "/listed.vlx";
    const std::string text = dir + "/notes.vlx";
    ASSERT_TRUE(writeWholeFile(text, "not a structure\n"));
    const std::string gone = dir + "/gone.vlx";
    const std::string toolong = dir + "/" + std::string(sizeof wxgen.docpath, 'x') + ".vlx";
    struct Case {
        std::string path;
        bool opened;
        std::vector<std::string> msgs;
        std::vector<std::string> hooks;   // the recent-file hooks reached
        const char* note;
    };
    const Case cases[] = {
        {listed, true, {}, {"recent " + listed}, "read: first in the list"},
        {gone, false, {"File open failed: " + gone}, {"unlist " + gone}, "file gone: named and taken off the list"},
        {text, false, {"Not a valid VELDRIX file: " + text}, {}, "no vlx file: named, and stays listed"},
        {"", false, {}, {}, "no name: nothing happens"},
        {toolong, false, {"File path too long"}, {}, "longer than the document path"},
    };
    for (const Case& c : cases) {
        deleteinp();
        addsite("K1", 19, 0, 0, 0);
        copystr(wxgen.docpath, "/elsewhere/open.vlx");
        copystr(wxgen.docname, "open.vlx");
        wxgen.modified = false;
        wxgen.docproposed = true;
        calls.clear();
        sui.clear();
        EXPECT_EQ(openrecent(c.path.c_str()), c.opened) << c.note;
        EXPECT_EQ(sui.texts(), c.msgs) << c.note;
        std::vector<std::string> hooks;
        for (const std::string& k : calls)
            if (k.rfind("recent", 0) == 0 || k.rfind("unlist", 0) == 0) hooks.push_back(k);
        EXPECT_EQ(hooks, c.hooks) << c.note;
        if (c.opened) {
            EXPECT_STREQ(wxgen.docname, "listed.vlx") << c.note;
            EXPECT_EQ(std::string(wxgen.docpath), listed) << c.note;
            EXPECT_STREQ(wxgen.lastdir, dir.c_str()) << c.note;
            EXPECT_STREQ(wxgen.datadir, dir.c_str()) << c.note;
            EXPECT_TRUE(wxgen.modified) << c.note;
            EXPECT_FALSE(wxgen.docproposed) << c.note;
            EXPECT_EQ(bc.inatcnt, 2) << c.note;
        } else {
            EXPECT_STREQ(wxgen.docpath, "/elsewhere/open.vlx") << c.note;
            EXPECT_STREQ(wxgen.docname, "open.vlx") << c.note;
            EXPECT_STREQ(inat[0][0].label, "K1") << c.note;
        }
    }
    // The save-changes question comes first; Cancel there reads nothing.
    wxgen.modified = true;
    sui.clear();
    sui.answers.push_back(UI_CANCEL);
    EXPECT_FALSE(openrecent(listed.c_str()));
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"open.vlx"});
    wxgen.docproposed = false;
}

TEST_F(DocumentTest, CommandLineExtensionChoosesTheFormat)
{
    struct Case { const char* ext; int format; const char* note; };
    const Case cases[] = {
        {".CIF", 3, "CIF"},
        {".INS", 2, "SHELX"},
        {".RET", 6, "RETRIEVE and Original share .ret: the first wins"},
        {".PDB", 15, "PDB"},
        {".MOT", 17, "a format without a reader is still chosen"},
        {".STW", -1, "format 21 is not among the first 20"},
        {".cif", -1, "the caller upper-cases the extension"},
        {"", -1, "no extension"},
    };
    for (const Case& c : cases) EXPECT_EQ(cmdimportformat(c.ext), c.format) << c.note;
}

TEST_F(DocumentTest, CommandLineImportReadsTheNamedFileWithoutAskingForIt)
{
    const std::string cif = dir + "/my file.cif";
    ASSERT_TRUE(writeWholeFile(cif, readWholeFile(sourcePath("tests/data/import/nacl_symbol.cif"))));
    ASSERT_TRUE(cmdimportfile(".CIF", cif.c_str()));
    EXPECT_EQ(events("file"), 0);
    EXPECT_EQ(events("impopts"), 1);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(limpfile, nullptr);
    nameimported();
    EXPECT_STREQ(wxgen.docname, "my file.vlx");
}

TEST_F(DocumentTest, CommandLineImportRefusals)
{
    EXPECT_FALSE(cmdimportfile(".QQQ", "/nonexistent/a.qqq"));
    EXPECT_TRUE(sui.events.empty()) << "an unknown extension is silent";

    const std::string longpath = "/" + std::string(sizeof wxgen.imppath + 10, 'a') + ".cif";
    EXPECT_FALSE(cmdimportfile(".CIF", longpath.c_str()));
    EXPECT_TRUE(sui.shown("Import file path too long"));
    EXPECT_LT(strlen(wxgen.imppath), sizeof wxgen.imppath);

    sui.clear();
    EXPECT_FALSE(cmdimportfile(".CIF", (dir + "/missing.cif").c_str()));
    EXPECT_TRUE(sui.shown("Import file open failed"));
}

TEST_F(DocumentTest, TransformedToInputWithoutTransformedAtomsOnlySaysSo)
{
    EXPECT_FALSE(transformedtoinput());
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].text, "There are no Transformed (New) atoms");
}

TEST_F(DocumentTest, TransformedToInputRefusesARecordWithoutACell)
{
    // "Apply to: Translation only" leaves the transformed record as it was after start-up (all
    // zero): taking it over would give a document that cannot be saved or opened again.
    saveddoc("old.vlx");
    const _symm before = symm[0];
    int cap = 0;
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 3));
    bc.newcap = cap;
    bc.newcnt = 3;
    memset(&symm[1], 0, sizeof symm[1]);
    sui.clear();
    EXPECT_FALSE(transformedtoinput());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"The transformed structure has no valid cell - nothing is converted"});
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(memcmp(&symm[0], &before, sizeof before), 0) << "the input record is untouched";
}

TEST_F(DocumentTest, TransformedToInputQuestions)
{
    struct Case { int first, second; bool converted; const char* note; };
    const Case cases[] = {
        {UI_CANCEL, 0, false, "anything but OK ends it"},
        {UI_OK, UI_CANCEL, false, "Cancel at the save question ends it"},
        {UI_OK, UI_NO, true, "No converts without saving"},
    };
    for (const Case& c : cases) {
        saveddoc("old.vlx");
        int cap = 0;
        inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 3));
        bc.newcap = cap;
        bc.newcnt = 3;
        copystr(inat[1][2].label, "N3");
        symm[1] = symm[0];
        sui.clear();
        sui.answers.push_back(c.first);
        if (c.second) sui.answers.push_back(c.second);
        EXPECT_EQ(transformedtoinput(), c.converted) << c.note;
        EXPECT_EQ(bc.inatcnt, c.converted ? 3 : 2) << c.note;
        if (c.converted) {
            EXPECT_STREQ(inat[0][2].label, "N3") << c.note;
            EXPECT_STREQ(wxgen.docname, "old.vlx") << "No keeps the name";
            EXPECT_TRUE(wxgen.modified);
        }
        deleteinp();
    }
}

TEST_F(DocumentTest, TransformedToInputWithYesSavesTheOldAndLeavesTheNewWithoutAPath)
{
    saveddoc("old.vlx");
    const std::string oldpath = wxgen.docpath;
    int cap = 0;
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 50));
    bc.newcap = cap;
    bc.newcnt = 45;   // more than the input array holds: it grows first
    symm[1] = symm[0];
    wxgen.modified = true;
    sui.answers = {UI_OK, UI_YES};
    ASSERT_TRUE(transformedtoinput());
    EXPECT_NE(readWholeFile(oldpath).find("Na1"), std::string::npos) << "the old document was saved";
    EXPECT_STREQ(wxgen.docname, "Untitled.vlx") << "one name for the document without a file, as after New";
    EXPECT_STREQ(wxgen.docpath, "");
    EXPECT_EQ(bc.inatcnt, 45);
    EXPECT_GE(bc.inatcap, 45);
    EXPECT_EQ(symm[0].axsys, 1) << "P 1 takes triclinic axes on any cell";
    EXPECT_EQ(bc.irec, 0);

    // The next Save asks for a file instead of overwriting the old one.
    const std::string saved = readWholeFile(oldpath);
    sui.files.push_back("");
    EXPECT_FALSE(savedocument());
    EXPECT_EQ(readWholeFile(oldpath), saved);
}

TEST_F(DocumentTest, TransformedToInputWithNoLeavesTheOriginalsFileToAnAskedSave)
{
    // The file still holds the original: the converted structure only proposes its name, and
    // the first Save asks for the file (offering that name in its folder) instead of writing
    // over the original.
    saveddoc("test.vlx");
    const std::string oldpath = wxgen.docpath;
    const std::string original = readWholeFile(oldpath);
    int cap = 0;
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 4));
    bc.newcap = cap;
    bc.newcnt = 4;
    for (int i = 0; i < 4; ++i) copystr(inat[1][i].label, "X9");
    symm[1] = symm[0];
    sui.answers = {UI_OK, UI_NO};
    ASSERT_TRUE(transformedtoinput());
    EXPECT_STREQ(wxgen.docname, "test.vlx");
    EXPECT_TRUE(wxgen.docproposed);

    sui.clear();
    sui.files.push_back("");
    EXPECT_FALSE(savedocument()) << "cancelled in the file dialog";
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].kind, "file");
    EXPECT_EQ(readWholeFile(oldpath), original);
    EXPECT_TRUE(wxgen.modified);

    // Chosen again (the dialog asked before replacing it): written, and Save writes it
    // from then on without asking.
    sui.clear();
    sui.files.push_back(oldpath);
    ASSERT_TRUE(savedocument());
    EXPECT_FALSE(wxgen.docproposed);
    EXPECT_NE(readWholeFile(oldpath).find("X9"), std::string::npos);
    sui.clear();
    ASSERT_TRUE(savedocument());
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(DocumentTest, TransformedToInputWarnsOnlyWhenTheGroupDoesNotFitTheCell)
{
    // The transformed record as a transformation leaves it (its cell, its group, its axes),
    // converted with OK and No. A cell with more symmetry than its group fits it.
    const std::string axis = "Warning: space group does not match axis type";
    const std::string uniq = "Monoclinic - Symmetry and unit cell do not agree (unique axis)";
    const std::string rhomb = "Error - crystal axes are rhombohedral and space group is non-rhombohedral";
    struct Case {
        double cell[6];
        const char* group;
        std::vector<std::string> msgs;   // the checks' messages
        int axsys;
        const char* note;
    };
    const Case cases[] = {
        {{5.6402, 5.6402, 5.6402, 90, 90, 90}, "F m -3 m", {}, 7, "rock salt as the finder gives it"},
        {{3.988, 3.988, 3.988, 60, 60, 60}, "P 1", {}, 1, "primitive rock salt in P 1"},
        {{3.988, 3.988, 3.988, 60, 60, 60}, "R -3 m:R", {}, 4, "primitive rock salt in R -3 m"},
        {{5, 6, 7, 90, 100, 90}, "P 21/c", {}, 2, "monoclinic cell"},
        {{5, 6, 7, 90, 90, 90}, "P 21/c", {}, 2, "monoclinic group, right-angled cell"},
        {{5, 5, 7, 90, 90, 90}, "P n m a", {}, 3, "orthorhombic group, a = b"},
        {{5, 5, 5, 90, 90, 90}, "P 4/m m m", {}, 5, "tetragonal group, cubic cell"},
        {{4, 4, 6, 90, 90, 120}, "P 63/m m c", {}, 6, "hexagonal"},
        {{5, 6, 7, 90, 90, 90}, "P 4/m m m", {axis}, 3, "tetragonal group, a and b unequal"},
        {{5, 6, 7, 90, 90, 100}, "P 21/c", {uniq}, 2, "b-unique group, cell with gamma free"},
        {{3.988, 3.988, 3.988, 60, 60, 60}, "F m -3 m", {axis, rhomb}, 4, "cubic group, rhombohedral cell"},
    };
    for (const Case& c : cases) {
        saveddoc("old.vlx");
        int cap = 0;
        inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), cap, 2));
        bc.newcap = cap;
        bc.newcnt = 2;
        copystr(inat[1][0].label, "X1");
        copystr(inat[1][1].label, "X2");
        setcell(1, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        ScriptedUi quiet;   // the transformation's own checks are not the conversion's
        setUi(&quiet);
        ASSERT_TRUE(setgroup(1, c.group)) << c.note;
        setUi(&sui);
        sui.clear();
        sui.answers = {UI_OK, UI_NO};
        ASSERT_TRUE(transformedtoinput()) << c.note;
        std::vector<std::string> msgs;
        for (const ScriptedUi::Event& e : sui.events)
            if (e.kind == "message") msgs.push_back(e.text);
        EXPECT_EQ(msgs, c.msgs) << c.note;
        EXPECT_EQ(symm[0].axsys, c.axsys) << c.note;
        EXPECT_EQ(symm[0].sgnum, symm[1].sgnum) << c.note;
        deleteinp();
    }
}

TEST_F(DocumentTest, RockSaltThroughFToPAndTheFinderConvertsWithoutAWarning)
{
    // F -> P on the whole cell of rock salt with the symmetry finder (in a scratch install
    // directory), then Transformed to Input: the finder's cubic cell and group fit.
    const std::string inst = dir + "/inst";
    ASSERT_EQ(mkdir(inst.c_str(), 0700), 0);
    for (const char* f : {"gorvant", "data_space.bin", "data_wyckoff.bin"})
        ASSERT_EQ(symlink(instPath(f).c_str(), (inst + "/" + f).c_str()), 0) << f;
    copystr(wxgen.instdir, inst.c_str());
    copystr(wxgen.datadir, dir.c_str());
    setcell(0, 5.6402, 5.6402, 5.6402, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "F m -3 m"));
    addsite("Na1", 11, 0, 0, 0);
    addsite("Cl1", 17, 0.5, 0.5, 0.5);
    copystr(wxgen.docpath, (dir + "/nacl.vlx").c_str());
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);   // F -> P
    f.applymode = 2;
    f.newsymindex = 2;   // the symmetry finder
    ASSERT_TRUE(convaccept(f));
    ASSERT_GT(bc.newcnt, 0);
    ASSERT_EQ(symm[1].sgnum, 225) << testing::PrintToString(sui.texts());
    sui.clear();
    sui.answers = {UI_OK, UI_NO};
    ASSERT_TRUE(transformedtoinput());
    EXPECT_EQ(sui.events.size(), 2u) << testing::PrintToString(sui.texts());
    EXPECT_FALSE(sui.shown("Warning: space group does not match axis type"));
    EXPECT_EQ(symm[0].sgnum, symm[1].sgnum);
}

TEST_F(DocumentTest, DeleteKeepsTheSelectionInRange)
{
    addsite("A1", 1, 0, 0, 0);
    addsite("B2", 1, 0, 0, 0);
    addsite("C3", 1, 0, 0, 0);
    bc.isel = 2;
    sui.answers.push_back(UI_NO);
    EXPECT_FALSE(deleteinputatom(2));
    EXPECT_EQ(bc.inatcnt, 3);

    sui.clear();
    sui.answers.push_back(UI_YES);
    EXPECT_TRUE(deleteinputatom(2));
    // The atom named by its label, and No the answer Enter gives.
    EXPECT_EQ(sui.events[0].text, "Delete input atom (site) C3 (number 3) ?");
    EXPECT_EQ(sui.events[0].buttons, UI_BTN_YES_NO_DEFNO);
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(bc.isel, 1);
    EXPECT_TRUE(wxgen.modified);

    sui.answers.push_back(UI_YES);
    EXPECT_TRUE(deleteinputatom(0));
    EXPECT_STREQ(inat[0][0].label, "B2");

    sui.answers.push_back(UI_YES);
    EXPECT_TRUE(deleteinputatom(0));
    EXPECT_EQ(bc.inatcnt, 0);
    EXPECT_EQ(bc.isel, 0);

    sui.clear();
    EXPECT_FALSE(deleteinputatom(0));
    EXPECT_TRUE(sui.events.empty()) << "no atom: nothing is asked";

    // An atom without a label is named by its number alone.
    addsite("", 1, 0, 0, 0);
    sui.answers.push_back(UI_NO);
    EXPECT_FALSE(deleteinputatom(0));
    EXPECT_EQ(sui.events[0].text, "Delete input atom (site) number 1 ?");
}

TEST_F(DocumentTest, AddGrowsTheArrayAndSelectsAClearedAtom)
{
    for (int i = 0; i < 25; ++i) {
        const int a = addinputatom();
        ASSERT_EQ(a, i);
        EXPECT_EQ(bc.isel, i);
        EXPECT_EQ(inat[0][a].itf, -1);
        EXPECT_STREQ(inat[0][a].label, "");
    }
    EXPECT_EQ(bc.inatcnt, 25);
    EXPECT_GE(bc.inatcap, 25);
}

}  // namespace

// A file opens (or imports) the same whatever document was open before: nothing of the
// previous document's symmetry, cell, atoms or transformation reaches it.
TEST_F(DocumentTest, AFileOpensAndImportsTheSameAfterEveryKindOfDocument)
{
    // Quartz without its symmetry records: P1, as the file gives no symmetry.
    std::string quartz = readWholeFile(sourcePath("data/Samples/Quartz.vlx"));
    std::string nosym;
    for (size_t at = 0; at < quartz.size();) {
        const size_t end = quartz.find('\n', at);
        const std::string line = quartz.substr(at, end - at + 1);
        at = end == std::string::npos ? quartz.size() : end + 1;
        bool drop = false;
        for (const char* k : {"SYMA0", "SYMB0", "SSTR0", "INTN0", "HALL0", "XYZL0"}) drop = drop || line.compare(0, 5, k) == 0;
        if (!drop) nosym += line;
    }
    const std::string bare = dir + "/quartz-nosym.vlx", grouped = dir + "/quartz.vlx", cif = dir + "/p21c.cif";
    ASSERT_TRUE(writeWholeFile(bare, nosym));
    ASSERT_TRUE(writeWholeFile(grouped, quartz));
    ASSERT_TRUE(writeWholeFile(cif, readWholeFile(sourcePath("tests/data/import/monoclinic_esd.cif"))));
    mainopen = false;   // no save question in between

    auto written = [&] {
        const std::string out = dir + "/out.vlx";
        EXPECT_TRUE(writevlxto(out.c_str()));
        return readWholeFile(out);
    };
    struct Result { std::vector<std::string> msgs; std::string file; int newcnt; };
    auto openit = [&](const std::string& p) {
        sui.clear();
        EXPECT_EQ(openvlxfile(p.c_str()), 1) << p;
        return Result{sui.texts(), written(), bc.newcnt};
    };
    auto importit = [&] {
        sui.clear();
        sui.files.push_back(cif);
        bool cancelled = false;
        EXPECT_TRUE(importdocument(3, cancelled));
        return Result{sui.texts(), written(), bc.newcnt};
    };
    // The documents before: a fresh program, a CIF import, a vlx with a group, New, and a
    // structure with a transformation (matrix, transformed atoms).
    struct Before { const char* name; std::function<void()> make; };
    const Before befores[] = {
        {"a fresh program", [] {}},
        {"a CIF import of P 1 21/c 1", [&] { importit(); }},
        {"a vlx with a group", [&] { openit(grouped); }},
        {"New", [] { ASSERT_TRUE(newdocument()); }},
        {"a transformed structure", [&] {
             openit(grouped);
             const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 2};
             memcpy(bc.xmat, m, sizeof m);
             bc.trnx[0] = 0.25;
             bc.newcnt = 0;
             inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.newcap, 4));
             bc.newcnt = 3;
             symm[1] = symm[0];
         }},
    };
    Result fresh, freshimport;
    for (size_t k = 0; k < sizeof befores / sizeof befores[0]; ++k) {
        const Before& b = befores[k];
        deleteinp();
        initprog();
        b.make();
        const Result opened = openit(bare);
        deleteinp();
        initprog();
        b.make();
        const Result imported = importit();
        if (k == 0) {
            fresh = opened;
            freshimport = imported;
            EXPECT_EQ(fresh.msgs, std::vector<std::string>{"The file gives no symmetry for the input structure - P1 is used"});
            continue;
        }
        EXPECT_EQ(opened.msgs, fresh.msgs) << "open after " << b.name;
        EXPECT_EQ(opened.file, fresh.file) << "open after " << b.name;
        EXPECT_EQ(opened.newcnt, 0) << "open after " << b.name << ": no transformed atoms of before";
        EXPECT_EQ(imported.msgs, freshimport.msgs) << "import after " << b.name;
        EXPECT_EQ(imported.file, freshimport.file) << "import after " << b.name;
        EXPECT_EQ(imported.newcnt, 0) << "import after " << b.name;
    }
    EXPECT_NE(fresh.file.find("INTN0 P1\n"), std::string::npos) << fresh.file;
}

// A Save As that fails names the file and the system's reason, and the document keeps its
// name, path and data folder (the title and the File line show them) and stays modified.
TEST_F(DocumentTest, AFailedSaveAsLeavesTheDocumentAsItWas)
{
    saveddoc("doc.vlx");
    wxgen.modified = true;
    copystr(wxgen.datadir, dir.c_str());
    const std::string target = dir + "/gone/new.vlx";
    sui.clear();
    sui.files.push_back(target);
    EXPECT_FALSE(savedocumentas());
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open for write failed: " + target + " - No such file or directory"});
    EXPECT_STREQ(wxgen.docname, "doc.vlx");
    EXPECT_EQ(std::string(wxgen.docpath), dir + "/doc.vlx");
    EXPECT_EQ(std::string(wxgen.datadir), dir);
    EXPECT_TRUE(wxgen.modified);
    EXPECT_FALSE(wxgen.docproposed);
}
