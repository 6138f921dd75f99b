// Symmetry Option: space group from the table or custom operator lines.
#ifndef VELDRIX_SYMMETRY_GUI_CSYMDLG_H
#define VELDRIX_SYMMETRY_GUI_CSYMDLG_H

#include "framework/gui/validialog.h"

enum {
    ID_SYMOPTION = 6053   // the "Symmetry options" radio box
};

class Csymdlg : public Validialog {
public:
    // 1 (space group from the table) or 4 (custom lines) on OK; on Cancel the symopt the
    // current record had; 0 when the window cannot be created.
    int dodialog(wxWindow* parent);

    int option = 0;   // 0 space group from the table, 1 custom lines

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
