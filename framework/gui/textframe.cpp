// The text window and its printout.
#include "framework/gui/textframe.h"

#include "framework/gui/childrect.h"    // childopenrect
#include "framework/gui/helpconn.h"     // ViewHelpFile
#include "framework/gui/letterfont.h"   // dofontdialog, textwindowfont
#include "framework/gui/msgbox.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/filereplace.h"   // writewholefile
#include "framework/helppage.h"
#include "framework/ui.h"
#include "framework/winrect.h"
#include "framework/wxgen.h"
#include "framework/regularfile.h"   // isregularfile

#include <wx/dcps.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/paper.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

TextFrameHooks textframehooks;

namespace {

enum {
    ID_TXT_CLOSE = 18449,
    ID_TXT_SAVE = 18450,
    ID_TXT_SAVEAS = 18451,
    ID_TXT_PRINT = 18444,
    ID_TXT_PAGESETUP = 18441,
    ID_TXT_CUT = 18445,
    ID_TXT_COPY = 18446,
    ID_TXT_PASTE = 18447,
    ID_TXT_SELALL = 18448,
    ID_TXT_HELP = 18439,
    ID_TXT_ABOUT = 24561,
    ID_TXT_FONT = 18455,
    ID_WINDOW_FIRST = 18804,
    ID_WINDOW_LAST = 18813
};

// The font the printout uses: fixed pitch, the record's size, weight and slant.
wxFont printfont()
{
    _letter& rec = wxgen.txtlet;
    rec.size = std::abs(rec.size);
    const int pt = rec.size > 0 ? rec.size : 10;
    return wxFont(pt, wxFONTFAMILY_MODERN, rec.italic > 0 ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                  rec.weight > 50 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
}

wxPrintData printdata()
{
    wxPrintData data;
    data.SetPaperId(static_cast<wxPaperSize>(wxgen.paperid));
    return data;
}

int roundpt(double v) { return static_cast<int>(std::lround(v)); }

// The caller's rectangle as the window opens with it: a record never filled (all zero) or
// out of range gets the default place and size.
// A window of the main window opens clear of its menu bar (childopenrect).
_winpos openrect(const _winpos* p, wxWindow* parent)
{
    return childopenrect(p ? *p : _winpos{0, 0, 0, 0, 0}, 500, 400, parent);
}

}  // namespace

wxBEGIN_EVENT_TABLE(TextFrame, wxFrame)
    EVT_MENU(ID_TXT_CLOSE, TextFrame::OnClose)
    EVT_MENU(ID_TXT_SAVE, TextFrame::OnSave)
    EVT_MENU(ID_TXT_SAVEAS, TextFrame::OnSaveAs)
    EVT_MENU(ID_TXT_PRINT, TextFrame::OnPrint)
    EVT_MENU(ID_TXT_PAGESETUP, TextFrame::OnPageSetup)
    EVT_MENU(ID_TXT_FONT, TextFrame::OnFont)
    EVT_MENU(ID_TXT_ABOUT, TextFrame::OnAbout)
    EVT_MENU(ID_TXT_HELP, TextFrame::OnHelpTopics)
    EVT_MENU_RANGE(ID_WINDOW_FIRST, ID_WINDOW_LAST, TextFrame::OnWindowItem)
    EVT_CLOSE(TextFrame::OnCloseWindow)
    EVT_MENU(ID_TXT_CUT, TextFrame::OnCut)
    EVT_MENU(ID_TXT_COPY, TextFrame::OnCopy)
    EVT_MENU(ID_TXT_PASTE, TextFrame::OnPaste)
    EVT_MENU(ID_TXT_SELALL, TextFrame::OnSelectAll)
    EVT_MENU(TextFrame::ID_EDITABLE, TextFrame::OnEditable)
    EVT_UPDATE_UI(ID_TXT_CUT, TextFrame::OnUpdateCut)
    EVT_UPDATE_UI(ID_TXT_COPY, TextFrame::OnUpdateCopy)
    EVT_UPDATE_UI(ID_TXT_PASTE, TextFrame::OnUpdatePaste)
wxEND_EVENT_TABLE()

TextFrame::TextFrame(_winpos* p, bool* flag, const char* file, wxWindow* parent, int id, const wxString& title,
                     long /*style*/)
    // Made at the corrected rectangle from the start: a frame made 0 wide and then moved
    // asks the toolkit for a window narrower than the window manager's borders, which it
    // refuses with a critical warning.
    : wxFrame(parent, id, title, wxPoint(openrect(p, parent).x, openrect(p, parent).y),
              wxSize(openrect(p, parent).width, openrect(p, parent).height), wxDEFAULT_FRAME_STYLE, wxT("frame")),
      pos(p), openflag(flag)
{
    // myseticon does nothing in this program: no icon is set.
    const _winpos r = openrect(p, parent);
    filename = towx(file);

    filemenu = new wxMenu;
    filemenu->Append(ID_TXT_CLOSE, wxT("&Close"), wxT(""));
    filemenu->AppendSeparator();
    filemenu->Append(ID_TXT_SAVE, wxT("&Save"), wxT(""));
    filemenu->Append(ID_TXT_SAVEAS, wxT("&Save As"), wxT(""));
    filemenu->AppendSeparator();
    filemenu->Append(ID_TXT_PRINT, wxT("&Print..."), wxT("Print"));
    filemenu->Append(ID_TXT_PAGESETUP, wxT("&Page Set&up"), wxT(""));
    filemenu->AppendSeparator();

    editmenu = new wxMenu;
    editmenu->Append(ID_TXT_CUT, wxT("Cu&t\tCtrl+X"), wxT("Cut"));
    editmenu->Append(ID_TXT_COPY, wxT("&Copy\tCtrl+C"), wxT("Copy"));
    editmenu->Append(ID_TXT_PASTE, wxT("&Paste\tCtrl+V"), wxT("Paste"));
    editmenu->Append(ID_TXT_SELALL, wxT("Select A&ll\tCtrl+A"), wxT("Select All"));
    editmenu->AppendSeparator();
    editmenu->AppendCheckItem(ID_EDITABLE, wxT("Allow &Editing"), wxT("Let the text be changed"));

    helpmenu = new wxMenu;
    helpmenu->Append(ID_TXT_HELP, wxT("&Help Topics...\tCtrl+H"), wxT("Show Help Topics"));
    helpmenu->AppendSeparator();
    helpmenu->Append(ID_TXT_ABOUT, wxT("&About ") + towx(wxgen.appname) + wxT("..."), wxT("Show about dialog"));

    windowmenu = new wxMenu;
    windowmenu->Append(ID_TXT_FONT, wxT("&Font..."), wxT("Change typeface and size"));
    windowmenu->AppendSeparator();
    if (textframehooks.windowmenu) textframehooks.windowmenu(windowmenu);

    menubar = new wxMenuBar;
    menubar->Append(filemenu, wxT("&File"));
    menubar->Append(editmenu, wxT("&Edit"));
    menubar->Append(windowmenu, wxT("&Window"));
    menubar->Append(helpmenu, wxT("&Help"));
    SetMenuBar(menubar);

    textctrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(504, 300),
                              wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP, wxDefaultValidator, wxT("text"));
    // Read-only until the user allows editing (Edit > Allow Editing).
    textctrl->SetEditable(false);
    wxgen.txtlet.size = std::abs(wxgen.txtlet.size);
    wxgui.txtfont = textwindowfont(wxgen.txtlet);
    textctrl->SetFont(wxgui.txtfont);

