// The pen-plotter settings dialog (see cppset.h).
#include "output/gui/cppset.h"

#include "framework/bounded.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "output/gui/cppcomm.h"
#include "output/gui/outlayout.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {
// Edits the plotter model, its name, the pen handling, the border and the speed. dodialog loads
// vals with ppsetopen, binds the controls and hands vals to ppsetok after OK. Two buttons act
// while the dialog is open: one passes the chosen model to the global getpltr, the other opens the
// commands dialog, which keeps values of its own.
enum { ID_PP_GET = 18535, ID_PP_NAME = 18515, ID_PP_COMMANDS = 18519, ID_PP_PENMODE = 18480,
       ID_PP_PEN = 18516, ID_PP_BORDER = 18514, ID_PP_SPEED = 18517 };
}

wxBEGIN_EVENT_TABLE(Cppset, Validialog)
    EVT_BUTTON(ID_PP_COMMANDS, Cppset::OnClickedButcommand)
    EVT_BUTTON(ID_PP_GET, Cppset::OnClickedButget)
wxEND_EVENT_TABLE()

void Cppset::wxDesignerfunc()
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    // The radio box is bound to vals.model, so the order of these entries matters: a new one put
    // in the middle would shift the numbers of those after it.
    const wxString models[] = {wxT("HPGL plotter"), wxT("Apple 410"), wxT("Comrex"), wxT("Other - name:"),
                               wxT("No plotter")};
    row1->Add(outradio(this, ID_OUT_RADIO1, wxT("Current plotter"), models, 5), 0, wxALIGN_CENTER | wxALL, 5);
    wxBoxSizer* getcol = new wxBoxSizer(wxVERTICAL);
    outgap(getcol, 20, 10);
    getcol->Add(new wxButton(this, ID_PP_GET, wxT("Get Data..."), wxDefaultPosition, wxgui.fillsize), 0,
                wxALIGN_CENTER | wxALL, 5);
    outgap(getcol, 20, 10);
    getcol->Add(outfield(this, ID_PP_NAME, 98), 0, wxALIGN_CENTER | wxALL, 5);
    row1->Add(getcol, 0, wxALIGN_CENTER | wxALL, 2);
    outgap(row1, 50, 20);
    // The sizer from okcolumn is kept so that the commands button can go below its buttons.
    wxSizer* buttons = okcolumn(this, true);
    outgap(buttons, 20, 10);
    buttons->Add(new wxButton(this, ID_PP_COMMANDS, wxT("Commands..."), wxDefaultPosition, wxgui.btnsize), 0,
                 wxALIGN_CENTER | wxALL, 2);
    row1->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row1, 0, wxALIGN_CENTER | wxALL, 2);

    wxBoxSizer* row2 = new wxBoxSizer(wxHORIZONTAL);
    const wxString modes[] = {wxT("Use single pen - number:"), wxT("Change pens manually"),
                              wxT("Change pens automatically")};
    row2->Add(outradio(this, ID_PP_PENMODE, wxT("Pen-change mode"), modes, 3), 0, wxALIGN_CENTER | wxALL, 5);
    row2->Add(outfield(this, ID_PP_PEN, 40), 0, wxALIGN_TOP | wxALL, 5);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->Add(outlabel(this, wxT("Blank border:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(outfield(this, ID_PP_BORDER, 60), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(this, wxT("Speed number:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(outfield(this, ID_PP_SPEED, 60), 0, wxALIGN_CENTER | wxALL, 2);
    row2->Add(grid, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(row2, 0, wxALIGN_CENTER | wxALL, 2);

    outfinish(this, top);
}

int Cppset::dodialog(wxWindow* parent)
{
    ppsetopen(vals);
    // The text field works on a wxString, so the char array in vals is copied to name here and
    // back after OK.
    name = towx(vals.name);
    if (!initvalidialog(parent, this, "Pen Plotter Settings", wxT("STR_PPSETTINGS"))) return 0;
    wxDesignerfunc();
    DDX_Radio(0, ID_OUT_RADIO1, vals.model);
    // One character less than the array, for the closing zero. sizeof gives the right length only
    // while vals.name is an array and not a pointer.
    DDX_Text(0, ID_PP_NAME, &name, false, static_cast<int>(sizeof vals.name) - 1);
    DDX_Radio(0, ID_PP_PENMODE, vals.penmode);
    // Pen and speed take whole numbers and the border a fraction; these limits also admit zero and
    // negative values.
    DDX_Text(0, ID_PP_PEN, vals.pennum, false, -65535, 65535);
    DDX_Text(0, ID_PP_BORDER, vals.border, false, -1e10, 1e10);
    DDX_Text(0, ID_PP_SPEED, vals.speed, false, -65535, 65535);
    if (MyShowModal() != ID_DLG_OK) return 0;
    // Done before ppsetok, which would otherwise get the name as it was when the dialog opened.
    copystr(vals.name, fromwx(name).c_str());
    ppsetok(vals);
    return 1;
}

void Cppset::getpltr()
{
    // Brings the plotter just picked into vals.model; without it the lookup would use the model of
    // the last transfer. The :: in the call is needed because this method hides the global
    // function of the same name.
    TransferDataFromWindow();
    ::getpltr(vals.model);
}

void Cppset::OnClickedButget(wxCommandEvent& /*event*/)
{
    getpltr();
    Refresh();
}

void Cppset::OnClickedButcommand(wxCommandEvent& /*event*/)
{
    // The commands are settled by that dialog's own OK, through ppcommok. Cancelling the settings
    // dialog afterwards does not take them back.
    Cppcomm dlg;
    dlg.dodialog(this);
}
