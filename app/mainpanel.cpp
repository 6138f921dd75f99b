// The main window's panel: layout, bindings, refresh from the data and the buttons' commands.
#include "app/mainpanel.h"

#include "app/docentry.h"
#include "app/mainframe.h"
#include "app/shelldialogs.h"
#include "files/document.h"
#include "framework/bounded.h"
#include "framework/gui/helpconn.h"   // ViewHelpFile
#include "framework/gui/validators.h" // wxDblValidator
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"       // makerootpath
#include "framework/ui.h"             // UiBusy
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/celledit.h"      // cellfieldfault, cellgroupfault
#include "symmetry/crystalrec.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

#include <cstring>

wxBEGIN_EVENT_TABLE(MainPanel, Valipanel)
    EVT_LISTBOX_DCLICK(ID_MP_LIST, MainPanel::OnDblclkList1)
    EVT_LISTBOX(ID_MP_LIST, MainPanel::OnSelchangeList1)
    EVT_TEXT(ID_MP_TITLE, MainPanel::OnChangeEdit1)
    EVT_COMMAND_RANGE(ID_MP_A, ID_MP_GAMMA, wxEVT_TEXT, MainPanel::OnChangeEdit1)
    EVT_BUTTON(ID_MP_TRANSFORM, MainPanel::OnConv)
    EVT_BUTTON(ID_MP_SYMMETRY, MainPanel::OnButsym)
    EVT_BUTTON(ID_MP_ADD, MainPanel::OnButadd)
    EVT_BUTTON(ID_MP_DELETE, MainPanel::OnButdel)
    EVT_BUTTON(ID_MP_EDIT, MainPanel::OnButedit)
    EVT_BUTTON(ID_MP_HELP, MainPanel::OnConthelp)
    EVT_BUTTON(ID_MP_NEWTOOLD, MainPanel::OnButt2i)
    EVT_BUTTON(ID_MP_EXPAND, MainPanel::OnButexpand)
    EVT_BUTTON(ID_MP_BONDS, MainPanel::OnButbondl)
wxEND_EVENT_TABLE()

namespace {
const char* const cellnames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
}

MainPanel::MainPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : Valipanel(parent, id, pos, size, style, name)
{
    layout();
    for (int i = 0; i < 6; ++i) DDX_Text(0, ID_MP_A + i, cell[i], false, -1e10, 1e10);
    // The title holds 79 characters and its terminator.
    DDX_Text(0, ID_MP_TITLE, &title, false, static_cast<int>(sizeof bc.title) - 1);
    todialog();
}

void MainPanel::layout()
{
    const int b = wxgen.dlgborder > 0 ? wxgen.dlgborder : 4;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, ID_MP_PATH, wxT("File: "), wxDefaultPosition, wxSize(560, -1),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START),
              1, wxALL | wxALIGN_CENTER_VERTICAL, b);
    row1->Add(new wxButton(this, ID_MP_TRANSFORM, wxT("Transform")), 0, wxALL, b);
    top->Add(row1, 0, wxEXPAND);

    top->Add(new wxTextCtrl(this, ID_MP_TITLE, wxEmptyString, wxDefaultPosition, wxSize(660, -1)), 0,
             wxALL | wxEXPAND, b);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(new wxStaticText(this, ID_MP_SYMLINE, wxEmptyString, wxDefaultPosition, wxSize(300, -1),
                               wxST_NO_AUTORESIZE),
              1, wxALL | wxALIGN_CENTER_VERTICAL, b);
    row3->Add(new wxButton(this, ID_MP_SYMMETRY, wxT(" Symmetry ")), 0, wxALL, b);
    row3->Add(new wxButton(this, ID_MP_EXPAND, wxT("Expand Layers")), 0, wxALL, b);
    row3->Add(new wxButton(this, ID_MP_NEWTOOLD, wxT("New to Old")), 0, wxALL, b);
    top->Add(row3, 0, wxEXPAND);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 6; ++i) {
        row4->Add(new wxStaticText(this, wxID_ANY, towx(cellnames[i])), 0, wxALL | wxALIGN_CENTER_VERTICAL, b);
        row4->Add(new wxTextCtrl(this, ID_MP_A + i, wxEmptyString, wxDefaultPosition, wxSize(80, -1)), 0, wxALL,
                  b);
    }
    top->Add(row4, 0);

    top->Add(dolistbox(this, ID_MP_HEADER, ID_MP_LIST,
                       wxT("  No. Label   Type      Coordinates                Beq    SOF  No. atoms   "), 140),
             0);
    atomlist = dynamic_cast<wxListBox*>(FindWindow(ID_MP_LIST));

    wxStaticBoxSizer* selbox = new wxStaticBoxSizer(wxVERTICAL, this, wxT("Selected Atom"));
    wxStaticBox* box = selbox->GetStaticBox();
    selbox->Add(new wxStaticText(box, ID_MP_TFLINE, wxEmptyString, wxDefaultPosition, wxSize(640, -1),
                                 wxST_NO_AUTORESIZE),
                0, wxALL | wxEXPAND, b);
    selbox->Add(new wxStaticText(box, ID_MP_VECLINE, wxEmptyString, wxDefaultPosition, wxSize(640, -1),
                                 wxST_NO_AUTORESIZE),
                0, wxALL | wxEXPAND, b);
    top->Add(selbox, 0, wxALL | wxEXPAND, b);

    wxBoxSizer* row7 = new wxBoxSizer(wxHORIZONTAL);
    row7->Add(new wxButton(this, ID_MP_EDIT, wxT("Edit")), 0, wxALL, b);
    row7->Add(new wxButton(this, ID_MP_DELETE, wxT("Delete")), 0, wxALL, b);
    row7->Add(new wxButton(this, ID_MP_ADD, wxT("Add")), 0, wxALL, b);
    row7->Add(new wxButton(this, ID_MP_BONDS, wxT("Bond Lengths/Angles")), 0, wxALL, b);
    row7->Add(new wxButton(this, ID_MP_HELP, wxT("Help")), 0, wxALL, b);
    top->Add(row7, 0);

    SetSizer(top);
    Layout();
}

