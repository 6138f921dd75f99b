// Font records, window geometries and packed colours: conversions without the toolkit.
#include "framework/fontlet.h"

#include "framework/bounded.h"

#include <cstdlib>
#include <cstring>

unsigned int rgb2cref(int r, int g, int b)
{
    // Components are not masked: callers pass 0 to 255.
    return static_cast<unsigned int>(r) + 256u * static_cast<unsigned int>(g)
        + 65536u * static_cast<unsigned int>(b);
}

int cref2rgb(unsigned int c, int which)
{
    if (which < 0 || which > 2) return 0;
    return static_cast<int>((c >> (8 * which)) & 0xffu);
}

void convertlet(_letter& rec, int)
{
    int s = rec.size < 0 ? -rec.size : rec.size;
    rec.size = s < 6 ? 6 : s;
}

void convertface(char* face, int fallback)
{
    // Face names of the other platform's settings map onto X font families.
    struct Map { const char* contains; const char* family; };
    static const Map maps[] = {
        {"Times New Roman", "times"},
        {"Courier New", "courier"},
        {"Arial", "helvetica"},
    };
    if (face[0] == '\0') {
        copystr(face, sizeof(_letter::face), fallback == 0 ? "times" : "courier");
        return;
    }
    for (const Map& m : maps) {
        if (strstr(face, m.contains)) {
            copystr(face, sizeof(_letter::face), m.family);
            return;
        }
    }
}
