// The structure editing dialogs as a user drives them: the atom dialog with its occupant
// dialog, the title and axes dialog, the bond dialog and the layer-expansion dialog, each
// filled through its controls and closed with its buttons, checked against what is stored.
#include "tests/gui/support/guitest.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/expand.h"
#include "structure/gui/ccoord.h"
#include "structure/gui/cexpand.h"
#include "structure/gui/cinputat.h"
#include "structure/gui/csubat.h"
#include "structure/gui/ctlxdlg.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/sgrecord.h"
#include "tests/support/inputsite.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace guitest;

namespace {

const double DEG = M_PI / 180.0;   // the program's degrees to radians

// Each test queues its handlers with expect in the order the windows will open, then calls
// dodialog, which comes back only when the dialog has closed, so the whole session must be queued
// beforehand. A press that leaves a dialog open, such as Add or Next, uses up one handler, and the
// same dialog then goes to the next. The dialogs work on the globals bc, symm and inat, so the
// checks read those directly, and SetUp has to put them back to a known state.
class StructDlgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The watcher knows a window by its address: let it see that the last dialog is gone
        // before a new one (perhaps at the same stack address) opens.
        pump(100);
        // The old model goes first, then the cubic cell and the title are set. Tests that press
        // Cancel rely on this title still being there afterwards.
        deleteinp();
        clearSeen();
        setcell(5.64, 5.64, 5.64, 90, 90, 90);
        copystr(bc.title, "test structure");
    }
    void TearDown() override
    {
        EXPECT_EQ(pending(), 0u) << "a queued handler never met its window";
        // The first entry is indexed only when the expectation fails, because the streamed text is
        // not evaluated on success. An empty list is therefore not read out of range.
        EXPECT_TRUE(unexpected().empty()) << "unexpected window: " << unexpected()[0].title << " " << unexpected()[0].text;
        deleteinp();
    }
    // Angles come in as degrees and are stored in radians, so 90 becomes about 1.5708. The call
    // leaves bc.irec at 0; a test that needs another record selected must set it afterwards, as
    // the bond dialog test does.
    static void setcell(double a, double b, double c, double al, double be, double ga)
    {
        const double v[6] = {a, b, c, al * DEG, be * DEG, ga * DEG};
        for (int i = 0; i < 6; ++i) symm[0].cell[i] = v[i];
        bc.irec = 0;
        setisyst();
    }
    // Returns true only when dosggroup reports 0. The symmetry option and matok are set whatever
    // the outcome, so a caller has to check the result before it relies on the group. Like
    // setcell, it leaves record 0 selected.
    static bool setgroup(const char* hm)
    {
        bc.irec = 0;
        copystr(symm[0].hmsym, hm);
        symm[0].symsrc = 0;
        const int rc = dosggroup(hm, 0, 0, true);
        symm[0].symopt = SYMOPT_SPACEGROUP;
        symm[0].matok = 0;
        return rc == 0;
    }
    // An input site with one occupant of its own label, as an import leaves it.
    static _atrec& addsite(const char* label, int type, double x, double y, double z)
    {
        return addinputsite(label, type, x, y, z);
    }
    // What the main panel's Add does before it opens the dialog.
    static _atrec& appendblank()
    {
        // Growth is asked for one slot early, so a spare slot remains after the append: with room
        // for 20, a count of 18 goes straight in, while a count of 19 first asks for 40. The array
        // pointer is replaced by what malgen returns, so references to atoms taken before this
        // call may no longer be valid.
        if (bc.inatcnt + 1 >= bc.inatcap)
            inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, bc.inatcap + 20));
        _atrec& a = inat[0][bc.inatcnt++];
        memset(&a, 0, sizeof a);
        // After the memset this would be 0, but an atom without a temperature factor carries -1.
        // The dialog test expects to see -1 for a fresh atom and to find it stored when nothing
        // else is typed.
        a.itf = -1;
        return a;
    }
    // Builds a handler that fills the dialog and then presses the given button. The callback is
    // captured by value, so it outlives the expect statement. If a message box turns up instead,
    // the assertion leaves the handler before the dialog pointer is used, and nothing is pressed.
    // Unlike answerDialog, it does not check the title.
    static Handler fill(const std::function<void(wxDialog*)>& f, int press)
    {
        return [f, press](Modal& m) {
            ASSERT_EQ(m.kind, Modal::DIALOG) << m.title << " " << m.text;
            f(m.dialog);
            respond(m, press);
        };
    }
    // The numbers go through %g, which keeps six significant digits. Coordinates such as 0.125
    // survive that exactly; a longer value would reach the dialog rounded, and an exact comparison
    // afterwards would fail.
    static void position(wxDialog* d, const char* label, int type, double x, double y, double z)
    {
        setText(d, Cinputat::ID_LABEL, label);
        setText(d, Cinputat::ID_TYPE, wxString::Format("%d", type));
        setText(d, Cinputat::ID_X, wxString::Format("%g", x));
        setText(d, Cinputat::ID_Y, wxString::Format("%g", y));
        setText(d, Cinputat::ID_Z, wxString::Format("%g", z));
    }
    // A null label leaves the field as the dialog filled it, which lets a test check that the
    // occupant takes over the atom's label.
    static void occupant(wxDialog* d, const char* label, int type, const char* elem, double sof)
    {
        if (label) setText(d, Csubat::ID_LABEL, label);
        setText(d, Csubat::ID_TYPE, wxString::Format("%d", type));
        setText(d, Csubat::ID_ELEM, elem);
        setText(d, Csubat::ID_SOF, wxString::Format("%g", sof));
    }
    // Types text one character at a time, as the keyboard does.
    static void type(wxDialog* d, int id, const std::string& text)
    {
        // Characters are added after whatever the field holds, so callers empty it with setText
        // first. A missing control ends only this helper, with a recorded failure, and the calling
        // handler carries on.
        wxTextCtrl* t = findAs<wxTextCtrl>(d, id);
        ASSERT_NE(t, nullptr);
        for (char c : text) t->AppendText(wxString(c));
    }
    static int rows(wxDialog* d)
    {
        wxListBox* l = findAs<wxListBox>(d, Cinputat::ID_LIST);
        // A dialog without the list gives -1, which no expected row count matches, so the check
        // fails instead of reading a null pointer.
        return l ? static_cast<int>(l->GetCount()) : -1;
    }
    static std::string readfile(const std::string& path)
    {
        // A file that cannot be opened gives an empty string, so the searches on the text fail as
        // ordinary expectations.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

// One dodialog call covers three atoms. Add opens the occupant dialog and comes back to the same
// atom; Next asks whether to save and then moves to a new blank atom; OK stores the last one and
// closes. The queue below follows exactly that sequence, so a step added to the dialog needs its
// handler at the matching place.
TEST_F(StructDlgs, ThreeAtomsWithNextOneSharedOneAnisotropic)
{
    const int first = bc.inatcnt;
    appendblank();
    std::string shot = scratch() + "/inputat.png";
    // Atom 1: isotropic B, two occupants added through the occupant dialog.
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(getText(d, Cinputat::ID_HEAD), wxT("Add input atom (site) no. 1"));
        EXPECT_EQ(getText(d, Cinputat::ID_NEXT), wxT("New"));
        position(d, "Na1", 1, 0.1, 0.2, 0.3);
        setText(d, Cinputat::ID_ITF, "6");
        setText(d, Cinputat::ID_T11, "1.25");
    }, Cinputat::ID_ADD));
    expect(answerDialog("Atom Sharing a Site", [](wxDialog* d) {
        EXPECT_EQ(getText(d, Csubat::ID_HEAD), wxT("Site occupant no. 1"));
        EXPECT_EQ(getText(d, Csubat::ID_LABEL), wxT("Na1")) << "the first occupant starts from the typed label";
        occupant(d, nullptr, 1, "Na", 0.6);
    }, wxID_OK));
    expect(fill([](wxDialog* d) { EXPECT_EQ(rows(d), 1); }, Cinputat::ID_ADD));
    expect(answerDialog("Atom Sharing a Site", [](wxDialog* d) { occupant(d, "K1", 2, "K", 0.4); }, wxID_OK));
    // The path is captured by reference, which works because the handler runs inside dodialog,
    // while the local string still exists.
    expect(fill([&shot](wxDialog* d) {
        EXPECT_EQ(rows(d), 2);
        EXPECT_EQ(getText(d, Cinputat::ID_LABEL), wxT("Na1"));
        EXPECT_TRUE(screenshot(d, shot));
    }, Cinputat::ID_NEXT));
    expect(answerMessage("Save changes to current atom ?", wxID_YES));
    // Atom 2: anisotropic U.
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(getText(d, Cinputat::ID_HEAD), wxT("Add input atom (site) no. 2"));
        EXPECT_EQ(getText(d, Cinputat::ID_ITF), wxT("-1"));
        position(d, "Cl1", 3, 0.5, 0.5, 0.5);
        setText(d, Cinputat::ID_ITF, "8");
        const char* v[6] = {"0.011", "0.001", "0.022", "0.002", "0.033", "0.003"};   // (11) (12) (22) (13) (33) (23)
        for (int i = 0; i < 6; ++i) setText(d, Cinputat::ID_T11 + i, v[i]);
    }, Cinputat::ID_NEXT));
    expect(answerMessage("Save changes to current atom ?", wxID_YES));
    // Atom 3: no temperature factor, a vector; OK.
    expect(fill([](wxDialog* d) {
        position(d, "O1", 4, 0.25, 0.75, 0.125);
        check(d, Cinputat::ID_VECTOR, true);
        setText(d, Cinputat::ID_VZ, "1.5");
        setText(d, Cinputat::ID_VLEN, "2");
    }, wxID_OK));

    Cinputat dlg;
    // The second argument is 1 for an atom that has just been appended and 0 for revising a stored
    // one. The blank atom already counts, so two presses of Next bring the total to first + 3, and
    // the selection is the zero-based index of the last, first + 2.
    ASSERT_EQ(dlg.dodialog(first, 1, nullptr), 1);
    ASSERT_TRUE(waitHandled());
    ASSERT_EQ(bc.inatcnt, first + 3);
    EXPECT_EQ(bc.isel, first + 2);

    const _atrec& na = inat[0][first];
    EXPECT_STREQ(na.label, "Na1");
    EXPECT_EQ(na.itf, 6);
    EXPECT_DOUBLE_EQ(na.tiso, 1.25);
    EXPECT_DOUBLE_EQ(na.taniso[0], 1.25);
    ASSERT_EQ(na.nsub, 2);
    EXPECT_STREQ(na.sub[0].elem, "Na");
    EXPECT_DOUBLE_EQ(na.sub[0].sof, 0.6);
    EXPECT_STREQ(na.sub[1].label, "K1");
    EXPECT_STREQ(na.sub[1].elem, "K");
    EXPECT_DOUBLE_EQ(na.sub[1].sof, 0.4);

    const _atrec& cl = inat[0][first + 1];
    EXPECT_STREQ(cl.label, "Cl1");
    EXPECT_EQ(cl.itype, 3);
    EXPECT_EQ(cl.itf, 8);
    // The controls and the record use different orders. The second field, 0.001, is the (12) term
    // and lands in taniso[3], while the third field, 0.022, is (22) and lands in taniso[1].
    // Copying the fields straight across would swap them.
    const double want[6] = {0.011, 0.022, 0.033, 0.001, 0.002, 0.003};   // 11 22 33 12 13 23
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(cl.taniso[i], want[i]) << i;
    EXPECT_EQ(cl.nsub, 1);
    // No occupant was entered for this atom, yet it is stored with one, whose element is the
    // placeholder "*".
    EXPECT_STREQ(cl.sub[0].elem, "*");

    const _atrec& o = inat[0][first + 2];
    EXPECT_STREQ(o.label, "O1");
    EXPECT_DOUBLE_EQ(o.xyz[2], 0.125);
    EXPECT_EQ(o.itf, -1);
    EXPECT_EQ(o.ivec, 1);
    EXPECT_DOUBLE_EQ(o.vec[2], 1.5);
    EXPECT_DOUBLE_EQ(o.veclen, 2.0);
}

