// Toolkit fonts from the program's font records, and the font dialog.
#include "framework/gui/letterfont.h"

#include "framework/bounded.h"
#include "framework/gui/wxui.h"

#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/window.h>

#include <cstdlib>

bool faceavailable(const char* face)
{
    // A face the toolkit does not list would be matched by the font system to some other,
    // usually proportional, face.
    return face && face[0] != '\0' && wxFontEnumerator::IsValidFacename(towx(face));
}

wxFont letterfont(const _letter& rec)
{
    const int pt = std::abs(rec.size) > 0 ? std::abs(rec.size) : 10;
    const wxString face = textfacesource(rec.face, faceavailable) == FACE_NAMED ? towx(rec.face) : wxString();
    wxFont f(pt, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
    if (rec.weight > 50) f.SetWeight(wxFONTWEIGHT_BOLD);
    if (rec.italic > 0) f.SetStyle(wxFONTSTYLE_ITALIC);
    return f;
}

wxFont textwindowfont(const _letter& rec)
{
    wxFont f = *wxNORMAL_FONT;
    f.SetStyle(wxFONTSTYLE_NORMAL);
    if (textfacesource(rec.face, faceavailable) == FACE_NAMED)
        f.SetFaceName(towx(rec.face));
    else
        f.SetFamily(wxFONTFAMILY_TELETYPE);
    const int pt = std::abs(rec.size);
    if (pt > 0) f.SetPointSize(pt);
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
