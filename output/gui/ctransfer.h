// The transfer-function dialog: the eleven grey levels sent for the nominal levels 0.0 to
// 1.0; OK stores them at once.
#ifndef VELDRIX_OUTPUT_GUI_CTRANSFER_H
#define VELDRIX_OUTPUT_GUI_CTRANSFER_H

#include "framework/gui/validialog.h"

class Ctransfer : public Validialog {
public:
    ~Ctransfer() override = default;

    // 1 when OK stored the table, 0 otherwise.
    int dodialog(wxWindow* parent);

    double t[11] = {};

private:
    void wxDesignerfunc();
    wxDECLARE_EVENT_TABLE();
};

// The field id of the entry for nominal level k/10.
int transferid(int k);

#endif