    // The stored size is the client area, as the closing window reads it back: the frame's
    // outer size would count the window manager's borders and title, which are not known
    // before the window is shown, and the window would shrink by them at every opening.
    Move(r.x, r.y);
    SetClientSize(r.width, r.height);

    loadtext(filename);
    Show(true);
    if (openflag) *openflag = true;
    textctrl->DiscardEdits();
    textctrl->SetSelection(0, 0);
}

TextFrame::~TextFrame()
{
    // Closed with its owner (no close event came): the question is asked now.
    asksave();
    GetPosition(&rect.x, &rect.y);
    GetClientSize(&rect.width, &rect.height);
    rect.flag = 0;
    if (pos) *pos = rect;
    if (openflag) *openflag = false;
}

bool TextFrame::loadtext(const wxString& file)
{
    // File text is taken as UTF-8, and as Latin-1 where it is not valid UTF-8.
    textctrl->Clear();
    // Only a regular file: a named pipe would hold the open.
    if (!isregularfile(file.utf8_str())) return false;
    wxFFile f(file, wxT("rb"));
    if (!f.IsOpened()) return false;   // the toolkit has said why
    const wxFileOffset len = f.Length();
    std::string bytes(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if (len > 0 && f.Read(&bytes[0], bytes.size()) != bytes.size()) return false;
    textctrl->ChangeValue(towx(bytes.c_str()));
    return true;
}

bool TextFrame::savetext(const wxString& file)
{
    // Written as every file of the program is: a new file put in place only when every byte is
    // out (a failed save leaves the file as it was), never through a link another user placed
    // in a shared folder.
    // The string is kept while its UTF-8 form is in use: that form may live in the string.
    const wxString value = textctrl->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();
    std::string message;
    if (!writewholefile(file.utf8_str(), text.data(), text.length(), "File write failed", message)) {
        ui().message(message.c_str(), "Message");
        return false;
    }
    textctrl->DiscardEdits();
    return true;
}

void TextFrame::readnewfile(const char* file)
{
    filename = towx(file);
    loadtext(filename);
    textctrl->DiscardEdits();
}

void TextFrame::OnClose(wxCommandEvent&) { Close(true); }

void TextFrame::OnSave(wxCommandEvent&) { savetext(filename); }

void TextFrame::OnSaveAs(wxCommandEvent&)
{
    const wxString name = wxFileName(filename).GetName();
    const wxString chosen = wxFileSelector(wxT("Save a Text File"), towx(wxgen.lastdir), name, wxT("txt"),
                                           wxT("Text files (*.txt)|*.txt;*.TXT"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                           nullptr);
    if (chosen.empty()) return;
    filename = chosen;
    savetext(filename);
    SetTitle(wxT("Text file [") + wxFileName(chosen).GetFullName() + wxT("]"));
    if (wxgen.datadir[0] != '\0' && chdir(wxgen.datadir) != 0) {
        // The working directory stays where it was.
    }
}

void TextFrame::OnPrint(wxCommandEvent&)
{
    // What is printed is what is shown: unsaved edits go to the file first.
    savetext(filename);
    wxPrintDialogData dialogdata(printdata());
    wxPrinter printer(&dialogdata);
    TextPrintout printout(wxT("My printout"), filename);
    printer.Print(this, &printout, true);
}

void TextFrame::OnPageSetup(wxCommandEvent&)
{
    if (textframehooks.pagesetup) textframehooks.pagesetup(this);
}

void TextFrame::OnFont(wxCommandEvent&)
{
    dofontdialog(wxT("Text Font"), &wxgen.txtlet, this);
    wxgui.txtfont = textwindowfont(wxgen.txtlet);
    textctrl->SetFont(wxgui.txtfont);
}

void TextFrame::OnAbout(wxCommandEvent&)
{
    if (textframehooks.about) textframehooks.about(this);
}

void TextFrame::OnHelpTopics(wxCommandEvent&) { ViewHelpFile(towx(HELP_MAININDEX), this); }

void TextFrame::OnWindowItem(wxCommandEvent& event)
{
    if (textframehooks.windowcommand) textframehooks.windowcommand(this, event.GetId());
}

void TextFrame::OnCloseWindow(wxCloseEvent&)
{
    // Asked while the window is still on show, so that the question has it to belong to.
    asksave();
    Hide();
    Destroy();
}

void TextFrame::asksave()
{
    if (!textctrl || !textctrl->IsModified()) return;
    // The question belongs to this window and opens over it, with the window brought to the
    // front first: a box of no window may open under another program's window (the help
    // viewer), and the program would then seem to hang.
    if (IsShown() && !IsBeingDeleted()) Raise();
    if (askyesno(filename, wxT("Save changes to file:"), this)) savetext(filename);
    // Asked once: the destructor that follows the close does not ask again.
    textctrl->DiscardEdits();
}

void TextFrame::OnCut(wxCommandEvent&) { textctrl->Cut(); }
void TextFrame::OnCopy(wxCommandEvent&) { textctrl->Copy(); }
void TextFrame::OnPaste(wxCommandEvent&) { textctrl->Paste(); }
void TextFrame::OnSelectAll(wxCommandEvent&) { textctrl->SetSelection(0, textctrl->GetLastPosition()); }
void TextFrame::allowediting(bool on)
{
    if (menubar) menubar->Check(ID_EDITABLE, on);
    textctrl->SetEditable(on);
}

void TextFrame::OnEditable(wxCommandEvent&)
{
    // The item's own check mark, which the menu has toggled by now.
    textctrl->SetEditable(menubar && menubar->IsChecked(ID_EDITABLE));
}
void TextFrame::OnUpdateCut(wxUpdateUIEvent& event) { event.Enable(textctrl->CanCut()); }
void TextFrame::OnUpdateCopy(wxUpdateUIEvent& event) { event.Enable(textctrl->CanCopy()); }
void TextFrame::OnUpdatePaste(wxUpdateUIEvent& event) { event.Enable(textctrl->CanPaste()); }

TextPrintout::TextPrintout(const wxString& title, const wxString& file) : wxPrintout(title), path(file) {}

void TextPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage)
{
    *minPage = *fromPage = 1;
    *maxPage = *toPage = 99;

    wxPostScriptDC measure(printdata());
    measure.SetFont(printfont());
    wxCoord w = 0, h = 0;
    measure.GetTextExtent(wxT("QXkmmjj"), &w, &h);
    if (h < 1) h = 1;

    const wxPrintPaperType* paper = wxThePrintPaperDatabase
                                        ? wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(wxgen.paperid))
                                        : nullptr;
    const int paperheight = roundpt((paper ? paper->GetHeight() : 2794) * 0.2834646);
    linesperpage = (paperheight - roundpt((wxgen.mtop + wxgen.mbottom) * 72) - 3 * h) / h;
    if (linesperpage < 1) linesperpage = 1;   // a page holds at least one line for the count

    if (textfile.IsOpened()) textfile.Close();
    if (!isregularfile(path.utf8_str()) || !textfile.Open(path)) {
        ui().message(fromwx(wxT("Printing - file open failed: ") + path).c_str(), "Error");
    }
    const int lines = textfile.IsOpened() ? static_cast<int>(textfile.GetLineCount()) : 0;
    linelimit = lines + 1;
    *maxPage = *toPage = lines / linesperpage + 1;
}

