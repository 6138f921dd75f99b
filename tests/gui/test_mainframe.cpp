// The start-up window and the main structure window driven as a user drives them: menus,
// panel buttons, the start-up window's size over a restart, the listings' fixed-pitch face,
// the command-line import, New, Save As, Close and the recent files, imports and exports
// through the menus, atom edits from the panel, Exit and the save-changes question, the Window
// menu and the text window's shared commands, and the listing and pattern windows of a
// structure that a new document replaces.
#include "tests/gui/support/guitest.h"
#include "tests/gui/choicefit.h"

#include "app/docentry.h"
#include "app/initframe.h"
#include "app/initpanel.h"
#include "app/mainframe.h"
#include "app/mainpanel.h"
#include "app/realapp.h"
#include "framework/bounded.h"
#include "framework/gui/busycursor.h"
#include "framework/gui/letterfont.h"   // faceavailable, textwindowfont
#include "framework/gui/textframe.h"
#include "framework/gui/wxgenui.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/atomedit.h"     // ATOMBLANKQ
#include "structure/gui/cexpand.h"
#include "structure/gui/ctransform.h"   // CTransform
#include "structure/gui/pictureframe.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using namespace guitest;

namespace {

// Queues a handler. The watcher knows a window by its address, so a message box that opens
// right after another may be taken for the one already answered when it gets the same memory;
// holding a reference keeps every answered native box's memory from being reused.
void want(Handler h)
{
    expect([h](Modal& m) {
        if (m.native) g_object_ref(G_OBJECT(m.native));
        h(m);
    });
}

std::string src(const std::string& rel) { return std::string(VELDRIX_SOURCE_DIR) + "/" + rel; }

std::string slurp(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string copyfile(const std::string& rel, const std::string& to)
{
    std::ofstream(to) << slurp(src(rel));
    return to;
}

std::string title(wxFrame* f) { return f ? std::string(f->GetTitle().utf8_str()) : std::string(); }

wxListBox* atomlist() { return mnframe ? findAs<wxListBox>(mnframe, ID_MP_LIST) : nullptr; }

int listlines()
{
    wxListBox* l = atomlist();
    return l ? static_cast<int>(l->GetCount()) : -1;
}

// A picture for the documentation when VELDRIX_SHOTS names a folder.
void docshot(wxWindow* w, const char* name)
{
    const char* dir = getenv("VELDRIX_SHOTS");
    if (dir && *dir && w) screenshot(w, std::string(dir) + "/" + name);
}

// No main window and nothing modified: the state every test starts from.
void closemain()
{
    if (mnframe) {
        wxgen.modified = false;
        mnframe->Close(true);
        waitFor([] { return mnframe == nullptr; });
    }
    pump(50);
    clearSeen();
}

// Cancels a dialog, says Yes (or OK) to a message box.
Handler cancelorYes()
{
    return [](Modal& m) {
        respond(m, m.kind == Modal::DIALOG ? wxID_CANCEL : wxID_YES);
    };
}

// Imports a copy of a test file through the main window's or the start-up window's path,
// answering the import options and the file chooser.
void importfile(int format, const std::string& path)
{
    want(answerDialog("", nullptr, wxID_OK));
    want(chooseFile(path));
    doopenimport(format);
    ASSERT_TRUE(waitHandled());
    ASSERT_NE(mnframe, nullptr);
}

// Opens the input structure's powder pattern, powder listing, precession pattern and bond
// listing from their commands.
void openinputwindows()
{
    // Each dialog's structure choice (6054, 6100) set to the input structure; the powder
    // output (6053) to the graph, then to the listing.
    for (int output : {1, 0}) {
        want(answerDialog("Powder Diffraction", [output](wxDialog* d) {
            select(d, 6054, 0);
            select(d, 6053, output);
        }, wxID_OK));
        menu(mnframe, ID_MF_POWDER);
        ASSERT_TRUE(waitHandled());
    }
    want(answerDialog("Precession Pattern", [](wxDialog* d) { select(d, 6054, 0); }, wxID_OK));
    menu(mnframe, ID_MF_PRECESS);
    ASSERT_TRUE(waitHandled());
    want(answerDialog("Bond Lengths and Angles", [](wxDialog* d) { select(d, 6100, 0); }, wxID_OK));
    click(mnframe, ID_MP_BONDS);
    ASSERT_TRUE(waitHandled());
    for (int k : {CHILD_POWDER0, CHILD_POWTEXT0, CHILD_PRECESS0, CHILD_BONDTEXT0}) ASSERT_TRUE(mnframe->open[k]) << k;
}

// Titles of the frames on screen besides the main and start-up windows.
std::vector<std::string> otherframes()
{
    std::vector<std::string> t;
    for (wxWindow* w : wxTopLevelWindows) {
        wxFrame* f = dynamic_cast<wxFrame*>(w);
        if (!f || f == mnframe || f == iniframe || !f->IsShown() || f->IsBeingDeleted()) continue;
        t.push_back(title(f));
    }
    return t;
}

// The start-up picture of a start-up window's panel, null when there is none.
wxStaticBitmap* startpicture(InitFrame* f)
{
    if (!f || !f->panel) return nullptr;
    for (wxWindow* w : f->panel->GetChildren())
        if (wxStaticBitmap* b = dynamic_cast<wxStaticBitmap*>(w)) return b;
    return nullptr;
}

// Shows a start-up window made from the stored rectangle and lets it settle.
InitFrame* showinitframe(const _winpos& stored)
{
    InitFrame* f = makeinitframe(stored);
    f->Show(true);
    waitFor([f] { return f->IsShown(); });
    pump(200);
    return f;
}

// Sizes and places as pairs, which a failed comparison prints readably.
std::pair<int, int> dims(const wxSize& s) { return {s.GetWidth(), s.GetHeight()}; }
std::pair<int, int> dims(const wxPoint& p) { return {p.x, p.y}; }

void dropinitframe(InitFrame* f)
{
    f->Destroy();
    pump(100);
}

}  // namespace

TEST(StartupWindow, MenusPanelAndPicture)
{
    closemain();
    ASSERT_NE(iniframe, nullptr);
    EXPECT_EQ(title(iniframe), "VELDRIX Startup Window");
    wxMenuBar* bar = iniframe->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabelText(0), wxT("File"));
    EXPECT_EQ(bar->GetMenuLabelText(1), wxT("Settings"));
    EXPECT_EQ(bar->GetMenuLabelText(2), wxT("Help"));
    for (int id : {18436, 18438, 18443, 18440, 18441, 18437, 24567, 24568, 18439, 24561})
        EXPECT_NE(bar->FindItem(id), nullptr) << id;

    struct Button { int id; const char* label; int x, y; };
    const Button buttons[] = {{18457, "New", 14, 36}, {18458, "Open", 14, 70}, {18459, "Import", 14, 104},
                              {18456, "Quit", 14, 138}, {18460, "Help", 14, 172}};
    for (const Button& b : buttons) {
        wxButton* w = findAs<wxButton>(iniframe, b.id);
        ASSERT_NE(w, nullptr) << b.label;
        EXPECT_EQ(w->GetLabel(), wxString::FromUTF8(b.label));
        EXPECT_EQ(w->GetPosition(), wxPoint(b.x, b.y)) << b.label;
    }
    wxChoice* choice = findAs<wxChoice>(iniframe, ID_INIT_CHOICE);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetCount(), 22u);
    EXPECT_EQ(choice->GetStringSelection(), wxT("Free-Form .INP"));
    EXPECT_EQ(choice->GetPosition(), wxPoint(262, 104));
    EXPECT_GE(choice->GetSize().GetWidth(), 120);
    choicetest::expectfits(choice, "import choice");

    bool picture = false;
    for (wxWindow* w : iniframe->panel->GetChildren())
        if (wxStaticBitmap* b = dynamic_cast<wxStaticBitmap*>(w)) picture = b->GetBitmap().GetWidth() > 100;
    EXPECT_TRUE(picture) << "DEFAULT.PNG is shown";
    pump(300);
    docshot(iniframe, "startup.png");

    // The panel's Import with no entry chosen does nothing.
    choice->SetSelection(wxNOT_FOUND);
    click(iniframe, ID_INIT_IMPORT);
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(mnframe, nullptr);
    choice->SetSelection(0);

    want(answerMessage("VELDRIX V2.0.1", wxID_OK));
    menu(iniframe, 24561);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(seen().back().title, "About VELDRIX");

    want(answerMessage("Menu option out of range", wxID_OK));
    menu(iniframe, 24570);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(unexpected().empty());
}

