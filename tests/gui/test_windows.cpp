// The windows as a desktop shows them: a vlx file named on the command line opens, a pattern
// window comes to the front when it is recomputed or an output's file chooser closes, a text
// window's question opens over that window, and the text and pattern windows open at the size
// they closed with. Run with and without a window manager.
#include "tests/gui/support/guitest.h"

#include "app/docentry.h"
#include "app/initframe.h"
#include "app/mainframe.h"
#include "app/mainpanel.h"
#include "app/realapp.h"
#include "diffraction/gui/patternframe.h"
#include "diffraction/powderplot.h"   // POWDER_SMALLFRAME
#include "files/docmenus.h"
#include "files/openfile.h"
#include "framework/bounded.h"
#include "framework/gui/textframe.h"
#include "framework/gui/wxgenui.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/gui/cexpand.h"
#include "structure/gui/cinputat.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "app/shelldialogs.h"
#include "files/document.h"   // addinputatom
#include "structure/atomedit.h"   // ATOMBLANKQ
#include "symmetry/gui/cpropsymbasic.h"
#include "output/gui/outlayout.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace guitest;

namespace {

// Queues a handler that keeps the native box it meets alive, so that the next box, which may
// get the same memory, is met as new.
void want(Handler h)
{
    expect([h](Modal& m) {
        if (m.native) g_object_ref(G_OBJECT(m.native));
        h(m);
    });
}

std::string src(const std::string& rel) { return std::string(VELDRIX_SOURCE_DIR) + "/" + rel; }

std::string copyto(const std::string& rel, const std::string& to)
{
    std::ifstream in(src(rel));
    std::stringstream s;
    s << in.rdbuf();
    std::ofstream(to) << s.str();
    return to;
}

std::string title(wxFrame* f) { return f ? f->GetTitle().utf8_string() : std::string(); }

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

// Starts the program's command-line step with the arguments as a shell passes them.
void commandline(std::vector<std::string> args)
{
    std::vector<char*> argv;
    static char prog[] = "wxVeldrix";
    argv.push_back(prog);
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    docommandline(static_cast<int>(args.size()) + 1, argv.data());
    pump(100);
}

// Rock salt in the main window, opened from a vlx file.
void opennacl()
{
    closemain();
    const std::string path = copyto("tests/data/diffraction/nacl.vlx", scratch() + "/nacl.vlx");
    ASSERT_EQ(openvlxfile(path.c_str()), 1);
    newmainwin();
    pump(100);
    ASSERT_NE(mnframe, nullptr);
}

// The powder dialog answered with the input structure and a graph.
void powdergraph()
{
    want(answerDialog("Powder Diffraction", [](wxDialog* d) {
        select(d, 6054, 0);
        select(d, 6053, 1);
    }, wxID_OK));
    menu(mnframe, ID_MF_POWDER);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_POWDER0]);
}

void precessionpattern()
{
    want(answerDialog("Precession Pattern", [](wxDialog* d) { select(d, 6054, 0); }, wxID_OK));
    menu(mnframe, ID_MF_PRECESS);
    ASSERT_TRUE(waitHandled());
    ASSERT_TRUE(mnframe->open[CHILD_PRECESS0]);
}

// The user brings the main window to the front, as a click on it does.
void mainfront()
{
    mnframe->Raise();
    pump(200);
    ASSERT_TRUE(stackedabove(mnframe, mnframe->child[CHILD_POWDER0]));
}

}  // namespace

