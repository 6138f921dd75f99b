// The space-group dialog: the three symbol fields, the HALL.DAT settings list and the
// assignment on OK, which the core does.
#include "symmetry/gui/cpropsymbasic.h"

#include "framework/bounded.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "symmetry/crystalrec.h"
#include "symmetry/gui/csymcu.h"   // SYMDLG_CHANGEOPTION
#include "symmetry/halldat.h"
#include "symmetry/sgchoice.h"
#include "symmetry/symbolshow.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Lets the user name a space group by symbol, by number or from a list of settings. dodialog loads
// the stored choice into the text members, builds and binds the controls, then runs the dialog.
// Selecting a list line only fills the three fields; the assignment waits for OnOK, which passes
// all of them to sgchoice_store together with source, the radio choice saying which field names
// the group. The list rows and the settings vector share one order, so a row number serves as an
// index into both.
wxBEGIN_EVENT_TABLE(Cpropsymbasic, Validialog)
    EVT_RADIOBUTTON(ID_SG_SRCHM, Cpropsymbasic::Onradiobuttons)
    EVT_RADIOBUTTON(ID_SG_SRCHALL, Cpropsymbasic::Onradiobuttons)
    EVT_RADIOBUTTON(ID_SG_SRCNUM, Cpropsymbasic::Onradiobuttons)
    EVT_BUTTON(ID_SG_SELECT, Cpropsymbasic::OnButselect)
    EVT_LISTBOX_DCLICK(ID_SG_LIST, Cpropsymbasic::OnDblclkListsymsp)
    EVT_BUTTON(ID_SG_CHANGE, Cpropsymbasic::OnButchange)
    EVT_TEXT(ID_SG_HM, Cpropsymbasic::OnChange)
    EVT_TEXT(ID_SG_NUMBER, Cpropsymbasic::OnChange)
    EVT_TEXT(ID_SG_HALL, Cpropsymbasic::OnChange)
    EVT_RADIOBOX(ID_SG_VOLUME, Cpropsymbasic::OnChange)
    EVT_BUTTON(ID_DLG_OK, Cpropsymbasic::OnOK)
wxEND_EVENT_TABLE()

int Cpropsymbasic::dodialog(wxWindow* parent)
{
    SgChoiceValues v;
    sgchoice_load(v);
    hmtext = towx(shownsymbol(v.hm).c_str());
    halltext = towx(v.hall);
    numtext = towx(v.num);
    source = v.source;
    volume = v.volume;
    if (!initvalidialog(parent, this, "Space Group Symmetry", wxT("SPACEGROUP"))) return 0;
    // The controls must exist before the FindWindow calls below can find them and before
    // OnInitDialog fills the list.
    layout();
    list = dynamic_cast<wxListBox*>(FindWindow(ID_SG_LIST));
    DDX_Text(0, ID_SG_HM, &hmtext, false, SGCHOICE_SYMBOLLEN);
    DDX_Text(0, ID_SG_NUMBER, &numtext, false, SGCHOICE_NUMLEN);
    DDX_Text(0, ID_SG_HALL, &halltext, false, SGCHOICE_SYMBOLLEN);
    DDX_Radio(0, ID_SG_VOLUME, volume);
    // Relies on the ids of the three radio buttons being consecutive in the order of source: 0
    // H-M, 1 Hall, 2 number. SetValue sends no event, so source is not touched here.
    if (wxRadioButton* r = dynamic_cast<wxRadioButton*>(FindWindow(ID_SG_SRCHM + source))) r->SetValue(true);
    OnInitDialog();
    // OK ends the dialog only once the symbol was assigned (OnOK).
    return MyShowModal() == ID_DLG_OK ? 1 : 0;
}

void Cpropsymbasic::OnOK(wxCommandEvent& /*event*/)
{
    // A failed check or transfer leaves the dialog open with nothing stored.
    if (!Validate() || !TransferDataFromWindow()) return;
    SgChoiceValues v{};
    copystr(v.hm, fromwx(hmtext).c_str());
    copystr(v.hall, fromwx(halltext).c_str());
    copystr(v.num, fromwx(numtext).c_str());
    v.source = source;
    v.volume = volume;
    if (sgchoice_store(v)) {
        EndModal(ID_DLG_OK);
        return;
    }
    // The engine has said why; the typed text stays in its field for the user to mend.
    const int field = source == 1 ? ID_SG_HALL : source == 2 ? ID_SG_NUMBER : ID_SG_HM;
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(field))) {
        t->SetFocus();
        t->SelectAll();
    }
}

