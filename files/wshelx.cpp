// SHELX instruction file (.ins) writer: title, cell, lattice type, symmetry cards, an optional
// new SFAC line and one atom line per entry; the user completes the refinement instructions.
#include "files/exportframe.h"
#include "files/writers.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"   // recip, gettfacs
#include "symmetry/crystalrec.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// SHELX lattice number N by lattice code (index); codes outside the table give 1.
const int LATTNUM[] = {1, 1, 5, 6, 7, 4, 2, 3};

int shelxlatt(const _symm& rec)
{
    const int n = static_cast<int>(sizeof LATTNUM / sizeof LATTNUM[0]);
    const int latt = rec.latcode >= 0 && rec.latcode < n ? LATTNUM[rec.latcode] : 1;
    return rec.acentric == 0 ? latt : -latt;
}

std::string elemof(const _subat& s) { return std::string(s.elem, strnlen(s.elem, sizeof s.elem)); }

}  // namespace

void wshelx()
{
    ExportFile out;
    if (!out.open(EXP_SHELX)) return;

    _symm& rec = exportrec();
    _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    recip();
    exportcellcounts();
    const int mult = exportmultiplicity(rec);

    // The title is one instruction line; a line end inside it would start another.
    char title[sizeof bc.title];
    copystr(title, bc.title);
    title[strcspn(title, "\r\n")] = '\0';
    out.print("TITL %s\n", title);
    out.print("CELL 1.0 %f %f %f %f %f %f\n", rec.cell[0], rec.cell[1], rec.cell[2],
              exportdegrees(rec.cell[3]), exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    out.print("LATT %d\n", shelxlatt(rec));
    const int nsym = rec.nsym > MAXSYMOP ? MAXSYMOP : rec.nsym;
    for (int k = 1; k < nsym; ++k) {
        char line[SYMLINELEN + 1];
        copystr(line, rec.symline[k]);
        for (char* p = line; *p; ++p)
            if (*p == ';') *p = ' ';
        out.print("SYMM  %s\n", line);
    }

    if (ui().ask("Do you want to write an SFAC line, with new scattering numbers?", "", UI_BTN_YES_NO) == UI_YES) {
        std::vector<std::string> symbols;
        for (int i = 0; i < natoms; ++i) {
            _atrec& at = atoms[i];
            const int ne = exportentries(at);
            for (int k = 0; k < ne; ++k) {
                const std::string el = elemof(at.sub[k]);
                size_t pos = 0;
                while (pos < symbols.size() && symbols[pos] != el) ++pos;
                if (pos == symbols.size()) symbols.push_back(el);
                at.sub[k].iscat = static_cast<int>(pos) + 1;
            }
        }
        out.put("SFAC ");
        for (const auto& s : symbols) out.print(" %s", s.c_str());
        out.put("\n");
    }

    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        const int ne = exportentries(at);
        for (int k = 0; k < ne; ++k) {
            const _subat& s = at.sub[k];
            out.print("%-6.6s %3d %8.6f %8.6f %8.6f %6.3f", exportlabel(s.label), s.iscat, at.xyz[0],
                      at.xyz[1], at.xyz[2], exportoccupancy(at, s, mult));
            if (bc.intfkind != 0) {
                const bool aniso = at.tfflag == 1 ? bc.expconv == 3 : bc.expconv != 2;
                // An atom without temperature factors gets none: SHELX then takes its default U.
                if (aniso) {
                    if (gettfacs(8, i) >= 0)
                        out.print(" %f %f %f %f %f %f", bc.tfout[1], bc.tfout[2], bc.tfout[3], bc.tfout[6],
                                  bc.tfout[5], bc.tfout[4]);
                } else if (gettfacs(10, i) >= 0) {
                    out.print(" %f", bc.tfout[0]);
                }
            }
            out.put("\n");
        }
    }
    out.finish();
}
