// The help viewer's end of the IPC link.
#include "helpserver.h"

#include "helpframe.h"

#include "framework/helpsocket.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cstring>
#include <string>
#include <unistd.h>

wxConnectionBase* HelpServer::OnAcceptConnection(const wxString& topic)
{
    if (topic != wxT("HELP")) return nullptr;
    return new HelpViewConnection(frame);
}

bool HelpServer::start(const wxString& service)
{
    const wxScopedCharBuffer name = service.fn_str();
    const std::string path(name.data(), name.length());
    const uid_t me = getuid();
    // Served only in a folder private to this user, on a socket only this user can use: no
    // other user's program can reach this viewer, nor answer in its place. A stale socket of
    // this user's is replaced; anything else at the path is left alone and refused.
    if (!claimhelpsocket(path, me)) return false;
    return Create(service) && sealhelpsocket(path, me);
}

bool HelpViewConnection::OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format)
{
    if (topic != wxT("HELP") || !data || size == 0) return false;
    wxString page;
    const char* text = static_cast<const char*>(data);
    const size_t len = strnlen(text, size);
    if (format == wxIPC_UTF8TEXT || format == wxIPC_TEXT) {
        page = wxString::FromUTF8(text, len);
        if (page.empty() && len > 0) page = wxString(text, wxConvISO8859_1, len);
    } else {
        return false;
    }
    page.Trim(true).Trim(false);
    HelpFrame* f = frame;
    // Shown from the event loop, once the request has been answered.
    wxTheApp->CallAfter([f, page]() { f->showpage(page); });
    return true;
}

bool HelpViewConnection::OnStartAdvise(const wxString& topic, const wxString& item)
{
    return topic == wxT("HELP") && item == wxT("Item");
}

bool HelpViewConnection::OnStopAdvise(const wxString&, const wxString&) { return true; }
