// The OK handling of the output dialogs (see outdialog.h).
#include "output/gui/outdialog.h"

#include "framework/ui.h"

#include <wx/radiobox.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(Outdialog, Validialog)
    EVT_BUTTON(ID_DLG_OK, Outdialog::OnOk)
wxEND_EVENT_TABLE()

void Outdialog::OnOk(wxCommandEvent& /*event*/)
{
    if (!Validate() || !TransferDataFromWindow()) return;
    const std::string why = refusal();
    if (!why.empty()) {
        // A refused entry is an error: its caption and icon say so.
        ui().message(why.c_str(), "Error");
        // The dialog stays open on the field to correct.
        if (wxWindow* w = refusalfield() ? FindWindow(refusalfield()) : nullptr) {
            w->SetFocus();
            if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(w)) t->SelectAll();
        }
        return;
    }
    EndModal(ID_DLG_OK);
}

void Outdialog::switchunits(const std::function<void(int)>& convert)
{
    TransferDataFromWindow();
    convert(unitbox ? unitbox->GetSelection() : 0);
    TransferDataToWindow();
}
