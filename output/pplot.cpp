// The plotter description file PPLOT and the plotter settings decisions (see pplot.h).
#include "output/pplot.h"

#include "framework/bounded.h"
#include "framework/textutil.h"   // makerootpath
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "framework/regularfile.h"   // openregular

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one whole line ending in LF, CR, CR LF or LF CR; false at the end of the file when
// nothing was read.
bool readline(FILE* f, std::string& line)
{
    // Clears first, so a blank line returns true with an empty string and still counts as a line;
    // false is kept for the end of the file.
    line.clear();
    int c = std::getc(f);
    if (c == EOF) return false;
    while (c != EOF && c != '\n' && c != '\r') {
        line.push_back(static_cast<char>(c));
        c = std::getc(f);
    }
    if (c != EOF) {
        // Looks one character ahead to take a two-character line end as one. In "A\n\nB" the
        // second LF is no partner of the first, so it goes back and the blank line is counted; in
        // "A\r\nB" the LF is swallowed.
        const int next = std::getc(f);
        if (next != EOF && !((c == '\n' && next == '\r') || (c == '\r' && next == '\n'))) std::ungetc(next, f);
    }
    return true;
}

// Splits at white space, so a value can hold no blank, and a blank line gives an empty vector that
// the size checks in readpplot refuse.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> t;
    std::istringstream in(line);
    std::string w;
    while (in >> w) t.push_back(w);
    return t;
}

bool toreal(const std::string& s, double& v)
{
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    // The whole word must be a number: "12x" stops at the x and is refused. v is written only on
    // success.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE) return false;
    v = d;
    return true;
}

bool toint(const std::string& s, int& v)
{
    char* end = nullptr;
    errno = 0;
    const long l = std::strtol(s.c_str(), &end, 10);
    // Where long is 64 bits wide, strtol takes 3000000000 without ERANGE, so the explicit limits
    // keep the cast to int from changing the value. -2147483648 is refused too.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || l < -2147483647L || l > 2147483647L) return false;
    v = static_cast<int>(l);
    return true;
}

void error(const char* text) { ui().message(text, "Error"); }

// The plotter's command strings, copied between the settings and the commands dialog's
// values (fields of the same names), each cut to its destination field.
template <class To, class From> void copycommands(To& to, const From& from)
{
    // One template serves both ppcommopen and ppcommok, so a command added here travels both ways,
    // provided both structs name the field alike.
    copystr(to.penup, from.penup);
    copystr(to.pendown, from.pendown);
    copystr(to.raise, from.raise);
    copystr(to.penspeed, from.penspeed);
    copystr(to.change, from.change);
    copystr(to.start, from.start);
    copystr(to.end, from.end);
    copystr(to.term, from.term);
}

}  // namespace

int ppmodelof(const _plotset& p)
{
    // Tested before the name because getpltr clears only the pen type for No plotter: a
    // description still named "HP7475A" must then count as PP_NONE.
    if (p.pentype == 0) return PP_NONE;
    if (std::strcmp(p.model, "HP7475A") == 0 || std::strcmp(p.model, "HPGL") == 0) return PP_HPGL;
    if (std::strcmp(p.model, "APPLE410") == 0) return PP_APPLE;
    if (std::strcmp(p.model, "COMREX") == 0) return PP_COMREX;
    return PP_OTHER;
}

