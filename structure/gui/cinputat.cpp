// Input Atom Data dialog.
#include "structure/gui/cinputat.h"

#include "framework/gui/wxgenui.h"   // wxgui.fixfont, btnsize
#include "framework/gui/wxui.h"      // towx, fromwx
#include "framework/jobstate.h"
#include "framework/wxgen.h"         // dlgborder
#include "structure/gui/csubat.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Edits input sites one at a time, together with the list of atoms that share each site. Values
// pass through the edit copies in edit: readcontrols brings them in from the controls, the atom
// and occupant functions work on them, and showcopies with refresh puts the result back on screen.
// The button handlers keep to that order, because showing the copies before reading the controls
// would wipe out what the user has just typed. The label takes one more step through a wxString,
// as its binder needs one. Occupants are edited in a Csubat dialog opened over this one.
const double FREE = 1e10;   // limit handed to binders without a range

wxTextCtrl* field(wxWindow* parent, int id, int width = 80)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

wxStaticText* text(wxWindow* parent, const wxString& s) { return new wxStaticText(parent, wxID_ANY, s); }

}  // namespace

// A double click on an occupant does the same as Edit. OK has its own handler here, so a site can
// be held back before the dialog closes.
wxBEGIN_EVENT_TABLE(Cinputat, Validialog)
    EVT_LISTBOX_DCLICK(Cinputat::ID_LIST, Cinputat::OnDblclkList1)
    EVT_BUTTON(Cinputat::ID_LAST, Cinputat::OnButlast)
    EVT_BUTTON(Cinputat::ID_NEXT, Cinputat::OnButnext)
    EVT_BUTTON(Cinputat::ID_ADD, Cinputat::OnButadd)
    EVT_BUTTON(Cinputat::ID_DELE, Cinputat::OnButdele)
    EVT_BUTTON(Cinputat::ID_EDIT, Cinputat::OnButmod)
    EVT_BUTTON(ID_DLG_OK, Cinputat::OnOK)
wxEND_EVENT_TABLE()

int Cinputat::dodialog(int atom, int isnew, wxWindow* parent)
{
    atomopen(edit, atom, isnew);
    if (!initvalidialog(parent, this, "Input Atom Data", wxT("INPUTAT"))) return 0;
    layout();
    // Looked up after layout has made it and before OnInitDialog fills it; the methods that use it
    // also cope with null.
    list = dynamic_cast<wxListBox*>(FindWindow(ID_LIST));
    bind();
    // The binder shows the wxString and not the site label itself, so this must come before the
    // transfer to the window.
    label = towx(edit.f.label);
    TransferDataToWindow();
    // Fills what has no binder: the Next caption, the heading and the occupant list.
    OnInitDialog();
    if (MyShowModal() == ID_DLG_OK) {
        // The toolkit has validated and read every control.
        copyutf8(edit.f.label, fromwx(label).c_str());
        atomok(edit);
        return 1;
    }
    atomcancel(edit);
    return 0;
}

