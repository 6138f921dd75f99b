// SHELX instruction file (.ins) writer: title, cell, lattice type, the symmetry cards that the
// lattice type does not generate, an optional new SFAC line, the scale line, one atom line per
// entry, and END; the user completes the refinement instructions.
#include "files/exportframe.h"
#include "files/exportlabels.h"
#include "files/writers.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // getelem, occupantelement
#include "framework/nozero.h"     // snprintfnum
#include "framework/ui.h"
#include "readers/qshelx.h"       // shelxnotatom, shelxliteral, shelxriding
#include "structure/atoms.h"
#include "structure/groupops.h"
#include "structure/tempfac.h"     // recip, gettfacs
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/symcon.h"      // matrixop

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// SHELX lattice number N by lattice code (index); codes outside the table give 1.
const int LATTNUM[] = {1, 1, 5, 6, 7, 4, 2, 3};

int lattnumber(const _symm& rec)
{
    const int n = static_cast<int>(sizeof LATTNUM / sizeof LATTNUM[0]);
    return rec.latcode >= 0 && rec.latcode < n ? LATTNUM[rec.latcode] : 1;
}

// The SYMM cards: SHELX makes the group from the identity and the cards, each taken with
// every centring translation of LATT and, for a positive LATT, with the inversion at the
// origin. So only one line of each such family is written, the first the record lists; lines
// that already hold the centring or the inversion (a list of every operation) give none.
std::vector<int> symmcards(const _symm& rec, bool centric)
{
    OpSet one;
    one.add(OpSet::identity());
    // What LATT generates: the centring translations and, centric, their inversions.
    const OpSet gen = one.expanded(rec.latcode, centric);
    OpSet covered = gen;
    std::vector<int> cards;
    const int nmat = rec.nmat < 0 ? 0 : (rec.nmat > MAXSYMOP ? MAXSYMOP : rec.nmat);
    for (int k = 0; k < nmat && k < rec.nsym; ++k) {
        const T_RTMx op = matrixop(rec, k);
        if (covered.contains(op)) continue;
        cards.push_back(k);
        // The card's family: itself with every centring translation and, centric, its images
        // through the origin, as the record's one expansion makes them.
        OpSet card;
        card.add(op);
        for (const T_RTMx& h : card.expanded(rec.latcode, centric)) covered.add(h);
    }
    return cards;
}

// The SFAC name of an occupant: the element symbol, without the charge a type symbol such as
// "O2-" or "Sr2+" carries (SHELX takes SFAC names as element symbols).
std::string sfacname(const _subat& s)
{
    const std::string text = occupantelement(s);
    if (getelem(text.c_str()) > 0) return bc.elsym;
    return text;
}

// An atom's label as the first word of its line: the SHELX reader ends a line at "!" (a comment)
// and joins the next line to one holding "=" (a continuation), so both are written as "_", as
// inner blanks are.
std::string shelxlabel(const char* label) { return exportlabelword(label, "=!"); }

// The SFAC names as words of one line that the reader neither cuts nor continues: a name
// holding "!" or "=" would lose the rest of the line or take the next one. False, after a
// message naming the atom, for the first such name.
bool sfacnamesread(const _atrec* atoms, int natoms)
{
    for (int i = 0; i < natoms; ++i)
        for (int k : exportoccupants(atoms[i])) {
            const std::string el = sfacname(atoms[i].sub[k]);
            const size_t bad = el.find_first_of("!=");
            if (bad == std::string::npos) continue;
            char text[240];
            snprintf(text, sizeof text,
                     "Atom %s: the type symbol \"%.8s\" holds \"%c\", which the SHELX reader takes for %s; nothing is "
                     "written",
                     shelxlabel(atoms[i].sub[k].label).c_str(), el.c_str(), el[bad],
                     el[bad] == '!' ? "the start of a comment" : "a continued line");
            ui().message(text, "Error");
            return false;
        }
    return true;
}

// Whether the reader takes the U values back as they stand: it reads a value past 8 as a
// fixed value (10 off) or a free-variable reference, and an isotropic U from -5 to -0.5 as a
// multiple of the U of the atom before; and an atom whose U22 is written as 0 as isotropic.
// False, after a message naming the atom, otherwise.
bool shelxfactorsfit(const double* v, int n, const _subat& s)
{
    if (n == 6 && std::fabs(v[1]) < 5e-7) {
        char msg[240];
        snprintf(msg, sizeof msg,
                 "Atom %s: the anisotropic U22 of %g is written as 0, which the SHELX reader takes for an isotropic "
                 "atom; nothing is written",
                 shelxlabel(s.label).c_str(), v[1]);
        ui().message(msg, "Error");
        return false;
    }
    for (int k = 0; k < n; ++k) {
        const bool riding = n == 1 && shelxriding(v[k]);
        double read;
        if (shelxliteral(v[k], read) && read == v[k] && !riding) continue;
        char msg[300];
        snprintf(msg, sizeof msg,
                 "Atom %s: the U value %g cannot be given in the SHELX file, whose reader takes %s; nothing is written",
                 shelxlabel(s.label).c_str(), v[k],
                 riding ? "an isotropic U from -5 to -0.5 as riding on the atom before"
                        : "a value past 8 for a fixed value or a free variable");
        ui().message(msg, "Error");
        return false;
    }
    return true;
}

