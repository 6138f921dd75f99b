// The two .inp keyword-file writers: the program's own Free-Form file (writeinp), which the
// free-form reader reads back, and the Zorvik QUARN input file (wzorvik).
#include "files/writers.h"

#include "files/exportframe.h"
#include "files/exportsymbol.h"   // exportsgname, exportsymbol
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // elementsymbol, occupantelement
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"     // gettfacs, recip
#include "symmetry/crystalrec.h"

#include <cstring>
#include <strings.h>
#include <string>

namespace {

template <size_t N>
std::string txt(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

// Puts the isotropic preference back when the Free-Form writer returns, however it returns.
struct KeepIsoPreference {
    int saved = bc.expiso;
    ~KeepIsoPreference() { bc.expiso = saved; }
};

// The element symbol of an entry's type number, from the element table without its blanks;
// outside the table the occupant's element symbol (the first one's for the atom), else "*".
std::string typesymbol(const AtomEntry& e)
{
    const _atrec& at = exportatoms()[e.atom];
    const int type = e.occupant >= 0 ? exportentrytype(e) : at.itype;
    std::string s = elementsymbol(type);
    if (s.empty()) s = occupantelement(at.sub[e.occupant >= 0 ? e.occupant : 0]);
    return s.empty() ? "*" : s;
}

// The atom lines as the reader tells them from its own lines: it takes a line whose first word
// begins with FIELDS or DEFAULT, in either case, for a layout or defaults line, and the atom
// would be lost. False, after a message naming the atom, for the first such label.
bool inplabelsread()
{
    for (const AtomEntry& e : exportatomentries()) {
        const std::string label = exportlabelword(exportentrylabel(e).c_str(), ",");
        for (const char* word : {"FIELDS", "DEFAULT"}) {
            if (strncasecmp(label.c_str(), word, strlen(word)) != 0) continue;
            char text[240];
            snprintf(text, sizeof text,
                     "Atom %.8s: a Free-Form line beginning \"%s\" is read as a %s line, not as an atom; nothing is "
                     "written",
                     label.c_str(), word, word);
            ui().message(text, "Error");
            return false;
        }
    }
    return true;
}

}  // namespace

void writeinp()
{
    if (!exportfit()) return;
    if (!exportsitesheld("Free-Form")) return;
    if (!inplabelsread()) return;
    ExportFile f;
    if (!f.open(EXP_FREEFORM)) return;

    _symm& rec = exportrec();
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();

    f.print("TITL %.74s\n", txt(bc.title).c_str());
    f.print("CELL %f %f %f %f %f %f \n", rec.cell[0], rec.cell[1], rec.cell[2], exportdegrees(rec.cell[3]),
            exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5]));
    // A record of lines gives them, beside its own symbol (a placeholder, or none).
    const bool ownlines = exportownlines(rec);
    f.print("SPGP %s\n", (ownlines ? exportsgname(rec) : exportsymbol(rec)).c_str());
    if (rec.symopt == SYMOPT_SPACEGROUP && rec.symsrc == 1) {
        std::string hall = txt(rec.hallsym);
        for (char& c : hall)
            if (c == ' ') c = '_';
        f.print("HALL %s\n", hall.c_str());
    }
    if (ownlines) {
        const int nsym = rec.nsym < 0 ? 0 : (rec.nsym > MAXSYMOP ? MAXSYMOP : rec.nsym);
        for (int k = 0; k < nsym; ++k) {
            std::string line = txt(rec.symline[k]);
            for (char& c : line)
                if (c == ';') c = ' ';
            f.print("SYMM  %s\n", line.c_str());
        }
        if (rec.latlet[0] == '\0') {
            // The symbol's first character names the centring only when it is a centring
            // letter: a placeholder such as "custom" or "shelx" would read back as a C or S
            // lattice that the operator lines do not have.
            const char first = rec.hmsym[0];
            const char letter[2] = {first != '\0' && strchr("PABCFIRST", first) ? first : 'P', '\0'};
            copystr(rec.latlet, letter);
        }
        f.print("LATT %s %d\n", txt(rec.latlet).c_str(), rec.acentric);
    }

    const bool longfields = bc.flgcode == 10;
    // Temperature-factor lines wherever the native file named a kind or the atoms have
    // factors (an imported structure has kind 0); with "Keep current form" and no kind, the
    // file's one kind of value is that of the first atom with factors.
    const bool tflines = bc.intfkind >= 1 || exporttfwanted();
    std::string fields = longfields ? "FIELDS LAB TYP COO RAD RMC FLC RMP FLP PEN" : "FIELDS LAB TYP COO";
    bool keepu = bc.intfu == 1;
    if (bc.intfkind < 1)
        for (int i = 0; i < natoms; ++i)
            if (atoms[i].itf >= 0) {
                keepu = atoms[i].itf >= 8;
                break;
            }
    const bool tfu = (keepu && bc.expconv == 0) || (bc.expaniso == 0 && bc.expconv != 0);
    if (tflines) fields += tfu ? " TFU" : " TFB";
    f.print("%s\n", fields.c_str());

    // The file declares one kind of value for both forms: the isotropic preference follows
    // the anisotropic one while the lines are written.
    KeepIsoPreference keep;
    bc.expiso = bc.expaniso;
    recip();
    for (const AtomEntry& e : exportatomentries()) {
        const int i = e.atom;
        const _atrec& at = atoms[i];
        // The reader names the atom's element by its type number: an atom without one (0, as an
        // import leaves an atom whose label names no element) gets that of its first occupant.
        int type = exportentrytype(e);
        if (type < 1 && e.occupant < 0) type = at.itype;
        char label[sizeof at.sub[0].label];
        copystr(label, exportentrylabel(e).c_str());
        // The reader parts its fields at commas as at blanks.
        f.print("%s %d", exportlabelword(label, ",").c_str(), type);
        f.put("  ");
        for (int k = 0; k < 3; ++k) f.print(" %f", at.xyz[k]);
        if (longfields)
            f.print(" %f %d %d %d %d %d %d %d %d %d", at.radius, at.rimrgb[0], at.rimrgb[1], at.rimrgb[2],
                    at.fillrgb[0], at.fillrgb[1], at.fillrgb[2], at.rmp, at.flp, at.pen);
        f.put("\n");
        if (!tflines) continue;
        // The options decide whether an atom is written isotropic or anisotropic; its values
        // are then given in the kind the FIELDS line declares, as the reader takes them: a
        // kept B or beta in a TFU file (or U in a TFB file) would read back as the wrong kind.
        int form = gettfacs(-1, i);
        if (form == TF_BISO || form == TF_UISO)
            form = gettfacs(tfu ? TF_UISO : TF_BISO, i);
        else if (form == TF_BETA2 || form == TF_U2)
            form = gettfacs(tfu ? TF_U2 : TF_BETA2, i);
        const double* t = bc.tfout;
        const bool iso = form == TF_BISO || form == TF_UISO, aniso = form == TF_BETA2 || form == TF_U2;
        if ((iso && !exportfactorsfit(t, 1, at, "Free-Form")) || (aniso && !exportfactorsfit(t + 1, 6, at, "Free-Form")))
            return;
        if (form == TF_BISO || form == TF_UISO)
            f.print(" %f 0.0 0.0 0.0 0.0 0.0\n", t[0]);
        else if (form == TF_BETA2 || form == TF_U2)
            f.print(" %f %f %f %f %f %f\n", t[1], t[2], t[3], t[4], t[5], t[6]);
        else
            f.put(" 0.0 0.0 0.0 0.0 0.0 0.0\n");
    }
    f.finish();
}

