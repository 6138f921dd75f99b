// Atom Sharing a Site dialog.
#include "structure/gui/csubat.h"

#include "framework/gui/wxgenui.h"   // btnsize
#include "framework/gui/wxui.h"      // towx, fromwx
#include "framework/wxgen.h"         // dlgborder
#include "structure/atomedit.h"      // copyutf8

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Edits one occupant of a site in a small modal dialog. subatopen fills the edit copies f, the
// controls are bound to them, and after OK subatstore writes them back to the same occupant. The
// label and element take a detour through wxString members, which must be filled before the
// controls are loaded and copied back before the store.
wxBEGIN_EVENT_TABLE(Csubat, Validialog)
wxEND_EVENT_TABLE()

int Csubat::dodialog(int atom, int occupant, wxWindow* parent)
{
    // Checked before the window is made, so a missing occupant returns 0 without showing anything.
    if (!subatopen(atom, occupant, f)) return 0;
    if (!initvalidialog(parent, this, "Atom Sharing a Site", wxT("SUBAT"))) return 0;
    const int b = wxgen.dlgborder;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, ID_HEAD, wxT("Site occupant no. 00"), wxDefaultPosition, wxSize(200, -1)), 0,
             wxALL, 2 * b);
    wxBoxSizer* body = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, b, b);
    struct Row { const wxChar* text; int id; };
    const Row rows[] = {
        {wxT("Label:"), ID_LABEL}, {wxT("Type:"), ID_TYPE}, {wxT("Element: "), ID_ELEM},
        {wxT("Site occupancy:"), ID_SOF}, {wxT("Charge: "), ID_CHARGE}, {wxT("Scattering no.:"), ID_SCAT},
    };
    // Each caption travels with its id, so the order of rows can change without upsetting the
    // bindings below.
    for (const Row& r : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, r.text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, r.id, wxString(), wxDefaultPosition, wxSize(100, -1)), 0);
    }
    body->Add(grid, 0, wxALL, 2 * b);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    buttons->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    buttons->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0, wxALL, b);
    body->Add(buttons, 0, wxALL, 2 * b);
    top->Add(body, 0, wxALL, b);
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    // The texts go into the 8-byte occupant fields: 7 characters.
    label = towx(f.label);
    elem = towx(f.elem);
    DDX_Text(0, ID_LABEL, &label, false, static_cast<int>(sizeof f.label) - 1);
    DDX_Text(0, ID_TYPE, f.itype, false, -65535, 65535);
    DDX_Text(0, ID_ELEM, &elem, false, static_cast<int>(sizeof f.elem) - 1);
    DDX_Text(0, ID_SOF, f.sof, false, -1e10, 1e10);
    DDX_Text(0, ID_CHARGE, f.charge, false, -1e10, 1e10);
    DDX_Text(0, ID_SCAT, f.iscat, false, -65535, 65535);
    TransferDataToWindow();
    // The heading has no binder, so the number is set by hand over the placeholder.
    SetDlgItemText(ID_HEAD, subatheading(occupant).c_str());

    if (MyShowModal() != ID_DLG_OK) return 0;
    copyutf8(f.label, fromwx(label).c_str());
    copyutf8(f.elem, fromwx(elem).c_str());
    // A refused store returns 0, which Cinputat treats in the same way as Cancel.
    return subatstore(atom, occupant, f) ? 1 : 0;
}