TEST_F(StructDlgs, CancelAfterNextLeavesOnlyStoredAtoms)
{
    addsite("Na1", 1, 0, 0, 0);
    const int first = bc.inatcnt;
    appendblank();
    expect(fill([](wxDialog* d) { position(d, "X1", 5, 0.1, 0.1, 0.1); }, Cinputat::ID_NEXT));
    expect(answerMessage("Save changes to current atom ?", wxID_YES));
    expect(fill([](wxDialog* d) { position(d, "X2", 5, 0.2, 0.2, 0.2); }, Cinputat::ID_NEXT));
    expect(answerMessage("Save changes to current atom ?", wxID_NO));
    expect(fill([](wxDialog* d) {
        // The atom answered with No still holds its place while the dialog is open: Na1, X1 and X2
        // come before this one, which makes it number 4. The places are given up only on closing,
        // when the count falls back to first + 1.
        EXPECT_EQ(getText(d, Cinputat::ID_HEAD), wxT("Add input atom (site) no. 4"));
        position(d, "X3", 5, 0.3, 0.3, 0.3);
    }, wxID_CANCEL));
    Cinputat dlg;
    // The result is 0 because the dialog ended with Cancel, even though X1, saved on the way,
    // stays in the list.
    EXPECT_EQ(dlg.dodialog(first, 1, nullptr), 0);
    ASSERT_TRUE(waitHandled());
    ASSERT_EQ(bc.inatcnt, first + 1) << "the atom answered No and the one on show are gone";
    EXPECT_STREQ(inat[0][first].label, "X1");
    // The selection must not point at one of the atoms that were just removed.
    EXPECT_LT(bc.isel, bc.inatcnt);

    // Cancel on a revised atom stores nothing typed.
    expect(fill([](wxDialog* d) { position(d, "Zz", 9, 0.9, 0.9, 0.9); }, wxID_CANCEL));
    Cinputat again;
    EXPECT_EQ(again.dodialog(0, 0, nullptr), 0);
    EXPECT_STREQ(inat[0][0].label, "Na1");
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[0], 0.0);
}

