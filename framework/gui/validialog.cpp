// Bases of the program's dialogs and of the main window's panel, and their layout helpers.
#include "framework/gui/validialog.h"

#include "framework/dlgkeys.h"
#include "framework/gui/helpconn.h"   // ViewHelpFile
#include "framework/gui/radiokeys.h"  // arrowsselect
#include "framework/gui/validators.h"
#include "framework/gui/wxgenui.h"
#include "framework/gui/wxui.h"
#include "framework/helppage.h"

#include <wx/anybutton.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include <vector>

namespace {

// The generic validator for a radio box or a choice, which never hands the control an item
// it does not have: a stored index out of range (from an old settings file) leaves a choice
// without selection and a radio box as it is, instead of tripping the toolkit's checks; the
// variable then keeps its value unless the user picks an entry.
class IndexValidator : public wxGenericValidator {
public:
    explicit IndexValidator(int* val) : wxGenericValidator(val), index(val) {}
    IndexValidator(const IndexValidator& other) : wxGenericValidator(other), index(other.index) {}
    wxObject* Clone() const override { return new IndexValidator(*this); }

    bool TransferToWindow() override
    {
        if (!index) return false;
        if (wxChoice* c = dynamic_cast<wxChoice*>(GetWindow())) {
            c->SetSelection(inrange(c->GetCount()) ? *index : wxNOT_FOUND);
            return true;
        }
        if (wxRadioBox* r = dynamic_cast<wxRadioBox*>(GetWindow())) {
            if (inrange(r->GetCount())) r->SetSelection(*index);
            return true;
        }
        return wxGenericValidator::TransferToWindow();
    }

    bool TransferFromWindow() override
    {
        // A choice left without selection keeps the variable as it was.
        if (wxChoice* c = dynamic_cast<wxChoice*>(GetWindow())) {
            if (index && c->GetSelection() != wxNOT_FOUND) *index = c->GetSelection();
            return index != nullptr;
        }
        return wxGenericValidator::TransferFromWindow();
    }

private:
    bool inrange(unsigned count) const { return *index >= 0 && static_cast<unsigned>(*index) < count; }
    int* index;
};

template <class T, class V>
void bindnumber(wxWindow* root, long id, T& value, bool check, T min, T max)
{
    wxWindow* w = root->FindWindow(id);
    if (!w) return;
    // With check false the limits are never read.
    w->SetValidator(V(&value, check, check ? min : T(), check ? max : T()));
}

void bindtext(wxWindow* root, long id, wxString* value, int length, long filter)
{
    wxWindow* w = root->FindWindow(id);
    if (!w || !value) return;
    w->SetValidator(wxTextValidator(filter, value));
    // The text is copied into a fixed buffer after OK: keep a single-line entry within it.
    wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(w);
    if (t && length > 0 && t->IsSingleLine()) t->SetMaxLength(static_cast<unsigned long>(length));
}

void setitemtext(wxWindow* root, int id, const char* text)
{
    if (wxWindow* w = root->FindWindow(id)) w->SetLabel(text ? towx(text) : wxString());
}

wxSizer* listcolumn(wxWindow* self, wxWindow* parent, int headerId, int listId, const wxString& header,
                    int height, int& headwidth, wxString& headtext)
{
    headtext = header;
    headwidth = dlgtextwid(self, wxT("x ") + header + wxT("    x"));
    wxStaticText* label = new wxStaticText(parent, headerId, header, wxDefaultPosition, wxSize(headwidth, -1));
    label->SetFont(wxgui.fixfont);
    label->SetLabel(header);
    const wxString empty[1] = {wxString()};
    wxListBox* list = new wxListBox(parent, listId, wxDefaultPosition, wxSize(headwidth, height), 1, empty,
                                    wxLB_SINGLE | wxLB_NEEDED_SB);
    list->SetFont(wxgui.fixfont);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // A vertical sizer takes no vertical alignment (the toolkit refuses the flag).
    column->Add(label, 0, wxALL, 4);
    column->Add(list, 0, wxALL, 4);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    return row;
}

// The kind of a control, as the keyboard rules tell them apart.
DlgControl controlkind(wxWindow* w)
{
    if (!w) return DLGC_OTHER;
    if (dynamic_cast<wxAnyButton*>(w)) return DLGC_BUTTON;
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(w)) {
        if (!t->IsEditable()) return DLGC_OTHER;
        return t->IsMultiLine() ? DLGC_MULTILINE : DLGC_TEXT;
    }
    // A combo box is a choice with a text field: it takes typing.
    if (dynamic_cast<wxComboBox*>(w)) return DLGC_TEXT;
    if (dynamic_cast<wxChoice*>(w)) return DLGC_CHOICE;
    if (dynamic_cast<wxListBox*>(w)) return DLGC_LIST;
    if (dynamic_cast<wxRadioBox*>(w) || dynamic_cast<wxRadioButton*>(w)) return DLGC_RADIO;
    if (dynamic_cast<wxCheckBox*>(w)) return DLGC_CHECK;
    return DLGC_OTHER;
}

