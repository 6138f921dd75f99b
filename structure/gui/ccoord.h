// Bond Lengths and Angles: the structure, the atoms and the limits of the bond search, which
// runs on OK. The store and the run are coordapply (structure/bonds.h).
#ifndef VELDRIX_STRUCTURE_GUI_CCOORD_H
#define VELDRIX_STRUCTURE_GUI_CCOORD_H

#include "framework/gui/validialog.h"
#include "structure/coordedit.h"

class Ccoord : public Validialog {
public:
    enum {
        ID_STRUCT = 6100,
        ID_WHICH = 6101,
        ID_ATOMNO = 6102,
        ID_D1 = 6103,
        ID_ANGLES = 6104,
        ID_D2 = 6105,
        ID_DA = 6106
    };

    // Runs the dialog; on OK stores the settings, sets bc.irec to the chosen structure and
    // writes the listing (instdir/Bonds1.vlt or Bonds2.vlt by bc.irec) and returns 1. 0 on
    // Cancel, when the transformed atoms are chosen before a transformation (after the
    // message), or when the window cannot be made.
    int dodialog(wxWindow* parent);

    _coordfields f{};   // edit copies

private:
    wxDECLARE_EVENT_TABLE();
};

#endif