TEST_F(StructDlgs, FirstOccupantEditsReachTheAtom)
{
    // The reference stays usable because no atom is appended later in this test. The second
    // occupant is written by hand, and its occupancy of 0.5 is what the last check looks for, once
    // the first is deleted and this one has moved to sub[0].
    _atrec& a = addsite("Na1", 1, 0, 0, 0);
    a.nsub = 2;
    copystr(a.sub[1].label, "K1");
    copystr(a.sub[1].elem, "K");
    a.sub[1].itype = 2;
    a.sub[1].sof = 0.5;

    // Renaming the first occupant: OK must not write the old label back.
    expect(fill([](wxDialog* d) { select(d, Cinputat::ID_LIST, 0); }, Cinputat::ID_EDIT));
    expect(answerDialog("Atom Sharing a Site", [](wxDialog* d) { setText(d, Csubat::ID_LABEL, "Na7"); }, wxID_OK));
    // The new name must show in the atom's own label field before OK is pressed, since OK stores
    // that field. Afterwards the atom and its first occupant carry the same label.
    expect(fill([](wxDialog* d) { EXPECT_EQ(getText(d, Cinputat::ID_LABEL), wxT("Na7")); }, wxID_OK));
    Cinputat dlg;
    ASSERT_EQ(dlg.dodialog(0, 0, nullptr), 1);
    EXPECT_STREQ(inat[0][0].label, "Na7");
    EXPECT_STREQ(inat[0][0].sub[0].label, "Na7");

    // Deleting it: the next occupant gives the atom its label and type.
    expect(fill([](wxDialog* d) { select(d, Cinputat::ID_LIST, 0); }, Cinputat::ID_DELE));
    expect(answerMessage("Delete site occupant number 1 ?", wxID_YES));
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(rows(d), 1);
        EXPECT_EQ(getText(d, Cinputat::ID_LABEL), wxT("K1"));
    }, wxID_OK));
    Cinputat dlg2;
    ASSERT_EQ(dlg2.dodialog(0, 0, nullptr), 1);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(inat[0][0].nsub, 1);
    EXPECT_STREQ(inat[0][0].label, "K1");
    EXPECT_STREQ(inat[0][0].sub[0].label, "K1");
    EXPECT_EQ(inat[0][0].itype, 2);

    // Cancel in the occupant dialog leaves the occupant as it was, typed fields or not.
    expect(fill([](wxDialog* d) { select(d, Cinputat::ID_LIST, 0); }, Cinputat::ID_EDIT));
    expect(answerDialog("Atom Sharing a Site", [](wxDialog* d) { occupant(d, "Q", 8, "Q", 9); }, wxID_CANCEL));
    expect(fill([](wxDialog*) {}, wxID_CANCEL));
    Cinputat dlg3;
    EXPECT_EQ(dlg3.dodialog(0, 0, nullptr), 0);
    EXPECT_STREQ(inat[0][0].sub[0].label, "K1");
    EXPECT_DOUBLE_EQ(inat[0][0].sub[0].sof, 0.5);
}