// An occupancy with as many decimals (5 to 9) as it needs to read back unchanged.
void occtext(char* text, size_t size, double v)
{
    int d = 5;
    for (; d < 9; ++d) {
        const double scale = std::pow(10.0, d);
        if (std::fabs(std::round(v * scale) / scale - v) < 1e-12) break;
    }
    snprintfnum(text, size, "%.*f", d, v);
}

// Whether the record is on Cartesian axes: the unit cube (1 A edges, right angles) that a PDB
// or mmCIF import keeps when its atoms are not converted to the crystal's cell, and that a new
// structure starts with. Its coordinates are Angstrom, not fractions of a lattice.
bool unitcartesian(const _symm& rec)
{
    const double right = 2.0 * std::atan(1.0);
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(rec.cell[k] - 1.0) < 1e-6) || !(std::fabs(rec.cell[3 + k] - right) < 1e-6)) return false;
    return true;
}

// SHELX reads a parameter as 10 m + p, so a coordinate far enough from the cell is taken as a
// fixed value (10 added) or a free-variable reference; readers differ in where that starts (a
// magnitude above 4, 5 or 8), so a coordinate beyond +-4 is written reduced into the cell along
// a periodic axis. Along an axis without periodicity it cannot be written, nor on Cartesian
// axes: there a whole step is an Angstrom of the molecule, not a lattice translation, and the
// reduced atom would stand elsewhere. False, after a message naming the atom.
bool shelxcoords(const _symm& rec, const _atrec& at, double x[3])
{
    const bool cartesian = unitcartesian(rec);
    for (int j = 0; j < 3; ++j) {
        x[j] = at.xyz[j];
        if (std::fabs(x[j]) <= 4.0) continue;
        if (!rec.nonper[j] && !cartesian && std::isfinite(x[j])) {
            x[j] -= std::floor(x[j]);
            continue;
        }
        char text[300];
        if (cartesian)
            snprintf(text, sizeof text,
                     "Atom %.8s: coordinate %c = %g is Cartesian (Angstrom on the unit cube, without the crystal's "
                     "cell) and cannot be written to a SHELX file, whose reader takes a coordinate beyond +-4 for a "
                     "fixed value or a free variable; nothing is written",
                     at.label, "xyz"[j], at.xyz[j]);
        else
            snprintf(text, sizeof text,
                     "Atom %.8s: coordinate %c = %g cannot be written to a SHELX file (beyond +-4 it is read as a fixed "
                     "value or a free variable)",
                     at.label, "xyz"[j], at.xyz[j]);
        ui().message(text, "Error");
        return false;
    }
    return true;
}

bool anisoform(int itf) { return (itf >= 0 && itf <= 5) || itf == 8 || itf == 9; }

// The atom lines as the SHELX reader tells them from its instructions: a label it would read as
// an instruction, the title or a command the user had it pass over (its ignore list) loses the
// atom. False, after a message naming the atom, for the first such label.
bool shelxlabelsread(const _atrec* atoms, int natoms)
{
    for (int i = 0; i < natoms; ++i)
        for (int k : exportoccupants(atoms[i])) {
            char start[16];
            snprintf(start, sizeof start, "%-6.6s ", shelxlabel(atoms[i].sub[k].label).c_str());
            if (!shelxnotatom(start)) continue;
            char text[240];
            snprintf(text, sizeof text,
                     "Atom %s: a SHELX line beginning \"%.4s\" is read as an instruction (or passed over as an ignored "
                     "command), not as an atom; nothing is written",
                     shelxlabel(atoms[i].sub[k].label).c_str(), start);
            ui().message(text, "Error");
            return false;
        }
    return true;
}

// Whether a label would begin a line that the reader takes for no atom.
bool shelxrefused(const std::string& label)
{
    char start[16];
    snprintf(start, sizeof start, "%-6.6s ", label.c_str());
    return shelxnotatom(start);
}

}  // namespace

