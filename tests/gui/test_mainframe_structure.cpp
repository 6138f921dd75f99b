// The main structure window's work on its structure, driven as a user drives it: atom edits from
// the panel and its cell fields, the symmetry, transformation, expansion, bond, powder and
// precession commands, the Window menu and the text windows' shared commands and fixed-pitch
// face, the listing and pattern windows of a structure that a new document replaces, the busy
// cursor, and a command that runs out of memory.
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
    wantFtoPWholeCell();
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
    wantFtoPWholeCell();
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
    if (const char* dir = getenv("VELDRIX_SHOTS")) { EXPECT_TRUE(screenshot(mnframe, std::string(dir) + "/panel-expand.png")); }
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
             wantFtoPWholeCell();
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