// wxVeldrix doc.vlx (a relative name from the directory it was started in) and a file manager's
// Open With (an absolute path) open the file as File > Open does; a file that does not read
// says so and opens nothing.
TEST(CommandLine, VlxFileOpensInTheMainWindow)
{
    closemain();
    const std::string dir = scratch();
    const std::string path = copyto("tests/data/diffraction/nacl.vlx", dir + "/doc.vlx");
    char keep[256];
    copystr(keep, startdir);
    snprintf(startdir, 256, "%s", dir.c_str());
    wxgen.modified = true;
    commandline({"doc.vlx"});
    ASSERT_NE(mnframe, nullptr) << "no main window for a vlx file on the command line";
    EXPECT_EQ(title(mnframe), "VELDRIX [doc.vlx]");
    EXPECT_EQ(std::string(wxgen.docpath), path);
    EXPECT_EQ(std::string(wxgen.datadir), dir);
    EXPECT_FALSE(wxgen.modified) << "a file just opened has no unsaved changes";
    EXPECT_GT(bc.inatcnt, 0);
    ASSERT_GT(wxgui.fhist.GetCount(), 0u);
    EXPECT_EQ(wxgui.fhist.GetHistoryFile(0).utf8_string(), path);
    EXPECT_TRUE(unexpected().empty());

    closemain();
    want(answerMessage("File open failed: " + dir + "/gone.vlx", wxID_OK));
    commandline({dir + "/gone.vlx"});
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(mnframe, nullptr);
    copystr(startdir, 256, keep);
}

// A recomputed pattern, and a pattern whose raster file was just chosen, are in front of the
// main window, where the user looks for them.
TEST(PatternWindow, ComesToTheFrontWhenRecomputedAndAfterItsFileChooser)
{
    opennacl();
    powdergraph();
    wxFrame* pow = mnframe->child[CHILD_POWDER0];
    EXPECT_TRUE(stackedabove(pow, mnframe)) << "a new pattern window opens in front";

    mainfront();
    powdergraph();
    EXPECT_TRUE(stackedabove(pow, mnframe)) << "the recomputed pattern stays behind the main window";

    mainfront();
    const std::string file = scratch() + "/pattern.png";
    want(answerDialog("Raster (Bitmap) File - ", [](wxDialog* d) {
        select(d, ID_OUT_RADIO1, 3);
        // A frame whose text can be read (the default 216 x 216 is refused for its text).
        select(d, ID_OUT_UNITS, 0);
        setText(d, ID_RAS_WIDTH, wxT("600"));
        setText(d, ID_RAS_HEIGHT, wxT("400"));
    }, ID_DLG_OK));
    want(chooseFile(file));
    menu(pow, ID_PAT_RASTER);
    ASSERT_TRUE(waitHandled());
    pump(200);
    EXPECT_TRUE(stackedabove(pow, mnframe)) << "the pattern stays behind after the raster file's chooser";

    precessionpattern();
    wxFrame* pre = mnframe->child[CHILD_PRECESS0];
    mnframe->Raise();
    pump(200);
    precessionpattern();
    EXPECT_TRUE(stackedabove(pre, mnframe)) << "the recomputed precession pattern stays behind";
    EXPECT_TRUE(unexpected().empty());
    closemain();
}

// A text window and a pattern window open, closed and opened again keep their size: what is
// stored is the client area they open with, whatever the window manager adds around it.
TEST(WindowSize, TextAndPatternWindowsOpenAtTheSizeTheyClosedWith)
{
    const std::string file = scratch() + "/sizes.vlt";
    std::ofstream(file) << "one line\n";
    _winpos r{60, 60, 700, 462, 0};
    for (int round = 0; round < 3; ++round) {
        bool open = false;
        TextFrame* t = new TextFrame(&r, &open, file.c_str(), iniframe, wxID_ANY, wxT("Sizes"), wxDEFAULT_FRAME_STYLE);
        ASSERT_TRUE(waitFor([t] { return t->IsShownOnScreen(); }));
        pump(300);
        EXPECT_EQ(t->GetClientSize(), wxSize(700, 462)) << "text window, opening " << round + 1;
        t->Close(true);
        ASSERT_TRUE(waitFor([&open] { return !open; }));
        EXPECT_EQ(r.width, 700) << "text window, closing " << round + 1;
        EXPECT_EQ(r.height, 462) << "text window, closing " << round + 1;
    }

    opennacl();
    bc.winrect[WIN_POWDER] = _winpos{80, 80, 700, 462, 0};
    for (int round = 0; round < 3; ++round) {
        powdergraph();
        wxFrame* pow = mnframe->child[CHILD_POWDER0];
        ASSERT_TRUE(waitFor([pow] { return pow->IsShownOnScreen(); }));
        pump(300);
        EXPECT_EQ(pow->GetClientSize(), wxSize(700, 462)) << "powder window, opening " << round + 1;
        pow->Close(true);
        ASSERT_TRUE(waitFor([] { return !mnframe->open[CHILD_POWDER0]; }));
        pump(100);
        EXPECT_EQ(bc.winrect[WIN_POWDER].width, 700) << "powder window, closing " << round + 1;
        EXPECT_EQ(bc.winrect[WIN_POWDER].height, 462) << "powder window, closing " << round + 1;
    }
    closemain();
}

