// The one link to the outside help viewer: it starts the viewer on the first help request,
// talks to it through the toolkit's IPC over a local socket of the user's own (topic "HELP",
// advise item "Item", one execute request per page) and stops it at exit.
#ifndef VELDRIX_FRAMEWORK_GUI_HELPCONN_H
#define VELDRIX_FRAMEWORK_GUI_HELPCONN_H

#include <wx/ipc.h>
#include <wx/object.h>
#include <wx/process.h>
#include <wx/socket.h>   // wxSocketBase::GetSocket
#include <wx/string.h>

class wxEvtHandler;

// The connection to the viewer; keeps the link's connected flag up to date.
class MyConnection : public wxConnection {
public:
    explicit MyConnection(bool* flag) : connected(flag) {}
    ~MyConnection() override;
    bool OnAdvise(const wxString& topic, const wxString& item, const void* data, size_t size,
                  wxIPCFormat format) override;
    bool OnDisconnect() override;
    // The descriptor of the connected socket, -1 before the connection is made.
    int peerfd() const { return m_sock ? static_cast<int>(m_sock->GetSocket()) : -1; }

    bool* connected;
};

// The IPC client; sets the link's connected flag when a connection is made.
class MyClient : public wxClient {
public:
    explicit MyClient(bool* flag) : connected(flag) {}
    ~MyClient() override = default;
    wxConnectionBase* OnMakeConnection() override;

    bool* connected;
};

// The process object of a started viewer. It stays with the link while the viewer may be
// needed; a process given up (replaced, or left running at exit) deletes itself when the
// viewer ends, so the toolkit never reports to a deleted object.
class ViewerProcess : public wxProcess {
public:
    ViewerProcess() = default;
    void OnTerminate(int pid, int status) override;
    // Hands the object over to the toolkit's notification (or deletes it when the viewer
    // has already ended).
    void release();

    bool ended = false;
    bool released = false;
};

class wxHelpConnection : public wxObject {
public:
    // Keeps the four texts (blanks of window become '_'); connects to nothing yet.
    wxHelpConnection(const wxString& viewer, const wxString& service, const wxString& window, const wxString& book);
    ~wxHelpConnection() override;

    // Makes sure there is a connection, starting the viewer when nobody answers; asks whether
    // to go on retrying from the sixth second on. False when no connection came about.
    bool DoConnection();

    // Sends one page name to the viewer (connecting first when needed).
    void ViewHelpFile(const wxString& page);

    MyConnection* conn = nullptr;   // meaningful only while connected
    MyClient* client = nullptr;     // made at the first connection attempt
    bool connected = false;
    ViewerProcess* process = nullptr;
    long pid = 0;
    wxString viewer;    // "./helpview", relative to the install directory
    wxString service;   // the user's and display's socket path (helpservice)
    wxString window;    // "<appname>_Help"
    wxString book;      // "./html/<helpbook>"
    // The directory the viewer is started in (the install directory); while it is empty no
    // viewer is started.
    wxString rundir;

private:
    bool startviewer();
    bool tryconnect();
};

// The link the application object owns; the application sets it at start-up and clears it
// before deleting the link at exit.
void sethelplink(wxHelpConnection* link);
wxHelpConnection* helplink();

// Shows a help page: makes the install directory current (where the viewer and the book are)
// and hands the page to the application's link. handler is not used.
void ViewHelpFile(const wxString& page, wxEvtHandler* handler);

#endif