TEST_F(StructDlgs, AtomFieldLimits)
{
    _atrec& a = addsite("Na1", 1, 0, 0, 0);
    a.nsub = MAXSUB;
    // An eleventh occupant is refused; an ORTEP type above 10 is refused; the label is cut.
    expect(fill([](wxDialog*) {}, Cinputat::ID_ADD));
    expect(answerMessage("Limit reached for site occupants: 10", wxID_OK));
    // Both refusals leave the dialog open, so this handler and the one after the next message get
    // the same window again, and dodialog still returns 1 in the end.
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(rows(d), MAXSUB);
        setText(d, Cinputat::ID_ITF, "15");
    }, wxID_OK));
    expect(answerMessage("Value of 15 is higher than limit of 10", wxID_OK));
    expect(fill([](wxDialog* d) {
        setText(d, Cinputat::ID_ITF, "7");
        setText(d, Cinputat::ID_T11, "0.05");
        setText(d, Cinputat::ID_LABEL, "");
        // The ten characters typed here end up as the six of "Sodium" in the record. They go in
        // one by one so that the limit is met the way a user meets it.
        type(d, Cinputat::ID_LABEL, "Sodium1234");
    }, wxID_OK));
    Cinputat dlg;
    ASSERT_EQ(dlg.dodialog(0, 0, nullptr), 1);
    ASSERT_TRUE(waitHandled());
    EXPECT_EQ(a.nsub, MAXSUB);
    EXPECT_EQ(a.itf, 7);
    EXPECT_DOUBLE_EQ(a.tiso, 0.05) << "form 7 stores its value";
    EXPECT_STREQ(a.label, "Sodium");
}

