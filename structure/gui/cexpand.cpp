// Expand Layers dialog.
#include "structure/gui/cexpand.h"

#include "framework/gui/wxgenui.h"   // btnsize
#include "framework/wxgen.h"         // dlgborder

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Collects the settings for expanding the layers and runs the expansion while the dialog is still
// open. dodialog loads the edit copies f, builds and binds the controls and enters the modal loop;
// OnOK reads the controls back into f and hands them to expandapply. Only an accepted run ends the
// loop with OK, so when dodialog returns 1 the work has already been done.
wxBEGIN_EVENT_TABLE(Cexpand, Validialog)
    EVT_BUTTON(ID_DLG_OK, Cexpand::OnOK)
wxEND_EVENT_TABLE()

int Cexpand::dodialog(wxWindow* parent)
{
    f = expandopen();
    if (!initvalidialog(parent, this, "Expand Layers", wxT("EXPAND"))) return 0;
    const int b = wxgen.dlgborder;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    row1->AddSpacer(10);
    row1->Add(new wxStaticText(this, wxID_ANY, wxT("Expansion factor:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row1->Add(new wxTextCtrl(this, ID_FACTOR, wxString(), wxDefaultPosition, wxSize(80, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row1, 0, wxALL, b);

    // The axes beside their caption "Expand on axis:" (the radio box has no caption of its
    // own), centred on its line; the tolerance's label beside its field.
    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(this, wxID_ANY, wxT("Expand on axis:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    const wxString axes[3] = {wxT("a"), wxT("b"), wxT("c")};
    // Three columns put the three axes on one line.
    row2->Add(new wxRadioBox(this, ID_AXIS, wxEmptyString, wxDefaultPosition, wxDefaultSize, 3, axes, 3,
                             wxRA_SPECIFY_COLS | wxNO_BORDER),
              0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->AddSpacer(20);
    row2->Add(new wxStaticText(this, wxID_ANY, wxT("Number of planes:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->Add(new wxTextCtrl(this, ID_PLANES, wxString(), wxDefaultPosition, wxSize(60, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    row2->Add(new wxCheckBox(this, ID_ATZERO, wxT("Expand at zero")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row2, 0, wxALL, b);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(new wxStaticText(this, wxID_ANY, wxT("Tolerance:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row3->Add(new wxTextCtrl(this, ID_TOLER, wxString(), wxDefaultPosition, wxSize(80, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row3, 0, wxALL, b);
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    DDX_Check(0, ID_ATZERO, f.atzero);
    DDX_Text(0, ID_FACTOR, f.factor, false, -1e10, 1e10);
    DDX_Text(0, ID_TOLER, f.tol, false, -1e10, 1e10);
    // Stores the position in axes: a is 0, b is 1 and c is 2.
    DDX_Radio(0, ID_AXIS, f.axis);
    DDX_Text(0, ID_PLANES, f.planes, false, -65535, 65535);
    TransferDataToWindow();

    // Nothing is left to apply here, since OnOK has done it before ending the loop.
    return MyShowModal() == ID_DLG_OK ? 1 : 0;
}

// Takes the OK button from the base class. The event is not skipped, so no other handler closes
// the dialog after a refusal.
void Cexpand::OnOK(wxCommandEvent& /*event*/)
{
    // Validation comes first, so a field that fails it leaves f untouched and the dialog open.
    if (!Validate() || !TransferDataFromWindow()) return;
    // After a refusal the controls still show what was typed, ready to be corrected.
    if (expandapply(f)) EndModal(ID_DLG_OK);
}
