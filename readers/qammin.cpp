// Reads an American Mineralogist crystal-structure file: indexes its entries (name line, cell
// line, optional origin offset, "atom" header and atom table), lets the user choose one and
// imports its name, cell, symbol and atoms, each value taken from the column under whose
// heading it ends.
#include "readers/qammin.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "structure/tempfac.h"     // TF_ codes

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// What a column's value sets in the atom record.
enum Target { T_LABEL, T_X, T_Y, T_Z, T_OCC, T_BISO, T_UISO, T_B11, T_ANISO, T_U11 };

struct Heading {
    const char* text;
    Target target;
    int slot;   // anisotropic slot 0 to 5 (11, 22, 33, 12, 13, 23)
};

// Tried in this order at every position of the header line.
const Heading headings[] = {
    {"atom", T_LABEL, 0},    {"x", T_X, 0},           {"y", T_Y, 0},           {"z", T_Z, 0},
    {"occ", T_OCC, 0},       {"Biso", T_BISO, 0},     {"Uiso", T_UISO, 0},     {"B(1,1)", T_B11, 0},
    {"B(2,2)", T_ANISO, 1},  {"B(3,3)", T_ANISO, 2},  {"B(1,2)", T_ANISO, 3},  {"B(1,3)", T_ANISO, 4},
    {"B(2,3)", T_ANISO, 5},  {"U(1,1)", T_U11, 0},    {"U(2,2)", T_ANISO, 1},  {"U(3,3)", T_ANISO, 2},
    {"U(1,2)", T_ANISO, 3},  {"U(1,3)", T_ANISO, 4},  {"U(2,3)", T_ANISO, 5},
};

struct Column {
    const Heading* heading;
    size_t end;   // the field runs from the previous column's end up to here
};

struct Word {
    std::string text;
    size_t start, end;
};

std::vector<Word> words(const std::string& line)
{
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t b = i;
        while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > b) out.push_back({line.substr(b, i - b), b, i});
    }
    return out;
}

// The number a word begins with; false when it begins with none.
bool leadnumber(const std::string& w, double& v)
{
    char* end = nullptr;
    const double d = strtod(w.c_str(), &end);
    // nan, inf and overflowing values are numbers too: the back-end refuses them.
    if (end == w.c_str()) return false;
    v = d;
    return true;
}

double numberof(const std::string& w)
{
    double v = 0.0;
    return leadnumber(w, v) ? v : 0.0;
}

