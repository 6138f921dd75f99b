// Layout pieces shared by the output dialogs (see outlayout.h).
#include "output/gui/outlayout.h"

#include "framework/gui/validialog.h"
#include "framework/gui/wxgenui.h"
#include "framework/wxgen.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Builds the shared pieces of a dialog layout from toolkit controls and sizers, taking sizes from
// the global settings or from the caller. One private button factory serves both the column and
// the row, so their buttons follow the same size rule. The pieces come back as raw pointers: a
// control belongs to its parent window, while a sizer must still be added to another one or given
// to outfinish, which closes the layout. unitbox starts null, and Outdialog::switchunits takes a
// null one as selection 0.
wxRadioBox* unitbox = nullptr;

wxRadioBox* outradio(wxWindow* parent, int id, const wxString& label, const wxString* choices, int n, bool row)
{
    // The 1 is the number of rows or of columns, as the style says, so all n choices fall into a
    // single line either way.
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, n, choices, 1,
                          row ? wxRA_SPECIFY_ROWS : wxRA_SPECIFY_COLS);
}

wxRadioBox* outpair(wxWindow* parent, int id, const wxString& label, const wxString& a, const wxString& b)
{
    // The control copies the strings while it is constructed, so a local array is enough.
    const wxString choices[2] = {a, b};
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 2, choices, 2, wxRA_SPECIFY_COLS);
}

namespace {

wxButton* button(wxWindow* parent, int id, const wxString& text, bool fixed)
{
    return new wxButton(parent, id, text, wxDefaultPosition, fixed ? wxgui.btnsize : wxgui.fillsize);
}

}  // namespace

wxSizer* okcolumn(wxWindow* parent, bool fixed)
{
    wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
    const int b = wxgen.dlgborder;
    col->Add(button(parent, ID_DLG_OK, wxT("OK"), fixed), 0, wxALIGN_CENTER | wxALL, b);
    col->Add(button(parent, ID_DLG_CANCEL, wxT("Cancel"), fixed), 0, wxALIGN_CENTER | wxALL, b);
    col->Add(button(parent, ID_DLG_HELP, wxT("Help"), fixed), 0, wxALIGN_CENTER | wxALL, b);
    return col;
}

wxSizer* okrow(wxWindow* parent)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    addokbuttons(row, parent, wxgen.dlgborder);
    return row;
}

void addokbuttons(wxSizer* row, wxWindow* parent, int border)
{
    row->Add(button(parent, ID_DLG_HELP, wxT("Help"), true), 0, wxALIGN_CENTER | wxALL, border);
    row->Add(button(parent, ID_DLG_CANCEL, wxT("Cancel"), true), 0, wxALIGN_CENTER | wxALL, border);
    row->Add(button(parent, ID_DLG_OK, wxT("OK"), true), 0, wxALIGN_CENTER | wxALL, border);
}

wxWindow* outlabel(wxWindow* parent, const wxString& text, int id, int width)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxSize(width, -1));
}

wxWindow* outfield(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
}

wxSizer* framegrid(wxWindow* box, int across, int down, const wxString& blank)
{
    // The grid fills row by row, so the order of the Add calls is the layout: width stands above
    // the x offset, height above the y offset, and the captions come last.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 3, 0, 0);
    grid->Add(outlabel(box, wxT("Size:")), 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(outfield(box, ID_OUT_WIDTH, across), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outfield(box, ID_OUT_HEIGHT, down), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Offset:")), 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(outfield(box, ID_OUT_XOFF, across), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outfield(box, ID_OUT_YOFF, down), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, blank, ID_OUT_BLANK), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Across")), 0, wxALIGN_CENTER | wxALL, 2);
    grid->Add(outlabel(box, wxT("Down")), 0, wxALIGN_CENTER | wxALL, 2);
    return grid;
}

void outgap(wxSizer* sizer, int w, int h) { sizer->Add(w, h, 0, wxALIGN_CENTER | wxALL, 0); }

void outfinish(wxWindow* self, wxSizer* top)
{
    // SetSizer comes first and gives the window ownership of the sizer. Fit then shrinks the
    // window around its contents, and SetSizeHints keeps the user from making it smaller than
    // that.
    self->SetAutoLayout(true);
    self->SetSizer(top);
    top->Fit(self);
    top->SetSizeHints(self);
}
