// RIETAN structure file writer: title and control lines, the atoms with their site occupancies,
// the cell with the cosines of its angles, and every distinct symmetry operation (centring and
// inversion added) as translation-and-axis-code groups.
#include "files/exportframe.h"
#include "files/exportlabels.h"
#include "files/writers.h"

#include "framework/angles.h"    // cellcos
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/tempfac.h"   // recip, gettfacs
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The two axis codes of one rotation row: +-1, +-2, +-3 for a non-zero element in the x, y
// or z column, in column order; 0 where the row has fewer non-zero elements.
void axiscodes(const GroupOp& op, int row, int code[2])
{
    code[0] = code[1] = 0;
    int n = 0;
    for (int c = 0; c < 3 && n < 2; ++c) {
        const int v = op.rot[row][c];
        if (v != 0) code[n++] = v > 0 ? c + 1 : -(c + 1);
    }
}

bool isidentity(const GroupOp& op)
{
    const GroupOp zero{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
    return sameop(op, zero);
}

}  // namespace

void wrietan()
{
    if (!exportfit()) return;
    _symm& rec = exportrec();
    rec.nmat = 0;
    symcon();
    // The reader has the identity in place and passes over the first operation of the file:
    // the identity goes first wherever the lines list it. Lines without it hold no crystal a
    // RIETAN file can give.
    std::vector<GroupOp> ops = groupops(rec);
    const auto identity = std::find_if(ops.begin(), ops.end(), isidentity);
    if (identity == ops.end()) {
        ui().message("The operator lines of this structure hold no identity operation, which the RIETAN file always "
                     "holds; nothing is written",
                     "Error");
        return;
    }
    std::rotate(ops.begin(), identity, identity + 1);

    const _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    // The label is all the reader has of an atom (columns 1-9, without blanks, six
    // characters kept): a label that reads as another element (T1 of silicon as tritium) is
    // named, and one with its element in front offered.
    std::vector<std::string> labels;
    std::vector<LabelEntry> named;
    for (int i = 0; i < natoms; ++i)
        for (int k : exportoccupants(atoms[i])) {
            const std::string label = exportlabel(atoms[i].sub[k].label);
            labels.push_back(label);
            std::string back;
            for (char c : label)
                if (!isspace(static_cast<unsigned char>(c))) back += c;
            named.push_back({back.substr(0, 6), exportentrytype({i, k})});
        }
    if (!exportelementlabels("RIETAN", named, 6, labels)) return;

    ExportFile out;
    if (!out.open(EXP_RIETAN)) return;
    recip();

    char title[sizeof bc.title];
    copystr(title, bc.title);
    title[strcspn(title, "\r\n")] = '\0';
    out.print("%s\n", title);
    out.put("    0\n");
    out.put("ENDCON1\n");
    out.print("%5d\n", 10 * exportentrycount());

    size_t entry = 0;
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        // Each atom in its own form (B for isotropic, U for anisotropic factors, as the reader
        // takes five or ten numbers) unless the options convert all to one. An atom without
        // factors gets neither: the reader takes a line of four numbers for no temperature
        // factor, where any B written would be one the atom never had.
        const int marker = exportmarker(at);
        const bool aniso = (marker == 2 && bc.expconv != 2) || (marker == 1 && bc.expconv == 3);
        const bool haveu = aniso && gettfacs(8, i) >= 0;
        double u[6] = {0, 0, 0, 0, 0, 0};
        if (haveu)
            for (int n = 0; n < 6; ++n) u[n] = bc.tfout[1 + n];
        const bool haveb = !aniso && gettfacs(6, i) >= 0;
        const double b = haveb ? bc.tfout[0] : 0.0;
        if (!exportfactorsfit(u, 6, at, "RIETAN") || !exportfactorsfit(&b, 1, at, "RIETAN")) return;
        for (int k : exportoccupants(at)) {
            const _subat& s = at.sub[k];
            // RIETAN's occupation factor is the site occupancy itself.
            out.print("%-9s %14.6g%14.6g%14.6g%14.6g", labels[entry++].c_str(), s.sof, at.xyz[0], at.xyz[1], at.xyz[2]);
            if (haveu)
                out.print("%14.6g%14.6g%14.6g%14.6g%14.6g%14.6g\n", u[0], u[1], u[2], u[3], u[4], u[5]);
            else if (haveb)
                out.print("%14.6g\n", b);
            else
                out.put("\n");
        }
    }

    out.put("00000\n");
    out.put("    1\n");
    out.put("  1.0\n");
    out.print("%14.6g%14.6g%14.6g%14.6g%14.6g%14.6g\n", rec.cell[0], rec.cell[1], rec.cell[2],
              cellcos(rec.cell[3]), cellcos(rec.cell[4]), cellcos(rec.cell[5]));
    out.put("  0.0\n");

    // Every distinct operation of the group once: the matrices with the centring vectors and,
    // centric at the origin, the inversion; lines that already hold the centring or the
    // inversion give no copies. The identity comes first and has only its line with the
    // translations plus one.
    for (size_t k = 0; k < ops.size(); ++k) {
        const GroupOp& op = ops[k];
        double t[3];
        int code[3][2];
        for (int r = 0; r < 3; ++r) {
            t[r] = exportwrap(op.t[r]);
            axiscodes(op, r, code[r]);
        }
        if (k != 0)
            out.print("%11.6f%2d%2d%11.6f%2d%2d%11.6f%2d%2d\n", t[0], code[0][0], code[0][1], t[1], code[1][0],
                      code[1][1], t[2], code[2][0], code[2][1]);
        out.print("%11.6f%2d%2d%11.6f%2d%2d%11.6f%2d%2d\n", t[0] + 1.0, code[0][0], code[0][1], t[1] + 1.0,
                  code[1][0], code[1][1], t[2] + 1.0, code[2][0], code[2][1]);
    }
    out.put("ENDSYM\n");
    out.finish();
}
