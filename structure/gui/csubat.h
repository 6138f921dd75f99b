// Atom Sharing a Site: one occupant of an input site. The store is structure/occupedit.h.
#ifndef VELDRIX_STRUCTURE_GUI_CSUBAT_H
#define VELDRIX_STRUCTURE_GUI_CSUBAT_H

#include "framework/gui/validialog.h"
#include "structure/occupedit.h"

class Csubat : public Validialog {
public:
    enum {
        ID_HEAD = 6008,
        ID_LABEL = 6040,
        ID_TYPE = 6041,
        ID_ELEM = 6042,
        ID_SOF = 6043,
        ID_CHARGE = 6044,
        ID_SCAT = 6045
    };

    // Runs the dialog on occupant occupant (0-based, below nsub) of input site atom; on OK
    // writes it at once (the first occupant also sets the site's label and type). 1 on OK, 0
    // on Cancel, when there is no such occupant or when the window cannot be made.
    int dodialog(int atom, int occupant, wxWindow* parent);

    _subatfields f{};   // edit copies

private:
    wxString label;     // binder copies of the two texts
    wxString elem;

    wxDECLARE_EVENT_TABLE();
};

#endif
