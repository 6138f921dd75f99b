// The Export Data File options dialog that every export runs before its writer: which
// structure goes out, how temperature factors are converted, and whether multiple site
// occupancies are reduced to one occupant per atom.
#ifndef VELDRIX_FILES_GUI_CEXPORT_H
#define VELDRIX_FILES_GUI_CEXPORT_H

#include "framework/gui/validialog.h"
#include "framework/ui.h"   // UiExportOptions

class Cexport : public Validialog {
public:
    // The whole options step of an export of the current format (files/exportopts.h
    // exportoptions, which shows this dialog through the user-interface seam): -1 when
    // cancelled or not shown, 0 for the input structure, 1 for the transformed one.
    static int dodialog(bool checkSymbol, wxWindow* parent);

    // Shows opt with its support line and on OK leaves the choices in it. UI_OK, UI_CANCEL,
    // or 0 when the window cannot be made (opt unchanged then).
    int showdialog(wxWindow* parent, UiExportOptions& opt);

    int expchoice = 0;     // radio box 6053: 0 original, 1 transformed data
    int convmode = 0;      // radio box 6025
    int anisopref = 0;     // radio box 6028: 0 U, 1 beta
    int isopref = 0;       // radio box 6104: 0 U, 1 B
    bool single = false;   // check box 6106

private:
    wxDECLARE_EVENT_TABLE();
};

// The dialog as the user-interface seam shows it (WxUi's exportOptions): as showdialog.
int exportoptionsdialog(wxWindow* parent, UiExportOptions& opt);

#endif