TEST(StartupWindow, ImportChoiceEntryGivesItsFormat)
{
    closemain();
    wxChoice* choice = findAs<wxChoice>(iniframe, ID_INIT_CHOICE);
    ASSERT_NE(choice, nullptr);
    // "ICSD - FINDIT" is entry 9 and format 19: the import options dialog names that format.
    select(iniframe, ID_INIT_CHOICE, 9);
    want(answerDialog("", nullptr, wxID_CANCEL));
    click(iniframe, ID_INIT_IMPORT);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(wxgen.initimp, 9);
    EXPECT_EQ(wxgen.fmtno, 19);
    EXPECT_EQ(mnframe, nullptr) << "a cancelled import from the start-up window opens nothing";
    select(iniframe, ID_INIT_CHOICE, 0);
    wxgen.initimp = 0;
}

// The start-up window keeps its client-area size, the measure it opens with: a stop and a
// restart give the same window, and a stored size too small for the picture is enlarged so the
// picture shows whole.
TEST(StartupWindow, ShowsThePictureWholeAndKeepsItsSizeOverARestart)
{
    closemain();
    wxStaticBitmap* pic = startpicture(iniframe);
    ASSERT_NE(pic, nullptr);
    ASSERT_GT(pic->GetBitmap().GetWidth(), 100) << "DEFAULT.PNG is loaded";
    const wxRect pr = pic->GetRect();
    const wxSize running = iniframe->GetClientSize();
    EXPECT_GE(running.GetWidth(), pr.GetRight() + 1) << "the running window shows the picture whole";
    EXPECT_GE(running.GetHeight(), pr.GetBottom() + 1);

    struct Case { _winpos stored; wxPoint place; wxSize size; const char* note; };
    const wxSize fitted(0, 0);   // a size to be worked out from the picture
    const Case cases[] = {
        {{10, 10, 500, 400, 0}, wxPoint(10, 10), wxSize(500, 400), "the built-in rectangle"},
        {{30, 40, 640, 480, 0}, wxPoint(30, 40), wxSize(640, 480), "a larger stored size"},
        {{10, 10, 300, 200, 0}, wxPoint(10, 10), fitted, "too small for the picture"},
        {{-5, 2000, 50, 5000, 0}, wxPoint(0, 20), fitted, "out of range: corrected, then fitted"},
    };
    for (const Case& c : cases) {
        InitFrame* f = showinitframe(c.stored);
        wxStaticBitmap* p = startpicture(f);
        ASSERT_NE(p, nullptr) << c.note;
        const wxRect r = p->GetRect();
        const wxSize cs = f->GetClientSize();
        EXPECT_GE(cs.GetWidth(), r.GetRight() + 1) << c.note << ": the picture shows whole";
        EXPECT_GE(cs.GetHeight(), r.GetBottom() + 1) << c.note;
        if (c.size != fitted) {
            EXPECT_EQ(dims(cs), dims(c.size)) << c.note << ": the client area has the stored size";
        }
        EXPECT_EQ(dims(f->GetPosition()), dims(c.place)) << c.note;

        // What closing keeps is what the window shows, and a restart with it gives it again.
        const _winpos kept = f->keptrect();
        EXPECT_EQ(std::make_pair(kept.width, kept.height), dims(cs)) << c.note;
        EXPECT_EQ(kept.flag, 0) << c.note;
        dropinitframe(f);
        InitFrame* again = showinitframe(kept);
        const _winpos back = again->keptrect();
        EXPECT_EQ(std::make_pair(back.x, back.y), std::make_pair(kept.x, kept.y)) << c.note << ": restarted";
        EXPECT_EQ(std::make_pair(back.width, back.height), std::make_pair(kept.width, kept.height))
            << c.note << ": restarted";
        dropinitframe(again);
    }
}

// Listing windows show their text in a fixed-pitch face, so the columns line up: the stored
// face where the machine has it, else the toolkit's fixed-pitch family.
TEST(TextWindow, ListingsAreInAFixedPitchFace)
{
    closemain();
    const std::string path = scratch() + "/listing.vlt";
    std::ofstream(path) << "  h  k  l     d      2theta\n  1  1  1  3.2563   27.369\n";
    const _letter saved = wxgen.txtlet;
    EXPECT_STREQ(saved.face, "lucidux mono") << "the built-in face of the text windows";
    for (const char* face : {"lucidux mono", "No Such Face Anywhere", ""}) {
        copystr(wxgen.txtlet.face, face);
        wxgen.txtlet.size = -11;
        _winpos pos{40, 40, 500, 400, 0};
        bool open = false;
        TextFrame* t = new TextFrame(&pos, &open, path.c_str(), iniframe, wxID_ANY, wxT("Listing"),
                                     wxDEFAULT_FRAME_STYLE);
        ASSERT_TRUE(waitFor([t] { return t->IsShown(); })) << face;
        const wxFont f = t->textctrl->GetFont();
        ASSERT_TRUE(f.IsOk()) << face;
        EXPECT_TRUE(f.IsFixedWidth()) << "face '" << face << "' gives " << std::string(f.GetFaceName().utf8_str());
        EXPECT_EQ(f.GetPointSize(), 11) << face;
        // Narrow and wide letters take the same room.
        EXPECT_EQ(t->textctrl->GetTextExtent(wxT("iiiiiiiiii")).GetWidth(),
                  t->textctrl->GetTextExtent(wxT("WWWWWWWWWW")).GetWidth())
            << face;
        EXPECT_EQ(wxgui.txtfont.GetFaceName(), f.GetFaceName()) << "later text windows take the same font";
        t->Close(true);
        EXPECT_TRUE(waitFor([&open] { return !open; })) << face;
    }
    // A face the machine has is taken as it is, fixed pitch or not: the user chose it.
    if (faceavailable("DejaVu Sans")) {
        copystr(wxgen.txtlet.face, "DejaVu Sans");
        _winpos pos{40, 40, 500, 400, 0};
        bool open = false;
        TextFrame* t = new TextFrame(&pos, &open, path.c_str(), iniframe, wxID_ANY, wxT("Listing"),
                                     wxDEFAULT_FRAME_STYLE);
        EXPECT_EQ(t->textctrl->GetFont().GetFaceName(), wxT("DejaVu Sans"));
        t->Close(true);
        EXPECT_TRUE(waitFor([&open] { return !open; }));
    }
    wxgen.txtlet = saved;
    wxgui.txtfont = textwindowfont(saved);
}

TEST(MainWindow, CifOnTheCommandLineOpensItsAtomsAndCell)
{
    closemain();
    const std::string dir = scratch();
    copyfile("data/Samples/NaCl.cif", dir + "/rock salt.cif");
    // Two arguments joined with one blank make the path.
    std::string a0 = "wxVeldrix", a1 = dir + "/rock", a2 = "salt.cif";
    char* argv[] = {&a0[0], &a1[0], &a2[0], nullptr};
    want(answerDialog("", nullptr, wxID_OK));   // the import options
    docommandline(3, argv);
    ASSERT_TRUE(waitHandled());
    ASSERT_NE(mnframe, nullptr);
    EXPECT_EQ(title(mnframe), "VELDRIX [rock salt.vlx]");
    EXPECT_EQ(listlines(), 2);
    EXPECT_NE(atomlist()->GetString(0).Find(wxT("Na1")), wxNOT_FOUND);
    EXPECT_EQ(getText(mnframe, ID_MP_A), wxT("5.6402"));
    EXPECT_EQ(getText(mnframe, ID_MP_GAMMA), wxT("90"));
    EXPECT_TRUE(wxgen.modified);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8((dir + "/rock salt.vlx").c_str()))) << "nothing is written";
    for (size_t i = 0; i < wxgui.fhist.GetCount(); ++i)
        EXPECT_NE(std::string(wxgui.fhist.GetHistoryFile(i).utf8_str()), dir + "/rock salt.vlx")
            << "a document without a file is no recent file";
    EXPECT_FALSE(iniframe->IsShown());
}

TEST(MainWindow, NewGivesAP1Structure)
{
    closemain();
    // The title, symmetry and atom steps are answered as they come (the symmetry option
    // cancelled, P1 accepted); cancelling them still leaves the new structure.
    for (int i = 0; i < 4; ++i) want(cancelorYes());
    menu(iniframe, ID_INIT_MNEW);
    ASSERT_TRUE(waitFor([] { return mnframe != nullptr; }));
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(title(mnframe), "VELDRIX [Untitled.vlx]");
    EXPECT_EQ(bc.inatcnt, 0) << "the atom dialog was cancelled before its first atom";
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z;");
    EXPECT_STREQ(wxgen.docpath, "");
    EXPECT_TRUE(wxgen.modified);
    EXPECT_TRUE(unexpected().empty());
}

