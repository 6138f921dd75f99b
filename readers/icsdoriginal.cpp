// ICSD Original layout: card images whose atom table ("At  ") and anisotropic table ("Atom")
// stand in fixed columns and end at a REM or RVAL line; isotropic factors are "B=" or "U=" lines.
#include "readers/icsd.h"

#include "files/endimport.h"
#include "framework/textutil.h"   // mysscanf, strnicmp
#include "framework/ui.h"
#include "structure/tempfac.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace icsd;

namespace {

// REM and RVAL close a table; compared with regard to case.
bool closes(const std::string& line)
{
    // Columns 2-4 or 2-5 must match exactly, so "Rem" does not close a table.
    return cols(line, 2, 3) == "REM" || cols(line, 2, 4) == "RVAL";
}

// The heading of the atom table (" At   Nr Ox ..."): an astatine row, or one of its temperature
// factors, also begins "At  ", and is told apart by the number in the Nr columns.
bool tablehead(const std::string& line)
{
    // In the heading the columns 6-8 hold "Nr", which is no number, so the result is true; in an
    // astatine row they hold, say, "1", and the line is left to the row readers.
    if (!at(line, 2, "At  ")) return false;
    const std::string nr = nospace(cols(line, 6, 3));
    if (nr.empty()) return true;
    for (char c : nr)
        if (!isdigit(static_cast<unsigned char>(c))) return true;
    return false;
}

// Element and number come from fixed columns, since they may touch; the rest, from column 9, is
// split at white space. Five fields reach z, and a sixth is the occupancy, which is otherwise 1.
void atomrow(const std::string& line)
{
    const std::string el = nospace(cols(line, 2, 4));
    const std::string num = nospace(cols(line, 6, 3));
    char wy[16] = "", xs[32] = "", ys[32] = "", zs[32] = "";
    double ox = 0, occ = 1;
    const int n = mysscanf(cols(line, 9).c_str(), " %f %s %s %s %s %f", &ox, wy, xs, ys, zs, &occ);
    if (n < 5) {
        ui().message("Error reading PARM line", "Error");
        return;
    }
    rowatom(el + num, el, atoi(num.c_str()), wy, xs, ys, zs, ox, n == 6 ? occ : 1.0);
}

// Takes the label from columns 2-7 and six values of 10 columns each, beginning at columns 11, 21
// and so on to 61. A row without both element and number is passed over silently; one bad value
// drops the whole row with a message.
void anisorow(const std::string& line, int form)
{
    const std::vector<std::string> w = words(cols(line, 2, 6));
    if (w.size() < 2) return;
    double v[6];
    for (int k = 0; k < 6; ++k)
        if (!number(cutbracket(cols(line, 11 + 10 * static_cast<size_t>(k), 10)), v[k])) {
            ui().message("Error reading aniso tf line", "Error");
            return;
        }
    handtfac(nospace(w[0] + w[1]), v, atoi(w[1].c_str()), form, 1);
}

}  // namespace

// Every line first passes through selection, which skips, stops or lets it be read. After that the
// order of the tests matters: table headings and titles are recognised even inside a table, then
// come the rows of an open table, and only outside tables are isotropic lines and the SGR, CELL
// and SYM cards looked for.
int icsd_ori(int, bool chosen, int entry)
{
    _lsymm sum = newsummary();
    Titles titles;
    Selection selection(chosen);
    Once once;
    bool atoms = false, aniso = false;
    int form = TF_BETA2;
    std::string line;
    while (readline(line)) {
        const bool header = at(line, 2, "**** COLL");
        bool wanted = false;
        if (header && selection.chosen) {
            const std::vector<std::string> w = words(line);
            // The collection number is the fifth word of the header, and a shorter header cannot
            // match.
            wanted = w.size() >= 5 && atoi(w[4].c_str()) == entry;
        }
        const Selection::Step step = selection.step(header, wanted);
        if (step == Selection::skip) continue;
        if (step == Selection::stop) break;
        if (tablehead(line)) {
            if (once.again(Once::atoms)) break;
            atoms = true;
        } else if (at(line, 2, "Atom")) {
            const std::vector<std::string> w = words(cols(line, 2));
            // The third word heads the first value column; a "U" there means U values, anything
            // else beta.
            form = w.size() >= 3 && w[2][0] == 'U' ? TF_U2 : TF_BETA2;
            aniso = true;
        } else if (at(line, 2, "MINR") || at(line, 2, "NAME")) {
            titles.take(sum, line, 7, at(line, 2, "MINR"));
        } else if (atoms) {
            // A line of at most one character also closes the atom table, though not the
            // anisotropic one.
            if (closes(line) || line.size() <= 1) {
                atoms = false;
            } else if (line.find("Atoms not located") == std::string::npos && !blank(line, 2, 5)) {
                atomrow(line);
            }
        } else if (aniso) {
            if (closes(line))
                aniso = false;
            else
                anisorow(line, form);
        } else {
            const std::vector<std::string> w = words(cols(line, 2));
            // An isotropic line has element, number and then "B=" or "U=" in either case of
            // letter. The value is expected as a word of its own: "O", "1", "B=", "0.5" gives the
            // label "O1" and the value "B=0.5".
            const bool iso = w.size() >= 3 && (strnicmp(w[2].c_str(), "B=", 3) == 0 || strnicmp(w[2].c_str(), "U=", 3) == 0);
            if (iso && w.size() >= 4) {
                isotfac(w[0] + w[1], w[2] + w[3], atoi(w[1].c_str()));
                continue;
            }
            // With the value missing the line is reported and still goes through the keyword
            // tests.
            if (iso) ui().message("Error reading isotropic tf line", "Error");
            if (at(line, 2, "SGR")) {
                if (once.again(Once::symbol)) break;
                setsymbol(sum, cols(line, 7, 13));
            } else if (at(line, 2, "CELL")) {
                if (once.again(Once::cell)) break;
                cellcard(sum, line, true);
            } else if (at(line, 2, "SYM")) {
                addop(sum, line, 7);
            }
        }
    }
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