bool TextPrintout::OnBeginDocument(int startPage, int endPage)
{
    if (!wxPrintout::OnBeginDocument(startPage, endPage)) return false;
    morepages = true;
    int rx = 72, ry = 72;
    GetPPIPrinter(&rx, &ry);
    const double r = rx >= 50 ? rx : 72;
    int wpx = 0, hpx = 0;
    GetPageSizePixels(&wpx, &hpx);
    pagewidthpt = roundpt(wpx * 72 / r);
    const int pageheightpt = hpx != 0 ? roundpt(hpx * 72 / r) : roundpt(180000 / r);
    mleftpt = roundpt(wxgen.mleft * 72);
    mtoppt = roundpt(wxgen.mtop * 72);
    mbottompt = roundpt(wxgen.mbottom * 72);
    bodyheightpt = pageheightpt - mtoppt - mbottompt;
    linesdone = 0;
    firstline = true;
    return true;
}

void TextPrintout::OnEndDocument()
{
    wxPrintout::OnEndDocument();
    textfile.Clear();
    if (textfile.IsOpened()) textfile.Close();
}

bool TextPrintout::HasPage(int /*page*/) { return morepages; }

bool TextPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc) {
        ui().message("Failed to get printer DC", "Error");
        return false;
    }
    int rx = 72, ry = 72;
    GetPPIPrinter(&rx, &ry);
    const double scale = rx / 72.0;
    dc->SetMapMode(wxMM_TEXT);
    dc->SetDeviceOrigin(0, 0);
    dc->SetUserScale(scale, scale);
    dc->SetFont(printfont());
    // The page on which the text ends is printed all the same: only HasPage says it was the
    // last one (a false result here would cancel the whole job).
    DrawPage(dc, page);
    return true;
}

