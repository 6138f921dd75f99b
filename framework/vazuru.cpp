// The saved settings as text lines: the table of what each line holds, its formatting and
// parsing, and the VAZURU file reader and writer built on them.
#include "framework/vazuru.h"
#include "framework/filereplace.h"   // FileReplacement

#include "framework/bounded.h"
#include "framework/fontlet.h"
#include "framework/jobstate.h"
#include "framework/textutil.h"
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "framework/regularfile.h"   // openregular

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

_vzoutset vzoutset;

namespace {

// What one value of a line is.
enum VzKind {
    VZ_INT,    // "%d"
    VZ_FLAG,   // written 1 when set, else 0; read as a number
    VZ_REAL,   // "%f" in the file, "%g" in the store
    VZ_REALF,  // "%f" in both
    VZ_TOKEN,  // one blank-free word, cut to its field
    VZ_TEXT    // the whole line, cut to filecut (file) or storecut (store) characters
};

// How the values of a line are laid out.
enum VzLayout {
    VZ_LEAD,   // each value after a blank: " %s %s"
    VZ_JOIN,   // values between blanks: "%d %d"
    VZ_TRAIL   // values between blanks and one blank after the last: "%d %d "
};

struct VzItem {
    VzKind kind;
    void* p;
    int size;       // bytes of a TOKEN or TEXT field
    int filecut;    // characters of a TEXT line the file reader keeps
};

const int VZ_MAXITEMS = 20;

struct VzLine {
    VzLayout layout = VZ_JOIN;
    int count = 0;
    int needed = 0;   // values the store reader must convert
    VzItem item[VZ_MAXITEMS];
    void add(VzKind k, void* p, int size = 0, int filecut = 0) { item[count++] = VzItem{k, p, size, filecut}; }
};

void addrect(VzLine& l, _winpos& r)
{
    l.add(VZ_INT, &r.x);
    l.add(VZ_INT, &r.y);
    l.add(VZ_INT, &r.width);
    l.add(VZ_INT, &r.height);
    l.add(VZ_FLAG, &r.flag);
}

// The values of settings line n, pointing into the records.
VzLine vzline(int n)
{
    VzLine l;
    _outset& o = wxgen.outset;
    _vzoutset& v = vzoutset;
    switch (n) {
    case 1: l.add(VZ_TEXT, wxgen.datadir, sizeof wxgen.datadir, 80); break;
    case 2:
        l.layout = VZ_LEAD;
        for (int i = 0; i < 20; ++i) l.add(VZ_TOKEN, wxgen.impext[i], sizeof wxgen.impext[i]);
        break;
    case 3: l.layout = VZ_LEAD; l.add(VZ_INT, &bc.nshxign); break;
    case 5:
        l.layout = VZ_TRAIL;
        for (int* p : {&bc.expaniso, &bc.expiso, &bc.expconv, &bc.expsingle, &bc.bondwhich, &wxgen.imptypesrc,
                       &bc.bondang, &wxgen.impsymsrc})
            l.add(VZ_INT, p);
        break;
    case 6:
        l.layout = VZ_TRAIL;
        for (double* p : {&bc.bondd1, &bc.bondd2, &bc.bondda, &bc.atomtol, &bc.bondspare}) l.add(VZ_REAL, p);
        break;
    case 7: l.add(VZ_TEXT, wxgen.txtlet.face, sizeof wxgen.txtlet.face, 63); break;
    case 8: {
        l.layout = VZ_TRAIL;
        _letter& t = wxgen.txtlet;
        for (int* p : {&t.size, &t.keep1, &t.weight, &t.italic, &t.keep2, &t.keep3}) l.add(VZ_INT, p);
        break;
    }
    case 9:
        // Print output type, display unit of the output dialogs, print colour flag.
        for (int* p : {&o.prtype, &o.frameunit, &v.gpopt2, &o.prcolour, &bc.powfixed}) l.add(VZ_INT, p);
        break;
    case 10:
        // The print frame; its offset down is written twice and both read back into it.
        for (double* p : {&o.prwidth, &o.prheight, &o.pryoff, &o.pryoff, &bc.deginch}) l.add(VZ_REAL, p);
        break;
    case 11: addrect(l, wxgen.mainpos); break;
    case 12: addrect(l, wxgen.initpos); break;
    case 22: l.add(VZ_TEXT, v.pstext, sizeof v.pstext, 4); break;
    case 23: l.add(VZ_TEXT, bc.psfontname, sizeof bc.psfontname, 63); break;
    case 24: l.add(VZ_TEXT, bc.diffont.face, sizeof bc.diffont.face, 63); break;
    case 25:
        // Raster pixel depth, graph kind, raster compression, raster file type.
        for (int* p : {&v.outmode, &v.keep25, &v.psdlgopt1, &o.rasdepth, &o.graphkind, &v.gpopt25[0], &v.gpopt25[1],
                       &v.gpopt25[2], &o.rascompress, &o.rastype})
            l.add(VZ_INT, p);
        break;
    case 26:
        // Colour flag (inverted), portrait flag, PostScript destination, full page or frame.
        for (int* p : {&v.keep26, &o.bwflag, &o.portrait, &o.psdest, &v.rasopt, &v.psdlgopt2, &o.fullpage,
                       &bc.prescale, &bc.diffont.size})
            l.add(VZ_INT, p);
        break;
    case 27:
        for (double* p : {&o.raswidth, &o.rasheight, &o.rasdpu, &v.keep27, &o.psdpi, &o.paperw, &o.paperh,
                          &o.marginx})
            l.add(VZ_REAL, p);
        break;
    case 28:
        for (double* p : {&o.marginy, &o.pswidth, &o.psheight, &o.psxoff, &o.psyoff, &v.keep28[0], &v.keep28[1]})
            l.add(VZ_REAL, p);
        break;
    case 30:
        l.layout = VZ_LEAD;
        l.add(VZ_INT, &wxgen.paperid);
        for (double* p : {&wxgen.mright, &wxgen.mleft, &wxgen.mtop, &wxgen.mbottom}) l.add(VZ_REALF, p);
        break;
    case 31: addrect(l, wxgen.txtpos); break;
    case 32: l.add(VZ_INT, &wxgen.initimp); break;
    case 33:
        l.layout = VZ_LEAD;
        l.add(VZ_TOKEN, wxgen.impext[20], sizeof wxgen.impext[20]);
        l.add(VZ_TOKEN, wxgen.impext[21], sizeof wxgen.impext[21]);
        break;
    case 34:
        for (int* p : {&bc.hklcol[0], &bc.hklcol[1], &bc.hklcol[2], &bc.ndec}) l.add(VZ_INT, p);
        l.needed = 3;
        break;
    default:
        if (n >= 13 && n <= 21) addrect(l, bc.winrect[n - 13]);
        break;
    }
    if (l.needed == 0) l.needed = (n == 32) ? 1 : l.count;
    return l;
}

std::string formatitem(const VzItem& it, bool store)
{
    char buf[64];
    switch (it.kind) {
    case VZ_INT: snprintf(buf, sizeof buf, "%d", *static_cast<int*>(it.p)); return buf;
    case VZ_FLAG: return *static_cast<int*>(it.p) ? "1" : "0";
    case VZ_REAL: snprintf(buf, sizeof buf, store ? "%g" : "%f", *static_cast<double*>(it.p)); return buf;
    case VZ_REALF: snprintf(buf, sizeof buf, "%f", *static_cast<double*>(it.p)); return buf;
    case VZ_TOKEN:
    case VZ_TEXT: {
        const char* s = static_cast<const char*>(it.p);
        return std::string(s, strnlen(s, static_cast<size_t>(it.size)));
    }
    }
    return std::string();
}

// Stores one blank-free word into a number or token item; false when it does not convert in full.
bool applytoken(const VzItem& it, const char* tok)
{
    char* end = nullptr;
    errno = 0;
    switch (it.kind) {
    case VZ_INT:
    case VZ_FLAG: {
        const long v = strtol(tok, &end, 10);
        if (end == tok || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
        *static_cast<int*>(it.p) = static_cast<int>(v);
        return true;
    }
    case VZ_REAL:
    case VZ_REALF: {
        const double v = strtod(tok, &end);
        if (end == tok || *end != '\0') return false;
        *static_cast<double*>(it.p) = v;
        return true;
    }
    case VZ_TOKEN:
    case VZ_TEXT:
        copystr(static_cast<char*>(it.p), static_cast<size_t>(it.size), tok);
        return true;
    }
    return false;
}

// Stores a whole text line into a TEXT item, keeping at most keep characters.
void applytext(const VzItem& it, const std::string& text, size_t keep)
{
    const std::string cut = text.substr(0, keep);
    copystr(static_cast<char*>(it.p), static_cast<size_t>(it.size), cut.c_str());
}

bool isspacech(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Walks the text of the file: blank-separated words across line ends, or whole lines.
struct Cursor {
    const std::string& s;
    size_t pos = 0;

    bool token(std::string& out)
    {
        while (pos < s.size() && isspacech(s[pos])) ++pos;
        if (pos >= s.size()) return false;
        const size_t b = pos;
        while (pos < s.size() && !isspacech(s[pos])) ++pos;
        out = s.substr(b, pos - b);
        return true;
    }
    // The rest of the current physical line without its ending; false at end of text.
    bool line(std::string& out)
    {
        if (pos >= s.size()) return false;
        const size_t b = pos;
        while (pos < s.size() && s[pos] != '\n' && s[pos] != '\r') ++pos;
        out = s.substr(b, pos - b);
        if (pos < s.size()) {
            const char c = s[pos++];
            if (pos < s.size() && (s[pos] == '\n' || s[pos] == '\r') && s[pos] != c) ++pos;
        }
        return true;
    }
};

void readerror(int line)
{
    char msg[64];
    snprintf(msg, sizeof msg, "Error reading VAZURU file, line: %d ", line);
    ui().message(msg, "Message");
}

// Reads the number and token groups of line n from the cursor; false when one fails.
bool readgroup(Cursor& c, int n)
{
    const VzLine l = vzline(n);
    std::string tok;
    for (int i = 0; i < l.count; ++i)
        if (!c.token(tok) || !applytoken(l.item[i], tok.c_str())) return false;
    return true;
}

// Reads line 4: as many entries as line 3 announced; more than the list holds are skipped.
bool readshx(Cursor& c)
{
    const int n = bc.nshxign;
    if (n < 0) return false;
    bc.nshxign = n > MAXSHXIGN ? MAXSHXIGN : n;
    std::string tok;
    for (int i = 0; i < n; ++i) {
        if (!c.token(tok)) return false;
        if (i < MAXSHXIGN) copystr(bc.shxign[i], tok.c_str());
    }
    return true;
}

// Reads a whole-line text: the rest of the line before it is skipped first when skiprest.
bool readtext(Cursor& c, int n, bool skiprest)
{
    std::string text;
    if (skiprest) c.line(text);
    if (!c.line(text)) return false;
    const VzLine l = vzline(n);
    const VzItem& it = l.item[0];
    applytext(it, text, static_cast<size_t>(it.filecut));
    return true;
}

// Reads the settings from the file text; returns 0 on success, else the line that failed.
int parsefile(const std::string& s)
{
    Cursor c{s};
    std::string text;
    if (!c.line(text)) return 1;
    applytext(vzline(1).item[0], text, 80);
    trim(wxgen.datadir, true, true, false, WXGEN_PATHLEN);
    copystr(wxgen.lastdir, wxgen.datadir);
    for (int n = 2; n <= 33; ++n) {
        bool ok = true;
        if (n == 4) ok = readshx(c);
        else if (n == 7) ok = readtext(c, 7, true);
        else if (n == 22) ok = readtext(c, 22, true);
        else if (n == 23 || n == 24) ok = readtext(c, n, false);
        else if (n == 29) ok = c.line(text) && c.line(text);   // rest of line 28, then line 29
        else ok = readgroup(c, n);
        if (!ok) return n;
        if (n == 30 && wxgen.paperid == 0) wxgen.paperid = 1;
    }
    return 0;
}

}  // namespace

bool vzistext(int n)
{
    const VzLine l = vzline(n);
    return l.count > 0 && l.item[0].kind == VZ_TEXT;
}

std::string vzformat(int n, bool store)
{
    const VzLine l = vzline(n);
    std::string out;
    for (int i = 0; i < l.count; ++i) {
        if (l.layout == VZ_LEAD || i > 0) out += ' ';
        out += formatitem(l.item[i], store);
    }
    if (l.layout == VZ_TRAIL && l.count > 0) out += ' ';
    return out;
}

std::string vzshxgroup(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count && i < MAXSHXIGN; ++i) {
        out += ' ';
        out += std::string(bc.shxign[i], strnlen(bc.shxign[i], sizeof bc.shxign[i]));
    }
    return out;
}

int vzparse(int n, const char* text, int* needed)
{
    const VzLine l = vzline(n);
    if (needed) *needed = l.needed;
    if (l.count == 0) return 0;
    if (l.item[0].kind == VZ_TEXT) {
        applytext(l.item[0], text ? text : "", static_cast<size_t>(l.item[0].size - 1));
        if (n == 1) copystr(wxgen.lastdir, wxgen.datadir);
        return 1;
    }
    const std::string s = text ? text : "";
    Cursor c{s};
    std::string tok;
    int done = 0;
    while (done < l.count && c.token(tok) && applytoken(l.item[done], tok.c_str())) ++done;
    if (n == 3) {
        if (bc.nshxign < 0) bc.nshxign = 0;
        if (bc.nshxign > MAXSHXIGN) bc.nshxign = MAXSHXIGN;
    }
    if (n == 30 && done > 0 && wxgen.paperid == 0) wxgen.paperid = 1;
    return done;
}

int vzparseshx(int k, const char* text)
{
    const std::string s = text ? text : "";
    Cursor c{s};
    std::string tok;
    int done = 0;
    const int first = VZ_SHXGROUP * (k - 1);
    if (first < 0) return 0;
    for (int i = first; i < first + VZ_SHXGROUP && i < bc.nshxign && i < MAXSHXIGN && c.token(tok); ++i) {
        copystr(bc.shxign[i], tok.c_str());
        ++done;
    }
    return done;
}

void vzcleanshx()
{
    if (bc.nshxign > MAXSHXIGN) bc.nshxign = MAXSHXIGN;
    if (bc.nshxign < 0) bc.nshxign = 0;
    int out = 0;
    for (int i = 0; i < bc.nshxign; ++i) {
        bool keep = false;
        for (size_t j = 0; j < sizeof bc.shxign[i] && bc.shxign[i][j]; ++j)
            if (isalnum(static_cast<unsigned char>(bc.shxign[i][j]))) keep = true;
        if (!keep) continue;
        if (out != i) memcpy(bc.shxign[out], bc.shxign[i], sizeof bc.shxign[i]);
        ++out;
    }
    for (int i = out; i < bc.nshxign; ++i) memset(bc.shxign[i], 0, sizeof bc.shxign[i]);
    bc.nshxign = out;
}

bool writescfile(const char* path)
{
    vzcleanshx();
    // Written to a new file put in place when complete, never through a link another user
    // placed in a shared folder.
    FileReplacement out;
    std::string why;
    if (!out.open(path, why)) {
        ui().message(why.empty() ? "Failed to open VAZURU file" : why.c_str(), "Message");
        return false;
    }
    FILE* f = out.fp();
    wxgen.mainpos.flag = 0;
    wxgen.initpos.flag = 0;
    for (int n = 1; n <= VZ_LINES; ++n) {
        if (n == 4) {
            for (int i = 0; i < bc.nshxign; i += VZ_SHXGROUP)
                fprintf(f, "%s\n", vzshxgroup(i, bc.nshxign - i < VZ_SHXGROUP ? bc.nshxign - i : VZ_SHXGROUP).c_str());
        } else if (n == 29) {
            fputs("\n", f);
        } else {
            fprintf(f, "%s\n", vzformat(n, false).c_str());
        }
    }
    // A full disk must not pass for a saved archive.
    if (!out.commit()) {
        ui().message(out.failtext("Error writing VAZURU file").c_str(), "Message");
        return false;
    }
    return true;
}

bool readscfile(const char* path)
{
    FILE* f = openregular(path, "rb");
    if (!f) {
        ui().message("Failed to open VAZURU file", "Message");
        return false;
    }
    std::string s;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, got);
    fclose(f);
    const int bad = parsefile(s);
    if (bad) {
        readerror(bad);
        return false;
    }
    convertlet(bc.diffont, 0);
    convertlet(wxgen.txtlet, 0);
    return true;
}

