// ICSD FINDIT layout: entries open with "*data for"; labelled fields in column 1 (Coll Code,
// Min Name, Chem Name, Space Group, Unit Cell, Symmetry), an atom table after "Atom  #" and an
// anisotropic table from "Lbl  Type" to "*end".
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

// Ties the heading of the first value column to the factor form used for all six values of a row.
struct AnisoHeader {
    const char* word;
    int form;
};

const AnisoHeader anisoheaders[] = {{"U11", TF_U2}, {"B11", TF_B2}, {"Beta11", TF_BETA2}};

// The third word of the heading decides, after "Lbl" and "Type": "Lbl  Type  U11" gives TF_U2. An
// unknown or absent word is reported, and the rows that follow are still read, as beta values.
int anisoform(const std::string& line)
{
    const std::vector<std::string> w = words(line);
    if (w.size() >= 3)
        for (const AnisoHeader& h : anisoheaders)
            if (at(w[2], 1, h.word)) return h.form;
    ui().message("Unknown anisotropic temperature factor type", "Error");
    return TF_BETA2;
}

// Splits one atom row at white space and hands over the atom and, when the table has an isotropic
// column, its factor. A row that does not yield all three coordinates is dropped whole.
void atomrow(const std::string& line, bool ox, int isoform)
{
    char el[16] = "", num[16] = "", mult[16] = "", let[16] = "", xs[32] = "", ys[32] = "", zs[32] = "",
         occs[32] = "", unused[32] = "";
    double charge = 0, iso = 0;
    int n;
    if (ox) {
        // The %f conversions fill doubles here, where the standard sscanf would need %lf, so the
        // two functions are not interchangeable. Eight fields reach just as far as z.
        n = mysscanf(line.c_str(), " %s %s %f %s %s %s %s %s %s %s %f", el, num, &charge, mult, let, xs, ys, zs,
                     occs, unused, &iso);
        if (n < 8) {
            ui().message("Error reading PARM line", "Error");
            return;
        }
        // For example, a row that ends with the occupancy has nine fields here and becomes 8, the
        // count it would have without the oxidation column, so the tests for 8 and 10 below serve
        // both layouts.
        n -= 1;   // counted as if without the oxidation column
    } else {
        n = mysscanf(line.c_str(), " %s %s %s %s %s %s %s %s %s %f", el, num, mult, let, xs, ys, zs, occs, unused, &iso);
        if (n < 7) {
            ui().message("Error reading PARM line", "Error");
            return;
        }
    }
    _impat a = newatom();
    // A coordinate that coord refuses drops the atom without a message from this function.
    if (!coord(xs, a.at.xyz[0]) || !coord(ys, a.at.xyz[1]) || !coord(zs, a.at.xyz[2])) return;
    // Multiplicity and letter stand in separate columns: "4" and "a" make "4a".
    const std::string wy = std::string(mult) + let;
    copystr(a.at.wyck, wy.c_str());
    a.at.sub[0].charge = ox ? charge : 0.0;
    a.at.sub[0].sof = 1.0;
    if (n >= 8) {
        double occ = 0;
        number(cutbracket(occs), occ);
        a.at.sub[0].sof = occ;
    }
    const std::string label = nospace(std::string(el) + num);
    // From here on this local hides the icsd function of the same name, so the occupancy has to be
    // converted above it.
    const int number = atoi(num);
    if (isoform == TF_NONE) {
        handatom(a, label, el, number);
        return;
    }
    // A missing isotropic value carries 0.
    a.at.tiso = n >= 10 ? iso : 0.0;
    // The label in the record is not assigned in this function, so the handtfac call uses the
    // record as handatom leaves it; keep this order.
    handatom(a, label, el, number);
    const double v[6] = {a.at.tiso, 0, 0, 0, 0, 0};
    handtfac(a.at.label, v, number, isoform, 1);
}

void anisorow(const std::string& line, int form)
{
    const std::string lab = cols(line, 1, 5);
    std::string digits;
    // Blanking all but the digits lets one scan find the atom number wherever it stands in the
    // label: "Na12 " becomes "  12 " and gives 12. A label without digits leaves 0.
    for (char c : lab)
        digits.push_back(isdigit(static_cast<unsigned char>(c)) ? c : ' ');
    int number = 0;
    mysscanf(digits.c_str(), " %d", &number);
    double v[6];
    // Six fields of 12 columns begin at columns 11, 23, 35, 47, 59 and 71. Each value is preset to
    // 0 and a failed conversion does not reject the row.
    for (int k = 0; k < 6; ++k) {
        v[k] = 0;
        // The qualification is needed because the local int above hides the function.
        icsd::number(cols(line, 11 + 12 * static_cast<size_t>(k), 12), v[k]);
    }
    handtfac(nospace(lab), v, number, form, 1);
}

}  // namespace

