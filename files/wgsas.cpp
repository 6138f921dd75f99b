// GSAS experiment-file writer: the phase-1 records (name, cell, atoms with their temperature
// factors and moments, volume, space group) of the current structure.
#include "files/writers.h"

#include "files/exportframe.h"
#include "files/exportsymbol.h"   // exportsymbolwithin
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // occupantelement
#include "framework/ui.h"
#include "structure/atoms.h"
#include "structure/tempfac.h"     // gettfacs, recip
#include "structure/unitcell.h"    // ucvol
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/symbolgroup.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The columns of the symbol record that readers keep of the symbol written from column 15.
const size_t SYMBOLCOLS = 12;

// A record's text field up to its terminator or its end.
template <size_t N>
std::string txt(const char (&a)[N])
{
    return std::string(a, strnlen(a, N));
}

// Coefficients that turn components along the crystal axes into Cartesian components
// (x along a, y in the a-b plane).
struct Cartesian {
    double m[3][3];   // [Cartesian axis][crystal axis]

    explicit Cartesian(const double* cell)
    {
        const double a = cell[0], b = cell[1], c = cell[2];
        const double ca = cos(cell[3]), cb = cos(cell[4]), cg = cos(cell[5]), sg = sin(cell[5]);
        const double v2 = 1.0 + 2.0 * ca * cb * cg - ca * ca - cb * cb - cg * cg;
        const double v = v2 > 0.0 ? sqrt(v2) : 0.0;
        const double rsg = sg != 0.0 ? 1.0 / sg : 0.0;
        m[0][0] = a;
        m[0][1] = b * cg;
        m[0][2] = c * cb;
        m[1][0] = 0.0;
        m[1][1] = b * sg;
        m[1][2] = c * (ca - cb * cg) * rsg;
        m[2][0] = 0.0;
        m[2][1] = 0.0;
        m[2][2] = c * v * rsg;
    }

    void apply(const double* in, double* out) const
    {
        for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    }
};

// The three fields of a record, or false after a message naming the record.
bool fields3(char (&out)[80], const char* record, const double v[3], int dec)
{
    out[0] = '\0';
    for (int k = 0; k < 3; ++k) {
        // One blank kept before each value: GSAS reads the fields by their columns, other
        // readers by the blanks between them.
        char t[24];
        if (!exportfield(t, sizeof t, v[k], 10, dec, true)) {
            char msg[160];
            snprintf(msg, sizeof msg, "The GSAS %s value %g does not fit its ten columns; nothing is written", record,
                     v[k]);
            ui().message(msg, "Error");
            return false;
        }
        strncat(out, t, sizeof out - strlen(out) - 1);
    }
    return true;
}

// The occupancy field of an atom record, or false after a message.
bool occfield(char (&out)[24], double v)
{
    if (exportfield(out, sizeof out, v, 10, 6, true)) return true;
    char msg[160];
    snprintf(msg, sizeof msg, "The GSAS occupancy value %g does not fit its ten columns; nothing is written", v);
    ui().message(msg, "Error");
    return false;
}

// The atom record gives the label right after the occupancy's columns, and the reader takes
// the record's values as words: a label that begins as digits or as an exponent ("1A", "e5")
// would be read as the end of the occupancy (0.5 and "e5" as 5e4). False, after a message
// naming the atom, for the first such label.
bool gsaslabelsread()
{
    const _atrec* atoms = exportatoms();
    for (int i = 0, n = exportatomcount(); i < n; ++i)
        for (int j : exportoccupants(atoms[i])) {
            const std::string l = exportlabel(txt(atoms[i].sub[j].label).c_str());
            auto digit = [&l](size_t k) { return k < l.size() && isdigit(static_cast<unsigned char>(l[k])); };
            const bool exponent = (l[0] == 'e' || l[0] == 'E') &&
                                  (digit(1) || ((l.size() > 1 && (l[1] == '+' || l[1] == '-')) && digit(2)));
            if (!digit(0) && !exponent) continue;
            char msg[240];
            snprintf(msg, sizeof msg,
                     "Atom %.8s: the GSAS atom record gives the label right after the occupancy, and a label that "
                     "begins as a number would be read as part of it; nothing is written",
                     l.c_str());
            ui().message(msg, "Error");
            return false;
        }
    return true;
}

}  // namespace

