// The drawing interface over the PostScript channel: every operation becomes lines of the page
// in progress (wxgen.psfile), through the primitives of output/psout.h and the prologue's
// one-letter procedures. Texts are PostScript strings with \, ( and ) escaped.
#ifndef VELDRIX_OUTPUT_PSDRAWING_H
#define VELDRIX_OUTPUT_PSDRAWING_H

#include "output/drawing.h"

class PsDrawing : public Drawing {
public:
    // fontname is the PostScript font of every text (a name that is no plain PostScript name
    // gives "Times-Roman"). With landscape set, the drawing is laid out with pageH as its
    // height and turned onto the page: the point (x, y) is written as (pageH - y, x) and every
    // text turns a quarter further clockwise.
    explicit PsDrawing(const char* fontname, bool landscape = false, int pageH = 0);

    void line(double x1, double y1, double x2, double y2) override;
    void polyline(const double* x, const double* y, int n) override;
    void circle(double x, double y, double r, bool filled) override;
    void rect(double x, double y, double w, double h, bool filled) override;
    void text(double x, double y, const char* s, double angle, int align) override;
    // From the character widths of the standard fonts (the page centres and right-aligns
    // texts itself, with the font it has).
    double textwidth(const char* s) override;
    double textheight() override;
    void font(double size, bool bold) override;
    void pen(double width) override;
    void grey(double level) override;
    void colour(double r, double g, double b) override;
    void dash(double on, double off) override;
    void solid() override;

private:
    void point(double x, double y, int& X, int& Y) const;

    char fontname_[64];
    bool landscape_;
    int pageH_;
    double size_ = 10.0;
};

// Writes the PostScript command head + "(" + text + ")" + tail, the text escaped, as one page
// line when it fits the line buffer, else over several lines continued inside the string, so
// that no text is cut whatever its length.
void psstringcommand(const char* head, const char* text, const char* tail);

#endif
