// The start-up window and the main structure window driven as a user drives them: menus and
// accelerators, the start-up window's panel and its size over a restart, the command-line
// import, New, Save As, Close and the recent files, imports and exports through the menus, a
// failed import, Exit and the save-changes question, and the main window's size.
#include "tests/gui/support/guitest.h"
#include "tests/gui/choicefit.h"
#include "tests/gui/mainwindow.h"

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
#include "tests/support/testpaths.h"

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
using namespace mainwin;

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
    EXPECT_EQ(readWholeFile(saved).substr(0, 7), "VELDRIX");
    EXPECT_NE(readWholeFile(saved).find("\nhalite typed\n"), std::string::npos);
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
    const std::string other = readWholeFile(vlx);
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
    EXPECT_EQ(readWholeFile(vlx), other);
    EXPECT_TRUE(wxgen.modified);

    // Replace: the document is written there, and the next Save writes it without a word.
    want(answer(wxID_OK));
    want([](Modal& m) {
        EXPECT_EQ(m.kind, Modal::MESSAGE);
        respond(m, GTK_RESPONSE_ACCEPT);   // the chooser's Replace button
    });
    menu(mnframe, ID_MF_SAVE);
    ASSERT_TRUE(waitHandled());
    EXPECT_NE(readWholeFile(vlx).find("SI1"), std::string::npos);
    EXPECT_FALSE(wxgen.modified);
    EXPECT_EQ(title(mnframe), "VELDRIX [Quartz.vlx]");
    clearSeen();
    setText(mnframe, ID_MP_TITLE, wxT("quartz typed"));
    menu(mnframe, ID_MF_SAVE);
    pump(300);
    EXPECT_TRUE(seen().empty());
    EXPECT_NE(readWholeFile(vlx).find("\nquartz typed\n"), std::string::npos);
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
    ASSERT_NE(readWholeFile(out).find("_cell_length_a"), std::string::npos);
    EXPECT_FALSE(wxgen.modified) << "an export does not mark the document modified";

    wxgen.modified = true;

    want(answerMessage("rutile.vlx", wxID_NO));
    importfile(3, out);
    EXPECT_EQ(title(mnframe), "VELDRIX [exported.vlx]");
    EXPECT_EQ(bc.inatcnt, atoms);
    EXPECT_NEAR(symm[0].cell[0], a, 1e-4);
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
    const std::string original = readWholeFile(doc);
    ASSERT_NE(original.find("VELDRIX"), std::string::npos);

    wantFtoPWholeCell();
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    ASSERT_GT(bc.newcnt, 0);
    want(answerMessage("convert the New (transformed) atoms", wxID_OK));
    want(answerMessage("Do you want to save the file test.vlx", wxID_NO));
    click(mnframe, ID_MP_NEWTOOLD);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(title(mnframe), "VELDRIX [test.vlx]") << "the name is proposed";
    EXPECT_EQ(readWholeFile(doc), original);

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
    EXPECT_EQ(readWholeFile(doc), original);
    EXPECT_TRUE(wxgen.modified);
}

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
        respond(m, m.kind == Modal::DIALOG ? int(ID_DLG_OK) : int(wxID_YES));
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
