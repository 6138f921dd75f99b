// The precession settings dialog "Precession Pattern".
#ifndef VELDRIX_DIFFRACTION_GUI_CPRECESS_H
#define VELDRIX_DIFFRACTION_GUI_CPRECESS_H

#include "framework/gui/validialog.h"

class wxCommandEvent;
struct PrecessSettings;

// Control ids of the dialog.
enum {
    ID_PRE_HAX = 6051,
    ID_PRE_OAX = 6125,
    ID_PRE_ANGLE = 6122,
    ID_PRE_FIXFAC = 6124,
    ID_PRE_FILM = 6123,
    ID_PRE_RAD = 6115,
    ID_PRE_LEVEL = 6011,
    ID_PRE_SCALING = 6053,
    ID_PRE_INTFAC = 6126,
    ID_PRE_GRID = 6127,
    ID_PRE_DEFB = 6118,
    ID_PRE_LP = 6128,
    ID_PRE_EXT = 6129,
    ID_PRE_WHICH = 6054
};

class Cprecess : public Validialog {
public:
    Cprecess() = default;
    ~Cprecess() override = default;

    // Shows the precession settings of the job state over parent; on an OK that the checks
    // accept they are stored (diffraction/precesssettings.h). 1 when the photograph can be
    // drawn; 0 when cancelled, the window cannot be made, or the chosen structure has no atoms.
    int dodialog(wxWindow* parent);

    // OK: reads the fields (each validator reports its own errors), then refuses equal axes
    // and settings without a geometry with a message, the dialog staying open.
    void OnClickedButOK(wxCommandEvent& event);

    // One member per control.
    int hax = 0;
    int oax = 1;
    double angle = 30.0;
    double fixfac = 1.0;
    double film = 60.0;
    int rad = 5;
    int level = 0;
    int scaling = 0;   // 0 fit in window, 1 fixed factor
    double intfac = 1.0;
    bool grid = true;
    double defb = 2.0;
    bool lp = true;
    bool ext = false;
    int which = 0;

private:
    void wxDesignerfunc();
    void tomembers(const PrecessSettings& set);
    void fromembers(PrecessSettings& set) const;

    wxDECLARE_EVENT_TABLE();
};

#endif