void Cpropsymbasic::layout()
{
    const int b = wxgen.dlgborder;
    const wxSize btn = wxgui.btnsize;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* upper = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2);
    // One row per source, in the order 0, 1, 2, each pairing a radio button with the text field it
    // makes decisive.
    const struct { int radio; const wxChar* label; int field; } rows[3] = {
        {ID_SG_SRCHM, wxT("H-M Symbol:"), ID_SG_HM},
        {ID_SG_SRCHALL, wxT("Hall Symbol:"), ID_SG_HALL},
        {ID_SG_SRCNUM, wxT("Number:"), ID_SG_NUMBER},
    };
    for (const auto& r : rows) {
        // wxRB_GROUP on the first button opens a group that the next two join, so choosing one
        // clears the others.
        grid->Add(new wxRadioButton(this, r.radio, r.label, wxDefaultPosition, wxDefaultSize,
                                    r.radio == ID_SG_SRCHM ? wxRB_GROUP : 0),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, b);
        grid->Add(new wxTextCtrl(this, r.field, wxString(), wxDefaultPosition, wxSize(200, -1)), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, b);
    }
    upper->Add(grid, 0, wxALL, b);

    wxBoxSizer* side = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, btn), 0, wxALL, b);
    buttons->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, btn), 0, wxALL, b);
    buttons->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, btn), 0, wxALL, b);
    side->Add(buttons, 0, wxALIGN_RIGHT);
    side->Add(new wxButton(this, ID_SG_CHANGE, wxT("Change Option")), 0, wxALIGN_RIGHT | wxALL, b);
    const wxString volumes[2] = {wxT("Vol I (mono - c assumed)"), wxT("Vol A (mono - b assumed)")};
    // The position in this array is the value held in volume: 0 for Vol I, 1 for Vol A.
    side->Add(new wxRadioBox(this, ID_SG_VOLUME, wxT("International Tables Volume  "), wxDefaultPosition,
                             wxDefaultSize, 2, volumes, 1, wxRA_SPECIFY_COLS),
              0, wxALIGN_RIGHT | wxALL, b);
    upper->Add(side, 0, wxALL, b);
    top->Add(upper, 0, wxALL, b);

    wxBoxSizer* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(dolistbox(this, ID_SG_HEADER, ID_SG_LIST, wxT(" Number   Hermann-Maughin     Hall     "), 120), 0,
               wxALL, b);
    lower->Add(new wxButton(this, ID_SG_SELECT, wxT("Select"), wxDefaultPosition, btn), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(lower, 0, wxALL, b);

    SetSizer(top);
    // Fits the dialog to its contents and makes that its minimum size, so it has to follow the
    // adding of all the controls.
    top->SetSizeHints(this);
}

void Cpropsymbasic::OnInitDialog()
{
    // Without the list box there is nothing to fill; the typed fields still work.
    if (!list) return;
    list->Clear();
    list->SetFont(wxgui.fixfont);
    if (wxWindow* h = FindWindow(ID_SG_HEADER)) {
        // Header and rows share one font so that their columns can line up. The label set in
        // layout gives way to HALLDAT_HEADER.
        h->SetFont(wxgui.fixfont);
        h->SetLabel(towx(HALLDAT_HEADER));
    }
    settings.clear();
    // When the settings cannot be read, the list stays empty after the message, but a symbol or
    // number can still be typed and assigned.
    if (!readhalldat(settings)) {
        ui().message("Unable to find or open HALL.DAT file.", "Message");
        return;
    }
    wxArrayString items;
    // Rows are added in the order of settings, without sorting or skipping; OnButselect depends on
    // this when it looks a row up.
    for (const std::string& l : settings) items.Add(towx(l.c_str()));
    list->Append(items);
    const int sel = sgchoice_preselect(settings);
    // A negative result means no row to preselect, and the list then opens without a selection.
    if (sel >= 0) {
        list->SetSelection(sel);
        list->EnsureVisible(sel);
    }
}

void Cpropsymbasic::Onradiobuttons(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The distance from the first id is the source number, so the Hall button gives 1. Ids outside
    // the range leave source as it was.
    if (id >= ID_SG_SRCHM && id <= ID_SG_SRCNUM) source = id - ID_SG_SRCHM;
}

void Cpropsymbasic::OnButselect(wxCommandEvent& /*event*/)
{
    if (!list) return;
    // GetSelection gives -1 when no row is chosen, which the next test turns away before settings
    // is indexed. The row number is kept in the shared bc, even when it is -1.
    bc.isel = list->GetSelection();
    if (bc.isel < 0 || bc.isel >= static_cast<int>(settings.size())) return;
    // The fields the line does not fill (the volume) keep what the user set.
    TransferDataFromWindow();
    SgChoiceValues v;
    // All three names are replaced from the line, while source stays put: after Select, OK still
    // assigns by whichever radio button is on.
    sgchoice_select(settings[static_cast<size_t>(bc.isel)].c_str(), v);
    hmtext = towx(shownsymbol(v.hm).c_str());
    halltext = towx(v.hall);
    numtext = towx(v.num);
    TransferDataToWindow();
    Refresh();
}

// A double click fills the fields just as the Select button does and leaves the dialog open.
void Cpropsymbasic::OnDblclkListsymsp(wxCommandEvent& event) { OnButselect(event); }

void Cpropsymbasic::OnButchange(wxCommandEvent& /*event*/)
{
    // Record 1 is taken only when bc.irec is exactly 1; any other value falls to record 0, which
    // keeps the index within symm. The option is cleared at once, without going through
    // sgchoice_store.
    symm[bc.irec == 1 ? 1 : 0].symopt = SYMOPT_NONE;
    EndModal(SYMDLG_CHANGEOPTION);
}

// Edits have no immediate effect; the fields are read when OK or Select is pressed.
void Cpropsymbasic::OnChange(wxCommandEvent& /*event*/) {}