bool TextPrintout::steppage(wxDC* dc, int h, bool draw)
{
    const int limit = mtoppt + bodyheightpt - 3 * h;
    const int count = textfile.IsOpened() ? static_cast<int>(textfile.GetLineCount()) : 0;
    int y = mtoppt;
    bool took = false;
    while (y <= limit) {
        firstline = false;
        const bool past = linesdone >= count;
        const wxString line = past ? wxString() : textfile.GetLine(static_cast<size_t>(linesdone));
        y += h;
        if (draw) dc->DrawText(line, mleftpt, y);
        if (past || linesdone + 1 >= linelimit) {
            morepages = false;
            return false;
        }
        ++linesdone;
        took = true;
    }
    // A page too short for one line would never finish the text.
    if (!took) {
        morepages = false;
        return false;
    }
    return true;
}

bool TextPrintout::DrawPage(wxDC* dc, int page)
{
    dc->SetPen(*wxBLACK_PEN);
    const wxString footer = wxString::Format(wxT("Page %d"), page);
    wxCoord w = 0, h = 0;
    dc->GetTextExtent(footer, &w, &h);
    if (h < 1) h = 1;
    dc->DrawText(footer, (pagewidthpt - w) / 2, mtoppt + bodyheightpt - (4 * h) / 3);

    if (firstline && page > 1) {
        for (int p = 1; p < page; ++p)
            if (!steppage(dc, h, false)) return false;
    }
    return steppage(dc, h, true);
}