// Closing an edited text window asks "Save changes to file:" over that window, in front of
// a window that covered it (the help viewer, say), so the question is never hidden while the
// program waits for it.
TEST(TextWindow, SaveChangesQuestionBelongsToItsWindowAndIsOnTop)
{
    const std::string file = scratch() + "/asked.vlt";
    std::ofstream(file) << "first line\n";
    _winpos r{100, 100, 500, 300, 0};
    bool open = false;
    TextFrame* t = new TextFrame(&r, &open, file.c_str(), iniframe, wxID_ANY, wxT("Asked"), wxDEFAULT_FRAME_STYLE);
    ASSERT_TRUE(waitFor([t] { return t->IsShownOnScreen(); }));
    wxFrame* cover = new wxFrame(nullptr, wxID_ANY, wxT("Cover"), wxPoint(80, 80), wxSize(600, 400));
    cover->Show(true);
    cover->Raise();
    pump(300);
    ASSERT_TRUE(stackedabove(cover, t)) << "the other window covers the text window";

    t->textctrl->AppendText(wxT("edited\n"));
    t->textctrl->MarkDirty();
    const unsigned long owner = xwindow(t);
    bool asked = false;
    want([&](Modal& m) {
        asked = true;
        EXPECT_EQ(m.kind, Modal::MESSAGE);
        EXPECT_EQ(m.title, "Save changes to file:");
        EXPECT_NE(m.text.find("asked.vlt"), std::string::npos) << m.text;
        EXPECT_EQ(transientof(m.native), owner) << "the question does not belong to its text window";
        EXPECT_TRUE(nativeabove(m.native, cover)) << "the question opens under another window";
        respond(m, wxID_YES);
    });
    t->Close(true);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(asked);
    ASSERT_TRUE(waitFor([&open] { return !open; }));
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "first line\nedited\n") << "Yes saves the text";
    EXPECT_TRUE(seen().size() == 1 && unexpected().empty()) << "asked once";
    cover->Destroy();
    pump(100);
    clearSeen();
}

// Input > Symmetry keeps the atom selected in the main panel: the settings list of the
// space-group dialog has a selection of its own.
TEST(MainPanel, SymmetryDialogsLeaveTheSelectedAtom)
{
    opennacl();
    ASSERT_GE(bc.inatcnt, 2);
    select(mnframe, ID_MP_LIST, 1);
    ASSERT_EQ(bc.isel, 1);
    want(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        wxWindow* l = find(d, ID_SG_LIST);
        ASSERT_NE(l, nullptr);
    }, ID_DLG_OK));
    menu(mnframe, ID_MF_SYMMETRY);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(bc.isel, 1) << "the panel's selected atom moved";
    wxListBox* list = findAs<wxListBox>(mnframe, ID_MP_LIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_TRUE(unexpected().empty());
    closemain();
}

