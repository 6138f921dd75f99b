// Steps the tests of the main window share: the modal answers, test files copied to the
// scratch folder, the main window closed between tests, an import through the menus, the
// windows of the input structure opened, the start-up window shown, and pictures kept to look at.
#ifndef VELDRIX_TESTS_GUI_MAINWINDOW_H
#define VELDRIX_TESTS_GUI_MAINWINDOW_H

#include "tests/gui/support/guitest.h"

#include "app/docentry.h"
#include "app/initframe.h"
#include "app/initpanel.h"
#include "app/mainframe.h"
#include "app/mainpanel.h"
#include "framework/gui/validialog.h"   // ID_DLG_OK
#include "framework/wxgen.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mainwin {

using namespace guitest;

// Queues a handler. The watcher knows a window by its address, so a message box that opens
// right after another may be taken for the one already answered when it gets the same memory;
// holding a reference keeps every answered native box's memory from being reused.
inline void want(Handler h)
{
    expect([h](Modal& m) {
        if (m.native) g_object_ref(G_OBJECT(m.native));
        h(m);
    });
}

inline std::string src(const std::string& rel) { return std::string(VELDRIX_SOURCE_DIR) + "/" + rel; }

inline std::string copyfile(const std::string& rel, const std::string& to)
{
    std::ofstream(to) << readWholeFile(src(rel));
    return to;
}

inline std::string title(wxFrame* f) { return f ? std::string(f->GetTitle().utf8_str()) : std::string(); }

inline wxListBox* atomlist() { return mnframe ? findAs<wxListBox>(mnframe, ID_MP_LIST) : nullptr; }

inline int listlines()
{
    wxListBox* l = atomlist();
    return l ? static_cast<int>(l->GetCount()) : -1;
}

// A picture for the documentation when VELDRIX_SHOTS names a folder.
inline void docshot(wxWindow* w, const char* name)
{
    const char* dir = getenv("VELDRIX_SHOTS");
    if (dir && *dir && w) screenshot(w, std::string(dir) + "/" + name);
}

// No main window and nothing modified: the state every test starts from.
inline void closemain()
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
inline Handler cancelorYes()
{
    return [](Modal& m) {
        respond(m, m.kind == Modal::DIALOG ? wxID_CANCEL : wxID_YES);
    };
}

// Imports a copy of a test file through the main window's or the start-up window's path,
// answering the import options and the file chooser.
inline void importfile(int format, const std::string& path)
{
    want(answerDialog("", nullptr, wxID_OK));
    want(chooseFile(path));
    doopenimport(format);
    ASSERT_TRUE(waitHandled());
    ASSERT_NE(mnframe, nullptr);
}

// Opens the input structure's powder pattern, powder listing, precession pattern and bond
// listing from their commands.
inline void openinputwindows()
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
inline std::vector<std::string> otherframes()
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
inline wxStaticBitmap* startpicture(InitFrame* f)
{
    if (!f || !f->panel) return nullptr;
    for (wxWindow* w : f->panel->GetChildren())
        if (wxStaticBitmap* b = dynamic_cast<wxStaticBitmap*>(w)) return b;
    return nullptr;
}
// The answer to the transformation dialog for F to P on the whole cell: the standard matrix
// F -> P chosen (its message answered OK), all atoms in the new cell, OK.
inline void wantFtoPWholeCell()
{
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
}


// Shows a start-up window made from the stored rectangle and lets it settle.
inline InitFrame* showinitframe(const _winpos& stored)
{
    InitFrame* f = makeinitframe(stored);
    f->Show(true);
    waitFor([f] { return f->IsShown(); });
    pump(200);
    return f;
}

// Sizes and places as pairs, which a failed comparison prints readably.
inline std::pair<int, int> dims(const wxSize& s) { return {s.GetWidth(), s.GetHeight()}; }
inline std::pair<int, int> dims(const wxPoint& p) { return {p.x, p.y}; }

inline void dropinitframe(InitFrame* f)
{
    f->Destroy();
    pump(100);
}

// A picture of the whole screen under the name, in VELDRIX_SHOTS when it names a folder.
inline void screenshot_root(const char* name)
{
    const char* dir = getenv("VELDRIX_SHOTS");
    if (!dir || !*dir) return;
    const std::string cmd = std::string("import -window root '") + dir + "/" + name + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "no screenshot " << name;
}

}  // namespace mainwin

#endif
