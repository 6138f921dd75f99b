// Input Atom Data: one input site at a time with its occupants, walked with Last and Next.
// The work on the sites is in structure/atomedit.h; this window shows the edit copies.
#ifndef VELDRIX_STRUCTURE_GUI_CINPUTAT_H
#define VELDRIX_STRUCTURE_GUI_CINPUTAT_H

#include "framework/gui/validialog.h"
#include "structure/atomedit.h"

class wxListBox;

class Cinputat : public Validialog {
public:
    enum {
        ID_HEAD = 6008,
        ID_LIST = 6002,
        ID_LISTHEAD = 6003,
        ID_LAST = 6084,
        ID_NEXT = 6085,
        ID_ADD = 6018,
        ID_DELE = 6087,
        ID_EDIT = 6086,
        ID_LABEL = 6009,
        ID_TYPE = 6010,
        ID_X = 6011,
        ID_Y = 6012,
        ID_Z = 6013,
        ID_VECTOR = 6020,
        ID_VX = 6021,
        ID_VY = 6022,
        ID_VZ = 6023,
        ID_VLEN = 6024,
        ID_ITF = 6030,
        ID_T11 = 6031,
        ID_T12 = 6032,
        ID_T22 = 6033,
        ID_T13 = 6034,
        ID_T33 = 6035,
        ID_T23 = 6036
    };

    // Runs the dialog on input site atom (0-based); isnew 1 when the caller has just appended
    // that site. 1 on OK, 0 on Cancel or when the window cannot be made. Afterwards
    // bc.inatcnt may have changed and bc.isel is the site last shown; edit.wrote tells
    // whether anything was written, also when the dialog was cancelled.
    int dodialog(int atom, int isnew, wxWindow* parent);

    void todialog();      // shown site into the edit copies and the controls
    bool fromdialog();    // edit copies into the shown site
    bool waschange();     // reads the controls, then compares with the stored site
    void OnInitDialog();  // Next/New, heading and occupant list

    void OnDblclkList1(wxCommandEvent& event);
    void OnButlast(wxCommandEvent& event);
    void OnButnext(wxCommandEvent& event);
    void OnButadd(wxCommandEvent& event);
    void OnButdele(wxCommandEvent& event);
    void OnButmod(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);   // a blank site is stored only when the user agrees

    _atomedit edit;                 // dialog state and edit copies
    wxListBox* list = nullptr;      // the occupant list, id 6002

private:
    void layout();
    void bind();
    bool readcontrols();            // validated controls into the edit copies
    void showcopies();              // edit copies into the controls
    void refresh(int row);          // OnInitDialog, select row, repaint
    void focuslabel();              // the Label field takes the focus, its text selected
    wxString label;                 // binder copy of the label

    wxDECLARE_EVENT_TABLE();
};

#endif
