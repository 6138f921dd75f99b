// The pen-plotter output dialog: the plot frame in plotter units, inches or centimetres,
// output type and orientation; OK stores the frame and hands the plot rectangle to the plot
// hook.
#ifndef VELDRIX_OUTPUT_GUI_CPENPLOT_H
#define VELDRIX_OUTPUT_GUI_CPENPLOT_H

#include "output/gui/outdialog.h"
#include "output/outdlg.h"

class Cpenplot : public Outdialog {
public:
    ~Cpenplot() override = default;

    // 1 when OK handed the frame to the plot hook, 0 otherwise.
    int dodialog(wxWindow* parent);
    void setvals();
    void OnClickedRadio8(wxCommandEvent& event);
    void OnClickedButsetting(wxCommandEvent& event);
    std::string refusal() override;

    PenDlg vals;

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
