// Title - Crystal Axes dialog.
#include "structure/gui/ctlxdlg.h"

#include "framework/gui/wxgenui.h"   // btnsize
#include "framework/gui/wxui.h"      // towx, fromwx
#include "framework/wxgen.h"         // dlgborder
#include "structure/atomedit.h"      // copyutf8

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Edits the structure title and the cell, offering only the cell fields that the chosen crystal
// system leaves to the user. dodialog loads f, builds and binds the controls and calls setcell,
// which runs again whenever the system changes. OnOK reads the controls, copies the title into f
// and closes the dialog only if tlxapply accepts the values. The result is therefore already
// stored when the modal loop ends.
wxBEGIN_EVENT_TABLE(Ctlxdlg, Validialog)
    EVT_CHOICE(Ctlxdlg::ID_SYSTEM, Ctlxdlg::OnSelchangeCombo1)
    EVT_BUTTON(ID_DLG_OK, Ctlxdlg::OnOK)
wxEND_EVENT_TABLE()

int Ctlxdlg::dodialog(wxWindow* parent)
{
    tlxopen(f);
    if (!initvalidialog(parent, this, "Title - Crystal Axes", wxT("TITLEAXES"))) return 0;
    const int b = wxgen.dlgborder;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_ANY, wxT("Title (80 chrs):")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    dummyradio(this, row1);
    row1->AddStretchSpacer(1);
    row1->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    top->Add(row1, 0, wxEXPAND | wxALL, b);

    top->Add(new wxTextCtrl(this, ID_TITLE, wxString(), wxDefaultPosition, wxSize(560, -1)), 0, wxEXPAND | wxALL, b);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(new wxStaticText(this, wxID_ANY, wxT("Structure axes:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    wxArrayString systems;
    // The entries follow the order of crystsysname, because the position chosen is what f.system
    // holds.
    for (const char* s : crystsysname) systems.Add(towx(s));
    row3->Add(new wxChoice(this, ID_SYSTEM, wxDefaultPosition, wxDefaultSize, systems), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row3, 0, wxALL, b);

    wxFlexGridSizer* grid = new wxFlexGridSizer(6, b, b);
    const wxChar* names[6] = {wxT("a:"), wxT("b:"), wxT("c:"), wxT("alpha:"), wxT("beta:"), wxT("gamma:")};
    for (int i = 0; i < 6; ++i) {
        // Captions and fields are numbered in step, which setcell relies on: beta, i = 4, has
        // caption 6071 and field 6077.
        grid->Add(new wxStaticText(this, ID_LABEL_A + i, names[i]), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(new wxTextCtrl(this, ID_CELL_A + i, wxString(), wxDefaultPosition, wxSize(90, -1)), 0);
    }
    top->Add(grid, 0, wxALL, 2 * b);
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    title = towx(f.title);
    // The job-state title holds 79 characters.
    DDX_Text(0, ID_TITLE, &title, false, static_cast<int>(sizeof f.title) - 1);
    // Unlike the title, the cell values have a checked range: lengths from 0.1 to 1000 and, on the
    // next line, angles from 0.1 to 180.
    for (int i = 0; i < 3; ++i) DDX_Text(0, ID_CELL_A + i, f.cell[i], true, 0.1, 1000.0);
    for (int i = 3; i < 6; ++i) DDX_Text(0, ID_CELL_A + i, f.cell[i], true, 0.1, 180.0);
    DDX_CBIndex(0, ID_SYSTEM, f.system);
    TransferDataToWindow();
    // Must follow the transfer to the window, since setcell begins by reading the controls back
    // into f.
    setcell();

    return MyShowModal() == ID_DLG_OK ? 1 : 0;
}

void Ctlxdlg::setcell()
{
    // The choice's validator reads the selection; fields not shown are also disabled, so
    // that their validators neither hold the dialog nor overwrite the copies.
    TransferDataFromWindow();
    bool shown[6];
    // Uses the system just read, so the flags match the current choice and not the one before it.
    tlxshown(f.system, shown);
    for (int i = 0; i < 6; ++i) {
        if (wxWindow* l = FindWindow(ID_LABEL_A + i)) l->Show(shown[i]);
        if (wxWindow* t = FindWindow(ID_CELL_A + i)) {
            t->Enable(shown[i]);
            t->Show(shown[i]);
        }
    }
    // The dialog takes the size of what it shows.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Layout();
    Refresh();
}

void Ctlxdlg::OnSelchangeCombo1(wxCommandEvent& /*event*/) { setcell(); }

void Ctlxdlg::OnOK(wxCommandEvent& /*event*/)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    // The binder filled only the wxString, so the title must reach f before tlxapply takes it.
    copyutf8(f.title, fromwx(title).c_str());
    // A refused cell leaves the dialog open with the typed values in place.
    if (tlxapply(f)) EndModal(ID_DLG_OK);
}
