// Font records, window geometries and packed colours: the plain records the settings keep
// for fonts and windows, and their toolkit-free conversions.
#ifndef VELDRIX_FRAMEWORK_FONTLET_H
#define VELDRIX_FRAMEWORK_FONTLET_H

#include <functional>

// A font description as the settings keep it. The toolkit font is built from it at the GUI edge.
struct _letter {
    int size;        // point size; may be stored negative, users take the absolute value
    int keep1;       // carried with the settings, no meaning of its own
    char face[256];  // X font face name
    int weight;      // above 50 means bold
    int italic;      // above 0 means italic
    int keep2;       // carried with the settings
    int keep3;       // carried with the settings
};

// A window rectangle in screen pixels; flag is written 0 when a window closes.
struct _winpos {
    int x;
    int y;
    int width;
    int height;
    int flag;
};

// Colours are packed as 0x00BBGGRR.
unsigned int rgb2cref(int r, int g, int b);
// Byte of a packed colour: 0 red, 1 green, 2 blue, 0 for any other which.
int cref2rgb(unsigned int c, int which);

// Makes the point size positive and at least 6. The int argument is not used.
void convertlet(_letter& rec, int);

// Maps face names of another platform to X font families, in place (the face holds 256 bytes).
void convertface(char* face, int fallback);

// Whether the machine has a face of that name; the toolkit answers it at the GUI edge.
using FaceAvailable = std::function<bool(const char* face)>;

// Where a font built from a record takes its face.
enum FaceSource {
    FACE_NAMED,        // the face the record names
    FACE_FIXEDFAMILY   // the toolkit's fixed-pitch family
};

// The face a text window's font uses: the record's face when the machine has it, else the
// fixed-pitch family, so that the columns of the listings still line up where the named face
// is not installed (a missing face would otherwise come out in a proportional one). A blank
// name is never looked up. The face holds at most 256 bytes; the scan stops there.
FaceSource textfacesource(const char* face, const FaceAvailable& available);

// Index of the first of the n faces that the machine has, or -1 when it has none of them.
int firstface(const char* const* faces, int n, const FaceAvailable& available);

#endif