// A line that begins with six numbers: a cell line.
bool celllike(const std::string& line)
{
    double v[6];
    return mysscanf(line.c_str(), " %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
}

bool blankorend(const std::string& line)
{
    for (char c : line) {
        if (isspace(static_cast<unsigned char>(c))) continue;
        return c == '<';
    }
    return true;
}

// First pass: every header line "atom " marks an entry, which begins at its name line: two
// lines before the header, or three when an origin-offset line lies between.
int indexentries(std::vector<long>& starts)
{
    struct Kept {
        std::string text;
        long pos;
    };
    std::deque<Kept> kept;
    std::string line;
    bool full = false;
    long pos = ftell(limpfile);
    while (readwhole(limpfile, line)) {
        if (strnicmp(line.c_str(), "atom ", 5) == 0) {
            if (!full) {
                const size_t n = kept.size();
                const size_t back = n >= 1 && celllike(kept[n - 1].text) ? 2 : 3;
                // A file too short for its name line begins the entry at its first line.
                const Kept* first = n >= back ? &kept[n - back] : (n > 0 ? &kept[0] : nullptr);
                const std::string name = first ? cutspan(first->text, 31) : std::string();
                if (add2list(name.c_str(), static_cast<int>(starts.size()) + 1))
                    starts.push_back(first ? first->pos : pos);
                else
                    full = true;
            }
        } else {
            kept.push_back({line, pos});
            if (kept.size() > 3) kept.pop_front();
        }
        pos = ftell(limpfile);
    }
    return static_cast<int>(starts.size());
}

// The symbol word: a leading "*" asks for the origin offset, "_" stands for a blank, and
// all white space goes.
std::string symbol(std::string w, bool& offset)
{
    if (w.size() > 31) w = cutspan(w, 31);
    if (!w.empty() && w[0] == '*') {
        w[0] = ' ';
        offset = true;
    }
    std::string out;
    for (char c : w)
        if (c != '_' && !isspace(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

std::vector<Column> parseheader(const std::string& line)
{
    std::vector<Column> cols;
    size_t i = 0;
    while (i < line.size()) {
        const Heading* found = nullptr;
        for (const Heading& h : headings)
            if (line.compare(i, strlen(h.text), h.text) == 0) {
                found = &h;
                break;
            }
        if (!found) {
            ++i;
            continue;
        }
        i += strlen(found->text);
        cols.push_back({found, i});
    }
    return cols;
}

void store(_atrec& a, const Heading& h, const std::string& w)
{
    const double v = numberof(w);
    switch (h.target) {
    case T_LABEL:
        copystr(a.label, w.c_str());
        copystr(a.sub[0].label, w.c_str());
        break;
    case T_X: a.xyz[0] = v; break;
    case T_Y: a.xyz[1] = v; break;
    case T_Z: a.xyz[2] = v; break;
    case T_OCC: a.sub[0].sof = v > 0.0 ? v : 1.0; break;
    case T_BISO:
    case T_UISO:
        a.itf = h.target == T_BISO ? TF_BISO : TF_UISO;
        a.tiso = v;
        a.taniso[0] = v;
        break;
    case T_B11:
    case T_U11:
        a.itf = h.target == T_B11 ? TF_BETA2 : TF_U2;
        a.taniso[0] = v;
        break;
    case T_ANISO: a.taniso[h.slot] = v; break;
    }
}

}  // namespace

int qammin(int fileopen)
{
    if (!beginimport(13, fileopen, 1)) return 0;
    initimport(0);
    setwatch();
    if (!allocatom(20)) return finishimport(0);

    std::vector<long> starts;
    const int count = indexentries(starts);
    int chosen = 1;
    if (count >= 2) {
        chosen = dociflst();
        if (chosen < 1 || chosen > count) return finishimport(0);
    }
    // Without any entry the reading starts at the top and fails at the header search.
    clearerr(limpfile);
    fseek(limpfile, count >= 1 ? starts[static_cast<size_t>(chosen - 1)] : 0L, SEEK_SET);

    _lsymm sum{};
    sum.acentric = 1;
    std::string line;
    if (!readwhole(limpfile, line)) {
        ui().message("Error at data location", "Error");
        return finishimport(0);
    }
    copystr(sum.title, cutspan(line, 79).c_str());

    // The cell line: six numbers and the symbol.
    bool offset = false;
    double cell[6] = {};
    while (readwhole(limpfile, line)) {
        const std::vector<Word> w = words(line);
        bool all = true;
        for (size_t k = 0; k < 6 && all; ++k) {
            double v;
            all = k < w.size() && leadnumber(w[k].text, v);
            if (all) {
                cell[k] = v;
                sum.cellfound = 1;
                impmarkcell();
            }
        }
        if (!all) continue;
        copystr(sum.hmsym, w.size() >= 7 ? symbol(w[6].text, offset).c_str() : "");
        break;
    }
    for (int k = 0; k < 3; ++k) {
        sum.cell[k] = cell[k];
        sum.angle[k] = cell[3 + k];
    }

    double shift[3] = {0, 0, 0};
    double* sv = wxgen.scanval;
    if (offset) {
        if (!readwhole(limpfile, line)) {
            ui().message("Error reading origin offset line", "Error");
            return finishimport(0);
        }
        // Numbers missing from the line keep what the previous scan left.
        mysscanf(line.c_str(), " %f %f %f", &sv[0], &sv[1], &sv[2]);
        for (int k = 0; k < 3; ++k) shift[k] = sv[k];
    }

    // The header: any case, so the search cannot run on into the next entry's table.
    bool header = false;
    while (readwhole(limpfile, line))
        if (strnicmp(line.c_str(), "atom", 4) == 0) {
            header = true;
            break;
        }
    if (!header) {
        ui().message("Error reading atom format line", "Error");
        return finishimport(0);
    }
    const std::vector<Column> cols = parseheader(line);

    while (readwhole(limpfile, line) && !blankorend(line)) {
        _impat rec{};
        _atrec& a = rec.at;
        a.nsub = 1;
        a.sub[0].sof = 1.0;
        a.itf = TF_BETA2;
        // A word belongs to the column under whose heading it ends; the last column takes
        // everything to the end of the line.
        std::vector<std::string> value(cols.size());
        std::vector<bool> taken(cols.size(), false);
        for (const Word& w : words(line)) {
            size_t c = 0;
            while (c + 1 < cols.size() && w.end - 1 >= cols[c].end) ++c;
            if (c < cols.size() && !taken[c]) {
                value[c] = w.text;
                taken[c] = true;
            }
        }
        for (size_t c = 0; c < cols.size(); ++c) store(a, *cols[c].heading, taken[c] ? value[c] : "0.0");
        if (offset)
            for (int k = 0; k < 3; ++k) a.xyz[k] += shift[k];
        if (!addat(rec, a.label, "")) return finishimport(0);
    }

    closeimpfile();
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
