// The start-up window: its menus and the commands of its menus and panel.
#include "app/initframe.h"

#include "app/docentry.h"
#include "app/initpanel.h"
#include "files/docmenus.h"
#include "files/document.h"
#include "framework/gui/dlgsgen.h"   // Cbutimport
#include "framework/gui/helpconn.h"  // ViewHelpFile
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/winrect.h"
#include "framework/wxgen.h"

#include <wx/choice.h>
#include <wx/menu.h>

#include <algorithm>

InitFrame* iniframe = nullptr;

wxBEGIN_EVENT_TABLE(InitFrame, wxFrame)
    EVT_MENU(ID_INIT_MNEW, InitFrame::OnNew)
    EVT_BUTTON(ID_INIT_NEW, InitFrame::OnNew)
    EVT_MENU(ID_INIT_MOPEN, InitFrame::OnOpen)
    EVT_BUTTON(ID_INIT_OPEN, InitFrame::OnOpen)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_FIRST + 8, InitFrame::OnMRUFile)
    EVT_MENU(ID_INIT_MIMPORT, InitFrame::OnButImport)
    EVT_BUTTON(ID_INIT_IMPORT, InitFrame::OnPanelImport)
    EVT_MENU(ID_INIT_MPAGESETUP, InitFrame::OnPageSetup)
    EVT_MENU(ID_INIT_MEXIT, InitFrame::OnQuit)
    EVT_BUTTON(ID_INIT_QUIT, InitFrame::OnQuit)
    EVT_MENU_RANGE(ID_SETTINGS_READ, ID_SETTINGS_LAST, InitFrame::OnSettingsMenu)
    EVT_MENU(ID_INIT_MHELP, InitFrame::OnHelpTopics)
    EVT_BUTTON(ID_INIT_HELP, InitFrame::OnHelpButton)
    EVT_MENU(ID_ABOUT, InitFrame::OnAbout)
    EVT_CLOSE(InitFrame::OnCloseWindow)
wxEND_EVENT_TABLE()

InitFrame::InitFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
    // The icon hook myseticon does nothing in this program: no icon is set.
    const wxString app = towx(wxgen.appname);
    filemenu = new wxMenu;
    filemenu->Append(ID_INIT_MNEW, wxT("&New\tCtrl+N"), wxT("Enter data for a new ") + app + wxT(" file"));
    filemenu->Append(ID_INIT_MOPEN, wxT("&Open\tCtrl+O"));
    filemenu->AppendSeparator();
    recentmenu = new wxMenu;
    filemenu->Append(ID_INIT_MRECENT, wxT("&Open Recent File"), recentmenu);
    wxgui.fhist.UseMenu(recentmenu);
    wxgui.fhist.AddFilesToMenu(recentmenu);
    filemenu->AppendSeparator();
    filemenu->Append(ID_INIT_MIMPORT, wxT("&Import File..."), wxT("Import a data file"));
    filemenu->AppendSeparator();
    filemenu->Append(ID_INIT_MPAGESETUP, wxT("&Page Set&up..."));
    filemenu->AppendSeparator();
    // Ctrl+Q, as Exit has in the main window: Ctrl+X stays the text fields' Cut everywhere.
    filemenu->Append(ID_INIT_MEXIT, wxT("E&xit\tCtrl+Q"));

    settingsmenu = new wxMenu;
    makesettingsmenu(settingsmenu);

    helpmenu = new wxMenu;
    helpmenu->Append(ID_INIT_MHELP, wxT("&") + app + wxT(" Help Topics...\tCtrl+H"), wxT("Show Help Topics"));
    helpmenu->AppendSeparator();
    helpmenu->Append(ID_ABOUT, wxT("&About ") + app + wxT("...\tCtrl+A"), wxT("Show About dialog"));

    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(settingsmenu, wxT("&Settings"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);
}

InitFrame::~InitFrame()
{
    if (recentmenu) wxgui.fhist.RemoveMenu(recentmenu);
    if (iniframe == this) iniframe = nullptr;
}

void InitFrame::OnNew(wxCommandEvent&) { initdonew(); }

void InitFrame::OnOpen(wxCommandEvent&) { initdoopen(); }

void InitFrame::OnMRUFile(wxCommandEvent& event) { doMRUfile(event.GetId() - ID_RECENT_FIRST); }

void InitFrame::OnButImport(wxCommandEvent&)
{
    Cbutimport dlg;
    const int format = dlg.dodialog(this);
    if (format >= 0) doopenimport(format);
}

void InitFrame::OnPanelImport(wxCommandEvent&)
{
    if (!panel || !panel->impchoice) return;
    const int sel = panel->impchoice->GetSelection();
    // No entry chosen: nothing to import.
    if (sel < 0 || sel >= wxgen.nimplist || sel >= NIMPLIST) return;
    wxgen.initimp = sel;
    doopenimport(wxgen.implistno[sel]);
}

void InitFrame::OnPageSetup(wxCommandEvent&) { pagesetup(this); }

void InitFrame::OnQuit(wxCommandEvent&)
{
    if (!savechanges()) return;
    Close(true);
}

void InitFrame::OnSettingsMenu(wxCommandEvent& event) { appdosettings(event.GetId() - ID_SETTINGS_READ); }

void InitFrame::OnHelpTopics(wxCommandEvent&) { ViewHelpFile(wxT("index.htm"), this); }

void InitFrame::OnHelpButton(wxCommandEvent&) { ViewHelpFile(wxT("index.htm"), this); }

void InitFrame::OnAbout(wxCommandEvent&) { aboutbox(); }

// Keeps the window's rectangle for the next start, then destroys it, which ends the program.
// A close that may be refused first asks about unsaved changes of an open document.
void InitFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && (saveoldquery() || !savechanges())) {
        event.Veto();
        return;
    }
    wxgen.initpos = keptrect();
    Destroy();
    iniframe = nullptr;
}

wxSize InitFrame::contentsize() const
{
    const int margin = 10;   // the picture's distance from the panel's left edge
    int w = 0, h = 0;
    if (panel) {
        for (const wxWindow* c : panel->GetChildren()) {
            const wxRect r = c->GetRect();
            w = std::max(w, r.GetRight() + 1 + margin);
            h = std::max(h, r.GetBottom() + 1 + margin);
        }
    }
    return wxSize(w, h);
}

void InitFrame::applyrect(const _winpos& stored)
{
    const wxSize need = contentsize();
    const _winpos r = fitwinrect(stored, 400, 300, need.GetWidth(), need.GetHeight());
    Move(r.x, r.y);
    // The same measure keptrect reads back: the area inside the frame and below the menu bar,
    // which the window manager's decorations do not change.
    SetClientSize(r.width, r.height);
}

_winpos InitFrame::keptrect() const
{
    const wxPoint p = GetPosition();
    const wxSize s = GetClientSize();
    return _winpos{p.x, p.y, s.GetWidth(), s.GetHeight(), 0};
}

InitFrame* makeinitframe(const _winpos& stored)
{
    const _winpos r = fixwinrect(stored, 400, 300);
    InitFrame* f = new InitFrame(nullptr, towx(wxgen.appname) + wxT(" Startup Window"), wxPoint(r.x, r.y),
                                 wxSize(r.width, r.height));
    f->panel = new InitPanel(f, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), 0, wxT("StartUp"));
    // The stored size is the client area, and the panel's picture always shows whole.
    f->applyrect(stored);
    return f;
}
