// The powder diffraction settings dialog (see cpowder.h).
#include "diffraction/gui/cpowder.h"

#include "diffraction/powdersettings.h"
#include "framework/gui/choicesize.h"
#include "framework/gui/wxui.h"
#include "framework/wxgen.h"
#include "output/gui/outlayout.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace {

// Many labels share ID_PLAIN or ID_RADLABEL, so neither id picks out one control. NRADIATION sizes
// the table below and bounds radmode wherever it is checked.
enum { ID_PLAIN = 6001, ID_RADLABEL = 6156, NRADIATION = 5 };

// The position in this table is the radmode value, the offset of the button's id from ID_POW_RAD0
// and the case number in wxDesignerfunc's switch, so a reordering has to touch that switch too.
const char* const RADIATION[NRADIATION] = {"Ka - average", "Ka1/Ka2", "Ka/Kb", "Specified X-ray    ", "Neutrons"};

wxWindow* label(wxWindow* parent, int id, const char* text) { return outlabel(parent, towx(text), id); }

} // namespace

// wxID_ANY sends the event of any radio button in the dialog to Onradiobuttons, which therefore
// has to sort out the radiation buttons by id.
wxBEGIN_EVENT_TABLE(Cpowder, Validialog)
    EVT_RADIOBUTTON(wxID_ANY, Cpowder::Onradiobuttons)
    EVT_BUTTON(ID_DLG_OK, Cpowder::OnOK)
wxEND_EVENT_TABLE()

void Cpowder::tomembers(const UiPowderSettings& s)
{
    fwhm = s.fwhm;
    vscale = s.vscale;
    tthmax = s.tthmax;
    tthmin = s.tthmin;
    output = s.output;
    graph = s.graph;
    target = s.target;
    betaint = s.betaint;
    xlambda = s.xlambda;
    nlambda = s.nlambda;
    // A radmode outside 0 to 4 becomes 0: a stored 7, for example, selects "Ka - average".
    // showsettings relies on this when it adds radmode to ID_POW_RAD0 to find a button.
    radmode = s.radmode >= 0 && s.radmode < NRADIATION ? s.radmode : 0;
    defb = s.defb;
    linewid = s.linewid;
    deginch = s.deginch;
    scaling = s.scaling;
    indexgraph = s.indexgraph;
    which = s.which;
}

// Copies the members only and never reads the controls, so the entries must have been transferred
// from the window first. A new setting needs a line here and in tomembers; without one here OnOK
// would check the default value instead of the user's.
void Cpowder::fromembers(UiPowderSettings& s) const
{
    s.fwhm = fwhm;
    s.vscale = vscale;
    s.tthmax = tthmax;
    s.tthmin = tthmin;
    s.output = output;
    s.graph = graph;
    s.target = target;
    s.betaint = betaint;
    s.xlambda = xlambda;
    s.nlambda = nlambda;
    s.radmode = radmode;
    s.defb = defb;
    s.linewid = linewid;
    s.deginch = deginch;
    s.scaling = scaling;
    s.indexgraph = indexgraph;
    s.which = which;
}