void MainPanel::todialog()
{
    filling = true;
    showpath();
    SetDlgItemText(ID_MP_SYMLINE, symmetryline().c_str());
    std::string t;
    getpanelvalues(cell, t);
    title = towx(t.c_str());
    clampselection();
    int first = 0, last = 0;
    atomblock(bc.inatcnt, bc.isel, first, last);
    dolist(first, last);
    TransferDataToWindow();
    setstatic();
    filling = false;
}

bool MainPanel::setvals()
{
    // Each field on its own: a text that is no number of its kind ("0,1" with a decimal comma)
    // is refused with its message and its value is kept; the other fields are taken. A cell
    // value no cell has (an edge of 0, an angle of 180 degrees) is refused at its field, which
    // shows the kept value again.
    double before[6];
    memcpy(before, cell, sizeof before);
    wxWindow* refused = nullptr;   // the first field refused
    for (wxWindow* c : GetChildren()) {
        wxValidator* v = c->GetValidator();
        if (!v) continue;
        if (!v->Validate(this)) {
            if (!refused) refused = c;
            continue;
        }
        const int k = c->GetId() - ID_MP_A;
        wxDblValidator* dv = k >= 0 && k < 6 ? dynamic_cast<wxDblValidator*>(v) : nullptr;
        wxString typed;
        char why[160];
        if (dv && dv->Convertval(typed) && cellfieldfault(k, dv->lastval, why, sizeof why)) {
            ui().message(why, "Error");
            dv->TransferToWindow();
            if (!refused) refused = c;
            continue;
        }
        v->TransferFromWindow();
    }
    setpanelvalues(cell, fromwx(title));
    // A changed cell that its group's crystal system cannot hold is named (it is kept: the
    // user may be on the way to the group that fits).
    if (memcmp(before, cell, sizeof before) != 0) {
        const std::string m = cellgroupfault(symm[0]);
        if (!m.empty()) ui().message(m.c_str(), "Warning");
    }
    if (!refused) return true;
    // The command asked for ends: the user is back at the field, its text selected to be
    // typed over, and no dialog opens to take the keys meant for it.
    refused->SetFocus();
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(refused)) t->SelectAll();
    return false;
}

void MainPanel::dolist(int first, int last)
{
    UiBusy busy;
    buildatomlist(first, last, bc.isel, shown);
    wxArrayString lines;
    lines.Alloc(shown.lines.size());
    for (const std::string& s : shown.lines) lines.Add(towx(s.c_str()));
    atomlist->Freeze();
    atomlist->Set(lines);
    if (shown.selline >= 0) atomlist->SetSelection(shown.selline);
    atomlist->Thaw();
}

void MainPanel::showpath() { SetDlgItemText(ID_MP_PATH, (std::string("File: ") + wxgen.docpath).c_str()); }