TEST_F(StructDlgs, TitleAndMonoclinicCell)
{
    symm[0].axsys = 7;
    std::string shot = scratch() + "/titleaxes.png";
    expect(fill([&shot](wxDialog* d) {
        EXPECT_EQ(getText(d, Ctlxdlg::ID_TITLE), wxT("test structure"));
        setText(d, Ctlxdlg::ID_TITLE, "Monoclinic test");
        // The row in the list is not always the number stored: row 2 stores axis system 2 with
        // unique axis 0, but row 8, used in the next test, stores 7.
        select(d, Ctlxdlg::ID_SYSTEM, 2);
        EXPECT_TRUE(find(d, Ctlxdlg::ID_CELL_A + 4)->IsShown());
        const char* v[6] = {"5.1", "6.2", "7.3", "90", "104.5", "90"};
        for (int i = 0; i < 6; ++i) setText(d, Ctlxdlg::ID_CELL_A + i, v[i]);
        pump(400);
        EXPECT_TRUE(screenshot(d, shot));
    }, wxID_OK));
    Ctlxdlg dlg;
    ASSERT_EQ(dlg.dodialog(nullptr), 1);
    EXPECT_STREQ(bc.title, "Monoclinic test");
    EXPECT_EQ(symm[0].axsys, 2);
    EXPECT_EQ(symm[0].uniqax, 0);
    EXPECT_DOUBLE_EQ(symm[0].cell[1], 6.2);
    // The typed 104.5 degrees are stored as about 1.8239 radians, and the small tolerance allows
    // for rounding in that conversion.
    EXPECT_NEAR(symm[0].cell[4], 104.5 * DEG, 1e-12);
}

