// The correction a stored window rectangle gets before a window opens with it, so a window
// never opens off the screen or at a size nobody can use.
//
// The start-up and main windows keep their client-area size (inside the frame, below the menu
// bar) in their rectangles: a window reads back the same measure it was opened with, so its
// size does not change from one run to the next whatever the window manager adds around it.
#ifndef VELDRIX_FRAMEWORK_WINRECT_H
#define VELDRIX_FRAMEWORK_WINRECT_H

#include "framework/fontlet.h"   // _winpos

// x or y below 0 becomes 0 and above 1000 becomes 20; a width outside 100 to 4000 becomes
// defwidth, a height outside that range defheight. The flag is left alone.
_winpos fixwinrect(_winpos r, int defwidth, int defheight);

// The rectangle a window whose contents need needwidth x needheight opens at: fixwinrect's
// correction, then the width and height raised to the need where they fall short, so the
// contents show whole. The stored record is not changed.
_winpos fitwinrect(_winpos r, int defwidth, int defheight, int needwidth, int needheight);

// Where the main window is on the screen, as a child window's placing needs it: its frame
// (x, y, outer width and height) and the screen y at which its menu bar ends.
struct MainPlace {
    _winpos frame;
    int menubottom;
};

// The rectangle a child window of the main window (a listing, a pattern) opens at: the stored
// rectangle, corrected by fixwinrect, when the window lies clear of the main window's title
// and menu bar. A window that would cover that band (a new user's windows all start at the
// main window's own place) opens beside the main window where the screen (screenw x screenh)
// has room for it, else cascaded from it below its menu bar; open, the number of the main
// window's child windows already open, moves each further on, so none hides another. A
// main frame of no size places nothing. The stored record is not changed.
_winpos childwinrect(_winpos stored, int defwidth, int defheight, const MainPlace& main, int screenw, int screenh,
                     int open);

#endif
