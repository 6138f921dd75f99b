// The document entry points, shared menus, settings-archive commands, the commands every frame
// shares and the program-variant hooks.
#include "app/docentry.h"

#include "app/initframe.h"
#include "app/mainframe.h"
#include "app/mainpanel.h"
#include "app/shelldialogs.h"
#include "diffraction/powderplot.h"   // installpowderdrawers
#include "files/docmenus.h"
#include "files/document.h"
#include "framework/fontlet.h"       // convertlet
#include "framework/gui/dlgsgen.h"   // Chelpdialog
#include "framework/gui/ownerwin.h"
#include "framework/gui/textframe.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/pagemargins.h"
#include "framework/vazuru.h"
#include "framework/winrect.h"
#include "framework/wxgen.h"
#include "output/drawhooks.h"        // pspatternpage
#include "output/pspage.h"           // drawforpostsc

#include <wx/cmndata.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

#include <string>

namespace {

bool mainexists() { return mnframe != nullptr; }

// Without a main window or its panel there are no fields to read, so the answer is true; otherwise
// the result of setvals decides.
bool takevalues() { return !mnframe || !mnframe->panel || mnframe->panel->setvals(); }

void addrecent(const char* path) { wxgui.fhist.AddFileToHistory(towx(path)); }

// Compares the whole text of each entry with path. The loop returns right after the removal
// because the later entries then move down an index. A path that is not in the list changes
// nothing.
void removerecent(const char* path)
{
    const wxString name = towx(path);
    for (size_t i = 0; i < wxgui.fhist.GetCount(); ++i) {
        if (wxgui.fhist.GetHistoryFile(i) == name) {
            wxgui.fhist.RemoveFileFromHistory(i);
            return;
        }
    }
}

// A negative which closes the child windows of every structure; any other value closes those whose
// structure number equals it. Without a main window nothing happens.
void closewindows(int which)
{
    if (mnframe) mnframe->closechildren(which);
}

// New from the main window runs these while the start-up window is hidden: they open over the
// owner window (the main window then, the start-up window before it exists).
void titleaxes() { dlg_titleaxes(ownerwindow()); }
void getsymmetry() { dlg_getsymmetry(); }
void atomdialog(int atom, bool isnew) { dlg_atom(atom, isnew, ownerwindow()); }

void windowcommand(wxWindow* /*from*/, int id)
{
    if (mnframe) mnframe->windowcommand(id);
}

}  // namespace

void installshellhooks()
{
    dochooks.mainexists = mainexists;
    dochooks.takevalues = takevalues;
    dochooks.addrecent = addrecent;
    dochooks.removerecent = removerecent;
    dochooks.closewindows = closewindows;
    dochooks.titleaxes = titleaxes;
    dochooks.getsymmetry = getsymmetry;
    dochooks.atomdialog = atomdialog;
    textframehooks.pagesetup = pagesetup;
    // The lambda only adapts the signature: the About box takes no window, so the argument is
    // dropped.
    textframehooks.about = [](wxWindow*) { aboutbox(); };
    textframehooks.windowmenu = makewindowmenu;
    textframehooks.windowcommand = windowcommand;
    // The PostScript page writer reaches the pattern drawers through this hook.
    drawforpostsc = pspatternpage;
    installpowderdrawers();
}

void doopenimport(int format)
{
    bool cancelled = false;
    // A failed or cancelled import leaves the open document, so its window stays as it is.
    if (importdocument(format, cancelled)) newmainwin();
}

bool commandimport(wxString ext, wxString path)
{
    // The strings made by fromwx are temporaries that live until the call returns, so both
    // pointers are valid only during cmdimportfile.
    return cmdimportfile(fromwx(ext).c_str(), fromwx(path).c_str());
}

// An existing main window is kept and gets the new title and refilled fields. MainFrame's close
// handler sets mnframe to null, so the next document after a close builds a new window, whose
// constructor hides the start-up window.
void newmainwin()
{
    const wxString title = wxT("VELDRIX [") + towx(wxgen.docname) + wxT("]");
    bc.isel = 0;
    if (mnframe) {
        mnframe->SetTitle(title);
        mnframe->panel->todialog();
    } else {
        // MainFrame's close handler writes mainpos, so a window made later in the same run starts
        // from the place and client size of the last one.
        const _winpos r = fixwinrect(wxgen.mainpos, 400, 300);
        mnframe = new MainFrame(iniframe, title, wxPoint(r.x, r.y), wxSize(r.width, r.height));
    }
    mnframe->Show(true);
    mnframe->Raise();
}

