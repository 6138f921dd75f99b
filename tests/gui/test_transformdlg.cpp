// The Transform dialog in the real program: a standard matrix picked and Transform pressed
// on rock salt gives the listing in "VELDRIX - Transformed Data"; typed fields survive Invert
// Matrix (also refused on a singular matrix) and Clear; an HKL file re-indexed from the
// dialog, its question on fractional results answered in the toolkit's message box.
#include "tests/gui/support/guitest.h"

#include "files/importback.h"        // limpfile, impbegin
#include "files/importformats.h"     // switchimport
#include "framework/bounded.h"       // copystr
#include "framework/fontlet.h"       // _winpos
#include "framework/gui/textframe.h"
#include "framework/gui/validialog.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"     // deleteinp
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/gui/ctransform.h"
#include "structure/stdmatrix.h"     // SINGULARMATRIX
#include "symmetry/assignsym.h"    // setisyst
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"       // dosggroup
#include "symmetry/symbolshow.h"     // shownsymbol
#include "tests/support/inputsite.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>   // g_object_ref
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace guitest;

namespace {

enum {
    ID_SYMCHOICE = 6054,
    ID_APPLY = 6053,
    ID_ATOMTOL = 6046,
    ID_MATRIX = 6031,
    ID_STDMATRIX = 6051,
    ID_CLEAR = 6050,
    ID_INVERT = 6155,
    ID_HKLBUT = 6052,
    ID_TRANSFORM = 5100
};

double field(wxWindow* d, int id)
{
    double v = NAN;
    getText(d, id).ToCDouble(&v);
    return v;
}

// Rock salt, F m -3 m, in the input record; the listing goes to the scratch directory.
void rocksalt(const std::string& dir)
{
    deleteinp();
    _symm& s = symm[0];
    for (int i = 0; i < 3; ++i) s.cell[i] = 5.64;
    for (int i = 3; i < 6; ++i) s.cell[i] = 90.0 * wxgen.degrad;
    bc.irec = 0;
    setisyst();
    copystr(s.hmsym, "F m -3 m");
    ASSERT_EQ(dosggroup("F m -3 m", 0, 0, true), 0);
    s.symopt = SYMOPT_SPACEGROUP;
    s.matok = 0;
    addinputsite("Na1", 11, 0, 0, 0);
    addinputsite("Cl1", 17, 0.5, 0.5, 0.5);
    copystr(wxgen.docpath, (dir + "/nacl.vlx").c_str());
    copystr(wxgen.docname, "nacl.vlx");
    for (double& t : bc.trns) t = 0.0;
    for (double& t : bc.trnx) t = 0.0;
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    memcpy(bc.xmat, unit, sizeof bc.xmat);
    bc.atomtol = 0.4;
}

// The symmetry of the primitive cell of rock salt for crystal record 1: R -3 m on
// rhombohedral axes.
void primitivesymmetry()
{
    _symm& s = symm[1];
    for (int i = 0; i < 3; ++i) s.cell[i] = 5.64 / std::sqrt(2.0);
    for (int i = 3; i < 6; ++i) s.cell[i] = 60.0 * wxgen.degrad;
    bc.irec = 1;
    setisyst();
    ASSERT_EQ(dosggroup("166:R", 2, 0, true), 0);
    s.symopt = SYMOPT_SPACEGROUP;
    s.matok = 0;
    bc.irec = 0;
}

// Queues a handler for the Transform dialog that runs steps inside its modal loop, after the
// watcher let go of it, so the message boxes the steps open are answered in turn.
void drive(std::function<void(wxDialog*)> steps)
{
    expect([steps](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG);
        EXPECT_EQ(m.title, "Transform");
        wxDialog* d = m.dialog;
        d->CallAfter([d, steps]() { steps(d); });
    });
}

// The watcher tells modal windows apart by address, and a message box or file chooser that
// follows another over the same dialog may be given the address of the one before: it would
// then count as answered already. Keeping every answered native window referenced keeps its
// address taken for the rest of the program.
Handler held(Handler h)
{
    return [h](Modal& m) {
        if (m.native) g_object_ref(m.native);
        h(m);
    };
}

void settle() { pump(100); }

wxWindow* startup() { return frameTitled("VELDRIX Startup Window"); }

