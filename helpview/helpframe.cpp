// The help viewer's window and the help book's project file.
#include "helpframe.h"
#include "framework/regularfile.h"   // isregularfile

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

namespace {

// The page window; links lead back to the frame so that they stay inside the book.
class HelpHtml : public wxHtmlWindow {
public:
    explicit HelpHtml(HelpFrame* f) : wxHtmlWindow(f), frame(f) {}
    void gotoanchor(const wxString& anchor) { ScrollToAnchor(anchor); }
    void OnLinkClicked(const wxHtmlLinkInfo& link) override
    {
        const wxString href = link.GetHref();
        if (href.StartsWith(wxT("#"))) {
            ScrollToAnchor(href.Mid(1));
            return;
        }
        if (href.Contains(wxT(":"))) return;   // outside the book
        frame->showpage(href);
    }

private:
    HelpFrame* frame;
};

// A page's text: UTF-8, or Latin-1 where it is not valid UTF-8.
bool readpage(const wxString& path, wxString& text)
{
    // Only a regular file: a named pipe would hold the open.
    if (!isregularfile(path.utf8_str())) return false;
    wxFFile f(path, wxT("rb"));
    if (!f.IsOpened()) return false;
    const wxFileOffset len = f.Length();
    std::string bytes(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if (len > 0 && f.Read(&bytes[0], bytes.size()) != bytes.size()) return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return true;
}

}  // namespace

bool readhelpbook(const wxString& hhp, HelpBook& book)
{
    wxFileName fn(hhp);
    fn.MakeAbsolute();
    book.dir = fn.GetPath();
    wxTextFile f;
    if (!fn.FileExists() || !f.Open(fn.GetFullPath())) return false;
    bool options = false;
    for (size_t i = 0; i < f.GetLineCount(); ++i) {
        const wxString line = f.GetLine(i).Strip(wxString::both);
        if (line.StartsWith(wxT("["))) {
            options = line.CmpNoCase(wxT("[OPTIONS]")) == 0;
            continue;
        }
        if (!options) continue;
        const wxString key = line.BeforeFirst('=').Strip(wxString::both);
        const wxString value = line.AfterFirst('=').Strip(wxString::both);
        if (key.CmpNoCase(wxT("Title")) == 0) book.title = value;
        else if (key.CmpNoCase(wxT("Default topic")) == 0) book.start = value;
    }
    return true;
}

bool safepagename(const wxString& page)
{
    if (page.empty() || page.StartsWith(wxT("/"))) return false;
    wxStringTokenizer parts(page, wxT("/"));
    while (parts.HasMoreTokens())
        if (parts.GetNextToken() == wxT("..")) return false;
    return true;
}

HelpFrame::HelpFrame(const wxString& name, const HelpBook& b)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(40, 40), wxSize(700, 560)), book(b)
{
    wxString title = name;
    title.Replace(wxT("_"), wxT(" "));
    SetTitle(title);
    html = new HelpHtml(this);
    // The window's title follows the page shown: "<name>: <page title>".
    html->SetRelatedFrame(this, title + wxT(": %s"));
}

void HelpFrame::showpage(const wxString& page)
{
    wxString name = page;
    const wxString anchor = name.AfterFirst('#');
    name = name.BeforeFirst('#');
    if (name.empty()) name = book.start;
    const wxString path = book.dir + wxT("/") + name;
    // Pages are read here and handed over as HTML, so nothing depends on the system's
    // table of file types.
    wxString text;
    if (safepagename(name) && readpage(path, text)) {
        html->SetPage(text);
        if (!anchor.empty()) static_cast<HelpHtml*>(html)->gotoanchor(anchor);
    } else {
        wxString safe = page;
        safe.Replace(wxT("&"), wxT("&amp;"));
        safe.Replace(wxT("<"), wxT("&lt;"));
        html->SetPage(wxT("<html><head><title>Page not found</title></head><body><p>This help book has no page <b>") +
                      safe + wxT("</b>.</p></body></html>"));
    }
    if (!IsShown()) Show(true);
    Raise();
}
