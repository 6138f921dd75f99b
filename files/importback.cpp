// The import back-end: appends what a reader hands over to the input structure.
#include "files/importback.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/textutil.h"   // strnicmp, trim, toomany
#include "framework/ui.h"
#include "framework/wxgen.h"
#include "structure/unitcell.h"   // ucarray, unitcell
#include "symmetry/crystalrec.h"

#include <cctype>
#include <cmath>
#include <cstring>

FILE* limpfile = nullptr;
bool isPDB = false;

void closeimpfile()
{
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
}

int finishimport(int result)
{
    closeimpfile();
    setarrow();
    return result;
}

void initimport(int mode)
{
    _symm& s = symm[0];
    s.cell[0] = s.cell[1] = s.cell[2] = 1.0;
    s.cell[3] = s.cell[4] = s.cell[5] = 90.0 * wxgen.degrad;
    copystr(s.latlet, "P");
    s.latcode = LAT_P;
    s.acentric = 1;
    s.rhombax = 0;
    s.axsys = 0;
    s.uniqax = 0;
    s.symsrc = 0;
    s.symopt = SYMOPT_NONE;
    s.nsym = 0;
    bc.inatcnt = 0;
    isPDB = false;
    if (mode != 0) s.symopt = SYMOPT_CUSTOM;
    if (mode > 1) {
        copystr(s.symline[0], "X,Y,Z; ");
        s.nsym = 1;
    }
}

int allocatom(int n)
{
    void* p = malgen(inat[0], sizeof(_atrec), bc.inatcap, n);
    if (!p) {
        ui().message("New allocation for input atoms failed", "Message");
        return 0;
    }
    inat[0] = static_cast<_atrec*>(p);
    return 1;
}

namespace {

// The element symbol of an atom whose label and type text name no element: the label's
// leading letters, so that the atom can still be shown and written, else "X".
void fallbacksymbol(char* dst, size_t size, const char* label)
{
    char sym[3] = "";
    int n = 0;
    while (n < 2 && isalpha(static_cast<unsigned char>(label[n]))) {
        sym[n] = label[n];
        ++n;
    }
    sym[n] = '\0';
    copystr(dst, size, n ? sym : "X");
}

}  // namespace

int addat(_impat atom, const char* label, const char* typetext)
{
    if (!label) label = "";
    if (!typetext) typetext = "";
    if (bc.inatcnt >= bc.inatcap || !inat[0]) {
        // Grow by 20 records beyond the current capacity.
        if (!allocatom(0)) return 0;
    }
    _atrec& a = atom.at;
    _subat& s0 = a.sub[0];
    if (a.itype <= 0 || s0.elem[0] == '\0') {
        int z = getelem(label);
        char found[3] = "";
        if (z > 0) copystr(found, bc.elsym);
        if (wxgen.imptypesrc == 1 && typetext[0] != '\0') {
            // The type text wins when it names an element.
            const int zt = getelem(typetext);
            if (zt > 0) {
                z = zt;
                copystr(found, bc.elsym);
            }
        }
        if (a.itype <= 0) a.itype = z;
        if (s0.elem[0] == '\0') {
            if (found[0]) copystr(s0.elem, found);
            else fallbacksymbol(s0.elem, sizeof s0.elem, label[0] ? label : a.label);
        }
    }
    // Every site has at least one occupant.
    if (a.nsub < 1) {
        a.nsub = 1;
        if (s0.sof == 0.0) s0.sof = 1.0;
        if (s0.label[0] == '\0') copystr(s0.label, a.label);
    }
    if (a.nsub > MAXSUB) a.nsub = MAXSUB;
    s0.itype = a.itype;
    s0.iorig = bc.inatcnt + 1;
    inat[0][bc.inatcnt] = a;
    ++bc.inatcnt;
    return 1;
}

