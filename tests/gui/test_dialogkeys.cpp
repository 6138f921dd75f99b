// The keyboard in every dialog class, typed as a user types: each dialog opens with the focus
// on its first field (on OK where it has none), Enter ends it with OK and Escape with Cancel.
// And the boxes, choosers and dialogs that open without a parent of the caller's stand over
// the main window while it exists (over the start-up window before), never over the hidden
// start-up window.
#include "tests/gui/support/guitest.h"

#include "app/docentry.h"   // newmainwin
#include "app/initframe.h"
#include "app/mainframe.h"
#include "diffraction/gui/cpowder.h"
#include "diffraction/gui/cprecess.h"
#include "files/gui/cexport.h"
#include "files/gui/cimpgen.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/gui/dlgsgen.h"
#include "framework/gui/validialog.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "output/gui/cgprint.h"
#include "output/gui/cpenplot.h"
#include "output/gui/cpostsc.h"
#include "output/gui/cppcomm.h"
#include "output/gui/cppset.h"
#include "output/gui/cpsset.h"
#include "output/gui/craster.h"
#include "output/gui/ctransfer.h"
#include "output/gui/outlayout.h"
#include "structure/gui/ccoord.h"
#include "structure/gui/cexpand.h"
#include "structure/gui/cinputat.h"
#include "structure/gui/csubat.h"
#include "structure/gui/ctlxdlg.h"
#include "structure/gui/ctransform.h"
#include "symmetry/gui/cpropsymbasic.h"
#include "symmetry/gui/csymcu.h"
#include "symmetry/gui/csymdlg.h"
#include "symmetry/gui/getsymmetry.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace guitest;

namespace {

const int LOST = 4242;   // the end code of a dialog the key never reached (ended by the test)

// What the handler saw of the dialog it met.
struct Met {
    std::string title;
    int focus = -1;    // the control focused when it opened
    int ended = -1;    // the id it ended with
};

// Notes where the focus is, then types key (with the wxMOD_ bits mods) into control at of the
// dialog, once the dialog is active with the focus there; with move the focus is first put
// there, as a click or Tab would. Should the key be lost (the dialog still open after a while
// and no other window met meanwhile), the dialog is ended with LOST, so the test fails
// instead of waiting for ever.
Handler typeinto(int key, Met& met, int at, int mods = 0, bool move = false)
{
    return [key, &met, at, mods, move](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG) << "met '" << m.title << "' " << m.text;
        wxDialog* d = m.dialog;
        met.title = m.title;
        met.focus = focusedid(d);
        if (move) {
            wxWindow* w = find(d, at);
            ASSERT_NE(w, nullptr) << "no control " << at << " in '" << m.title << "'";
            w->SetFocus();
        }
        // The id is set before the dialog hides itself on ending.
        d->Bind(wxEVT_SHOW, [d, &met](wxShowEvent& e) {
            if (!e.IsShown()) met.ended = d->GetReturnCode();
            e.Skip();
        });
        const bool sent = typeInto(m.title, at, key, mods);
        wxWeakRef<wxDialog> alive(d);
        const size_t metBefore = seen().size();
        wxTimer* t = new wxTimer();
        t->Bind(wxEVT_TIMER, [t, alive, metBefore](wxTimerEvent&) {
            if (alive && alive->IsModal() && seen().size() == metBefore) alive->EndModal(LOST);
            wxTheApp->CallAfter([t]() { delete t; });
        });
        t->StartOnce(sent ? 30000 : 10);
    };
}

// One dialog class: how it is opened over a parent (returning once it has ended), the control
// that must have the focus when it opens, and the windows its OK goes on to open, answered
// with Cancel (a file chooser) or OK (a message).
struct DialogCase {
    const char* name;
    int focus;
    std::function<void(wxWindow*)> open;
    std::vector<Modal::Kind> afterok;
};

std::string src(const char* rel) { return std::string(VELDRIX_SOURCE_DIR) + "/" + rel; }

const char DATASETS[2][32] = {"phase_one", "phase_two"};