namespace {

// Every label of a window and its children that is a name from the code (a resource id).
void codenames(wxWindow* w, std::vector<std::string>& found)
{
    for (wxWindow* c : w->GetChildren()) {
        const std::string label = c->GetLabel().utf8_string();
        if (label.find("IDC_") != std::string::npos || label.find("IDD_") != std::string::npos) found.push_back(label);
        codenames(c, found);
    }
}

// The label control whose text is text, among w's descendants.
wxWindow* labelled(wxWindow* w, const wxString& text)
{
    for (wxWindow* c : w->GetChildren()) {
        if (dynamic_cast<wxStaticText*>(c) && c->GetLabel() == text) return c;
        if (wxWindow* f = labelled(c, text)) return f;
    }
    return nullptr;
}

}  // namespace

// Expand Layers shows no name from the code, its "Tolerance:" stands in the row of its field
// and the axes in the row of their caption.
TEST(Dialogs, ExpandLayersCaptionsAndTheToleranceBesideItsField)
{
    want(answerDialog("Expand Layers", [](wxDialog* d) {
        std::vector<std::string> names;
        codenames(d, names);
        EXPECT_TRUE(names.empty()) << "shows " << names.front();
        wxWindow* label = labelled(d, wxT("Tolerance:"));
        wxWindow* field = find(d, Cexpand::ID_TOLER);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(field, nullptr);
        const wxRect l = label->GetRect(), f = field->GetRect();
        EXPECT_TRUE(l.GetBottom() >= f.GetTop() && l.GetTop() <= f.GetBottom())
            << "label at y " << l.y << "-" << l.GetBottom() << ", its field at " << f.y << "-" << f.GetBottom();
        EXPECT_LT(l.GetRight(), f.GetLeft()) << "the label stands before its field";
        // The a/b/c choice stands in the row of its caption, after it.
        wxWindow* caption = labelled(d, wxT("Expand on axis:"));
        wxWindow* axes = find(d, Cexpand::ID_AXIS);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(axes, nullptr);
        const wxRect c = caption->GetRect(), a = axes->GetRect();
        const int mid = c.y + c.height / 2;
        EXPECT_TRUE(mid >= a.GetTop() && mid <= a.GetBottom())
            << "caption at y " << c.y << "-" << c.GetBottom() << ", the axes at " << a.y << "-" << a.GetBottom();
        EXPECT_LT(c.GetRight(), a.GetLeft()) << "the caption stands before the axes";
        if (const char* dir = getenv("VELDRIX_SHOTS")) screenshot(d, std::string(dir) + "/expand.png");
    }, ID_DLG_CANCEL));
    Cexpand dlg;
    EXPECT_EQ(dlg.dodialog(nullptr), 0);
    ASSERT_TRUE(waitHandled());
}

// The panel's "File:" line names the file Save As wrote at once, and Edit and Delete are grey
// while there is no atom.
TEST(MainPanel, FileLineAfterSaveAsAndNoEditOrDeleteWithoutAtoms)
{
    opennacl();
    const std::string to = scratch() + "/saved.vlx";
    want(chooseFile(to));
    menu(mnframe, ID_MF_SAVEAS);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(getText(mnframe, ID_MP_PATH).utf8_string(), "File: " + to);

    EXPECT_TRUE(find(mnframe, ID_MP_EDIT)->IsEnabled());
    EXPECT_TRUE(find(mnframe, ID_MP_DELETE)->IsEnabled());
    while (bc.inatcnt > 0) {
        const int before = bc.inatcnt;
        want(answerMessage("Delete input atom (site) ", wxID_YES));
        click(mnframe, ID_MP_DELETE);
        ASSERT_TRUE(waitHandled());
        ASSERT_LT(bc.inatcnt, before);
    }
    EXPECT_FALSE(find(mnframe, ID_MP_EDIT)->IsEnabled()) << "Edit with no atom does nothing";
    EXPECT_FALSE(find(mnframe, ID_MP_DELETE)->IsEnabled()) << "Delete with no atom does nothing";
    EXPECT_TRUE(unexpected().empty());
    closemain();
}

