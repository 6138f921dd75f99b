// Fitting texts to their room (see textfit.h).
#include "output/textfit.h"

#include "output/drawing.h"

#include <algorithm>
#include <cmath>

double fittedsize(double width, double size, double room, double minsize)
{
    if (!(size > minsize)) return size > 0.0 ? size : minsize;
    if (!std::isfinite(width) || width <= room) return size;
    if (!(room > 0.0)) return minsize;
    return std::max(minsize, size * room / width);
}

double fitlines(Drawing& d, const char* const* lines, int n, double size, double room, double minsize)
{
    auto widest = [&]() {
        double w = 0.0;
        for (int i = 0; i < n; ++i)
            if (lines[i]) w = std::max(w, d.textwidth(lines[i]));
        return w;
    };
    double s = size;
    // A few rounds: each takes the measured overshoot off; the last size is kept whatever.
    for (int round = 0; round < 4; ++round) {
        const double w = widest();
        const double next = fittedsize(w, s, room, minsize);
        if (next >= s) break;
        // Just inside the room, so that a width that rounds up still fits.
        s = std::max(minsize, next * 0.995);
        d.font(s, false);
        if (s <= minsize) break;
    }
    return s;
}
