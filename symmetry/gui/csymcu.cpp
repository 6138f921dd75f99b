// The custom-symmetry dialog: shows the record's lines and passes every edit to the core.
#include "symmetry/gui/csymcu.h"

#include "framework/bounded.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/choicesize.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/wxgen.h"
#include "symmetry/symbolshow.h"
#include "symmetry/symcustom.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Runs a modal editor over the operator lines of symm[0] or symm[1], as bc.irec picks. The lines
// stay in the core: an edit goes to a symcu_ function, and OnInitDialog then lists them afresh.
// The other fields travel from controls to members (takevalues), into a SymCustomValues (tocore),
// and back through fromcore and showvalues. The handlers that read the controls do nothing until
// dodialog has created and bound them and set ready.
wxBEGIN_EVENT_TABLE(Csymcu, Validialog)
    EVT_LISTBOX(ID_SYMCU_LIST, Csymcu::OnSelchangeList1)
    EVT_TEXT(ID_SYMCU_LINE, Csymcu::OnKillfocusEdit2)
    EVT_BUTTON(ID_SYMCU_ADD, Csymcu::OnClickedButadd)
    EVT_BUTTON(ID_DLG_OK, Csymcu::OnOK)
    EVT_BUTTON(ID_SYMCU_DELETE, Csymcu::OnClickedButdelete)
    EVT_BUTTON(ID_SYMCU_GETSYMBOL, Csymcu::OnButsymb)
    EVT_BUTTON(ID_SYMCU_CHANGE, Csymcu::OnClickedButchange)
wxEND_EVENT_TABLE()

int Csymcu::dodialog(wxWindow* parent)
{
    SymCustomValues v;
    symcu_load(v);
    fromcore(v);
    ready = false;
    if (!initvalidialog(parent, this, "Custom Symmetry (As XYZ)", wxT("SYMCUSTOM"))) return 0;
    layout();
    // The lookup works only after layout has created the list; the cast leaves null if the id
    // belongs to another kind of control, and the handlers test for that.
    list = dynamic_cast<wxListBox*>(FindWindow(ID_SYMCU_LIST));
    DDX_Text(0, ID_SYMCU_SYMBOL, &symbol, false, SYMCU_SYMBOLLEN);
    DDX_Radio(0, ID_SYMCU_CENTRE, centre);
    DDX_CBIndex(0, ID_SYMCU_LATTICE, lattice);
    DDX_Text(0, ID_SYMCU_LINE, &editline, false, SYMCU_LINELEN);

    ready = true;
    // Must come before OnInitDialog, which selects line isel. Outside these dialogs the same
    // selector holds the main panel's atom, which getsymmetry saves and puts back.
    bc.isel = 0;
    OnInitDialog();
    // Cancel and SYMDLG_CHANGEOPTION both end here with 0, so symcu_store runs only after OnOK has
    // accepted the values.
    if (MyShowModal() != ID_DLG_OK) return 0;
    tocore(v);
    return symcu_store(v);
}

