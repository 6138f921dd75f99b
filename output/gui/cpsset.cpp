// The PostScript settings dialog (see cpsset.h).
#include "output/gui/cpsset.h"

#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"
#include "output/gui/ctransfer.h"
#include "output/gui/outlayout.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdio>

namespace {
// Runs a modal dialog over the vals member: pssetopen fills it, the controls are built and tied to
// its fields, and pssetok receives it only when the dialog ends with ID_DLG_OK. The refusal method
// hands the same vals to pssetcheck. The custom-function button opens a second dialog that works
// on a table of its own, not on vals.
enum { ID_BUTTRANS = 18539 };
}

wxBEGIN_EVENT_TABLE(Cpsset, Outdialog)
    EVT_BUTTON(ID_BUTTRANS, Cpsset::OnClickedButtrans)
wxEND_EVENT_TABLE()

void Cpsset::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* resline = new wxBoxSizer(wxHORIZONTAL);
    // This label carries an id because dodialog replaces its text with the current unit; the
    // wording here is only a starting value.
    resline->Add(outlabel(this, wxT("Dots per inch:"), ID_OUT_ITEM66), 0, wxALIGN_CENTER | wxALL, 5);
    resline->Add(outfield(this, ID_OUT_DPU, 80), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(resline, 20, 20);
    left->Add(resline, 0, wxALIGN_CENTER | wxALL, 2);
    wxBoxSizer* transline = new wxBoxSizer(wxHORIZONTAL);
    const wxString choices[] = {wxT("Linear"), wxT("Custom")};
    transline->Add(outradio(this, ID_OUT_RADIO1, wxT("Transfer function"), choices, 2), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(transline, 10, 20);
    transline->Add(new wxButton(this, ID_BUTTRANS, wxT("Set Custom Function..."), wxDefaultPosition, wxgui.fillsize), 0,
                   wxALIGN_CENTER | wxALL, 5);
    left->Add(transline, 0, wxALIGN_CENTER | wxALL, 2);
    row1->Add(left, 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(okcolumn(this, true), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Page ( in. )  "));
    wxStaticBoxSizer* page = new wxStaticBoxSizer(box, wxHORIZONTAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 3, 0, 0);
    grid->Add(outlabel(box, wxT("Size:")), 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(outfield(box, ID_OUT_WIDTH, 80), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outfield(box, ID_OUT_HEIGHT, 80), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Margin:")), 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(outfield(box, ID_OUT_XOFF, 80), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outfield(box, ID_OUT_YOFF, 80), 0, wxALIGN_CENTER | wxALL, 2);
    // The grid fills row by row, so this blank takes the first cell of the last row and puts the
    // two captions under the field columns.
    grid->Add(outlabel(box, wxT("  "), ID_OUT_BLANK), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Across")), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Down")), 0, wxALIGN_CENTER | wxALL, 2);
    page->Add(grid, 0, wxALIGN_CENTER | wxALL, 2);
    row2->Add(page, 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row2, 10, 20);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    top->Add(outlabel(this, wxT("Note: units (in/cm) for this dialog are set in the")), 0, wxALIGN_CENTER | wxALL, 2);
    top->Add(outlabel(this, wxT("Settings/Preferences dialog not the PostScript dialog")), 0, wxALIGN_CENTER | wxALL, 2);
    outfinish(this, top);
}

int Cpsset::dodialog(wxWindow* parent)
{
    pssetopen(vals);
    if (!initvalidialog(parent, this, "PostScript Settings", wxT("STR_OUTPUT_PSSET"))) return 0;
    // The controls have to exist before the DDX calls and SetDlgItemText below, which refer to
    // them by id.
    wxDesignerfunc();
    DDX_Text(0, ID_OUT_DPU, vals.res, false, -1e10, 1e10);
    DDX_Radio(0, ID_OUT_RADIO1, vals.transfer);
    DDX_Text(0, ID_OUT_WIDTH, vals.paperw, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_HEIGHT, vals.paperh, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_XOFF, vals.marginx, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_YOFF, vals.marginy, false, -1e10, 1e10);
    char label[32];
    // The size limit cuts a long unit name to fit the 32 bytes with its ending null; a unitlab of
    // "cm" gives "Dots per cm".
    std::snprintf(label, sizeof label, "Dots per %s", wxgen.outset.unitlab);
    SetDlgItemText(ID_OUT_ITEM66, label);
    if (MyShowModal() != ID_DLG_OK) return 0;
    pssetok(vals);
    return 1;
}

void Cpsset::OnClickedButtrans(wxCommandEvent& /*event*/)
{
    Ctransfer dlg;
    // The result can be ignored because Ctransfer stores its own table on OK. Cancelling the
    // PostScript dialog afterwards therefore does not undo a table accepted here.
    dlg.dodialog(this);
}

std::string Cpsset::refusal() { return pssetcheck(vals); }
