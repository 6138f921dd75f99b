// ICSD WWW layout: RETRIEVE-like card images whose header also carries "DATE="; atom rows in
// fixed columns after PARM, an anisotropic table announced inside it, isotropic rows after RVAL.
#include "readers/icsd.h"

#include "files/endimport.h"
#include "framework/textutil.h"   // mysscanf
#include "framework/ui.h"
#include "structure/tempfac.h"

#include <cstdlib>

using namespace icsd;

// Three flags carry the state: atoms after PARM, aniso after the heading inside that table, and
// rval after RVAL, which stays set to the end of the reading. A line that closes a table is not
// consumed but falls through to the later tests, so the order of the blocks is part of the logic.
int icsd_www(int, bool chosen, int entry)
{
    _lsymm sum = newsummary();
    Titles titles;
    Selection selection(chosen);
    Once once;
    bool atoms = false, aniso = false, rval = false;
    int form = TF_BETA2;
    std::string line;
    while (readline(line)) {
        const Selection::Step step = collstep(selection, line, entry);
        if (step == Selection::skip) continue;
        if (step == Selection::stop) break;
        if (at(line, 2, "PARM")) {
            if (once.again(Once::atoms)) break;
            atoms = true;
            continue;
        }
        if (at(line, 2, "MINR") || at(line, 2, "NAME")) {
            titles.take(sum, line, 7, at(line, 2, "MINR"));
            continue;
        }
        if (at(line, 2, "RVAL")) {
            rval = true;
            continue;
        }
        if (atoms) {
            if (!blank(line, 2, 5)) {
                atoms = false;   // examined again below
            } else {
                // The anisotropic heading arrives as a row of the atom table, so it is looked for
                // before the line is read as an atom. It ends the one table and opens the other.
                if (at(line, 7, "Atom")) {
                    const std::vector<std::string> w = words(line);
                    form = w.size() >= 2 && w[1][0] == 'U' ? TF_U2 : TF_BETA2;
                    atoms = false;
                    aniso = true;
                } else if (line.find("Atoms not located") == std::string::npos) {
                    // Element in columns 7-10 and number in 11-13 are cut by position; the fields
                    // from column 14 on are split at white space.
                    const std::string el = nospace(cols(line, 7, 4));
                    const std::string num = nospace(cols(line, 11, 3));
                    char wy[16] = "", xs[32] = "", ys[32] = "", zs[32] = "";
                    double ox = 0, occ = 1;
                    const int n = mysscanf(cols(line, 14).c_str(), " %f %s %s %s %s %f", &ox, wy, xs, ys, zs, &occ);
                    // Without a z value there is no position, and the row is passed over silently;
                    // a missing sixth field means occupancy 1.
                    if (n < 5) continue;
                    rowatom(el + num, el, atoi(num.c_str()), wy, xs, ys, zs, ox, n == 6 ? occ : 1.0);
                }
                continue;
            }
        }
        if (aniso) {
            if (!blank(line, 2, 6)) {
                aniso = false;   // examined again below
            } else {
                // A row that is blank where the label should begin is passed over without closing
                // the table.
                if (blank(line, 7, 7)) continue;
                const std::vector<std::string> w = words(line);
                if (w.size() < 2) continue;
                double v[6];
                // The fields are 10 columns wide and begin at columns 16, 26, 36, 46, 56 and 66.
                // Each value starts from 0, and a failed conversion does not drop the row.
                for (int k = 0; k < 6; ++k) {
                    v[k] = 0;
                    number(cutbracket(cols(line, 16 + 10 * static_cast<size_t>(k), 10)), v[k]);
                }
                handtfac(nospace(w[0] + w[1]), v, atoi(w[1].c_str()), form, 1);
                continue;
            }
        }
        if (rval) {
            // These cards can have three or more words, so they must be excluded before the word
            // count below takes a line for an isotropic row.
            if (at(line, 2, "TEST") || at(line, 2, "RVAL") || at(line, 2, "REM")) continue;
            const std::vector<std::string> w = words(cols(line, 2));
            if (w.size() >= 3) {
                // With four or more words the value is joined from two, "B=" and "0.5" to "B=0.5";
                // with three it is already whole. This comes before the keyword tests, so after
                // RVAL the word count alone decides.
                isotfac(w[0] + w[1], w.size() >= 4 ? w[2] + w[3] : w[2], atoi(w[1].c_str()));
                continue;
            }
            ui().message("Error reading iso tf line", "Error");
        }
        if (at(line, 2, "SGR")) {
            if (once.again(Once::symbol)) break;
            setsymbol(sum, cutbracket(cols(line, 7, 13)));
        } else if (at(line, 2, "CELL")) {
            if (once.again(Once::cell)) break;
            cellcard(sum, line, false);
        } else if (at(line, 2, "SYM")) {
            addop(sum, line, 7);
        }
    }
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
