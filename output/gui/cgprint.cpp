// The graphics print dialog (see cgprint.h).
#include "output/gui/cgprint.h"

#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"
#include "output/gui/outlayout.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
// Edits the settings of a graphics printout in a modal dialog. dodialog loads vals with
// gprdlgopen, builds the controls, binds them to the fields of vals, and passes vals to gprdlgok
// only after OK. The unit choice is not bound like the others: a click runs setvals, which has
// gprdlgswitch change vals for the new unit.
enum { ID_GPR_UNITS = 18512, ID_GPR_RESLABEL = 18513, ID_GPR_RES = 18511 };
}

wxBEGIN_EVENT_TABLE(Cgprint, Outdialog)
    EVT_RADIOBOX(ID_GPR_UNITS, Cgprint::OnClickedAnyRadio)
wxEND_EVENT_TABLE()

void Cgprint::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    const wxString type[] = {wxT("Full page"), wxT("Frame")};
    row1->Add(outradio(this, ID_OUT_OUTTYPE, wxT("Output type"), type, 2), 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(new wxCheckBox(this, ID_OUT_COLOUR, wxT("Color ")), 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(new wxCheckBox(this, ID_OUT_BACKGROUND, wxT("Background")), 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(okcolumn(this, false), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wxString units[] = {wxT("Inches"), wxT("Centimeters")};
    // Kept in unitbox because dodialog sets the selection later, when vals.unitidx is at hand.
    unitbox = outradio(this, ID_GPR_UNITS, wxT("Units for frame"), units, 2);
    row2->Add(unitbox, 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row2, 10, 20);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Frame"));
    wxStaticBoxSizer* frame = new wxStaticBoxSizer(box, wxHORIZONTAL);
    // The frame fields get the static box as their parent, not the dialog, as wxWidgets advises
    // for controls that stand inside a box.
    frame->Add(framegrid(box, 84, 81, wxT("  ")), 0, wxALIGN_CENTER | wxALL, 2);
    row2->Add(frame, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(outlabel(this, wxT("    ")), 0, wxALIGN_CENTER | wxALL, 5);
    const wxString patterns[] = {wxT("Fine"), wxT("Coarse")};
    row3->Add(outradio(this, ID_OUT_RADIO1, wxT("Pattern series"), patterns, 2, true), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row3, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    row4->Add(outlabel(this, wxT("True printer resolution(dots per inch)"), ID_GPR_RESLABEL), 0, wxALIGN_CENTER | wxALL, 5);
    row4->Add(outfield(this, ID_GPR_RES, 60), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row4, 0, wxALIGN_CENTER | wxALL, 2);

    outfinish(this, top);
}

int Cgprint::dodialog(wxWindow* parent)
{
    // Has to come first: the bindings below hand the controls the fields of vals, which must hold
    // the current settings by then.
    gprdlgopen(vals);
    if (!initvalidialog(parent, this, gprcaption(wxgen.outset.graphkind), wxT("HIDD_PRINTGRAPH"))) return 0;
    wxDesignerfunc();
    // The bindings need the controls that wxDesignerfunc has just made. Limits of -1e10 to 1e10
    // let zero and negative frame numbers through, so judging the frame is left to gprdlgcheck.
    DDX_Text(0, ID_OUT_XOFF, vals.shownx, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_WIDTH, vals.shownw, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_YOFF, vals.showny, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_HEIGHT, vals.shownh, false, -1e10, 1e10);
    DDX_Radio(0, ID_OUT_OUTTYPE, vals.outtype);
    DDX_Radio(0, ID_OUT_RADIO1, vals.patterns);
    DDX_Check(0, ID_OUT_BACKGROUND, vals.background);
    DDX_Check(0, ID_OUT_COLOUR, vals.colour);
    DDX_Text(0, ID_GPR_RES, vals.prnres, true, 50.0, 4800.0);
    // Index 0 is inches and 1 centimetres, the order of the entries in the radio box. SetSelection
    // sends no event, so this does not start a unit switch.
    if (unitbox) unitbox->SetSelection(vals.unitidx);
    // After a cancel the edits exist only in vals and are dropped with 0; gprdlgok is not reached.
    if (MyShowModal() != ID_DLG_OK) return 0;
    gprdlgok(vals);
    return 1;
}

void Cgprint::setvals()
{
    switchunits([this](int unit) { gprdlgswitch(vals, unit); });
}

void Cgprint::OnClickedAnyRadio(wxCommandEvent& /*event*/)
{
    setvals();
    Refresh();
}

void Cgprint::OnClickedRadio9(wxCommandEvent& event) { OnClickedAnyRadio(event); }
void Cgprint::OnClickedRadio3(wxCommandEvent& event) { OnClickedAnyRadio(event); }

// The check reads vals and not the controls, so it judges typed numbers only once they have been
// transferred.
std::string Cgprint::refusal() { return gprdlgcheck(vals); }
