// Correction of stored window rectangles.
#include "framework/winrect.h"

namespace {
int fixplace(int v) { return v < 0 ? 0 : (v > 1000 ? 20 : v); }
int fixsize(int v, int def) { return (v < 100 || v > 4000) ? def : v; }
}  // namespace

_winpos fixwinrect(_winpos r, int defwidth, int defheight)
{
    r.x = fixplace(r.x);
    r.y = fixplace(r.y);
    r.width = fixsize(r.width, defwidth);
    r.height = fixsize(r.height, defheight);
    return r;
}

_winpos fitwinrect(_winpos r, int defwidth, int defheight, int needwidth, int needheight)
{
    r = fixwinrect(r, defwidth, defheight);
    if (r.width < needwidth) r.width = needwidth;
    if (r.height < needheight) r.height = needheight;
    return r;
}

namespace {
const int GAP = 8;        // between the main window and a window beside it
const int CASCADE = 30;   // the step from one cascaded window to the next
const int FRAMEROOM = 40; // a child's title bar and borders, not in its stored client size

bool overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }
}  // namespace

_winpos childwinrect(_winpos stored, int defwidth, int defheight, const MainPlace& main, int screenw, int screenh,
                     int open)
{
    _winpos r = fixwinrect(stored, defwidth, defheight);
    const _winpos& m = main.frame;
    if (m.width <= 0 || m.height <= 0) return r;
    if (open < 0) open = 0;
    const int bandbottom = main.menubottom > m.y ? main.menubottom : m.y + 1;
    // Clear of the title and menu bar: the user's own place, kept.
    if (!overlaps(r.x, r.x + r.width, m.x, m.x + m.width) || !overlaps(r.y, r.y + r.height + FRAMEROOM, m.y, bandbottom))
        return r;

    // Beside the main window, on its right, where the screen holds the whole window.
    const int bx = m.x + m.width + GAP + CASCADE * open;
    const int by = m.y + CASCADE * open;
    if (screenw <= 0 || screenh <= 0 || (bx + r.width <= screenw && by + r.height + FRAMEROOM <= screenh)) {
        r.x = bx;
        r.y = by;
        return r;
    }
    // Cascaded from the main window: its top below the menu bar, each window one step on.
    r.x = m.x + CASCADE * (open + 1);
    r.y = bandbottom + CASCADE * open;
    if (r.x + r.width > screenw) r.x = screenw - r.width > 0 ? screenw - r.width : 0;
    // Shorter rather than past the bottom of the screen, as long as it stays usable.
    if (r.y + r.height + FRAMEROOM > screenh && screenh - r.y - FRAMEROOM >= 100) r.height = screenh - r.y - FRAMEROOM;
    return r;
}
