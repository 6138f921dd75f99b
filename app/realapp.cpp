// The application object: start-up, the command-line file and shut-down.
#include "app/realapp.h"

#include "app/initframe.h"
#include "app/docentry.h"
#include "files/document.h"   // nameimported
#include "files/gui/cexport.h"   // exportoptionsdialog
#include "files/gui/cimpgen.h"   // importoptionsdialog
#include "files/openfile.h"   // openvlxfile
#include "framework/bounded.h"
#include "framework/cmdline.h"
#include "framework/fontlet.h"   // firstface
#include "framework/gui/asserthandler.h"
#include "framework/gui/helpconn.h"
#include "framework/gui/letterfont.h"   // faceavailable, textwindowfont
#include "framework/gui/settingsstore.h"
#include "framework/gui/textframe.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/helppage.h"
#include "framework/instdir.h"
#include "framework/progconst.h"   // geninit
#include "framework/vazuru.h"
#include "framework/wxgen.h"

#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/imagpcx.h>
#include <wx/imagpng.h>
#include <wx/imagtiff.h>

#include <clocale>
#include <cstdio>
#include <unistd.h>

int cmdargc = 0;
char** cmdargv = nullptr;
wxFileConfig* gl_config = nullptr;
wxFrame* m_startxtfrm = nullptr;
bool m_startextopen = false;
char startdir[CMDLINE_LEN] = "";

namespace {

WxUi wxui(importoptionsdialog, exportoptionsdialog);   // the toolkit side of the user-interface seam

// Writes the saved settings into the configuration store at exit (the VAZURU file is not written).
void savesettingsatexit(wxFileConfig& store) { writescconfig(store); }

// The saved settings at start: the configuration store, or the VAZURU file when it holds none.
void loadsettings()
{
    if (!gl_config || !readscconfig(*gl_config)) readsc();
}

// Opens a ".VLT" file named on the command line in a text window beside the start-up window.
void opencmdtext(const char* path)
{
    char name[128];   // the file-name part shown in the title: at most 127 characters
    copystr(name, cmdfilename(path));
    char title[WXGEN_NAMELEN + 160];
    snprintf(title, sizeof title, "%s Text File: %s", wxgen.appname, name);
    TextFrame* t = new TextFrame(&wxgen.txtpos, &m_startextopen, path, iniframe, wxID_ANY, towx(title),
                                 wxDEFAULT_FRAME_STYLE);
    // A text file named on the command line is the user's to change, not a listing.
    t->allowediting(true);
    m_startxtfrm = t;
    m_startxtfrm->Show(true);
}

// Imports a file named on the command line with the format its extension names; when a
// structure was imported, the document is named after the file with extension vlx, recorded
// as after an import from the menus, and shown in the main window.
bool cmdimport(const char* ext, const char* path)
{
    if (!commandimport(towx(ext), towx(path))) return false;
    nameimported();
    newmainwin();
    return true;
}

// The fixed-pitch font of dialogs, lists and the main panel: the first of its faces that the
// machine has, else the toolkit's normal face (a face the toolkit refuses would leave no font).
wxFont makefixfont()
{
    static const char* const faces[] = {"Monospace", "Fixed", "Courier", "MiscFixed"};
    wxFont f = *wxNORMAL_FONT;
    f.SetFamily(wxFONTFAMILY_MODERN);
    f.SetStyle(wxFONTSTYLE_NORMAL);
    f.SetWeight(wxFONTWEIGHT_NORMAL);
    const int k = firstface(faces, static_cast<int>(sizeof faces / sizeof faces[0]), faceavailable);
    if (k >= 0) f.SetFaceName(towx(faces[k]));
    f.SetPointSize(wxgen.dlgfontpt);
    return f;
}

}  // namespace