void writesc()
{
    char path[WXGEN_PATHLEN + 8];
    makerootpath(path, "VAZURU");
    writescfile(path);
}

void readsc()
{
    char path[WXGEN_PATHLEN + 8];
    makerootpath(path, "VAZURU");
    readscfile(path);
}

// The store side: one key per settings line.
namespace {

const char* const MARKER = "vazuru/beginningscrptr";

std::string linekey(int n)
{
    char key[32];
    snprintf(key, sizeof key, "vazuru/line%02d", n);
    return key;
}

std::string shxkey(int k)
{
    char key[32];
    snprintf(key, sizeof key, "vazuru/line04_%d", k);
    return key;
}

// Writes one key; an empty value (unless allowed) or a refused write is a failure.
bool put(VzStore& store, const std::string& key, const std::string& value, bool emptyok = false)
{
    if (value.empty() && !emptyok) return false;
    return store.write(key, value);
}

bool get(VzStore& store, const std::string& key, std::string& value) { return store.read(key, value); }

bool writeall(VzStore& store)
{
    if (!put(store, MARKER, "present")) return false;
    wxgen.mainpos.flag = 0;
    wxgen.initpos.flag = 0;
    for (int n = 1; n <= VZ_STORELINES; ++n) {
        if (n == 4) {
            int k = 1;
            std::string last;
            for (int i = 0; i < bc.nshxign; i += VZ_SHXGROUP, ++k) {
                const int cnt = bc.nshxign - i < VZ_SHXGROUP ? bc.nshxign - i : VZ_SHXGROUP;
                const std::string g = vzshxgroup(i, cnt);
                if (!put(store, shxkey(k), g)) return false;
                if (cnt < VZ_SHXGROUP) last = g;
            }
            if (!put(store, linekey(4), last, true)) return false;
        } else if (n == 29) {
            if (!put(store, linekey(29), "", true)) return false;
        } else if (!put(store, linekey(n), vzformat(n, true), vzistext(n))) {
            // An empty text (a data directory not chosen yet, the PostScript-settings text that
            // has no default) is stored empty and read back empty; refusing it would keep every
            // later setting out of the store at each exit.
            return false;
        }
    }
    return true;
}

}  // namespace

