// ICSD import: the shared reading rules, recognition of the file's layout from its header
// lines, the entry list and chooser, and the hand-over to the layout's reader.
#include "readers/icsd.h"

#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // xgets, strnicmp
#include "framework/ui.h"
#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace icsd {

bool readline(std::string& line)
{
    char buf[128];
    if (!limpfile || !xgets(buf, sizeof buf, limpfile)) return false;
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

bool at(const std::string& line, size_t col, const char* key)
{
    const size_t n = strlen(key);
    if (col < 1 || line.size() < col - 1 + n) return false;
    return strnicmp(line.c_str() + col - 1, key, static_cast<unsigned>(n)) == 0;
}

bool blank(const std::string& line, size_t from, size_t to)
{
    if (line.size() < to) return false;
    for (size_t c = from; c <= to; ++c)
        if (line[c - 1] != ' ') return false;
    return true;
}

std::string cols(const std::string& line, size_t col, size_t len)
{
    if (col < 1 || col > line.size()) return std::string();
    // A column range that ends inside a UTF-8 character ends before it.
    return len == std::string::npos ? line.substr(col - 1) : cutspan(line.substr(col - 1), len);
}

std::string nospace(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!isspace(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

std::string cutbracket(const std::string& s)
{
    const size_t p = s.find('(');
    return p == std::string::npos ? s : s.substr(0, p);
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t b = i;
        while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

int codenumber(const std::string& line)
{
    const size_t p = line.find("Code");
    if (p == std::string::npos) return 0;
    int n = 0;
    return mysscanf(line.c_str() + p + 4, " %d", &n) == 1 ? n : 0;
}

bool number(const std::string& s, double& v)
{
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // Only decimal numbers: no hexadecimal, infinities or NaN.
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (!isdigit(static_cast<unsigned char>(*q)) && !(*q == '.' && isdigit(static_cast<unsigned char>(q[1]))))
        return false;
    char* end = nullptr;
    const double d = strtod(p, &end);
    // An overflowing value is a number too: the back-end refuses it.
    if (end == p) return false;
    v = d;
    return true;
}

namespace {

struct Fraction {
    const char* text;
    double value;
};

// The twelve-decimal values are the layout's own, not the full quotients.
const Fraction fractions[] = {
    {"1/2", 0.5},  {"1/3", 0.333333333333}, {"2/3", 0.666666666667}, {"1/4", 0.25},
    {"3/4", 0.75}, {"1/8", 0.125},          {"3/8", 0.375},          {"5/8", 0.625},
    {"7/8", 0.875}, {"1/6", 0.166666666667}, {"5/6", 0.833333333333},
};

}  // namespace

bool coord(const std::string& word, double& v)
{
    const std::string w = cutbracket(word);
    for (const Fraction& f : fractions)
        if (w.compare(0, 3, f.text) == 0) {
            v = f.value;
            return true;
        }
    if (number(w, v)) return true;
    ui().message("Error reading fractional coordinate line", "Error");
    return false;
}

bool cellvalue(const std::string& text, double& v)
{
    if (number(cutbracket(text), v)) return true;
    ui().message("Error reading cell parameter", "Error");
    return false;
}

Selection::Step Selection::step(bool header, bool wanted)
{
    if (chosen) {
        if (header && wanted) {
            started = true;
            chosen = false;
        }
        return skip;
    }
    if (!header) return read;
    if (started) return stop;
    started = true;
    return read;
}

bool Once::again(Record r)
{
    if (!(seen & r)) {
        seen |= r;
        return false;
    }
    unreadentry();
    return true;
}

void unreadentry() { ui().message("An entry without a readable header follows: it is not read", "Warning"); }

Selection::Step collstep(Selection& selection, const std::string& line, int entry)
{
    const bool header = at(line, 2, "COL");
    return selection.step(header, header && codenumber(line) == entry);
}

void cellcard(_lsymm& s, const std::string& line, bool equals)
{
    const std::vector<std::string> w = words(cols(line, 2));
    if (w.size() < 7) {
        ui().message("Error reading CELL line", "Error");
        return;
    }
    double v[6];
    bool ok = true;
    for (int k = 0; k < 6 && ok; ++k) {
        const std::string& word = w[1 + k];
        std::string text;
        if (equals) {
            const size_t eq = word.find('=');
            text = eq == std::string::npos ? word : word.substr(eq + 1);
        } else {
            text = word.size() > 2 ? word.substr(2) : std::string();
        }
        ok = cellvalue(text, v[k]);
        if (ok) (k < 3 ? s.cell[k] : s.angle[k - 3]) = v[k];
    }
    if (ok) setcell(s, v);
}

_lsymm newsummary()
{
    _lsymm sum{};
    sum.acentric = 1;
    return sum;
}

void rowatom(const std::string& label, const std::string& element, int number, const char* wy, const char* xs,
             const char* ys, const char* zs, double ox, double sof)
{
    _impat a = newatom();
    if (!coord(xs, a.at.xyz[0]) || !coord(ys, a.at.xyz[1]) || !coord(zs, a.at.xyz[2])) return;
    copystr(a.at.wyck, wy);
    a.at.sub[0].charge = ox;
    a.at.sub[0].sof = sof;
    handatom(a, label, element, number);
}

void setcell(_lsymm& s, const double v[6])
{
    for (int k = 0; k < 3; ++k) {
        s.cell[k] = v[k];
        s.angle[k] = v[3 + k];
    }
    s.cellfound = 1;
    impmarkcell();
}

namespace {

// Text without its leading and trailing blanks.
std::string strip(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

void setsymbol(_lsymm& s, const std::string& given)
{
    const std::string text = strip(given);
    copystr(s.hmsym, text.c_str());
    if (text.find('R', 2) != std::string::npos) s.rhombcode = 2;
}

void addop(_lsymm& s, const std::string& line, size_t col)
{
    const std::string op = nospace(cols(line, col));
    addxyz(op.c_str());
    s.opsfound = 1;
}

void Titles::take(_lsymm& s, const std::string& line, size_t col, bool isMineral)
{
    if (isMineral ? mineral : (mineral || chemical)) return;
    (isMineral ? mineral : chemical) = true;
    copystr(s.title, strip(cols(line, col, 75)).c_str());
}

_impat newatom()
{
    _impat a{};
    a.at.nsub = 1;
    a.at.itf = TF_NONE;
    a.at.sub[0].sof = 1.0;
    return a;
}

void handatom(_impat& a, const std::string& label, const std::string& element, int number)
{
    copystr(a.at.label, label.c_str());
    copystr(a.at.sub[0].label, a.at.label);
    copystr(a.at.sub[0].elem, element.c_str());
    a.at.npos = number;
    addat(a, a.at.label, element.c_str());
}

void handtfac(const std::string& label, const double v[6], int number, int form, int mode)
{
    _aniso r{};
    copystr(r.label, label.c_str());
    for (int k = 0; k < 6; ++k) r.val[k] = v[k];
    r.atomno = number;
    int unused = 0;
    addtfac(r, form, mode, unused);
    // addtfac keeps an isotropic B only as the first value, while the temperature-factor
    // routines read an isotropic B from the atom's isotropic value: store it there too, on
    // the atom addtfac chose, so that the B is not lost.
    if (form != TF_BISO || impfailed()) return;
    _atrec* hit = tfacatom(r, mode);
    if (hit && hit->itf == TF_BISO) hit->tiso = r.val[0];
}

void isotfac(const std::string& label, const std::string& valword, int atomno)
{
    const int form = !valword.empty() && valword[0] == 'B' ? TF_BISO : TF_UISO;
    double v[6] = {0, 0, 0, 0, 0, 0};
    if (valword.size() > 2) number(cutbracket(valword.substr(2)), v[0]);
    handtfac(nospace(label), v, atomno, form, 1);
}

}  // namespace icsd

using namespace icsd;

namespace {

enum Layout { L_NONE = 0, L_RET = 1, L_ORI = 2, L_CAN = 3, L_WWW = 4, L_FND = 5 };

// The data-set list holds list indices 1 to 99.
const int MAXENTRY = 99;

struct Scan {
    int layout = L_NONE;
    int count = 0;
    int entries[MAXENTRY] = {};
    bool full = false;
    bool eof = false;
    std::string pending;   // a header line met during a look-ahead
    long pendingpos = 0;   // where it starts in the file
    bool haspending = false;
    long firstpos = -1;        // where the first header line starts
    bool textbefore = false;   // a line with text stands before it
};

void listname(Scan& sc, int index, const std::string& name)
{
    std::string n = name;
    while (!n.empty() && (n.back() == ' ' || n.back() == '\t')) n.pop_back();
    char text[64];
    snprintf(text, sizeof text, "%d %s", sc.entries[index - 1], n.c_str());
    add2list(text, index);
}

// The layout whose header the line is, with the entry number it carries; L_NONE otherwise.
int classify(const std::string& line, int& number)
{
    const bool icsdcode = at(line, 1, " COL  ICSD Collection Code");
    const bool date = line.find("DATE=") != std::string::npos;
    const std::vector<std::string> w = words(line);
    if (icsdcode && date) {
        number = codenumber(line);
        return L_WWW;
    }
    if (at(line, 1, " COL  Collection Cod") || icsdcode) {
        number = codenumber(line);
        return L_RET;
    }
    if (at(line, 1, "ID:")) {
        number = w.size() >= 2 ? atoi(w[1].c_str()) : 0;
        return L_CAN;
    }
    if (line.find("*** COLL") != std::string::npos) {
        number = w.size() >= 5 ? atoi(w[4].c_str()) : 0;
        return L_ORI;
    }
    if (at(line, 1, "*data for")) {
        number = w.size() >= 4 && w[3].size() > 1 ? atoi(w[3].c_str() + 1) : 0;
        return L_FND;
    }
    return L_NONE;
}

// Reads the next look-ahead line. A header line ends the look-ahead and is kept for the scan,
// so that a short entry cannot hide the header of the entry after it.
bool lookahead(Scan& sc, std::string& line)
{
    const long pos = ftell(limpfile);
    if (!readline(line)) {
        sc.eof = true;
        return false;
    }
    int number = 0;
    if (classify(line, number) != L_NONE) {
        sc.pending = line;
        sc.pendingpos = pos;
        sc.haspending = true;
        return false;
    }
    return true;
}

// A header: checks the layout, records the entry and reads ahead for its name.
void header(Scan& sc, int layout, int number)
{
    if (sc.layout != L_NONE && sc.layout != layout) ui().message("Conflicting file types", "Error");
    sc.layout = layout;
    int index = 0;
    if (sc.count < MAXENTRY) {
        sc.entries[sc.count++] = number;
        index = sc.count;
        // Listed at once by number, so that an entry without a name line still has its line.
        listname(sc, index, "");
    } else if (!sc.full) {
        sc.full = true;
        ui().message("More than 100 data sets: remainder ignored", "Message");
    }
    std::string line;
    if (layout == L_CAN) {
        std::string a, b;
        if (!lookahead(sc, a)) return;
        if (!lookahead(sc, b) || (at(b, 1, "TV:") && !lookahead(sc, b))) {
            if (index) listname(sc, index, cols(a, 5, 22));
            return;
        }
        if (index) listname(sc, index, at(b, 1, "MN:") ? cols(b, 5, 22) : cols(a, 5, 22));
        return;
    }
    const int ahead = layout == L_FND ? 30 : 6;
    for (int k = 0; k < ahead && lookahead(sc, line); ++k) {
        if (layout == L_FND) {
            if (at(line, 1, "Min Name")) {
                if (index) listname(sc, index, cols(line, 13, 24));
            } else if (at(line, 1, "Chem Name")) {
                if (index) listname(sc, index, cols(line, 13, 24));
                return;
            }
        } else {
            if (at(line, 2, "NAME")) {
                if (index) listname(sc, index, cols(line, 7, 24));
            } else if (at(line, 2, "MINR")) {
                if (index) listname(sc, index, cols(line, 7, 24));
                return;
            }
        }
    }
}

void scanfile(Scan& sc)
{
    std::string line;
    for (;;) {
        long pos = 0;
        if (sc.haspending) {
            line = sc.pending;
            pos = sc.pendingpos;
            sc.haspending = false;
        } else {
            if (sc.eof) break;
            pos = ftell(limpfile);
            if (!readline(line)) break;
        }
        int number = 0;
        const int layout = classify(line, number);
        if (layout != L_NONE) {
            if (sc.firstpos < 0) sc.firstpos = pos;
            header(sc, layout, number);
        } else if (sc.firstpos < 0 && !nospace(line).empty()) {
            sc.textbefore = true;
        }
    }
}

int finish(int result)
{
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    setarrow();
    return result;
}

}  // namespace

int allicsd(int fileopen, int format)
{
    setimpno(format);
    if (!fileopen) {
        if (!doimpgen()) return 0;
        getimpname(1);
    }
    if (!limpfile) return 0;
    initimport(0);
    setwatch();
    if (!allocatom(20)) return finish(0);
    const long start = ftell(limpfile);

    Scan sc;
    scanfile(sc);
    if (sc.layout == L_NONE) {
        ui().message("ICSD file type not identified", "Error");
        return finish(0);
    }
    bool chosen = false;
    int entry = 0;
    if (sc.count >= 2) {
        const int i = dociflst();
        if (i < 1 || i > sc.count) return finish(0);
        chosen = true;
        entry = sc.entries[i - 1];
    }
    clearerr(limpfile);
    // One entry listed is read from its header on: lines before it hold no entry that can be
    // told apart (one whose header could not be read), and are not merged into this one.
    long from = start;
    if (!chosen && sc.firstpos > start) {
        from = sc.firstpos;
        if (sc.textbefore) ui().message("Text before the first entry header is not read", "Warning");
    }
    fseek(limpfile, from, SEEK_SET);
    int rc = 0;
    switch (sc.layout) {
    case L_RET: rc = icsd_ret(fileopen, chosen, entry); break;
    case L_ORI: rc = icsd_ori(fileopen, chosen, entry); break;
    case L_CAN: rc = icsd_can(fileopen, chosen, entry); break;
    case L_WWW: rc = icsd_www(fileopen, chosen, entry); break;
    default: rc = icsd_fnd(fileopen, chosen, entry); break;
    }
    return finish(rc);
}
