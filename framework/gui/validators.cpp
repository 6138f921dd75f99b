// The program's numeric validators for text controls.
#include "framework/gui/validators.h"

#include "framework/gui/msgbox.h"
#include "framework/gui/wxui.h"   // towx, fromwx
#include "framework/numvalid.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {


std::string range(int v, int lo, int hi, const char* field) { return numrange(v, lo, hi, field); }
std::string range(float v, float lo, float hi, const char* field)
{
    return numrange(double(v), double(lo), double(hi), field);
}
std::string range(double v, double lo, double hi, const char* field) { return numrange(v, lo, hi, field); }

const char* caption(int) { return NUMCAP_INT; }
const char* caption(float) { return NUMCAP_REAL; }
const char* caption(double) { return NUMCAP_REAL; }

wxTextCtrl* textof(wxWindow* w) { return w ? dynamic_cast<wxTextCtrl*>(w) : nullptr; }

// The name a message gives the field: the control's own name where the dialog gave it one,
// else the label in front of it (the nearest static text before it among its siblings).
std::string fieldname(wxWindow* w)
{
    if (!w) return std::string();
    const wxString own = w->GetName();
    if (!own.empty() && own != wxString(wxTextCtrlNameStr)) return fromwx(own);
    wxWindow* parent = w->GetParent();
    if (!parent) return std::string();
    std::string label;
    for (wxWindow* c : parent->GetChildren()) {
        if (c == w) break;
        if (wxStaticText* s = dynamic_cast<wxStaticText*>(c)) label = fromwx(s->GetLabel());
    }
    return label;
}

}  // namespace

template <class T>
bool NumValidator<T>::Convertval(wxString& text)
{
    wxTextCtrl* t = textof(GetWindow());
    if (!t || !t->IsEnabled()) return false;
    text = t->GetValue();
    return numtake(fromwx(text).c_str(), shown, given, lastval);
}

template <class T>
bool NumValidator<T>::Validate(wxWindow* parent)
{
    // A disabled field is not the user's entry: it must not hold the dialog open.
    wxTextCtrl* t = textof(GetWindow());
    if (t && !t->IsEnabled()) return true;

    wxString text;
    if (!Convertval(text)) {
        if (t) t->SetFocus();
        const std::string name = numfieldname(fieldname(t).c_str());
        const wxString msg =
            name.empty() ? wxString::Format(wxGetTranslation(wxT("'%s' is invalid")), text)
                         : wxString::Format(wxGetTranslation(wxT("'%s' is invalid in the field '%s'")), text,
                                            towx(name.c_str()));
        // A refused entry is an error, with the error icon as every other (msgkind.h).
        msgbox(msg, wxGetTranslation(towx(caption(T()))), wxOK | kindicon(MSG_ERROR), parent);
        return false;
    }
    if (check) {
        const std::string msg = range(lastval, minval, maxval, fieldname(t).c_str());
        if (!msg.empty()) {
            if (t) t->SetFocus();
            // Over the dialog, which stays open for the value to be mended.
            msgbox(towx(msg.c_str()), towx(caption(T())), wxOK | kindicon(MSG_ERROR) | wxCENTRE, parent);
            return false;
        }
    }
    return true;
}

template <class T>
bool NumValidator<T>::TransferToWindow()
{
    wxTextCtrl* t = textof(GetWindow());
    if (!t || !pval) return false;
    shown = numshow(*pval);
    given = *pval;
    t->ChangeValue(towx(shown.c_str()));
    return true;
}

template <class T>
bool NumValidator<T>::TransferFromWindow()
{
    wxTextCtrl* t = textof(GetWindow());
    if (t && !t->IsEnabled()) return true;   // the variable keeps its value
    wxString text;
    if (!Convertval(text)) return false;
    if (pval) *pval = lastval;
    return true;
}

template class NumValidator<int>;
template class NumValidator<float>;
template class NumValidator<double>;
