// Reads a CCDC FDAT file: lists the entries by their '#' records, lets the user choose one,
// and reads its header, cell, text, symmetry, formula and atom records.
#include "readers/qfdat.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/readfortran.h"
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // xgets, strnicmp, trim
#include "framework/ui.h"
#include "readers/recunit.h"       // zopenfunit
#include "structure/tempfac.h"     // TF_NONE
#include "symmetry/symcon.h"       // symxyz

#include <cmath>
#include <cstring>
#include <string>

namespace {

const int UNIT = 4;
const int SCANLEN = 80;   // xgets keeps 79 characters of an entry-scan line
const int NAMELEN = 9;    // a blank and the 8-character reference code

const char* const HEADFMT = "(1a,a8,2i1,i6,6x,11i3,22i1,i2)";
const char* const CELLFMT = "(6i6,6i1,6i2,2i3,i3,a8)";
const char* const TEXTFMT = "(80a1)";
const char* const SYMFMT = "(5(3i1,i2,3i1,i2,3i1,i2),5x)";
const char* const FORMFMT = "(16(a2,i3))";
const char* const ATOMFMT = "(a5,3i7,1x,a5,3i7,1x,a5,3i7)";

// A record that could not be read: the end of the file (or a format without fields), or a
// field of the wrong kind. Blank and short fields read as zero, as the cards intend.
bool bad(int records)
{
    const int e = zuerr(UNIT);
    return records == 0 || e == FERR_EOF || e == FERR_KIND || e == FERR_FORMAT;
}

// The entry name of a '#' line: its first nine characters with the '#' made a blank.
std::string entryname(const char* line)
{
    std::string s(line, strnlen(line, NAMELEN));
    const size_t e = s.find_first_of("\r\n");
    if (e != std::string::npos) s.erase(e);
    if (!s.empty()) s[0] = ' ';
    return s;
}

int fail(const char* msg, const char* caption = "Error")
{
    ui().message(msg, caption);
    zclose_unit(UNIT, "");
    setarrow();
    return 0;
}

// Positions the unit's file at the start of the chosen entry's '#' line; false when absent.
bool findentry(FILE* f, const std::string& chosen)
{
    rewind(f);
    char line[SCANLEN];
    for (;;) {
        const long pos = ftell(f);
        if (!xgets(line, SCANLEN, f)) return false;
        if (line[0] != '#') continue;
        const std::string name = entryname(line);
        if (name.size() == chosen.size() && strnicmp(name.c_str(), chosen.c_str(), NAMELEN) == 0) {
            clearerr(f);
            fseek(f, pos, SEEK_SET);
            return true;
        }
    }
}

int crystalsystem(int code, const char* sym, int& rhombcode)
{
    switch (code) {
    case 1: case 2: case 3: return code;
    case 4: return 5;
    case 6: return 7;
    case 5: {
        const char c = sym[0] == '-' ? sym[1] : sym[0];
        return c == '3' ? 4 : (c == '6' ? 6 : 5);
    }
    case 7: {
        const size_t n = strlen(sym);
        if (n > 0 && (sym[n - 1] == 'R' || sym[n - 1] == 'r')) rhombcode = 2;
        return 4;
    }
    default: return 0;   // no crystal system of the program
    }
}

int uniqueaxis(const char* sym)
{
    if (strncmp(sym, "11", 2) == 0) return 2;
    if (sym[0] == '1') return 0;
    for (int i = 1; i < 8 && sym[i]; ++i)
        if (strncmp(sym + i, "11", 2) == 0) return 1;
    return 0;
}

double wrapcoord(double v)
{
    if (v > 1.0) v -= 1.0;
    if (v < -1.0) v += 1.0;
    return v;
}

// Import stopped without a message: the user chose no entry, or the atom array or an atom
// was refused (with its own message).
int stop()
{
    zclose_unit(UNIT, "");
    setarrow();
    return 0;
}

enum class Entry { Found, None, Missing };

// The entry scan: every '#' line names an entry of the list; with two or more the user picks
// one, and the file is placed at its '#' line. The scan reads each line once, so it ends
// with the file.
Entry chooseentry(FILE* f)
{
    char line[SCANLEN];
    int nentry = 0;
    std::string only;
    while (xgets(line, SCANLEN, f)) {
        if (line[0] != '#') continue;
        const std::string name = entryname(line);
        if (!add2list(name.c_str(), nentry + 1)) break;
        ++nentry;
        if (nentry == 1) only = name;
    }
    if (nentry >= 2) {
        const int k = dociflst();
        if (k < 1) return Entry::None;
        if (!findentry(f, getxdatnam(k))) return Entry::Missing;
    } else if (nentry == 1) {
        // The one entry starts at its '#' line, whatever text comes before it.
        findentry(f, only);
    } else {
        zrewind(UNIT);
    }
    return Entry::Found;
}

// The counts of the header: the records that follow it, each count read as 0 when negative.
struct Counts {
    int csys = 0;       // the file's crystal-system code
    bool cell = false;  // a cell record follows
    int ntext = 0, nsym = 0, nform = 0, natom = 0, nfurther = 0;
};

// The header record: the reference code as the title, the centre flag and the counts.
bool readheader(_lsymm& sum, Counts& n)
{
    char c1[4] = "", ref[16] = "";
    int unused1 = 0, unused6 = 0;
    int i3[11] = {0}, i1[4] = {0};
    const int hr = zreadf(UNIT, HEADFMT, "%S %S %d %d %d %Ad %Ad", c1, ref, &n.csys, &unused1, &unused6, 11, i3, 4, i1);
    if (bad(hr)) return false;
    trim(ref, true, true, false, sizeof ref);
    copystr(sum.title, ref);
    // Column 60 is the centre flag plus 1; anything else keeps the operators complete as listed.
    if (i1[3] == 1 || i1[3] == 2) sum.acentric = i1[3] - 1;
    auto count = [](int v) { return v > 0 ? v : 0; };
    n.cell = i1[0] != 0;
    n.ntext = count(i3[1]) + count(i3[2]) + count(i3[3]) + count(i3[4]);
    n.nsym = count(i3[5]);
    n.nform = count(i3[6]);
    n.natom = count(i3[7]);
    n.nfurther = count(i3[8]);
    return true;
}

// The cell record: edges and angles as integers with their decimals, the number and symbol.
bool readcell(_lsymm& sum, int csys)
{
    int cint[6] = {0}, cdec[6] = {0}, u6[6] = {0}, u2[2] = {0}, sgno = 0;
    char symfield[16] = "";
    const int r = zreadf(UNIT, CELLFMT, "%Ad %Ad %Ad %Ad %d %S", 6, cint, 6, cdec, 6, u6, 2, u2, &sgno, symfield);
    if (bad(r)) return false;
    for (int i = 0; i < 6; ++i) {
        const double v = cint[i] / pow(10.0, cdec[i] < 0 ? 0 : cdec[i]);
        if (i < 3) sum.cell[i] = v;
        else sum.angle[i - 3] = v;
    }
    sum.cellfound = 1;
    impmarkcell();
    sum.sgnum = sgno;
    trim(symfield, true, true, false, sizeof symfield);
    char sym[16] = "";
    copystr(sym, symfield);
    copystr(sum.hmsym, sym);
    sum.rhombcode = 1;
    sum.crsys = crystalsystem(csys, sym, sum.rhombcode);
    return true;
}

// Records read and discarded: count items, perrecord to a record.
bool skiprecords(const char* format, int count, int perrecord)
{
    for (int done = 0; done < count; done += perrecord)
        if (bad(zreadf(UNIT, format, ""))) return false;
    return true;
}

// Symmetry operators, five to a record: rotation codes 0, 1, 2 stand for -1, 0, 1 and the
// translation is in twelfths. Read only where the cell record named a group.
bool readoperators(_lsymm& sum, int nsym)
{
    if (sum.sgnum == 0 && sum.hmsym[0] == '\0') return true;
    for (int k = 0; k < nsym; ++k) {
        if (k % 5 == 0 && bad(zreadf(UNIT, SYMFMT, ""))) return false;
        int v[12] = {0};
        zreadfmt(UNIT, "%Ad", 12, v);
        double m[3][4];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) m[row][col] = v[4 * row + col] - 1;
            m[row][3] = v[4 * row + 3] / 12.0;
        }
        symxyz(m);
        sum.opsfound = 1;
    }
    return !(nsym > 0 && bad(1));
}

