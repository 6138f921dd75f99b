// The pen-plotter commands dialog: the eight plotter commands, the plotter's size, the
// finish position, the units per inch and the pen type.
#ifndef VELDRIX_OUTPUT_GUI_CPPCOMM_H
#define VELDRIX_OUTPUT_GUI_CPPCOMM_H

#include "framework/gui/validialog.h"
#include "output/pplot.h"

#include <wx/string.h>

class Cppcomm : public Validialog {
public:
    ~Cppcomm() override = default;

    // 1 after OK, 0 otherwise.
    int dodialog(wxWindow* parent);

    PpcommDlg vals;
    wxString cmd[8];   // the command fields, in the order of the dialog

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

#endif
