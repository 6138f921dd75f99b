// The drawing interface over the PostScript channel (see psdrawing.h).
#include "output/psdrawing.h"

#include "framework/bounded.h"
#include "framework/wxgen.h"
#include "output/psout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Advance widths of the printable ASCII characters (space to tilde) in thousandths of an em,
// as the standard PostScript fonts Times-Roman and Helvetica have them.
const short TIMES_WIDTHS[95] = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278,   // space to /
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,   // 0 to ?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,   // @ to O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,   // P to _
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,   // ` to o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};       // p to ~
const short HELVETICA_WIDTHS[95] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

// Longest page line: the line buffer holds 127 characters.
const size_t LINEMAX = sizeof(wxgen.psline) - 1;

void putline(const std::string& s)
{
    psline("%s", s.c_str());
    psopt();
}

// A font name that PostScript takes as one name: letters, digits and - _ . only.
bool plainname(const char* s)
{
    if (!s || !*s || strnlen(s, 49) > 48) return false;
    for (const char* p = s; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!(isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    }
    return true;
}

// The escaped form of each character of a text: \ ( ) preceded by a backslash, bytes outside
// printable ASCII as octal escapes, so that the page stays 7-bit text.
std::vector<std::string> escapedpieces(const char* s)
{
    std::vector<std::string> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        char buf[8];
        if (*p == '\\' || *p == '(' || *p == ')') snprintf(buf, sizeof buf, "\\%c", *p);
        else if (*p < 32 || *p > 126) snprintf(buf, sizeof buf, "\\%03o", *p);
        else snprintf(buf, sizeof buf, "%c", *p);
        out.push_back(buf);
    }
    return out;
}

} // namespace

void psstringcommand(const char* head, const char* text, const char* tail)
{
    std::string line = head ? head : "";
    line += "(";
    const std::string close = std::string(")") + (tail ? tail : "");
    for (const std::string& piece : escapedpieces(text ? text : "")) {
        // Leave room for the continuation backslash; a backslash before the line feed inside
        // a string joins the lines without adding a character.
        if (line.size() + piece.size() + 1 > LINEMAX) {
            putline(line + "\\");
            line.clear();
        }
        line += piece;
    }
    if (line.size() + close.size() > LINEMAX) {
        putline(line + "\\");
        line.clear();
    }
    putline(line + close);
}

PsDrawing::PsDrawing(const char* fontname, bool landscape, int pageH) : landscape_(landscape), pageH_(pageH)
{
    copystr(fontname_, sizeof fontname_, plainname(fontname) ? fontname : "Times-Roman");
}

void PsDrawing::point(double x, double y, int& X, int& Y) const
{
    if (landscape_) {
        X = psround(pageH_ - y);
        Y = psround(x);
    } else {
        X = psround(x);
        Y = psround(y);
    }
}

void PsDrawing::line(double x1, double y1, double x2, double y2)
{
    int X, Y;
    point(x1, y1, X, Y);
    psmoveto(X, Y);
    point(x2, y2, X, Y);
    pslineto(X, Y);
    psstroke();
}

void PsDrawing::polyline(const double* x, const double* y, int n)
{
    if (!x || !y || n < 2) return;
    int X, Y, lx, ly;
    point(x[0], y[0], lx, ly);
    psmoveto(lx, ly);
    for (int i = 1; i < n; ++i) {
        point(x[i], y[i], X, Y);
        if (X == lx && Y == ly && i + 1 < n) continue;   // the same dot again adds nothing
        pslineto(X, Y);
        lx = X;
        ly = Y;
    }
    psstroke();
}

void PsDrawing::circle(double x, double y, double r, bool filled)
{
    int X, Y;
    point(x, y, X, Y);
    psnewpath();
    psline("%5d %5d %5d 0 360 a", X, Y, psround(std::fabs(r)));
    psopt();
    if (filled) psfill();
    else psstroke();
}