class TransformDlg : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        clearSeen();
        dir = scratch();
        rocksalt(dir);
    }
    void TearDown() override
    {
        // Let the watcher see that no window is up: the next dialog may reuse this one's address.
        pump(100);
        EXPECT_TRUE(unexpected().empty()) << unexpected()[0].title << " " << unexpected()[0].text;
        deleteinp();
    }
};

}  // namespace

TEST_F(TransformDlg, FToPGivesTheTransformedDataWindow)
{
    primitivesymmetry();
    const std::string shot = scratch() + "/transform.png";
    drive([shot](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetString(1).utf8_string(), std::string("Use specified symmetry - Space group: ") + shownsymbol(symm[1].hmsym));
        Validialog* v = dynamic_cast<Validialog*>(d);
        EXPECT_EQ(v ? v->helppage.utf8_string() : "", "convert.htm");
        expect(held(answerMessage("Do you want to replace the current matrix with F -> P          ?", wxID_OK)));
        select(d, ID_STDMATRIX, 7);
        settle();
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX + 1), 0.5) << "the fields show the standard matrix";
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX), 0.0);
        select(d, ID_APPLY, 2);
        select(d, ID_SYMCHOICE, 1);
        pump(200);
        EXPECT_TRUE(screenshot(d, shot));
        click(d, ID_TRANSFORM);
    });
    CTransform dlg;
    ASSERT_EQ(dlg.dodialog(startup()), 1);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.newcnt, 2) << "one Na and one Cl unique in the primitive cell";
    EXPECT_EQ(bc.newsym, 0);
    EXPECT_NEAR(symm[1].cell[0], 5.64 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(symm[1].cell[3] / wxgen.degrad, 60.0, 1e-4);

    // What the main panel does with the result: the listing in the transformed-data window.
    bool open = false;
    _winpos pos = {20, 20, 600, 400, 0};
    TextFrame* tf = new TextFrame(&pos, &open, bc.listpath, startup(), wxID_ANY, wxT("VELDRIX - Transformed Data"),
                                  wxDEFAULT_FRAME_STYLE);
    tf->Show();
    tf->Raise();
    pump(1000);
    wxFrame* frame = frameTitled("VELDRIX - Transformed Data");
    ASSERT_NE(frame, nullptr);
    const std::string text = tf->textctrl->GetValue().utf8_string();
    EXPECT_NE(text.find("Transforming all atoms in unit cells"), std::string::npos) << text;
    EXPECT_NE(text.find("    0.000     0.500     0.500"), std::string::npos) << "the F -> P matrix";
    frame->Close(true);
    pump(200);
    EXPECT_FALSE(open);
}

TEST_F(TransformDlg, TypedFieldsSurviveInvertAndClear)
{
    symm[1].symopt = SYMOPT_SPACEGROUP;
    copystr(symm[1].hmsym, "P 4/m m m");
    drive([](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetString(1), wxT("Use specified symmetry - Space group: P 4/m m m"));

        setText(d, ID_ATOMTOL, wxT("0.7"));
        for (int i = 0; i < 9; ++i) setText(d, ID_MATRIX + i, wxT("1"));
        expect(held(answerMessage("Do you want to invert the transformation matrix?", wxID_OK)));
        expect(held(answerMessage(SINGULARMATRIX, wxID_OK)));
        click(d, ID_INVERT);
        settle();
        EXPECT_DOUBLE_EQ(field(d, ID_ATOMTOL), 0.7);
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX + 4), 1.0) << "a singular matrix is kept as typed";

        setText(d, ID_MATRIX, wxT("2"));
        setText(d, ID_MATRIX + 4, wxT("4"));
        for (int i : {1, 2, 3, 5, 6, 7}) setText(d, ID_MATRIX + i, wxT("0"));
        expect(held(answerMessage("invert the transformation matrix", wxID_OK)));
        click(d, ID_INVERT);
        settle();
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX), 0.5);
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX + 4), 0.25);
        EXPECT_DOUBLE_EQ(field(d, ID_ATOMTOL), 0.7);

        expect(held(answerMessage("clear the conversion matrix", wxID_OK)));
        click(d, ID_CLEAR);
        settle();
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX), 1.0);
        EXPECT_DOUBLE_EQ(field(d, ID_ATOMTOL), 0.7) << "typed before Clear, kept by it";
        EXPECT_EQ(r->GetString(1), wxT("Use specified symmetry - Space group: F m -3 m"))
            << "the new record is a copy of the old one";
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
    // What the commands stored stays after Cancel.
    EXPECT_EQ(bc.atomtol, 0.7);
    EXPECT_EQ(bc.xmat[0], 1.0);
    EXPECT_STREQ(symm[1].hmsym, "F m -3 m");
    EXPECT_EQ(bc.newcnt, 0);
}