TEST(MainWindow, SaveAsCloseAndOpenAgainFromTheRecentFiles)
{
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));
    const std::string saved = dir + "/saved.vlx";
    setText(mnframe, ID_MP_TITLE, wxT("halite typed"));   // Save takes the typed title first
    want(chooseFile(saved));
    menu(mnframe, ID_MF_SAVEAS);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(slurp(saved).substr(0, 7), "VELDRIX");
    EXPECT_NE(slurp(saved).find("\nhalite typed\n"), std::string::npos);
    EXPECT_EQ(title(mnframe), "VELDRIX [saved.vlx]");
    EXPECT_FALSE(wxgen.modified);

    clearSeen();
    menu(mnframe, ID_MF_CLOSE);
    ASSERT_TRUE(waitFor([] { return mnframe == nullptr; }));
    EXPECT_TRUE(seen().empty()) << "nothing unsaved: no question";
    EXPECT_TRUE(iniframe->IsShown());

    ASSERT_EQ(std::string(wxgui.fhist.GetHistoryFile(0).utf8_str()), saved);
    menu(iniframe, ID_RECENT_FIRST);
    ASSERT_NE(mnframe, nullptr);
    EXPECT_EQ(title(mnframe), "VELDRIX [saved.vlx]");
    EXPECT_EQ(listlines(), 2);
    EXPECT_TRUE(wxgen.modified) << "a recent file opens modified";
}

TEST(MainWindow, FirstSaveAfterAnImportAsksForTheFile)
{
    closemain();
    const std::string dir = scratch();
    // Quartz.vlx beside Quartz.ins holds another document.
    const std::string vlx = copyfile("tests/data/diffraction/nacl.vlx", dir + "/Quartz.vlx");
    const std::string other = slurp(vlx);
    importfile(2, copyfile("data/Samples/Quartz.ins", dir + "/Quartz.ins"));
    ASSERT_EQ(title(mnframe), "VELDRIX [Quartz.vlx]");

    // Save opens the save dialog with that name; taking it as it stands, the dialog asks
    // before it replaces the other document. Cancel there and in the dialog keeps it.
    std::string name;
    want([&](Modal& m) {
        ASSERT_EQ(m.kind, Modal::FILE);
        EXPECT_TRUE(m.save);
        EXPECT_EQ(m.title, "Save a VELDRIX Data File");
        gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(m.native));
        name = n ? n : "";
        g_free(n);
        respond(m, wxID_OK);
    });
    want(answerMessage("Quartz.vlx” already exists", wxID_CANCEL));
    want(answer(wxID_CANCEL));
    menu(mnframe, ID_MF_SAVE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(name, "Quartz.vlx");
    EXPECT_EQ(slurp(vlx), other);
    EXPECT_TRUE(wxgen.modified);

    // Replace: the document is written there, and the next Save writes it without a word.
    want(answer(wxID_OK));
    want([](Modal& m) {
        EXPECT_EQ(m.kind, Modal::MESSAGE);
        respond(m, GTK_RESPONSE_ACCEPT);   // the chooser's Replace button
    });
    menu(mnframe, ID_MF_SAVE);
    ASSERT_TRUE(waitHandled());
    EXPECT_NE(slurp(vlx).find("SI1"), std::string::npos);
    EXPECT_FALSE(wxgen.modified);
    EXPECT_EQ(title(mnframe), "VELDRIX [Quartz.vlx]");
    clearSeen();
    setText(mnframe, ID_MP_TITLE, wxT("quartz typed"));
    menu(mnframe, ID_MF_SAVE);
    pump(300);
    EXPECT_TRUE(seen().empty());
    EXPECT_NE(slurp(vlx).find("\nquartz typed\n"), std::string::npos);
}

TEST(MainWindow, RecentFilesListOnlyFilesThatExist)
{
    closemain();
    const std::string dir = scratch();
    const std::string saved = dir + "/kept.vlx";
    const std::string gone = dir + "/gone.vlx";
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/gone.cif"));
    auto listed = [](const std::string& p) {
        for (size_t i = 0; i < wxgui.fhist.GetCount(); ++i)
            if (std::string(wxgui.fhist.GetHistoryFile(i).utf8_str()) == p) return static_cast<int>(i);
        return -1;
    };
    auto inmenu = [](const std::string& p) {
        for (const wxMenuItem* it : mnframe->recentmenu->GetMenuItems())
            if (it->GetItemLabelText().utf8_string().find(p.substr(p.rfind('/') + 1)) != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(listed(gone), -1) << "the import's name has no file";
    want(chooseFile(saved));
    menu(mnframe, ID_MF_SAVEAS);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listed(saved), 0) << "saved: first in the list";

    // A name whose file has gone since (as names of earlier runs may be): choosing it says which
    // file failed and takes the name off the list; the open document stays.
    wxgui.fhist.AddFileToHistory(wxString::FromUTF8(gone.c_str()));
    ASSERT_EQ(listed(gone), 0);
    EXPECT_TRUE(inmenu(gone));
    want(answerMessage("File open failed: " + gone, wxID_OK));
    menu(mnframe, ID_RECENT_FIRST);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listed(gone), -1);
    EXPECT_FALSE(inmenu(gone));
    EXPECT_EQ(title(mnframe), "VELDRIX [kept.vlx]");
    EXPECT_EQ(listlines(), 2);
    EXPECT_EQ(listed(saved), 0);
}

TEST(MainWindow, CloseAsksAboutUnsavedChanges)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    wxgen.modified = false;
    setText(mnframe, ID_MP_A + 1, wxT("5.7"));   // an edited cell field
    EXPECT_TRUE(wxgen.modified);

    want(answerMessage("nacl.vlx", wxID_CANCEL));
    menu(mnframe, ID_MF_CLOSE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(seen().back().title, "Save changes to file:");
    ASSERT_NE(mnframe, nullptr) << "Cancel keeps the window";
    EXPECT_TRUE(wxgen.modified);

    // The close box asks too; No closes without saving.
    want(answerMessage("nacl.vlx", wxID_NO));
    mnframe->Close(false);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(waitFor([] { return mnframe == nullptr; }));
}

TEST(MainWindow, ImportShelxAndPdbThroughTheMenu)
{
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));

    want(answerMessage("nacl.vlx", wxID_NO));   // the save-changes question
    want(answerDialog("", nullptr, wxID_OK));
    want(chooseFile(copyfile("tests/data/import/shelx/p21c.ins", dir + "/p21c.ins")));
    menu(mnframe, 18827);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(title(mnframe), "VELDRIX [p21c.vlx]");
    EXPECT_GT(listlines(), 0);
    EXPECT_EQ(listlines(), bc.inatcnt);

    want(answerMessage("p21c.vlx", wxID_NO));
    want(answerDialog("", nullptr, wxID_OK));
    want(chooseFile(copyfile("tests/data/import/lysozyme_part.pdb", dir + "/lysozyme_part.pdb")));
    // The reader's own notes and its question about the Cartesian conversion; no warning that
    // its P 1 does not fit the cell (P 1 fits every cell).
    clearSeen();
    for (int i = 0; i < 3; ++i) want([](Modal& m) { respond(m, m.kind == Modal::MESSAGE ? wxID_YES : wxID_CANCEL); });
    menu(mnframe, 18840);
    ASSERT_TRUE(waitFor([] { return title(mnframe) == "VELDRIX [lysozyme_part.vlx]"; }));
    ASSERT_TRUE(waitHandled());
    pump(500);
    for (const Modal& m : seen()) EXPECT_EQ(m.text.find("does not match axis type"), std::string::npos) << m.text;
    EXPECT_TRUE(unexpected().empty()) << unexpected()[0].text;
    EXPECT_EQ(listlines(), bc.inatcnt);
    EXPECT_GT(bc.inatcnt, 0);
}

TEST(MainWindow, ExportCifAndReadItBack)
{
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/Rutile.cif", dir + "/rutile.cif"));
    const double a = symm[0].cell[0];
    const int atoms = bc.inatcnt;
    const std::string out = dir + "/exported.cif";
    wxgen.modified = false;
    want(answerDialog("", nullptr, wxID_OK));   // the export options
    want(chooseFile(out));
    menu(mnframe, 18872);
    ASSERT_TRUE(waitHandled());
    ASSERT_NE(slurp(out).find("_cell_length_a"), std::string::npos);
    EXPECT_FALSE(wxgen.modified) << "an export does not mark the document modified";

    wxgen.modified = true;

    want(answerMessage("rutile.vlx", wxID_NO));
    importfile(3, out);
    EXPECT_EQ(title(mnframe), "VELDRIX [exported.vlx]");
    EXPECT_EQ(bc.inatcnt, atoms);
    EXPECT_NEAR(symm[0].cell[0], a, 1e-4);
}

