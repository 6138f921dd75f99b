// The Import File options dialog: layout, bindings and the hand-back of the choices.
#include "files/gui/cimpgen.h"

#include "files/fileoptions.h"
#include "framework/bounded.h"
#include "framework/gui/wxgenui.h"   // wxgui.btnsize
#include "framework/gui/wxui.h"      // towx, fromwx
#include "framework/ui.h"
#include "framework/wxgen.h"         // dlgborder

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// These ids tie each control that dodialog creates to its DDX binding, and let OnOK find the
// extension field again through FindWindow.
enum {
    ID_FORMAT = 6008,
    ID_EXTLABEL = 6001,
    ID_EXT = 6010,
    ID_SYMSRC = 6025,
    ID_TYPESRC = 6028
};

}  // namespace

// Only OK is handled here. The other buttons fall through to the event table of Validialog.
wxBEGIN_EVENT_TABLE(Cimpgen, Validialog)
    EVT_BUTTON(ID_DLG_OK, Cimpgen::OnOK)
wxEND_EVENT_TABLE()

void Cimpgen::OnOK(wxCommandEvent& /*event*/)
{
    // The transfer fills extension from the text field, so it has to come before the check below
    // reads it.
    if (!Validate() || !TransferDataFromWindow()) return;
    // Four characters and the terminator, the same cut dodialog makes, so the text checked here is
    // the text handed back.
    char typed[5];
    copystr(typed, fromwx(extension).c_str());
    char e[5];
    // Only the verdict counts: e is dropped, and dodialog returns the text as typed.
    if (impextension(typed, e, sizeof e)) {
        EndModal(ID_DLG_OK);
        return;
    }
    // A path or any other text is no extension: it would become the file chooser's filter.
    ui().message(IMPEXT_REFUSAL, "Error");
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(ID_EXT))) {
        t->SetFocus();
        t->SelectAll();
    }
}

int Cimpgen::dodialog(wxWindow* parent, UiImportOptions& opt)
{
    // The members are set before the window is built, because TransferDataToWindow later copies
    // them into the controls.
    extension = towx(opt.ext);
    symsrc = optionindex(opt.symsrc, 2);
    typesrc = optionindex(opt.typesrc, 2);
    if (!initvalidialog(parent, this, "Import File", wxT("IMPGEN"))) return 0;

    const int border = wxgen.dlgborder;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    buttons->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    buttons->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, border);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, border);

    char line[64];
    impgenlabel(opt.format, line, sizeof line);
    top->Add(new wxStaticText(this, ID_FORMAT, towx(line), wxDefaultPosition, wxSize(240, -1)), 0,
             wxALIGN_LEFT | wxALL, border);

    wxBoxSizer* extrow = new wxBoxSizer(wxHORIZONTAL);
    extrow->Add(new wxStaticText(this, ID_EXTLABEL, wxT("File extension: ")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                border);
    extrow->Add(new wxTextCtrl(this, ID_EXT, wxString(), wxDefaultPosition, wxSize(45, -1)), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(extrow, 0, wxALIGN_LEFT | wxALL, border);

    // The position in this list is the value stored in symsrc, so a new order would change what 0
    // and 1 mean to the caller.
    const wxString symitems[] = {wxT("Positions as xyz"), wxT("Symbol (Hall, H-M, number)")};
    top->Add(new wxRadioBox(this, ID_SYMSRC, wxT("Symmetry source"), wxDefaultPosition, wxDefaultSize, 2, symitems, 1,
                            wxRA_SPECIFY_COLS),
             0, wxEXPAND | wxALL, border);
    // impnametypes quotes this box's title and its item Type in a message, so the wording must
    // change in both places.
    const wxString typeitems[] = {wxT("Label"), wxT("Type")};
    top->Add(new wxRadioBox(this, ID_TYPESRC, wxT("Atom type numbers from:"), wxDefaultPosition, wxDefaultSize, 2,
                            typeitems, 1, wxRA_SPECIFY_COLS),
             0, wxEXPAND | wxALL, border);

    // The window now owns top and the sizers nested in it, so nothing here deletes them.
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    // The bindings name controls by id, so they follow the creation of the controls and precede
    // the transfer that fills them.
    DDX_Text(0, ID_EXT, &extension, false, 4);
    DDX_Radio(0, ID_SYMSRC, symsrc);
    DDX_Radio(0, ID_TYPESRC, typesrc);
    TransferDataToWindow();

    // OnOK has already transferred the entries and accepted the extension when it ends the dialog
    // with ID_DLG_OK. On another result opt is left untouched.
    if (MyShowModal() != ID_DLG_OK) return 0;
    // The field holds at most 4 characters; the bytes are cut to them as well.
    char typed[5];
    copystr(typed, fromwx(extension).c_str());
    copystr(opt.ext, typed);
    opt.symsrc = symsrc;
    opt.typesrc = typesrc;
    return 1;
}

bool importoptionsdialog(wxWindow* parent, UiImportOptions& opt)
{
    Cimpgen dlg;
    return dlg.dodialog(parent, opt) == 1;
}
