// The powder pattern's heading and the page scale that fits it and the frame: the three heading
// lines, their shorter forms and extra lines where a frame is narrow, the scale at which the
// whole page shrinks, and the frames too small for legible text (see powderplot.h).
#include "diffraction/powderplot.h"

#include "diffraction/powderplotstore.h"
#include "framework/angles.h"   // todegrees
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "output/drawing.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // groupname

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace powderdetail;

void powderheadinglines(char (&head)[3][200], const _symm& r)
{
    fieldtext(head[0], sizeof head[0], bc.title, sizeof bc.title);
    if (nwaves() > 1)
        snprintf(head[1], sizeof head[1], "Lambda(1): %8.5f  Lambda(2): %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1,
                 bc.lambda2, bc.vscale, bc.fwhm);
    else
        snprintf(head[1], sizeof head[1], "Lambda: %8.5f  Magnif: %5.1f  FWHM: %6.3f", bc.lambda1, bc.vscale, bc.fwhm);
    const std::string group = groupname(r);
    char hm[48];
    fieldtext(hm, sizeof hm, group.c_str(), group.size() + 1);
    snprintf(head[2], sizeof head[2], "Space grp: %s  Direct cell: %9.4f %9.4f %9.4f %7.2f %7.2f %7.2f", hm, r.cell[0],
             r.cell[1], r.cell[2], todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
}

bool powderholdsframe(Drawing& d, int W, int H, double dpi, int e, double scale)
{
    const PowderLayout L = powderlayout(W, H, dpi, e, scale);
    if (L.y0 - L.top < 5 * L.F) return false;
    // The numbered degrees stand apart, the widest of them and half a line between two.
    d.font(L.F, false);
    const int step = powdertickstep(L.tmin, L.tmax);
    char num[8];
    snprintf(num, sizeof num, "%d", std::min(179, static_cast<int>(std::floor(L.tmax + 0.1)) / step * step));
    return L.xsc > 0.0 && step * L.xsc >= d.textwidth(num) + 0.5 * L.F && W - L.x0 - L.m > 0;
}

int powderheadingfit(Drawing& d, const char* line, double room)
{
    const int n = static_cast<int>(strnlen(line, 4096));
    if (d.textwidth(line) <= room) return n;
    // Word by word: the longest start that ends before a blank and fits.
    std::string part;
    int best = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < n && line[i] != ' ') continue;
        if (line[i - 1] == ' ') continue;
        part.assign(line, static_cast<size_t>(i));
        if (d.textwidth(part.c_str()) > room) break;
        best = i;
    }
    return best;
}

void powderheadingkeep(Drawing& d, char* line, size_t size, double room)
{
    if (size == 0 || d.textwidth(line) <= room) return;
    // The padding of the number formats first: one blank between two fields.
    std::string s;
    for (const char* p = line; *p; ++p)
        if (*p != ' ' || (!s.empty() && s.back() != ' ')) s.push_back(*p);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    static const char* const shorter[][2] = {{"Space grp:", "SG:"}, {"Direct cell:", "Cell:"}};
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            for (const auto& w : shorter) {
                const size_t at = s.find(w[0]);
                if (at != std::string::npos) s.replace(at, strlen(w[0]), w[1]);
            }
        if (d.textwidth(s.c_str()) <= room) {
            snprintf(line, size, "%s", s.c_str());
            return;
        }
    }
    // Still too wide: the words that fit, and a mark that the line goes on.
    static const char more[] = " ...";
    const double left = room - d.textwidth(more);
    const int n = left > 0.0 ? powderheadingfit(d, s.c_str(), left) : 0;
    snprintf(line, size, "%.*s%s", n, s.c_str(), n > 0 ? more : "");
}

void powderheadingshort(char (&line)[200], const _symm& r)
{
    const std::string group = groupname(r);
    char hm[48];
    fieldtext(hm, sizeof hm, group.c_str(), group.size() + 1);
    snprintf(line, sizeof line, "SG: %s Cell: %.3f %.3f %.3f %.2f %.2f %.2f", hm, r.cell[0], r.cell[1], r.cell[2],
             todegrees(r.cell[3]), todegrees(r.cell[4]), todegrees(r.cell[5]));
}

