// The symmetry dialogs as a user drives them: a space group chosen from the HALL.DAT list (a
// row clicked or double-clicked) or typed as a number, a Hermann-Mauguin or a Hall symbol;
// custom operator lines typed and their symbol found; the way back to the option dialog and
// the P1 question; each dialog's help page.
#include "tests/gui/support/guitest.h"

#include "framework/bounded.h"
#include "framework/gui/validialog.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"     // deleteinp
#include "framework/progconst.h"     // DEGRAD
#include "symmetry/assignsym.h"      // setisyst
#include "symmetry/crystalrec.h"
#include "symmetry/gui/getsymmetry.h"
#include "symmetry/sgchoice.h"
#include "symmetry/symloop.h"        // SYM_P1_QUESTION

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace guitest;

namespace {

enum {
    OPTION_RADIO = 6053,
    SG_HM = 6010, SG_NUMBER = 6011, SG_HALL = 6062, SG_LIST = 6063, SG_SELECT = 6065,
    SG_SRCHM = 6158, SG_SRCHALL = 6159, SG_SRCNUM = 6160, SG_CHANGE = 6059,
    CU_LIST = 6002, CU_SYMBOL = 6010, CU_LINE = 6011, CU_ADD = 6018, CU_LATTICE = 6051,
    CU_CENTRE = 6057, CU_CHANGE = 6059, CU_DELETE = 6060, CU_GETSYMBOL = 6061
};

// Record 0 with a cell of the given angles (degrees) and no symmetry.
void freshrecord(double al, double be, double ga)
{
    deleteinp();
    bc.irec = 0;
    const double cell[6] = {5, 6, 7, al * DEGRAD, be * DEGRAD, ga * DEGRAD};
    memcpy(symm[0].cell, cell, sizeof cell);
    setisyst();
}

// A record of custom lines, acentric and primitive, in a right-angled cell: the identity and
// one more line.
void customrecord(const char* second)
{
    freshrecord(90, 90, 90);
    symm[0].symopt = SYMOPT_CUSTOM;
    symm[0].acentric = 1;
    symm[0].latcode = LAT_P;
    copystr(symm[0].latlet, "P");
    copystr(symm[0].symline[0], "X,Y,Z; ");
    copystr(symm[0].symline[1], second);
    symm[0].nsym = 2;
}

std::vector<std::string> recordlines()
{
    std::vector<std::string> v;
    for (int i = 0; i < symm[0].nsym; ++i) v.push_back(symm[0].symline[i]);
    return v;
}

// The row of the settings list whose number column is num.
int rowof(wxDialog* d, const std::string& num)
{
    wxListBox* l = findAs<wxListBox>(d, SG_LIST);
    if (!l) return -1;
    for (unsigned i = 0; i < l->GetCount(); ++i) {
        const std::string s = l->GetString(i).utf8_string();
        if (s.size() > 3 && s.compare(3, num.size() + 1, num + " ") == 0) return static_cast<int>(i);
    }
    return -1;
}

// The dialog's help page, which must be in the installed help book.
void helpexists(wxDialog* d, const char* page)
{
    Validialog* v = dynamic_cast<Validialog*>(d);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->helppage.utf8_string(), page);
    EXPECT_EQ(access((instdir() + "/html/" + page).c_str(), R_OK), 0) << page;
}

void shot(wxDialog* d, const char* name)
{
    // Give the window time to be mapped and painted before the screen is read.
    d->Refresh();
    pump(700);
    const std::string png = scratch() + "/" + name + ".png";
    if (screenshot(d, png)) printf("screenshot %s\n", png.c_str());
}

Handler chooseoption(int entry)
{
    return answerDialog("Symmetry Option", [entry](wxDialog* d) {
        helpexists(d, "symmetry.htm");
        select(d, OPTION_RADIO, entry);
    }, wxID_OK);
}

class SymDialogs : public ::testing::Test {
protected:
    void SetUp() override { clearSeen(); }
    void TearDown() override
    {
        EXPECT_TRUE(waitHandled(2000)) << pending() << " handlers not used";
        for (const Modal& m : unexpected()) ADD_FAILURE() << "unexpected window '" << m.title << "' " << m.text;
        deleteinp();
    }
};

}  // namespace

TEST_F(SymDialogs, ClickARowOfTheList)
{
    freshrecord(90, 100, 90);   // b unique, as P 1 21/c 1 wants
    expect(chooseoption(0));
    expect(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        helpexists(d, "spacegroup.htm");
        const int row = rowof(d, "14:b1");
        ASSERT_GE(row, 0);
        select(d, SG_LIST, row);
        click(d, SG_SELECT);
        EXPECT_EQ(getText(d, SG_NUMBER), wxT("14:b1"));
        EXPECT_EQ(getText(d, SG_HM), wxT("P 1 21/c 1"));
        EXPECT_EQ(getText(d, SG_HALL), wxT("-P 2ybc"));
        shot(d, "spacegroup");
    }, wxID_OK));
    getsymmetry();
    EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP);
    EXPECT_EQ(symm[0].sgnum, 14);
    EXPECT_STREQ(symm[0].hallsym, "-P 2ybc");
    EXPECT_EQ(recordlines(), (std::vector<std::string>{"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "}));
}