namespace {

// The icon a native message box shows (its icon name), empty for none.
std::string boxicon(void* native)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(native));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!image || !GTK_IS_IMAGE(image) || !gtk_widget_get_visible(image)) return "";
    const gchar* name = nullptr;
    gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
    return name ? name : "";
}

// The width the box's caption needs in the box's own font, bold.
int titlewidth(void* native)
{
    GtkWidget* w = GTK_WIDGET(native);
    PangoLayout* layout = gtk_widget_create_pango_layout(w, gtk_window_get_title(GTK_WINDOW(w)));
    PangoFontDescription* font =
        pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(layout)));
    pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(font);
    g_object_unref(layout);
    return width;
}

}  // namespace

// Message boxes and questions show their whole caption and the toolkit's icon of their kind.
TEST(MessageBoxes, WholeCaptionAndTheIconOfTheirKind)
{
    struct Case { bool question; const char* text; const char* caption; const char* icon; const char* shown = nullptr; };
    const Case cases[] = {
        {true, "a.vlx", "Save changes to file:", "dialog-question"},
        {false, "No atoms", "Message", "dialog-information"},
        {false, "Limit reached for atoms: 5000", "Warning", "dialog-warning"},
        {false, "Printing - file open failed", "Error", "dialog-error"},
        // Errors under the common caption show the error icon and the error caption too: one
        // caption and icon to a kind.
        {false, "File open for write failed: /ro/doc.vlx - Permission denied", "Message", "dialog-error", "Error"},
        {false, "Space-group symbol not found", "Message", "dialog-error", "Error"},
        {false, "The operator lines of this structure do not form a group (some of its operations are missing)",
         "Message", "dialog-error", "Error"},
        {false, POWDER_SMALLFRAME, "Message", "dialog-error", "Error"},
        {false, "Warning: space group does not match axis type", "Message", "dialog-warning", "Warning"},
        {false, "The file gives no symmetry for the input structure - P1 is used", "Message", "dialog-information"},
    };
    int n = 0;
    for (const Case& c : cases) {
        want([&c, &n](Modal& m) {
            EXPECT_EQ(m.kind, Modal::MESSAGE);
            EXPECT_EQ(m.title, c.shown ? c.shown : c.caption) << c.text;
            EXPECT_EQ(boxicon(m.native), c.icon) << c.text;
            GtkWidget* w = GTK_WIDGET(m.native);
            waitFor([w] { return gtk_widget_get_mapped(w); }, 3000);
            pump(200);
            EXPECT_GE(gtk_widget_get_allocated_width(w), titlewidth(m.native) + 60)
                << "the box is too narrow for its caption '" << c.caption << "'";
            if (const char* dir = getenv("VELDRIX_SHOTS")) {
                const std::string cmd = std::string("import -window root '") + dir + "/box" + std::to_string(n) + ".png'";
                if (system(cmd.c_str()) != 0) ADD_FAILURE() << "no screenshot";
            }
            ++n;
            respond(m, c.question ? wxID_NO : wxID_OK);
        });
        if (c.question) EXPECT_EQ(ui().ask(c.text, c.caption, UI_BTN_YES_NO_CANCEL), UI_NO);
        else ui().message(c.text, c.caption);
        ASSERT_TRUE(waitHandled());
    }
    EXPECT_EQ(n, static_cast<int>(sizeof cases / sizeof cases[0]));
}

// "0,1" typed where a number goes is refused with a message, in a dialog (which stays open)
// and in the main panel (which keeps the value it had), never taken as 0.
TEST(NumberFields, DecimalCommaIsRefusedWithAMessage)
{
    opennacl();
    const double x = inat[0][0].xyz[0];
    want(answerDialog("Input Atom Data", [](wxDialog* d) { setText(d, Cinputat::ID_X, wxT("0,1")); }, ID_DLG_OK));
    want(answerMessage("'0,1' is invalid", wxID_OK));
    want(answerDialog("Input Atom Data", [](wxDialog* d) {
        EXPECT_EQ(getText(d, Cinputat::ID_X), wxT("0,1")) << "the dialog stays open with the text";
    }, ID_DLG_CANCEL));
    dlg_atom(0, false, mnframe);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(inat[0][0].xyz[0], x) << "the coordinate was changed";

    const double a = symm[0].cell[0];
    setText(mnframe, ID_MP_A, wxT("0,1"));
    want(answerMessage("'0,1' is invalid", wxID_OK));
    mnframe->panel->setvals();
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(symm[0].cell[0], a) << "the cell edge was taken as 0";
    EXPECT_TRUE(unexpected().empty());
    closemain();
}

