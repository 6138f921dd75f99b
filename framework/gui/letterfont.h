// Toolkit fonts from the program's font records, and the font dialog that edits a record.
#ifndef VELDRIX_FRAMEWORK_GUI_LETTERFONT_H
#define VELDRIX_FRAMEWORK_GUI_LETTERFONT_H

#include "framework/fontlet.h"

#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

// The toolkit font a record describes: its size, fixed-pitch family, its face, bold when the
// weight is above 50, italic when italic is above 0.
wxFont letterfont(const _letter& rec);

// Lets the user choose a font for the record; the record is written from the chosen font on
// OK and from the font it started with on Cancel. The caption is not shown.
void dofontdialog(const wxString& caption, _letter* rec, wxWindow* parent);

#endif
