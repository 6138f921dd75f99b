// The PostScript output dialog (see cpostsc.h).
#include "output/gui/cpostsc.h"

#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"   // get3D
#include "output/gui/cpsset.h"
#include "output/gui/outlayout.h"
#include "output/pspage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// Collects the settings of a PostScript page and starts its output. dodialog loads vals, builds
// and binds the controls, sets the caption, and after OK lets psdlgok turn vals into the rectangle
// for the page writer. While the dialog is open, a unit click converts vals through psdlgswitch,
// and the settings button may change the resolution, so psdlgrefresh then adapts the frame. Both
// work on vals, which the controls show only after a transfer.
wxBEGIN_EVENT_TABLE(Cpostsc, Outdialog)
    EVT_BUTTON(ID_OUT_SETTINGS, Cpostsc::OnClickedButsetting)
    EVT_RADIOBOX(ID_OUT_UNITS, Cpostsc::OnClickedAnyRadio)
wxEND_EVENT_TABLE()

void Cpostsc::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* colourrow = new wxBoxSizer(wxHORIZONTAL);
    outgap(colourrow, 20, 10);
    colourrow->Add(new wxCheckBox(this, ID_OUT_COLOUR, wxT("Color")), 0, wxALIGN_CENTER | wxALL, 5);
    left->Add(colourrow, 0, wxALIGN_CENTER | wxALL, 2);
    left->Add(new wxCheckBox(this, ID_OUT_BACKGROUND, wxT("Background (color only)")), 0, wxALIGN_CENTER | wxALL, 5);
    wxBoxSizer* radios = new wxBoxSizer(wxHORIZONTAL);
    const wxString dest[] = {wxT("Printer"), wxT("File")};
    const wxString type[] = {wxT("Full page"), wxT("Frame")};
    const wxString orient[] = {wxT("Portrait"), wxT("Landscape")};
    radios->Add(outradio(this, ID_OUT_RADIO1, wxT("Destination"), dest, 2), 0, wxALIGN_CENTER | wxALL, 5);
    radios->Add(outradio(this, ID_OUT_OUTTYPE, wxT("Output type"), type, 2), 0, wxALIGN_CENTER | wxALL, 5);
    radios->Add(outradio(this, ID_OUT_ORIENT, wxT("Orientation"), orient, 2), 0, wxALIGN_CENTER | wxALL, 5);
    left->Add(radios, 0, wxALIGN_CENTER | wxALL, 2);
    row1->Add(left, 0, wxALIGN_CENTER | wxALL, 5);
    // okcolumn returns its sizer, so the settings button can be added below the buttons it already
    // holds.
    wxSizer* buttons = okcolumn(this, true);
    buttons->Add(new wxButton(this, ID_OUT_SETTINGS, wxT("Settings..."), wxDefaultPosition, wxgui.fillsize), 0,
                 wxALIGN_CENTER | wxALL, wxgen.dlgborder);
    row1->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wxString units[] = {wxT("Dots"), wxT("Inches"), wxT("Centimeters")};
    unitbox = outradio(this, ID_OUT_UNITS, wxT("Units for frame"), units, 3);
    row2->Add(unitbox, 0, wxALIGN_CENTER | wxALL, 5);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Frame"));
    wxStaticBoxSizer* frame = new wxStaticBoxSizer(box, wxHORIZONTAL);
    wxBoxSizer* labels = new wxBoxSizer(wxVERTICAL);
    labels->Add(outlabel(box, wxT("Size:")), 0, wxALIGN_CENTER | wxALL, 7);
    labels->Add(outlabel(box, wxT("Offset:")), 0, wxALIGN_CENTER | wxALL, 7);
    // Fills the place in the label column that the captions Across and Down take in the two field
    // columns, so that Size and Offset stay level with their fields.
    outgap(labels, 10, 20);
    // The fields are made row by row, which is the order Tab follows: the size's width and
    // height, then the offset's across and down, as the rows pair them.
    wxWindow* width = outfield(box, ID_OUT_WIDTH, 83);
    wxWindow* height = outfield(box, ID_OUT_HEIGHT, 81);
    wxWindow* xoff = outfield(box, ID_OUT_XOFF, 81);
    wxWindow* yoff = outfield(box, ID_OUT_YOFF, 81);
    // The sizers are filled by columns although the fields were made by rows. This changes only
    // their places, as Tab goes by the order of creation.
    wxBoxSizer* across = new wxBoxSizer(wxVERTICAL);
    across->Add(width, 0, wxALIGN_CENTER | wxALL, 2);
    across->Add(xoff, 0, wxALIGN_CENTER | wxALL, 2);
    across->Add(outlabel(box, wxT("Across")), 0, wxALIGN_CENTER | wxALL, 2);
    wxBoxSizer* down = new wxBoxSizer(wxVERTICAL);
    down->Add(height, 0, wxALIGN_CENTER | wxALL, 2);
    down->Add(yoff, 0, wxALIGN_CENTER | wxALL, 2);
    down->Add(outlabel(box, wxT("Down")), 0, wxALIGN_CENTER | wxALL, 2);
    frame->Add(labels, 0, wxALIGN_CENTER | wxALL, 2);
    frame->Add(across, 0, wxALIGN_CENTER | wxALL, 2);
    frame->Add(down, 0, wxALIGN_CENTER | wxALL, 2);
    row2->Add(frame, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    outfinish(this, top);
}

