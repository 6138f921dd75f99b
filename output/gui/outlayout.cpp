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

wxRadioBox* unitbox = nullptr;

wxRadioBox* outradio(wxWindow* parent, int id, const wxString& label, const wxString* choices, int n, bool row)
{
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, n, choices, 1,
                          row ? wxRA_SPECIFY_ROWS : wxRA_SPECIFY_COLS);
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
    const int b = wxgen.dlgborder;
    row->Add(button(parent, ID_DLG_HELP, wxT("Help"), true), 0, wxALIGN_CENTER | wxALL, b);
    row->Add(button(parent, ID_DLG_CANCEL, wxT("Cancel"), true), 0, wxALIGN_CENTER | wxALL, b);
    row->Add(button(parent, ID_DLG_OK, wxT("OK"), true), 0, wxALIGN_CENTER | wxALL, b);
    return row;
}

wxWindow* outlabel(wxWindow* parent, const wxString& text, int id, int width)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxSize(width, -1));
}

wxWindow* outfield(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
}

void outgap(wxSizer* sizer, int w, int h) { sizer->Add(w, h, 0, wxALIGN_CENTER | wxALL, 0); }

void outfinish(wxWindow* self, wxSizer* top)
{
    self->SetAutoLayout(true);
    self->SetSizer(top);
    top->Fit(self);
    top->SetSizeHints(self);
}