void Cpowder::wxDesignerfunc()
{
    // A border of zero or less in wxgen falls back to 5 pixels.
    const int border = wxgen.dlgborder > 0 ? wxgen.dlgborder : 5;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    top->Add(outpair(this, ID_POW_WHICH, wxT("Which atoms"), wxT("Original atoms"), wxT("Transformed atoms")),
             0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(outpair(this, ID_POW_OUTPUT, wxT("Type of output"), wxT("Listing"), wxT("Graph")), 0,
              wxALIGN_CENTER | wxALL, 5);
    row2->Add(20, 20, 0, wxALIGN_CENTER | wxALL, 5);
    row2->Add(outpair(this, ID_POW_GRAPH, wxT("Type of graph"), wxT("Bars"), wxT("Curve")), 0,
              wxALIGN_CENTER | wxALL, 5);
    row2->Add(10, 20, 0, wxALIGN_CENTER | wxALL, 5);
    addokbuttons(row2, this, border);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    // Two columns and as many rows as the cells need: the four fields with their labels make four
    // rows.
    wxFlexGridSizer* range = new wxFlexGridSizer(2, 0, 0);
    const struct { const char* text; int id; } rangefields[] = {
        {"2 Theta minimum: ", ID_POW_TTHMIN},
        {"2 Theta maximum: ", ID_POW_TTHMAX},
        {"Vertical scale factor: ", ID_POW_VSCALE},
        {"FWHM (deg):", ID_POW_FWHM},
    };
    for (const auto& f : rangefields) {
        range->Add(label(this, ID_PLAIN, f.text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        range->Add(outfield(this, f.id, 47), 0, wxALIGN_CENTER | wxALL, 2);
    }
    row3->Add(range, 0, wxALIGN_CENTER | wxALL, 5);
    row3->Add(20, 20, 0, wxALIGN_CENTER | wxALL, 5);

    // Three columns, so each pass of the loop must add exactly three cells: the radio button and
    // two from the switch. Five passes give 15 cells in five rows; a case that added only one
    // would shift every later cell.
    wxFlexGridSizer* rad = new wxFlexGridSizer(3, 0, 0);
    for (int i = 0; i < NRADIATION; ++i) {
        // wxRB_GROUP on the first button starts the group and the other four join it, which makes
        // them exclude one another.
        rad->Add(new wxRadioButton(this, ID_POW_RAD0 + i, towx(RADIATION[i]), wxDefaultPosition, wxDefaultSize,
                                   i == 0 ? wxRB_GROUP : 0),
                 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        switch (i) {
        case 0: {
            rad->Add(label(this, ID_PLAIN, "Radiation:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            wxArrayString targets;
            // The entries are added in the order of xraytargets, so a selection index is also an
            // index into that table.
            for (const XrayTarget& t : xraytargets) targets.Add(towx(t.choice));
            rad->Add(fitchoice(new wxChoice(this, ID_POW_TARGET, wxDefaultPosition, wxSize(77, -1), targets)), 0,
                     wxALIGN_CENTER | wxALL, 2);
            break;
        }
        case 1:
            // This mode has no entry of its own; two blank labels fill its cells to keep the grid
            // aligned.
            rad->Add(label(this, ID_RADLABEL, "  "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            rad->Add(label(this, ID_RADLABEL, "  "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            break;
        case 2:
            rad->Add(label(this, ID_PLAIN, "Beta Intensity:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            rad->Add(outfield(this, ID_POW_BETA, 56), 0, wxALIGN_CENTER | wxALL, 2);
            break;
        case 3:
            rad->Add(label(this, ID_RADLABEL, "Wavelength:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            rad->Add(outfield(this, ID_POW_XLAMBDA, 56), 0, wxALIGN_CENTER | wxALL, 2);
            break;
        // Reached for i = 4, neutrons, whose wavelength is kept apart from the X-ray one.
        default:
            rad->Add(label(this, ID_RADLABEL, "Wavelength:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
            rad->Add(outfield(this, ID_POW_NLAMBDA, 56), 0, wxALIGN_CENTER | wxALL, 2);
            break;
        }
    }
    row3->Add(rad, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row3, 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    row4->Add(label(this, ID_PLAIN, "Default temperature factor (B):"), 0, wxALIGN_CENTER | wxALL, 5);
    row4->Add(outfield(this, ID_POW_DEFB, 48), 0, wxALIGN_CENTER | wxALL, 5);
    row4->Add(40, 10, 0, wxALIGN_CENTER | wxALL, 5);
    row4->Add(label(this, ID_POW_LWLABEL, "Line width (in.): "), 0, wxALIGN_CENTER | wxALL, 5);
    row4->Add(outfield(this, ID_POW_LINEWID, 48), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row4, 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(outpair(this, ID_POW_SCALING, wxT("Scaling"), wxT("Fit in window"), wxT("Fixed scale - ")), 0,
              wxALIGN_CENTER | wxALL, 5);
    row5->Add(label(this, ID_POW_DILABEL, "deg./in."), 0, wxALIGN_CENTER | wxALL, 5);
    row5->Add(outfield(this, ID_POW_DEGINCH, 56), 0, wxALIGN_CENTER | wxALL, 5);
    row5->Add(40, 10, 0, wxALIGN_CENTER | wxALL, 5);
    row5->Add(new wxCheckBox(this, ID_POW_INDEX, wxT("Index graph")), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row5, 0, wxALIGN_CENTER | wxALL, 5);

    SetAutoLayout(true);
    SetSizer(top);
    // Fit takes the size from the finished layout, and SetSizeHints then makes it the smallest
    // size the window may have.
    top->Fit(this);
    top->SetSizeHints(this);
}

bool Cpowder::OnInitDialog()
{
    // These replace the texts given in wxDesignerfunc, which must have created both labels by now.
    SetDlgItemText(ID_POW_LWLABEL, "Line width (in):");
    SetDlgItemText(ID_POW_DILABEL, "deg/in");
    return true;
}

// Changes set only when the dialog ends with OK; a cancel and a failed initialisation both return
// false and leave it as it was.
bool Cpowder::showsettings(wxWindow* parent, UiPowderSettings& set)
{
    tomembers(set);
    if (!initvalidialog(parent, this, "Powder Diffraction", wxT("POWDER"))) return false;
    wxDesignerfunc();

    // With the check off the validators accept any number.
    const double lo = -1e10, hi = 1e10;
    DDX_Text(0, ID_POW_FWHM, fwhm, false, lo, hi);
    DDX_Text(0, ID_POW_VSCALE, vscale, false, lo, hi);
    DDX_Text(0, ID_POW_TTHMAX, tthmax, false, lo, hi);
    DDX_Text(0, ID_POW_TTHMIN, tthmin, false, lo, hi);
    DDX_CBIndex(0, ID_POW_TARGET, target);
    DDX_Text(0, ID_POW_BETA, betaint, false, lo, hi);
    DDX_Text(0, ID_POW_XLAMBDA, xlambda, false, lo, hi);
    DDX_Text(0, ID_POW_NLAMBDA, nlambda, false, lo, hi);
    DDX_Text(0, ID_POW_DEFB, defb, false, lo, hi);
    DDX_Text(0, ID_POW_LINEWID, linewid, false, lo, hi);
    DDX_Text(0, ID_POW_DEGINCH, deginch, false, lo, hi);
    DDX_Check(0, ID_POW_INDEX, indexgraph);
    DDX_Radio(0, ID_POW_OUTPUT, output);
    DDX_Radio(0, ID_POW_SCALING, scaling);
    DDX_Radio(0, ID_POW_GRAPH, graph);
    DDX_Radio(0, ID_POW_WHICH, which);

    // radmode has no DDX line: the button is switched on by hand here, and Onradiobuttons follows
    // later clicks.
    if (wxRadioButton* b = dynamic_cast<wxRadioButton*>(FindWindow(ID_POW_RAD0 + radmode))) b->SetValue(true);
    OnInitDialog();

    // OnOK ends the dialog with ID_DLG_OK only after the transfer and the check, so the members
    // hold accepted values from here on.
    if (MyShowModal() != ID_DLG_OK) return false;
    fromembers(set);
    return true;
}

// Works on a local copy of the settings, so nothing is stored after a cancel. Returns 0 then,
// otherwise the result of storepowdersettings.
int Cpowder::dodialog(wxWindow* parent)
{
    UiPowderSettings set;
    getpowdersettings(set);
    if (!showsettings(parent, set)) return 0;
    return storepowdersettings(set);
}

void Cpowder::Onradiobuttons(wxCommandEvent& event)
{
    // The id ID_POW_RAD0 + 3 gives index 3, "Specified X-ray". Radio buttons outside the group
    // fall outside 0 to 4 and are ignored, as is a click on the mode already chosen.
    const int index = event.GetId() - ID_POW_RAD0;
    if (index < 0 || index >= NRADIATION || index == radmode) return;
    // The five buttons are one group: switching the clicked one on switches the old one off.
    if (wxRadioButton* now = dynamic_cast<wxRadioButton*>(FindWindow(event.GetId()))) now->SetValue(true);
    radmode = index;
}

void Cpowder::OnOK(wxCommandEvent& /*event*/)
{
    // The transfer must come before fromembers, which would otherwise copy the values from before
    // the user's edits.
    if (!Validate() || !TransferDataFromWindow()) return;
    UiPowderSettings set;
    fromembers(set);
    // Refused entries keep the dialog open, so that the user can mend them.
    if (const char* why = checkpowdersettings(set)) {
        ui().message(why, "Message");
        return;
    }
    EndModal(ID_DLG_OK);
}