// Creates the controls empty; their values arrive through the DDX bindings, which find them by id,
// so each id used there must be created here.
void Csymcu::layout()
{
    const int b = wxgen.dlgborder;
    const wxSize btn = wxgui.btnsize;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_STATIC, wxT("Symbol:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    row1->Add(new wxTextCtrl(this, ID_SYMCU_SYMBOL, wxString(), wxDefaultPosition, wxSize(160, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    row1->Add(new wxButton(this, ID_SYMCU_GETSYMBOL, wxT("Get Space-Group Symbol")), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, btn), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    row1->Add(new wxButton(this, ID_DLG_OK, wxT("OK"), wxDefaultPosition, btn), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row1, 0, wxALL, b);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxButton(this, ID_SYMCU_CHANGE, wxT("Change Symmetry Option...")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              b);
    row2->Add(new wxButton(this, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, btn), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              b);
    top->Add(row2, 0, wxALIGN_RIGHT | wxALL, b);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(new wxStaticText(this, wxID_STATIC, wxT("Bravais lattice:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    wxArrayString letters;
    // The order of SYMCU_LATTICES is the meaning of the lattice member: entry 0 stands for latcode
    // 1, entry 1 for latcode 2.
    for (const char* l : SYMCU_LATTICES) letters.Add(towx(l));
    row3->Add(fitchoice(new wxChoice(this, ID_SYMCU_LATTICE, wxDefaultPosition, wxSize(60, -1), letters)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, b);
    const wxString centres[2] = {wxT("Center at origin"), wxT("Acentric or center off origin")};
    row3->Add(new wxRadioBox(this, ID_SYMCU_CENTRE, wxT("Inversion center"), wxDefaultPosition, wxDefaultSize, 2,
                             centres, 1, wxRA_SPECIFY_COLS),
              0, wxALIGN_CENTER_VERTICAL | wxALL, b);
    top->Add(row3, 0, wxALL, b);

    top->Add(new wxStaticText(this, wxID_STATIC, wxT("Operations  ")), 0, wxLEFT | wxRIGHT | wxTOP, 2 * b);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    const int listwid = dlgtextwid(this, wxT("xxx  X,Y,Z,1/2+X,1/2+Y,1/2+Z;xxxxxx")) + 24;
    wxListBox* lines = new wxListBox(this, ID_SYMCU_LIST, wxDefaultPosition, wxSize(listwid, 200), 0, nullptr,
                                     wxLB_SINGLE | wxLB_ALWAYS_SB);
    lines->SetFont(wxgui.fixfont);
    row4->Add(lines, 0, wxALL, b);
    wxBoxSizer* edit = new wxBoxSizer(wxVERTICAL);
    edit->Add(new wxStaticText(this, wxID_STATIC, wxT("Edit selected line")), 0, wxALL, b);
    wxTextCtrl* line = new wxTextCtrl(this, ID_SYMCU_LINE, wxString(), wxDefaultPosition,
                                      wxSize(dlgtextwid(this, wxT("1/2+X,1/2+Y,1/2+Z; xxxxxxxx")) + 16, -1));
    line->SetFont(wxgui.fixfont);
    edit->Add(line, 0, wxALL, b);
    row4->Add(edit, 0, wxALL, b);
    top->Add(row4, 0, wxALL, b);

    wxBoxSizer* row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(new wxButton(this, ID_SYMCU_ADD, wxT("Add Line...")), 0, wxALL, b);
    row5->Add(new wxButton(this, ID_SYMCU_DELETE, wxT("Delete Line...")), 0, wxALL, b);
    top->Add(row5, 0, wxALL, b);

    SetSizer(top);
    top->SetSizeHints(this);
}

// Reads the members, not the controls: a handler has to call takevalues first, or what was just
// typed is left out.
void Csymcu::tocore(SymCustomValues& v) const
{
    copystr(v.symbol, fromwx(symbol).c_str());
    v.centre = centre;
    v.lattice = lattice;
    copystr(v.editline, fromwx(editline).c_str());
}

// The symbol is taken in the form shownsymbol gives it, and tocore later hands that shown form
// back unchanged.
void Csymcu::fromcore(const SymCustomValues& v)
{
    symbol = towx(shownsymbol(v.symbol).c_str());
    centre = v.centre;
    lattice = v.lattice;
    editline = towx(v.editline);
}

void Csymcu::takevalues() { TransferDataFromWindow(); }

void Csymcu::showvalues()
{
    // Setting the line field is no typing: the record's line must not be rewritten from it.
    refreshing = true;
    TransferDataToWindow();
    refreshing = false;
}

// Also called after each edit, to rebuild the whole list from the record. With nsym 0 the loop
// adds nothing and the list stays empty.
void Csymcu::OnInitDialog()
{
    if (!ready || !list) return;
    list->Clear();
    for (int k = 0; k < symm[bc.irec == 1 ? 1 : 0].nsym && k < MAXSYMOP; ++k) {
        char entry[48];
        symcu_listentry(k, entry, sizeof entry);
        list->Append(towx(entry));
    }
    const int sel = symcu_clampsel();
    // SetSelection sends no list event, so refilling the list does not run OnSelchangeList1.
    if (sel >= 0) list->SetSelection(sel);
}

void Csymcu::OnSelchangeList1(wxCommandEvent& /*event*/)
{
    if (!ready || !list) return;
    // Whatever was typed in the other fields stays.
    takevalues();
    SymCustomValues v;
    // v goes in filled with the present members because fromcore overwrites all four of them; an
    // unfilled v would wipe the symbol, lattice and centre.
    tocore(v);
    if (symcu_selectline(list->GetSelection(), v)) {
        fromcore(v);
        showvalues();
    }
    if (wxWindow* w = FindWindow(ID_SYMCU_LINE)) w->Refresh();
}

// Bound to EVT_TEXT, so it runs at every change of the text and not when the focus leaves. Typing
// "X,Y" passes "X", "X," and "X,Y" in turn, so the core is handed unfinished lines too.
void Csymcu::OnKillfocusEdit2(wxCommandEvent& /*event*/)
{
    if (!ready || refreshing) return;
    takevalues();
    symcu_typeline(fromwx(editline).c_str());
    // Only the list is rebuilt; the line field is not written back, which would disturb the caret
    // during typing.
    OnInitDialog();
    if (list) list->Refresh();
}

void Csymcu::OnClickedButadd(wxCommandEvent& /*event*/)
{
    if (!ready) return;
    takevalues();
    if (!symcu_addline()) return;
    // Cleared in the member and shown by showvalues, whose refreshing flag keeps the empty text
    // from being taken as typing over a line.
    editline.clear();
    OnInitDialog();
    showvalues();
    if (list) list->Refresh();
}

void Csymcu::OnClickedButdelete(wxCommandEvent& /*event*/)
{
    if (!ready || !list) return;
    takevalues();
    // GetSelection gives wxNOT_FOUND (-1) when no line is selected; a refusal by the core leaves
    // list and fields as they are.
    if (!symcu_deleteline(list->GetSelection())) return;
    OnInitDialog();
    SymCustomValues v;
    tocore(v);
    symcu_selectline(bc.isel, v);
    // After the last line is gone, v may still carry its text from tocore, and the field would
    // show a line the record no longer has.
    if (symm[bc.irec == 1 ? 1 : 0].nsym <= 0) v.editline[0] = '\0';
    fromcore(v);
    showvalues();
    Refresh();
}

void Csymcu::OnButsymb(wxCommandEvent& /*event*/)
{
    if (!ready) return;
    takevalues();
    SymCustomValues v;
    tocore(v);
    symcu_getsymbol(v);
    fromcore(v);
    showvalues();
    OnInitDialog();
    Refresh();
}

// Does not call takevalues: what stands in the symbol, lattice and centre fields is not passed on.
void Csymcu::OnClickedButchange(wxCommandEvent& /*event*/)
{
    symcu_change();
    EndModal(SYMDLG_CHANGEOPTION);
}

void Csymcu::OnOK(wxCommandEvent& /*event*/)
{
    if (!ready) return;
    // The transfer must succeed before the dialog closes, since dodialog fills its own
    // SymCustomValues from the members afterwards; this v is used for the check alone.
    if (!Validate() || !TransferDataFromWindow()) return;
    SymCustomValues v;
    tocore(v);
    if (symcu_accept(v)) EndModal(ID_DLG_OK);
}
