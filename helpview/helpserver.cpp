// The help viewer's end of the IPC link.
#include "helpserver.h"

#include "helpframe.h"

#include <wx/app.h>
#include <wx/log.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

wxConnectionBase* HelpServer::OnAcceptConnection(const wxString& topic)
{
    if (topic != wxT("HELP")) return nullptr;
    return new HelpViewConnection(frame);
}

bool HelpServer::start(const wxString& service)
{
    const wxScopedCharBuffer path = service.fn_str();
    struct stat st;
    // Only a socket of our own is taken for a stale one; anything else at that path stays.
    if (lstat(path.data(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid()) unlink(path.data());
    return Create(service);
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
