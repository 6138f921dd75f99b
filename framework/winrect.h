// The correction a stored window rectangle gets before a window opens with it, so a window
// never opens off the screen or at a size nobody can use.
#ifndef VELDRIX_FRAMEWORK_WINRECT_H
#define VELDRIX_FRAMEWORK_WINRECT_H

#include "framework/fontlet.h"   // _winpos

// x or y below 0 becomes 0 and above 1000 becomes 20; a width outside 100 to 4000 becomes
// defwidth, a height outside that range defheight. The flag is left alone.
_winpos fixwinrect(_winpos r, int defwidth, int defheight);

#endif
