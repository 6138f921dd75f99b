// DBWS and LHPM writer: a skeleton Rietveld input file with dummy control lines, the title,
// the space-group symbol, the atoms with isotropic B and anisotropic beta, the cell, and blank
// lines for the rest of the phase, so that the program's own reader takes the file back.
#include "files/exportframe.h"
#include "files/writers.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // occupantelement
#include "framework/nozero.h"     // snprintfnum
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"   // recip, gettfacs
#include "symmetry/crystalrec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The text of a title or symbol as one line of the file.
template <size_t N>
void oneline(char (&dst)[N], const char* src)
{
    copystr(dst, src);
    dst[strcspn(dst, "\r\n")] = '\0';
}

// A number in the eight columns in which both programs read it: the conversion given when it
// fits, so that ordinary values keep their usual form; a negative value that "%7.5f " would
// push one column to the right is written "%8.5f"; a larger one loses decimals, then takes an
// exponent. text holds at least 9 characters.
void field8(char* text, size_t size, double v, bool spaced)
{
    snprintfnum(text, size, spaced ? "%7.5f " : "%8.5f", v);
    if (strlen(text) == 8) return;
    for (int d = 5; d >= 0; --d) {
        snprintfnum(text, size, "%8.*f", d, v);
        if (strlen(text) == 8) return;
    }
    snprintfnum(text, size, "%8.1e", v);
    if (strlen(text) != 8) snprintfnum(text, size, "%8.0e", v);
}

}  // namespace

void wlhpm(int dbws)
{
    if (!exportfit()) return;
    // The symbol is settled before the file dialog: a structure the layout cannot name is
    // refused before the user picks a file.
    _symm& rec = exportrec();
    std::string symbol;
    ExportP1 p1;   // the structure in P 1, where the user takes that for lines no symbol names
    if (!exportgroupsymbol(rec, dbws ? "DBWS" : "LHPM", symbol, &p1) || !exportclosed(rec, dbws ? "DBWS" : "LHPM")) return;
    // Both readers take the atom count in four columns (I4): a fifth digit would be read as
    // another count and every later line as another value. Counted after the P 1 offer, whose
    // structure has every position of the cell.
    if (exportentrycount() > 9999) {
        char msg[200];
        snprintf(msg, sizeof msg,
                 "The %s file gives the atom count in four columns, at most 9999 atoms, and this structure has %d; "
                 "nothing is written",
                 dbws ? "DBWS" : "LHPM", exportentrycount());
        ui().message(msg, "Error");
        return;
    }
    ExportFile out;
    if (!out.open(dbws ? EXP_DBWS : EXP_LHPM)) return;
    // Both programs take a site's occupancy relative to the general position (site
    // multiplicity over the group's, times the site fraction), as the program's own reader
    // does: the positions of each atom are counted first.
    exportcellcounts();
    const int mult = exportmultiplicity(rec);
    const _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    recip();
    const int nentries = exportentrycount();

    out.put(dbws ? "DBWS dummy file produced by VELDRIX\n" : "LHPM dummy file produced by VELDRIX\n");
    out.put("   0   0   1\n");
    for (int i = 0; i < 7; ++i) out.put("\n");
    char text[sizeof bc.title];
    oneline(text, bc.title);
    out.print("%s\n", text);
    out.print("%4d\n", nentries);
    oneline(text, symbol.c_str());
    out.print("%s\n", text);

    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        gettfacs(6, i);
        const double b = bc.tfout[0];
        if (!exportfactorsfit(&b, 1, at, dbws ? "DBWS" : "LHPM")) return;
        for (int k : exportoccupants(at)) {
            const _subat& s = at.sub[k];
            // Both programs read the texts in fixed columns of four characters and the numbers
            // in columns of eight.
            const double v[5] = {at.xyz[0], at.xyz[1], at.xyz[2], b, exportoccupancy(at, s, mult)};
            char f[5][16];
            for (int n = 0; n < 5; ++n) field8(f[n], sizeof f[n], v[n], false);
            // An occupancy such as 1/48 keeps the sixth decimal that fits the columns.
            if (fabs(std::round(v[4] * 1e5) - v[4] * 1e5) > 1e-4 && v[4] >= 0.0 && v[4] < 1.0)
                snprintf(f[4], sizeof f[4], "%8.6f", v[4]);
            const std::string el = occupantelement(s);
            if (dbws) {
                out.print("%-4.4s %4d %-4.4s  %s%s%s%s%s\n", exportlabel(s.label), 0, el.c_str(), f[0], f[1], f[2],
                          f[3], f[4]);
                out.put("                     0.0     0.0     0.0     0.0     0.0\n");
            } else {
                out.print("%-4.4s%-4.4s        %s%s%s%s%s\n", exportlabel(s.label), el.c_str(), f[0], f[1], f[2],
                          f[3], f[4]);
            }
            const bool beta = exportmarker(at) == 2 ? bc.expconv != 2 : bc.expconv == 3;
            // An atom without temperature factors has no beta values: the zero line.
            if (beta && gettfacs(0, i) >= 0) {
                if (!exportfactorsfit(bc.tfout + 1, 6, at, dbws ? "DBWS" : "LHPM")) return;
                char t[6][16];
                for (int n = 0; n < 6; ++n) field8(t[n], sizeof t[n], bc.tfout[1 + n], true);
                out.print("%s%s%s%s%s%s\n", t[0], t[1], t[2], t[3], t[4], t[5]);
            } else
                out.put("     0.0     0.0     0.0     0.0     0.0     0.0     \n");
            if (dbws) out.put("     0.0     0.0     0.0     0.0     0.0     0.0 \n");
        }
    }

    if (dbws) out.put("1.0\n0.0\n1.0\n0.0\n");
    else out.put("1.0\n1.0\n");
    out.print("%8g%8g%8g%8g%8g%8g\n", rec.cell[0], rec.cell[1], rec.cell[2], exportdegrees(rec.cell[3]),
              exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    // The phase's remaining lines, left blank (read as zeros) as the control lines are, so that
    // the file reads to its end in either program's layout: DBWS lines 11.72 to 11.96, LHPM
    // lines 11.81 and 11.91, two lines per atom entry and the five lines of the phase.
    const int blank = dbws ? 9 : 2 + 2 * nentries + 5;
    for (int i = 0; i < blank; ++i) out.put("\n");
    out.finish();
}
