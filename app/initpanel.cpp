// The start-up window's panel: controls at fixed positions and the start-up picture.
#include "app/initpanel.h"

#include "framework/bounded.h"
#include "framework/gui/choicesize.h"
#include "framework/gui/wxui.h"   // towx
#include "framework/wxgen.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

void label(wxWindow* parent, const wxString& text, int x, int y, int w)
{
    // No pointer is kept: the parent window owns the control and deletes it.
    new wxStaticText(parent, wxID_ANY, text, wxPoint(x, y), wxSize(w, 26));
}

void button(wxWindow* parent, int id, const wxString& text, int x, int y)
{
    new wxButton(parent, id, text, wxPoint(x, y), wxSize(80, 26));
}

// The picture DEFAULT.PNG of the install directory; the blank 10 x 10 bitmap when it does not
// load (tried twice, no message).
wxBitmap startpicture()
{
    wxBitmap bmp(10, 10);
    const wxString path = towx(wxgen.instdir) + wxT("/DEFAULT.PNG");
    if (!wxFileName::FileExists(path)) return bmp;
    // Silences the toolkit's log messages until the function returns, so a picture that fails to
    // load opens no message.
    wxLogNull quiet;
    for (int attempt = 0; attempt < 2; ++attempt) {
        wxImage img;
        if (img.LoadFile(path, wxBITMAP_TYPE_PNG) && img.IsOk()) return wxBitmap(img);
    }
    return bmp;
}

}  // namespace

InitPanel::InitPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    // Fills in the default only when no text is set, and must run before the Import row reads
    // implabel.
    if (wxgen.implabel[0] == '\0') copystr(wxgen.implabel, "Import a structure file");
    label(this, wxT("No data present - select option below"), 14, 6, 260);
    // The button rows start at y 36 and stand 34 pixels apart, which leaves 8 between buttons 26
    // high.
    button(this, ID_INIT_NEW, wxT("New"), 14, 36);
    label(this, wxT("Enter a new data set"), 104, 36, 150);
    button(this, ID_INIT_OPEN, wxT("Open"), 14, 70);
    label(this, wxT("Open an old data file"), 104, 70, 150);
    button(this, ID_INIT_IMPORT, wxT("Import"), 14, 104);
    label(this, towx(wxgen.implabel), 104, 104, 150);

    wxArrayString names;
    // Limits the count to 0 through NIMPLIST so that the loop stays inside implist. Entries keep
    // their list order, because OnPanelImport uses the selected index to look up the format in
    // implistno.
    const int n = wxgen.nimplist < 0 ? 0 : (wxgen.nimplist > NIMPLIST ? NIMPLIST : wxgen.nimplist);
    for (int i = 0; i < n; ++i) names.Add(towx(wxgen.implist[i]));
    // At least 120 x 26, and as wide and high as its longest entry needs.
    impchoice = fitchoice(new wxChoice(this, ID_INIT_CHOICE, wxPoint(262, 104), wxSize(120, 26), names));
    // OnPanelImport stores its last choice in initimp. A value outside the list selects nothing
    // here, and Import then does nothing until an entry is chosen.
    if (wxgen.initimp >= 0 && wxgen.initimp < n) impchoice->SetSelection(wxgen.initimp);

    button(this, ID_INIT_QUIT, wxT("Quit"), 14, 138);
    label(this, wxT("Exit ") + towx(wxgen.appname), 104, 138, 130);
    button(this, ID_INIT_HELP, wxT("Help"), 14, 172);
    // InitFrame::contentsize measures this control with the others, so a larger picture makes the
    // start-up window open larger.
    new wxStaticBitmap(this, wxID_ANY, startpicture(), wxPoint(10, 216));
}