const DialogCase dialogs[] = {
    {"Cbutimport", 18461 /* the format choice */, [](wxWindow* p) { Cbutimport d; d.dodialog(p); }, {}},
    {"Chelpdialog", ID_DLG_OK,
     [](wxWindow* p) { Chelpdialog d; d.dodialog(p, wxT("Write archive values to VAZURU file?"), wxT("STR_SETTINGSFILES")); },
     {}},
    {"Cciflst", 18464 /* the list of data sets */, [](wxWindow* p) { Cciflst d; d.dodialog(p, DATASETS, 2); }, {}},
    {"Cimpgen", 6010 /* the extension field */,
     [](wxWindow* p) {
         UiImportOptions opt;
         opt.format = "CIF";
         copystr(opt.ext, "cif");
         Cimpgen d;
         d.dodialog(p, opt);
     },
     {}},
    {"Cexport", 6053 /* original or transformed data */,
     [](wxWindow* p) {
         UiExportOptions opt;
         opt.support = "Supports iso U and aniso U";
         Cexport d;
         d.showdialog(p, opt);
     },
     {}},
    {"Cinputat", Cinputat::ID_LABEL, [](wxWindow* p) { Cinputat d; d.dodialog(0, 0, p); }, {}},
    {"Csubat", Csubat::ID_LABEL, [](wxWindow* p) { Csubat d; d.dodialog(0, 0, p); }, {}},
    {"Ctlxdlg", Ctlxdlg::ID_TITLE, [](wxWindow* p) { Ctlxdlg d; d.dodialog(p); }, {}},
    {"Ccoord", Ccoord::ID_ATOMNO, [](wxWindow* p) { Ccoord d; d.dodialog(p); }, {}},
    // Rock salt's F centring does not survive a doubled c: the question after the expansion.
    {"Cexpand", Cexpand::ID_FACTOR, [](wxWindow* p) { Cexpand d; d.dodialog(p); }, {Modal::MESSAGE}},
    {"CTransform", 6010 /* the finder's tolerance */, [](wxWindow* p) { CTransform d; d.dodialog(p); }, {}},
    {"Csymdlg", ID_SYMOPTION, [](wxWindow* p) { Csymdlg d; d.dodialog(p); }, {}},
    {"Cpropsymbasic", ID_SG_HM, [](wxWindow* p) { Cpropsymbasic d; d.dodialog(p); }, {}},
    {"Csymcu", ID_SYMCU_SYMBOL, [](wxWindow* p) { Csymcu d; d.dodialog(p); }, {}},
    {"Cpowder", ID_POW_TTHMIN, [](wxWindow* p) { Cpowder d; d.dodialog(p); }, {}},
    {"Cprecess", ID_PRE_ANGLE, [](wxWindow* p) { Cprecess d; d.dodialog(p); }, {}},
    {"Cgprint", ID_OUT_WIDTH, [](wxWindow* p) { Cgprint d; d.dodialog(p); }, {}},
    {"Craster", ID_RAS_WIDTH, [](wxWindow* p) { Craster d; d.dodialog(1, p, wxT("Powder pattern")); }, {Modal::FILE}},
    {"Cpostsc", ID_OUT_WIDTH, [](wxWindow* p) { Cpostsc d; d.dodialog(0, 1, p, wxT("Powder pattern")); },
     {Modal::FILE, Modal::MESSAGE}},
    {"Cpsset", ID_OUT_DPU, [](wxWindow* p) { Cpsset d; d.dodialog(p); }, {}},
    {"Cpenplot", ID_OUT_WIDTH, [](wxWindow* p) { Cpenplot d; d.dodialog(p); }, {}},
    {"Ctransfer", 18540 /* the first level */, [](wxWindow* p) { Ctransfer d; d.dodialog(p); }, {}},
    {"Cppcomm", 18524 /* the first command */, [](wxWindow* p) { Cppcomm d; d.dodialog(p); }, {}},
    {"Cppset", 18515 /* the plotter name */, [](wxWindow* p) { Cppset d; d.dodialog(p); }, {}},
};

// Where a window opened without a parent of the caller's stands: the window it is transient
// for (what a window manager keeps it above), and for a dialog of ours its parent.
struct Owner {
    bool met = false;
    GtkWindow* transient = nullptr;
    wxWindow* parent = nullptr;
};

