// DBWS and LHPM writer: a skeleton Rietveld input file with dummy control lines, the title,
// the space-group symbol, the atoms with isotropic B and anisotropic beta, and the cell.
#include "files/exportframe.h"
#include "files/writers.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"   // recip, gettfacs
#include "symmetry/crystalrec.h"

#include <cstring>

namespace {

// The text of a title or symbol as one line of the file.
template <size_t N>
void oneline(char (&dst)[N], const char* src)
{
    copystr(dst, src);
    dst[strcspn(dst, "\r\n")] = '\0';
}

}  // namespace

void wlhpm(int dbws)
{
    ExportFile out;
    if (!out.open(dbws ? EXP_DBWS : EXP_LHPM)) return;

    _symm& rec = exportrec();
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
    oneline(text, rec.hmsym);
    out.print("%s\n", text);

    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        gettfacs(6, i);
        const double b = bc.tfout[0];
        const int ne = exportentries(at);
        for (int k = 0; k < ne; ++k) {
            const _subat& s = at.sub[k];
            // Both programs read these fields in fixed columns of four characters.
            if (dbws) {
                out.print("%-4.4s %4d %-4.4s  %8.5f%8.5f%8.5f%8.5f%8.5f\n", exportlabel(s.label), 0, s.elem,
                          at.xyz[0], at.xyz[1], at.xyz[2], b, s.sof);
                out.put("                     0.0     0.0     0.0     0.0     0.0\n");
            } else {
                out.print("%-4.4s%-4.4s        %8.5f%8.5f%8.5f%8.5f%8.5f\n", exportlabel(s.label), s.elem,
                          at.xyz[0], at.xyz[1], at.xyz[2], b, s.sof);
            }
            const bool beta = at.tfflag == 2 ? bc.expconv != 2 : bc.expconv == 3;
            // An atom without temperature factors has no beta values: the zero line.
            if (beta && gettfacs(0, i) >= 0)
                out.print("%7.5f %7.5f %7.5f %7.5f %7.5f %7.5f \n", bc.tfout[1], bc.tfout[2], bc.tfout[3],
                          bc.tfout[4], bc.tfout[5], bc.tfout[6]);
            else
                out.put("     0.0     0.0     0.0     0.0     0.0     0.0     \n");
            if (dbws) out.put("     0.0     0.0     0.0     0.0     0.0     0.0 \n");
        }
    }

    if (dbws) out.put("1.0\n0.0\n1.0\n0.0\n");
    else out.put("1.0\n1.0\n");
    out.print("%8g%8g%8g%8g%8g%8g\n", rec.cell[0], rec.cell[1], rec.cell[2], exportdegrees(rec.cell[3]),
              exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    if (dbws) out.put("\n");
    out.finish();
}
