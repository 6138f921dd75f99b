// The graphics print dialog: output type, colour, background, frame in inches or
// centimetres, pattern series and the true printer resolution of a toolkit printout. It
// only stores the settings.
#ifndef VELDRIX_OUTPUT_GUI_CGPRINT_H
#define VELDRIX_OUTPUT_GUI_CGPRINT_H

#include "output/gui/outdialog.h"
#include "output/outdlg.h"

class Cgprint : public Outdialog {
public:
    ~Cgprint() override = default;

    // 1 when OK stored the settings, 0 otherwise.
    int dodialog(wxWindow* parent);
    void setvals();
    void OnClickedAnyRadio(wxCommandEvent& event);
    void OnClickedRadio9(wxCommandEvent& event);
    void OnClickedRadio3(wxCommandEvent& event);
    std::string refusal() override;

    GprDlg vals;

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
