// The symmetry option dialog.
#include "symmetry/gui/csymdlg.h"

#include "framework/gui/wxgenui.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symloop.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

// Asks whether the symmetry comes from the table or from custom lines. The record's symopt becomes
// a button index, the radio box edits that index, and symoptresult turns it and the end code into
// the value returned; the record is not written here.
wxBEGIN_EVENT_TABLE(Csymdlg, Validialog)
wxEND_EVENT_TABLE()

int Csymdlg::dodialog(wxWindow* parent)
{
    // Kept for the end: a record that came in with 4 gives 4 again on Cancel, whichever button was
    // pressed.
    const int entry = symm[bc.irec == 1 ? 1 : 0].symopt;
    option = symoptchoice(entry);
    if (!initvalidialog(parent, this, "Symmetry Option", wxT("SYMMETRY"))) return 0;

    const int border = wxgen.dlgborder;
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    // The order fixes the result on OK: index 0 returns 1, index 1 returns 4.
    const wxString choices[2] = {wxT("Space group from table"), wxT("Custom symmetry (xyz)")};
    top->Add(new wxRadioBox(this, ID_SYMOPTION, wxT("Symmetry options"), wxDefaultPosition, wxDefaultSize, 2,
                            choices, 1, wxRA_SPECIFY_COLS),
             0, wxALIGN_CENTER | wxALL, border);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, border);
    buttons->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0, wxALL,
                 border);
    buttons->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, border);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, border);
    SetSizer(top);
    top->SetSizeHints(this);

    DDX_Radio(0, ID_SYMOPTION, option);
    const bool ok = MyShowModal() == ID_DLG_OK;
    return symoptresult(ok, option, entry);
}