TEST_F(SymDialogs, DoubleClickARowAndAssignByItsHallSymbol)
{
    freshrecord(90, 90, 90);
    expect(chooseoption(0));
    expect(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        const int row = rowof(d, "62");
        ASSERT_GE(row, 0);
        select(d, SG_LIST, row);
        wxCommandEvent dbl(wxEVT_LISTBOX_DCLICK, SG_LIST);
        dbl.SetEventObject(find(d, SG_LIST));
        dbl.SetInt(row);
        find(d, SG_LIST)->GetEventHandler()->ProcessEvent(dbl);
        check(d, SG_SRCHALL, true);
        EXPECT_EQ(getText(d, SG_HALL), wxT("-P 2ac 2n"));
    }, wxID_OK));
    getsymmetry();
    EXPECT_EQ(symm[0].symsrc, 1);
    EXPECT_EQ(symm[0].sgnum, 62);
    EXPECT_EQ(symm[0].nsym, 4);
    EXPECT_EQ(symm[0].acentric, 0);

    // Opened again, the dialog shows the record's symbol with blanks, as the list does (the
    // table writes them as underscores).
    EXPECT_STREQ(symm[0].hmsym, "P_n_m_a");
    expect(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        EXPECT_EQ(getText(d, SG_HM), wxT("P n m a"));
    }, wxID_OK));
    getsymmetry();
    EXPECT_EQ(symm[0].sgnum, 62);
}

TEST_F(SymDialogs, TypeANumberAnHMOrAHallSymbol)
{
    struct Case { int radio; int field; const char* text; int source; };
    const Case cases[] = {
        {SG_SRCNUM, SG_NUMBER, "62", 2},
        {SG_SRCHM, SG_HM, "P n m a", 0},
        {SG_SRCHALL, SG_HALL, "-P 2ac 2n", 1},
    };
    for (const Case& c : cases) {
        freshrecord(90, 90, 90);
        expect(chooseoption(0));
        expect(answerDialog("Space Group Symmetry", [c](wxDialog* d) {
            check(d, c.radio, true);
            setText(d, c.field, wxString::FromUTF8(c.text));
        }, wxID_OK));
        getsymmetry();
        EXPECT_EQ(symm[0].symsrc, c.source) << c.text;
        EXPECT_EQ(symm[0].sgnum, 62) << c.text;
        EXPECT_STREQ(symm[0].hallsym, "-P 2ac 2n") << c.text;
        ASSERT_EQ(symm[0].nsym, 4) << c.text;
        EXPECT_STREQ(symm[0].symline[0], "X,Y,Z; ") << c.text;
        EXPECT_EQ(symm[0].matok, 0) << c.text;
    }
}

TEST_F(SymDialogs, RejectedSymbolLeavesTheRecord)
{
    freshrecord(90, 100, 90);
    SgChoiceValues v;
    sgchoice_load(v);
    copystr(v.num, "14");
    v.source = 2;
    ASSERT_EQ(sgchoice_store(v), 1);
    symm[0].matok = 1;
    const std::unique_ptr<_symm> before(new _symm(symm[0]));
    // A record with a space group opens the space-group dialog directly.
    expect(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        EXPECT_EQ(getText(d, SG_NUMBER), wxT("14:b1"));
        wxListBox* l = findAs<wxListBox>(d, SG_LIST);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->GetSelection(), rowof(d, "14:b1")) << "the record's setting is preselected";
        check(d, SG_SRCHM, true);
        setText(d, SG_HM, wxT("Q 9 9"));
    }, wxID_OK));
    expect(answer(wxID_OK));   // the engine's message
    // The dialog stays open with what was typed, for the user to mend; Cancel then.
    expect([](Modal& m) {
        ASSERT_EQ(m.kind, Modal::DIALOG);
        wxDialog* d = m.dialog;
        EXPECT_EQ(getText(d, SG_HM), wxT("Q 9 9")) << "the refused symbol is kept in its field";
        d->CallAfter([d] {
            if (wxWindow* b = find(d, wxID_CANCEL)) {
                wxCommandEvent ev(wxEVT_BUTTON, wxID_CANCEL);
                ev.SetEventObject(b);
                b->GetEventHandler()->ProcessEvent(ev);
            }
        });
    });
    getsymmetry();
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[1].kind, Modal::MESSAGE);
    EXPECT_EQ(seen()[2].kind, Modal::DIALOG);
    EXPECT_EQ(memcmp(&symm[0], before.get(), sizeof(_symm)), 0);
}

