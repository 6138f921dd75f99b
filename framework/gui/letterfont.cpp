// Toolkit fonts from the program's font records, and the font dialog.
#include "framework/gui/letterfont.h"

#include "framework/bounded.h"
#include "framework/gui/wxui.h"

#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/window.h>

#include <cstdlib>

wxFont letterfont(const _letter& rec)
{
    const int pt = std::abs(rec.size) > 0 ? std::abs(rec.size) : 10;
    wxFont f(pt, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, towx(rec.face));
    if (rec.weight > 50) f.SetWeight(wxFONTWEIGHT_BOLD);
    if (rec.italic > 0) f.SetStyle(wxFONTSTYLE_ITALIC);
    return f;
}

void dofontdialog(const wxString& /*caption*/, _letter* rec, wxWindow* parent)
{
    wxFont font = letterfont(*rec);
    if (parent) {
        // Realise the font on the window before the dialog opens.
        wxClientDC dc(parent);
        dc.SetFont(font);
        dc.DrawText(wxT("junk"), -50, -50);
    }
    wxFontData data;
    data.SetInitialFont(font);
    data.SetColour(*wxBLACK);
    wxFontDialog dlg(parent, data);
    if (dlg.ShowModal() == wxID_OK) font = dlg.GetFontData().GetChosenFont();

    rec->size = font.GetPointSize();
    copystr(rec->face, fromwx(font.GetFaceName()).c_str());
    rec->weight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 70 : 0;
    rec->italic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
}