namespace {

// A heading line as powderheadingkeep leaves it for room: whether it keeps every value.
bool headingkept(Drawing& d, const char* line, double room, std::string& out)
{
    char buf[200];
    snprintf(buf, sizeof buf, "%s", line);
    powderheadingkeep(d, buf, sizeof buf, room);
    out = buf;
    const size_t n = out.size();
    const bool cut = n >= 4 && out.compare(n - 4, 4, " ...") == 0 && strstr(line, " ...") == nullptr;
    return !cut && !(out.empty() && line[0] != '\0');
}

// A heading line split into lines no wider than room: single blanks between its fields, the
// shorter words, and a break only before a word that names a value (one ending in a colon) or
// between two numbers with decimals, so that no symbol is split. False where a part between two
// such breaks is itself too wide.
bool headingwrap(Drawing& d, const char* line, double room, std::vector<std::string>& out)
{
    std::vector<std::string> words;
    std::string w;
    for (const char* p = line;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (!*p) break;
        } else {
            w.push_back(*p);
        }
    }
    static const char* const shorter[][2] = {{"Space", ""}, {"grp:", "SG:"}, {"Direct", ""}, {"cell:", "Cell:"}};
    std::vector<std::string> kept;
    for (const std::string& v : words) {
        std::string u = v;
        for (const auto& sw : shorter)
            if (u == sw[0]) u = sw[1];
        if (!u.empty()) kept.push_back(u);
    }
    auto number = [](const std::string& v) {
        return v.find('.') != std::string::npos && v.find_first_not_of("-0123456789.") == std::string::npos;
    };
    // The parts between breaks.
    std::vector<std::string> parts;
    for (size_t i = 0; i < kept.size(); ++i) {
        const bool brk = i > 0 && (kept[i].back() == ':' || (number(kept[i - 1]) && number(kept[i])));
        if (parts.empty() || brk) parts.push_back(kept[i]);
        else parts.back() += " " + kept[i];
    }
    std::vector<std::string> lines;
    for (const std::string& part : parts) {
        if (d.textwidth(part.c_str()) > room) return false;
        if (!lines.empty() && d.textwidth((lines.back() + " " + part).c_str()) <= room) lines.back() += " " + part;
        else lines.push_back(part);
    }
    out = lines;
    return true;
}

} // namespace

std::vector<std::string> powderheadingfitlines(Drawing& d, const char (&head)[3][200], const char* shortcell,
                                               double room, int maxlines)
{
    std::vector<std::string> cut(3), out;
    bool whole[3];
    for (int i = 0; i < 3; ++i) whole[i] = headingkept(d, head[i], room, cut[i]);
    // The title is free text: cut where it must be. The values of the other two lines are kept
    // on more lines where a line alone cannot hold them.
    std::vector<std::string> lines[3];
    for (int i = 0; i < 3; ++i) lines[i] = {cut[i]};
    int count = 3;
    for (int i = 1; i < 3; ++i) {
        if (whole[i]) continue;
        std::string s;
        if (i == 2 && shortcell && headingkept(d, shortcell, room, s)) {
            lines[i] = {s};
            continue;
        }
        std::vector<std::string> split;
        if (!headingwrap(d, head[i], room, split) && !(i == 2 && shortcell && headingwrap(d, shortcell, room, split)))
            continue;
        if (count - 1 + static_cast<int>(split.size()) > maxlines) continue;
        count += static_cast<int>(split.size()) - 1;
        lines[i] = split;
    }
    for (const auto& l : lines) out.insert(out.end(), l.begin(), l.end());
    return out;
}

PowderLayout powderpagelayout(Drawing& d, int W, int H, double dpi, int e, const char* face,
                              std::vector<std::string>* lines)
{
    // The settings' corrections first: the heading shows the corrected values.
    powderlayout(W, H, dpi, e);
    const _symm& r = symm[currentrec()];
    char head[3][200], shortcell[200];
    powderheadinglines(head, r);
    powderheadingshort(shortcell, r);
    const char* const headlines[3] = {head[0], head[1], head[2]};
    const double scale = powderpagescale(d, W, H, dpi, e, headlines, 3, face);
    PowderLayout L = powderlayout(W, H, dpi, e, scale);
    d.face(face);
    d.font(L.F, false);
    std::vector<std::string> fitted = powderheadingfitlines(d, head, shortcell, W - L.x0 - L.m, 5);
    const int extra = static_cast<int>(fitted.size()) - 3;
    if (extra > 0 && L.y0 - L.top - extra * L.F < 3 * L.F) {
        // No room for more lines: the lines cut, each marked.
        fitted.clear();
        for (int i = 0; i < 3; ++i) {
            std::string s;
            headingkept(d, head[i], W - L.x0 - L.m, s);
            fitted.push_back(s);
        }
    } else if (extra > 0) {
        L.top += extra * L.F;
        L.ysc = 0.9 * (L.y0 - L.top);
    }
    if (lines) *lines = fitted;
    return L;
}


