// The text window that shows, saves, prints and re-fonts one text file (every listing and a
// text file named on the command line), and its printout.
#ifndef VELDRIX_FRAMEWORK_GUI_TEXTFRAME_H
#define VELDRIX_FRAMEWORK_GUI_TEXTFRAME_H

#include "framework/fontlet.h"   // _winpos

#include <wx/frame.h>
#include <wx/print.h>
#include <wx/textfile.h>

class wxMenu;
class wxMenuBar;
class wxTextCtrl;

// Commands the text window shares with the program's other frames; the application installs
// them. An item whose hook is null does nothing.
struct TextFrameHooks {
    void (*pagesetup)(wxWindow* parent) = nullptr;    // the start-up window's Page Setup
    void (*about)(wxWindow* parent) = nullptr;        // the program's About box
    void (*windowmenu)(wxMenu* menu) = nullptr;       // appends the Window items (makewindowmenu)
    void (*windowcommand)(wxWindow* from, int id) = nullptr;   // a Window item 18804-18813 chosen
};
extern TextFrameHooks textframehooks;

class TextFrame : public wxFrame {
public:
    // Opens file in a window at the corrected geometry of *pos and sets *openflag while the
    // window exists; on close the geometry goes back into *pos (flag 0) and *openflag is
    // cleared. The window always uses the default frame style.
    TextFrame(_winpos* pos, bool* openflag, const char* file, wxWindow* parent, int id, const wxString& title,
              long style);
    ~TextFrame() override;

    // Edit > "Allow Editing" (a check item): a listing's text is read-only until the user
    // checks it, so keys and clicks meant for another window never change a listing.
    static const int ID_EDITABLE = 24580;

    // Checks (or clears) Allow Editing: a text file the user opened to read and change (named
    // on the command line) is editable from the start.
    void allowediting(bool on);

    // Shows another file in this window (the title stays).
    void readnewfile(const char* file);

    void OnClose(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPageSetup(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void OnWindowItem(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnEditable(wxCommandEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);

    wxTextCtrl* textctrl = nullptr;
    wxString filename;   // the file Save writes and Print prints
    wxMenu* filemenu = nullptr;
    wxMenu* editmenu = nullptr;
    wxMenu* helpmenu = nullptr;
    wxMenu* windowmenu = nullptr;
    wxMenuBar* menubar = nullptr;
    _winpos rect = {0, 0, 0, 0, 0};   // geometry read back when the window closes
    _winpos* pos = nullptr;           // the caller's geometry record
    bool* openflag = nullptr;         // the caller's open flag

private:
    // When the text was edited: asks "Save changes to file:" with the file name (Yes, No) over
    // this window, and saves on Yes.
    void asksave();
    bool loadtext(const wxString& file);
    bool savetext(const wxString& file);
    wxDECLARE_EVENT_TABLE();
};

// Prints the lines of one text file in the text-window font, with "Page N" at the foot of
// every page.
class TextPrintout : public wxPrintout {
public:
    TextPrintout(const wxString& title, const wxString& file);
    ~TextPrintout() override = default;

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;

    // Draws page (stepping through the earlier ones when printing starts later); false when
    // the text ended on or before this page.
    bool DrawPage(wxDC* dc, int page);

    wxTextFile textfile;
    bool firstline = true;
    bool morepages = true;
    int linesperpage = 1;
    int linelimit = 1;
    int linesdone = 0;
    int mleftpt = 0;
    int mtoppt = 0;
    int mbottompt = 0;
    int pagewidthpt = 0;
    int bodyheightpt = 0;

private:
    // Takes one page of lines, drawing them when draw is set; false when the text ended.
    bool steppage(wxDC* dc, int h, bool draw);
    wxString path;
};

#endif
