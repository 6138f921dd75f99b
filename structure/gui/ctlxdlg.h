// Title - Crystal Axes: the structure title and the cell of the input crystal record under
// the constraints of the chosen crystal system. The store is structure/celledit.h.
#ifndef VELDRIX_STRUCTURE_GUI_CTLXDLG_H
#define VELDRIX_STRUCTURE_GUI_CTLXDLG_H

#include "framework/gui/validialog.h"
#include "structure/celledit.h"

class Ctlxdlg : public Validialog {
public:
    enum {
        ID_TITLE = 6050,
        ID_SYSTEM = 6051,
        ID_LABEL_A = 6067,   // labels 6067-6072 of a, b, c, alpha, beta, gamma
        ID_CELL_A = 6073     // fields 6073-6078
    };

    // Runs the dialog; on OK stores title, cell, axsys, rhombax and (monoclinic) uniqax and
    // returns 1. A cell that cannot exist is refused with a message and the dialog stays
    // open. 0 on Cancel or when the window cannot be made.
    int dodialog(wxWindow* parent);

    // Reads the controls and shows the cell fields of the chosen system.
    void setcell();
    void OnSelchangeCombo1(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    _tlxfields f{};   // edit copies

private:
    wxString title;   // binder copy of the title

    wxDECLARE_EVENT_TABLE();
};

#endif
