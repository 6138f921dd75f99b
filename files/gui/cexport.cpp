// The Export Data File options dialog: layout, bindings and the hand-back of the choices.
#include "files/gui/cexport.h"

#include "files/exportopts.h"
#include "files/fileoptions.h"
#include "framework/gui/wxgenui.h"   // wxgui.btnsize
#include "framework/gui/wxui.h"      // towx
#include "framework/wxgen.h"         // dlgborder

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Each id is given to one control when it is made and used again by the DDX_ and SetDlgItemText
// calls to reach that control, so no two may be equal.
enum {
    ID_EXPCHOICE = 6053,
    ID_CONVMODE = 6025,
    ID_ANISOPREF = 6028,
    ID_ISOPREF = 6104,
    ID_SINGLE = 6106,
    ID_SUPPORT = 6008
};

}  // namespace

// The table is empty and chains to Validialog, so the ID_DLG_ buttons made below get no handler
// from this class.
wxBEGIN_EVENT_TABLE(Cexport, Validialog)
wxEND_EVENT_TABLE()

int Cexport::dodialog(bool checkSymbol, wxWindow* /*parent*/)
{
    // The seam's dialog opens over the owner window (the main window while it exists).
    return exportoptions(checkSymbol);
}

// Copies opt into the members, builds the controls, runs the dialog modally and copies the members
// back on OK alone. The caller's opt stays as it was on the 0 and UI_CANCEL returns, and
// exportoptions ends the export on both.
int Cexport::showdialog(wxWindow* parent, UiExportOptions& opt)
{
    // The second argument has to match the item count of the radio box built further down. A
    // stored convmode of 7 is shown as item 3 and one of -1 as item 0, so no box is given a
    // selection it lacks.
    expchoice = optionindex(opt.choice, 2);
    convmode = optionindex(opt.convmode, 4);
    anisopref = optionindex(opt.aniso, 2);
    isopref = optionindex(opt.iso, 2);
    single = opt.single;
    // This has to succeed before any control is made, because the controls take this dialog as
    // their parent.
    if (!initvalidialog(parent, this, "Export Data File", wxT("EXPORT"))) return 0;

    const int border = wxgen.dlgborder;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* first = new wxBoxSizer(wxHORIZONTAL);
    const wxString which[] = {wxT("Original data"), wxT("Transformed data")};
    // The item's position is the value handed on: exportoptions uses 0 or 1 as the index into symm
    // and returns it as the structure to export.
    first->Add(new wxRadioBox(this, ID_EXPCHOICE, wxT("Export:"), wxDefaultPosition, wxDefaultSize, 2, which, 1,
                              wxRA_SPECIFY_COLS),
               0, wxALIGN_CENTER | wxALL, border);
    first->Add(100, 20, 0, wxALIGN_CENTER | wxALL, border);
    first->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0,
               wxALIGN_CENTER | wxALL, border);
    first->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0,
               wxALIGN_CENTER | wxALL, border);
    first->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0,
               wxALIGN_CENTER | wxALL, border);
    top->Add(first, 0, wxALIGN_CENTER | wxALL, border);

    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Temperature factors"));
    wxStaticBoxSizer* tf = new wxStaticBoxSizer(box, wxHORIZONTAL);
    // The order of these items is the stored number, 0 to 3. Another mode would also need the
    // count here, the one given to optionindex and the range check in exportoptions, which turns
    // anything above 3 into 0.
    const wxString modes[] = {wxT("Keep current form"), wxT("Convert iso/iso aniso/aniso"), wxT("Convert all to iso"),
                              wxT("Convert all to aniso")};
    tf->Add(new wxRadioBox(box, ID_CONVMODE, wxT("Convert mode"), wxDefaultPosition, wxDefaultSize, 4, modes, 1,
                           wxRA_SPECIFY_COLS),
            0, wxALIGN_CENTER | wxALL, border);
    tf->Add(20, 10, 0, wxALIGN_CENTER | wxALL, border);
    const wxString aniso[] = {wxT("Prefer aniso U"), wxT("Prefer aniso beta")};
    tf->Add(new wxRadioBox(box, ID_ANISOPREF, wxT("Aniso preference"), wxDefaultPosition, wxDefaultSize, 2, aniso, 1,
                           wxRA_SPECIFY_COLS),
            0, wxALIGN_CENTER | wxALL, border);
    tf->Add(10, 10, 0, wxALIGN_CENTER | wxALL, border);
    const wxString iso[] = {wxT("Prefer iso U"), wxT("Prefer iso B")};
    tf->Add(new wxRadioBox(box, ID_ISOPREF, wxT("Iso preference"), wxDefaultPosition, wxDefaultSize, 2, iso, 1,
                           wxRA_SPECIFY_COLS),
            0, wxALIGN_CENTER | wxALL, border);
    top->Add(tf, 0, wxALIGN_CENTER | wxALL, border);

    top->Add(new wxCheckBox(this, ID_SINGLE, wxT("Remove multiple occupancies")), 0, wxALIGN_LEFT | wxALL, border);
    // The text is replaced by the support line after the layout has been fitted, so the width of
    // 400 is set here rather than taken from the text.
    top->Add(new wxStaticText(this, ID_SUPPORT, wxT("Static0"), wxDefaultPosition, wxSize(400, -1)), 0,
             wxALIGN_LEFT | wxALL, border);

    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    // These calls look the controls up by id and so come after the layout. The members are read
    // straight after MyShowModal, with no further transfer call here.
    DDX_Radio(0, ID_EXPCHOICE, expchoice);
    DDX_Radio(0, ID_CONVMODE, convmode);
    DDX_Radio(0, ID_ANISOPREF, anisopref);
    DDX_Radio(0, ID_ISOPREF, isopref);
    DDX_Check(0, ID_SINGLE, single);
    SetDlgItemText(ID_SUPPORT, opt.support);

    if (MyShowModal() != ID_DLG_OK) return UI_CANCEL;
    opt.choice = expchoice;
    opt.convmode = convmode;
    opt.aniso = anisopref;
    opt.iso = isopref;
    opt.single = single;
    return UI_OK;
}

int exportoptionsdialog(wxWindow* parent, UiExportOptions& opt)
{
    // The choices are held in this local object and vanish with it, which is why showdialog copies
    // them into opt before it returns.
    Cexport dlg;
    return dlg.showdialog(parent, opt);
}
