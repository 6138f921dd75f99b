// The help viewer's window: the pages of one help book in an HTML window.
#ifndef VELDRIX_HELPVIEW_HELPFRAME_H
#define VELDRIX_HELPVIEW_HELPFRAME_H

#include <wx/frame.h>
#include <wx/string.h>

class wxHtmlWindow;

// What the viewer takes from the book's project file (.hhp): its directory, title and
// default page.
struct HelpBook {
    wxString dir;       // directory of the project file; every page lies below it
    wxString title;     // "Title=" of the [OPTIONS] section
    wxString start;     // "Default topic=" of the [OPTIONS] section
};

// Reads the [OPTIONS] of a project file; false when it cannot be read.
bool readhelpbook(const wxString& hhp, HelpBook& book);

// A page name a request may name: a relative path inside the book, no ".." part.
bool safepagename(const wxString& page);

class HelpFrame : public wxFrame {
public:
    // name is the window name the program handed over ('_' shown as blanks).
    HelpFrame(const wxString& name, const HelpBook& book);

    // Shows a page of the book (a short note for a page the book lacks) and raises the window.
    void showpage(const wxString& page);

private:
    wxHtmlWindow* html;
    HelpBook book;
};

#endif
