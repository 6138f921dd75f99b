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