TEST_F(StructDlgs, TitleDialogRefusesImpossibleCellsAndCancelStoresNothing)
{
    // Cubic hides five fields, which then neither hold the dialog nor count.
    setcell(0, 0, 0, 0, 0, 0);
    symm[0].axsys = 1;
    expect(fill([](wxDialog* d) {
        select(d, Ctlxdlg::ID_SYSTEM, 1);
        // These angles cannot close a cell, since 10 + 10 is less than 170. The squared volume
        // factor, 1 minus the three squared cosines plus twice their product, is about 1 - 2.91 -
        // 1.91 = -3.82, which has no real root.
        const char* v[6] = {"5", "5", "5", "10", "10", "170"};
        for (int i = 0; i < 6; ++i) setText(d, Ctlxdlg::ID_CELL_A + i, v[i]);
    }, wxID_OK));
    expect(answerMessage("The cell angles give no real cell volume", wxID_OK));
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(symm[0].cell[0], 0.0) << "nothing stored before the cell is possible";
        select(d, Ctlxdlg::ID_SYSTEM, 8);
        for (int i = 1; i < 6; ++i) EXPECT_FALSE(find(d, Ctlxdlg::ID_CELL_A + i)->IsShown()) << i;
        // The hidden b field now holds 0 and the hidden angles still hold 10, 10 and 170. The
        // stored cell must come from a alone: three edges of 5 and three right angles.
        setText(d, Ctlxdlg::ID_CELL_A + 1, "0");
    }, wxID_OK));
    Ctlxdlg dlg;
    ASSERT_EQ(dlg.dodialog(nullptr), 1);
    ASSERT_TRUE(waitHandled());
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(symm[0].cell[i], 5.0);
    for (int i = 3; i < 6; ++i) EXPECT_DOUBLE_EQ(symm[0].cell[i], 90 * wxgen.degrad);
    EXPECT_EQ(symm[0].axsys, 7);

    // A long title is cut to the 79 characters the record holds; Cancel stores nothing.
    expect(fill([](wxDialog* d) {
        setText(d, Ctlxdlg::ID_TITLE, "");
        type(d, Ctlxdlg::ID_TITLE, std::string(100, 't'));
        EXPECT_EQ(getText(d, Ctlxdlg::ID_TITLE).length(), 79u);
        setText(d, Ctlxdlg::ID_CELL_A, "9");
        select(d, Ctlxdlg::ID_SYSTEM, 1);
    }, wxID_CANCEL));
    Ctlxdlg dlg2;
    EXPECT_EQ(dlg2.dodialog(nullptr), 0);
    EXPECT_STREQ(bc.title, "test structure");
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 5.0);
    EXPECT_EQ(symm[0].axsys, 7);
}

