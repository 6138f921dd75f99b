// Choice controls sized to their entries: a layout gives a choice a width of its own, which
// may be narrower than its longest entry in the font and theme of the machine it runs on.
#ifndef VELDRIX_FRAMEWORK_GUI_CHOICESIZE_H
#define VELDRIX_FRAMEWORK_GUI_CHOICESIZE_H

#include <wx/gdicmn.h>

class wxChoice;

// Width in pixels of the choice's widest entry, in the choice's own font.
int widestentry(wxChoice* c);

// The size the choice needs to show its widest entry whole with its button, and never less
// than the size it has.
wxSize choicefit(wxChoice* c);

// Gives the choice that size, as its size and as its minimum size (so sizers keep it), and
// returns the choice. Call it once the entries are in.
wxChoice* fitchoice(wxChoice* c);

#endif