// A third as the matrix fields show it ("0.333333", and with its sign) is seen whole: each
// field is wider than its text with the field's margins.
TEST_F(TransformDlg, MatrixFieldsShowThirdsWhole)
{
    const double third[9] = {2.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, -2.0 / 3, 1.0 / 3};
    memcpy(bc.xmat, third, sizeof bc.xmat);
    drive([](wxDialog* d) {
        for (int i = 0; i < 9; ++i) {
            wxTextCtrl* t = findAs<wxTextCtrl>(d, ID_MATRIX + i);
            ASSERT_NE(t, nullptr);
            const wxString text = t->GetValue();
            // GTK draws an entry's text inside a frame and padding of about 8 pixels a side.
            const int need = std::max(t->GetTextExtent(text).GetWidth(), t->GetTextExtent(wxT("-0.333333")).GetWidth()) + 16;
            EXPECT_GE(t->GetSize().GetWidth(), need) << "field " << i << " cuts " << text;
        }
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
}

TEST_F(TransformDlg, ReindexAnHklFile)
{
    const std::string in = dir + "/in.hkl", out = dir + "/out.hkl";
    std::ofstream(in) << "   1   0   0  125.3   2.1\n   1   1   1   88.0   1.5\n";
    drive([in, out](wxDialog* d) {
        expect(held(answerMessage("F -> P", wxID_OK)));
        select(d, ID_STDMATRIX, 7);
        settle();
        expect(held(chooseFile(in)));
        expect(held(chooseFile(out)));
        // 1 0 0 comes out as 0 1/2 1/2: asked once what the lines are, then told what was scaled.
        expect(held(answerMessage("Line 1 has fractional indices in the new cell", wxID_YES)));
        expect(held(answerMessage("1 line(s) had fractional indices in the new cell and were scaled", wxID_OK)));
        click(d, ID_HKLBUT);
        EXPECT_TRUE(waitHandled());
        settle();
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(readWholeFile(out), "0 1 1 125.3 2.1\n1 1 1 88.0 1.5\n");
}

// Enter at the question on fractional results is No: the lines are reflections, and the one
// without integer indices in the new cell is left out, not scaled into another reflection.
TEST_F(TransformDlg, EnterAtTheFractionalQuestionLeavesReflectionsOut)
{
    const std::string in = dir + "/in.hkl", out = dir + "/out.hkl";
    std::ofstream(in) << "   1   0   0  125.3   2.1\n   1   1   1   88.0   1.5\n";
    drive([in, out](wxDialog* d) {
        expect(held(answerMessage("F -> P", wxID_OK)));
        select(d, ID_STDMATRIX, 7);
        settle();
        expect(held(chooseFile(in)));
        expect(held(chooseFile(out)));
        expect(held([](Modal& m) {
            EXPECT_NE(m.text.find("Line 1 has fractional indices in the new cell"), std::string::npos) << m.text;
            gtk_window_activate_default(GTK_WINDOW(m.native));   // the Enter key's answer
        }));
        expect(held(answerMessage("1 reflection(s) have fractional indices in the new cell and were left out", wxID_OK)));
        click(d, ID_HKLBUT);
        EXPECT_TRUE(waitHandled());
        settle();
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(readWholeFile(out), "1 1 1 88.0 1.5\n");
}

// Without a group for the new cell the second symmetry item would make it P 1 as the first does:
// it is disabled (the first chosen in its place, the box as high as with it), and is enabled
// and chosen once the symmetry button gives the new cell a group.
TEST_F(TransformDlg, SymmetryButtonSetsTheNewRecord)
{
    symm[1].symopt = SYMOPT_NONE;
    symm[1].nsym = 0;
    copystr(symm[1].hmsym, "");
    copystr(symm[0].hmsym, "F m -3 m");
    bc.newsym = 0;   // the second item chosen, as the dialog opens by default
    const char* shots = getenv("VELDRIX_SHOTS");
    const std::string dir = shots && *shots ? std::string(shots) : scratch();
    drive([dir](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        pump(200);
        EXPECT_FALSE(r->IsItemEnabled(1)) << "no group for the new cell yet: no second P 1";
        EXPECT_TRUE(r->IsItemShown(1)) << "disabled, not hidden: the layout stays";
        EXPECT_TRUE(r->IsItemEnabled(0));
        EXPECT_TRUE(r->IsItemEnabled(2));
        EXPECT_EQ(r->GetSelection(), 0) << "P1, what the transformation would run in, shown chosen";
        const wxSize before = d->GetClientSize();
        EXPECT_TRUE(screenshot(d, dir + "/transform-no-group.png"));
        // No option chosen for the new record: the option dialog, then the P1 question.
        expect(answerDialog("Symmetry Option", nullptr, wxID_CANCEL));
        expect(held(answerMessage("do you want to select space group P1 ?", wxID_YES)));
        click(d, 6007);
        settle();
        EXPECT_TRUE(r->IsItemEnabled(1));
        EXPECT_EQ(r->GetString(1), wxT("Use specified symmetry - Space group: P 1"));
        EXPECT_EQ(r->GetSelection(), 1) << "the group just set is the one used";
        EXPECT_EQ(d->GetClientSize(), before) << "the buttons stay where they were";
        pump(200);
        EXPECT_TRUE(screenshot(d, dir + "/transform-group-set.png"));
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.irec, 0) << "the input record is current again";
    EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP);
    EXPECT_STREQ(symm[0].hmsym, "F m -3 m") << "the input record is not touched";
}

// The symmetry choice answers the arrow keys as every radio group of the toolkit does: Down
// and Up choose the item they move to, so a keyboard-only user transforms with the symmetry
// the dialog shows chosen.
TEST_F(TransformDlg, ArrowKeysChooseTheSymmetry)
{
    primitivesymmetry();   // a group for the new cell: all three items shown
    bc.newsym = -1;   // "No symmetry - space group P1" chosen
    const char* dir = getenv("VELDRIX_SHOTS");
    const std::string shot = (dir && *dir ? std::string(dir) : scratch()) + "/transform-after-down.png";
    drive([shot](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->GetSelection(), 0);
        // The keys go through the X server as a user's do. The radio box's own key handler
        // takes them (they never reach the program as key events, which typeInto waits for),
        // so they are sent once the dialog is active with the focus in the box.
        r->SetFocus();
        ASSERT_TRUE(waitFor([d] {
            if (!d->IsActive()) d->Raise();
            return d->IsActive() && focusedid(d) == ID_SYMCHOICE;
        }, 15000)) << "the symmetry choice never had the focus";
        pump(200);
        struct Step { int key; int want; const char* note; };
        const Step steps[] = {
            {WXK_DOWN, 1, "Down chooses the second item"},
            {WXK_DOWN, 2, "and the third"},
            {WXK_UP, 1, "Up goes back"},
        };
        for (const Step& s : steps) {
            wxUIActionSimulator sim;
            ASSERT_TRUE(sim.Char(s.key)) << s.note;
            waitFor([r, &s] { return r->GetSelection() == s.want; }, 3000);
            EXPECT_EQ(r->GetSelection(), s.want) << s.note;
            if (&s == &steps[0]) {
                pump(200);
                EXPECT_TRUE(screenshot(d, shot));
            }
        }
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
}

// OK on fields the user did not edit stores the values they were given, to the last digit:
// "Hex -> Rhomb" runs with thirds, not with the six digits its fields show; a field typed
// over stores what was typed.
TEST_F(TransformDlg, UneditedMatrixFieldsKeepTheirExactValues)
{
    bc.applymode = 0;   // the translation only: the matrix is what is checked
    drive([](wxDialog* d) {
        expect(held(answerMessage("Hex -> Rhomb", wxID_OK)));
        select(d, ID_STDMATRIX, 2);
        settle();
        EXPECT_EQ(getText(d, ID_MATRIX), wxT("0.666667"));
        setText(d, ID_MATRIX + 8, wxT("0.25"));
        click(d, ID_TRANSFORM);
    });
    CTransform dlg;
    dlg.dodialog(startup());
    EXPECT_TRUE(waitHandled());
    const double t = 1.0 / 3.0;
    const double want[9] = {2 * t, t, t, -t, t, t, -t, -2 * t, 0.25};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bc.xmat[i], want[i]) << "matrix element " << i;
}

// Without a group for the new cell, Transform with the dialog as it opens takes the first item,
// the one it shows chosen, and runs in P 1.
TEST_F(TransformDlg, DisabledSecondSymmetryItemIsNotTaken)
{
    symm[1].symopt = SYMOPT_NONE;
    symm[1].nsym = 0;
    copystr(symm[1].hmsym, "");
    bc.newsym = 0;
    bc.applymode = 1;
    drive([](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSelection(), 0);
        click(d, ID_TRANSFORM);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 1);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.newsym, -1) << "the item shown is the item taken";
    EXPECT_EQ(bc.newcnt, 2);
    EXPECT_STREQ(symm[1].hmsym, "P1");
    EXPECT_EQ(symm[1].nsym, 1);
}

// The finder runs on whole cells only: with "Input atoms only" chosen its item is disabled and
// the choice moves to the group of the new record, which that run keeps; with whole cells again
// it is offered, and Transform takes the item shown.
TEST_F(TransformDlg, FinderItemOnlyWithWholeCells)
{
    primitivesymmetry();   // a group for the new cell
    bc.newsym = 1;         // the finder chosen
    bc.applymode = 2;
    drive([](wxDialog* d) {
        wxRadioBox* r = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSelection(), 2);
        EXPECT_TRUE(r->IsItemEnabled(2));
        select(d, ID_APPLY, 1);
        settle();
        EXPECT_FALSE(r->IsItemEnabled(2)) << "no finder for the input atoms";
        EXPECT_EQ(r->GetSelection(), 1) << "the new record's group, which the run keeps";
        select(d, ID_APPLY, 2);
        settle();
        EXPECT_TRUE(r->IsItemEnabled(2));
        select(d, ID_APPLY, 1);
        settle();
        click(d, ID_TRANSFORM);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 1);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.newsym, 0) << "the item shown is the item taken";
    EXPECT_EQ(bc.applymode, 1);
    bc.applymode = 2;
}

// "Numbers after decimal" is a setting of the listings and of every later CIF export: the dialog
// says so beside it, and a count past what a double carries is refused naming the limit.
TEST_F(TransformDlg, NumbersAfterDecimalSayWhatTheySet)
{
    const char* shots = getenv("VELDRIX_SHOTS");
    const std::string dir = shots && *shots ? std::string(shots) : scratch();
    const std::string shot = dir + "/transform-decimals.png", boxshot = dir + "/transform-decimals-refused.png";
    const int keep = bc.ndec;
    drive([shot, boxshot](wxDialog* d) {
        wxStaticText* note = findAs<wxStaticText>(d, 6016);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetLabel(), wxT("The decimals hold for the listings and every later CIF export (4 to 15)."));
        EXPECT_TRUE(note->IsShownOnScreen());
        setText(d, 6013, wxT("50"));
        pump(200);
        EXPECT_TRUE(screenshot(d, shot));
        expect(held([boxshot](Modal& m) {
            EXPECT_EQ(m.text, "Value of 50 is higher than limit of 15 in the field 'Numbers after decimal': it takes 4 "
                              "to 15 decimals (fewer lose the precision of the coordinates, more show only the noise "
                              "of their binary form)");
            pump(300);
            // The message box over the dialog, as the X server shows it.
            EXPECT_EQ(system(("import -window root '" + boxshot + "' 2>/dev/null").c_str()), 0);
            respond(m, wxID_OK);
        }));
        click(d, ID_TRANSFORM);
        settle();
        // No decimals put every atom on 0 or 1: refused as well.
        setText(d, 6013, wxT("0"));
        expect(held(answerMessage("Value of 0 is lower than limit of 4 in the field 'Numbers after decimal'", wxID_OK)));
        click(d, ID_TRANSFORM);
        settle();
        setText(d, 6013, wxT("15"));
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.ndec, keep) << "refused: the setting is not changed";
}

// A field typed with no number is refused with a message that names the field.
TEST_F(TransformDlg, AnInvalidNumberNamesItsField)
{
    drive([](wxDialog* d) {
        setText(d, ID_ATOMTOL, wxT("abc"));
        expect(held(answerMessage("'abc' is invalid in the field 'Tolerance (A)'", wxID_OK)));
        click(d, ID_TRANSFORM);
        settle();
        setText(d, ID_ATOMTOL, wxT("0.4"));
        setText(d, ID_MATRIX + 5, wxT("x"));
        expect(held(answerMessage("'x' is invalid in the field 'b (new) from c (old)'", wxID_OK)));
        click(d, ID_TRANSFORM);
        settle();
        // An emptied field is no 0 taken without a word: it is refused, named.
        setText(d, ID_MATRIX + 5, wxT(""));
        expect(held(answerMessage("'' is invalid in the field 'b (new) from c (old)'", wxID_OK)));
        click(d, ID_TRANSFORM);
        settle();
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
}

// The questions of the dialog (OK and Cancel) show the question icon.
TEST_F(TransformDlg, QuestionsShowTheQuestionIcon)
{
    drive([](wxDialog* d) {
        expect(held([](Modal& m) {
            EXPECT_EQ(m.kind, Modal::MESSAGE);
            GtkWidget* image = nullptr;
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(m.native));
            G_GNUC_END_IGNORE_DEPRECATIONS
            const gchar* name = nullptr;
            if (image && GTK_IS_IMAGE(image)) gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
            EXPECT_STREQ(name ? name : "", "dialog-question") << m.text;
            respond(m, wxID_CANCEL);
        }));
        click(d, ID_INVERT);
        settle();
        click(d, wxID_CANCEL);
    });
    CTransform dlg;
    EXPECT_EQ(dlg.dodialog(startup()), 0);
    EXPECT_TRUE(waitHandled());
}

// Transform of whole cells with no atoms says so once, not three times.
TEST_F(TransformDlg, NoAtomsIsSaidOnce)
{
    deleteinp();
    bc.applymode = 2;
    drive([](wxDialog* d) {
        expect(held(answerMessage("WARNING - no input atoms", wxID_OK)));
        click(d, ID_TRANSFORM);
    });
    CTransform dlg;
    dlg.dodialog(startup());
    EXPECT_TRUE(waitHandled());
    pump(1500);   // a second box would be met by now, and closed as unexpected
    int boxes = 0;
    for (const Modal& m : seen()) boxes += m.kind == Modal::MESSAGE;
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(unexpected().empty()) << unexpected()[0].text;
    clearSeen();
}

// A PDB entry with a 200 A CRYST1 cell and no SCALE records, imported with Yes to the
// conversion question: the dialog opens with "Input atoms only" and Transform gives the
// crystal at once. Full unit cells would repeat the three sites of the 1 A Cartesian cube at
// every whole Angstrom: they are refused with the mode the conversion takes, the dialog stays
// open, and the crystal and its listing stay.
TEST_F(TransformDlg, PdbConversionGivesTheCrystalAndFullCellsAreRefused)
{
    deleteinp();
    const std::string pdb = dir + "/cube200.pdb";
    {
        std::ofstream out(pdb);
        out << "CRYST1  200.000  200.000  200.000  90.00  90.00  90.00 P 1           1\n"
               "ATOM      1  CA  GLY A   1      10.000  20.000  30.000  1.00 20.00           C\n"
               "ATOM      2  N   GLY A   1      11.000  21.000  31.500  1.00 20.00           N\n"
               "ATOM      3  O   GLY A   1      12.500  19.000  29.000  1.00 20.00           O\n"
               "END\n";
    }
    copystr(wxgen.imppath, pdb.c_str());
    impbegin();
    limpfile = fopen(pdb.c_str(), "r");
    ASSERT_NE(limpfile, nullptr);
    expect(held(answerMessage("Atoms in Cartesian axes (Angstrom); CRYST1 gives the crystal's cell a = 200", wxID_OK)));
    expect(held(answerMessage("Set up transformation matrix for Cartesian-crystal conversion?", wxID_YES)));
    bc.newsym = 0;   // as every new structure starts (clearstructurejob)
    ASSERT_EQ(switchimport(15, true), 1);
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    EXPECT_TRUE(waitHandled());
    copystr(wxgen.docpath, (dir + "/cube200.vlx").c_str());
    copystr(wxgen.docname, "cube200.vlx");

    drive([](wxDialog* d) {
        wxRadioBox* apply = findAs<wxRadioBox>(d, ID_APPLY);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->GetSelection(), 1) << "Input atoms only";
        wxRadioBox* sym = findAs<wxRadioBox>(d, ID_SYMCHOICE);
        ASSERT_NE(sym, nullptr);
        EXPECT_TRUE(sym->IsItemEnabled(1));
        EXPECT_EQ(sym->GetSelection(), 1) << "the CRYST1 group, which the run takes, shown chosen";
        EXPECT_EQ(sym->GetString(1), wxT("Use specified symmetry - Space group: P 1"));
        EXPECT_EQ(getText(d, ID_MATRIX + 1).utf8_string(), "0") << "cos 90 x 200 shows as 0";
        EXPECT_DOUBLE_EQ(field(d, ID_MATRIX), 200.0);
        click(d, ID_TRANSFORM);
    });
    {
        CTransform dlg;
        ASSERT_EQ(dlg.dodialog(startup()), 1);
    }
    EXPECT_TRUE(waitHandled());
    ASSERT_EQ(bc.newcnt, 3);
    EXPECT_NEAR(inat[1][0].xyz[0], 0.05, 1e-12);
    EXPECT_NEAR(inat[1][1].xyz[2], 0.1575, 1e-12);
    EXPECT_NEAR(symm[1].cell[0], 200.0, 1e-9);

    const std::string listing = readWholeFile(bc.listpath);
    const char* shots = getenv("VELDRIX_SHOTS");
    const std::string shot = (shots && *shots ? std::string(shots) : scratch()) + "/transform-cartesian-full-cells.png";
    drive([shot](wxDialog* d) {
        select(d, ID_APPLY, 2);
        settle();
        expect(held([shot](Modal& m) {
            EXPECT_EQ(m.kind, Modal::MESSAGE);
            EXPECT_NE(m.text.find("Cartesian axes"), std::string::npos) << m.text;
            EXPECT_NE(m.text.find("\"Input atoms only\""), std::string::npos) << m.text;
            pump(300);
            const std::string cmd = "import -window root '" + shot + "' 2>/dev/null";
            EXPECT_EQ(system(cmd.c_str()), 0) << "screenshot of the refusal";
            respond(m, wxID_OK);
        }));
        click(d, ID_TRANSFORM);
        settle();
        click(d, wxID_CANCEL);
    });
    {
        CTransform dlg;
        EXPECT_EQ(dlg.dodialog(startup()), 0) << "the refusal keeps the dialog open";
    }
    EXPECT_TRUE(waitHandled());
    EXPECT_EQ(bc.newcnt, 3) << "the crystal made before stays";
    EXPECT_EQ(readWholeFile(bc.listpath), listing) << "and so does its listing";
}

// No to "Very many positions" is a run that did not happen: the dialog stays open for other
// settings, and the transformed structure and the listing of the run before stay, so what the
// main window offers of the transformed structure is what the listing shows.
TEST_F(TransformDlg, NoToVeryManyPositionsKeepsTheRunBefore)
{
    auto full = [](int n) {
        return [n](wxDialog* d) {
            select(d, ID_APPLY, 2);
            select(d, ID_SYMCHOICE, 0);
            const wxString e = wxString::Format("%d", n);
            for (int i = 0; i < 9; ++i) setText(d, ID_MATRIX + i, i % 4 == 0 ? e : wxString(wxT("0")));
            settle();
        };
    };
    drive([full](wxDialog* d) {
        full(2)(d);
        click(d, ID_TRANSFORM);
    });
    {
        CTransform dlg;
        ASSERT_EQ(dlg.dodialog(startup()), 1);
    }
    EXPECT_TRUE(waitHandled());
    ASSERT_EQ(bc.newcnt, 64);
    const std::vector<_atrec> before(inat[1], inat[1] + bc.newcnt);
    const std::string listing = readWholeFile(bc.listpath);
    ASSERT_NE(listing.find("Symmetry-unique atoms in new unit cell"), std::string::npos);

    drive([full](wxDialog* d) {
        full(60)(d);
        expect(held([](Modal& m) {
            EXPECT_EQ(m.title, "Very many positions");
            EXPECT_EQ(m.text.rfind("Full unit cells: the new cell would hold 1,728,000 positions (8 from the old cell, "
                                   "each repeated 216,000 times)", 0), 0u) << m.text;
            respond(m, wxID_NO);
        }));
        click(d, ID_TRANSFORM);
        settle();
        click(d, wxID_CANCEL);
    });
    {
        CTransform dlg;
        EXPECT_EQ(dlg.dodialog(startup()), 0) << "No keeps the dialog open";
    }
    EXPECT_TRUE(waitHandled());
    ASSERT_EQ(bc.newcnt, 64);
    for (int i = 0; i < bc.newcnt; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(inat[1][i].xyz[j], before[i].xyz[j]) << "atom " << i + 1;
    EXPECT_NEAR(symm[1].cell[0], 11.28, 1e-9) << "the new record of the run before";
    EXPECT_EQ(readWholeFile(bc.listpath), listing);
}