void MainPanel::setstatic()
{
    // With no atom there is nothing to edit or delete: the buttons say so by being grey.
    const bool atoms = bc.inatcnt > 0 && inat[0];
    for (int id : {ID_MP_EDIT, ID_MP_DELETE})
        if (wxWindow* w = FindWindow(id)) w->Enable(atoms);
    if (bc.inatcnt < 1 || !inat[0] || bc.isel < 0 || bc.isel >= bc.inatcnt) {
        // No atom to show: nothing is read.
        SetDlgItemText(ID_MP_TFLINE, "");
        SetDlgItemText(ID_MP_VECLINE, "");
        return;
    }
    const _atrec& at = inat[0][bc.isel];
    SetDlgItemText(ID_MP_TFLINE, tfline(at).c_str());
    SetDlgItemText(ID_MP_VECLINE, vecline(at).c_str());
}

int MainPanel::selectedatom() const
{
    const int line = atomlist->GetSelection();
    if (line == wxNOT_FOUND) return -1;
    const int a = lineatom(shown, line);
    return a >= 0 && a < bc.inatcnt ? a : -1;
}

void MainPanel::OnSelchangeList1(wxCommandEvent&)
{
    const int line = atomlist->GetSelection();
    if (line == wxNOT_FOUND) return;
    bool repage = false;
    int first = 0, last = 0;
    const int a = chooseline(shown, line, bc.inatcnt, repage, first, last);
    if (a >= 0 && a < bc.inatcnt) bc.isel = a;
    if (repage) dolist(first, last);
    setstatic();
}

void MainPanel::OnDblclkList1(wxCommandEvent& event) { OnButedit(event); }

void MainPanel::OnChangeEdit1(wxCommandEvent&)
{
    if (!filling) wxgen.modified = true;
}

void MainPanel::OnConv(wxCommandEvent&)
{
    if (!setvals()) return;
    wxgen.modified = true;
    if (dlg_transform(this) != 1) return;
    if (mnframe) mnframe->showlisting(CHILD_TRANSTEXT, bc.listpath, "VELDRIX - Transformed Data", WIN_TRANSTEXT, mnframe);
}

void MainPanel::OnButsym(wxCommandEvent&)
{
    if (!setvals()) return;
    bc.irec = 0;
    dlg_getsymmetry();
    todialog();
    wxgen.modified = true;
}

void MainPanel::OnButexpand(wxCommandEvent&)
{
    // The cell and title just typed are the structure that is expanded.
    if (!setvals()) return;
    if (dlg_expand(this) != 1) return;
    todialog();
    wxgen.modified = true;
}

void MainPanel::OnButt2i(wxCommandEvent& event)
{
    if (mnframe) mnframe->OnInputTransformedtoinput(event);
}

void MainPanel::OnButedit(wxCommandEvent&)
{
    if (!setvals()) return;
    const int a = selectedatom();
    if (a < 0) return;   // no atom on show: nothing to edit
    bc.isel = a;
    dlg_atom(bc.isel, false, this);
    todialog();
    wxgen.modified = true;
}

void MainPanel::OnButdel(wxCommandEvent&)
{
    if (!setvals()) return;
    const int a = selectedatom();
    if (a >= 0) bc.isel = a;
    if (a >= 0 && deleteinputatom(a)) todialog();
    clampselection();
}

void MainPanel::OnButadd(wxCommandEvent&)
{
    if (!setvals()) return;
    const int keepcount = bc.inatcnt;
    const int a = addinputatom();
    if (a < 0) return;
    const int r = dlg_atom(a, true, this);
    // Cancel takes the new site back but keeps what was stored on the way (Yes on Next or
    // Last): the list is shown again either way, and any change of the sites counts as one.
    const bool changed = r == 1 || bc.inatcnt != keepcount;
    todialog();
    if (changed) wxgen.modified = true;
}

void MainPanel::OnButbondl(wxCommandEvent&)
{
    if (!setvals()) return;
    const int a = selectedatom();
    if (a >= 0) bc.isel = a;
    if (dlg_bonds(this) != 1) return;
    const int which = bc.irec == 1 ? 1 : 0;
    char path[WXGEN_PATHLEN];
    makerootpath(path, which ? "Bonds2.vlt" : "Bonds1.vlt");
    if (mnframe)
        mnframe->showlisting(CHILD_BONDTEXT0 + which, path,
                             which ? "Bonds and Angles - Transformed Atoms [Bonds2.vlt]"
                                   : "Bonds and Angles - Original Atoms [Bonds1.vlt]",
                             WIN_BONDTEXT + which, mnframe);
}

void MainPanel::OnConthelp(wxCommandEvent&) { ViewHelpFile(wxT("control.htm"), this); }
