// Custom Symmetry (As XYZ): the operator lines of the current crystal record edited in
// place, with its symbol, lattice and centre, and the search for the space group of the lines.
#ifndef VELDRIX_SYMMETRY_GUI_CSYMCU_H
#define VELDRIX_SYMMETRY_GUI_CSYMCU_H

#include "framework/gui/validialog.h"

class wxListBox;
struct SymCustomValues;

enum {
    ID_SYMCU_LIST = 6002,      // operator list
    ID_SYMCU_SYMBOL = 6010,    // "Symbol:" field
    ID_SYMCU_LINE = 6011,      // "Edit selected line" field
    ID_SYMCU_ADD = 6018,       // "Add Line..."
    ID_SYMCU_LATTICE = 6051,   // "Bravais lattice:" choice
    ID_SYMCU_CENTRE = 6057,    // "Inversion center" radio box
    ID_SYMCU_CHANGE = 6059,    // "Change Symmetry Option..."
    ID_SYMCU_DELETE = 6060,    // "Delete Line..."
    ID_SYMCU_GETSYMBOL = 6061, // "Get Space-Group Symbol"
    SYMDLG_CHANGEOPTION = 16   // end code of "Change Option": neither OK nor Cancel
};

class Csymcu : public Validialog {
public:
    // 1 on OK (the record's symbol, lattice and centre stored, matrices built), else 0.
    int dodialog(wxWindow* parent);

    void OnInitDialog();   // fills the list and selects line isel
    void OnSelchangeList1(wxCommandEvent& event);
    void OnKillfocusEdit2(wxCommandEvent& event);
    void OnClickedButadd(wxCommandEvent& event);
    void OnClickedButdelete(wxCommandEvent& event);
    void OnButsymb(wxCommandEvent& event);
    void OnClickedButchange(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);   // ends the dialog only when the core accepts the lines

    wxListBox* list = nullptr;   // the operator list
    wxString symbol;             // the space-group symbol
    int centre = 0;              // 0 centre at the origin, 1 acentric or centre off it
    int lattice = 0;             // entry of the lattice choice (latcode - 1)
    wxString editline;           // text of the selected line
    bool ready = false;          // the controls exist and are bound

private:
    void layout();
    void takevalues();           // controls into the members
    void showvalues();           // members into the controls
    void tocore(SymCustomValues& v) const;
    void fromcore(const SymCustomValues& v);

    bool refreshing = false;     // the line field is being set by the dialog, not typed
    wxDECLARE_EVENT_TABLE();
};

#endif
