// The pen-plotter output dialog (see cpenplot.h).
#include "output/gui/cpenplot.h"

#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"   // ppout
#include "output/gui/cppset.h"
#include "output/gui/outlayout.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// Asks for the frame of a pen plot and passes the resulting rectangle to the plot hook. dodialog
// fills vals, builds and binds the controls, and on OK turns vals into a PlotRect with pendlgok.
// ppout has an empty body in drawhooks.cpp, so here the run ends with what pendlgok does. The
// settings button opens a nested dialog, after which the plotter name is read again from
// wxgen.plotset.
wxBEGIN_EVENT_TABLE(Cpenplot, Outdialog)
    EVT_BUTTON(ID_OUT_SETTINGS, Cpenplot::OnClickedButsetting)
    EVT_RADIOBOX(ID_OUT_UNITS, Cpenplot::OnClickedRadio8)
wxEND_EVENT_TABLE()

void Cpenplot::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(okrow(this), 0, wxALIGN_RIGHT | wxALL, 5);
    top->Add(outlabel(this, wxT("Current pen plotter:")), 0, wxALIGN_LEFT | wxALL, 5);

    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    // The text is a stand-by: dodialog replaces it with the current model through the id
    // ID_OUT_ITEM66.
    row3->Add(outlabel(this, wxT("HPGL plotter"), ID_OUT_ITEM66, 210), 0, wxALIGN_CENTER | wxALL, 5);
    row3->Add(new wxButton(this, ID_OUT_SETTINGS, wxT("Settings..."), wxDefaultPosition, wxSize(75, wxgui.fillsize.y)), 0,
              wxALIGN_CENTER | wxALL, 5);
    top->Add(row3, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row4 = new wxBoxSizer(wxHORIZONTAL);
    const wxString dest[] = {wxT("Plotter"), wxT("File")};
    const wxString type[] = {wxT("Full page"), wxT("Frame")};
    const wxString orient[] = {wxT("Portrait"), wxT("Landscape")};
    row4->Add(outradio(this, ID_OUT_RADIO1, wxT("Destination"), dest, 2), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row4, 10, 20);
    row4->Add(outradio(this, ID_OUT_OUTTYPE, wxT("Output type"), type, 2), 0, wxALIGN_CENTER | wxALL, 5);
    outgap(row4, 10, 20);
    row4->Add(outradio(this, ID_OUT_ORIENT, wxT("Orientation"), orient, 2), 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row4, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row5 = new wxBoxSizer(wxHORIZONTAL);
    const wxString units[] = {wxT("Dots"), wxT("Inches"), wxT("Centimeters")};
    // Three units, so index 0 is dots, 1 inches and 2 centimetres; in the graphics print dialog
    // index 0 is inches. Unit numbers must not be carried from one dialog to the other.
    unitbox = outradio(this, ID_OUT_UNITS, wxT("Units for frame"), units, 3);
    row5->Add(unitbox, 0, wxALIGN_CENTER | wxALL, 5);
    wxStaticBox* box = new wxStaticBox(this, wxID_ANY, wxT("Frame"));
    wxStaticBoxSizer* frame = new wxStaticBoxSizer(box, wxHORIZONTAL);
    frame->Add(framegrid(box, 80, 78, wxT(" ")), 0, wxALIGN_CENTER | wxALL, 2);
    row5->Add(frame, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row5, 0, wxALIGN_CENTER | wxALL, 2);

    outfinish(this, top);
}

int Cpenplot::dodialog(wxWindow* parent)
{
    pendlgopen(vals);
    if (!initvalidialog(parent, this, "Pen Plotter (Vector) File", wxT("STR_OUTPUT_PENPLOT"))) return 0;
    wxDesignerfunc();
    bindframe(vals);
    SetDlgItemText(ID_OUT_ITEM66, wxgen.plotset.model);
    SetName(wxT("Penplotter File"));
    // The destination box is built but not shown. The test covers a lookup that finds no such
    // window.
    if (wxWindow* dest = FindWindow(ID_OUT_RADIO1)) dest->Hide();
    if (unitbox) unitbox->SetSelection(vals.unitidx);
    // Run after the box is hidden, since a sizer gives hidden windows no space and the rest has to
    // close up.
    Layout();
    if (MyShowModal() != ID_DLG_OK) return 0;
    const PlotRect r = pendlgok(vals);
    // The hook takes down before across, the reverse of the usual width and height; both are
    // doubles, so a swap would compile unnoticed.
    ppout(r.x, r.y, r.down, r.across);
    return 1;
}

void Cpenplot::setvals()
{
    switchunits([this](int unit) { pendlgswitch(vals, unit); });
}

void Cpenplot::OnClickedRadio8(wxCommandEvent& /*event*/)
{
    setvals();
    Refresh();
}

void Cpenplot::OnClickedButsetting(wxCommandEvent& /*event*/)
{
    {
        // The inner block destroys the settings dialog before the label is renewed.
        Cppset dlg;
        dlg.dodialog(this);
    }
    // The nested dialog may have changed the model, and the label does not follow wxgen.plotset by
    // itself.
    SetDlgItemText(ID_OUT_ITEM66, wxgen.plotset.model);
}

std::string Cpenplot::refusal() { return pendlgcheck(vals); }
