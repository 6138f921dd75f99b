// The place a child window of the main window opens at, from the main window as it is on the
// screen (framework/winrect.h decides).
#ifndef VELDRIX_FRAMEWORK_GUI_CHILDRECT_H
#define VELDRIX_FRAMEWORK_GUI_CHILDRECT_H

#include "framework/fontlet.h"   // _winpos

class wxWindow;

// stored corrected by fixwinrect, and moved off the title and menu bar of parent's top-level
// window (beside it or cascaded from it) where it would cover them. No parent: fixwinrect's.
_winpos childopenrect(const _winpos& stored, int defwidth, int defheight, wxWindow* parent);

#endif
