// RIETAN structure file writer: title and control lines, the atoms with occupancies scaled by
// the unit-cell multiplicity, the cell with the cosines of its angles, and every symmetry
// operation (centring and inversion added) as translation-and-axis-code groups.
#include "files/exportframe.h"
#include "files/writers.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"   // recip, gettfacs
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <cmath>
#include <cstring>

namespace {

// The two axis codes of one rotation row: +-1, +-2, +-3 for a non-zero element in the x, y
// or z column, in column order; 0 where the row has fewer non-zero elements. Operation k of
// -1 is the identity.
void axiscodes(const _symm& rec, int k, int row, double sign, int code[2])
{
    code[0] = code[1] = 0;
    int n = 0;
    for (int c = 0; c < 3 && n < 2; ++c) {
        const double v = sign * (k < 0 ? (c == row ? 1.0 : 0.0) : exportrot(rec, k, row, c));
        if (fabs(v) > 0.001) code[n++] = v > 0 ? c + 1 : -(c + 1);
    }
}

}  // namespace

void wrietan()
{
    ExportFile out;
    if (!out.open(EXP_RIETAN)) return;

    _symm& rec = exportrec();
    const _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    rec.nmat = 0;
    symcon();
    recip();
    exportcellcounts();
    const int mult = exportmultiplicity(rec);

    char title[sizeof bc.title];
    copystr(title, bc.title);
    title[strcspn(title, "\r\n")] = '\0';
    out.print("%s\n", title);
    out.put("    0\n");
    out.put("ENDCON1\n");
    out.print("%5d\n", 10 * exportentrycount());

    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        const int ne = exportentries(at);
        for (int k = 0; k < ne; ++k) {
            const _subat& s = at.sub[k];
            out.print("%-9s %14.6g%14.6g%14.6g%14.6g", exportlabel(s.label), exportoccupancy(at, s, mult),
                      at.xyz[0], at.xyz[1], at.xyz[2]);
            if (at.tfflag == 1 && bc.expconv != 3) {
                gettfacs(6, i);
                out.print("%14.6g\n", bc.tfout[0]);
            } else if (at.tfflag == 2 && bc.expconv != 3 && gettfacs(8, i) >= 0) {
                out.print("%14.6g%14.6g%14.6g%14.6g%14.6g%14.6g\n", bc.tfout[1], bc.tfout[2], bc.tfout[3],
                          bc.tfout[4], bc.tfout[5], bc.tfout[6]);
            } else {
                // Unmarked atoms, convert mode 3, and a marked atom without temperature factors.
                out.print("%14.6g\n", 1.0);
            }
        }
    }

    out.put("00000\n");
    out.put("    1\n");
    out.put("  1.0\n");
    out.print("%14.6g%14.6g%14.6g%14.6g%14.6g%14.6g\n", rec.cell[0], rec.cell[1], rec.cell[2], cos(rec.cell[3]),
              cos(rec.cell[4]), cos(rec.cell[5]));
    out.put("  0.0\n");

    const double(*cen)[3] = nullptr;
    const int ncen = exportcentring(rec.latcode, &cen);
    const int nsign = rec.acentric == 0 ? 2 : 1;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    // A structure without operator lines is written with the identity: the reader takes the
    // first operation's line as given and needs it before ENDSYM.
    const int nops = nmat > 0 ? nmat : 1;
    for (int k = 0; k < nops; ++k) {
        const int op = nmat > 0 ? k : -1;
        const double tr[3] = {op < 0 ? 0.0 : rec.tx[k], op < 0 ? 0.0 : rec.ty[k], op < 0 ? 0.0 : rec.tz[k]};
        for (int c = 0; c < ncen; ++c) {
            for (int si = 0; si < nsign; ++si) {
                const double sign = si == 0 ? 1.0 : -1.0;
                double t[3];
                int code[3][2];
                for (int r = 0; r < 3; ++r) {
                    t[r] = exportwrap(tr[r] * sign + cen[c][r]);
                    axiscodes(rec, op, r, sign, code[r]);
                }
                const bool first = k == 0 && c == 0 && si == 0;
                if (!first)
                    out.print("%11.6f%2d%2d%11.6f%2d%2d%11.6f%2d%2d\n", t[0], code[0][0], code[0][1], t[1],
                              code[1][0], code[1][1], t[2], code[2][0], code[2][1]);
                out.print("%11.6f%2d%2d%11.6f%2d%2d%11.6f%2d%2d\n", t[0] + 1.0, code[0][0], code[0][1],
                          t[1] + 1.0, code[1][0], code[1][1], t[2] + 1.0, code[2][0], code[2][1]);
            }
        }
    }
    out.put("ENDSYM\n");
    out.finish();
}