void wgsas()
{
    if (!exportfit()) return;
    if (!exportelementwords("GSAS", occupantelement))
        return;
    if (!gsaslabelsread()) return;
    // The symbol is settled before the file dialog.
    _symm& rec = exportrec();
    std::string symbol;
    ExportP1 p1;   // the structure in P 1, where the user takes that for lines no symbol names
    if (!exportgroupsymbol(rec, "GSAS", symbol, &p1)) return;
    // GSAS gives rhombohedral axes as a field R of their own after the symbol ("R -3 c R"),
    // where its readers part the symbol at its blanks.
    const size_t len = symbol.size();
    if (len > 2 && symbol.compare(len - 2, 2, ":R") == 0) {
        const std::string own = symbol.substr(0, len - 2) + " R";
        OpSet a, b;
        if (symbolgroup(own, 0, 0, a) && symbolgroup(symbol, 0, 0, b) && a == b) symbol = own;
    }
    // The symbol record gives the symbol from column 15, and readers keep its columns up to 26:
    // a longer symbol is written in a form of as many characters that names the same group
    // ("I 41/a m d:1"), else the reader is told it is cut.
    symbol = exportsymbolwithin(symbol, SYMBOLCOLS);
    if (symbol.size() > SYMBOLCOLS) {
        char msg[200];
        snprintf(msg, sizeof msg,
                 "The space-group symbol %.60s is longer than the %d columns GSAS readers keep of it; it is written as "
                 "it is",
                 symbol.c_str(), static_cast<int>(SYMBOLCOLS));
        ui().message(msg, "Message");
    }
    ExportFile f;
    if (!f.open(EXP_GSAS)) return;
    const Cartesian cart(rec.cell);
    exportcellcounts();
    recip();
    const int natoms = exportatomcount();
    const _atrec* atoms = exportatoms();

    f.put("     VERSION    6\n");
    f.put("      DESCR  File written by Veldrix\n");
    f.print("CRS1    PNAM  %s\n", txt(bc.title).c_str());
    f.print("CRS1   NATOM%5d\n", exportentrycount());
    char abc[80], ang[80];
    const double angles[3] = {exportdegrees(rec.cell[3]), exportdegrees(rec.cell[4]), exportdegrees(rec.cell[5])};
    if (!fields3(abc, "cell edge", rec.cell, 6) || !fields3(ang, "cell angle", angles, 4)) return;
    f.print("CRS1  ABC   %s    Y    0\n", abc);
    f.put("CRS1  ABCSIG\n");
    f.print("CRS1  ANGLES%s    Y    0\n", ang);
    f.put("CRS1  ANGSIG\n");

    // The atom records number their atoms in three columns.
    if (exportentrycount() > 999) {
        char msg[160];
        snprintf(msg, sizeof msg, "The GSAS file numbers at most 999 atoms, and this structure has %d; nothing is written",
                 exportentrycount());
        ui().message(msg, "Error");
        return;
    }
    int n = 0;
    for (int i = 0; i < natoms; ++i) {
        const _atrec& at = atoms[i];
        // Each atom in its own form unless the options convert all to one.
        const int marker = exportmarker(at);
        const bool aniso = (marker == 2 && bc.expconv != 2) || (marker == 1 && bc.expconv == 3);
        double tf[6] = {0, 0, 0, 0, 0, 0};
        if (aniso) {
            // An atom without temperature factors has no anisotropic values: zeros, not
            // the values the previous atom left behind.
            if (gettfacs(8, i) >= 0)
                for (int k = 0; k < 6; ++k) tf[k] = bc.tfout[k + 1];
        } else {
            gettfacs(10, i);
            tf[0] = bc.tfout[0];
        }

        // The moment: the vector's direction in Cartesian space with the stored length as
        // its size, so that the components and the length column agree.
        double mom[3] = {0, 0, 0};
        double len = at.veclen;
        if (at.ivec) {
            double xyz[3];
            cart.apply(at.vec, xyz);
            const double r = sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]);
            if (!(len > 0.0)) len = r;
            if (r > 0.0)
                for (int k = 0; k < 3; ++k) {
                    mom[k] = xyz[k] * len / r;
                    // The cosine of a right angle stored in radians is not quite 0: a
                    // component far below the printed digits is written as 0, not -0.
                    if (fabs(mom[k]) < 5e-7 * (len > 1.0 ? len : 1.0)) mom[k] = 0.0;
                }
        }

        for (int j : exportoccupants(at)) {
            const _subat& s = at.sub[j];
            ++n;
            // The coordinates and the occupancy in their ten columns each, a blank before each,
            // as the cell values (a wide value would run into the next field).
            char xyz[80], occ[24];
            if (!fields3(xyz, "atom coordinate", at.xyz, 6) || !occfield(occ, s.sof)) return;
            f.print("CRS1  AT%3dA  %-8s%s%s%-8s %3d 000\n", n, occupantelement(s).c_str(), xyz, occ,
                    exportlabel(txt(s.label).c_str()), at.npos);
            f.print("CRS1  AT%3dB%10.6f%10.6f%10.6f%10.6f%10.6f%10.6f  %s XU\n", n, tf[0], tf[1], tf[2],
                    tf[3], tf[4], tf[5], aniso ? "A" : "I");
            if (at.ivec)
                f.print("CRS1  AT%3dM%10.5f%10.5f%10.5f  X  X%10.3f%10.3f%10.3f\n", n, mom[0], mom[1],
                        mom[2], len, 1.0, 1.0);
        }
    }

    f.print("CRS1  CELVOL %9.3f\n", ucvol());
    f.print("CRS1  SG SYM  %-s\n", symbol.c_str());
    f.finish();
}
