// The help viewer's end of the IPC link: a server on the program's local socket that accepts
// the topic "HELP", an advise loop on "Item", and one execute request per page to show.
#ifndef VELDRIX_HELPVIEW_HELPSERVER_H
#define VELDRIX_HELPVIEW_HELPSERVER_H

#include <wx/ipc.h>

class HelpFrame;

class HelpServer : public wxServer {
public:
    explicit HelpServer(HelpFrame* frame) : frame(frame) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

    // Serves on service (an absolute path: a local socket) in a folder private to this user
    // (made when missing), with the socket readable and writable by its owner only. A socket
    // left behind by a viewer of this user's that did not end cleanly is replaced; false when
    // the folder or the path belongs to someone else, or a viewer still serves there.
    bool start(const wxString& service);

private:
    HelpFrame* frame;
};

class HelpViewConnection : public wxConnection {
public:
    explicit HelpViewConnection(HelpFrame* frame) : frame(frame) {}
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
    bool OnStartAdvise(const wxString& topic, const wxString& item) override;
    bool OnStopAdvise(const wxString& topic, const wxString& item) override;

private:
    HelpFrame* frame;
};

#endif
