// Bases of every modal dialog (`Validialog`) and of the main window's panel (`Valipanel`):
// the window made with a key that also names its help page, controls bound to member
// variables by the DDX_ binders, OK as the default button with the keyboard focus on the first
// field, Enter pressing OK and Escape cancelling, and Help opening the page in the outside
// viewer. Also the small layout helpers the dialogs share.
#ifndef VELDRIX_FRAMEWORK_GUI_VALIDIALOG_H
#define VELDRIX_FRAMEWORK_GUI_VALIDIALOG_H

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/string.h>

class wxSizer;

// Fixed control ids of every dialog.
enum {
    ID_DLG_OK = 5100,       // wxID_OK
    ID_DLG_CANCEL = 5101,   // wxID_CANCEL
    ID_DLG_HELP = 18435
};

class Validialog : public wxDialog {
public:
    Validialog() = default;
    ~Validialog() override = default;

    // Creates the dialog window (title, at 30,30, default size and dialog style, name
    // "dialog") and sets helppage from key. False, with nothing else changed, when the window
    // cannot be made. self is not used; callers pass the dialog itself. From here on the
    // dialog opens with the keyboard focus on firstfocus(), and its keys follow the rules of
    // framework/dlgkeys.h: Enter presses OK (a focused button is pressed itself, a list box
    // activates its row, which runs the dialog's double-click action where it has one),
    // Ctrl+Enter presses OK from a field or a button, Escape ends the dialog as Cancel.
    bool initvalidialog(wxWindow* parent, wxWindow* self, const char* title, const wxString& key);

    // Makes the child with id 5100, when there is one, the default button, shows the dialog
    // modally and returns the id it ended with (5100 OK, 5101 Cancel; Escape and the close
    // box end it with 5101).
    int MyShowModal();

    // The control that has the focus when the dialog opens: of the enabled, shown controls in
    // tab order, the first text field or choice, else the first radio box, check box or list
    // box, else the OK button; null when there is none of them.
    wxWindow* firstfocus();

    // Sets the label of the child with that id (empty for null); nothing when there is none.
    void SetDlgItemText(int id, const char* text);

    // Binders. Each finds the control by id among all descendants and does nothing when there
    // is none. The first argument is not used (callers pass 0). With check false the limits
    // are not read (callers pass -65535/65535 or -1e10/1e10).
    virtual void DDX_Text(long, long id, int& value, bool check, int min, int max);
    virtual void DDX_Text(long, long id, float& value, bool check, float min, float max);
    virtual void DDX_Text(long, long id, double& value, bool check, double min, double max);
    // Any text is accepted. length is the capacity of the buffer the caller copies the text
    // into after OK: a single-line control takes at most length characters.
    virtual void DDX_Text(long, long id, wxString* value, bool check, int length);
    void DDX_Radio(long, long id, int& value);      // radio box, item counted from 0
    void DDX_Check(long, long id, bool& value);     // check box
    void DDX_CBIndex(long, long id, int& value);    // choice control, entry counted from 0

    // One list column: a header label above a single-selection list box in the fixed-pitch
    // font, as wide as "x " + header + "    x"; returns the horizontal sizer holding them.
    wxSizer* dolistbox(wxWindow* parent, int headerId, int listId, const wxString& header, int height);

    void OnHelp(wxCommandEvent& event);

    // Sees each event the dialog meets: after a list's double-click action the dialog's default
    // button is held back for the moment, because the toolkit presses it after the action of
    // an Enter in the list (see the .cpp).
    bool ProcessEvent(wxEvent& event) override;

    wxString helppage;   // help page of the dialog key; empty before initvalidialog
    int headwidth = 0;   // width of the last list column built by dolistbox
    wxString headtext;   // header text of the last list column built by dolistbox

private:
    void OnInitFocus(wxInitDialogEvent& event);
    void OnFirstFocus(wxFocusEvent& event);   // the first field's text selected as the focus arrives
    void OnKeyHook(wxKeyEvent& event);
    wxDECLARE_EVENT_TABLE();
};

class Valipanel : public wxPanel {
public:
    Valipanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name);
    ~Valipanel() override = default;

    void SetDlgItemText(int id, const char* text);

    virtual void DDX_Text(long, long id, int& value, bool check, int min, int max);
    virtual void DDX_Text(long, long id, float& value, bool check, float min, float max);
    virtual void DDX_Text(long, long id, double& value, bool check, double min, double max);
    // Only ASCII characters are accepted (the toolkit refuses others as they are typed).
    virtual void DDX_Text(long, long id, wxString* value, bool check, int length);

    wxSizer* dolistbox(wxWindow* parent, int headerId, int listId, const wxString& header, int height);

    wxString helppage;   // always empty
    int headwidth = 0;
    wxString headtext;

private:
    wxDECLARE_EVENT_TABLE();
};

// Width in pixels of text in the fixed-pitch font, measured on w.
int dlgtextwid(wxWindow* w, const wxString& text);

// A 1 x 1 placeholder radio box without items (id 7346), hidden, added to sizer centred with a
// border of 2.
void dummyradio(wxWindow* panel, wxSizer* sizer);

#endif
