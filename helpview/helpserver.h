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

    // Serves on service (a file-system path: a local socket). A socket file left behind by a
    // viewer that did not end cleanly is removed first.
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
