// The Import File options dialog that every reader shows before it asks for the file: the
// format's default extension, where the symmetry comes from and where atom type numbers come
// from.
#ifndef VELDRIX_FILES_GUI_CIMPGEN_H
#define VELDRIX_FILES_GUI_CIMPGEN_H

#include "framework/gui/validialog.h"
#include "framework/ui.h"   // UiImportOptions

class Cimpgen : public Validialog {
public:
    // Shows opt (format name, extension, the two sources) and on OK leaves the entries in it:
    // the extension as typed (at most 4 characters), the two radio choices. OK refuses a text
    // that is no extension (impextension) with its message; the dialog stays open on the
    // field, its text selected. 1 on OK; 0 on
    // Cancel or when the window cannot be made, opt unchanged then.
    int dodialog(wxWindow* parent, UiImportOptions& opt);

    wxString extension;   // text field 6010
    int symsrc = 0;       // radio box 6025: 0 positions as xyz, 1 symbol
    int typesrc = 0;      // radio box 6028: 0 label, 1 type

    void OnOK(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// The dialog as the user-interface seam shows it (WxUi's importOptions): true on OK.
bool importoptionsdialog(wxWindow* parent, UiImportOptions& opt);

#endif
