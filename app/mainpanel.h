// The main window's panel: the input structure's path, title, symmetry, cell and atoms with
// the selected atom's details, and the buttons for the everyday work on the structure.
#ifndef VELDRIX_APP_MAINPANEL_H
#define VELDRIX_APP_MAINPANEL_H

#include "framework/gui/validialog.h"
#include "structure/atomlist.h"

class wxListBox;

// Control ids of the panel.
enum {
    ID_MP_LIST = 6002,
    ID_MP_HEADER = 6003,
    ID_MP_TFLINE = 6004,
    ID_MP_VECLINE = 6005,
    ID_MP_TRANSFORM = 6006,
    ID_MP_SYMMETRY = 6007,
    ID_MP_SYMLINE = 6008,
    ID_MP_A = 6010,           // a, b, c, alpha, beta, gamma: 6010 to 6015
    ID_MP_GAMMA = 6015,
    ID_MP_EDIT = 6016,
    ID_MP_DELETE = 6017,
    ID_MP_ADD = 6018,
    ID_MP_BONDS = 6019,
    ID_MP_HELP = 6020,
    ID_MP_TITLE = 6021,
    ID_MP_PATH = 6022,
    ID_MP_NEWTOOLD = 6023,
    ID_MP_EXPAND = 6024
};

class MainPanel : public Valipanel {
public:
    MainPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name);
    ~MainPanel() override = default;

    // Refreshes every control from the data.
    void todialog();
    // Takes the controls into the bound values and writes title and cell into the data. False
    // when a field was refused (its message shown, the field focused with its text selected):
    // the command that asked ends there.
    bool setvals();
    // Fills the list with the atoms first to last-1.
    void dolist(int first, int last);
    // The two Selected Atom lines for the atom isel; Edit and Delete are enabled only while
    // there is an atom to work on.
    void setstatic();
    // The "File:" line: the document's path (after a save gave it one).
    void showpath();

    void OnDblclkList1(wxCommandEvent& event);
    void OnSelchangeList1(wxCommandEvent& event);
    void OnChangeEdit1(wxCommandEvent& event);
    void OnConv(wxCommandEvent& event);
    void OnButsym(wxCommandEvent& event);
    void OnButadd(wxCommandEvent& event);
    void OnButdel(wxCommandEvent& event);
    void OnButedit(wxCommandEvent& event);
    void OnConthelp(wxCommandEvent& event);
    void OnButt2i(wxCommandEvent& event);
    void OnButexpand(wxCommandEvent& event);
    void OnButbondl(wxCommandEvent& event);

    wxListBox* atomlist = nullptr;
    double cell[6] = {0, 0, 0, 0, 0, 0};
    wxString title;
    AtomList shown;           // the lines of the block on show
    int blocksize = ATOMBLOCK;

private:
    void layout();
    int selectedatom() const;   // the atom of the selected line, -1 when none
    bool filling = false;       // set while the controls are filled from the data
    wxDECLARE_EVENT_TABLE();
};

#endif
