// The PostScript settings dialog: resolution, paper, margins and the transfer function
// choice; "Set Custom Function..." opens the transfer-function dialog.
#ifndef VELDRIX_OUTPUT_GUI_CPSSET_H
#define VELDRIX_OUTPUT_GUI_CPSSET_H

#include "output/gui/outdialog.h"
#include "output/outdlg.h"

class Cpsset : public Outdialog {
public:
    ~Cpsset() override = default;

    // 1 when OK stored the settings, 0 otherwise.
    int dodialog(wxWindow* parent);
    void OnClickedButtrans(wxCommandEvent& event);
    std::string refusal() override;

    PssetDlg vals;

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
