// The import-format chooser, the confirmation with help, and the data-set chooser.
#include "framework/gui/dlgsgen.h"

#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/wxgen.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

namespace {

// Builds three modal dialogs in code and turns the user's answer into a plain number. Their
// dodialog methods share one order: initvalidialog must succeed first, then sizers and controls go
// in, finishlayout settles the size, and MyShowModal runs the dialog; a result other than
// ID_DLG_OK counts as no choice. The import list comes from the global wxgen, which also keeps the
// chosen position for the next call. Cciflst fills its list in OnInitDialog, which dodialog calls
// itself before showing the window.
enum {
    ID_IMPLABEL = 18462,
    ID_IMPCHOICE = 18461,
    ID_HELPMSG = 18462,
    ID_SETLIST = 18464,
    ID_SETFILE = 18465,
    ID_SETTEXT = 18466
};

// The Help, Cancel, OK row that every one of these dialogs has.
wxSizer* buttonrow(wxWindow* parent, int border)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(parent, ID_DLG_HELP, wxT("Help"), wxDefaultPosition, wxgui.btnsize), 0,
             wxALIGN_CENTER | wxALL, border);
    row->Add(new wxButton(parent, ID_DLG_CANCEL, wxT("Cancel"), wxDefaultPosition, wxgui.btnsize), 0,
             wxALIGN_CENTER | wxALL, border);
    row->Add(new wxButton(parent, ID_DLG_OK, wxT("OK"), wxDefaultPosition, wxgui.btnsize), 0,
             wxALIGN_CENTER | wxALL, border);
    return row;
}

void finishlayout(wxWindow* self, wxSizer* top)
{
    // Runs after the controls are in, since the sizer measures them here; the size hints then keep
    // the window from shrinking below that fit. The window owns the sizer from here on.
    self->SetAutoLayout(true);
    self->SetSizer(top);
    top->Fit(self);
    top->SetSizeHints(self);
}

}  // namespace

wxBEGIN_EVENT_TABLE(Cbutimport, Validialog)
wxEND_EVENT_TABLE()

int Cbutimport::dodialog(wxWindow* parent)
{
    // Clamped to 0..NIMPLIST, because count bounds both the loop over implist and the index into
    // implistno below.
    const int count = wxgen.nimplist < 0 ? 0 : (wxgen.nimplist > NIMPLIST ? NIMPLIST : wxgen.nimplist);
    formatpos = wxgen.initimp;
    if (!initvalidialog(parent, this, "Import a File", wxT("IMPLIST"))) return -1;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxSizer* buttons = buttonrow(this, wxgen.dlgborder);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, ID_IMPLABEL, wxT("File format:")), 0, wxALIGN_CENTER | wxALL, 5);
    wxArrayString names;
    for (int i = 0; i < count; ++i) names.Add(towx(wxgen.implist[i]));
    row->Add(new wxChoice(this, ID_IMPCHOICE, wxDefaultPosition, wxDefaultSize, names), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row, 0, wxALIGN_CENTER | wxALL, 5);
    finishlayout(this, top);

    DDX_CBIndex(0, ID_IMPCHOICE, formatpos);
    if (MyShowModal() != ID_DLG_OK) return -1;
    // A remembered position outside the list leaves the choice empty: OK then chooses nothing.
    if (formatpos < 0 || formatpos >= count) return -1;
    // Only an accepted, valid position is remembered. The caller gets the format number stored at
    // that position, not the position itself.
    wxgen.initimp = formatpos;
    return wxgen.implistno[formatpos];
}

wxBEGIN_EVENT_TABLE(Chelpdialog, Validialog)
wxEND_EVENT_TABLE()

int Chelpdialog::dodialog(wxWindow* parent, const wxString& message, const wxString& key)
{
    if (!initvalidialog(parent, this, "", key)) return 0;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(buttonrow(this, 2), 0, wxALIGN_RIGHT | wxALL, 2);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, ID_HELPMSG, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row, 0, wxALIGN_CENTER | wxALL, 5);
    finishlayout(this, top);
    // Over the window it belongs to; only a question without one stands in the screen's middle.
    if (parent) CentreOnParent(wxBOTH);
    else Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    return MyShowModal() == ID_DLG_OK ? 1 : 0;
}