namespace {

// Where VELDRIX_SHOTS names a folder, a picture of the screen once the message box is mapped.
void boxshot(Modal& m, const char* name)
{
    GtkWidget* w = GTK_WIDGET(m.native);
    waitFor([w] { return gtk_widget_get_mapped(w); }, 3000);
    pump(300);
    if (const char* dir = getenv("VELDRIX_SHOTS")) {
        const std::string cmd = std::string("import -window root '") + dir + "/" + name + ".png'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << "no screenshot";
    }
}

}  // namespace

// Input Atom Data: after New (the question answered Yes) the Label field has the focus, so the
// next atom is typed into it; OK on a site with no label and type 0 asks, and No keeps the
// dialog open on it.
TEST(Dialogs, AtomDialogFocusesTheLabelAfterNewAndAsksAboutABlankSite)
{
    opennacl();
    const int before = bc.inatcnt;
    const int a = addinputatom();
    ASSERT_GE(a, 0);
    bool asked = false;
    want(answerDialog("Input Atom Data", [](wxDialog* d) {
        setText(d, Cinputat::ID_LABEL, wxT("Al1"));
        setText(d, Cinputat::ID_TYPE, wxT("13"));
    }, Cinputat::ID_NEXT));
    want(answerMessage("Save changes to current atom ?", wxID_YES));
    want(answerDialog("Input Atom Data", [](wxDialog* d) {
        pump(300);
        EXPECT_EQ(wxWindow::FindFocus(), find(d, Cinputat::ID_LABEL)) << "the focus is on the new site's label";
    }, ID_DLG_OK));
    // The new site is blank: OK asks, and No keeps the dialog open on it.
    want([&asked](Modal& m) {
        asked = m.text == ATOMBLANKQ;
        boxshot(m, "atom-blank-question");
        respond(m, wxID_NO);
    });
    want(answerDialog("Input Atom Data", [](wxDialog* d) {
        pump(300);
        EXPECT_TRUE(d->IsModal()) << "No keeps the dialog open";
        EXPECT_EQ(wxWindow::FindFocus(), find(d, Cinputat::ID_LABEL));
        if (const char* dir = getenv("VELDRIX_SHOTS")) screenshot(d, std::string(dir) + "/atom-after-new.png");
    }, ID_DLG_CANCEL));
    dlg_atom(a, true, mnframe);
    ASSERT_TRUE(waitHandled());
    EXPECT_TRUE(asked) << "OK on a blank site asked";
    EXPECT_EQ(bc.inatcnt, before + 1) << "Al1 stored with Yes, the blank site taken back by Cancel";
    EXPECT_STREQ(inat[0][before].label, "Al1");
    closemain();
}