enum class Atoms { Read, Bad, Refused };

// Atoms, three to a record; the further entries are read and skipped.
Atoms readatoms(const Counts& n)
{
    const int total = n.natom + n.nfurther;
    for (int k = 0; k < total; ++k) {
        if (k % 3 == 0 && bad(zreadf(UNIT, ATOMFMT, ""))) return Atoms::Bad;
        char label[16] = "";
        int c[3] = {0, 0, 0};
        zreadfmt(UNIT, "%S %Ad", label, 3, c);
        if (k >= n.natom) continue;
        _impat atom{};
        _atrec& a = atom.at;
        trim(label, true, true, true, sizeof label);
        copystr(a.label, label);
        copystr(a.sub[0].label, a.label);
        a.nsub = 1;
        a.sub[0].sof = 1.0;
        a.itf = TF_NONE;
        for (int i = 0; i < 3; ++i) a.xyz[i] = wrapcoord(c[i] / 100000.0);
        if (!addat(atom, a.label, "")) return Atoms::Refused;
    }
    return Atoms::Read;
}

}  // namespace

// The chosen entry's records in their order: header, cell, text, symmetry, formula, atoms.
int fdat(int fileopen)
{
    if (!beginimport(1, fileopen, 0)) return 0;
    // The records are read by name on the record-reader unit, not through limpfile.
    closeimpfile();
    if (!zopenfunit(UNIT)) return 0;
    initimport(0);
    setwatch();

    const Entry entry = chooseentry(zufp(UNIT));
    if (entry == Entry::None) return stop();
    if (entry == Entry::Missing) return fail("Error reading file - data set not found");

    _lsymm sum{};
    sum.acentric = 1;
    Counts n;
    if (!readheader(sum, n)) return fail("Read failed for FDAT file (1)");
    if (!allocatom(n.natom + 10)) return stop();
    if (n.cell && !readcell(sum, n.csys)) return fail("Read failed for FDAT file (2)");
    // Text: read and discarded, 80 characters to a record.
    if (!skiprecords(TEXTFMT, n.ntext, 80)) return fail("Read failed for FDAT file (3)");
    if (!readoperators(sum, n.nsym)) return fail("Read failed for FDAT file (4)");
    // Formula pairs: read and discarded, 16 to a record.
    if (!skiprecords(FORMFMT, n.nform, 16)) return fail("Read failed for FDAT file (5)");
    const Atoms atoms = readatoms(n);
    if (atoms == Atoms::Bad) return fail("Read failed for FDAT file (6)", "Message");
    if (atoms == Atoms::Refused) return stop();

    zclose_unit(UNIT, "");
    if (sum.crsys == 2) sum.uniqax = uniqueaxis(sum.hmsym);
    copystr(sum.latlet, "P");
    sum.latcode = 1;
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
