// FULLPROF phase-block writer: the phase part of a control file (from line 11 on) with the
// atom lines in the format of JBT = +-10, for the user to merge into a complete file.
#include "files/writers.h"

#include "files/exportframe.h"
#include "files/exportsymbol.h"   // exportsymbol
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // occupantelement
#include "framework/nozero.h"     // snprintfnum
#include "structure/atoms.h"
#include "structure/tempfac.h"     // gettfacs, recip
#include "symmetry/crystalrec.h"
#include "symmetry/symbolshow.h"   // tablegroupname
#include "symmetry/xyz2space.h"   // linesgroup

#include <cmath>
#include <cstring>
#include <string>

namespace {

template <size_t N>
std::string txt(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

// A text as one significant line of the block: FULLPROF and our reader pass over blank lines
// and lines that begin with "!", so a blank text would let the next line take its place and
// a leading "!" would hide it. The text is cut at a line end; blank gives fallback, a leading
// "!" gets a blank before it.
std::string dataline(std::string s, const char* fallback)
{
    s.resize(s.find_first_of("\r\n") == std::string::npos ? s.size() : s.find_first_of("\r\n"));
    if (s.find_first_not_of(" \t") == std::string::npos) return fallback;
    if (s[0] == '!') s.insert(s.begin(), ' ');
    return s;
}

// The occupancy, scaled by the positions of the site over the group's, with six decimals or
// as many more (up to 12) as it needs: a quarter on a site of 1 of 48 positions is 0.005208333,
// whose six decimals read back as 0.249984.
void occupancytext(char* text, size_t size, double v)
{
    int d = 6;
    for (; d < 12; ++d) {
        const double scale = std::pow(10.0, d);
        if (std::fabs(std::round(v * scale) / scale - v) < 1e-12) break;
    }
    snprintfnum(text, size, "%.*f", d, v);
}

}  // namespace

void wfullp()
{
    if (!exportfit()) return;
    if (!exportelementwords("FULLPROF", occupantelement))
        return;
    ExportFile f;
    if (!f.open(EXP_FULLPROF)) return;

    _symm& rec = exportrec();
    exportcellcounts();
    const int mult = exportmultiplicity(rec);
    recip();
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();
    // Lines no symbol names (an origin-shifted setting named by its number or Hall symbol
    // alone) are written as lines, as a record of lines is.
    const bool custom = exportownlines(rec) || exportlinesunnamed(rec);
    const int nsym = rec.nsym < 0 ? 0 : (rec.nsym > MAXSYMOP ? MAXSYMOP : rec.nsym);

    f.put("! Veldrix output file for FULLPROF starts with line 11 - phase data\n");
    f.put("! The 'new' atom format (JBT = +-10) is used\n");
    f.put("\n! Line 11-1  Phase name\n");
    f.print("%s\n", dataline(txt(bc.title), "Untitled").c_str());
    f.put("\n! Line 11-2  Phase flags\n");
    f.print("%d 0 0 0.0 0.0 0.0 10 0 %d 0 0 0.0 0 0 0\n", exportentrycount(), custom ? -1 : 0);
    f.put("\n! Line 11-3  Space group\n");
    std::string symbol = exportsymbol(rec);
    if (custom) {
        // The reader takes the centring from the symbol's first letter beside the lines: the
        // symbol of the group the lines form, else the record's lattice letter alone (a
        // placeholder such as "SHELX" would read back as the centring of its first letter).
        LinesGroup lg;
        if (linesgroup(rec, lg) && lg.hmsym[0] != '\0')
            symbol = tablegroupname(lg);
        else symbol = rec.latlet[0] != '\0' && strchr("PABCFIRST", rec.latlet[0]) ? std::string(1, rec.latlet[0]) : "P";
    }
    f.print("%s\n", dataline(symbol, "P 1").c_str());
    // The symmetry parameters and operators follow only when the flags line announces
    // operators (-1): after a symbol FULLPROF, and our reader, take the next line as an atom,
    // so the block says in a comment that the symbol gives the operators.
    if (!custom)
        f.put("\n! Line 11-3-1  Symmetry parameters: none, the space-group symbol gives the operators (Isy = 0)\n");
    if (custom) {
        f.put("\n! Line 11-3-1  Symmetry parameters\n");
        f.print("%d %d 0 0\n", nsym, rec.acentric == 0 ? 2 : 1);
        f.put("\n! Line 11-3-2  Symmetry operators\n");
        for (int k = 0; k < nsym; ++k) {
            std::string line = txt(rec.symline[k]);
            for (char& c : line)
                if (c == ';') c = ' ';
            f.print("SYMM  %s\n", line.c_str());
        }
    }

    f.put("\n! Line 11-4  Atom lines\n");
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        const int form = gettfacs(-1, i);
        const bool aniso = !(form == -1 || tfisotropic(form));
        // B first, so that an anisotropic atom's line carries its isotropic equivalent.
        gettfacs(6, i);
        const double biso = bc.tfout[0];
        double beta[6] = {0, 0, 0, 0, 0, 0};
        if (aniso && gettfacs(0, i) >= 0)
            for (int k = 0; k < 6; ++k) beta[k] = bc.tfout[k + 1];
        if (!exportfactorsfit(&biso, 1, at, "FULLPROF") || !exportfactorsfit(beta, 6, at, "FULLPROF")) return;
        const int type = (aniso ? 2 : 0) + (at.ivec ? 1 : 0);
        for (int j : exportoccupants(at)) {
            const _subat& s = at.sub[j];
            // Each occupant under its own label (a K beside Na on one site is "K1", not the
            // site's "Na1"); an occupant without one under the site's.
            const std::string own = txt(s.label);
            const bool blank = own.find_first_not_of(" \t\r\n") == std::string::npos;
            const std::string label = exportlabelword(blank ? txt(at.label).c_str() : own.c_str());
            char occ[32];
            occupancytext(occ, sizeof occ, exportoccupancy(at, s, mult));
            f.print("%-4.4s %-4s 0 0 %9.6f %9.6f %9.6f %5.6f %s %d\n", label.c_str(), occupantelement(s).c_str(),
                    at.xyz[0], at.xyz[1], at.xyz[2], biso, occ, type);
            f.put("   0.0 0.0 0.0 0.0 0.0\n");
            if (at.ivec) {
                f.print("   %f %f %f 0.0 0.0 0.0 0.0\n", at.vec[0], at.vec[1], at.vec[2]);
                f.put("   0.0 0.0 0.0 0.0 0.0 0.0 0.0\n");
            }
            if (aniso) {
                f.print("   %f %f %f %f %f %f\n", beta[0], beta[1], beta[2], beta[3], beta[4], beta[5]);
                f.put("   0.0 0.0 0.0 0.0 0.0 0.0\n");
            }
        }
    }

    f.put("\n! Line 11-7-2  Cell parameters\n");
    f.print("%f %f %f %f %f %f\n", rec.cell[0], rec.cell[1], rec.cell[2], exportdegrees(rec.cell[3]),
            exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    f.finish();
}
