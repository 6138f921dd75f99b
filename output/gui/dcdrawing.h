// The drawing interface on a toolkit device context: the pattern windows, the toolkit
// printout and raster files draw through it.
//
// A large cell's pattern draws tens of thousands of bars and marks on a few hundred columns
// of pixels and a curve of as many points: the device is spared the strokes that add no
// pixel. With a solid pen (round ends and joins, as the toolkit's pens have) the vertical
// lines drawn in one colour and width are gathered and each column's overlapping ones drawn
// as one line when the pen changes or the drawing ends, and a polyline's run of points in one
// column (or one row) is drawn through its first, lowest, highest and last points only: the
// pen covers the same pixels either way.
#ifndef VELDRIX_OUTPUT_GUI_DCDRAWING_H
#define VELDRIX_OUTPUT_GUI_DCDRAWING_H

#include "output/drawing.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <vector>

class DcDrawing : public Drawing {
public:
    // Draws on dc (not owned), which must outlive the drawing. Device units are the device
    // context's own; a font of size s is s device units high (em), whatever the device's
    // resolution.
    explicit DcDrawing(wxDC& dc);
    // Leaves the device context with a plain black pen: the dashed pen refers to this object.
    ~DcDrawing() override;

    void line(double x1, double y1, double x2, double y2) override;
    void polyline(const double* x, const double* y, int n) override;
    void circle(double x, double y, double r, bool filled) override;
    void rect(double x, double y, double w, double h, bool filled) override;
    void text(double x, double y, const char* s, double angle, int align) override;
    double textwidth(const char* s) override;
    double textheight() override;
    void font(double size, bool bold) override;
    void face(const char* name) override;
    void pen(double width) override;
    void grey(double level) override;
    void colour(double r, double g, double b) override;
    void dash(double on, double off) override;
    void solid() override;

private:
    void applypen();
    // Draws the gathered vertical lines, overlapping ones of a column as one.
    void flush();
    void applyfont();
    // Width of one character in the current font, measured once per font.
    double charwidth(unsigned char c);

    wxDC& dc_;
    wxColour colour_;
    int width_ = 1;
    bool dashed_ = false;
    wxDash dashes_[2];
    double size_ = 10.0;
    bool bold_ = false;
    wxString face_;
    bool fontdirty_ = true;
    // Metrics of the current font: the pattern labels are many short texts of few characters.
    double ascent_ = 0.0;
    double height_ = 0.0;
    double widths_[128];
    // Vertical lines waiting: column, top and bottom, pixels.
    struct Vertical {
        int x, y1, y2;
    };
    std::vector<Vertical> verticals_;
};

#endif
