// The link to the outside help viewer.
#include "framework/gui/helpconn.h"

#include "framework/gui/wxui.h"
#include "framework/helppage.h"
#include "framework/helpsocket.h"
#include "framework/wxgen.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <string>
#include <unistd.h>

namespace {
wxHelpConnection* thelink = nullptr;
const wxChar* const HELP_HOST = wxT("localhost");
const wxChar* const HELP_TOPIC = wxT("HELP");
const wxChar* const HELP_ITEM = wxT("Item");
}  // namespace

MyConnection::~MyConnection()
{
    if (connected) *connected = false;
}

bool MyConnection::OnAdvise(const wxString&, const wxString&, const void*, size_t, wxIPCFormat) { return true; }

bool MyConnection::OnDisconnect()
{
    // The viewer went away: the next request connects again (and starts a viewer).
    if (connected) *connected = false;
    delete this;
    return true;
}

wxConnectionBase* MyClient::OnMakeConnection()
{
    MyConnection* c = new MyConnection(connected);
    if (connected) *connected = true;
    return c;
}

void ViewerProcess::OnTerminate(int /*pid*/, int /*status*/)
{
    if (released) {
        delete this;
        return;
    }
    ended = true;
}

void ViewerProcess::release()
{
    if (ended) {
        delete this;
        return;
    }
    released = true;
}

wxHelpConnection::wxHelpConnection(const wxString& v, const wxString& s, const wxString& w, const wxString& b)
    : viewer(v), service(s), window(w), book(b)
{
    window.Replace(wxT(" "), wxT("_"));
}

wxHelpConnection::~wxHelpConnection()
{
    if (connected) {
        if (pid > 0 && wxProcess::Kill(static_cast<int>(pid), wxSIGTERM, wxKILL_NOCHILDREN) == wxKILL_OK)
            wxLogStatus(wxT("Process %ld killed with signal %d."), pid, static_cast<int>(wxSIGTERM));
        MyConnection* c = conn;
        conn = nullptr;
        c->Disconnect();
        delete c;   // clears connected
    }
    if (process) process->release();
    process = nullptr;
    delete client;
    client = nullptr;
}

bool wxHelpConnection::startviewer()
{
    // Only the viewer of the install directory is started, with an argument vector: no
    // shell, and nothing from an unknown working directory.
    const std::string prog = helpviewerpath(fromwx(rundir).c_str(), fromwx(viewer));
    if (prog.empty()) return false;
    const wxString exe = towx(prog.c_str());
    const wxString args[4] = {exe, service, window, book};
    const wxChar* argv[5] = {args[0].wc_str(), args[1].wc_str(), args[2].wc_str(), args[3].wc_str(), nullptr};

    wxExecuteEnv env;
    env.cwd = rundir;
    wxGetEnvMap(&env.env);
    ViewerProcess* p = new ViewerProcess;
    const long id = wxExecute(argv, wxEXEC_ASYNC, p, &env);
    if (id <= 0) {
        delete p;   // nothing was started, so nothing will report to it
        return false;
    }
    if (process) process->release();   // the earlier viewer's object looks after itself now
    process = p;
    pid = id;
    return true;
}

bool wxHelpConnection::tryconnect()
{
    const std::string path = fromwx(service);
    const uid_t me = getuid();
    // Only a socket of this user's, in a folder nobody else can change, is ever talked to;
    // and the viewer at the other end must run as this user too.
    if (!ownhelpsocket(path, me)) return false;
    conn = static_cast<MyConnection*>(client->MakeConnection(HELP_HOST, service, HELP_TOPIC));
    if (connected && !(conn && socketpeeris(conn->peerfd(), me))) {
        MyConnection* c = conn;
        conn = nullptr;
        if (c) {
            c->Disconnect();
            delete c;   // clears connected
        }
        connected = false;
    }
    return connected;
}

bool wxHelpConnection::DoConnection()
{
    if (!client) client = new MyClient(&connected);
    wxLogNull quiet;   // failed attempts leave no log messages; restored on every way out

    if (!connected) tryconnect();
    if (!connected) {
        if (!startviewer()) return false;
        int waits = 0;
        while (!connected) {
            wxSleep(1);
            if (++waits >= 6) {
                const int a = wxMessageBox(wxT("Failed to make connection to Help server.\nRetry?"),
                                           wxT("Help Connection Error"), wxYES_NO | wxCANCEL | wxICON_ERROR, nullptr);
                if (a != wxYES) return false;   // the started viewer keeps running
            }
            tryconnect();
        }
    }
    if (!conn || !conn->StartAdvise(HELP_ITEM)) {
        wxMessageBox(wxT("StartAdvise failed"), wxT("Help Connection Error"), wxOK | wxCENTRE, nullptr);
        return false;
    }
    return true;
}

void wxHelpConnection::ViewHelpFile(const wxString& page)
{
    if (!connected && !DoConnection()) return;
    const std::string text = helprequesttext(fromwx(page));
    if (!conn || !conn->Execute(text.c_str(), text.size() + 1, wxIPC_TEXT))
        wxMessageBox(wxT("Help Connection Execute Failed"), wxT("wxHelpConnection Error"), wxOK | wxCENTRE, nullptr);
}

void sethelplink(wxHelpConnection* link) { thelink = link; }

wxHelpConnection* helplink() { return thelink; }

void ViewHelpFile(const wxString& page, wxEvtHandler* /*handler*/)
{
    // The viewer and the book are found from the install directory; when it is unknown or
    // cannot be entered, a running viewer still gets the page but none is started.
    const bool here = wxgen.instdir[0] != '\0' && chdir(wxgen.instdir) == 0;
    if (!thelink) return;
    thelink->rundir = here ? towx(wxgen.instdir) : wxString();
    thelink->ViewHelpFile(page);
}