TEST(MainWindow, DeleteFromThePanel)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    wxgen.modified = false;
    select(mnframe, ID_MP_LIST, 1);
    EXPECT_EQ(bc.isel, 1);
    want(answerMessage("Delete input atom (site) Cl1 (number 2) ?", wxID_NO));
    click(mnframe, ID_MP_DELETE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listlines(), 2);

    // Enter answers No: the atom stays.
    want([](Modal& m) {
        EXPECT_NE(m.text.find("Delete input atom (site) Cl1 (number 2) ?"), std::string::npos) << m.text;
        if (const char* shots = getenv("VELDRIX_SHOTS")) {
            pump(300);
            const std::string cmd = std::string("import -window root '") + shots + "/delete-question.png' 2>/dev/null";
            EXPECT_EQ(system(cmd.c_str()), 0);
        }
        gtk_window_activate_default(GTK_WINDOW(m.native));
    });
    click(mnframe, ID_MP_DELETE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listlines(), 2) << "Enter deleted the atom";

    want(answerMessage("Delete input atom (site) Cl1 (number 2) ?", wxID_YES));
    click(mnframe, ID_MP_DELETE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listlines(), 1);
    EXPECT_EQ(bc.isel, 0) << "the selection moves to the new last atom";
    EXPECT_EQ(atomlist()->GetSelection(), 0);
    EXPECT_TRUE(wxgen.modified);

    want(answerMessage("Delete input atom (site) Na1 (number 1) ?", wxID_YES));
    click(mnframe, ID_MP_DELETE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(listlines(), 0);
    clearSeen();
    click(mnframe, ID_MP_DELETE);   // nothing left: nothing is asked
    click(mnframe, ID_MP_EDIT);
    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(bc.isel, 0);
}

TEST(MainWindow, ExitAsksAboutUnsavedChangesOnlyWhenThereAreSome)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    want(answerMessage("Are you sure you want to quit VELDRIX?", wxID_YES));
    want(answerMessage("nacl.vlx", wxID_CANCEL));
    menu(mnframe, ID_MF_EXIT);
    ASSERT_TRUE(waitHandled());
    ASSERT_NE(mnframe, nullptr) << "Cancel at the save-changes question keeps the program";
    ASSERT_NE(iniframe, nullptr);

    wxgen.modified = false;
    clearSeen();
    want(answerMessage("Are you sure you want to quit VELDRIX?", wxID_NO));
    menu(mnframe, ID_MF_EXIT);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(seen().size(), 1u);
    EXPECT_NE(mnframe, nullptr);
}

TEST(MainWindow, MenusAndAccelerators)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    wxMenuBar* bar = mnframe->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    const char* labels[] = {"File", "Input", "Diffraction", "Settings", "Window", "Help"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->GetMenuLabelText(i), wxString::FromUTF8(labels[i]));
    for (int id = ID_MF_IMPORT_FIRST; id <= ID_MF_IMPORT_LAST; ++id) {
        if (id == 18842 || id == 18844) continue;   // no format of its own
        EXPECT_NE(bar->FindItem(id), nullptr) << id;
    }
    for (int id = ID_MF_EXPORT_FIRST; id <= ID_MF_EXPORT_LAST; ++id) EXPECT_NE(bar->FindItem(id), nullptr) << id;
    // An item outside its range would reach no handler.
    for (const ImportItem& it : importitems) EXPECT_TRUE(it.id >= ID_MF_IMPORT_FIRST && it.id <= ID_MF_IMPORT_LAST) << it.label;
    for (const ExportItem& it : exportitems) EXPECT_TRUE(it.id >= ID_MF_EXPORT_FIRST && it.id <= ID_MF_EXPORT_LAST) << it.label;

    // No accelerator reaches two commands, and none takes Ctrl+X from the text fields.
    std::set<std::string> accels;
    std::function<void(wxMenu*)> walk = [&](wxMenu* m) {
        for (wxMenuItem* it : m->GetMenuItems()) {
            if (it->GetSubMenu()) walk(it->GetSubMenu());
            const wxString label = it->GetItemLabel();
            const int tab = label.Find('\t');
            if (tab == wxNOT_FOUND) continue;
            const std::string acc(label.Mid(tab + 1).Upper().utf8_str());
            EXPECT_NE(acc, "CTRL+X") << label;
            EXPECT_TRUE(accels.insert(acc).second) << "twice: " << acc;
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));

    // The title field takes the 79 characters the title record holds, and no more.
    wxTextCtrl* t = findAs<wxTextCtrl>(mnframe, ID_MP_TITLE);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(GTK_IS_ENTRY(t->GetHandle()));
    EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(t->GetHandle())), 79);
    setText(mnframe, ID_MP_TITLE, wxString('t', 79));
    mnframe->panel->setvals();
    EXPECT_EQ(std::string(bc.title), std::string(79, 't'));
}

TEST(MainWindow, WindowMenuAndTheTextWindowsSharedCommands)
{
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));
    auto enabled = [](int id) {
        wxUpdateUIEvent ev(id);
        mnframe->OnWindowUI(ev);
        return ev.GetEnabled();
    };
    EXPECT_TRUE(enabled(18804));
    for (int id = 18805; id <= 18813; ++id) EXPECT_FALSE(enabled(id)) << id;

    const std::string listing = dir + "/listing.vlt";
    std::ofstream(listing) << "a listing\n";
    mnframe->showlisting(CHILD_TRANSTEXT, listing.c_str(), "VELDRIX - Transformed Data", WIN_TRANSTEXT, mnframe);
    EXPECT_TRUE(enabled(18805));
    TextFrame* text = dynamic_cast<TextFrame*>(mnframe->child[CHILD_TRANSTEXT]);
    ASSERT_NE(text, nullptr);
    for (int id = 18804; id <= 18813; ++id) EXPECT_NE(text->GetMenuBar()->FindItem(id), nullptr) << id;
    menu(text, 18804);   // the Window item of the text window reaches the main window
    menu(mnframe, 18805);
    want(answerMessage("VELDRIX V2.0.1", wxID_OK));
    menu(text, 24561);
    ASSERT_TRUE(waitHandled());

    text->Close(true);
    ASSERT_TRUE(waitFor([&] { return !mnframe->open[CHILD_TRANSTEXT]; }));
    EXPECT_FALSE(enabled(18805));
}

TEST(MainWindow, SymmetryAfterAnExportWorksOnTheStructureOnShow)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    bc.irec = 1;   // as an export of the transformed data leaves it
    want(answerDialog("Space Group Symmetry", nullptr, wxID_CANCEL));
    menu(mnframe, ID_MF_SYMMETRY);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(bc.irec, 0);
}

TEST(MainWindow, TransformThenNewToOld)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    // Cancel: no listing window.
    want(answerDialog("Transform", nullptr, wxID_CANCEL));
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    EXPECT_FALSE(mnframe->open[CHILD_TRANSTEXT]);

    // F to P on the whole cell: the listing opens in the transformed-data window.
    want([](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG);
        wxDialog* d = m.dialog;
        d->CallAfter([d]() {
            want(answerMessage("F -> P", wxID_OK));
            select(d, 6051, 7);   // the standard matrix F -> P
            pump(100);
            select(d, 6053, 2);   // all atoms in the new cell
            click(d, ID_DLG_OK);
        });
    });
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_TRANSTEXT]);
    EXPECT_EQ(title(mnframe->child[CHILD_TRANSTEXT]), "VELDRIX - Transformed Data");
    ASSERT_GT(bc.newcnt, 0);
    const int newcnt = bc.newcnt;
    const double anew = symm[1].cell[0];

    // New to Old, without saving: the transformed atoms and cell are the input now.
    want(answerMessage("convert the New (transformed) atoms", wxID_OK));
    want(answerMessage("Do you want to save the file nacl.vlx", wxID_NO));
    click(mnframe, ID_MP_NEWTOOLD);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(bc.inatcnt, newcnt);
    EXPECT_EQ(listlines(), newcnt);
    EXPECT_NEAR(symm[0].cell[0], anew, 1e-9);
    EXPECT_EQ(getText(mnframe, ID_MP_A), wxString::Format("%g", anew));
    EXPECT_TRUE(wxgen.modified);
    EXPECT_EQ(title(mnframe), "VELDRIX [nacl.vlx]");
}

