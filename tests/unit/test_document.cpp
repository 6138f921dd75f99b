// The document steps: the save-changes question, Save and Save As, New, the naming after an
// import, the command-line import, Transformed to Input, and adding and deleting input atoms.
#include "files/document.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include "files/importback.h"   // limpfile
#include "files/vlxfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;   // the hooks the steps reached, in order
bool mainopen = true;

class DocumentTest : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        calls.clear();
        mainopen = true;
        dochooks = DocHooks();
        dochooks.mainexists = [] { return mainopen; };
        dochooks.takevalues = [] { calls.push_back("takevalues"); };
        dochooks.addrecent = [](const char* p) { calls.push_back(std::string("recent ") + p); };
        dochooks.titleaxes = [] { calls.push_back("titleaxes"); };
        dochooks.getsymmetry = [] { calls.push_back("getsymmetry"); };
        dochooks.atomdialog = [](int a, bool isnew) {
            calls.push_back("atom " + std::to_string(a) + (isnew ? " new" : " old"));
        };
        wxgen.docpath[0] = '\0';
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
    EXPECT_EQ(calls, (std::vector<std::string>{"titleaxes", "getsymmetry", "atom 0 old"}));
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
    EXPECT_EQ(calls.back(), "recent " + dir + "/cell.vlx");
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_NEAR(symm[0].cell[0], 5.6402, 1e-4);
    EXPECT_EQ(readWholeFile(dir + "/cell.vlx"), "");
}

TEST_F(DocumentTest, CancelledImportLeavesNoPathThatASaveWouldOverwrite)
{
    saveddoc("prev.vlx");
    const std::string before = readWholeFile(wxgen.docpath);
    sui.files.push_back("");   // the import's file choice cancelled
    bool cancelled = true;
    EXPECT_FALSE(importdocument(3, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(bc.inatcnt, 0);
    EXPECT_STREQ(wxgen.docpath, "");
    EXPECT_FALSE(wxgen.modified);
    sui.files.push_back("");
    EXPECT_FALSE(savedocument());
    EXPECT_EQ(readWholeFile(dir + "/prev.vlx"), before);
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
    EXPECT_STREQ(wxgen.docname, "untitled.vlx");
    EXPECT_STREQ(wxgen.docpath, "");
    EXPECT_EQ(bc.inatcnt, 45);
    EXPECT_GE(bc.inatcap, 45);
    EXPECT_EQ(symm[0].axsys, symm[1].axsys);
    EXPECT_EQ(bc.irec, 0);

    // The next Save asks for a file instead of overwriting the old one.
    const std::string saved = readWholeFile(oldpath);
    sui.files.push_back("");
    EXPECT_FALSE(savedocument());
    EXPECT_EQ(readWholeFile(oldpath), saved);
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
    EXPECT_EQ(sui.events[0].text, "Delete input atom (site) number 3 ?");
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