void addxyz(const char* line)
{
    _symm& s = symm[0];
    const int limit = bc.maxsym > 0 && bc.maxsym <= MAXSYMOP ? bc.maxsym : MAXSYMOP;
    if (s.nsym >= limit) {
        ui().message("More than 192 symmetry lines", "Message");
        return;
    }
    if (!line) line = "";
    char text[SYMLINELEN];
    if (strlen(line) < sizeof text) {
        copystr(text, line);
    } else {
        // Blanks carry no meaning in an operator; a line that fits only without them keeps its
        // meaning, one that does not fit at all would be a different operator and is refused.
        size_t n = 0;
        for (const char* p = line; *p; ++p) {
            if (isspace(static_cast<unsigned char>(*p))) continue;
            if (n + 1 >= sizeof text) {
                char msg[320];
                snprintf(msg, sizeof msg, "Symmetry operator too long - ignored: %.256s", line);
                ui().message(msg, "Message");
                return;
            }
            text[n++] = *p;
        }
        text[n] = '\0';
    }
    copystr(s.symline[s.nsym], text);
    ++s.nsym;
}

void addtfac(_aniso rec, int form, int matchmode, int& unused)
{
    (void)unused;
    rec.label[sizeof rec.label - 1] = '\0';
    _atrec* found = nullptr;
    if (matchmode != 0) {
        for (int i = 0; i < bc.inatcnt && !found; ++i)
            if (strncmp(inat[0][i].label, rec.label, 2) == 0 && inat[0][i].npos == rec.atomno) found = &inat[0][i];
        for (int i = 0; i < bc.inatcnt && !found; ++i)
            if (strncmp(inat[0][i].label, rec.label, 1) == 0 && inat[0][i].npos == rec.atomno) found = &inat[0][i];
    } else {
        for (int i = 0; i < bc.inatcnt && !found; ++i)
            if (strcmp(inat[0][i].label, rec.label) == 0) found = &inat[0][i];
    }
    if (!found) {
        ui().message("Temperature factor atom label not identified", "Message");
        return;
    }
    found->itf = form;
    if (form == 7 || form == 10) found->tiso = rec.val[0];
    for (int k = 0; k < 6; ++k) found->taniso[k] = rec.val[k];
}

void addvec(int store, _vector vec, int index)
{
    if (index < 0 || index >= bc.inatcnt || !inat[0]) return;
    _atrec& a = inat[0][index];
    a.ivec = vec.flag;
    if (store != 0) {
        a.vec[0] = vec.x;
        a.vec[1] = vec.y;
        a.vec[2] = vec.z;
        a.veclen = vec.len;
    }
}

void completecell(_lsymm& s)
{
    const double tol = 0.0001;
    double* c = s.cell;
    double* g = s.angle;
    switch (s.crsys) {
    case 2:
        s.uniqax = 0;
        if (fabs(g[0] - 90.0) > tol) {
            g[1] = g[0];
            g[0] = 90.0;
            s.uniqax = 1;
        } else if (fabs(g[2] - 90.0) > tol) {
            g[1] = g[2];
            g[2] = 90.0;
            s.uniqax = 2;
        }
        break;
    case 4:
        c[1] = c[0];
        if (s.rhombcode != 0) {
            c[2] = c[0];
            g[1] = g[2] = g[0];
        } else {
            g[2] = 120.0;
        }
        break;
    case 5:
        c[1] = c[0];
        break;
    case 6:
        c[1] = c[0];
        g[2] = 120.0;
        break;
    case 7:
        c[1] = c[2] = c[0];
        break;
    default:
        break;
    }
}

void corrvec()
{
    // The metric tensor of the input cell.
    const double* c = symm[0].cell;
    const double g[3][3] = {
        {c[0] * c[0], c[0] * c[1] * cos(c[5]), c[0] * c[2] * cos(c[4])},
        {c[0] * c[1] * cos(c[5]), c[1] * c[1], c[1] * c[2] * cos(c[3])},
        {c[0] * c[2] * cos(c[4]), c[1] * c[2] * cos(c[3]), c[2] * c[2]},
    };
    for (int n = 0; n < bc.inatcnt; ++n) {
        _atrec& a = inat[0][n];
        double s = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += a.vec[i] * g[i][j] * a.vec[j];
        a.veclen = fabs(s) > 0.0002 ? sqrt(fabs(s)) : s;
    }
}