void initdonew()
{
    if (newdocument()) newmainwin();
}

void initdoopen()
{
    if (opendocument()) newmainwin();
}

void doMRUfile(int index)
{
    std::string name;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // With three files in the list, index 3 leaves name empty and openrecent still runs. The path
    // is copied into name, so the pointer passed on does not depend on the list entry.
    if (index >= 0 && static_cast<size_t>(index) < wxgui.fhist.GetCount())
        name = fromwx(wxgui.fhist.GetHistoryFile(static_cast<size_t>(index)));
    if (openrecent(name.c_str())) newmainwin();
}

void makewindowmenu(wxMenu* menu)
{
    // The main window handles these items through the range ID_WINDOW_MAIN to ID_WINDOW_LAST, so
    // an item with an id outside it would not reach OnWindow.
    for (const WindowItem& w : windowitems) menu->Append(w.id, towx(w.label));
}

// The frames subtract ID_SETTINGS_READ from the chosen id and pass the result to appdosettings, so
// the two ids must stay consecutive, with Read first.
void makesettingsmenu(wxMenu* menu)
{
    menu->Append(ID_SETTINGS_READ, wxT("&Read archive VAZURU..."));
    menu->Append(ID_SETTINGS_SAVE, wxT("&Save archive VAZURU..."));
}

wxString getappname() { return towx(wxgen.appname); }

void g_OnSettingsSaveArchive()
{
    Chelpdialog dlg;
    // Over the window the command came from, not in the middle of the screen.
    if (dlg.dodialog(ownerwindow(), wxT("Write archive values to VAZURU file?"), wxT("STR_SETTINGSFILES")) == 1) writesc();
}

void g_OnSettingsReadArchive()
{
    Chelpdialog dlg;
    // Any answer but 1 leaves before readsc, so the current values stay. The two font conversions
    // must follow the read to work on the values it leaves.
    if (dlg.dodialog(ownerwindow(), wxT("Read archive values from VAZURU file?"), wxT("STR_SETTINGSFILES")) != 1) return;
    readsc();
    convertlet(bc.diffont, 0);
    convertlet(wxgen.txtlet, 0);
}

void appdosettings(int n)
{
    if (n == 0) g_OnSettingsReadArchive();
    else if (n == 1) g_OnSettingsSaveArchive();
    else ui().message("Menu option out of range", "Message");
}

void pagesetup(wxWindow* parent)
{
    wxPrintData print;
    // The paper is set before data is built, because the dialog data takes its own copy of print.
    print.SetPaperId(static_cast<wxPaperSize>(wxgen.paperid > 0 ? wxgen.paperid : 1));
    wxPageSetupDialogData data(print);
    data.SetPaperSize(wxSize(216, 280));
    const MarginsMM m = marginsmm();
    data.SetMarginTopLeft(wxPoint(m.left, m.top));
    data.SetMarginBottomRight(wxPoint(m.right, m.bottom));
    wxPageSetupDialog dlg(parent, &data);
    dlg.ShowModal();
    // Kept whatever button closed the dialog; the orientation is not.
    const wxPageSetupDialogData& got = dlg.GetPageSetupDialogData();
    const int paper = static_cast<int>(got.GetPrintData().GetPaperId());
    // The same fallback as on entry, so the kept paper number is at least 1.
    wxgen.paperid = paper > 0 ? paper : 1;
    const wxPoint tl = got.GetMarginTopLeft();
    const wxPoint br = got.GetMarginBottomRight();
    // A wxPoint carries the left or right margin in x and the top or bottom one in y, so y goes
    // first here: a top-left point of (20, 15) is passed as 15, 20.
    setmarginsmm(MarginsMM{tl.y, tl.x, br.y, br.x});
}

void aboutbox()
{
    const wxString text = towx(wxgen.verstr) + wxT("\n") +
                          wxT("Converts crystal structures between cells, symmetries and file formats.");
    wxMessageBox(text, wxT("About ") + towx(wxgen.appname), wxOK | wxICON_INFORMATION, nullptr);
}

void setwatch(int on)
{
    // The call without an argument is a separate overload, not a recursion.
    if (on) setwatch();
    else setarrow();
}

void deleteall() {}
// False lets the start-up window's close handler go on to savechanges; true would veto the close.
bool saveoldquery() { return false; }
