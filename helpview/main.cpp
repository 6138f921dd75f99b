// helpview: the outside help viewer of wxVeldrix. Started as
//   helpview SERVICE WINDOW BOOK
// it serves the program's page requests on the local socket SERVICE and shows each named page
// of the help book BOOK (a .hhp project file) in its window WINDOW. It ends when its window is
// closed or on SIGTERM.
#include "helpframe.h"
#include "helpserver.h"

#include <wx/app.h>
#include <wx/log.h>

#include <csignal>
#include <cstdio>

class HelpViewApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    HelpServer* server = nullptr;
};

wxIMPLEMENT_APP(HelpViewApp);

namespace {
void onterm(int) { wxTheApp->ExitMainLoop(); }
}  // namespace

bool HelpViewApp::OnInit()
{
    if (argc != 4) {
        fprintf(stderr, "usage: helpview SERVICE WINDOW BOOK\n");
        return false;
    }
    const wxString service = argv[1];
    const wxString window = argv[2];
    const wxString hhp = argv[3];

    HelpBook book;
    if (!readhelpbook(hhp, book)) fprintf(stderr, "helpview: cannot read the help book %s\n", (const char*)hhp.utf8_str());
    HelpFrame* frame = new HelpFrame(window, book);
    SetTopWindow(frame);

    server = new HelpServer(frame);
    if (!server->start(service)) {
        fprintf(stderr, "helpview: cannot serve on %s\n", (const char*)service.utf8_str());
        delete server;
        server = nullptr;
        frame->Destroy();
        return false;
    }
    // A stop by the program (SIGTERM at its exit) leaves through the event loop, so the
    // socket is taken down.
    SetSignalHandler(SIGTERM, onterm);
    // Stays open with its window hidden until the first page is asked for.
    SetExitOnFrameDelete(true);
    return true;
}

int HelpViewApp::OnExit()
{
    delete server;   // removes the socket file
    server = nullptr;
    return wxApp::OnExit();
}