int Cpostsc::dodialog(int form, int view, wxWindow* parent, const wxString& ttl)
{
    // Both members must be set before OnInitDialog runs, which builds the caption from them.
    formflag = form;
    title = ttl;
    psdlgopen(vals);
    if (!initvalidialog(parent, this, "PostScript Output", wxT("STR_OUTPUT_POSTSCRIPT"))) return 0;
    wxDesignerfunc();
    DDX_Check(0, ID_OUT_COLOUR, vals.colour);
    bindframe(vals);
    DDX_Check(0, ID_OUT_BACKGROUND, vals.background);
    if (unitbox) unitbox->SetSelection(vals.unitidx);
    // Called directly, after initvalidialog, so that the full caption replaces the plain one given
    // there.
    OnInitDialog();
    if (MyShowModal() != ID_DLG_OK) return 0;

    const PsCall c = psdlgok(vals);
    // The three-dimensional writer needs both an open structure picture and view 0. With a picture
    // open, view 1 still goes to psout as a powder pattern, and view 0 without a picture goes
    // there too.
    if (get3D() && view == 0) ps3dout(c.x, c.y, c.w, c.h, 0);
    else psout(c.x, c.y, c.w, c.h, view);
    return 1;
}

bool Cpostsc::OnInitDialog()
{
    // The brackets are needed because + binds tighter than ?:, and without them the title would be
    // joined to the second text only. With formflag 0 and the title Test the caption reads Direct
    // PostScript Output - Test.
    SetTitle((formflag ? wxT("Printing (PostScript) - ") : wxT("Direct PostScript Output - ")) + title);
    return true;
}

void Cpostsc::setvals()
{
    // switchunits supplies the unit number and psdlgswitch does the conversion in vals; the lambda
    // captures this to reach them.
    switchunits([this](int unit) { psdlgswitch(vals, unit); });
}

void Cpostsc::OnClickedAnyRadio(wxCommandEvent& /*event*/)
{
    setvals();
    Refresh();
}

void Cpostsc::OnClickedButsetting(wxCommandEvent& /*event*/)
{
    // The fields keep what was typed; after the settings the frame keeps its size in the
    // new resolution.
    TransferDataFromWindow();
    // Saved before the settings dialog can change it. A frame 600 dots wide at 300 dots per inch
    // measures 2 inches, which takes 1200 dots at 600, and that cannot be worked out from the new
    // resolution alone.
    const double olddpi = wxgen.outset.psdpi;
    {
        Cpsset dlg;
        dlg.dodialog(this);
    }
    // Changes vals only, so the transfer to the window has to follow; the other way round the
    // fields would still show the old numbers.
    psdlgrefresh(vals, olddpi);
    TransferDataToWindow();
}

std::string Cpostsc::refusal() { return psdlgcheck(vals); }