TEST(MainWindow, PrecessionDialogAndWindow)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    wxgen.modified = false;
    want(answerDialog("Precession Pattern", nullptr, wxID_CANCEL));
    menu(mnframe, ID_MF_PRECESS);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(wxgen.modified) << "cancelled still marks modified";
    EXPECT_FALSE(mnframe->open[CHILD_PRECESS0]);

    want(answerDialog("Precession Pattern", nullptr, wxID_OK));
    menu(mnframe, ID_MF_PRECESS);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_PRECESS0]);
    EXPECT_EQ(title(mnframe->child[CHILD_PRECESS0]), "Precession Pattern - Original Atoms");
    EXPECT_EQ(bc.patkind, 1);
    wxUpdateUIEvent ev(18812);
    mnframe->OnWindowUI(ev);
    EXPECT_TRUE(ev.GetEnabled());
    menu(mnframe, 18812);   // raises it
    mnframe->child[CHILD_PRECESS0]->Close(true);
    EXPECT_TRUE(waitFor([] { return !mnframe->open[CHILD_PRECESS0]; }));
}

// The main window keeps its client-area size as the start-up window does: it opens with the
// stored size (or the panel's, where that is larger) and stores what it shows.
TEST(MainWindow, KeepsItsSizeFromOneOpeningToTheNext)
{
    closemain();
    wxgen.mainpos = _winpos{30, 30, 900, 700, 0};
    for (int round = 0; round < 2; ++round) {
        const _winpos stored = wxgen.mainpos;
        importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
        ASSERT_TRUE(waitFor([] { return mnframe->IsShown(); }));
        pump(200);
        const wxSize need = mnframe->panel->GetBestSize();
        const wxSize cs = mnframe->GetClientSize();
        EXPECT_EQ(dims(cs), std::make_pair(std::max(stored.width, need.GetWidth()), std::max(stored.height, need.GetHeight())))
            << "opening " << round;
        closemain();
        EXPECT_EQ(std::make_pair(wxgen.mainpos.width, wxgen.mainpos.height), dims(cs)) << "closing " << round;
    }
}

TEST(MainWindow, PowderGraphAndListing)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    want(answerDialog("Powder Diffraction", nullptr, wxID_OK));   // a graph, as the dialog starts
    menu(mnframe, ID_MF_POWDER);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_POWDER0]);
    EXPECT_EQ(title(mnframe->child[CHILD_POWDER0]), "Powder Diffraction Pattern - Original Atoms");

    want(answerDialog("Powder Diffraction", [](wxDialog* d) { select(d, 6053, 0); }, wxID_OK));   // Listing
    menu(mnframe, ID_MF_POWDER);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_POWTEXT0]);
    EXPECT_EQ(title(mnframe->child[CHILD_POWTEXT0]), "Powder Diffraction Data - Original Atoms [Powder1.vlt]");
    TextFrame* t = dynamic_cast<TextFrame*>(mnframe->child[CHILD_POWTEXT0]);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->filename.Find(wxT("Powder1.vlt")), wxNOT_FOUND);
    EXPECT_GT(t->textctrl->GetLastPosition(), 0);
    EXPECT_TRUE(t->textctrl->GetFont().IsFixedWidth()) << "the listing's columns line up";
}

TEST(MainWindow, FailedOrCancelledImportKeepsTheOpenStructure)
{
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));
    const std::string shelx = copyfile("data/Samples/Quartz.ins", dir + "/quartz.ins");
    const std::string path = wxgen.docpath;
    // The CIF item: the save question answered No, the options confirmed, then the file
    // choice cancelled, or a SHELX file chosen that the CIF reader refuses.
    struct Case { bool cancel; const char* note; };
    for (const Case& c : {Case{true, "file choice cancelled"}, Case{false, "no CIF: the reader fails"}}) {
        clearSeen();
        want(answerMessage("nacl.vlx", wxID_NO));
        want(answerDialog("", nullptr, wxID_OK));
        if (c.cancel) {
            want([](Modal& m) {
                EXPECT_EQ(m.kind, Modal::FILE);
                respond(m, wxID_CANCEL);
            });
        } else {
            want(chooseFile(shelx));
            want(answerMessage("No data_ line found", wxID_OK));
        }
        menu(mnframe, 18828);
        ASSERT_TRUE(waitHandled()) << c.note;
        pump(100);
        EXPECT_TRUE(unexpected().empty()) << c.note;
        EXPECT_EQ(title(mnframe), "VELDRIX [nacl.vlx]") << c.note;
        EXPECT_EQ(listlines(), 2) << c.note;
        EXPECT_NE(atomlist()->GetString(1).Find(wxT("Cl1")), wxNOT_FOUND) << c.note;
        EXPECT_EQ(getText(mnframe, ID_MP_A), wxT("5.6402")) << c.note;
        EXPECT_EQ(std::string(wxgen.docpath), path) << c.note;
        EXPECT_TRUE(wxgen.modified) << c.note << ": the unsaved import stays unsaved";
        ASSERT_NE(find(mnframe, ID_MP_PATH), nullptr);
        EXPECT_EQ(std::string(find(mnframe, ID_MP_PATH)->GetLabel().utf8_str()), "File: " + path) << c.note;
    }
}

TEST(MainWindow, ReplacingTheDocumentClosesTheWindowsOfTheOldStructure)
{
    // Each way to a new document, with the windows of the structure before it open: none of
    // them stays to show the old structure's peaks, spots or listings under the new one.
    closemain();
    const std::string dir = scratch();
    const std::vector<std::string> before = otherframes();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));
    const std::string saved = dir + "/nacl.vlx";
    want(chooseFile(saved));   // a file for Open and the recent files
    menu(mnframe, ID_MF_SAVE);
    ASSERT_TRUE(waitHandled());
    const std::string rutile = copyfile("data/Samples/Rutile.cif", dir + "/rutile.cif");
    struct Step {
        const char* note;
        std::function<void()> replace;
        const char* title;   // the main window's afterwards
    };
    const Step steps[] = {
        {"import", [&] {
             want(answerDialog("", nullptr, wxID_OK));
             want(chooseFile(rutile));
             menu(mnframe, 18828);
         }, "VELDRIX [rutile.vlx]"},
        {"recent file", [&] { menu(mnframe, ID_RECENT_FIRST); }, "VELDRIX [nacl.vlx]"},
        {"Open", [&] {
             want(chooseFile(saved));
             menu(mnframe, ID_MF_OPEN);
         }, "VELDRIX [nacl.vlx]"},
        {"New", [&] {
             for (int i = 0; i < 4; ++i) want(cancelorYes());
             menu(mnframe, ID_MF_NEW);
         }, "VELDRIX [Untitled.vlx]"},
    };
    for (const Step& st : steps) {
        openinputwindows();
        menu(mnframe, ID_MF_PICTURE);
        ASSERT_TRUE(waitFor([] { return PictureFrame::current() != nullptr; })) << st.note;
        pump(100);
        EXPECT_EQ(otherframes().size(), before.size() + 5) << st.note;
        if (std::string(st.note) == "import") docshot(mnframe->child[CHILD_POWDER0], "powder-before-import.png");
        clearSeen();
        want(answerMessage("", wxID_NO));   // the save-changes question: the patterns marked it modified
        st.replace();
        ASSERT_TRUE(waitHandled()) << st.note;
        pump(200);
        EXPECT_TRUE(unexpected().empty()) << st.note << ": " << (unexpected().empty() ? "" : unexpected()[0].text);
        EXPECT_EQ(title(mnframe), st.title) << st.note;
        for (int k = 0; k < NCHILD; ++k) EXPECT_FALSE(mnframe->open[k]) << st.note << ": child " << k;
        EXPECT_EQ(PictureFrame::current(), nullptr) << st.note << ": the picture showed the old structure";
        EXPECT_EQ(otherframes(), before) << st.note;
        wxUpdateUIEvent ev(18810);   // the Window item of the old powder pattern
        mnframe->OnWindowUI(ev);
        EXPECT_FALSE(ev.GetEnabled()) << st.note;
    }
}

