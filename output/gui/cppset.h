// The pen-plotter settings dialog: the current plotter, pen-change mode and pen number,
// blank border and speed; "Get Data..." loads the chosen model from PPLOT, "Commands..."
// opens the plotter commands dialog.
#ifndef VELDRIX_OUTPUT_GUI_CPPSET_H
#define VELDRIX_OUTPUT_GUI_CPPSET_H

#include "framework/gui/validialog.h"
#include "output/pplot.h"

#include <wx/string.h>

class Cppset : public Validialog {
public:
    ~Cppset() override = default;

    // 1 after OK, 0 otherwise.
    int dodialog(wxWindow* parent);
    void OnClickedButget(wxCommandEvent& event);
    void OnClickedButcommand(wxCommandEvent& event);
    void getpltr();

    PpsetDlg vals;
    wxString name;   // the "Other - name:" field

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