void wshelx()
{
    if (!exportfit()) return;
    if (!shelxlabelsread(exportatoms(), exportatomcount())) return;
    // SHELX names atoms with at most four characters (its own programs and cctbx refuse the
    // longer labels this program keeps): those are named, and shortened ones offered that stay
    // distinct.
    std::vector<std::string> labels;
    for (int i = 0, n = exportatomcount(); i < n; ++i)
        for (int k : exportoccupants(exportatoms()[i])) labels.push_back(shelxlabel(exportatoms()[i].sub[k].label).substr(0, 6));
    if (!exportshortlabels("SHELX", 4, labels, shelxrefused)) return;
    _symm& rec = exportrec();
    _atrec* atoms = exportatoms();
    const int natoms = exportatomcount();
    // Coordinates the file cannot hold are refused before the file is asked for.
    std::vector<double> coords(3 * static_cast<size_t>(natoms > 0 ? natoms : 0));
    for (int i = 0; i < natoms; ++i)
        if (!shelxcoords(rec, atoms[i], &coords[3 * static_cast<size_t>(i)])) return;
    ExportFile out;
    if (!out.open(EXP_SHELX)) return;

    recip();
    exportcellcounts();
    const int mult = exportmultiplicity(rec);
    const bool centric = groupopset(rec).hasinversion();

    // The title is one instruction line; a line end inside it would start another. An "=" would
    // make readers take the next line (the cell) for its continuation, and our reader ends the
    // title at a "!": both are written as "_", as they are in labels.
    char title[sizeof bc.title];
    copystr(title, bc.title);
    title[strcspn(title, "\r\n")] = '\0';
    for (char* p = title; *p; ++p)
        if (*p == '=' || *p == '!') *p = '_';
    out.print("TITL %s\n", title);
    out.print("CELL 1.0 %f %f %f %f %f %f\n", rec.cell[0], rec.cell[1], rec.cell[2],
              exportdegrees(rec.cell[3]), exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    out.print("LATT %d\n", centric ? lattnumber(rec) : -lattnumber(rec));
    for (int k : symmcards(rec, centric)) {
        char line[SYMLINELEN + 1];
        copystr(line, rec.symline[k]);
        for (char* p = line; *p; ++p)
            if (*p == ';') *p = ' ';
        out.print("SYMM  %s\n", line);
    }

    if (ui().ask("Do you want to write an SFAC line, with new scattering numbers?", "", UI_BTN_YES_NO) == UI_YES) {
        // The SFAC names are words of one line (nothing is written when one is not).
        if (!exportelementwords("SHELX", sfacname) || !sfacnamesread(atoms, natoms)) return;
        std::vector<std::string> symbols;
        for (int i = 0; i < natoms; ++i) {
            _atrec& at = atoms[i];
            for (int k : exportoccupants(at)) {
                const std::string el = sfacname(at.sub[k]);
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

    // The overall scale: SHELX takes the atoms' free occupancies against the free variables
    // and needs this line before the first atom.
    out.put("FVAR 1.00000\n");
    size_t entry = 0;
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        for (int k : exportoccupants(at)) {
            const _subat& s = at.sub[k];
            // A full site is written as a fixed occupancy (10 added), a partial one as the free
            // value; both with the digits they need.
            const double q = exportoccupancy(at, s, mult);
            const double written = std::fabs(s.sof - 1.0) < 1e-9 ? 10.0 + q : q;
            // The reader takes a value up to 8 as it stands, one below 17 as fixed (10 off) and
            // a larger one as a free-variable reference: an occupancy past those reads as
            // another value.
            double read;
            if (!shelxliteral(written, read) || !(std::fabs(read - q) < 1e-9)) {
                char msg[240];
                snprintf(msg, sizeof msg,
                         "Atom %s: the occupancy %g cannot be given in the SHELX file, whose reader takes a value past "
                         "8 for a fixed value or a free variable; nothing is written",
                         shelxlabel(s.label).c_str(), q);
                ui().message(msg, "Error");
                return;
            }
            char occ[40];
            occtext(occ, sizeof occ, written);
            const double* x = &coords[3 * static_cast<size_t>(i)];
            out.print("%-6.6s %3d %8.6f %8.6f %8.6f %s", labels[entry++].c_str(), s.iscat, x[0], x[1], x[2], occ);
            // Each atom in the form it has, unless the options convert all to one form; an atom
            // marked isotropic stays so unless all are converted to anisotropic.
            bool aniso = anisoform(at.itf);
            if (bc.expconv == 2 || (exportmarker(at) == 1 && bc.expconv != 3)) aniso = false;
            else if (bc.expconv == 3) aniso = true;
            // An atom without temperature factors gets none: SHELX then takes its default U.
            if (aniso) {
                // U11 U22 on the atom line, U33 U23 U13 U12 on its continuation, so that no
                // line is longer than SHELX's 80 characters.
                if (gettfacs(8, i) >= 0) {
                    if (!exportfactorsfit(bc.tfout + 1, 6, at, "SHELX") || !shelxfactorsfit(bc.tfout + 1, 6, s)) return;
                    out.print(" %f %f =\n    %f %f %f %f", bc.tfout[1], bc.tfout[2], bc.tfout[3], bc.tfout[6],
                              bc.tfout[5], bc.tfout[4]);
                }
            } else if (gettfacs(10, i) >= 0) {
                if (!exportfactorsfit(bc.tfout, 1, at, "SHELX") || !shelxfactorsfit(bc.tfout, 1, s)) return;
                out.print(" %f", bc.tfout[0]);
            }
            out.put("\n");
        }
    }
    out.put("END\n");
    out.finish();
}