TEST(MainWindow, TransformedToInputClosesTheWindowsOfTheOldInput)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    // F to P on the whole cell: the transformed-data window opens.
    want([](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG);
        wxDialog* d = m.dialog;
        d->CallAfter([d]() {
            want(answerMessage("F -> P", wxID_OK));
            select(d, 6051, 7);
            pump(100);
            select(d, 6053, 2);
            click(d, ID_DLG_OK);
        });
    });
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_TRANSTEXT]);
    wxFrame* transformed = mnframe->child[CHILD_TRANSTEXT];
    openinputwindows();

    want(answerMessage("convert the New (transformed) atoms", wxID_OK));
    want(answerMessage("Do you want to save the file nacl.vlx", wxID_NO));
    click(mnframe, ID_MP_NEWTOOLD);
    ASSERT_TRUE(waitHandled());
    pump(200);
    for (int k : {CHILD_POWDER0, CHILD_POWTEXT0, CHILD_PRECESS0, CHILD_BONDTEXT0})
        EXPECT_FALSE(mnframe->open[k]) << "child " << k << " showed the old input";
    EXPECT_TRUE(mnframe->open[CHILD_TRANSTEXT]) << "the transformed structure is still there";
    EXPECT_EQ(mnframe->child[CHILD_TRANSTEXT], transformed);
    const std::vector<std::string> left = otherframes();
    EXPECT_EQ(left, std::vector<std::string>{"VELDRIX - Transformed Data"});
}

TEST(MainWindow, AddAndEditAnAtomFromThePanel)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    wxgen.modified = false;

    // Add, then Cancel: the count stays.
    want(answerDialog("Input Atom", nullptr, wxID_CANCEL));
    click(mnframe, ID_MP_ADD);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(bc.inatcnt, 2);
    EXPECT_EQ(listlines(), 2);

    want(answerDialog("Input Atom", [](wxDialog* d) {
        setText(d, 6009, wxT("K1"));
        setText(d, 6010, wxT("19"));
        setText(d, 6011, wxT("0.25"));
        setText(d, 6012, wxT("0.25"));
        setText(d, 6013, wxT("0.25"));
    }, wxID_OK));
    click(mnframe, ID_MP_ADD);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(unexpected().empty()) << (unexpected().empty() ? "" : unexpected()[0].text);
    ASSERT_EQ(bc.inatcnt, 3);
    EXPECT_EQ(listlines(), 3);
    EXPECT_NE(atomlist()->GetString(2).Find(wxT("K1")), wxNOT_FOUND) << atomlist()->GetString(2);
    EXPECT_TRUE(wxgen.modified);

    // Edit the first atom from its selected line.
    select(mnframe, ID_MP_LIST, 0);
    want(answerDialog("Input Atom", [](wxDialog* d) { setText(d, 6011, wxT("0.125")); }, wxID_OK));
    click(mnframe, ID_MP_EDIT);
    ASSERT_TRUE(waitHandled());
    EXPECT_NEAR(inat[0][0].xyz[0], 0.125, 1e-9);
    EXPECT_NE(atomlist()->GetString(0).Find(wxT("0.12500")), wxNOT_FOUND) << atomlist()->GetString(0);
}

// New with every step cancelled but the P1 question: Cancel at the atom dialog, before the
// first atom was stored, leaves the structure without atoms (no blank one in it). OK on the
// blank site first asks, with No the default, and No keeps the dialog open.
TEST(MainWindow, NewCancelledBeforeItsFirstAtomHasNone)
{
    closemain();
    want(answer(wxID_CANCEL));   // title and axes
    want(answer(wxID_CANCEL));   // symmetry option
    want(answer(wxID_YES));      // P1
    want(answerDialog("Input Atom Data", nullptr, ID_DLG_OK));
    bool nodefault = false;
    want([&nodefault](Modal& m) {
        EXPECT_EQ(m.text, ATOMBLANKQ);
        GtkWidget* no = gtk_dialog_get_widget_for_response(GTK_DIALOG(m.native), GTK_RESPONSE_NO);
        nodefault = no && gtk_widget_has_default(no);
        respond(m, wxID_NO);
    });
    want(answerDialog("Input Atom Data", nullptr, ID_DLG_CANCEL));
    menu(iniframe, ID_INIT_MNEW);
    ASSERT_TRUE(waitFor([] { return mnframe != nullptr; }));
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(nodefault) << "the blank-site question defaults to No";
    EXPECT_EQ(bc.inatcnt, 0) << "no blank atom is left in the new structure";
    EXPECT_EQ(title(mnframe), "VELDRIX [Untitled.vlx]");
    EXPECT_TRUE(unexpected().empty());
}

// The c typed into the panel is the c that Expand Layers expands; after Yes to the lines that
// still fit, the panel names the symmetry instead of ending in "Custom:".
TEST(MainWindow, ExpandLayersTakesTheCellJustTyped)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    setText(mnframe, ID_MP_A + 2, wxT("6.0"));
    // The typed c no longer fits the cubic group: the warning comes as the value is taken.
    want(answerMessage("", wxID_OK));
    want(answerDialog("Expand Layers", [](wxDialog* d) {
        select(d, Cexpand::ID_AXIS, 2);
        setText(d, Cexpand::ID_FACTOR, wxT("2"));
    }, wxID_OK));
    want(answer(wxID_YES));   // the lines that still fit
    click(mnframe, ID_MP_EXPAND);
    ASSERT_TRUE(waitHandled());
    EXPECT_NEAR(symm[0].cell[2], 12.0, 1e-9) << "the typed c = 6.0 was expanded, not the stored 5.64";
    EXPECT_EQ(getText(mnframe, ID_MP_A + 2), wxT("12")) << "the panel shows the expanded c";
    ASSERT_EQ(symm[0].symopt, SYMOPT_CUSTOM);
    const std::string line = find(mnframe, ID_MP_SYMLINE)->GetLabel().utf8_string();
    EXPECT_EQ(line.rfind("Symmetry - Custom: ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("Symmetry - Custom: ").size()) << "nothing after Custom:";
    pump(300);
    if (const char* dir = getenv("VELDRIX_SHOTS")) EXPECT_TRUE(screenshot(mnframe, std::string(dir) + "/panel-expand.png"));
    EXPECT_TRUE(unexpected().empty());
}

// A refused cell value ends the command that was asked for: after the refusal no dialog
// opens, and the user is back at the field, its text selected.
TEST(MainWindow, ARefusedCellValueEndsTheCommand)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    struct Case { int button; const char* note; };
    const Case cases[] = {
        {ID_MP_BONDS, "Bond Lengths/Angles"}, {ID_MP_EXPAND, "Expand Layers"}, {ID_MP_TRANSFORM, "Transform"},
        {ID_MP_SYMMETRY, "Symmetry"}, {ID_MP_ADD, "Add"},
    };
    for (const Case& c : cases) {
        clearSeen();
        setText(mnframe, ID_MP_A, wxT("0"));
        want(answerMessage("The cell edge a", wxID_OK));
        click(mnframe, c.button);
        ASSERT_TRUE(waitHandled()) << c.note;
        pump(200);
        ASSERT_EQ(seen().size(), 1u) << c.note << ": a window opened after the refusal: " << seen().back().title;
        EXPECT_EQ(seen()[0].title, "Error") << c.note;
        wxTextCtrl* a = findAs<wxTextCtrl>(mnframe, ID_MP_A);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(mnframe->GetHandle())), a->GetConnectWidget())
            << c.note << ": the focus is back at the field";
        long from = -1, to = -1;
        a->GetSelection(&from, &to);
        EXPECT_EQ(from, 0) << c.note;
        EXPECT_EQ(to, a->GetLastPosition()) << c.note << ": its text selected";
        EXPECT_NEAR(symm[0].cell[0], 5.6402, 1e-4) << c.note;
        EXPECT_TRUE(unexpected().empty()) << c.note;
    }
}

// The Transform dialog's symmetry choice belongs to the structure it was made for: the next
// import starts from "Original atoms" again.
TEST(MainWindow, TheNewCellSymmetryChoiceDoesNotCarryIntoTheNextDocument)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    bc.newsym = 1;   // "Use GORVANT to determine symmetry", as the dialog's Transform stores it
    bc.ndec = 4;
    wxgen.modified = false;
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/again.cif"));
    int shown = -1, choice = -1;
    bool second = true;
    want(answerDialog("Transform", [&](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, 6054);
        shown = r ? r->GetSelection() : -2;
        second = r && r->IsItemEnabled(1);
        CTransform* t = dynamic_cast<CTransform*>(d);
        choice = t ? t->f.newsymindex : -2;
    }, wxID_CANCEL));
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(choice, 1) << "the next document starts from the original atoms' symmetry";
    // The new cell has no group yet: the second item, which would make it P 1 too, is disabled,
    // and the first ("No symmetry - space group P1") is shown chosen.
    EXPECT_FALSE(second);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(bc.ndec, 4) << "the decimals are a setting and stay";
    bc.ndec = 6;
}