TEST_F(SymDialogs, TypeCustomLinesAndGetTheSymbol)
{
    freshrecord(90, 100, 90);
    expect(chooseoption(1));
    // The lines of P 1 21/c 1 with their inversion images, typed one by one; then the search.
    expect(answerDialog("Custom Symmetry", [](wxDialog* d) {
        helpexists(d, "symcustom.htm");
        setText(d, CU_LINE, wxT("X,Y,Z"));
        EXPECT_EQ(symm[0].nsym, 0) << "no line yet: typing goes nowhere";
        for (const wxChar* line : {wxT("X,Y,Z;"), wxT("-X,1/2+Y,1/2-Z;"), wxT("-X,-Y,-Z;"), wxT("X,1/2-Y,1/2+Z;")}) {
            click(d, CU_ADD);
            setText(d, CU_LINE, line);
        }
        wxListBox* l = findAs<wxListBox>(d, CU_LIST);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->GetCount(), 4u);
        EXPECT_EQ(l->GetString(1), wxT("  2  -X,1/2+Y,1/2-Z;"));
        EXPECT_EQ(l->GetSelection(), 3);
        select(d, CU_CENTRE, 1);
        shot(d, "symcustom");
    }, CU_GETSYMBOL));
    expect(answerMessage("Inversion center detected - do you want to remove extra operators?", wxID_YES));
    expect(answerDialog("Custom Symmetry", [](wxDialog* d) {
        EXPECT_EQ(getText(d, CU_SYMBOL), wxT("P 1 21/c 1")) << "the symbol is shown with blanks";
        EXPECT_EQ(findAs<wxListBox>(d, CU_LIST)->GetCount(), 2u);
        wxRadioBox* centre = findAs<wxRadioBox>(d, CU_CENTRE);
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->GetSelection(), 0) << "centre at the origin now";
    }, wxID_OK));
    getsymmetry();
    const _symm& r = symm[0];
    EXPECT_EQ(r.symopt, SYMOPT_CUSTOM);
    EXPECT_STREQ(r.hmsym, "P 1 21/c 1");
    EXPECT_STREQ(r.hallsym, "-P 2ybc");
    EXPECT_EQ(r.sgnum, 14);
    EXPECT_EQ(r.acentric, 0);
    EXPECT_EQ(r.nsym, 2);
    EXPECT_EQ(r.matok, 1);
    EXPECT_EQ(r.nmatinv, 4);
}

TEST_F(SymDialogs, DeleteALineThenChangeOptionAndTakeP1)
{
    customrecord("-X,-Y,Z; ");
    expect(answerDialog("Custom Symmetry", [](wxDialog* d) {
        select(d, CU_LIST, 1);
        EXPECT_EQ(getText(d, CU_LINE), wxT("-X,-Y,Z; "));
    }, CU_DELETE));
    expect(answerMessage("Delete symmetry line number 2 ?", wxID_YES));
    expect(answerDialog("Custom Symmetry", [](wxDialog* d) {
        EXPECT_EQ(findAs<wxListBox>(d, CU_LIST)->GetCount(), 1u);
        EXPECT_EQ(getText(d, CU_LINE), wxT("X,Y,Z; "));
    }, CU_CHANGE));
    expect(answerDialog("Symmetry Option", nullptr, wxID_CANCEL));
    expect(answerMessage(SYM_P1_QUESTION, wxID_NO));
    expect(answerDialog("Symmetry Option", nullptr, wxID_CANCEL));
    expect(answerMessage(SYM_P1_QUESTION, wxID_YES));
    getsymmetry();
    const _symm& r = symm[0];
    EXPECT_EQ(r.symopt, SYMOPT_SPACEGROUP);
    EXPECT_STREQ(r.hmsym, "P1");
    EXPECT_STREQ(r.hallsym, " P 1");
    EXPECT_EQ(r.sgnum, 1);
    EXPECT_EQ(recordlines(), std::vector<std::string>{"X,Y,Z;"});
}

TEST_F(SymDialogs, OkWithLinesOfNoGroupKeepsTheDialogOpen)
{
    // A fourfold without its square forms no group: OK says so, naming the lines, and the
    // dialog stays open with the lines as typed; Cancel then ends it.
    customrecord("-Y,X,Z; ");
    expect(answerDialog("Custom Symmetry", nullptr, wxID_OK));
    expect(answerMessage("The operator lines X,Y,Z; -Y,X,Z lack -X,-Y,Z of the group they generate - correct the "
                         "lines or Cancel",
                         wxID_OK));
    expect(answerDialog("Custom Symmetry", [](wxDialog* d) {
        EXPECT_EQ(findAs<wxListBox>(d, CU_LIST)->GetCount(), 2u) << "the lines as typed";
        shot(d, "symcustom_nogroup");
    }, wxID_CANCEL));
    getsymmetry();
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[1].kind, Modal::MESSAGE);
    EXPECT_NE(seen()[1].text.find("lack -X,-Y,Z"), std::string::npos) << seen()[1].text;
}

