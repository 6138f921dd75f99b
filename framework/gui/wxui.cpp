// The wx implementation of the user-interface seam: modal boxes, file and choice dialogs.
#include "framework/gui/wxui.h"

#include "framework/bounded.h"

#include <wx/choicdlg.h>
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

std::string fromwx(const wxString& s)
{
    wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

void WxUi::message(const char* text, const char* caption)
{
    wxMessageBox(towx(text), towx(caption), wxOK, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

int WxUi::ask(const char* text, const char* caption, int buttons)
{
    long style = wxOK;
    switch (buttons) {
    case UI_BTN_OK_CANCEL: style = wxOK | wxCANCEL; break;
    case UI_BTN_YES_NO: style = wxYES_NO; break;
    case UI_BTN_YES_NO_CANCEL: style = wxYES_NO | wxCANCEL; break;
    default: break;
    }
    int r = wxMessageBox(towx(text), towx(caption), style, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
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
    wxFileDialog dlg(nullptr, towx(req.title), towx(req.dir), towx(req.name), towx(req.filter), style);
    if (dlg.ShowModal() != wxID_OK) return false;
    copystr(path, size, fromwx(dlg.GetPath()).c_str());
    return true;
}

int WxUi::chooseDataSet(const char (*names)[32], int count)
{
    wxArrayString choices;
    for (int i = 0; i < count; ++i) choices.Add(towx(names[i]));
    int r = wxGetSingleChoiceIndex(wxT("Choose a data set"), wxT("Data sets"), choices);
    return r < 0 ? 0 : r + 1;
}

void WxUi::busy(bool on)
{
    if (on) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
}

void WxUi::bell() { wxBell(); }