TEST(MainWindow, BondLengthsListingAndExpandLayers)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    want(answerDialog("Bond Lengths and Angles", nullptr, wxID_OK));
    click(mnframe, ID_MP_BONDS);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_BONDTEXT0]);
    EXPECT_EQ(title(mnframe->child[CHILD_BONDTEXT0]), "Bonds and Angles - Original Atoms [Bonds1.vlt]");
    TextFrame* t = dynamic_cast<TextFrame*>(mnframe->child[CHILD_BONDTEXT0]);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->textctrl->GetValue().Find(wxT("Na1")), wxNOT_FOUND);
    EXPECT_TRUE(t->textctrl->GetFont().IsFixedWidth()) << "the listing's columns line up";

    // The Input menu's item does the same and reloads the open window.
    want(answerDialog("Bond Lengths and Angles", nullptr, wxID_OK));
    menu(mnframe, ID_MF_BONDS);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(mnframe->child[CHILD_BONDTEXT0], t);

    wxgen.modified = false;
    want(answerDialog("Expand Layers", nullptr, wxID_CANCEL));
    click(mnframe, ID_MP_EXPAND);
    ASSERT_TRUE(waitHandled());
    EXPECT_FALSE(wxgen.modified) << "cancelled: nothing changed";
    EXPECT_EQ(bc.inatcnt, 2);

    want(answerDialog("Title - Crystal Axes", nullptr, wxID_CANCEL));
    menu(mnframe, ID_MF_TITLEAXES);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(wxgen.modified) << "Title/Axes marks modified whether confirmed or not";
}

TEST(MainWindow, NewToOldWithoutSavingAsksForTheFileAtTheNextSave)
{
    // test.vlx holds rock salt; after Transformed to Input, answered No, it still does, and
    // Save does not write the transformed cell over it without asking.
    closemain();
    const std::string dir = scratch();
    importfile(3, copyfile("data/Samples/NaCl.cif", dir + "/nacl.cif"));
    const std::string doc = dir + "/test.vlx";
    want(chooseFile(doc));
    menu(mnframe, ID_MF_SAVEAS);
    ASSERT_TRUE(waitHandled());
    ASSERT_EQ(title(mnframe), "VELDRIX [test.vlx]");
    const std::string original = slurp(doc);
    ASSERT_NE(original.find("VELDRIX"), std::string::npos);

    want([](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG);
        wxDialog* d = m.dialog;
        d->CallAfter([d]() {
            want(answerMessage("F -> P", wxID_OK));
            select(d, 6051, 7);   // the standard matrix F -> P
            pump(100);
            select(d, 6053, 2);   // all atoms in the new cell
            click(d, ID_DLG_OK);
        });
    });
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    ASSERT_GT(bc.newcnt, 0);
    want(answerMessage("convert the New (transformed) atoms", wxID_OK));
    want(answerMessage("Do you want to save the file test.vlx", wxID_NO));
    click(mnframe, ID_MP_NEWTOOLD);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(title(mnframe), "VELDRIX [test.vlx]") << "the name is proposed";
    EXPECT_EQ(slurp(doc), original);

    // Save (Ctrl+S) opens the save dialog on that name; cancelled, the original stays.
    std::string name;
    want([&](Modal& m) {
        ASSERT_EQ(m.kind, Modal::FILE);
        EXPECT_TRUE(m.save);
        gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(m.native));
        name = n ? n : "";
        g_free(n);
        respond(m, wxID_CANCEL);
    });
    menu(mnframe, ID_MF_SAVE);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(name, "test.vlx");
    EXPECT_EQ(slurp(doc), original);
    EXPECT_TRUE(wxgen.modified);
}

TEST(MainWindow, ACommandThatRunsOutOfMemoryEndsWithAMessage)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    // The commands' own work fails to allocate: a menu item, a panel button, and a command
    // of no menu.
    void (*nomemory)(wxCommandEvent&) = [](wxCommandEvent&) { throw std::bad_alloc(); };
    void (*toolong)(wxCommandEvent&) = [](wxCommandEvent&) {
        std::vector<double> v;
        v.reserve(v.max_size() + 1);
    };
    mnframe->Bind(wxEVT_MENU, nomemory, ID_MF_BONDS);
    mnframe->panel->Bind(wxEVT_BUTTON, toolong, ID_MP_BONDS);
    const int other = wxWindow::NewControlId();
    mnframe->Bind(wxEVT_MENU, nomemory, other);
    struct Case { std::function<void()> run; const char* text; };
    const Case cases[] = {
        {[] { menu(mnframe, ID_MF_BONDS); }, "Not enough memory for Bond Lengths and Angles - "},
        {[] { click(mnframe, ID_MP_BONDS); }, "Not enough memory for Bond Lengths/Angles - "},
        {[other] { menu(mnframe, other); }, "Not enough memory for this command - "},
    };
    for (const Case& c : cases) {
        clearSeen();
        want(answerMessage(c.text, wxID_OK));
        c.run();
        ASSERT_TRUE(waitHandled()) << c.text;
        ASSERT_EQ(seen().size(), 1u) << c.text;
        EXPECT_EQ(seen()[0].title, "Error") << "a failure is captioned as an error";
        ASSERT_NE(mnframe, nullptr);
    }
    mnframe->Unbind(wxEVT_MENU, nomemory, ID_MF_BONDS);
    mnframe->panel->Unbind(wxEVT_BUTTON, toolong, ID_MP_BONDS);
    mnframe->Unbind(wxEVT_MENU, nomemory, other);
    // The program goes on: the command itself runs as before.
    want(answerDialog("Bond Lengths and Angles", nullptr, wxID_OK));
    menu(mnframe, ID_MF_BONDS);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(mnframe->open[CHILD_BONDTEXT0]);
    EXPECT_FALSE(wxIsBusy());
}

TEST(MainWindow, ACrowdedCoordinationSphereAndItsListingRaiseNoToolkitWarning)
{
    // A primitive cubic cell of 1 A: within the default limit of 2.6 A the atom has 80
    // neighbours, more than the sphere holds. The listing window's stored rectangle is the
    // never-filled one of a fresh settings file.
    closemain();
    const std::string cif = scratch() + "/tiny.cif";
    std::ofstream(cif) << "data_tiny\n_cell_length_a 1\n_cell_length_b 1\n_cell_length_c 1\n"
                          "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                          "_symmetry_space_group_name_H-M 'P m -3 m'\n"
                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                          "_atom_site_fract_y\n_atom_site_fract_z\nC1 C 0 0 0\n";
    importfile(3, cif);
    bc.winrect[WIN_BONDTEXT] = _winpos{0, 0, 0, 0, 0};
    StderrCapture err;
    want(answerDialog("Bond Lengths and Angles", nullptr, wxID_OK));
    want(answerMessage("Too many atoms in coordination sphere", wxID_OK));
    click(mnframe, ID_MP_BONDS);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_BONDTEXT0]);
    wxFrame* listing = mnframe->child[CHILD_BONDTEXT0];
    waitFor([listing] { return listing->IsShownOnScreen(); });
    pump(500);   // the window manager's answers to the new window
    const std::vector<std::string> warned = toolkitwarnings(err.text());
    EXPECT_TRUE(warned.empty()) << warned.size() << " toolkit warnings, the first: " << warned[0];
    EXPECT_EQ(dims(listing->GetClientSize()), std::make_pair(500, 400)) << "the default size";
    listing->Close(true);
    pump(100);
}

namespace {

// The installed user interface, looking at the screen whenever the busy cursor goes on (just
// after) or off (just before): the cursor the X server shows over the main window at once,
// with no turn of the toolkit's event loop in between, as during a long piece of work.
class CursorLook : public UserInterface {
public:
    explicit CursorLook(UserInterface& outer) : outer_(outer) {}
    void message(const char* text, const char* caption) override { outer_.message(text, caption); }
    int ask(const char* text, const char* caption, int buttons) override { return outer_.ask(text, caption, buttons); }
    bool chooseFile(const UiFileRequest& req, char* path, size_t size) override
    {
        return outer_.chooseFile(req, path, size);
    }
    int chooseDataSet(const char (*names)[32], int count) override { return outer_.chooseDataSet(names, count); }
    bool importOptions(UiImportOptions& opt) override { return outer_.importOptions(opt); }
    int exportOptions(UiExportOptions& opt) override { return outer_.exportOptions(opt); }
    bool powderSettings(UiPowderSettings& set) override { return outer_.powderSettings(set); }
    void bell() override { outer_.bell(); }
    void busy(bool on) override
    {
        if (!on) looks.push_back("off:" + cursorat(mnframe));
        outer_.busy(on);
        if (on) looks.push_back("on:" + cursorat(mnframe));
    }
    std::vector<std::string> looks;

private:
    UserInterface& outer_;
};

}  // namespace