// The enabled, shown controls under w in tab order (the order of creation), looking into the
// static boxes and panels that hold controls of their own.
void taborder(wxWindow* w, std::vector<wxWindow*>& out)
{
    for (wxWindow* c : w->GetChildren()) {
        if (c->IsTopLevel() || !c->IsShown() || !c->IsEnabled()) continue;
        if (controlkind(c) != DLGC_OTHER) out.push_back(c);
        else taborder(c, out);
    }
}

}  // namespace

wxBEGIN_EVENT_TABLE(Validialog, wxDialog)
    EVT_BUTTON(ID_DLG_HELP, Validialog::OnHelp)
wxEND_EVENT_TABLE()

bool Validialog::initvalidialog(wxWindow* parent, wxWindow* /*self*/, const char* title, const wxString& key)
{
    if (!Create(parent, wxID_ANY, title ? towx(title) : wxString(), wxPoint(30, 30), wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE, wxT("dialog")))
        return false;
    // Controls inside static boxes are children of the box: validate and transfer them too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    helppage = towx(helppagename(fromwx(key).c_str()).c_str());
    SetCursor(wxgui.cursors[CUR_ARROW]);
    // Enter and Escape are taken before the focused control sees them (a choice would pop
    // up its list on Enter); the static table keeps its one entry.
    Bind(wxEVT_CHAR_HOOK, &Validialog::OnKeyHook, this);
    Bind(wxEVT_INIT_DIALOG, &Validialog::OnInitFocus, this);
    return true;
}

int Validialog::MyShowModal()
{
    if (wxButton* ok = dynamic_cast<wxButton*>(FindWindow(ID_DLG_OK))) ok->SetDefault();
    // The close box ends the dialog as Cancel, never as OK (the toolkit's fallback where a
    // dialog has no Cancel button).
    SetEscapeId(wxID_CANCEL);
    return ShowModal();
}

wxWindow* Validialog::firstfocus()
{
    std::vector<wxWindow*> controls;
    taborder(this, controls);
    std::vector<DlgControl> kinds;
    for (wxWindow* c : controls) kinds.push_back(controlkind(c));
    const int k = dlgfirstfocus(kinds.data(), static_cast<int>(kinds.size()));
    if (k >= 0) return controls[static_cast<size_t>(k)];
    wxWindow* ok = FindWindow(ID_DLG_OK);
    return ok && ok->IsShown() && ok->IsEnabled() ? ok : nullptr;
}