double powderpagescale(Drawing& d, int W, int H, double dpi, int e, const char* const* lines, int n,
                       const char* face)
{
    d.face(face);
    const PowderLayout L1 = powderlayout(W, H, dpi, e, 1.0);
    // The scale at which the text line is one device unit high, and the one at which it is as
    // high as text that can be read: the page shrinks no further than that where the frame
    // holds the pattern's frame and scale at that size, and the heading's words that do not
    // fit are then left out (powderheadingfit).
    double smin = std::min(1.0, 1.0001 * 72.0 / (L1.pt * L1.dpi));
    const double sread = std::min(1.0, 1.0001 * POWDER_READTEXT * 72.0 / (L1.pt * L1.dpi));
    if (powderholdsframe(d, W, H, dpi, e, sread)) smin = sread;
    double s = 1.0;
    for (int round = 0; round < 8; ++round) {
        const PowderLayout L = powderlayout(W, H, dpi, e, s);
        d.font(L.F, false);
        double wide = 0.0;
        for (int i = 0; i < n; ++i)
            if (lines[i]) wide = std::max(wide, d.textwidth(lines[i]));
        const double room = W - L.x0 - L.m, tall = L.y0 - L.top;
        const bool fits = wide <= room && tall >= 5.0 * L.F;
        if (fits) break;
        // Both needs grow in proportion to the scale, the offsets with it: the widths and
        // offsets at this scale, taken per unit of scale, give the next estimate; measuring
        // again corrects for the truncation of the sizes and the device's own widths.
        double next = s;
        if (wide > room) next = std::min(next, W / ((wide + L.x0 + L.m) / s));
        if (tall < 5.0 * L.F) next = std::min(next, (H + e) / ((H + e - tall + 5.0 * L.F) / s));
        next = std::min(next * 0.995, s * 0.995);
        s = std::max(smin, next);
        if (s <= smin) break;
    }
    return s;
}

const char POWDER_SMALLFRAME[] =
    "The frame is too small for the powder pattern: its text would be less than 4 dots high. Make the frame larger.";

namespace {

// The text line height, in device units, of the pattern in a W x H frame at dpi.
int powdertextheight(int W, int H, double dpi)
{
    const _symm& r = symm[currentrec()];
    char head[3][200];
    std::unique_ptr<_bc> saved(new _bc(bc));
    powderlayout(W, H, dpi, 0);   // the settings' corrections, undone below
    powderheadinglines(head, r);
    const char* const lines[3] = {head[0], head[1], head[2]};
    NullDrawing d;
    const double s = powderpagescale(d, W, H, dpi, 0, lines, 3, nullptr);
    const int F = powderlayout(W, H, dpi, 0, s).F;
    bc = *saved;
    return F;
}

} // namespace

int powderframeshort(int W, int H, double dpi) { return powderframeshort(W, H, dpi, POWDER_MINTEXT); }

int powderframeshort(int W, int H, double dpi, int least)
{
    if (powdertextheight(W, H, dpi) >= least) return 0;
    // The side that serves when it alone grows the least (by 2, 4, ... 16 times).
    for (int k = 2; k <= 16; k *= 2) {
        const bool wider = W <= INT_MAX / k && powdertextheight(k * W, H, dpi) >= least;
        const bool taller = H <= INT_MAX / k && powdertextheight(W, k * H, dpi) >= least;
        if (wider || taller) return wider ? 1 : 2;
    }
    return 1;
}

const char POWDER_UNREADABLE[] =
    "The powder pattern's text would be too small to read in this frame: it would be less than 6 dots high. Make "
    "the frame larger.";

const char* powderframerefusal(int W, int H, double dpi, int& side)
{
    side = powderframeshort(W, H, dpi, POWDER_MINTEXT);
    if (side != 0) return POWDER_SMALLFRAME;
    side = powderframeshort(W, H, dpi, POWDER_READTEXT);
    return side != 0 ? POWDER_UNREADABLE : nullptr;
}

bool powderframefits(int W, int H, double dpi)
{
    if (powdertextheight(W, H, dpi) >= POWDER_MINTEXT) return true;
    ui().message(POWDER_SMALLFRAME, "Error");
    return false;
}
