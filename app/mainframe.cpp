// The main structure window: construction with the full menu tree, the dispatch of its
// commands, the Window commands and closing.
#include "app/mainframe.h"

#include "app/docentry.h"
#include "app/initframe.h"
#include "app/mainpanel.h"
#include "app/shelldialogs.h"
#include "diffraction/gui/patternframe.h"
#include "diffraction/scatfac.h"           // patternscatters
#include "files/document.h"
#include "framework/gui/helpconn.h"    // ViewHelpFile
#include "framework/gui/letterfont.h"  // dofontdialog
#include "framework/gui/ownerwin.h"    // setmainwindow
#include "framework/gui/textframe.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/runcommand.h"
#include "framework/textutil.h"        // makerootpath
#include "framework/gui/childrect.h"   // childopenrect
#include "framework/winrect.h"
#include "framework/wxgen.h"
#include "structure/gui/pictureframe.h"

#include <wx/control.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include <algorithm>

MainFrame* mnframe = nullptr;

namespace {

// Pushed on the main window and on its panel: every event they handle, and so every menu
// command and panel button with the dialogs it opens, runs through runcommand, so that a
// command that runs out of memory ends with a message naming it and the program goes on.
class CommandGuard : public wxEvtHandler {
public:
    explicit CommandGuard(wxFrame* frame) : frame_(frame) {}

    bool ProcessEvent(wxEvent& event) override
    {
        bool handled = true;
        runcommand([&event, this]() { return commandname(event); },
                   [&event, &handled, this]() { handled = wxEvtHandler::ProcessEvent(event); });
        return handled;
    }

private:
    wxFrame* frame_;

