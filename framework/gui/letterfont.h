// Toolkit fonts from the program's font records, and the font dialog that edits a record.
#ifndef VELDRIX_FRAMEWORK_GUI_LETTERFONT_H
#define VELDRIX_FRAMEWORK_GUI_LETTERFONT_H

#include "framework/fontlet.h"

#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

// Whether the machine has the face: the toolkit's list of faces, ignoring case.
bool faceavailable(const char* face);

// The toolkit font a record describes: its size, fixed-pitch family, its face (where the machine
// has it; else the family alone decides), bold when the weight is above 50, italic when italic
// is above 0.
wxFont letterfont(const _letter& rec);

// The font of the text windows: the toolkit's normal font in normal style with the record's
// face and the absolute value of its size. Where the machine lacks the face, the fixed-pitch
// family takes its place, so that the listings' columns line up. The record is not changed.
wxFont textwindowfont(const _letter& rec);

// Lets the user choose a font for the record; the record is written from the chosen font on
// OK and from the font it started with on Cancel. The caption is not shown.
void dofontdialog(const wxString& caption, _letter* rec, wxWindow* parent);

#endif