// Acts on the file named on the command line by its upper-cased extension.
void docommandline(int argc, char** argv)
{
    char path[CMDLINE_LEN];
    char ext[CMDEXT_LEN];
    if (!cmdlinepath(argc, argv, path, sizeof path, ext, sizeof ext)) return;
    // A relative name is meant from where the program was started, not from the install
    // directory that start-up made current.
    if (!cmdabspath(startdir, path, sizeof path)) {
        ui().message("Command-line file path too long", "Message");
        return;
    }
    switch (cmdlinekind(ext, wxgen.natext, wxgen.lstext)) {
    case CMD_NATIVE:
        // Opened as File > Open opens a file once it is chosen; a file that does not read is
        // named in the reader's message.
        if (openvlxfile(path)) {
            wxgui.fhist.AddFileToHistory(towx(wxgen.docpath));
            newmainwin();
        }
        break;
    case CMD_TEXT:
        opencmdtext(path);
        break;
    case CMD_IMPORT:
        cmdimport(ext, path);
        break;
    case CMD_NONE:
        break;
    }
}

wxIMPLEMENT_APP_NO_MAIN(RealApp);

MyApp::~MyApp()
{
    // The program-variant hook deleteall runs here; it does nothing in this program.
}

bool MyApp::OnInit()
{
    // A failed check of the toolkit's is logged, never shown with a Stop button that would
    // end the session unsaved.
    installasserthandler();
    // The per-user store for "VELDRIX" (the vendor name set below does not name the file).
    gl_config = new wxFileConfig(wxT("VELDRIX"), wxEmptyString, wxEmptyString, wxEmptyString,
                                 wxCONFIG_USE_LOCAL_FILE);
    setUi(&wxui);

    // Every number the program reads or writes uses a decimal point.
    setlocale(LC_NUMERIC, "C");
    m_helpconn = nullptr;

    wxgui.btnsize = wxSize(80, 28);
    wxgui.fillsize = wxSize(wxDefaultCoord, 28);
    wxgen.ctlheight = 28;
    wxgen.dlgborder = 2;

    // Left empty when the link cannot be read; then the working directory is not changed.
    findinstdir(wxgen.instdir, sizeof wxgen.instdir);

    wxImage::AddHandler(new wxPNGHandler);   // "PNG file", png, image/png
    wxImage::AddHandler(new wxPCXHandler);   // "PCX file", pcx, image/pcx
    wxImage::AddHandler(new wxTIFFHandler);

    wxgen.mright = 0.5;
    wxgen.paperid = 1;   // Letter
    wxgen.mleft = 0.5;
    wxgen.mtop = 1.1;
    wxgen.mbottom = 0.5;

    geninit();
    initapp_loadsettings = loadsettings;
    initapp();
    initappgui();

    SetVendorName(wxT("TarvoSoftware"));
    SetAppName(towx(wxgen.appname));

    // Where the program was started: a relative name on the command line is meant from there.
    if (!getcwd(startdir, sizeof startdir)) startdir[0] = '\0';

    // The install directory becomes the working directory; when that fails, or the install
    // directory is unknown, it stays where it was (not reported).
    if (wxgen.instdir[0] != '\0') {
        const int rc = chdir(wxgen.instdir);
        (void)rc;
    }

    // The link to the help viewer records its texts only; the viewer starts at the first request.
    m_helpconn = new wxHelpConnection(wxT("./helpview"), towx(helpservice(wxgen.appname).c_str()),
                                      towx(wxgen.appname) + wxT(" Help"), towx(helpbookpath(wxgen.helpbook).c_str()));
    sethelplink(m_helpconn);

    wxgui.fhist.Load(*gl_config);
    wxgen.modified = false;

    wxgui.fixfont = makefixfont();
    wxgui.txtfont = textwindowfont(wxgen.txtlet);

    iniframe = makeinitframe(wxgen.initpos);
    iniframe->Show(true);

    installshellhooks();
    const std::string unwritable = instdirwriteproblem(wxgen.instdir);
    if (!unwritable.empty()) ui().message(unwritable.c_str(), "Message");
    if (cmdargc > 1) docommandline(cmdargc, cmdargv);
    return true;
}

int MyApp::OnExit()
{
    // Deleting the help link stops the viewer it is connected to.
    sethelplink(nullptr);
    delete m_helpconn;
    m_helpconn = nullptr;
    if (gl_config) {
        savesettingsatexit(*gl_config);
        wxgui.fhist.Save(*gl_config);
        gl_config->Flush();
        delete gl_config;
        gl_config = nullptr;
    }
    exitappgui();
    setUi(nullptr);
    return 0;
}
