// ICSD RETRIEVE layout: card images with a keyword in columns 2-5 (COL, PARM, TF, MINR, NAME,
// ITF, SGR, CELL, SYM) and continuation rows that begin with blanks.
#include "readers/icsd.h"

#include "files/endimport.h"
#include "framework/textutil.h"   // mysscanf
#include "framework/ui.h"
#include "structure/tempfac.h"

#include <cstdlib>

using namespace icsd;

// Keyword cards switch the state and rows with blank leading columns are read according to it:
// PARM opens the atom table and TF the anisotropic one. ITF, SGR, CELL and unrecognised lines
// close both, while MINR and NAME leave them as they are.
int icsd_ret(int, bool chosen, int entry)
{
    _lsymm sum = newsummary();
    Titles titles;
    Selection selection(chosen);
    Once once;
    bool atoms = false, aniso = false;
    int form = TF_BETA2;
    std::string line;
    while (readline(line)) {
        const Selection::Step step = collstep(selection, line, entry);
        if (step == Selection::skip) continue;
        if (step == Selection::stop) break;
        if (at(line, 2, "PARM")) {
            if (once.again(Once::atoms)) break;
            atoms = true;
        } else if (at(line, 2, "TF  ")) {
            const std::vector<std::string> w = words(line);
            // B(1,1) gives anisotropic B, U(1,1) (as the writer heads U values) anisotropic U,
            // anything else beta.
            form = w.size() >= 3 && w[2][0] == 'B' ? TF_B2 : (w.size() >= 3 && w[2][0] == 'U' ? TF_U2 : TF_BETA2);
            aniso = true;
        } else if (at(line, 2, "MINR") || at(line, 2, "NAME")) {
            titles.take(sum, line, 7, at(line, 2, "MINR"));
        } else if (atoms && blank(line, 2, 6)) {
            // This remark stands among the atom rows and must not be scanned as one.
            if (line.find("Atoms not located") != std::string::npos) continue;
            char el[16] = "", num[16] = "", wy[16] = "", xs[32] = "", ys[32] = "", zs[32] = "";
            double ox = 0, occ = 1;
            const int n = mysscanf(cols(line, 2).c_str(), " %s %s %f %s %s %s %s %f", el, num, &ox, wy, xs, ys, zs, &occ);
            // Seven fields reach z, so a shorter row holds no full position and is passed over
            // without a message. With exactly seven the occupancy is taken as 1.
            if (n <= 6) continue;
            rowatom(nospace(std::string(el) + num), el, atoi(num), wy, xs, ys, zs, ox, n == 8 ? occ : 1.0);
        } else if (aniso && blank(line, 2, 6)) {
            char el[16] = "", num[16] = "";
            double v[6] = {0, 0, 0, 0, 0, 0};
            const int n = mysscanf(cols(line, 2).c_str(), " %s %s %f %f %f %f %f %f", el, num, &v[0], &v[1], &v[2], &v[3],
                                   &v[4], &v[5]);
            // Element, number and all six values are required; a partly read row would otherwise
            // be handed over with zeros in the missing places.
            if (n != 8) continue;
            handtfac(nospace(std::string(el) + num), v, atoi(num), form, 1);
        } else if (at(line, 2, "ITF ")) {
            atoms = aniso = false;
            const std::vector<std::string> w = words(cols(line, 2));
            // The words are "ITF", element, number and value, so four are the least that can be
            // used.
            if (w.size() < 4) {
                ui().message("Error reading ITF line", "Error");
                continue;
            }
            // The value may be split by a blank: "B=" and "0.5" are joined to "B=0.5", while
            // "B=0.5" in one word is used as it is.
            const std::string val = w.size() >= 5 ? w[3] + w[4] : w[3];
            isotfac(w[1] + w[2], val, atoi(w[2].c_str()));
        } else if (at(line, 2, "SGR")) {
            if (once.again(Once::symbol)) break;
            atoms = aniso = false;
            setsymbol(sum, cutbracket(cols(line, 7, 13)));
        } else if (at(line, 2, "CELL")) {
            if (once.again(Once::cell)) break;
            atoms = aniso = false;
            cellcard(sum, line, false);
        } else {
            // Any other line ends an open table, so blank-led rows after it are not mistaken for
            // atoms or factors.
            atoms = aniso = false;
            if (at(line, 2, "SYM")) addop(sum, line, 7);
        }
    }
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
