// The application object: start-up in the order later steps depend on, and shut-down.
#ifndef VELDRIX_APP_REALAPP_H
#define VELDRIX_APP_REALAPP_H

#include <wx/app.h>

class wxFileConfig;
class wxFrame;
class wxHelpConnection;   // the link to the outside help viewer

class MyApp : public wxApp {
public:
    ~MyApp() override;
    bool OnInit() override;
    int OnExit() override;

    wxHelpConnection* m_helpconn = nullptr;   // created at start-up by the help link
};

class RealApp : public MyApp {
public:
    ~RealApp() override = default;
};

wxDECLARE_APP(RealApp);

// The command line as main received it: the file path is taken from these bytes unchanged.
extern int cmdargc;
extern char** cmdargv;

// Acts on the file named on the command line (argv[1] ..., joined with blanks; a relative name
// is taken from the directory the program was started in): a vlx file opens in the main window
// as File > Open opens it, a listing opens in a text window, a foreign file is imported into
// the main window.
void docommandline(int argc, char** argv);

// The working directory the program was started in (empty when unknown).
extern char startdir[];

// The configuration store, owned from OnInit to OnExit.
extern wxFileConfig* gl_config;

// The text window a ".VLT" argument opens, and the open flag it keeps.
extern wxFrame* m_startxtfrm;
extern bool m_startextopen;

#endif