void wzorvik()
{
    if (!exportfit()) return;
    if (!exportsitesheld("Zorvik QUARN")) return;
    // The symbol is settled before the file dialog.
    _symm& rec = exportrec();
    std::string symbol;
    ExportP1 p1;   // the structure in P 1, where the user takes that for lines no symbol names
    if (!exportgroupsymbol(rec, "Zorvik QUARN", symbol, &p1)) return;
    ExportFile f;
    if (!f.open(EXP_ZORVIK)) return;
    // The reader takes a bare rhombohedral symbol on rhombohedral axes: on hexagonal axes the
    // setting is written out.
    if (!symbol.empty() && (symbol[0] == 'R' || symbol[0] == 'r') && symbol.find(':') == std::string::npos &&
        !rec.rhombax)
        symbol += ":H";
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();

    f.print("title %s\n", txt(bc.title).c_str());
    f.print("space %s\n", symbol.c_str());
    f.print("a    = %f b = %f c = %f\n", rec.cell[0], rec.cell[1], rec.cell[2]);
    f.print("alpha= %f beta = %f gamma = %f\n", exportdegrees(rec.cell[3]), exportdegrees(rec.cell[4]),
            exportdegrees(rec.cell[5]));
    f.put("rmax = 6.0\n");
    // The core is the first atom as its label is stored; a structure without atoms names none.
    f.print("core = %s\n", natoms > 0 ? txt(atoms[0].label).c_str() : "");
    f.put("atom\n");
    for (const AtomEntry& e : exportatomentries()) {
        const _atrec& at = atoms[e.atom];
        char label[sizeof at.sub[0].label];
        copystr(label, exportentrylabel(e).c_str());
        f.print("%-6.6s %10.5f %10.5f %10.5f %s (%s)\n", typesymbol(e).c_str(), at.xyz[0], at.xyz[1], at.xyz[2],
                exportlabel(label), txt(at.wyck).c_str());
    }
    f.put("------\n");
    f.finish();
}