void Cinputat::layout()
{
    const int b = wxgen.dlgborder;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    // The text is a placeholder that OnInitDialog replaces; the fixed width leaves room for the
    // real heading.
    row1->Add(new wxStaticText(this, ID_HEAD, wxT("Revise input atom (site) no. 0000"), wxDefaultPosition,
                               wxSize(260, -1)),
              0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    dummyradio(this, row1);
    row1->AddStretchSpacer(1);
    row1->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    top->Add(row1, 0, wxEXPAND | wxALL, b);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(text(this, wxT("Label:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->Add(field(this, ID_LABEL, 70), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->Add(text(this, wxT("Type:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->Add(field(this, ID_TYPE, 50), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->AddSpacer(10);
    const wxString axes[3] = {wxT("x:"), wxT("y:"), wxT("z:")};
    for (int i = 0; i < 3; ++i) {
        row2->Add(text(this, axes[i]), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
        // Relies on the three ids being consecutive: i = 2 gives 6013, which is ID_Z. The vector
        // and temperature factor fields are numbered in the same way.
        row2->Add(field(this, ID_X + i), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    }
    row2->AddSpacer(20);
    row2->Add(new wxButton(this, ID_LAST, wxT("Last"), wxDefaultPosition, wxgui.btnsize), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->AddSpacer(10);
    row2->Add(new wxButton(this, ID_NEXT, wxT("Next"), wxDefaultPosition, wxgui.btnsize), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row2, 0, wxALL, b);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(text(this, wxT("Site occupants")), 0, wxALL, b);
    left->Add(dolistbox(this, ID_LISTHEAD, ID_LIST, wxT(" No.  Orig. Label  Elem    Chrg    SOF     Sc no. "), 100), 0,
              wxALL, 0);
    wxBoxSizer* occbtn = new wxBoxSizer(wxHORIZONTAL);
    occbtn->Add(new wxButton(this, ID_EDIT, wxT("Edit"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    occbtn->AddSpacer(20);
    occbtn->Add(new wxButton(this, ID_DELE, wxT("Delete"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    occbtn->AddSpacer(20);
    occbtn->Add(new wxButton(this, ID_ADD, wxT("Add"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    left->Add(occbtn, 0, wxALL, b);

    wxFlexGridSizer* vgrid = new wxFlexGridSizer(5, 2, 2);
    // An empty cell above the check box, so that the captions stand over their fields in the
    // five-column grid.
    vgrid->Add(text(this, wxString()), 0);
    vgrid->Add(text(this, wxT("x:")), 0, wxALIGN_CENTER_HORIZONTAL);
    vgrid->Add(text(this, wxT("y:")), 0, wxALIGN_CENTER_HORIZONTAL);
    vgrid->Add(text(this, wxT("z:")), 0, wxALIGN_CENTER_HORIZONTAL);
    vgrid->Add(text(this, wxT("Length:")), 0, wxALIGN_CENTER_HORIZONTAL);
    vgrid->Add(new wxCheckBox(this, ID_VECTOR, wxT("Vector")), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 3; ++i) vgrid->Add(field(this, ID_VX + i, 70), 0);
    vgrid->Add(field(this, ID_VLEN, 70), 0);
    left->Add(vgrid, 0, wxALL, b);
    row3->Add(left, 0, wxALL, b);

    wxStaticBoxSizer* tbox = new wxStaticBoxSizer(wxVERTICAL, this, wxT("Temperature factors"));
    // These controls are children of the static box, not of the dialog; the lookup by id still
    // finds them because it searches nested windows.
    wxWindow* box = tbox->GetStaticBox();
    wxBoxSizer* itfrow = new wxBoxSizer(wxHORIZONTAL);
    itfrow->Add(text(box, wxT("ORTEP type:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    itfrow->Add(field(box, ID_ITF, 50), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    tbox->Add(itfrow, 0, wxALL, b);
    wxFlexGridSizer* legend = new wxFlexGridSizer(2, 2, 12);
    legend->Add(text(box, wxT("0 = aniso beta")));
    legend->Add(text(box, wxT("6 = iso B")));
    legend->Add(text(box, wxT("8 = aniso U")));
    legend->Add(text(box, wxT("10 = iso U")));
    legend->Add(text(box, wxT("-1 = no temp. factor")));
    tbox->Add(legend, 0, wxALL, b);
    wxFlexGridSizer* tgrid = new wxFlexGridSizer(4, 2, 2);
    const wxString names[6] = {wxT("(11)"), wxT("(12)"), wxT("(22)"), wxT("(13)"), wxT("(33)"), wxT("(23)")};
    // The names must stay in the order of the ids ID_T11 to ID_T23. Four columns hold two label
    // and field pairs, so the first line shows (11) and (12).
    for (int i = 0; i < 6; ++i) {
        tgrid->Add(text(box, names[i]), 0, wxALIGN_CENTER_VERTICAL);
        tgrid->Add(field(box, ID_T11 + i), 0);
    }
    tbox->Add(tgrid, 0, wxALL, b);
    row3->Add(tbox, 0, wxALL, b);
    top->Add(row3, 0, wxALL, b);

    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
}

// Ties the controls to the edit copies by address, so it runs once, after layout; moving to
// another site changes the values in edit and not the bindings.
void Cinputat::bind()
{
    _atomfields& f = edit.f;
    // The text is stored into the site label, 6 characters.
    DDX_Text(0, ID_LABEL, &label, false, static_cast<int>(sizeof f.label) - 1);
    DDX_Text(0, ID_TYPE, f.itype, false, -65535, 65535);
    for (int i = 0; i < 3; ++i) DDX_Text(0, ID_X + i, f.xyz[i], false, -FREE, FREE);
    DDX_Check(0, ID_VECTOR, f.hasvec);
    for (int i = 0; i < 3; ++i) DDX_Text(0, ID_VX + i, f.vec[i], false, -FREE, FREE);
    DDX_Text(0, ID_VLEN, f.veclen, false, -FREE, FREE);
    // The one number here with a checked range; the others are bound with the check off.
    DDX_Text(0, ID_ITF, f.itf, true, ITF_MIN, ITF_MAX);
    // Fields in the order (11) (12) (22) (13) (33) (23); tf holds 11 22 33 12 13 23.
    const int slot[6] = {0, 3, 1, 4, 2, 5};
    // slot turns the screen position into the storage position: the fourth field, (13), has i = 3
    // and goes to tf[4], while (22) has i = 2 and goes to tf[1].
    for (int i = 0; i < 6; ++i) DDX_Text(0, ID_T11 + i, f.tf[slot[i]], false, -FREE, FREE);
}

bool Cinputat::readcontrols()
{
    if (!Validate() || !TransferDataFromWindow()) return false;
    // The transfer has filled only the wxString, so the site label is brought up to date here.
    // After a failed validation it keeps its old value.
    copyutf8(edit.f.label, fromwx(label).c_str());
    return true;
}

void Cinputat::showcopies()
{
    label = towx(edit.f.label);
    TransferDataToWindow();
}

void Cinputat::todialog()
{
    atomtodialog(edit);
    showcopies();
}

// Works from the edit copies alone: text typed since the last readcontrols is not included.
bool Cinputat::fromdialog() { return atomfromdialog(edit); }

bool Cinputat::waschange()
{
    readcontrols();
    return atomwaschange(edit);
}

// Runs on opening and again from refresh after each step, so it rebuilds the list from the stored
// site and not from the edit copies.
void Cinputat::OnInitDialog()
{
    SetDlgItemText(ID_NEXT, atomnextlabel(edit));
    SetDlgItemText(ID_HEAD, atomheading(edit).c_str());
    if (!list) return;
    list->Clear();
    // With no atoms or an index outside 0 to inatcnt - 1, the list stays empty.
    if (!inat[0] || edit.index < 0 || edit.index >= bc.inatcnt) return;
    const _atrec& a = inat[0][edit.index];
    // Keeps the count within 0 to MAXSUB, so that a bad nsub cannot lead the loop past the
    // occupant array; -1 gives no rows.
    const int n = a.nsub < 0 ? 0 : (a.nsub > MAXSUB ? MAXSUB : a.nsub);
    // Rows are numbered from 1 for the user, but the list position equals the zero-based occupant
    // index, which Edit and Delete rely on.
    for (int k = 1; k <= n; ++k) list->Append(towx(occupantrow(a.sub[k - 1], k).c_str()));
    if (!list->IsEmpty()) list->SetSelection(0);
}

void Cinputat::refresh(int row)
{
    OnInitDialog();
    // A row that does not exist leaves the first one selected, as OnInitDialog set it: with two
    // occupants, row 2 is ignored.
    if (list && row >= 0 && row < static_cast<int>(list->GetCount())) list->SetSelection(row);
    Layout();
    Refresh();
}

void Cinputat::focuslabel()
{
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(ID_LABEL))) {
        t->SetFocus();
        t->SelectAll();
    }
}

void Cinputat::OnButnext(wxCommandEvent& /*event*/)
{
    if (!readcontrols()) return;
    // When the step is not made, the controls are left as typed.
    if (!atomnext(edit)) return;
    showcopies();
    refresh(0);
    // The next site is typed from its label on, not into the button just pressed.
    focuslabel();
}

void Cinputat::OnButlast(wxCommandEvent& /*event*/)
{
    // Tested before the controls are read, so on the first site the button does nothing, not even
    // validate.
    if (edit.index <= 0) return;
    if (!readcontrols()) return;
    if (!atomlast(edit)) return;
    showcopies();
    refresh(0);
    focuslabel();
}

void Cinputat::OnOK(wxCommandEvent& /*event*/)
{
    if (!readcontrols()) return;
    // If the user does not agree, the dialog stays open at the label. Otherwise dodialog finishes
    // the job with atomok once the loop has ended.
    if (!atomokagreed(edit)) {
        focuslabel();
        return;
    }
    EndModal(ID_DLG_OK);
}

void Cinputat::OnButadd(wxCommandEvent& /*event*/)
{
    if (!readcontrols()) return;
    const int k = occupantadd(edit);
    if (k < 0) return;
    Csubat sub;
    const bool ok = sub.dodialog(edit.index, k, this) == 1;
    // Called after a cancelled sub-dialog too, because the occupant was added before it opened.
    occupantadded(edit, k, ok);
    showcopies();
    // Selects the new occupant, or the first one when the addition was cancelled.
    refresh(ok ? k : 0);
}

void Cinputat::OnButmod(wxCommandEvent& /*event*/)
{
    // The site's typed values are read first, since showcopies below overwrites the controls.
    if (!readcontrols()) return;
    const int row = list ? list->GetSelection() : wxNOT_FOUND;
    if (row == wxNOT_FOUND) return;
    Csubat sub;
    const bool ok = sub.dodialog(edit.index, row, this) == 1;
    occupantedited(edit, row, ok);
    // The sub-dialog writes to the stored site directly, and the first occupant also sets the
    // site's label and type, so the fields of this window must be shown again.
    showcopies();
    refresh(row);
}

void Cinputat::OnDblclkList1(wxCommandEvent& event) { OnButmod(event); }

void Cinputat::OnButdele(wxCommandEvent& /*event*/)
{
    const int row = list ? list->GetSelection() : wxNOT_FOUND;
    if (row == wxNOT_FOUND) return;
    if (!readcontrols()) return;
    occupantdelete(edit, row);
    showcopies();
    refresh(0);
}
