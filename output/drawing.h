// The drawing interface the pattern drawings are written against: the powder pattern and the
// precession photograph draw once through it, and its implementations put the strokes on a
// window, a printout or a raster file (output/gui/dcdrawing.h, a wx device context) or into
// the PostScript channel for pages and EPS files (output/psdrawing.h).
//
// Coordinates are device units of the target (pixels or PostScript dots), x to the right and
// y pointing down, as the screen and the PostScript page set-up both count them.
#ifndef VELDRIX_OUTPUT_DRAWING_H
#define VELDRIX_OUTPUT_DRAWING_H

#include <cstring>

// Horizontal placement of a text relative to its anchor point.
enum DrawAlign { DRAW_LEFT = 0, DRAW_CENTRE = 1, DRAW_RIGHT = 2 };

class Drawing {
public:
    virtual ~Drawing() = default;

    // One straight line segment.
    virtual void line(double x1, double y1, double x2, double y2) = 0;

    // An open polyline through n points (nothing for n < 2).
    virtual void polyline(const double* x, const double* y, int n) = 0;

    // A circle of radius r around x, y, outlined or filled with the current colour.
    virtual void circle(double x, double y, double r, bool filled) = 0;

    // An axis-parallel rectangle with corner x, y and size w, h, outlined or filled.
    virtual void rect(double x, double y, double w, double h, bool filled) = 0;

    // Text with its baseline starting (DRAW_LEFT), centred (DRAW_CENTRE) or ending
    // (DRAW_RIGHT) at x, y, turned counter-clockwise by angle degrees about that point.
    virtual void text(double x, double y, const char* s, double angle, int align) = 0;

    // Width and height of a text in the current font, in device units.
    virtual double textwidth(const char* s) = 0;
    virtual double textheight() = 0;

    // Font height in device units (the text's em size); bold when asked.
    virtual void font(double size, bool bold) = 0;

    // Face name of the fonts that follow (null or empty: the target's own face). A hint: a
    // target with fonts of its own (the PostScript page) keeps them.
    virtual void face(const char* name) { (void)name; }

    // Pen width in device units (0 the thinnest line the target draws).
    virtual void pen(double width) = 0;

    // Drawing colour as a grey level (0 black, 1 white) or as red, green, blue in 0..1.
    virtual void grey(double level) = 0;
    virtual void colour(double r, double g, double b) = 0;

    // Dashed lines (dash and gap lengths in device units) or solid lines again.
    virtual void dash(double on, double off) = 0;
    virtual void solid() = 0;
};

// A drawing that draws nothing and measures text as half the font size a character: layout
// outside a page, counting targets and test devices derive from it and override what they need.
class NullDrawing : public Drawing {
public:
    void line(double, double, double, double) override {}
    void polyline(const double*, const double*, int) override {}
    void circle(double, double, double, bool) override {}
    void rect(double, double, double, double, bool) override {}
    void text(double, double, const char*, double, int) override {}
    double textwidth(const char* s) override { return 0.5 * size * static_cast<double>(std::strlen(s)); }
    double textheight() override { return size; }
    void font(double s, bool) override { size = s; }
    void pen(double) override {}
    void grey(double) override {}
    void colour(double, double, double) override {}
    void dash(double, double) override {}
    void solid() override {}

protected:
    double size = 10.0;
};

#endif
