// Three small dialogs that belong to no single subject: the import-format chooser of the
// start-up window, the confirmation with a Help button, and the data-set chooser of
// multi-entry import files.
#ifndef VELDRIX_FRAMEWORK_GUI_DLGSGEN_H
#define VELDRIX_FRAMEWORK_GUI_DLGSGEN_H

#include "framework/gui/validialog.h"

class wxListBox;

// Import a File: one choice over the start-up import list.
class Cbutimport : public Validialog {
public:
    // The format number (implistno) of the chosen entry, -1 when nothing was chosen (Cancel,
    // no selection, or no window). On OK initimp becomes the chosen position.
    int dodialog(wxWindow* parent);

    int formatpos = 0;   // position of the chosen entry in the start-up import list

private:
    wxDECLARE_EVENT_TABLE();
};

// A question with OK, Cancel and a Help button for the page of key; centred on the screen.
class Chelpdialog : public Validialog {
public:
    // 1 for OK, 0 otherwise.
    int dodialog(wxWindow* parent, const wxString& message, const wxString& key);

private:
    wxDECLARE_EVENT_TABLE();
};

// Data Sets in Import File: one row per data set; OK or a double click chooses.
class Cciflst : public Validialog {
public:
    // The chosen data set, 1-based, 0 for none; lists nxdat names of xdatnam, for imppath.
    int dodialog(wxWindow* parent);
    // The same over count names (names[0] is data set 1).
    int dodialog(wxWindow* parent, const char (*names)[32], int count);

    void OnInitDialog();
    void OnDblclkList1(wxCommandEvent& event);

    wxListBox* setlist = nullptr;   // the list, id 18464
    int setnumber = 0;              // chosen data set, 1-based, 0 for none

private:
    const char (*rows)[32] = nullptr;
    int nrows = 0;
    wxDECLARE_EVENT_TABLE();
};

#endif
