// Font records, window geometries and packed colours: conversions without the toolkit.
#include "framework/fontlet.h"

#include "framework/bounded.h"

#include <cctype>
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

FaceSource textfacesource(const char* face, const FaceAvailable& available)
{
    if (!face || !available) return FACE_FIXEDFAMILY;
    // The name the toolkit is asked about is always ended within the record's 256 bytes.
    char name[sizeof(_letter::face)];
    size_t n = 0;
    bool blank = true;
    for (; n + 1 < sizeof name && face[n] != '\0'; ++n) {
        name[n] = face[n];
        if (!isspace(static_cast<unsigned char>(face[n]))) blank = false;
    }
    name[n] = '\0';
    if (blank) return FACE_FIXEDFAMILY;
    return available(name) ? FACE_NAMED : FACE_FIXEDFAMILY;
}

int firstface(const char* const* faces, int n, const FaceAvailable& available)
{
    if (!faces || !available) return -1;
    for (int i = 0; i < n; ++i)
        if (faces[i] && faces[i][0] != '\0' && available(faces[i])) return i;
    return -1;
}
