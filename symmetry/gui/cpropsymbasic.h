// Space Group Symmetry: a space group by its Hermann-Mauguin symbol, Hall symbol or number,
// typed or chosen from the settings listed in HALL.DAT.
#ifndef VELDRIX_SYMMETRY_GUI_CPROPSYMBASIC_H
#define VELDRIX_SYMMETRY_GUI_CPROPSYMBASIC_H

#include "framework/gui/validialog.h"

#include <string>
#include <vector>

class wxListBox;

enum {
    ID_SG_HEADER = 6008,    // header of the settings list
    ID_SG_HM = 6010,        // Hermann-Mauguin symbol field
    ID_SG_NUMBER = 6011,    // number field
    ID_SG_VOLUME = 6026,    // "International Tables Volume  " radio box
    ID_SG_CHANGE = 6059,    // "Change Option"
    ID_SG_HALL = 6062,      // Hall symbol field
    ID_SG_LIST = 6063,      // settings list
    ID_SG_SELECT = 6065,    // "Select"
    ID_SG_SRCHM = 6158,     // "H-M Symbol:" radio button; 6159 Hall, 6160 number
    ID_SG_SRCHALL = 6159,
    ID_SG_SRCNUM = 6160
};

class Cpropsymbasic : public Validialog {
public:
    // 1 when OK was pressed and the symbol was accepted, else 0. A symbol the engine refuses
    // keeps the dialog open with what was typed, the field that names the group focused with
    // its text selected.
    int dodialog(wxWindow* parent);

    void OnInitDialog();   // fills the settings list from HALL.DAT and preselects a line
    void Onradiobuttons(wxCommandEvent& event);
    void OnButselect(wxCommandEvent& event);
    void OnDblclkListsymsp(wxCommandEvent& event);
    void OnButchange(wxCommandEvent& event);
    void OnChange(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);   // assigns the symbol; a refused one keeps the dialog open

    wxListBox* list = nullptr;   // the settings list
    wxString hmtext;             // Hermann-Mauguin symbol field
    wxString numtext;            // number field
    wxString halltext;           // Hall symbol field
    int source = 0;              // 0 H-M, 1 Hall, 2 number
    int volume = 0;              // 0 Volume I, 1 Volume A

private:
    void layout();
    std::vector<std::string> settings;   // the lines of HALL.DAT as listed
    wxDECLARE_EVENT_TABLE();
};

#endif