TEST_F(StructDlgs, BondDialogListsOrRefuses)
{
    ASSERT_TRUE(setgroup("F m -3 m"));
    addsite("Na", 1, 0, 0, 0);
    addsite("Cl", 2, 0.5, 0.5, 0.5);
    bc.isel = 1;
    // Record 1 is selected on purpose, so that a refused dialog can be told from one that stored
    // its choice: it stays 1 after the refusal and becomes 0 after the accepted run.
    bc.irec = 1;
    bc.newcnt = 0;
    const std::string listing = std::string(wxgen.instdir) + "/Bonds1.vlt";
    // A listing left by an earlier run would satisfy the checks below even if this run wrote
    // nothing.
    remove(listing.c_str());

    expect(fill([](wxDialog* d) {
        EXPECT_EQ(findAs<wxRadioBox>(d, Ccoord::ID_STRUCT)->GetSelection(), 0) << "opens on the input atoms";
        // The field counts atoms from 1 while bc.isel counts from 0, so a selection of 1 shows as
        // 2.
        EXPECT_EQ(getText(d, Ccoord::ID_ATOMNO), wxT("2"));
        select(d, Ccoord::ID_STRUCT, 1);
    }, wxID_OK));
    expect(answerMessage("No new input atoms - run Transformation", wxID_OK));
    Ccoord refused;
    EXPECT_EQ(refused.dodialog(nullptr), 0);
    EXPECT_EQ(bc.irec, 1) << "nothing stored";

    expect(fill([](wxDialog* d) {
        select(d, Ccoord::ID_WHICH, 1);
        setText(d, Ccoord::ID_ATOMNO, "0");
        setText(d, Ccoord::ID_D1, "3.0");
        check(d, Ccoord::ID_ANGLES, false);
    }, wxID_OK));
    Ccoord dlg;
    ASSERT_EQ(dlg.dodialog(nullptr), 1);
    EXPECT_EQ(bc.irec, 0);
    EXPECT_EQ(bc.isel, 0) << "atom number 0 selects atom 1";
    EXPECT_DOUBLE_EQ(bc.bondd1, 3.0);
    EXPECT_EQ(bc.bondang, 0);
    const std::string text = readfile(listing);
    EXPECT_EQ(text.rfind("Old symmetry-unique atoms\n", 0), 0u);
    EXPECT_NE(text.find("Central:    1 Na"), std::string::npos) << text;
    // The F centring puts a Cl at (0.5, 0, 0), half an edge from Na: 5.64 / 2 = 2.82, inside the
    // 3.0 limit. The nearest Na lies at 5.64 / √2, about 3.99, and is outside it.
    EXPECT_NE(text.find("2.82000"), std::string::npos) << text;
}