Handler noteowner(Owner& o)
{
    return [&o](Modal& m) {
        // A native box keeps its memory, so that the next one is not taken for it.
        if (m.native) g_object_ref(G_OBJECT(m.native));
        GtkWidget* w = m.kind == Modal::DIALOG ? m.dialog->GetHandle() : static_cast<GtkWidget*>(m.native);
        o.met = true;
        o.transient = gtk_window_get_transient_for(GTK_WINDOW(w));
        if (m.dialog) o.parent = m.dialog->GetParent();
        respond(m, m.kind == Modal::MESSAGE ? wxID_OK : wxID_CANCEL);
    };
}

// What the core opens through the seam, and the symmetry dialogs opened without a parent.
struct SeamCase {
    const char* what;
    bool dialog;   // one of our dialogs (else a box or chooser of the toolkit)
    std::function<void()> call;
};

const SeamCase seamcases[] = {
    {"message", false, [] { ui().message("A note", "Message"); }},
    {"question", false, [] { ui().ask("Go on?", "", UI_BTN_YES_NO); }},
    {"file chooser", false,
     [] {
         UiFileRequest req;
         req.title = "Open a File";
         char path[512];
         ui().chooseFile(req, path, sizeof path);
     }},
    {"data-set chooser", true, [] { ui().chooseDataSet(DATASETS, 2); }},
    {"import options", true,
     [] {
         UiImportOptions opt;
         opt.format = "CIF";
         ui().importOptions(opt);
     }},
    {"export options", true,
     [] {
         UiExportOptions opt;
         ui().exportOptions(opt);
     }},
    {"symmetry dialogs", true, [] { getsymmetry(nullptr); }},
};

// Each dialog opens on fresh data and settings; what one dialog's OK stored is put back.
class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        keepout = wxgen.outset;
        keepplot = wxgen.plotset;
    }
    void TearDown() override
    {
        wxgen.outset = keepout;
        wxgen.plotset = keepplot;
    }
    // Rock salt with its space group and an identity transformation, so that every dialog's
    // OK has what it needs; EPS output asks for its file (printing would start the spooler).
    void fresh()
    {
        // The watcher knows a window by its address: let it see the last dialog gone before
        // the next one (at the same stack address) opens.
        pump(150);
        clearSeen();
        wxgen.outset = keepout;
        wxgen.plotset = keepplot;
        wxgen.outset.psdest = 1;
        // A raster frame whose text can be read (the default 3 x 3 inches is refused for it).
        wxgen.outset.raswidth = 6.0;
        wxgen.outset.rasheight = 4.0;
        ASSERT_EQ(rdfile(src("tests/data/diffraction/nacl.vlx").c_str()), 1);
        bc.irec = 0;
        const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(bc.xmat, unit, sizeof bc.xmat);
        for (double& t : bc.trns) t = 0.0;
        for (double& t : bc.trnx) t = 0.0;
        wxgen.modified = false;
    }
    static void noleftovers(const char* what)
    {
        EXPECT_EQ(pending(), 0u) << what << ": a queued handler never met its window";
        EXPECT_TRUE(unexpected().empty()) << what << ": unexpected window " << unexpected()[0].title << " "
                                          << unexpected()[0].text;
    }
    _outset keepout;
    _plotset keepplot;
};

}  // namespace

TEST_F(DialogKeys, EnterPressesOkAndEscapeCancelsInEveryDialog)
{
    wxWindow* parent = iniframe;
    ASSERT_NE(parent, nullptr);
    struct Key { int code; const char* name; int ends; };
    const Key keys[] = {{WXK_RETURN, "Enter", ID_DLG_OK}, {WXK_ESCAPE, "Escape", ID_DLG_CANCEL}};
    for (const DialogCase& c : dialogs) {
        for (const Key& k : keys) {
            fresh();
            Met met;
            expect(typeinto(k.code, met, c.focus));
            if (k.ends == ID_DLG_OK)
                for (Modal::Kind then : c.afterok) expect(answer(then == Modal::MESSAGE ? wxID_OK : wxID_CANCEL));
            c.open(parent);
            EXPECT_TRUE(waitHandled()) << c.name << " " << k.name;
            EXPECT_EQ(met.focus, c.focus) << c.name << " '" << met.title << "' opens with the focus elsewhere";
            EXPECT_EQ(met.ended, k.ends) << c.name << " '" << met.title << "': " << k.name
                                         << (met.ended == LOST ? " was lost" : " ended it otherwise");
            noleftovers(c.name);
            // A dialog that failed its Enter is not asked for its Escape.
            if (met.ended != k.ends) break;
        }
    }
}