    // The menu item's or the button's label.
    std::string commandname(const wxEvent& event) const
    {
        if (event.GetEventType() == wxEVT_MENU && frame_->GetMenuBar())
            if (wxMenuItem* item = frame_->GetMenuBar()->FindItem(event.GetId())) return fromwx(item->GetItemLabelText());
        if (wxControl* c = dynamic_cast<wxControl*>(event.GetEventObject())) return fromwx(c->GetLabelText());
        return std::string();
    }
};

}  // namespace

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(ID_MF_NEW, MainFrame::OnNew)
    EVT_MENU(ID_MF_OPEN, MainFrame::OnOpen)
    EVT_MENU(ID_MF_SAVE, MainFrame::DoSave)
    EVT_MENU(ID_MF_SAVEAS, MainFrame::OnSaveAs)
    EVT_MENU(ID_MF_CLOSE, MainFrame::DoClose)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_FIRST + 8, MainFrame::OnMRUFile)
    EVT_MENU_RANGE(ID_MF_IMPORT_FIRST, ID_MF_IMPORT_LAST, MainFrame::OnImport)
    EVT_MENU_RANGE(ID_MF_EXPORT_FIRST, ID_MF_EXPORT_LAST, MainFrame::OnExport)
    EVT_MENU(ID_MF_PAGESETUP, MainFrame::OnPageSetup)
    EVT_MENU(ID_MF_EXIT, MainFrame::OnQuit)
    EVT_MENU(ID_MF_TITLEAXES, MainFrame::OnInputTitleaxes)
    EVT_MENU(ID_MF_SYMMETRY, MainFrame::OnInputSymmetry)
    EVT_MENU(ID_MF_TRANSTOINPUT, MainFrame::OnInputTransformedtoinput)
    EVT_MENU(ID_MF_BONDS, MainFrame::OnInputBondlengths)
    EVT_MENU(ID_MF_DIFFONT, MainFrame::Ondiffont)
    EVT_MENU(ID_MF_POWDER, MainFrame::Onpowder)
    EVT_MENU(ID_MF_PRECESS, MainFrame::Onprecess)
    EVT_MENU(ID_MF_PICTURE, MainFrame::OnPicture)
    EVT_MENU_RANGE(ID_SETTINGS_READ, ID_SETTINGS_LAST, MainFrame::OnSettingsMenu)
    EVT_MENU_RANGE(ID_WINDOW_MAIN, ID_WINDOW_LAST, MainFrame::OnWindow)
    EVT_UPDATE_UI_RANGE(ID_WINDOW_MAIN, ID_WINDOW_LAST, MainFrame::OnWindowUI)
    EVT_MENU(ID_MF_HELP, MainFrame::OnButHelp)
    EVT_BUTTON(ID_MF_HELPBUTTON, MainFrame::OnButHelp)
    EVT_MENU(ID_ABOUT, MainFrame::OnAbout)
    EVT_CLOSE(MainFrame::OnCloseWindow)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, wxT("frame"))
{
    // Boxes and dialogs opened without a parent of their own open over this window.
    setmainwindow(this);
    panel = new MainPanel(this, wxID_ANY, wxPoint(60, 60), wxSize(800, 600), 0, wxT("Veldrix Main"));

    importmenu = new wxMenu;
    for (const ImportItem& it : importitems) importmenu->Append(it.id, towx(it.label));
    exportmenu = new wxMenu;
    for (const ExportItem& it : exportitems) exportmenu->Append(it.id, towx(it.label));

    filemenu = new wxMenu;
    filemenu->Append(ID_MF_NEW, wxT("&New\tCtrl+N"), wxT("Enter data for a new VELDRIX file"));
    filemenu->Append(ID_MF_OPEN, wxT("&Open\tCtrl+O"));
    filemenu->Append(ID_MF_SAVE, wxT("&Save\tCtrl+S"));
    filemenu->Append(ID_MF_SAVEAS, wxT("&Save As"));
    // Close and Exit have accelerators of their own: Ctrl+X is the text fields' Cut.
    filemenu->Append(ID_MF_CLOSE, wxT("&Close\tCtrl+W"));
    filemenu->AppendSeparator();
    recentmenu = new wxMenu;
    filemenu->Append(ID_MF_RECENT, wxT("&Open Recent File"), recentmenu);
    wxgui.fhist.UseMenu(recentmenu);
    wxgui.fhist.AddFilesToMenu(recentmenu);
    filemenu->AppendSeparator();
    filemenu->Append(ID_MF_RECENT, wxT("&Import File..."), importmenu);
    filemenu->Append(ID_MF_EXPORT, wxT("&Export File..."), exportmenu);
    filemenu->AppendSeparator();
    filemenu->Append(ID_MF_PAGESETUP, wxT("&Page Set&up..."));
    filemenu->AppendSeparator();
    filemenu->Append(ID_MF_EXIT, wxT("E&xit\tCtrl+Q"));

    inputmenu = new wxMenu;
    inputmenu->Append(ID_MF_TITLEAXES, wxT("&Title/Axes..."));
    inputmenu->Append(ID_MF_SYMMETRY, wxT("&Symmetry..."));
    inputmenu->Append(ID_MF_TRANSTOINPUT, wxT("&Transformed to Input..."));
    inputmenu->Append(ID_MF_BONDS, wxT("&Bond Lengths and Angles..."));
    inputmenu->AppendSeparator();
    inputmenu->Append(ID_MF_PICTURE, wxT("Structure &Picture...\tCtrl+Shift+P"), wxT("Draw the atoms, bonds and cell"));

    diffmenu = new wxMenu;
    diffmenu->Append(ID_MF_DIFFONT, wxT("Font for Diffraction"));
    diffmenu->AppendSeparator();
    diffmenu->Append(ID_MF_POWDER, wxT("Powder Diffraction"));
    diffmenu->Append(ID_MF_PRECESS, wxT("Precession Diffraction"));

    settingsmenu = new wxMenu;
    makesettingsmenu(settingsmenu);
    windowmenu = new wxMenu;
    makewindowmenu(windowmenu);

    helpmenu = new wxMenu;
    helpmenu->Append(ID_MF_HELP, wxT("&VELDRIX Help Topics...\tCtrl+H"), wxT("Show Help Topics"));
    helpmenu->AppendSeparator();
    helpmenu->Append(ID_ABOUT, wxT("&About VELDRIX...\tCtrl+A"), wxT("Show About dialog"));

    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(inputmenu, wxT("&Input"));
    menubar->Append(diffmenu, wxT("&Diffraction"));
    menubar->Append(settingsmenu, wxT("&Settings"));
    menubar->Append(windowmenu, wxT("&Window"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);

    // The stored size is the client area, the measure OnCloseWindow keeps, so the window opens
    // at the size it closed with whatever the window manager adds around it. It is kept unless
    // it would hide part of the panel (the row of buttons at the foot): then the window grows
    // to what the panel needs.
    const wxSize need = panel->GetBestSize();
    SetMinClientSize(need);
    SetClientSize(wxSize(std::max(size.GetWidth(), need.GetWidth()), std::max(size.GetHeight(), need.GetHeight())));

    if (parent) parent->Hide();

    PushEventHandler(new CommandGuard(this));
    panel->PushEventHandler(new CommandGuard(this));
}

MainFrame::~MainFrame()
{
    // The guards go before the windows they were pushed on.
    for (wxWindow* w : {static_cast<wxWindow*>(panel), static_cast<wxWindow*>(this)})
        if (CommandGuard* guard = w ? dynamic_cast<CommandGuard*>(w->GetEventHandler()) : nullptr) {
            w->RemoveEventHandler(guard);
            delete guard;
        }
    // The child windows go first, while the flags they clear still belong to a whole window.
    for (int k = 0; k < NCHILD; ++k)
        if (open[k] && child[k]) delete child[k];
    if (recentmenu) wxgui.fhist.RemoveMenu(recentmenu);
    if (iniframe) iniframe->Show(true);
    if (mnframe == this) mnframe = nullptr;
    if (mainwindow() == this) setmainwindow(nullptr);
}

void MainFrame::retitle()
{
    SetTitle(wxT("VELDRIX [") + towx(wxgen.docname) + wxT("]"));
    // A save may have given the document its path.
    if (panel) panel->showpath();
}

bool MainFrame::OnSave()
{
    const bool ok = savedocument();
    retitle();
    return ok;
}

void MainFrame::showlisting(int k, const char* path, const char* title, int rect, wxWindow* parent)
{
    if (k < 0 || k >= NCHILD || rect < 0 || rect >= NWINRECT) return;
    if (open[k] && child[k]) {
        TextFrame* t = dynamic_cast<TextFrame*>(child[k]);
        if (t) t->readnewfile(path);
        child[k]->Raise();
        return;
    }
    child[k] = new TextFrame(&bc.winrect[rect], &open[k], path, parent ? parent : this, wxID_ANY, towx(title),
                             wxDEFAULT_FRAME_STYLE);
    child[k]->Show(true);
}

void MainFrame::windowcommand(int id)
{
    const int k = windowchild(id);
    if (k == -1) {
        Raise();
    } else if (k >= 0 && k < NCHILD && open[k] && child[k]) {
        child[k]->Raise();
    }
}

void MainFrame::closechildren(int which)
{
    for (int k = 0; k < NCHILD; ++k) {
        if (!open[k] || !child[k] || (which >= 0 && childstructure(k) != which)) continue;
        wxFrame* w = child[k];
        // The window forgets this window's records before it goes, so that it cannot clear
        // those of a window opened in its place before its deferred destruction.
        if (patternframe* p = dynamic_cast<patternframe*>(w)) p->detach();
        else if (TextFrame* t = dynamic_cast<TextFrame*>(w)) t->openflag = nullptr;
        open[k] = false;
        child[k] = nullptr;
        w->Close(true);
    }
    // The picture keeps a scene of its own: it goes with the structure it draws, as the
    // pattern windows do.
    if (PictureFrame* p = PictureFrame::current())
        if (which < 0 || p->record() == which) p->closeforstructure();
}

void MainFrame::DoSave(wxCommandEvent&) { OnSave(); }

void MainFrame::OnSaveAs(wxCommandEvent&)
{
    savedocumentas();
    retitle();
}

void MainFrame::DoClose(wxCommandEvent&)
{
    if (!savechanges()) return;
    // The question is answered: the close itself asks nothing more.
    Close(true);
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    if (ui().ask("Are you sure you want to quit VELDRIX? ", "", UI_BTN_YES_NO) != UI_YES) return;
    if (!savechanges()) return;
    if (iniframe) iniframe->Close(true);
}

void MainFrame::OnNew(wxCommandEvent&) { initdonew(); }
void MainFrame::OnOpen(wxCommandEvent&) { initdoopen(); }
void MainFrame::OnMRUFile(wxCommandEvent& event) { doMRUfile(event.GetId() - ID_RECENT_FIRST); }
void MainFrame::OnPageSetup(wxCommandEvent&) { pagesetup(this); }
void MainFrame::OnSettingsMenu(wxCommandEvent& event) { appdosettings(event.GetId() - ID_SETTINGS_READ); }
void MainFrame::OnAbout(wxCommandEvent&) { aboutbox(); }

void MainFrame::OnImport(wxCommandEvent& event)
{
    if (const ImportItem* it = importitem(event.GetId())) doopenimport(it->format);
}

namespace {
bool takepanel() { return !mnframe || !mnframe->panel || mnframe->panel->setvals(); }
}  // namespace

void MainFrame::OnExport(wxCommandEvent& event)
{
    if (const ExportItem* it = exportitem(event.GetId())) runexport(*it, takepanel);
}

void MainFrame::OnInputTitleaxes(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    dlg_titleaxes(this);
    panel->todialog();
    wxgen.modified = true;
}

void MainFrame::OnInputSymmetry(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    // The window shows the input structure: after an export or a pattern of the transformed
    // one, the symmetry is still that of the structure on show.
    bc.irec = 0;
    dlg_getsymmetry();
    panel->todialog();
    wxgen.modified = true;
}

void MainFrame::OnInputTransformedtoinput(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    if (!transformedtoinput()) return;
    retitle();
    panel->todialog();
    Refresh();
}

void MainFrame::OnInputBondlengths(wxCommandEvent& event) { panel->OnButbondl(event); }

void MainFrame::Ondiffont(wxCommandEvent&) { dofontdialog(wxT("diffraction"), &bc.diffont, this); }

void MainFrame::Onpowder(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    const int r = dlg_powder(this);
    if (r < 0) return;
    // The listing is read or the pattern window made and drawn: the busy cursor meanwhile.
    UiBusy busy;
    bc.patkind = 0;
    const int which = bc.irec == 1 ? 1 : 0;
    if (r == 1) {
        char path[WXGEN_PATHLEN];
        makerootpath(path, which ? "Powder2.vlt" : "Powder1.vlt");
        showlisting(CHILD_POWTEXT0 + which, path,
                    which ? "Powder Diffraction Data - Transformed Atoms [Powder2.vlt]"
                          : "Powder Diffraction Data - Original Atoms [Powder1.vlt]",
                    WIN_POWTEXT + which, this);
    } else {
        const int k = CHILD_POWDER0 + which;
        showpowder(this, child[k], open[k]);
    }
    wxgen.modified = true;
}

void MainFrame::Onprecess(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    const int r = dlg_precess(this);
    // Sites without an element are named first; a structure of which nothing scatters has no
    // photograph to show.
    if (r == 1 && patternscatters()) {
        UiBusy busy;   // the pattern is computed for its window
        bc.patkind = 1;
        const int which = bc.irec == 1 ? 1 : 0;
        const int k = CHILD_PRECESS0 + which;
        if (open[k] && child[k]) {
            child[k]->Refresh();
            child[k]->Update();   // drawn now, under the busy cursor
            child[k]->Raise();
        } else {
            const _winpos rect = childopenrect(bc.winrect[WIN_PRECESS + which], 600, 400, this);
            child[k] = newprecesswindow(this, which,
                                        which ? "Precession Pattern - Transformed Atoms"
                                              : "Precession Pattern - Original Atoms",
                                        rect, &open[k]);
            if (child[k]) child[k]->Show(true);
        }
    }
    wxgen.modified = true;
}

void MainFrame::OnPicture(wxCommandEvent&)
{
    if (!panel->setvals()) return;
    PictureFrame::showpicture(this);
}

void MainFrame::OnButHelp(wxCommandEvent&) { ViewHelpFile(wxT("index.htm"), this); }

void MainFrame::OnWindow(wxCommandEvent& event) { windowcommand(event.GetId()); }

void MainFrame::OnWindowUI(wxUpdateUIEvent& event)
{
    const int k = windowchild(event.GetId());
    event.Enable(k == -1 || (k >= 0 && k < NCHILD && open[k]));
}

// Keeps the rectangle for the next main window and closes. A close that may be refused (the
// close box) first asks about unsaved changes.
void MainFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && !savechanges()) {
        event.Veto();
        return;
    }
    const wxPoint p = GetPosition();
    const wxSize s = GetClientSize();
    wxgen.mainpos.x = p.x;
    wxgen.mainpos.y = p.y;
    wxgen.mainpos.width = s.GetWidth();
    wxgen.mainpos.height = s.GetHeight();
    if (recentmenu) {
        wxgui.fhist.RemoveMenu(recentmenu);
        recentmenu = nullptr;
    }
    // From here on the document has no window: the start-up window is the way back.
    if (mnframe == this) mnframe = nullptr;
    if (mainwindow() == this) setmainwindow(nullptr);
    if (iniframe) iniframe->Show(true);
    Destroy();
}
