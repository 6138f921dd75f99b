// Reads an ORTEP instruction file: the title card, the cell card (angles or their cosines),
// the symmetry cards up to the one with the end flag, and two cards per atom.
#include "files/readortep.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/readfortran.h"
#include "framework/bounded.h"
#include "framework/textutil.h"   // trim
#include "framework/ui.h"
#include "readers/recunit.h"      // zopenfunit
#include "symmetry/symcon.h"      // symxyz
#include "structure/tempfac.h"    // TF_ codes

#include <cmath>
#include <cstring>

namespace {

const int UNIT = 13;
const char* const TITLEFMT = "(A80)";
const char* const CELLFMT = "(6f9.6)";
const char* const SYMFMT = "(i1,f14.9,3f3.0,2(f15.9,3f3.0))";
const char* const ATOM1FMT = "(a6,3x,5f9.6,f9.0)";
const char* const ATOM2FMT = "(i1,f8.6,5f9.6,f9.0)";
const int MAXCARDS = 192;

void stripnewline(char* s)
{
    const size_t n = strcspn(s, "\r\n");
    s[n] = '\0';
}

// The form code of card 2: the value truncated toward zero; a number that names no form of
// the program leaves the atom without temperature factor.
int formcode(double v)
{
    if (!std::isfinite(v)) return TF_NONE;
    const double t = std::trunc(v);
    if (t < TF_NONE || t > TF_UISO) return TF_NONE;
    return static_cast<int>(t);
}

}  // namespace

int qortep(int fileopen)
{
    if (!beginimport(9, fileopen, 0)) return 0;
    // The cards are read by name on the record-reader unit, not through limpfile.
    closeimpfile();
    if (!zopenfunit(UNIT)) return 0;
    initimport(0);

    _lsymm sum{};
    sum.acentric = 1;

    char title[FREC_LEN + 1] = "";
    zreadf(UNIT, TITLEFMT, "%S ", title);
    if (zuerr(UNIT) > 0) {
        ui().message("Error reading ORTEP file", "Error");
        zclose_unit(UNIT, "");
        return 0;
    }
    stripnewline(title);
    copystr(sum.title, title);

    double cell[6] = {0, 0, 0, 0, 0, 0};
    if (zreadf(UNIT, CELLFMT, "") > 0) zreadfmt(UNIT, "%f %f %f %f %f %f ", &cell[0], &cell[1], &cell[2], &cell[3], &cell[4], &cell[5]);
    for (int i = 0; i < 3; ++i) sum.cell[i] = cell[i];
    if (fabs(cell[3]) < 1.0) {
        // Cosines; one beyond -1 or 1 is taken as that limit, so that the angle stays a number.
        for (int i = 0; i < 3; ++i) {
            double c = cell[3 + i];
            if (c > 1.0) c = 1.0;
            if (c < -1.0) c = -1.0;
            sum.angle[i] = acos(c) / 0.01745329252;
        }
    } else {
        for (int i = 0; i < 3; ++i) sum.angle[i] = cell[3 + i];
    }
    sum.cellfound = 1;
    impmarkcell();

    int cards = 0;
    bool last = false;
    while (cards < MAXCARDS && !last) {
        long flag = 0;
        // A file that ends among the symmetry cards ends the list there: the stale record
        // would otherwise be appended again and again.
        if (zreadf(UNIT, SYMFMT, "%ld ", &flag) == 0) break;
        double v[12] = {0};
        zreadfmt(UNIT, "%f %f %f %f %f %f %f %f %f %f %f %f ", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                 &v[7], &v[8], &v[9], &v[10], &v[11]);
        double m[3][4];
        for (int i = 0; i < 3; ++i) {
            m[i][3] = v[4 * i];
            for (int j = 0; j < 3; ++j) m[i][j] = v[4 * i + 1 + j];
        }
        symxyz(m);
        sum.opsfound = 1;
        ++cards;
        last = flag != 0;
    }
    if (!last && cards >= MAXCARDS) ui().message("Too many symmetry lines", "Error");

    if (allocatom(20)) {
        for (;;) {
            _impat atom{};
            char name[FREC_LEN + 1] = "";
            double unused1 = 0, unused2 = 0;
            zreadf(UNIT, ATOM1FMT, "%S %f %f ", name, &unused1, &unused2);
            if (zuerr(UNIT) != 0) {
                ui().message("EOF or other error reading coordinates", "Error");
                break;
            }
            double xyz[3] = {0, 0, 0}, kind = 0;
            zreadfmt(UNIT, "%f %f %f ", &xyz[0], &xyz[1], &xyz[2]);
            zreadfmt(UNIT, "%f ", &kind);

            trim(name, true, true, true, sizeof name);
            copystr(atom.at.label, name);
            copystr(atom.at.sub[0].label, atom.at.label);
            atom.at.nsub = 1;
            atom.at.sub[0].sof = 1.0;

            long flag = 0;
            double t[7] = {0, 0, 0, 0, 0, 0, 0};
            bool card2 = zreadf(UNIT, ATOM2FMT, "%ld ", &flag) > 0;
            if (card2)
                zreadfmt(UNIT, "%f %f %f %f %f %f %f ", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
            const int form = card2 ? formcode(t[6]) : TF_NONE;
            atom.at.itf = form;
            if (form != TF_NONE) {
                for (int k = 0; k < 6; ++k) atom.at.taniso[k] = t[k];
                if (form == TF_BISO || form == TF_URMS) atom.at.tiso = t[0];
            }

            // Kinds 0 to 1 (a blank field) and 4 to 5 give fractions; others lengths along the axes.
            const double k1 = std::isfinite(kind) ? std::trunc(kind + 1.0) : 0.0;
            const bool fractional = k1 == 1.0 || k1 == 5.0;
            for (int i = 0; i < 3; ++i)
                atom.at.xyz[i] = fractional || sum.cell[i] == 0.0 ? xyz[i] : xyz[i] / sum.cell[i];

            if (!addat(atom, atom.at.label, atom.at.sub[0].elem)) break;
            if (flag != 0) break;
        }
    }
    zclose_unit(UNIT, "");
    const bool imported = endimport(true, sum);
    return imported ? 1 : 0;
}
