// ICSD CANSND layout: tagged lines (ID:, NA:, MN:, CE:), an atom table after "AT COORDS:" and an
// anisotropic block; an entry ends at a line beginning "---". Symmetry comes from the symbol.
#include "readers/icsd.h"

#include "files/endimport.h"
#include "framework/bounded.h"
#include "framework/textutil.h"   // mysscanf, strnicmp
#include "framework/ui.h"
#include "structure/tempfac.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace icsd;

namespace {

struct CellWord {
    const char* prefix;
    int field;   // 0-2 a, b, c; 3-5 alpha, beta, gamma; 6 system; 7 symbol
};

const CellWord cellwords[] = {
    {"ALPHA=", 3}, {"BETA=", 4}, {"GAMMA=", 5}, {"SPGR=", 7}, {"SYS=", 6}, {"A=", 0}, {"B=", 1}, {"C=", 2},
};

struct SystemLetter {
    char letter;
    int system;
};

const SystemLetter systems[] = {
    {'A', 1}, {'M', 2}, {'O', 3}, {'R', 4}, {'T', 5}, {'H', 6}, {'C', 7},
};

void cellword(_lsymm& s, const std::string& word)
{
    const std::string w = cutbracket(word);
    for (const CellWord& c : cellwords) {
        const size_t n = strlen(c.prefix);
        if (!at(w, 1, c.prefix)) continue;
        const std::string rest = w.substr(n);
        if (c.field < 6) {
            double v = 0;
            number(rest, v);
            (c.field < 3 ? s.cell[c.field] : s.angle[c.field - 3]) = v;
        } else if (c.field == 6) {
            s.rhombcode = 1;
            const char l = rest.empty() ? ' ' : static_cast<char>(toupper(static_cast<unsigned char>(rest[0])));
            s.crsys = 1;
            for (const SystemLetter& y : systems)
                if (y.letter == l) s.crsys = y.system;
            if (l == 'R') s.rhombcode = 0;
        } else if (!rest.empty()) {
            std::string sym = rest;
            if (sym.back() == 'R') {
                // Rhombohedral axes: the code the back-end reads as such (as the other ICSD
                // layouts give it), so that the group is taken on these axes.
                sym.pop_back();
                s.rhombcode = 2;
            } else if (sym.back() == 'H') {
                sym.pop_back();
                s.rhombcode = 0;
            }
            copystr(s.hmsym, sym.c_str());
        }
        return;
    }
}

// One anisotropic row; false when a field is no number (the block ends).
bool anisorow(const std::string& line, int form)
{
    double v[6];
    for (int k = 0; k < 6; ++k)
        if (!number(cutbracket(cols(line, 5 + 12 * static_cast<size_t>(k), 11)), v[k])) {
            ui().message("Error reading temp factor", "Error");
            return false;
        }
    handtfac(nospace(cols(line, 1, 4)), v, 0, form, 0);
    return true;
}

}  // namespace

int icsd_can(int, bool chosen, int entry)
{
    _lsymm sum = newsummary();
    bool atoms = false, block = false;
    bool begun = false;   // the entry's ID: line was read
    Once once;
    int form = TF_U2;
    std::string line;
    bool pending = false;   // line after a CE: line that does not continue it
    while (pending || readline(line)) {
        pending = false;
        if (chosen) {
            if (at(line, 1, "ID:")) {
                const std::vector<std::string> w = words(line);
                if (w.size() >= 2 && atoi(w[1].c_str()) == entry) {
                    chosen = false;
                    begun = true;
                }
            }
            continue;
        }
        if (at(line, 1, "---")) break;
        // A further ID: line begins the next entry, whose "---" line could not be read.
        if (at(line, 1, "ID:")) {
            if (begun) {
                unreadentry();
                break;
            }
            begun = true;
        }
        if (block) {
            if (anisorow(line, form)) continue;
            block = false;
            continue;
        }
        if (at(line, 1, "NA:") || at(line, 1, "MN:")) {
            copystr(sum.title, cols(line, 5, 75).c_str());
        } else if (at(line, 1, "CE:")) {
            if (once.again(Once::cell)) break;
            impmarkcell();
            std::vector<std::string> w = words(cols(line, 4));
            std::string next;
            if (readline(next)) {
                if (blank(next, 1, 3)) {
                    const std::vector<std::string> more = words(next);
                    w.insert(w.end(), more.begin(), more.end());
                } else {
                    // Examined in its turn, so that an "AT COORDS:" or "---" line directly
                    // after the cell is not lost.
                    pending = true;
                }
            }
            sum.angle[0] = sum.angle[1] = sum.angle[2] = 90.0;
            sum.cellfound = 1;
            for (size_t k = 0; k < w.size() && k < 10; ++k) cellword(sum, w[k]);
            if (pending) line = next;
        } else if (at(line, 1, "AT COORDS:")) {
            if (once.again(Once::atoms)) break;
            atoms = true;
        } else if (atoms && blank(line, 1, 5) && line.size() >= 5) {
            _impat a = newatom();
            const int n = mysscanf(cols(line, 17).c_str(), " %f %f %f", &a.at.xyz[0], &a.at.xyz[1], &a.at.xyz[2]);
            if (n < 3) {
                ui().message("Error reading fractional coordinate line", "Error");
                continue;
            }
            const std::string label = nospace(cols(line, 12, 6));
            // The element is the letters of columns 12-13: a one-letter element followed by
            // its number ("O1") or a blank must not carry them into the symbol.
            std::string el;
            for (char c : cols(line, 12, 2))
                if (isalpha(static_cast<unsigned char>(c))) el.push_back(c); else break;
            handatom(a, label, el, 0);
        } else {
            atoms = false;
            if (at(line, 1, "ANISOTROPIC TEMPERATURE FACTORS")) {
                const char c34 = line.size() >= 34 ? line[33] : ' ';
                const char c35 = line.size() >= 35 ? line[34] : ' ';
                form = c34 == 'B' && c35 == ' ' ? TF_B2 : (c34 == 'B' && c35 == 'E' ? TF_BETA2 : TF_U2);
                block = true;
            }
        }
    }
    completecell(sum);
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
