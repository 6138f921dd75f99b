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
#include "files/openfile.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/fontlet.h"       // convertlet
#include "framework/gui/dlgsgen.h"   // Chelpdialog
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

#include <cstring>
#include <string>

namespace {

// The document's folder and file name.
void splitdoc(const char* path, std::string& folder, std::string& name)
{
    const char* slash = strrchr(path, '/');
    if (!slash) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == path ? std::string("/") : std::string(path, static_cast<size_t>(slash - path));
    name = slash + 1;
}

bool mainexists() { return mnframe != nullptr; }

void takevalues()
{
    if (mnframe && mnframe->panel) mnframe->panel->setvals();
}

void addrecent(const char* path) { wxgui.fhist.AddFileToHistory(towx(path)); }

void titleaxes() { dlg_titleaxes(iniframe); }
void getsymmetry() { dlg_getsymmetry(); }
void atomdialog(int atom, bool isnew) { dlg_atom(atom, isnew, iniframe); }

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
    dochooks.titleaxes = titleaxes;
    dochooks.getsymmetry = getsymmetry;
    dochooks.atomdialog = atomdialog;
    textframehooks.pagesetup = pagesetup;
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
    const bool ok = importdocument(format, cancelled);
    if (cancelled) return;
    if (ok) {
        newmainwin();
    } else if (mnframe) {
        // The old structure is gone: the window shows the empty one, which has no file.
        newmainwin();
    }
}

bool commandimport(wxString ext, wxString path)
{
    return cmdimportfile(fromwx(ext).c_str(), fromwx(path).c_str());
}

void newmainwin()
{
    const wxString title = wxT("VELDRIX [") + towx(wxgen.docname) + wxT("]");
    bc.isel = 0;
    if (mnframe) {
        mnframe->SetTitle(title);
        mnframe->panel->todialog();
    } else {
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
    if (!savechanges()) return;
    if (!openafile(0)) return;
    addrecent(wxgen.docpath);
    newmainwin();
}

void doMRUfile(int index)
{
    if (!savechanges()) return;
    if (index < 0 || static_cast<size_t>(index) >= wxgui.fhist.GetCount()) return;
    const std::string name = fromwx(wxgui.fhist.GetHistoryFile(static_cast<size_t>(index)));
    if (name.empty()) return;
    if (name.size() >= sizeof wxgen.docpath) {
        ui().message("File path too long", "Message");
        return;
    }
    if (!rdfile(name.c_str())) return;
    std::string folder, file;
    splitdoc(name.c_str(), folder, file);
    copystr(wxgen.docname, file.c_str());
    copystr(wxgen.docpath, name.c_str());
    copystr(wxgen.lastdir, folder.c_str());
    copystr(wxgen.datadir, folder.c_str());
    wxgen.modified = true;
    addrecent(wxgen.docpath);
    newmainwin();
}

void makewindowmenu(wxMenu* menu)
{
    for (const WindowItem& w : windowitems) menu->Append(w.id, towx(w.label));
}

void makesettingsmenu(wxMenu* menu)
{
    menu->Append(ID_SETTINGS_READ, wxT("&Read archive VAZURU..."));
    menu->Append(ID_SETTINGS_SAVE, wxT("&Save archive VAZURU..."));
}

wxString getappname() { return towx(wxgen.appname); }

void g_OnSettingsSaveArchive()
{
    Chelpdialog dlg;
    if (dlg.dodialog(nullptr, wxT("Write archive values to VAZURU file?"), wxT("STR_SETTINGSFILES")) == 1) writesc();
}

void g_OnSettingsReadArchive()
{
    Chelpdialog dlg;
    if (dlg.dodialog(nullptr, wxT("Read archive values from VAZURU file?"), wxT("STR_SETTINGSFILES")) != 1) return;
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
    wxgen.paperid = paper > 0 ? paper : 1;
    const wxPoint tl = got.GetMarginTopLeft();
    const wxPoint br = got.GetMarginBottomRight();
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
    if (on) setwatch();
    else setarrow();
}

void notavailable(const char* command)
{
    std::string text = std::string(command) + " is not available yet";
    ui().message(text.c_str(), "Message");
}

bool readafile(char* /*path*/) { return false; }
void deleteall() {}
bool saveoldquery() { return false; }
