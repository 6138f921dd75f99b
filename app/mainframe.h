// The main structure window: the current document in its panel, the menus that reach every
// command of the program, and the nine child windows of listings and patterns.
#ifndef VELDRIX_APP_MAINFRAME_H
#define VELDRIX_APP_MAINFRAME_H

#include "files/docmenus.h"   // NCHILD, childstructure

#include <wx/frame.h>

class MainPanel;
class wxMenu;
class wxMenuBar;

// Command ids of the main window's own items.
enum {
    ID_MF_NEW = 18814,
    ID_MF_OPEN = 18822,
    ID_MF_SAVE = 18815,
    ID_MF_SAVEAS = 18816,
    ID_MF_CLOSE = 18817,
    ID_MF_RECENT = 18852,     // the Open Recent File and Import File submenu items
    ID_MF_EXPORT = 18868,
    ID_MF_PAGESETUP = 18853,
    ID_MF_EXIT = 18821,
    ID_MF_TITLEAXES = 18818,
    ID_MF_SYMMETRY = 18819,
    ID_MF_TRANSTOINPUT = 18794,
    ID_MF_BONDS = 18820,
    ID_MF_DIFFONT = 18865,
    ID_MF_POWDER = 18866,
    ID_MF_PRECESS = 18867,
    ID_MF_HELP = 18823,
    ID_MF_HELPBUTTON = 6020,
    ID_MF_PICTURE = 18989,    // Structure Picture, beyond the numbers of the other commands
    // The ids the Import and Export submenu items take (importitems, exportitems): each range
    // goes to one handler, which finds the item of its id.
    ID_MF_IMPORT_FIRST = 18825,   // "Free-Form .INP"
    ID_MF_IMPORT_LAST = 18847,    // "WIEN2K"
    ID_MF_EXPORT_FIRST = 18869,   // "Free-Form .INP"
    ID_MF_EXPORT_LAST = 18882     // "Zorvik QUARN"
};

class MainFrame : public wxFrame {
public:
    MainFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~MainFrame() override;

    // Save: the panel's values, then the native file (Save As for a document without a path).
    bool OnSave();

    // Shows a listing in the text window of child slot k (reloading it when open), at the
    // rectangle winrect[rect], with parent and title.
    void showlisting(int k, const char* path, const char* title, int rect, wxWindow* parent);

    // Raises the child window of a Window item (18804 to 18813).
    void windowcommand(int id);

    // Closes the listing and pattern windows of structure which (0 input, 1 transformed, -1
    // both); their slots are free at once, so a window opened next does not meet them.
    void closechildren(int which);

    void DoSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void DoClose(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnMRUFile(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnSettingsMenu(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnInputTitleaxes(wxCommandEvent& event);
    void OnInputSymmetry(wxCommandEvent& event);
    void OnInputTransformedtoinput(wxCommandEvent& event);
    void OnInputBondlengths(wxCommandEvent& event);
    void Ondiffont(wxCommandEvent& event);
    void Onpowder(wxCommandEvent& event);
    void Onprecess(wxCommandEvent& event);
    void OnPicture(wxCommandEvent& event);
    void OnButHelp(wxCommandEvent& event);
    void OnWindow(wxCommandEvent& event);
    void OnWindowUI(wxUpdateUIEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    MainPanel* panel = nullptr;
    wxFrame* child[NCHILD] = {};   // valid only while its flag is set
    bool open[NCHILD] = {};
    wxMenu* filemenu = nullptr;
    wxMenu* helpmenu = nullptr;
    wxMenu* importmenu = nullptr;
    wxMenu* windowmenu = nullptr;
    wxMenu* recentmenu = nullptr;
    wxMenu* diffmenu = nullptr;
    wxMenu* inputmenu = nullptr;
    wxMenu* exportmenu = nullptr;
    wxMenu* settingsmenu = nullptr;
    wxMenuBar* menubar = nullptr;

private:
    void retitle();
    wxDECLARE_EVENT_TABLE();
};

// The main window while it exists, else null.
extern MainFrame* mnframe;

#endif
