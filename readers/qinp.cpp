// Reads a free-form keyword file: keyword lines for title, cell, symbol, operators, lattice and
// coordinate factor, then atom lines laid out by FIELDS lines, with DEFAULT values and optional
// temperature-factor or vector lines.
#include "readers/qinp.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow, setlat
#include "framework/textutil.h"    // mysscanf, trim
#include "framework/ui.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace freeform {

const FieldWord fieldwords[NFIELDWORD] = {
    {"DUM", F_DUM, 1}, {"LAB", F_LAB, 1}, {"COO", F_COO, 3}, {"TYP", F_TYP, 1}, {"RAD", F_RAD, 1},
    {"RMC", F_RMC, 3}, {"FLC", F_FLC, 3}, {"RMP", F_RMP, 1}, {"FLP", F_FLP, 1}, {"PEN", F_PEN, 1},
};

const KindWord kindwords[3] = {{"TFB", 4, TF_B}, {"TFU", 3, TF_U}, {"VEC", 3, TF_VEC}};

const DefaultWord defaultwords[NDEFKEY] = {
    {"TYP=", D_TYP, 1}, {"RAD=", D_RAD, 1}, {"RMC=", D_RMC, 3}, {"FLC=", D_FLC, 3},
    {"RMP=", D_RMP, 1}, {"FLP=", D_FLP, 1}, {"PEN=", D_PEN, 1},
};

const Keyword keywords[NKEYWORD] = {
    {"FACTOR", 6, K_FACTOR}, {"TITL", 4, K_TITL}, {"CELL", 4, K_CELL}, {"SPGP", 4, K_SPGP},
    {"HALL", 4, K_HALL},     {"SYMM", 4, K_SYMM}, {"LATT", 4, K_LATT}, {"FORM", 4, K_FORM},
};

char a[LINELEN];
int ifield[MAXFIELD];
int nfield;
bool nodef[NDEFKEY];
int idefty;
double defrad;
int idefrc[3];
int ideffc[3];
int idefrp;
int ideffp;
int idefpn;

namespace {

bool issep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// The token text of a from first to last, cut at its first '('.
std::string toktext(int first, int last)
{
    if (first < 1 || last < first || last > LASTPOS) return "";
    std::string t(a + first - 1, static_cast<size_t>(last - first + 1));
    const size_t p = t.find('(');
    if (p != std::string::npos) t.erase(p);
    return t;
}

// The next token after cur, asked for only while cur is at most 126.
bool nexttoken(int& start, int& cur)
{
    if (cur > LASTPOS - 1) return false;
    bool found = false;
    parse(LASTPOS, start, cur, found);
    return found;
}

}  // namespace

void resetfields()
{
    ifield[0] = F_LAB;
    ifield[1] = F_COO;
    nfield = 2;
    for (bool& f : nodef) f = false;
}

