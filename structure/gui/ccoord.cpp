// Bond Lengths and Angles dialog.
#include "structure/gui/ccoord.h"

#include "framework/gui/wxgenui.h"   // btnsize
#include "framework/wxgen.h"         // dlgborder

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Lets the user set what the bond search covers and starts it on OK. The stored settings are
// loaded into the edit copies f, the window is built, the input controls are bound to members of f
// by id, and only then are the copies sent to the controls. The event table is empty, so OK and
// Cancel are left to the base class. The search settings are applied after the modal loop has
// ended, from f alone.
wxBEGIN_EVENT_TABLE(Ccoord, Validialog)
wxEND_EVENT_TABLE()

int Ccoord::dodialog(wxWindow* parent)
{
    f = coordopen();
    if (!initvalidialog(parent, this, "Bond Lengths and Angles", wxT("COORD"))) return 0;
    const int b = wxgen.dlgborder;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    const wxString structs[2] = {wxT("Old input atoms"), wxT("New input atoms")};
    row1->Add(new wxRadioBox(this, ID_STRUCT, wxT("New/old"), wxDefaultPosition, wxDefaultSize, 2, structs, 1,
                             wxRA_SPECIFY_COLS),
              0, wxALL, b);
    row1->AddStretchSpacer(1);
    row1->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0,
              wxALIGN_TOP | wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0,
              wxALIGN_TOP | wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALIGN_TOP | wxALL, b);
    top->Add(row1, 0, wxEXPAND | wxALL, b);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wxString which[2] = {wxT("All atoms"), wxT("Selected atom only:")};
    row2->Add(new wxRadioBox(this, ID_WHICH, wxT("Which atoms"), wxDefaultPosition, wxDefaultSize, 2, which, 1,
                             wxRA_SPECIFY_COLS),
              0, wxALL, b);
    // Bottom alignment and the wider border put the number beside the lower radio item, the one it
    // belongs to.
    row2->Add(new wxTextCtrl(this, ID_ATOMNO, wxString(), wxDefaultPosition, wxSize(60, -1)), 0,
              wxALIGN_BOTTOM | wxALL, 3 * b);
    top->Add(row2, 0, wxALL, b);

    auto limitrow = [&](const wxChar* text, int id) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(260, -1)), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, b);
        row->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(80, -1)), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, b);
        top->Add(row, 0, wxALL, b);
    };
    limitrow(wxT("Distance limit, central-ligand (A):"), ID_D1);
    top->Add(new wxCheckBox(this, ID_ANGLES, wxT("Do angles and ligand-ligand distances")), 0, wxALL, 2 * b);
    limitrow(wxT("Distance limit, ligand-ligand (A):"), ID_D2);
    limitrow(wxT("Distance limit for angles (A):"), ID_DA);
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    DDX_Check(0, ID_ANGLES, f.angles);
    // The false argument turns the range check off, so the two limits after it are only fillers.
    DDX_Text(0, ID_D1, f.d1, false, -1e10, 1e10);
    DDX_Text(0, ID_D2, f.d2, false, -1e10, 1e10);
    DDX_Text(0, ID_DA, f.da, false, -1e10, 1e10);
    // The radio binders work with zero-based item positions: "New input atoms" is structure 1, so
    // reordering the item arrays would change what is stored.
    DDX_Radio(0, ID_STRUCT, f.structure);
    DDX_Radio(0, ID_WHICH, f.atomchoice);
    DDX_Text(0, ID_ATOMNO, f.atomnumber, false, -65535, 65535);
    TransferDataToWindow();

    if (MyShowModal() != ID_DLG_OK) return 0;
    // The dialog is already closed here, so a refusal by coordapply gives the caller 0, just as
    // Cancel does.
    return coordapply(f);
}
