// A drawing on a buffer of pixels in memory (red, green, blue a byte each, row by row): the
// structure picture's screen paints its tens of thousands of spheres and sticks here and hands
// the toolkit one image, where drawing each shape through the toolkit would take far longer.
// Texts are not rasterised: they are kept, in order, for a target with fonts (the screen's
// device context) to draw over the image.
#ifndef VELDRIX_OUTPUT_RASTERDRAWING_H
#define VELDRIX_OUTPUT_RASTERDRAWING_H

#include "output/drawing.h"

#include <string>
#include <vector>

class RasterDrawing : public NullDrawing {
public:
    // A white image of width x height pixels (at least 1 x 1).
    RasterDrawing(int width, int height);

    void line(double x1, double y1, double x2, double y2) override;
    void polyline(const double* x, const double* y, int n) override;
    void circle(double x, double y, double r, bool filled) override;
    void rect(double x, double y, double w, double h, bool filled) override;
    void text(double x, double y, const char* s, double angle, int align) override;
    void font(double s, bool bold) override;
    void pen(double width) override { pen_ = width; }
    void grey(double level) override { colour(level, level, level); }
    void colour(double r, double g, double b) override;

    // A text kept for the device that draws the image: where, what, and the font and colour
    // it was given.
    struct Text {
        double x, y, angle, size, rgb[3];
        int align;
        bool bold;
        std::string s;
    };
    // Draws the kept texts, in order, on d.
    void replaytexts(Drawing& d) const;

    int width() const { return w_; }
    int height() const { return h_; }
    unsigned char* pixels() { return px_.data(); }
    const std::vector<Text>& texts() const { return texts_; }

private:
    void span(int y, double x0, double x1);
    void dot(int x, int y);

    int w_, h_;
    std::vector<unsigned char> px_;
    std::vector<Text> texts_;
    unsigned char c_[3] = {0, 0, 0};
    double rgb_[3] = {0, 0, 0};
    double pen_ = 0.0;
    bool bold_ = false;
};

#endif