void Validialog::OnInitFocus(wxInitDialogEvent&)
{
    // What the toolkit's own handler of this event does, the transfer of the bound values into
    // the controls, done first: it sets each text anew, which would drop the selection below.
    TransferDataToWindow();
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Else the toolkit focuses the first button, Help in most dialogs, and Enter opens the
    // help page instead of pressing OK. The dialog is up by now: a radio box or a choice
    // takes the focus only once it is shown.
    wxWindow* w = firstfocus();
    if (!w) return;
    w->SetFocus();
    // A field that opens with the focus has its text selected, as a field reached by Tab has,
    // so that typing replaces what it shows ("P1") instead of joining it. It is selected here,
    // before the dialog's loop runs: a later call (from the idle time of the loop) comes late
    // on a busy machine, after the window is on the screen and keys may have been typed.
    // The focus itself may come later than this: the window manager gives the window the
    // input focus only once it is mapped, which takes longest for the first dialog of a
    // session, and a field that gets the focus then keeps its text unselected. So the text is
    // selected again when the focus is there, and else when it first arrives.
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(w)) {
        t->SelectAll();
        const int id = w->GetId();
        t->Bind(wxEVT_SET_FOCUS, &Validialog::OnFirstFocus, this);
        CallAfter([this, id] {
            wxTextCtrl* f = dynamic_cast<wxTextCtrl*>(FindWindow(id));
            if (!f) return;
            wxWindow* now = wxWindow::FindFocus();
            if (now == f) {
                f->Unbind(wxEVT_SET_FOCUS, &Validialog::OnFirstFocus, this);
                f->SelectAll();
            } else if (!now || wxGetTopLevelParent(now) != this) {
                // Not yet focused: selected now, and again when the focus comes.
                f->SelectAll();
            }
        });
    }
}

void Validialog::OnFirstFocus(wxFocusEvent& event)
{
    event.Skip();
    wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!t) return;
    t->Unbind(wxEVT_SET_FOCUS, &Validialog::OnFirstFocus, this);
    // After the toolkit's own handling of the focus, which places the caret.
    const int id = t->GetId();
    CallAfter([this, id] {
        wxTextCtrl* f = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        if (f && wxWindow::FindFocus() == f) f->SelectAll();
    });
}

void Validialog::OnKeyHook(wxKeyEvent& event)
{
    // The control the key was typed into; the toolkit's record of the focus can lag behind
    // (it misses a drop-down list's focus under GTK).
    wxWindow* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!focus) focus = wxWindow::FindFocus();
    // A key meant for another window (a dialog opened over this one) is not this dialog's.
    if (focus && wxGetTopLevelParent(focus) != this) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    const DlgKey key = code == WXK_RETURN || code == WXK_NUMPAD_ENTER ? DLGK_ENTER
                       : code == WXK_ESCAPE                          ? DLGK_ESCAPE
                                                                     : DLGK_OTHER;
    const int m = event.GetModifiers();
    const int mods = ((m & wxMOD_CONTROL) ? DLGM_CTRL : 0) | ((m & (wxMOD_ALT | wxMOD_META)) ? DLGM_ALT : 0) |
                     ((m & wxMOD_SHIFT) ? DLGM_SHIFT : 0);
    switch (dlgkeyaction(key, mods, controlkind(focus))) {
    case DLGA_OK:
        // The click runs the dialog's OK: validation, transfer and its own checks.
        if (EmulateButtonClickIfPresent(ID_DLG_OK)) return;
        break;
    case DLGA_CANCEL:
        // The dialog's Cancel button where it has one, so that its own Cancel handling runs.
        if (!EmulateButtonClickIfPresent(ID_DLG_CANCEL) && IsModal()) EndModal(ID_DLG_CANCEL);
        return;
    case DLGA_PASS:
        break;
    }
    event.Skip();
}

bool Validialog::ProcessEvent(wxEvent& event)
{
    const bool handled = wxDialog::ProcessEvent(event);
    // Enter in a list box runs the row's double-click action, and the GTK port of the toolkit
    // then activates the window's default button as well, whether the action was handled or
    // not: the atom dialog would close with OK after its occupant was edited. Where the dialog
    // has an action for the row, that action is all Enter does: OK is made insensitive until
    // the toolkit is done with the key (a double click, which activates nothing more, only sees
    // it held back as long). A list without an action of the dialog leaves Enter to OK.
    if (handled && event.GetEventType() == wxEVT_LISTBOX_DCLICK) {
        wxWindow* ok = FindWindow(ID_DLG_OK);
        if (ok && ok->IsEnabled()) {
            ok->Disable();
            CallAfter([this] {
                if (wxWindow* b = FindWindow(ID_DLG_OK)) b->Enable();
            });
        }
    }
    return handled;
}

void Validialog::SetDlgItemText(int id, const char* text) { setitemtext(this, id, text); }