// The panel's cell fields: a = 0 is refused at its field (which shows the kept value again);
// a cell the group's crystal system cannot hold is named, and kept.
TEST(MainPanel, CellFieldsRefuseNoCellAndNameACellThatDoesNotFitTheGroup)
{
    opennacl();
    const double a = symm[0].cell[0];
    setText(mnframe, ID_MP_A, wxT("0"));
    want(answerMessage("The cell edge a must be above 0 - 0 is refused", wxID_OK));
    mnframe->panel->setvals();
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(symm[0].cell[0], a);
    EXPECT_NE(getText(mnframe, ID_MP_A), wxT("0")) << "the field shows the kept value";

    setText(mnframe, ID_MP_GAMMA, wxT("190"));
    want(answerMessage("The cell angle gamma must lie between 0 and 180 degrees", wxID_OK));
    mnframe->panel->setvals();
    ASSERT_TRUE(waitHandled());

    setText(mnframe, ID_MP_A + 1, wxT("5.7"));
    want([](Modal& m) {
        EXPECT_EQ(m.text.rfind("The cell does not fit the cubic space group", 0), 0u) << m.text;
        EXPECT_EQ(m.title, "Warning");
        boxshot(m, "cell-does-not-fit");
        respond(m, wxID_OK);
    });
    mnframe->panel->setvals();
    ASSERT_TRUE(waitHandled());
    EXPECT_DOUBLE_EQ(symm[0].cell[1], 5.7) << "the cell is kept as typed";
    closemain();
}

// Transform opens with the identity for a structure that never had a matrix.
TEST(Dialogs, TransformOpensWithTheIdentityWhereNoMatrixWasStored)
{
    opennacl();
    memset(bc.xmat, 0, sizeof bc.xmat);
    want(answerDialog("Transform", [](wxDialog* d) {
        const char* want[9] = {"1", "0", "0", "0", "1", "0", "0", "0", "1"};
        for (int i = 0; i < 9; ++i) {
            double v = -1;
            ASSERT_TRUE(getText(d, 6031 + i).ToCDouble(&v)) << getText(d, 6031 + i);
            EXPECT_EQ(v, atof(want[i])) << "matrix field " << i;
        }
        if (const char* dir = getenv("VELDRIX_SHOTS")) screenshot(d, std::string(dir) + "/transform-identity.png");
    }, ID_DLG_CANCEL));
    click(mnframe, ID_MP_TRANSFORM);
    ASSERT_TRUE(waitHandled());
    closemain();
}

// The VAZURU question opens over the window it came from, not in the middle of the screen.
TEST(Dialogs, TheVazuruQuestionOpensOverItsWindow)
{
    opennacl();
    mnframe->SetSize(20, 20, 700, 560);
    pump(300);
    const wxRect main = mnframe->GetScreenRect();
    want(answerDialog("", [main](wxDialog* d) {
        pump(300);
        const wxRect r = d->GetScreenRect();
        const wxPoint c(r.x + r.width / 2, r.y + r.height / 2);
        const wxPoint mc(main.x + main.width / 2, main.y + main.height / 2);
        EXPECT_LE(std::abs(c.x - mc.x) + std::abs(c.y - mc.y), 60) << "question at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                      << ", its window at " << main.x << "," << main.y << " " << main.width << "x"
                                      << main.height;
        if (const char* dir = getenv("VELDRIX_SHOTS")) {
            const std::string cmd = std::string("import -window root '") + dir + "/vazuru.png'";
            if (system(cmd.c_str()) != 0) ADD_FAILURE() << "no screenshot";
        }
    }, ID_DLG_CANCEL));
    menu(mnframe, ID_SETTINGS_SAVE);
    ASSERT_TRUE(waitHandled());
    closemain();
}

// The precession window opened from the main window opens again where it was closed.
TEST(PatternWindows, ThePrecessionWindowOpensAgainWhereItWasClosed)
{
    opennacl();
    std::vector<wxPoint> at;
    for (int k = 0; k < 3; ++k) {
        precessionpattern();
        wxWindow* w = mnframe->child[CHILD_PRECESS0];
        ASSERT_NE(w, nullptr);
        waitFor([w] { return gtk_widget_get_mapped(GTK_WIDGET(w->GetHandle())); }, 3000);
        pump(500);
        at.push_back(w->GetPosition());
        w->Close(true);
        waitFor([] { return !mnframe->open[CHILD_PRECESS0]; });
        pump(300);
    }
    EXPECT_EQ(at[1], at[0]) << "the first reopening moved the window";
    EXPECT_EQ(at[2], at[1]);
    ASSERT_TRUE(waitHandled());
    closemain();
}