// Reads one entry into sum while handing atoms and factors over row by row. With chosen set, lines
// are skipped until the collection code equals entry; otherwise reading begins at once. The flags
// atoms and aniso say which table the current line belongs to, and headings are tested before
// table rows so that they are recognised inside a table too.
int icsd_fnd(int, bool chosen, int entry)
{
    _lsymm sum = newsummary();
    Titles titles;
    bool started = false, atoms = false, ox = false, aniso = false;
    Once once;
    int isoform = TF_NONE, form = TF_BETA2;
    std::string line;
    bool pending = false;   // line already read by the Symmetry block
    while (pending || readline(line)) {
        pending = false;
        if (chosen) {
            if (at(line, 1, "Coll Code")) {
                int n = 0;
                if (mysscanf(cols(line, 10).c_str(), " %d", &n) == 1 && n == entry) {
                    // The entry's own "*data for" line was passed while skipping, so it is counted
                    // as seen here; the next one then ends the reading.
                    started = true;
                    chosen = false;
                }
            }
            continue;
        }
        // The next entry's header ends this one, whether it was chosen or the first read.
        if (at(line, 1, "*data for")) {
            if (started) break;
            started = true;
        }
        if (at(line, 1, "Atom  #")) {
            if (once.again(Once::atoms)) break;
            // The heading tells whether rows carry an isotropic factor and of which kind; with
            // TF_NONE atomrow hands over the atom alone.
            isoform = line.find("ITF(B)") != std::string::npos
                          ? TF_BISO
                          : (line.find("ITF(U)") != std::string::npos ? TF_UISO : TF_NONE);
            if (line.find("OX") != std::string::npos) ox = true;
            atoms = true;
            continue;
        }
        if (at(line, 1, "Lbl  Type")) {
            form = anisoform(line);
            aniso = true;
            continue;
        }
        if (at(line, 1, "Min Name") || at(line, 1, "Chem Name")) {
            titles.take(sum, line, 13, at(line, 1, "Min Name"));
            continue;
        }
        if (atoms) {
            // Atom rows begin with a blank. The first line that does not, or an empty one, closes
            // the table and is still examined by the tests below.
            if (!line.empty() && line[0] == ' ') {
                if (line.find("Atoms not located") == std::string::npos) atomrow(line, ox, isoform);
                continue;
            }
            atoms = false;
        }
        if (aniso) {
            if (at(line, 1, "*end")) {
                aniso = false;
            } else {
                anisorow(line, form);
                continue;
            }
        }
        if (at(line, 1, "Space Group")) {
            if (once.again(Once::symbol)) break;
            setsymbol(sum, cols(line, 13));
        } else if (at(line, 1, "Unit Cell")) {
            if (once.again(Once::cell)) break;
            const std::vector<std::string> w = words(line);
            // Eight words are "Unit", "Cell" and the six values, which therefore start at w[2].
            if (w.size() < 8) {
                ui().message("Error reading Unit Cell line", "Error");
                continue;
            }
            double v[6];
            bool ok = true;
            for (int k = 0; k < 6 && ok; ++k) {
                ok = cellvalue(w[2 + k], v[k]);
                if (ok) (k < 3 ? sum.cell[k] : sum.angle[k - 3]) = v[k];
            }
            // The loop stops at the first bad value, so v is complete only when ok still holds.
            if (ok) setcell(sum, v);
        } else if (at(line, 1, "Symmetry")) {
            addop(sum, line, 26);
            // The operator on the "Symmetry" line itself is the first, so at most 95 continuation
            // lines are taken, 96 operators in all.
            int count = 1;
            while (readline(line)) {
                if (!blank(line, 1, 12) || nospace(cols(line, 26)).empty() || count >= 96) {
                    // The line that ends the block is examined like any other, so that a
                    // header or a table directly after the operators is not lost.
                    pending = true;
                    break;
                }
                addop(sum, line, 26);
                ++count;
            }
        }
    }
    // Each break above leads here as well, so whatever was gathered up to that point is what gets
    // imported.
    const bool imported = endimport(false, sum);
    return imported ? 1 : 0;
}