void siteocc()
{
    if (bc.inatcnt < 1 || !inat[0]) return;
    const int saveirec = bc.irec;
    bc.irec = 0;
    bc.liston = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    bc.liston = 1;
    bc.irec = saveirec;

    const _symm& s = symm[0];
    double f = s.nsym;
    if (s.acentric == 0) f *= 2.0;
    switch (s.latcode) {
    case LAT_A: case LAT_B: case LAT_C: case LAT_I: f *= 2.0; break;
    case LAT_R: f *= 3.0; break;
    case LAT_F: f *= 4.0; break;
    default: break;
    }
    for (int n = 0; n < bc.inatcnt; ++n) {
        _atrec& a = inat[0][n];
        const int m = a.npos;
        for (int k = 0; k < a.nsub && k < MAXSUB; ++k)
            a.sub[k].sof = m > 0 ? a.sub[k].sof * f / m : a.sub[k].sof * f;
    }
}

bool testtag(const char* command)
{
    for (int i = 0; i < bc.nshxign && i < MAXSHXIGN; ++i)
        if (strnicmp(bc.shxign[i], command, 4) == 0) return true;
    return false;
}

void addtag(const char* command)
{
    if (bc.nshxign >= MAXSHXIGN) {
        toomany(MAXSHXIGN, "SHELX commands to ignore");
        return;
    }
    char word[5];
    copystr(word, command);
    copystr(bc.shxign[bc.nshxign], word);
    ++bc.nshxign;
}

void setPDB() { isPDB = true; }

bool add2list(const char* name, int number)
{
    // Data set n lives in slot n - 1, so all 100 slots hold data sets.
    const int limit = bc.maxdset > 0 && bc.maxdset <= MAXDSET ? bc.maxdset : MAXDSET;
    if (number < 1) return false;
    if (number > limit) {
        ui().message("More than 100 data sets: remainder ignored", "Message");
        return false;
    }
    copystr(wxgen.xdatnam[number - 1], name);
    wxgen.nxdat = number;
    return true;
}

const char* getxdatnam(int number)
{
    if (number < 1 || number > MAXDSET) return "";
    return wxgen.xdatnam[number - 1];
}

void hexrsymbol(char* hm, size_t size)
{
    if (!hm || size == 0) return;
    const char* p = hm;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != 'H' && *p != 'h') return;
    ++p;
    // The rest of the symbol without blanks names one of the seven groups of lattice R.
    char bare[16];
    size_t n = 0;
    for (const char* q = p; *q; ++q) {
        if (*q == ' ' || *q == '\t') continue;
        if (n + 1 >= sizeof bare) return;
        bare[n++] = static_cast<char>(tolower(static_cast<unsigned char>(*q)));
    }
    bare[n] = '\0';
    static const char* const groups[] = {"3", "-3", "32", "3m", "3c", "-3m", "-3c"};
    bool known = false;
    for (const char* g : groups) known = known || strcmp(bare, g) == 0;
    if (!known) return;
    char rest[40];
    copystr(rest, p);
    trim(rest, true, true, false, static_cast<int>(sizeof rest));
    char out[48];
    const int len = snprintf(out, sizeof out, "R %s:H", rest);
    // A name that does not fit would be another symbol: the text stays as it was.
    if (len < 0 || static_cast<size_t>(len) >= size) return;
    copystr(hm, size, out);
}

bool invertmx(double m[3][3])
{
    double a[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[3 * i + j] = m[i][j];
    double det = 0.0;
    int l[3], mm[3];
    minv(a, 3, det, l, mm);
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (double v : a)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[3 * i + j];
    return true;
}

void imptform(double, double, double, double) {}
int getimolec() { return 0; }
int allocconn(int) { return 0; }
void setibc(int, int, int) {}
void addpdb(const _pdbat&) {}
