// Font records, window geometries and packed colours: the plain records the settings keep
// for fonts and windows, and their toolkit-free conversions.
#ifndef VELDRIX_FRAMEWORK_FONTLET_H
#define VELDRIX_FRAMEWORK_FONTLET_H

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

#endif
