// Expand Layers: the five layer-expansion settings and the run of expand on OK. The store
// and the run are structure/expandedit.h.
#ifndef VELDRIX_STRUCTURE_GUI_CEXPAND_H
#define VELDRIX_STRUCTURE_GUI_CEXPAND_H

#include "framework/gui/validialog.h"
#include "structure/expandedit.h"

class Cexpand : public Validialog {
public:
    enum {
        ID_FACTOR = 6110,
        ID_PLANES = 6111,
        ID_ATZERO = 6112,
        ID_TOLER = 6113,
        ID_AXIS = 6114
    };

    // Runs the dialog; on OK stores the settings, expands the input structure (crystal
    // record 0 and inat[0]) and returns 1. Settings that expand refuses are reported and the
    // dialog stays open. 0 on Cancel (nothing changed) or when the window cannot be made.
    int dodialog(wxWindow* parent);
    void OnOK(wxCommandEvent& event);

    _expandfields f{};   // edit copies

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