void PsDrawing::rect(double x, double y, double w, double h, bool filled)
{
    const double xs[4] = {x, x + w, x + w, x};
    const double ys[4] = {y, y, y + h, y + h};
    int X, Y;
    psnewpath();
    point(xs[0], ys[0], X, Y);
    psmoveto(X, Y);
    for (int i = 1; i < 4; ++i) {
        point(xs[i], ys[i], X, Y);
        pslineto(X, Y);
    }
    psclosepath();
    if (filled) psfill();
    else psstroke();
}

void PsDrawing::text(double x, double y, const char* s, double angle, int align)
{
    if (!s) return;
    int X, Y;
    point(x, y, X, Y);
    psmoveto(X, Y);
    // The page runs y downwards: flip to upright text, turn, show, and undo both.
    if (landscape_) angle -= 90.0;
    char head[64], tail[96];
    const float a = static_cast<float>(angle);
    if (a != 0.0f) snprintf(head, sizeof head, "1 -1 scale %g rotate ", static_cast<double>(a));
    else snprintf(head, sizeof head, "1 -1 scale ");
    const char* shift = align == DRAW_CENTRE ? " dup stringwidth pop 2 div neg 0 rmoveto"
                        : align == DRAW_RIGHT ? " dup stringwidth pop neg 0 rmoveto"
                                              : "";
    if (a != 0.0f) snprintf(tail, sizeof tail, "%s show %g rotate 1 -1 scale ", shift, static_cast<double>(-a));
    else snprintf(tail, sizeof tail, "%s show 1 -1 scale ", shift);
    psstringcommand(head, s, tail);
}

double PsDrawing::textwidth(const char* s)
{
    // The page measures its texts only when it shows them; the widths of the standard fonts'
    // characters (thousandths of an em) stand in for that here. A face of another family is
    // taken as wide as the wider of Times and Helvetica, so that a text said to fit does.
    const bool courier = strncmp(fontname_, "Courier", 7) == 0;
    const bool times = strncmp(fontname_, "Times", 5) == 0;
    const bool helvetica = strncmp(fontname_, "Helvetica", 9) == 0;
    double w = 0.0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : ""); *p; ++p) {
        if (courier) {
            w += 600;
        } else if (*p < 32 || *p > 126) {
            w += 600;
        } else {
            const int t = TIMES_WIDTHS[*p - 32], h = HELVETICA_WIDTHS[*p - 32];
            w += times ? t : helvetica ? h : std::max(t, h);
        }
    }
    return w * size_ / 1000.0;
}

double PsDrawing::textheight() { return size_; }

void PsDrawing::font(double size, bool bold)
{
    size_ = std::fabs(size);
    char name[72];
    copystr(name, sizeof name, fontname_);
    if (bold) {
        // The bold member of the standard families.
        const size_t n = strlen(name);
        if (n > 6 && strcmp(name + n - 6, "-Roman") == 0) copystr(name + n - 6, sizeof name - (n - 6), "-Bold");
        else if (!strchr(name, '-')) snprintf(name, sizeof name, "%s-Bold", fontname_);
    }
    psline("/%s findfont %f scalefont setfont", name, static_cast<double>(static_cast<float>(size_)));
    psopt();
}

void PsDrawing::pen(double width)
{
    double w = width < 0.0 ? 0.0 : width;
    pssetlw(w);
}

void PsDrawing::grey(double level) { pssetgray(level); }

void PsDrawing::colour(double r, double g, double b)
{
    double* c = wxgen.outset.psrgb;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    pssetrgb();
}

void PsDrawing::dash(double on, double off)
{
    const float a = static_cast<float>(std::fabs(on)), b = static_cast<float>(std::fabs(off));
    if (a == b) psline("[%g] 0 setdash", static_cast<double>(a));
    else psline("[%g %g] 0 setdash", static_cast<double>(a), static_cast<double>(b));
    psopt();
}

void PsDrawing::solid()
{
    psline("[] 0 setdash");
    psopt();
}
