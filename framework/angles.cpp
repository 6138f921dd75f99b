// Angles between degrees and radians, and the vlx file's radians.
#include "framework/angles.h"

#include "framework/progconst.h"   // DEGRAD, VLXDEGRAD

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Characters of the shortest decimal form that reads back as v.
int shortest(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : static_cast<int>(sizeof buf);
}

// The ten-decimal text the vlx file holds for v; false when there is none.
bool tendecimals(double v, char (&buf)[400], size_t& len)
{
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    if (r.ec != std::errc()) return false;
    len = static_cast<size_t>(r.ptr - buf);
    return true;
}

}  // namespace

double toradians(double deg) { return deg * DEGRAD; }

double todegrees(double rad)
{
    const double q = rad / DEGRAD;
    if (!std::isfinite(q)) return q;
    // The quotient may be one step off the degrees that were given: each of its neighbours
    // that gives back rad competes, the shortest decimal form (the one typed) winning.
    double best = q;
    int bestlen = toradians(q) == rad ? shortest(q) : 1000;
    for (double c : {std::nextafter(q, -HUGE_VAL), std::nextafter(q, HUGE_VAL)}) {
        if (toradians(c) != rad) continue;
        const int n = shortest(c);
        if (n < bestlen) {
            best = c;
            bestlen = n;
        }
    }
    return best;
}

double cellcos(double rad)
{
    // A right angle given in degrees is stored within a step of pi/2, whose cosine is below
    // 3e-16; no cell is measured to 1e-15 radian.
    const double c = std::cos(rad);
    return std::fabs(c) < 1e-15 ? 0.0 : c;
}

namespace {

// The degrees a file's radians stand for, written as degrees times factor cut to ten decimals:
// the decimal with the fewest places, at most maxplaces, that the file would hold as the same
// text; false where there is none.
bool givendegrees(double filevalue, double factor, int maxplaces, double& deg)
{
    const double q = filevalue / factor;
    char want[400], got[400];
    size_t wantlen = 0, gotlen = 0;
    if (!std::isfinite(q) || std::fabs(q) > 1e6 || !tendecimals(filevalue, want, wantlen)) return false;
    double scale = 1.0;
    for (int places = 0; places <= maxplaces; ++places, scale *= 10.0) {
        const double c = std::round(q * scale) / scale;
        if (todegrees(toradians(c)) != c) continue;
        if (tendecimals(c * factor, got, gotlen) && gotlen == wantlen && memcmp(got, want, wantlen) == 0) {
            deg = c;
            return true;
        }
    }
    return false;
}

}  // namespace

double fromvlxangle(double filevalue)
{
    double deg = 0.0;
    return toradians(givendegrees(filevalue, VLXDEGRAD, 15, deg) ? deg : filevalue / VLXDEGRAD);
}

double fileradiansdegrees(double filevalue)
{
    double deg = 0.0;
    if (givendegrees(filevalue, DEGRAD, 6, deg) || givendegrees(filevalue, VLXDEGRAD, 6, deg)) return deg;
    return filevalue / VLXDEGRAD;
}

double tovlxangle(double rad) { return todegrees(rad) * VLXDEGRAD; }
