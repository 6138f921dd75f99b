// The wx implementation of the user-interface seam: modal boxes, file and choice dialogs.
#include "framework/gui/wxui.h"

#include "framework/bounded.h"
#include "framework/gui/busycursor.h"
#include "framework/gui/dlgsgen.h"   // Cciflst
#include "framework/gui/msgbox.h"
#include "framework/gui/ownerwin.h"
#include "framework/gui/progressdlg.h"
#include "framework/msgkind.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <string>

wxString towx(const char* s)
{
    if (!s) return wxString();
    wxString w = wxString::FromUTF8(s);
    if (w.empty() && *s) w = wxString(s, wxConvISO8859_1);
    return w;
}

long kindicon(MessageKind kind)
{
    // One icon to a kind, as one caption (msgcaption).
    switch (kind) {
    case MSG_ERROR: return wxICON_ERROR;
    case MSG_WARNING: return wxICON_WARNING;
    default: return wxICON_INFORMATION;
    }
}

std::string fromwx(const wxString& s)
{
    wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

void WxUi::message(const char* text, const char* caption)
{
    // Every box of the seam opens over the window the user works in (the main window while it
    // exists), never over the hidden start-up window, where it could open behind.
    // The icon and caption of the message's kind (messagekind): its caption, or the words of
    // its text.
    msgbox(towx(text), towx(messagecaption(text, caption)), wxOK | wxCENTRE | kindicon(messagekind(text, caption)),
           ownerwindow());
}

int WxUi::ask(const char* text, const char* caption, int buttons)
{
    long style = wxOK;
    switch (buttons) {
    case UI_BTN_OK_CANCEL: style = wxOK | wxCANCEL; break;
    case UI_BTN_YES_NO: style = wxYES_NO; break;
    case UI_BTN_YES_NO_DEFNO: style = wxYES_NO | wxNO_DEFAULT; break;
    case UI_BTN_YES_NO_CANCEL: style = wxYES_NO | wxCANCEL; break;
    case UI_BTN_YES_NO_CANCEL_DEFNO: style = wxYES_NO | wxCANCEL | wxNO_DEFAULT; break;
    default: break;
    }
    // Every question (a choice of buttons) shows the question icon, whatever its buttons.
    if (style != wxOK) style |= wxICON_QUESTION;
    int r = msgbox(towx(text), towx(caption), style, ownerwindow());
    switch (r) {
    case wxYES: return UI_YES;
    case wxNO: return UI_NO;
    case wxCANCEL: return UI_CANCEL;
    default: return UI_OK;
    }
}

bool WxUi::chooseFile(const UiFileRequest& req, char* path, size_t size)
{
    long style = req.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dlg(ownerwindow(), towx(req.title), towx(req.dir), towx(req.name), towx(req.filter), style);
    if (dlg.ShowModal() != wxID_OK) return false;
    const std::string chosen = fromwx(dlg.GetPath());
    if (chosen.size() >= size) {
        // A cut path would name another file.
        message("File path too long", "Error");
        return false;
    }
    copystr(path, size, chosen.c_str());
    return true;
}

int WxUi::chooseDataSet(const char (*names)[32], int count)
{
    Cciflst dlg;
    return dlg.dodialog(ownerwindow(), names, count);
}

bool WxUi::importOptions(UiImportOptions& opt)
{
    return importdialog_ && importdialog_(ownerwindow(), opt);
}

int WxUi::exportOptions(UiExportOptions& opt)
{
    return exportdialog_ ? exportdialog_(ownerwindow(), opt) : 0;
}

void WxUi::busy(bool on)
{
    if (on) busycursoron();
    else busycursoroff();
}

void WxUi::bell() { wxBell(); }

void WxUi::progressBegin(const char* what, double total) { progressbegin(what, total); }
bool WxUi::progressStep(const char* what, double done, double total) { return progressstep(what, done, total); }
void WxUi::progressEnd() { progressend(); }