int readpplot(FILE* f, int model, _plotset& p)
{
    // Refuses PP_OTHER and PP_NONE, which have no record in the file.
    if (model < 0 || model > PP_COMREX) return PPLOT_READERR;
    std::string line;
    for (int i = 0; i < 5 * model; ++i)
        if (!readline(f, line)) return PPLOT_READERR;
    for (int n = 1; n <= 5; ++n) {
        if (!readline(f, line)) return PPLOT_READERR;
        const std::vector<std::string> t = tokens(line);
        switch (n) {
        case 1:
            if (t.empty()) return PPLOT_READERR;
            copystr(p.model, t[0].c_str());
            break;
        case 2: {
            double cx, cy, upi;
            // Converts into locals first, so a line with one bad number changes none of its
            // fields.
            if (t.size() < 3 || !toreal(t[0], cx) || !toreal(t[1], cy) || !toreal(t[2], upi)) return PPLOT_READERR;
            p.centrex = cx;
            p.centrey = cy;
            p.upi = upi;
            break;
        }
        case 3: {
            double fx, fy;
            if (t.size() < 2 || !toreal(t[0], fx) || !toreal(t[1], fy)) return PPLOT_READERR;
            p.finishx = fx;
            p.finishy = fy;
            break;
        }
        case 4: {
            int pen;
            // The file's order differs from that of copycommands: term comes fourth, before raise.
            // Further words on the line are ignored.
            if (t.size() < 7 || !toint(t[0], pen)) return PPLOT_READERR;
            p.pentype = pen;
            copystr(p.penup, t[1].c_str());
            copystr(p.pendown, t[2].c_str());
            copystr(p.term, t[3].c_str());
            copystr(p.raise, t[4].c_str());
            copystr(p.penspeed, t[5].c_str());
            copystr(p.change, t[6].c_str());
            break;
        }
        case 5:
            if (t.size() < 2) return PPLOT_READERR;
            copystr(p.start, t[0].c_str());
            copystr(p.end, t[1].c_str());
            break;
        }
    }
    return PPLOT_OK;
}

void getpltr(int chosen)
{
    _plotset& p = wxgen.plotset;
    // Compares with the choice that ppsetopen derived or an earlier call loaded.
    if (chosen == p.modelchoice) return;
    if (chosen == PP_NONE) {
        p.modelchoice = PP_NONE;
        p.pentype = 0;
        return;
    }
    char path[WXGEN_PATHLEN + 8];
    makerootpath(path, "PPLOT");
    FILE* f = openregular(path, "r");
    if (!f) {
        error("Error opening PPLOT");
        return;
    }
    const int rc = chosen == PP_OTHER ? PPLOT_READERR : readpplot(f, chosen, p);
    // Closed before the result is tested, so the failure path leaves no open file.
    std::fclose(f);
    if (rc != PPLOT_OK) {
        error("Error reading PPLOT");
        return;
    }
    p.modelchoice = chosen;
}

void ppsetopen(PpsetDlg& d)
{
    _plotset& p = wxgen.plotset;
    // Sets the value getpltr compares with, so asking for the model already described reads no
    // file.
    p.modelchoice = ppmodelof(p);
    d.border = p.border;
    copystr(d.name, p.model);
    d.pennum = p.pennum;
    d.speed = p.speed;
    d.model = p.modelchoice;
    d.penmode = p.penmode;
}

void ppsetok(const PpsetDlg& d)
{
    _plotset& p = wxgen.plotset;
    p.border = d.border;
    p.pennum = d.pennum;
    p.speed = d.speed;
    p.penmode = d.penmode;
    // A listed model stores no name here; its name comes from the record that readpplot loads.
    if (d.model == PP_NONE) {
        p.pentype = 0;
        copystr(p.model, "None");
    } else if (d.model == PP_OTHER) {
        copystr(p.model, d.name);
    }
}

void ppcommopen(PpcommDlg& d)
{
    const _plotset& p = wxgen.plotset;
    copycommands(d, p);
    d.penitem = p.pentype - 1;
    // The dialog shows full extents while the settings keep the centre: a centre of 5000 opens as
    // 10000, and ppcommok halves it back.
    d.maxx = 2 * p.centrex;
    d.finishx = p.finishx;
    d.maxy = 2 * p.centrey;
    d.finishy = p.finishy;
    d.upi = p.upi;
}

void ppcommok(const PpcommDlg& d)
{
    _plotset& p = wxgen.plotset;
    copycommands(p, d);
    // Any item other than 1 stores pen type 1, so OK never leaves pen type 0, the mark of No
    // plotter.
    p.pentype = d.penitem == 1 ? 2 : 1;
    p.centrex = d.maxx / 2;
    p.finishx = d.finishx;
    p.centrey = d.maxy / 2;
    p.finishy = d.finishy;
    p.upi = d.upi;
}