wxBEGIN_EVENT_TABLE(Cciflst, Validialog)
    EVT_LISTBOX_DCLICK(ID_SETLIST, Cciflst::OnDblclkList1)
wxEND_EVENT_TABLE()

int Cciflst::dodialog(wxWindow* parent) { return dodialog(parent, wxgen.xdatnam, wxgen.nxdat); }

int Cciflst::dodialog(wxWindow* parent, const char (*names)[32], int count)
{
    setnumber = 0;
    // The names are not copied: the caller's array must stay valid until OnInitDialog has read it.
    rows = names;
    // No names means no rows; otherwise a count of -3 becomes 0 and one above MAXDSET becomes
    // MAXDSET.
    nrows = names ? (count < 0 ? 0 : (count > MAXDSET ? MAXDSET : count)) : 0;
    if (!initvalidialog(parent, this, "Data Sets in Import File", wxT("CIF_LIST"))) return 0;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* first = new wxBoxSizer(wxHORIZONTAL);
    dummyradio(this, first);
    first->Add(buttonrow(this, 2), 0, wxALIGN_CENTER);
    top->Add(first, 0, wxALIGN_RIGHT | wxALL, 5);

    wxBoxSizer* filerow = new wxBoxSizer(wxHORIZONTAL);
    // The text is a placeholder that OnInitDialog replaces with the file's path.
    filerow->Add(new wxStaticText(this, ID_SETFILE, wxT("Static0"), wxDefaultPosition, wxSize(320, -1)), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(filerow, 0, wxALL, 5);

    wxBoxSizer* textrow = new wxBoxSizer(wxHORIZONTAL);
    // Measured on a longer string than the one shown, which leaves the label some spare width.
    const int wid = dlgtextwid(this, wxT("  Select data set, phase or crystalxxxx"));
    textrow->Add(new wxStaticText(this, ID_SETTEXT, wxT("Select data set, phase or crystal"), wxDefaultPosition,
                                  wxSize(wid, -1)),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(textrow, 0, wxALL, 5);

    wxBoxSizer* listrow = new wxBoxSizer(wxHORIZONTAL);
    listrow->Add(new wxListBox(this, ID_SETLIST, wxDefaultPosition, wxSize(360, 160), 0, nullptr, wxLB_SINGLE), 0,
                 wxALIGN_CENTER | wxALL, 2);
    top->Add(listrow, 0, wxALIGN_CENTER | wxALL, 2);
    top->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxALIGN_CENTER | wxALL, 2);
    finishlayout(this, top);

    // Must follow the creation of the list and precede OnInitDialog, which adds no rows while
    // setlist is null.
    setlist = dynamic_cast<wxListBox*>(FindWindow(ID_SETLIST));
    OnInitDialog();
    if (MyShowModal() != ID_DLG_OK) return 0;
    // A double click has already set the number; OK takes the selected row.
    if (setlist) setnumber = setlist->GetSelection() + 1;   // wxNOT_FOUND gives 0
    return setnumber;
}

void Cciflst::OnInitDialog()
{
    char label[WXGEN_PATHLEN + 16];
    snprintf(label, sizeof label, "File: %s", wxgen.imppath);
    SetDlgItemText(ID_SETFILE, label);
    if (!setlist) return;
    setlist->Clear();
    for (int n = 1; n <= nrows; ++n) {
        char line[48];
        // Row index n - 1 holds data set n, which is why a selection plus 1 gives the number. The
        // precision limits a name to 31 bytes, so a two-digit number makes 37 characters, within
        // the 48 of line.
        snprintf(line, sizeof line, " %2d   %.31s", n, rows[n - 1]);
        setlist->Append(towx(line));
    }
}

void Cciflst::OnDblclkList1(wxCommandEvent& /*event*/)
{
    if (setlist) setnumber = setlist->GetSelection() + 1;
    // Ends the dialog with the same code as OK, so dodialog goes on to read the selection again
    // and returns it.
    EndModal(ID_DLG_OK);
}
