// The raster output dialog (see craster.h).
#include "output/gui/craster.h"

#include "diffraction/powderplot.h"   // powderframerefusal
#include "framework/gui/wxui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"   // get3D
#include "output/gui/outlayout.h"
#include "output/gui/rasterout.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// Collects the raster settings in vals and, after OK, writes the image through wximgout at a
// resolution set just for that call. A click on the frame unit goes through setvals, which
// converts the values in vals, and then through OnInitDialog, which renews the texts. The view
// number stored by dodialog decides whether refusal adds the powder frame test to rasdlgcheck.
wxBEGIN_EVENT_TABLE(Craster, Outdialog)
    EVT_RADIOBOX(ID_OUT_UNITS, Craster::OnClickedAnyRadio)
wxEND_EVENT_TABLE()

void Craster::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    // A radio selection is a position in these arrays, so reordering the entries changes what a
    // stored filetype or pixsize selects.
    const wxString types[] = {wxT(".BMP"), wxT(".PCX"), wxT(".TIF"), wxT(".PNG")};
    const wxString sizes[] = {wxT("Black and White (1-bit)"), wxT("Color - 8-bit"),
                              wxT("Color - 16-bit (wxgen.bmp only)"), wxT("Color - 24-bit")};
    row1->Add(outradio(this, ID_OUT_RADIO1, wxT("File type"), types, 4), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row1, 20, 20);
    row1->Add(outradio(this, ID_OUT_PIXSIZE, wxT("Pixel size"), sizes, 4), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row1, 20, 20);
    row1->Add(okcolumn(this, false), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wxString units[] = {wxT("Dots"), wxT("Inches"), wxT("Centimeters")};
    // The pointer is kept because dodialog sets this box's selection directly instead of tying it
    // to vals with DDX_Radio.
    unitbox = outradio(this, ID_OUT_UNITS, wxT("Units for frame"), units, 3);
    row2->Add(unitbox, 0, wxALIGN_CENTER | wxALL, 5);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Frame size"));
    wxStaticBoxSizer* frame = new wxStaticBoxSizer(box, wxHORIZONTAL);
    wxBoxSizer* across = new wxBoxSizer(wxVERTICAL);
    across->Add(outfield(box, ID_RAS_WIDTH, 90), 0, wxALIGN_CENTER | wxALL, 2);
    across->Add(outlabel(box, wxT("Across")), 0, wxALIGN_CENTER | wxALL, 2);
    wxBoxSizer* down = new wxBoxSizer(wxVERTICAL);
    down->Add(outfield(box, ID_RAS_HEIGHT, 90), 0, wxALIGN_CENTER | wxALL, 2);
    down->Add(outlabel(box, wxT("Down")), 0, wxALIGN_CENTER | wxALL, 2);
    frame->Add(across, 0, wxALIGN_CENTER | wxALL, 5);
    frame->Add(down, 0, wxALIGN_CENTER | wxALL, 5);
    row2->Add(frame, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    top->Add(new wxCheckBox(this, ID_OUT_COMPRESS, wxT("Compress (.TIF, .BMP 4- and 8-bit only)")), 0,
             wxALIGN_CENTER | wxALL, 5);
    top->Add(outlabel(this, wxEmptyString, ID_OUT_RESLINE, 350), 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(outlabel(this, wxT("Nominal dots per unit:")), 0, wxALIGN_CENTER | wxALL, 5);
    row5->Add(outfield(this, ID_OUT_DPU, 80), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row5, 20, 20);
    const wxString patterns[] = {wxT("Fine"), wxT("Coarse")};
    row5->Add(outradio(this, ID_OUT_PATTERNS, wxT("Patterns (b/w only)"), patterns, 2, true), 0,
              wxALIGN_CENTER | wxALL, 5);
    top->Add(row5, 0, wxALIGN_CENTER | wxALL, 2);

    outfinish(this, top);
}

int Craster::dodialog(int v, wxWindow* parent, const wxString& ttl)
{
    // Both are stored before the dialog runs: OnInitDialog reads title, and refusal reads view
    // while the dialog is still open.
    title = ttl;
    view = v;
    rasdlgopen(vals);
    if (!initvalidialog(parent, this, "Raster Files", wxT("STR_OUTPUT_RASTER"))) return 0;
    wxDesignerfunc();
    DDX_Radio(0, ID_OUT_RADIO1, vals.filetype);
    DDX_Radio(0, ID_OUT_PIXSIZE, vals.pixsize);
    DDX_Text(0, ID_RAS_WIDTH, vals.shownw, false, -1e10, 1e10);
    DDX_Text(0, ID_RAS_HEIGHT, vals.shownh, false, -1e10, 1e10);
    DDX_Text(0, ID_OUT_DPU, vals.showndpu, false, -1e10, 1e10);
    DDX_Radio(0, ID_OUT_PATTERNS, vals.patterns);
    DDX_Check(0, ID_OUT_COMPRESS, vals.compress);
    // SetSelection sends no radio event, so showing the stored unit does not trigger a conversion
    // in OnClickedAnyRadio.
    if (unitbox) unitbox->SetSelection(vals.unitidx);
    OnInitDialog();
    if (MyShowModal() != ID_DLG_OK) return 0;

    double pixw, pixh;
    rasdlgok(vals, pixw, pixh);
    _outset& o = wxgen.outset;
    o.norepaint = true;
    // The raster resolution applies to this image only; the previous drawres is kept here and put
    // back after wximgout.
    const double keep = o.drawres;
    o.drawres = rasdrawres(vals);
    // For view 0 while get3D() holds, no image is written, yet the method still returns 1.
    if (!(get3D() && v == 0)) wximgout(v, pixw, pixh);
    o.drawres = keep;
    o.norepaint = false;
    return 1;
}

bool Craster::OnInitDialog()
{
    SetTitle(wxT("Raster (Bitmap) File - ") + title);
    SetDlgItemText(ID_OUT_RESLINE, rasreslabel(wxgen.outset.drawres).c_str());
    // Hides the 8-bit and 16-bit rows. Hidden rows keep their positions, so 24-bit is still
    // selection 3 and pixsize needs no remapping.
    if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(ID_OUT_PIXSIZE))) {
        r->Show(1, false);
        r->Show(2, false);
    }
    return true;
}

void Craster::setvals()
{
    switchunits([this](int unit) { rasdlgswitch(vals, unit); });
}

void Craster::OnClickedAnyRadio(wxCommandEvent& /*event*/)
{
    setvals();
    OnInitDialog();
    Refresh();
}

std::string Craster::refusal()
{
    // Cleared first, so that a refusal from rasdlgcheck does not point to a field left over from
    // an earlier powder test.
    field = 0;
    const std::string why = rasdlgcheck(vals);
    if (!why.empty() || view != 1) return why;
    // Refused here, before the dialog ends, so that the user corrects the frame in it: a frame
    // too small for the pattern's text, or one whose text could not be read.
    double pw, ph, dpu;
    // The frame may be entered in inches or centimeters, while the powder test takes whole pixels,
    // so the values are converted and then rounded.
    rasdlgpixels(vals, pw, ph, dpu);
    int side = 0;
    const char* refused = powderframerefusal(outround(pw), outround(ph), rasdrawres(vals), side);
    if (!refused) return why;
    // Only side 2 selects the height; a refusal with any other value, including the initial 0,
    // leads to the width field.
    field = side == 2 ? ID_RAS_HEIGHT : ID_RAS_WIDTH;
    return refused;
}