TEST(MainWindow, TheBusyCursorIsOnScreenWhileACommandWorks)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"bond search", [] {
             want(answerDialog("Bond Lengths and Angles", nullptr, wxID_OK));
             click(mnframe, ID_MP_BONDS);
         }},
        {"powder pattern", [] {
             want(answerDialog("Powder Diffraction", nullptr, wxID_OK));
             menu(mnframe, ID_MF_POWDER);
         }},
        {"transformation", [] {
             want([](Modal& m) {
                 ASSERT_EQ(m.kind, Modal::DIALOG);
                 wxDialog* d = m.dialog;
                 d->CallAfter([d]() {
                     want(answerMessage("F -> P", wxID_OK));
                     select(d, 6051, 7);   // the standard matrix F -> P
                     pump(100);
                     select(d, 6053, 2);   // all atoms in the new cell
                     click(d, ID_DLG_OK);
                 });
             });
             click(mnframe, ID_MP_TRANSFORM);
         }},
    };
    // The windows the commands open stand apart from the middle of the main window, where the
    // screen is looked at: a window made while the work runs gets no busy cursor, and the
    // work is over when it comes up.
    for (int r : {WIN_BONDTEXT, WIN_POWDER, WIN_TRANSTEXT}) bc.winrect[r] = _winpos{900, 700, 300, 200, 0};
    UserInterface& installed = ui();
    StderrCapture err;   // the covers come and go without a word from the toolkit
    for (const Case& c : cases) {
        pump(200);
        ASSERT_NE(cursorat(mnframe), "watch") << c.what << ": busy before the command";
        CursorLook look(installed);
        setUi(&look);
        c.run();
        const bool handled = waitHandled();
        setUi(&installed);
        ASSERT_TRUE(handled) << c.what;
        ASSERT_FALSE(look.looks.empty()) << c.what << ": no busy cursor";
        for (const std::string& l : look.looks) EXPECT_EQ(l.substr(l.find(':') + 1), "watch") << c.what << " " << l;
        pump(200);
        EXPECT_EQ(busycursordepth(), 0) << c.what;
        EXPECT_FALSE(wxIsBusy()) << c.what;
        EXPECT_NE(cursorat(mnframe), "watch") << c.what << ": the busy cursor stayed";
    }
    const std::vector<std::string> warned = toolkitwarnings(err.text());
    EXPECT_TRUE(warned.empty()) << warned.size() << " toolkit warnings, the first: " << warned[0];
}

namespace {

// A picture of the whole screen under the name, in VELDRIX_SHOTS when it names a folder.
void screenshot_root(const char* name)
{
    const char* dir = getenv("VELDRIX_SHOTS");
    if (!dir || !*dir) return;
    const std::string cmd = std::string("import -window root '") + dir + "/" + name + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "no screenshot " << name;
}

}  // namespace

// File > New with every default taken (unit Cartesian axes, P 1) greets the user with no
// warning: P 1 fits every cell. The steps are answered as they come: OK to every dialog but
// the atom dialog, which is cancelled.
TEST(MainWindow, NewWithEveryDefaultGivesNoAxisWarning)
{
    closemain();
    static std::function<void(Modal&)> step;
    static int dialogs = 0;
    dialogs = 0;
    step = [](Modal& m) {
        if (m.kind == Modal::DIALOG && m.title.find("Input Atom") != std::string::npos) {
            respond(m, ID_DLG_CANCEL);
            return;
        }
        if (m.kind == Modal::DIALOG && ++dialogs == 2) {
            pump(500);   // the window that follows OK, drawn
            screenshot_root("new-after-ok.png");
        }
        want(step);
        respond(m, m.kind == Modal::DIALOG ? ID_DLG_OK : wxID_YES);
    };
    want(step);
    menu(iniframe, ID_INIT_MNEW);
    ASSERT_TRUE(waitFor([] { return mnframe != nullptr; }));
    ASSERT_TRUE(waitHandled(30000));
    for (const Modal& m : seen()) EXPECT_EQ(m.text.find("does not match axis type"), std::string::npos) << m.text;
    EXPECT_GE(dialogs, 1);
    EXPECT_EQ(symm[0].nsym, 1) << "P 1";
    EXPECT_TRUE(unexpected().empty());
    pump(300);
    screenshot_root("new-main-window.png");
}

// OK on cell fields the user did not edit keeps the cell to the last digit (the fields show six
// significant digits); a value typed over is stored as typed.
TEST(MainWindow, UneditedCellFieldsKeepEveryDigit)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    const double a = 9.800980392156863;
    symm[0].cell[0] = a;
    symm[0].cell[1] = a;
    symm[0].cell[2] = a;
    mnframe->panel->todialog();
    EXPECT_EQ(getText(mnframe, ID_MP_A), wxT("9.80098"));
    ASSERT_TRUE(mnframe->panel->setvals());
    EXPECT_EQ(symm[0].cell[0], a) << "the edge the user did not edit";
    setText(mnframe, ID_MP_A + 1, wxT("9.801"));
    want(answerMessage("does not fit the cubic space group", wxID_OK));   // b alone changed
    ASSERT_TRUE(mnframe->panel->setvals());
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(symm[0].cell[1], 9.801) << "the edge typed";
    EXPECT_EQ(symm[0].cell[0], a);
    EXPECT_EQ(symm[0].cell[2], a);
    EXPECT_TRUE(unexpected().empty());
    closemain();
}

// The listing of a transformation of a new user (whose window rectangles all start at the main
// window's own place) opens clear of the main window's menu bar, so the menu and the keys meant
// for the main window reach it; its text is read-only until Edit > Allow Editing is checked.
TEST(MainWindow, TheListingOpensClearOfTheMenuBarAndReadOnly)
{
    closemain();
    importfile(3, copyfile("data/Samples/NaCl.cif", scratch() + "/nacl.cif"));
    mnframe->Move(2, 40);
    pump(300);
    for (int r : {WIN_TRANSTEXT, WIN_POWDER}) bc.winrect[r] = wxgen.mainpos;
    bc.winrect[WIN_TRANSTEXT].x = mnframe->GetPosition().x;
    bc.winrect[WIN_TRANSTEXT].y = mnframe->GetPosition().y;
    bc.winrect[WIN_POWDER] = bc.winrect[WIN_TRANSTEXT];
    want(answerDialog("Transform", [](wxDialog* d) { select(d, 6053, 0); }, ID_DLG_OK));   // the translation only
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_TRANSTEXT]);
    TextFrame* t = dynamic_cast<TextFrame*>(mnframe->child[CHILD_TRANSTEXT]);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(waitFor([t] { return t->IsShownOnScreen(); }));
    pump(500);
    const wxRect main(mnframe->GetPosition(), mnframe->GetSize());
    const int menubottom = mnframe->ClientToScreen(wxPoint(0, 0)).y;
    auto clear = [&](wxWindow* w) {
        const wxPoint p = w->GetPosition();
        return p.x >= main.GetRight() || p.y >= menubottom;
    };
    EXPECT_TRUE(clear(t)) << "the listing at " << t->GetPosition().x << "," << t->GetPosition().y
                          << " covers the menu bar of the main window at " << main.x << "," << main.y << " ending at y "
                          << menubottom;
    screenshot_root("main-with-listing.png");

    EXPECT_FALSE(t->textctrl->IsEditable()) << "the listing is read-only";
    t->menubar->Check(TextFrame::ID_EDITABLE, true);
    menu(t, TextFrame::ID_EDITABLE);
    EXPECT_TRUE(t->textctrl->IsEditable()) << "Allow Editing lets it be changed";
    t->menubar->Check(TextFrame::ID_EDITABLE, false);
    menu(t, TextFrame::ID_EDITABLE);
    EXPECT_FALSE(t->textctrl->IsEditable());

    // The powder pattern of a new user as well, beside or below the listing.
    want(answerDialog("Powder Diffraction", [](wxDialog* d) { select(d, 6053, 1); }, wxID_OK));   // the graph
    menu(mnframe, ID_MF_POWDER);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_POWDER0]);
    wxWindow* p = mnframe->child[CHILD_POWDER0];
    ASSERT_TRUE(waitFor([p] { return p->IsShownOnScreen(); }));
    pump(300);
    EXPECT_TRUE(clear(p)) << "the powder window covers the menu bar";
    EXPECT_NE(p->GetPosition(), t->GetPosition()) << "one child window over the other";
    EXPECT_TRUE(unexpected().empty());
    closemain();
}