void reada(int, int& err, int)
{
    std::string line;
    for (;;) {
        memset(a, 0, sizeof a);
        if (!readwhole(limpfile, line)) {
            err = -2;
            return;
        }
        // The buffer holds the first 127 characters; the rest of an over-long line is dropped
        // rather than read as a line of its own.
        size_t n = 0;
        for (; n < line.size() && n < sizeof a - 1; ++n) {
            const char c = line[n];
            if (c == '\0') break;
            a[n] = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        a[n] = '\0';
        bool blank = true;
        for (const char* p = a; *p; ++p)
            if (*p != ' ') blank = false;
        if (!blank) {
            err = 0;
            return;
        }
    }
}

void parse(int last, int& start, int& cur, bool& found)
{
    const int len = static_cast<int>(strnlen(a, sizeof a));
    if (last > len) last = len;
    int i = cur < 0 ? 1 : cur + 1;
    while (i <= last && issep(a[i - 1])) ++i;
    if (i > last) {
        found = false;
        return;
    }
    start = i;
    while (i <= last && !issep(a[i - 1])) ++i;
    cur = i - 1;
    found = true;
}

int tokint(int first, int last)
{
    const std::string t = toktext(first, last);
    const long v = strtol(t.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double tokreal(int first, int last)
{
    const std::string t = toktext(first, last);
    // A value that is no finite number goes on as it is: the back-end refuses it.
    return strtod(t.c_str(), nullptr);
}

void getfield(bool& found, int& kind)
{
    int start = 0, cur = 0;
    bool f = false;
    parse(LASTPOS, start, cur, f);
    if (!f) {
        ui().message("No fields found", "Error");
        found = false;
        return;
    }
    if (strncmp(a + start - 1, "FIELDS", 6) != 0) {
        found = false;
        return;
    }
    found = true;
    nfield = 0;
    bool coo = false;
    for (int n = 0; n < MAXFIELD && nexttoken(start, cur); ++n) {
        // The buffer is compared, not the token alone: a word ends where a separator starts,
        // and "TFB" over four characters admits nothing after it on the line.
        const char* t = a + start - 1;
        int code = -1;
        for (const FieldWord& w : fieldwords)
            if (strncmp(t, w.word, 3) == 0) {
                code = w.code;
                break;
            }
        if (code >= 0) {
            ifield[nfield++] = code;
            if (code == F_COO) coo = true;
            continue;
        }
        int newkind = -1;
        for (const KindWord& w : kindwords)
            if (strncmp(t, w.word, w.len) == 0) {
                newkind = w.kind;
                break;
            }
        if (newkind == TF_VEC && (kind == TF_B || kind == TF_U))
            ui().message("Temp. factors not allowed with vectors - Temp. factors will not be read", "Error");
        if (newkind >= 0) {
            kind = newkind;
            continue;
        }
        ui().message("Unrecognized field in FIELDS line - this field will be read as DUM", "Error");
        ifield[nfield++] = F_DUM;
        kind = TF_NONE;
    }
    if (!coo) {
        ui().message("LAB or COO field not found in FIELDS line - fields will be:  LAB COO", "Error");
        ifield[0] = F_LAB;
        ifield[1] = F_COO;
        nfield = 2;
    }
}

void getdef(bool& found, bool& cancel, int& line)
{
    found = false;
    cancel = false;
    int start = 0, cur = 0;
    bool f = false;
    parse(LASTPOS, start, cur, f);
    if (!f) {
        ui().message("No fields found in first line", "Error");
        return;
    }
    if (strncmp(a + start - 1, "DEFAULT", 7) != 0) return;
    found = true;
    for (bool& d : nodef) d = false;
    while (nexttoken(start, cur)) {
        const DefaultWord* key = nullptr;
        for (const DefaultWord& w : defaultwords)
            if (strncmp(a + start - 1, w.key, 4) == 0) {
                key = &w;
                break;
            }
        if (!key) continue;
        // The value follows the '=' within the same token (possibly empty).
        const int vfirst = start + 4;
        int v[3] = {0, 0, 0};
        double r = 0.0;
        if (vfirst <= cur) {
            v[0] = tokint(vfirst, cur);
            r = tokreal(vfirst, cur);
        }
        for (int k = 1; k < key->nval; ++k) {
            if (!nexttoken(start, cur)) {
                char msg[64];
                snprintf(msg, sizeof msg, "Error reading DEFAULT line - line %d", line);
                if (ui().ask(msg, "", UI_BTN_OK_CANCEL) == UI_CANCEL) cancel = true;
                return;
            }
            v[k] = tokint(start, cur);
        }
        switch (key->attr) {
        case D_TYP: idefty = v[0]; break;
        case D_RAD: defrad = r; break;
        case D_RMC: for (int k = 0; k < 3; ++k) idefrc[k] = v[k]; break;
        case D_FLC: for (int k = 0; k < 3; ++k) ideffc[k] = v[k]; break;
        case D_RMP: idefrp = v[0]; break;
        case D_FLP: ideffp = v[0]; break;
        case D_PEN: idefpn = v[0]; break;
        default: break;
        }
        nodef[key->attr] = true;
    }
}

namespace {

// What became of one atom line.
enum AtomResult { AT_ADDED, AT_CANCEL, AT_FAILED };

// OK and Cancel on a message about line n; true for Cancel.
bool cancelled(const char* format, int n)
{
    char msg[128];
    snprintf(msg, sizeof msg, format, n);
    return ui().ask(msg, "", UI_BTN_OK_CANCEL) == UI_CANCEL;
}

void applydefaults(_atrec& at)
{
    if (nodef[D_TYP]) at.itype = idefty;
    if (nodef[D_RAD]) at.radius = defrad;
    if (nodef[D_RMC])
        for (int k = 0; k < 3; ++k) at.rimrgb[k] = idefrc[k];
    if (nodef[D_FLC])
        for (int k = 0; k < 3; ++k) at.fillrgb[k] = ideffc[k];
    if (nodef[D_RMP]) at.rmp = idefrp;
    if (nodef[D_FLP]) at.flp = ideffp;
    if (nodef[D_PEN]) at.pen = idefpn;
}

// The three colour components of an RMC or FLC field; the first token is at start..cur.
bool readcolour(int rgb[3], int& start, int& cur, int line, const char* green, const char* blue)
{
    rgb[0] = tokint(start, cur);
    const char* msgs[2] = {green, blue};
    for (int k = 1; k < 3; ++k) {
        if (nexttoken(start, cur)) {
            rgb[k] = tokint(start, cur);
        } else {
            if (cancelled(msgs[k - 1], line)) return false;
            rgb[k] = 0;
        }
    }
    return true;
}

// Reads the atom line in a (and its temperature-factor or vector line) and hands the atom over.
AtomResult readatom(int line, double factor, int kind)
{
    _impat atom{};
    _atrec& at = atom.at;
    bool labelread = false;
    bool complete = true;
    int start = 0, cur = 0;
    for (int i = 0; i < nfield; ++i) {
        if (!nexttoken(start, cur)) {
            char msg[64];
            snprintf(msg, sizeof msg, "Field %d in line %d not found", i + 1, line);
            if (ui().ask(msg, "", UI_BTN_OK_CANCEL) == UI_CANCEL) return AT_CANCEL;
            complete = false;
            break;
        }
        switch (ifield[i]) {
        case F_LAB: {
            // The token without white space, cut to the label before a character that does
            // not fit whole.
            std::string label;
            for (int p = start; p <= cur; ++p)
                if (!isspace(static_cast<unsigned char>(a[p - 1]))) label += a[p - 1];
            copystr(at.label, label.c_str());
            labelread = true;
            break;
        }
        case F_COO: {
            static const char* const missing[2] = {"2nd fractional coordinate field not found in line %d",
                                                   "3rd fractional coordinate field not found in line %d"};
            at.xyz[0] = tokreal(start, cur) * factor;
            for (int k = 1; k < 3; ++k) {
                // After OK the last token found is converted once more.
                if (!nexttoken(start, cur) && cancelled(missing[k - 1], line)) return AT_CANCEL;
                at.xyz[k] = tokreal(start, cur) * factor;
            }
            break;
        }
        case F_TYP: at.itype = tokint(start, cur); break;
        case F_RAD: at.radius = tokreal(start, cur); break;
        case F_RMC:
            if (!readcolour(at.rimrgb, start, cur, line, "Green rim color component field not found in line %d",
                            "Blue rim color component field not found in line %d"))
                return AT_CANCEL;
            break;
        case F_FLC:
            if (!readcolour(at.fillrgb, start, cur, line, "Green fill color component field not found in line %d",
                            "Blue fill color component field not found in line %d"))
                return AT_CANCEL;
            break;
        case F_RMP: at.rmp = tokint(start, cur); break;
        case F_FLP: at.flp = tokint(start, cur); break;
        case F_PEN: at.pen = tokint(start, cur); break;
        default: break;   // DUM
        }
    }
    at.itf = -1;

    bool defaults = complete || labelread;
    if (complete && kind != TF_NONE) {
        int err = 0;
        reada(0, err, 0);
        if (err == -2) {
            if (cancelled(kind == TF_VEC ? "Error reading vector line %d" : "Error reading temperature factor line %d",
                          line))
                return AT_CANCEL;
            defaults = false;
        } else {
            double v[6] = {0, 0, 0, 0, 0, 0};
            if (kind == TF_VEC) {
                mysscanf(a, " %f %f %f %f ", &v[0], &v[1], &v[2], &v[3]);
                for (int k = 0; k < 3; ++k) at.vec[k] = v[k];
                at.veclen = v[3];
                at.ivec = 1;
            } else {
                mysscanf(a, " %f %f %f %f %f %f ", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
                for (int k = 0; k < 6; ++k) at.taniso[k] = v[k];
                if (at.taniso[1] == 0.0) {
                    at.tiso = at.taniso[0];
                    at.itf = kind == TF_B ? 6 : 10;
                } else {
                    at.itf = kind == TF_B ? 0 : 8;
                }
            }
        }
    }
    if (defaults) applydefaults(at);

    at.nsub = 1;
    copystr(at.sub[0].label, at.label);
    at.sub[0].sof = 1.0;
    at.sub[0].itype = at.itype;
    char label[sizeof at.label];
    copystr(label, at.label);
    return addat(atom, label, label) ? AT_ADDED : AT_FAILED;
}

// The SYMM operator text: from the sixth position, every blank and tab removed. The whole text
// is kept (addxyz refuses one too long for an operator line rather than storing it cut).
void symmline(_lsymm& sum)
{
    char op[LINELEN] = "";
    size_t n = 0;
    const size_t len = strnlen(a, sizeof a);
    for (size_t p = 5; p < len && n < sizeof op - 1; ++p)
        if (a[p] != ' ' && a[p] != '\t') op[n++] = a[p];
    op[n] = '\0';
    addxyz(op);
    sum.opsfound = 1;
}

// One line of the opening section; false when its first token is no keyword.
bool keywordline(int start, int cur, _lsymm& sum, double& factor, char& lattlet)
{
    const Keyword* kw = nullptr;
    for (const Keyword& k : keywords)
        if (strncmp(a + start - 1, k.word, k.len) == 0) {
            kw = &k;
            break;
        }
    if (!kw) return false;
    char word[LINELEN];
    switch (kw->kind) {
    case K_FACTOR:
        if (nexttoken(start, cur)) factor = tokreal(start, cur);
        else ui().message("Error in FACTOR line - line will be ignored", "Warning");
        break;
    case K_TITL: {
        char t[76];
        copystr(t, a + cur);   // from the character after the keyword token, 75 at most
        trim(t, true, true, false, static_cast<int>(sizeof t));
        copystr(sum.title, t);
        break;
    }
    case K_CELL: {
        double v[6];
        // Values that form no cell are refused when the import ends, naming this line.
        const bool ok = mysscanf(a, "%s %f %f %f %f %f %f", word, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 7;
        if (!ok) {
            ui().message("Error in CELL line - line will be ignored", "Error");
            break;
        }
        for (int k = 0; k < 3; ++k) {
            sum.cell[k] = v[k];
            sum.angle[k] = v[3 + k];
        }
        sum.cellfound = 1;
        impmarkcell();
        break;
    }
    case K_SPGP: {
        char s[25] = "";
        if (strnlen(a, sizeof a) > 5) copystr(s, a + 5);
        trim(s, true, true, false, static_cast<int>(sizeof s));
        copystr(sum.hmsym, s);
        break;
    }
    case K_HALL: {
        char hall[40];
        if (mysscanf(a, "%s %s", word, hall) < 2) {
            ui().message("Error in HALL line - line will be ignored", "Error");
            break;
        }
        copystr(sum.hallsym, hall);
        break;
    }
    case K_SYMM: symmline(sum); break;
    case K_LATT: {
        char let[2];
        int centre = 0;
        if (mysscanf(a, "%s %s %d", word, let, &centre) < 3) {
            ui().message("Error in LATT line - line will be ignored", "Error");
            break;
        }
        copystr(sum.latlet, let);
        lattlet = let[0];
        sum.acentric = centre != 0 ? 1 : 0;
        break;
    }
    case K_FORM: {
        double v[4];
        if (mysscanf(a, "%s %lf %lf %lf %lf", word, &v[0], &v[1], &v[2], &v[3]) < 5)
            ui().message("Error in FORM line - line will be ignored", "Error");
        else
            imptform(v[0], v[1], v[2], v[3]);
        break;
    }
    default: break;
    }
    return true;
}

}  // namespace

}  // namespace freeform

int qinput(int fileopen)
{
    using namespace freeform;
    if (!beginimport(0, fileopen, 1)) return 0;
    initimport(0);
    setwatch();
    resetfields();

    int kind = TF_NONE;
    double factor = 1.0;
    int line = 0;
    char lattlet = '\0';
    _lsymm sum{};
    sum.acentric = 1;
    bool failed = false;
    int err = 0;

    // The opening section: keyword lines up to the first line that is none.
    bool atoms = true;
    for (;;) {
        reada(0, err, 0);
        if (err == -2) {
            ui().message("Input error reading first line", "Error");
            atoms = false;
            break;
        }
        int start = 0, cur = 0;
        bool found = false;
        parse(LASTPOS, start, cur, found);
        if (!found) {
            ui().message("No fields found in first line", "Error");
            atoms = false;
            break;
        }
        if (!keywordline(start, cur, sum, factor, lattlet)) break;
    }

    // The atom section, starting with the line in a.
    while (atoms) {
        ++line;
        bool found = false;
        getfield(found, kind);
        if (found) {
            reada(0, err, 0);
            if (err == -2) break;
        }
        bool cancel = false;
        getdef(found, cancel, line);
        if (cancel) break;
        if (found) {
            reada(0, err, 0);
            if (err == -2) break;
        }
        const AtomResult r = readatom(line, factor, kind);
        if (r == AT_CANCEL) break;
        if (r == AT_FAILED) {
            failed = true;
            break;
        }
        reada(0, err, 0);
        if (err == -2) break;
    }

    closeimpfile();
    if (failed) {
        setarrow();
        return 0;
    }
    // The LATT line names the lattice of the operator lines: the finishing step would take it
    // from the symbol's first letter instead, which is no centring of a placeholder symbol
    // ("SHELX", "custom") and none at all of an empty one.
    if (lattlet != '\0') {
        const char let[2] = {lattlet, '\0'};
        sum.latcode = setlat(let);
    }
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
