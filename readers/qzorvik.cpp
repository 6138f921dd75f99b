// Reads a Zorvik QUARN input file: the title and space lines, the two cell lines after the
// space line, and the atom table from the "atom" line to a line of dashes.
#include "readers/qzorvik.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "structure/tempfac.h"     // TF_NONE

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lines are taken as a 128-byte buffer holds them; a longer line is cut, not split in two.
const size_t LINEMAX = 127;

bool next(std::string& line)
{
    if (!readwhole(limpfile, line)) return false;
    if (line.size() > LINEMAX) line.resize(LINEMAX);
    return true;
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The words of a cell line, split at blanks, "=", tabs and line ends.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == '=' || c == '\t' || c == '\r' || c == '\n') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// A word that is wholly a number.
bool number(const std::string& w, double& v)
{
    char* end = nullptr;
    const double d = strtod(w.c_str(), &end);
    // nan, inf and overflowing values are numbers too: the back-end refuses them.
    if (end == w.c_str() || *end != '\0') return false;
    v = d;
    return true;
}

// Each keyword of a cell line sets its value into the targets listed for it.
struct CellWord {
    const char* word;
    int first, last;   // indices into a, b, c, alpha, beta, gamma
};

void celline(const std::string& line, double* cell, const CellWord* table, size_t n)
{
    const std::vector<std::string> w = words(line);
    for (size_t i = 0; i < w.size(); ++i)
        for (size_t k = 0; k < n; ++k) {
            if (w[i] != table[k].word) continue;
            double v;
            if (i + 1 < w.size() && number(w[i + 1], v))
                for (int j = table[k].first; j <= table[k].last; ++j) cell[j] = v;
            ++i;   // the value word, number or not, is passed
            break;
        }
}

}  // namespace

int qzquarn(int fileopen)
{
    if (!beginimport(20, fileopen, 1)) return 0;
    setwatch();
    initimport(0);
    if (!allocatom(20)) {
        closeimpfile();
        setarrow();
        return 0;
    }

    _lsymm sum{};
    double cell[6] = {1.0, 1.0, 1.0, 90.0, 90.0, 90.0};
    sum.cellfound = 1;
    copystr(sum.sgnumtxt, "0");
    sum.uniqax = 1;
    bool titled = false, rhomb = false;
    bool cellseen = false;

    std::string line;
    bool atoms = false;
    bool ended = false;
    while (!atoms && !ended) {
        if (!next(line)) {
            ended = true;
            break;
        }
        if (line.empty()) continue;
        const char* s = line.c_str();
        if (strnicmp(s, "title", 5) == 0) {
            if (!titled) {
                std::string t = line.substr(5);
                const size_t bang = t.find('!');
                if (bang != std::string::npos) t.erase(bang);
                copystr(sum.title, cutspan(t, 75).c_str());
                titled = true;
            }
            continue;
        }
        if (strnicmp(s, "space", 5) == 0) {
            std::string sym = line.substr(5);
            for (char& c : sym)
                if (c == '=') c = ' ';
            copystr(sum.hmsym, trimmed(sym).c_str());
            const std::string held = sum.hmsym;
            const size_t colon = held.find(':');
            if (!held.empty() && (held[0] == 'r' || held[0] == 'R') && colon != std::string::npos) {
                // A setting written out (as the writer copies the symbol) is taken as it is.
                const size_t at = held.find_first_not_of(' ', colon + 1);
                const char set = at != std::string::npos ? held[at] : '\0';
                rhomb = set == 'R' || set == 'r';
            } else if (!held.empty() && (held[0] == 'r' || held[0] == 'R')) {
                appendstr(sum.hmsym, ":R");
                rhomb = true;
            } else if (held.size() > 1) {
                size_t i = 1;
                while (i < held.size() && (held[i] == ' ' || held[i] == '-')) ++i;
                if (i < held.size() && (held[i] == '3' || held[i] == '6')) cell[5] = 120.0;
            }
            static const CellWord edges[] = {{"a", 0, 2}, {"b", 1, 2}, {"c", 2, 2}};
            if (!next(line)) {
                ended = true;
                break;
            }
            celline(line, cell, edges, 3);
            impmarkcell();
            cellseen = true;
            if (!next(line)) {
                ended = true;
                break;
            }
            const CellWord angles[] = {{"alpha", 3, rhomb ? 5 : 3}, {"beta", 4, 4}, {"gamma", 5, 5}};
            celline(line, cell, angles, 3);
            impmarkcell();
            s = line.c_str();
        }
        if (strnicmp(s, "atom", 4) == 0) atoms = true;
    }
    if (ended) ui().message("End of file or read error", "Error");

    double* sv = wxgen.scanval;
    while (atoms && next(line)) {
        if (line.empty()) continue;
        if (line.compare(0, 5, "-----") == 0) break;
        char elem[16] = "", label[64] = "", tag[64] = "";
        // Missing coordinates keep what the previous scan left in the scratch values.
        mysscanf(line.c_str(), " %s %f %f %f %s %s", elem, &sv[0], &sv[1], &sv[2], label, tag);
        _impat rec{};
        _atrec& a = rec.at;
        for (int k = 0; k < 3; ++k) a.xyz[k] = sv[k];
        copystr(a.label, label);
        copystr(a.wyck, tag);
        a.itf = TF_NONE;
        a.nsub = 1;
        copystr(a.sub[0].label, label);
        a.sub[0].sof = 1.0;
        if (!addat(rec, label, elem)) {
            closeimpfile();
            setarrow();
            return 0;
        }
    }

    for (int k = 0; k < 3; ++k) {
        sum.cell[k] = cell[k];
        sum.angle[k] = cell[3 + k];
    }
    // The unit cube stands in for a missing cell line, but a file with neither a cell line nor
    // atoms holds no structure.
    if (!cellseen && bc.inatcnt == 0) sum.cellfound = 0;
    closeimpfile();
    const bool imported = endimport(true, sum);
    setarrow();
    return imported ? 1 : 0;
}