TEST_F(StructDlgs, ExpandLayers)
{
    // The dialog opens with these globals and OK writes back to them, so they carry over from one
    // opening to the next and each is set here first.
    expfac = 2.0;
    iexpand = 2;
    nxdiv = 1;
    atzero = true;
    toler = 0.0001;
    setcell(4, 5, 6, 90, 90, 90);
    addsite("A", 1, 0.1, 0.2, 0.25);

    expect(fill([](wxDialog* d) { setText(d, Cexpand::ID_FACTOR, "5"); }, wxID_CANCEL));
    Cexpand cancelled;
    EXPECT_EQ(cancelled.dodialog(nullptr), 0);
    EXPECT_DOUBLE_EQ(expfac, 2.0);
    EXPECT_DOUBLE_EQ(symm[0].cell[2], 6.0);

    expect(fill([](wxDialog* d) {
        EXPECT_EQ(getText(d, Cexpand::ID_FACTOR), wxT("2"));
        setText(d, Cexpand::ID_FACTOR, "0");
    }, wxID_OK));
    expect(answerMessage("Expansion factor must be greater than 0", wxID_OK));
    expect(fill([](wxDialog* d) {
        EXPECT_DOUBLE_EQ(symm[0].cell[2], 6.0) << "a refused factor changes nothing";
        setText(d, Cexpand::ID_FACTOR, "2");
    }, wxID_OK));
    Cexpand dlg;
    ASSERT_EQ(dlg.dodialog(nullptr), 1);
    ASSERT_TRUE(waitHandled());
    EXPECT_DOUBLE_EQ(symm[0].cell[2], 12.0);
    // The atom sat 0.25 × 6 = 1.5 along c. The axis grows by 6, and with atzero set half of that
    // goes below the atom: (1.5 + 3) / 12 = 0.375.
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 0.375);

    // The next opening shows what OK confirmed.
    expect(fill([](wxDialog* d) {
        EXPECT_EQ(getText(d, Cexpand::ID_FACTOR), wxT("2"));
        EXPECT_EQ(findAs<wxRadioBox>(d, Cexpand::ID_AXIS)->GetSelection(), 2);
        select(d, Cexpand::ID_AXIS, 0);
        check(d, Cexpand::ID_ATZERO, false);
        setText(d, Cexpand::ID_FACTOR, "3");
    }, wxID_OK));
    Cexpand again;
    ASSERT_EQ(again.dodialog(nullptr), 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 12.0);
    // With atzero off there is no such shift. The position 0.1 × 4 = 0.4 stays, and the axis is
    // now 12, so the fraction is 0.4 / 12, or 0.1 / 3.
    EXPECT_NEAR(inat[0][0].xyz[0], 0.1 / 3, 1e-12);
    EXPECT_FALSE(atzero);
    EXPECT_EQ(iexpand, 0);
}

TEST_F(StructDlgs, EachDialogHasItsHelpPage)
{
    addsite("Na1", 1, 0, 0, 0);
    // Each run creates its dialog only when called, after the handler has been queued, and passes
    // on the result, which is 0 because the handler cancels. The atom added above gives the atom
    // and occupant dialogs something to open on.
    struct Case { const char* title; const char* page; std::function<int()> run; };
    const Case cases[] = {
        {"Input Atom Data", "inputat.htm", [] { Cinputat d; return d.dodialog(0, 0, nullptr); }},
        {"Atom Sharing a Site", "subat.htm", [] { Csubat d; return d.dodialog(0, 0, nullptr); }},
        {"Title - Crystal Axes", "titleaxes.htm", [] { Ctlxdlg d; return d.dodialog(nullptr); }},
        {"Bond Lengths and Angles", "coord.htm", [] { Ccoord d; return d.dodialog(nullptr); }},
        {"Expand Layers", "expand.htm", [] { Cexpand d; return d.dodialog(nullptr); }},
    };
    const std::string dir = scratch();
    for (const Case& c : cases) {
        std::string page;
        expect(answerDialog(c.title, [&page, &dir](wxDialog* d) {
            // The page name is copied out here because the dialog no longer exists once run
            // returns. The cast is unchecked, so a dialog added to the table must derive from
            // Validialog.
            page = static_cast<Validialog*>(d)->helppage.utf8_string();
            d->Move(320, 320);
            pump(400);
            EXPECT_TRUE(screenshot(d, dir + "/" + page + ".png"));
            EXPECT_NE(find(d, ID_DLG_HELP), nullptr);
        }, wxID_CANCEL));
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(page, c.page) << c.title;
        const std::string html = readfile(instdir() + "/html/" + c.page);
        EXPECT_NE(html.find("<h2>"), std::string::npos) << c.page << " is not in the help book";
    }
}