int vzwritestore(VzStore& store)
{
    vzcleanshx();
    if (writeall(store)) return 1;
    ui().message("Error writing VAZURU part of Config file", "Message");
    return 0;
}

bool vzreadstore(VzStore& store)
{
    std::string value;
    if (!get(store, MARKER, value)) return false;
    int missing = 0;
    int badconv = 0;
    for (int n = 1; n <= VZ_STORELINES; ++n) {
        if (n == 29) continue;
        if (n == 4) {
            const int groups = (bc.nshxign + VZ_SHXGROUP - 1) / VZ_SHXGROUP;
            for (int k = 1; k <= groups; ++k) {
                if (!get(store, shxkey(k), value)) {
                    ++missing;
                    continue;
                }
                if (vzparseshx(k, value.c_str()) < 1) ++badconv;
            }
            continue;
        }
        if (!get(store, linekey(n), value)) {
            ++missing;
            continue;
        }
        int needed = 0;
        if (vzparse(n, value.c_str(), &needed) < needed) ++badconv;
    }
    char msg[128];
    if (missing > 10) {
        snprintf(msg, sizeof msg, "%d errors in reading VAZURU part of Config file - may be invalid", missing);
        ui().message(msg, "Message");
    }
    if (badconv > 10) {
        snprintf(msg, sizeof msg, "%d errors in converting lines in VAZURU part of Config file - may be invalid",
                 badconv);
        ui().message(msg, "Message");
    }
    convertface(bc.diffont.face, 1);
    convertface(wxgen.txtlet.face, 1);
    // Decimals saved outside the range the setting takes (0 or 17 from an earlier version)
    // would write coordinates that lose the crystal or show binary noise: the nearest it takes.
    setnumformats();
    return true;
}