TEST_F(SymDialogs, CancelAfterPickingAnOptionShowsTheOptionsAgain)
{
    freshrecord(90, 90, 90);
    expect(chooseoption(0));
    expect(answerDialog("Space Group Symmetry", nullptr, wxID_CANCEL));
    expect(answerDialog("Symmetry Option", [](wxDialog* d) {
        EXPECT_EQ(findAs<wxRadioBox>(d, OPTION_RADIO)->GetSelection(), 0);
        shot(d, "symmetry");
    }, wxID_CANCEL));
    expect(answerMessage(SYM_P1_QUESTION, wxID_YES));
    getsymmetry();
    EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP);
    EXPECT_STREQ(symm[0].hmsym, "P1");
}

TEST_F(SymDialogs, LatticeSIsShownAndKeptAndLongTextIsRefused)
{
    freshrecord(90, 90, 90);
    symm[0].symopt = SYMOPT_CUSTOM;
    symm[0].latcode = LAT_S;
    copystr(symm[0].latlet, "S");
    copystr(symm[0].symline[0], "X,Y,Z; ");
    symm[0].nsym = 1;
    const std::string symbol(39, 'W');
    // 31 characters, the most a line holds; the identity, so that OK takes it as the record's line.
    const std::string line = "X+1/3-1/3,Y+1/2-1/2,Z+2/3-2/3; ";
    expect(answerDialog("Custom Symmetry", [&](wxDialog* d) {
        wxChoice* c = findAs<wxChoice>(d, CU_LATTICE);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetStringSelection(), wxT("S"));
        // A text that fills the field is taken; a character typed after it is refused.
        for (int id : {int(CU_SYMBOL), int(CU_LINE)}) {
            const std::string& full = id == CU_SYMBOL ? symbol : line;
            setText(d, id, wxString::FromUTF8(full.c_str()));
            wxTextCtrl* t = findAs<wxTextCtrl>(d, id);
            ASSERT_NE(t, nullptr);
            t->SetInsertionPointEnd();
            t->WriteText(wxT("W"));
            pump();
            EXPECT_EQ(getText(d, id).utf8_string(), full) << id;
        }
    }, wxID_OK));
    getsymmetry();
    EXPECT_EQ(symm[0].latcode, LAT_S);
    EXPECT_STREQ(symm[0].latlet, "S");
    EXPECT_EQ(std::string(symm[0].hmsym), symbol);
    // The matrices were built on OK, which turns the semicolon into a blank.
    EXPECT_EQ(std::string(symm[0].symline[0]), line.substr(0, 29) + "  ");
    EXPECT_EQ(symm[0].matok, 1);
}

// A field that gets the focus on opening or by Tab has its text selected, so that typing
// "P 63 m c" replaces the "P1" it shows instead of joining it.
TEST_F(SymDialogs, APreFilledFieldIsSelectedWhenItGetsTheFocus)
{
    freshrecord(90, 90, 90);
    copystr(symm[0].hmsym, "P1");
    expect(chooseoption(0));
    expect(answerDialog("Space Group Symmetry", [](wxDialog* d) {
        pump(300);
        wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        ASSERT_NE(t, nullptr) << "a text field has the focus on opening";
        long from = -1, to = -1;
        t->GetSelection(&from, &to);
        EXPECT_EQ(from, 0) << t->GetValue();
        EXPECT_EQ(to, static_cast<long>(t->GetValue().length())) << t->GetValue();
        EXPECT_FALSE(t->GetValue().empty());
        shot(d, "spacegroup-selected");
        // Tab to the next field: its text is selected too.
        wxWindow* before = t;
        ASSERT_TRUE(typeInto("Space Group Symmetry", t->GetId(), WXK_TAB));
        ASSERT_TRUE(waitFor([before] { return wxWindow::FindFocus() != before; }, 30000))
            << "Tab did not move the focus from control " << before->GetId() << " of 'Space Group Symmetry' within 30 s";
        pump(200);
        if (wxTextCtrl* n = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
            n->GetSelection(&from, &to);
            EXPECT_EQ(from, 0) << n->GetValue();
            EXPECT_EQ(to, static_cast<long>(n->GetValue().length())) << n->GetValue();
        }
    }, wxID_CANCEL));
    expect(answerDialog("Symmetry Option", nullptr, wxID_CANCEL));
    expect(answerMessage(SYM_P1_QUESTION, wxID_YES));
    getsymmetry();
}
