// The powder diffraction settings dialog "Powder Diffraction".
#ifndef VELDRIX_DIFFRACTION_GUI_CPOWDER_H
#define VELDRIX_DIFFRACTION_GUI_CPOWDER_H

#include "framework/gui/validialog.h"
#include "framework/ui.h"

class wxCommandEvent;

class Cpowder : public Validialog {
public:
    Cpowder() = default;
    ~Cpowder() override = default;

    // The whole dialog: shows the powder settings of the job state over parent; on an OK
    // that the settings accept (diffraction/powdersettings.h) they are stored and the
    // wavelengths derived, and the result is 1; cancel, a refusal or a dialog that cannot be
    // made give 0.
    int dodialog(wxWindow* parent);

    // The window alone: shows set over parent and, on OK, leaves the entries in it. Entries
    // from which no pattern can be drawn are refused with a message while the dialog stays
    // open. False when cancelled or not shown.
    bool showsettings(wxWindow* parent, UiPowderSettings& set);

    // Sets the two relabelled labels as the dialog shows them.
    bool OnInitDialog();

    void Onradiobuttons(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    // One member per control, in the order of the settings.
    double fwhm = 0.2;
    double vscale = 1.0;
    double tthmax = 60.0;
    double tthmin = 0.0;
    int output = 1;
    int graph = 1;
    int target = 4;
    double betaint = 0.2;
    double xlambda = 1.075;
    double nlambda = 0.0;
    int radmode = 0;
    double defb = 2.0;
    double linewid = 0.0;
    double deginch = 8.0;
    int scaling = 0;
    bool indexgraph = true;
    int which = 0;

private:
    void wxDesignerfunc();
    void tomembers(const UiPowderSettings& set);
    void fromembers(UiPowderSettings& set) const;

    wxDECLARE_EVENT_TABLE();
};

// Control ids of the dialog.
enum {
    ID_POW_WHICH = 6054,
    ID_POW_OUTPUT = 6053,
    ID_POW_GRAPH = 6026,
    ID_POW_TTHMIN = 6108,
    ID_POW_TTHMAX = 6109,
    ID_POW_VSCALE = 6110,
    ID_POW_FWHM = 6111,
    ID_POW_TARGET = 6115,
    ID_POW_BETA = 6116,
    ID_POW_XLAMBDA = 6117,
    ID_POW_NLAMBDA = 6157,
    ID_POW_DEFB = 6118,
    ID_POW_LINEWID = 6119,
    ID_POW_DEGINCH = 6120,
    ID_POW_SCALING = 6025,
    ID_POW_INDEX = 6121,
    ID_POW_RAD0 = 6158,     // the five radiation buttons 6158 to 6162
    ID_POW_LWLABEL = 6022,
    ID_POW_DILABEL = 6008
};

#endif
