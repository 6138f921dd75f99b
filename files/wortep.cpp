// ORTEP instruction-file writer: title and cell cards, one symmetry card per operation of the
// space group, and two cards per atom with its coordinates and temperature factors.
#include "files/writers.h"

#include "files/exportframe.h"
#include "files/exportlabels.h"
#include "files/importback.h"     // IMPMAXTFAC
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/tempfac.h"     // gettfacs, recip
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <size_t N>
std::string txt(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

// 8 pi^2, the factor from isotropic U to B.
const double EIGHTPI2 = 78.956835;

// One symmetry card: per row the translation and the three rotation elements.
void symcard(ExportFile& f, bool last, const double t[3], const double r[3][3])
{
    for (int i = 0; i < 3; ++i)
        f.print("%1c%14.8f%3.0f%3.0f%3.0f", i == 0 && last ? '1' : ' ', t[i], r[i][0], r[i][1], r[i][2]);
    f.put("\n");
}

}  // namespace

void wortep()
{
    if (!exportfit()) return;
    if (!exportsitesheld("ORTEP")) return;
    // The name card is all the reader has of an atom: a label that reads as another element
    // (T1 of silicon as tritium) is named, and one with its element in front offered.
    const std::vector<AtomEntry> entries = exportatomentries();
    std::vector<std::string> labels;
    std::vector<LabelEntry> named;
    for (const AtomEntry& e : entries) {
        // The six bytes of the card, read back without their blanks.
        char label[7];
        copystr(label, exportentrylabel(e).c_str());
        labels.push_back(exportlabel(label));
        std::string back;
        for (const char* p = exportlabel(label); *p; ++p)
            if (!isspace(static_cast<unsigned char>(*p))) back += *p;
        named.push_back({back, exportentrytype(e)});
    }
    if (!exportelementlabels("ORTEP", named, 6, labels)) return;
    ExportFile f;
    if (!f.open(EXP_ORTEP)) return;

    symcon();
    recip();
    const _symm& rec = exportrec();
    const _atrec* atoms = exportatoms();

    f.print("%s\n", txt(bc.title).c_str());
    // The cell card is read by columns of nine too: an edge of 10000 A or more keeps its place
    // with fewer decimals ("%9.5f" would give eleven characters and shift the rest).
    const double cellv[6] = {rec.cell[0], rec.cell[1], rec.cell[2], exportdegrees(rec.cell[3]),
                             exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5])};
    std::string cellcard;
    for (int k = 0; k < 6; ++k) {
        char t[32];
        if (!exportfield(t, sizeof t, cellv[k], 9, k < 3 ? 5 : 4, false)) {
            char msg[160];
            snprintf(msg, sizeof msg, "The cell value %g does not fit the ORTEP card; nothing is written", cellv[k]);
            ui().message(msg, "Error");
            return;
        }
        cellcard += t;
    }
    f.print("%s\n", cellcard.c_str());

    // Every distinct operation of the group once: the matrices with the centring vectors and,
    // centric at the origin, the inversion; lines that already hold the centring or the
    // inversion give no copies. A record without operators gives the identity, whose card
    // ends the list (without it the atom cards would be read as operations).
    const std::vector<GroupOp> ops = groupops(rec);
    for (size_t k = 0; k < ops.size(); ++k) {
        double t[3], r[3][3];
        for (int i = 0; i < 3; ++i) {
            t[i] = exportwrap(ops[k].t[i]);
            for (int j = 0; j < 3; ++j) r[i][j] = ops[k].rot[i][j];
        }
        symcard(f, k + 1 == ops.size(), t, r);
    }

    // The cards are read by their columns: every value must fit its field (a coordinate such as
    // -11.286 loses decimals); one that cannot ends the export before anything is kept.
    auto fields = [&](std::string& out, const double* v, int n, int firstwidth, const char* what, const _atrec& at) {
        for (int k = 0; k < n; ++k) {
            char t[32];
            if (!exportfield(t, sizeof t, v[k], k == 0 ? firstwidth : 9, 6, false)) {
                char msg[160];
                snprintf(msg, sizeof msg, "Atom %.8s: the %s value %g does not fit the ORTEP card; nothing is written",
                         at.label, what, v[k]);
                ui().message(msg, "Error");
                return false;
            }
            out += t;
        }
        return true;
    };
    for (size_t n = 0; n < entries.size(); ++n) {
        const int i = entries[n].atom;
        const _atrec& at = atoms[i];
        const double pos[5] = {0.0, 0.0, at.xyz[0], at.xyz[1], at.xyz[2]};
        std::string card;
        if (!fields(card, pos, 5, 9, "coordinate", at)) return;
        // The name card holds six bytes: a label is cut before a character that does not fit.
        char label[7];
        copystr(label, labels[n].c_str());
        f.print("%-6s   %s\n", exportlabel(label), card.c_str());
        double v[6] = {0, 0, 0, 0, 0, 0};
        int code = 0;
        // "Keep current form" keeps an isotropic atom isotropic (an isotropic B of 0 read back
        // as an anisotropic U of 0 would be no form the atom had): the forms of target -1. An
        // isotropic value whose B no reader takes back is written in the anisotropic form, which
        // holds it, as the card always held it.
        int form = gettfacs(-1, i);
        const double isob = form == TF_UISO ? bc.tfout[0] * EIGHTPI2 : bc.tfout[0];
        if ((form == TF_BISO || form == TF_UISO) && !(std::fabs(isob) <= IMPMAXTFAC)) form = gettfacs(-2, i);
        if (form == TF_BETA2 || form == TF_U2) {
            for (int k = 0; k < 6; ++k) v[k] = bc.tfout[k + 1];
            code = form;
        } else if (form == TF_BISO) {
            v[0] = bc.tfout[0];
            code = TF_BISO;
        } else if (form == TF_UISO) {
            v[0] = bc.tfout[0] * EIGHTPI2;
            code = TF_BISO;
        } else {
            // No temperature factor: an isotropic B of 0, as the CIF gives a U of 0, rather
            // than a value the atom never had (beta11 = 1 reads back as a B of some 14 A^2).
            code = TF_BISO;
        }
        // A factor turned into the card's form (beta, B) may pass the bound the readers keep.
        for (int k = 0; k < 6; ++k)
            if (!(std::fabs(v[k]) <= IMPMAXTFAC)) {
                char msg[200];
                snprintf(msg, sizeof msg,
                         "Atom %.8s: the temperature-factor value %g is beyond what a reader takes back; nothing is "
                         "written",
                         at.label, v[k]);
                ui().message(msg, "Error");
                return;
            }
        std::string tf;
        if (!fields(tf, v, 6, 8, "temperature-factor", at)) return;
        f.print("%1c%s%9.0f\n", n + 1 == entries.size() ? '1' : ' ', tf.c_str(), static_cast<double>(code));
    }
    f.finish();
}