void Validialog::DDX_Text(long, long id, int& value, bool check, int min, int max)
{
    bindnumber<int, wxIntValidator>(this, id, value, check, min, max);
}

void Validialog::DDX_Text(long, long id, float& value, bool check, float min, float max)
{
    bindnumber<float, wxFltValidator>(this, id, value, check, min, max);
}

void Validialog::DDX_Text(long, long id, double& value, bool check, double min, double max)
{
    bindnumber<double, wxDblValidator>(this, id, value, check, min, max);
}

void Validialog::DDX_Text(long, long id, wxString* value, bool /*check*/, int length)
{
    bindtext(this, id, value, length, wxFILTER_NONE);
}

void Validialog::DDX_Radio(long, long id, int& value)
{
    wxRadioBox* r = dynamic_cast<wxRadioBox*>(FindWindow(id));
    if (!r) return;
    r->SetValidator(IndexValidator(&value));
    if (value >= 0 && static_cast<unsigned>(value) < r->GetCount()) r->SetSelection(value);
    arrowsselect(r);
}

void Validialog::DDX_Check(long, long id, bool& value)
{
    wxCheckBox* c = dynamic_cast<wxCheckBox*>(FindWindow(id));
    if (!c) return;
    c->SetValidator(wxGenericValidator(&value));
    c->SetValue(value);
}

void Validialog::DDX_CBIndex(long, long id, int& value)
{
    wxChoice* c = dynamic_cast<wxChoice*>(FindWindow(id));
    if (!c) return;
    c->SetValidator(IndexValidator(&value));
    c->SetSelection(value >= 0 && static_cast<unsigned>(value) < c->GetCount() ? value : wxNOT_FOUND);
}

wxSizer* Validialog::dolistbox(wxWindow* parent, int headerId, int listId, const wxString& header, int height)
{
    return listcolumn(this, parent, headerId, listId, header, height, headwidth, headtext);
}

void Validialog::OnHelp(wxCommandEvent& /*event*/) { ViewHelpFile(helppage, this); }

wxBEGIN_EVENT_TABLE(Valipanel, wxPanel)
wxEND_EVENT_TABLE()

Valipanel::Valipanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
}

void Valipanel::SetDlgItemText(int id, const char* text) { setitemtext(this, id, text); }

void Valipanel::DDX_Text(long, long id, int& value, bool check, int min, int max)
{
    bindnumber<int, wxIntValidator>(this, id, value, check, min, max);
}

void Valipanel::DDX_Text(long, long id, float& value, bool check, float min, float max)
{
    bindnumber<float, wxFltValidator>(this, id, value, check, min, max);
}

void Valipanel::DDX_Text(long, long id, double& value, bool check, double min, double max)
{
    bindnumber<double, wxDblValidator>(this, id, value, check, min, max);
}

void Valipanel::DDX_Text(long, long id, wxString* value, bool /*check*/, int length)
{
    bindtext(this, id, value, length, wxFILTER_ASCII);
}

wxSizer* Valipanel::dolistbox(wxWindow* parent, int headerId, int listId, const wxString& header, int height)
{
    return listcolumn(this, parent, headerId, listId, header, height, headwidth, headtext);
}

int dlgtextwid(wxWindow* w, const wxString& text)
{
    if (!w) return 0;
    // Measured through the window rather than a client context, which a window not yet
    // shown may not give.
    const wxFont font = wxgui.fixfont.IsOk() ? wxgui.fixfont : *wxNORMAL_FONT;
    int width = 0, height = 0;
    w->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

void dummyradio(wxWindow* panel, wxSizer* sizer)
{
    wxRadioBox* r = new wxRadioBox(panel, 7346, wxString(), wxDefaultPosition, wxSize(1, 1), 0, nullptr, 1,
                                   wxRA_SPECIFY_ROWS, wxDefaultValidator, wxT("radioBox"));
    // Kept hidden: a radio box without items has nothing to show, and GTK cannot draw the
    // frame of one at 1 x 1 pixel.
    r->Hide();
    if (sizer) sizer->Add(r, 0, wxALIGN_CENTER | wxALL, 2);
}
