// The program's message boxes: the toolkit's message dialog with the icon of its kind, wide
// enough to show its whole caption in the window's title bar, over the window it belongs to.
#ifndef VELDRIX_FRAMEWORK_GUI_MSGBOX_H
#define VELDRIX_FRAMEWORK_GUI_MSGBOX_H

#include <wx/string.h>

class wxWindow;

// Shows text with caption and the buttons of style (wxOK, wxOK | wxCANCEL, wxYES_NO, wxYES_NO |
// wxCANCEL; wxNO_DEFAULT makes No the default), modal over parent's top-level window (none
// for null). The icon follows style's wxICON_ bits; without one it is the question icon for
// a question (Yes and No) and the information icon for a note; wxICON_NONE shows none.
// Returns wxOK, wxYES, wxNO or wxCANCEL as wxMessageBox does (a box closed otherwise gives
// wxCANCEL when it has Cancel, wxNO when it has No, else wxOK).
int msgbox(const wxString& text, const wxString& caption, long style, wxWindow* parent);

// A question with Yes and No over parent; true for Yes.
bool askyesno(const wxString& text, const wxString& caption, wxWindow* parent);

#endif