// Keys typed with the focus moved by the user: a focused button is pressed by Enter itself,
// Ctrl+Enter presses OK from it; Enter in a list box activates the row, which without a row
// action of the dialog leaves Enter to OK.
TEST_F(DialogKeys, KeysWhereTheUserMovedTheFocus)
{
    struct Case {
        const char* note;
        std::function<void(wxWindow*)> open;
        int into, key, mods, ends;
    };
    const Case cases[] = {
        {"Enter on Cancel", [](wxWindow* p) { Ctlxdlg d; d.dodialog(p); }, ID_DLG_CANCEL, WXK_RETURN, 0, ID_DLG_CANCEL},
        {"Ctrl+Enter on Help", [](wxWindow* p) { Ctlxdlg d; d.dodialog(p); }, ID_DLG_HELP, WXK_RETURN, wxMOD_CONTROL,
         ID_DLG_OK},
        {"Enter in a list without a row action", [](wxWindow* p) { Csymcu d; d.dodialog(p); }, ID_SYMCU_LIST, WXK_RETURN,
         0, ID_DLG_OK},
        {"Escape in a list", [](wxWindow* p) { Cinputat d; d.dodialog(0, 0, p); }, Cinputat::ID_LIST, WXK_ESCAPE, 0,
         ID_DLG_CANCEL},
    };
    for (const Case& c : cases) {
        fresh();
        Met met;
        expect(typeinto(c.key, met, c.into, c.mods, true));
        c.open(iniframe);
        EXPECT_TRUE(waitHandled()) << c.note;
        EXPECT_EQ(met.ended, c.ends) << c.note;
        noleftovers(c.note);
    }

    // The atom dialog's row action edits the occupant; the atom dialog stays open after it.
    fresh();
    Met atom, again;
    expect(typeinto(WXK_RETURN, atom, Cinputat::ID_LIST, 0, true));
    expect(answerDialog("Atom Sharing a Site", nullptr, ID_DLG_CANCEL));
    // Back in the atom dialog the focus is where it was, on the occupant list.
    expect(typeinto(WXK_ESCAPE, again, Cinputat::ID_LIST));
    Cinputat d;
    d.dodialog(0, 0, iniframe);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(seen().size(), 3u) << "Enter on the occupant list opens the occupant";
    EXPECT_EQ(again.title, "Input Atom Data");
    EXPECT_EQ(again.ended, ID_DLG_CANCEL);
    noleftovers("occupant list");
}

TEST_F(DialogKeys, WindowsWithoutParentOpenOverTheMainWindow)
{
    fresh();
    ASSERT_EQ(mnframe, nullptr);
    ASSERT_TRUE(iniframe && iniframe->IsShown());
    struct Stage { const char* name; std::function<wxWindow*()> over; };
    const Stage stages[] = {
        {"before the main window, the start-up window", [] { return static_cast<wxWindow*>(iniframe); }},
        {"while the main window exists, the main window", [] { return static_cast<wxWindow*>(mnframe); }},
    };
    for (const Stage& st : stages) {
        if (st.over() == mnframe) {
            newmainwin();
            ASSERT_NE(mnframe, nullptr);
            ASSERT_TRUE(waitFor([] { return mnframe->IsShown() && !iniframe->IsShown(); }))
                << "the start-up window stays up beside the main window";
        }
        wxWindow* over = st.over();
        for (const SeamCase& c : seamcases) {
            pump(150);
            clearSeen();
            Owner o;
            expect(noteowner(o));
            c.call();
            EXPECT_TRUE(waitHandled()) << c.what;
            ASSERT_TRUE(o.met) << c.what << " opened nothing";
            EXPECT_EQ(o.transient, GTK_WINDOW(over->GetHandle())) << c.what << " " << st.name;
            if (c.dialog) {
                EXPECT_EQ(o.parent, over) << c.what << " " << st.name;
            }
            noleftovers(c.what);
        }
    }
    wxgen.modified = false;
    mnframe->Close(true);
    EXPECT_TRUE(waitFor([] { return mnframe == nullptr; }));
    pump(100);
}
