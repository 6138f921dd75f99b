// Reads a DBWS or LHPM refinement input file: walks the control lines, lists the phases,
// lets the user choose one and imports its name, symbol, cell and atoms. A DBWS file that
// fails can be read again in the older 9002 layout, which lacks input lines 11.93 to 11.96.
#include "readers/qdbws.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/readfortran.h"
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // trim
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "readers/recunit.h"       // zopenfunit, zeroscd
#include "structure/tempfac.h"     // TF_ codes

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int UNIT = 4;
const int MAXPHASE = 10;

enum Layout { DBWS = 0, LHPM = 1 };

// One reading of the file.
struct Reading {
    int layout = DBWS;
    int extra = 2;          // 0: the 9002 layout, without lines 11.93 to 11.96
    int job = 0, profile = 0, nphase = 0, background = 0, nexcluded = 0, nscatter = 0;
    double errline = 0.0;   // label of the input line that failed
    _lsymm sum{};
    bool imported = false;  // a phase went to the back-end
};

enum PassResult { P_ERROR, P_DONE, P_NOMEMORY };

// Reads the next input line in format fmt; false, with the line's label kept, when it cannot
// be read. Blank and short fields read as zero.
bool rec(Reading& r, double label, const char* fmt)
{
    const int n = zreadf(UNIT, fmt, "");
    const int e = zuerr(UNIT);
    if (n == 0 || e == FERR_EOF || e == FERR_KIND || e == FERR_FORMAT) {
        r.errline = label;
        return false;
    }
    return true;
}

std::string trimmed(const char* s)
{
    std::string t(s);
    const size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const size_t e = t.find_last_not_of(" \t\r\n");
    return t.substr(b, e - b + 1);
}

std::string nowhite(const char* s)
{
    std::string t;
    for (; *s; ++s)
        if (!isspace(static_cast<unsigned char>(*s))) t.push_back(*s);
    return t;
}

bool blankat(const char* s, size_t from, size_t to)
{
    const size_t n = strlen(s);
    for (size_t i = from; i <= to && i < n; ++i)
        if (!isspace(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// One atom (input lines 11.41 to 11.44); with importing it goes to the back-end.
PassResult atomlines(Reading& r, bool importing)
{
    double* sv = wxgen.scanval;
    char line[FREC_LEN + 1] = "";
    if (!rec(r, 11.41, "(A80)")) return P_ERROR;
    zreadfmt(UNIT, "%S", line);
    char label[FREC_LEN] = "", type[FREC_LEN] = "";
    int mult = 0;
    zeroscd();
    // Column 9 and columns 11 to 14 blank: the layout without a multiplicity.
    if (blankat(line, 8, 8) && blankat(line, 10, 13)) {
        zird_seqbeg(line, 80, "(2A4,8X,5F8.0)");
        zreadfmt(UNIT, "%S %S %f %f %f %f %f", label, type, &sv[0], &sv[1], &sv[2], &sv[3], &sv[4]);
    } else {
        zird_seqbeg(line, 80, "(A4,1X,I4,1X,A4,2X,5F8.0)");
        zreadfmt(UNIT, "%S %d %S %f %f %f %f %f", label, &mult, type, &sv[0], &sv[1], &sv[2], &sv[3], &sv[4]);
    }
    _impat atom{};
    _atrec& a = atom.at;
    for (int i = 0; i < 3; ++i) a.xyz[i] = sv[i];
    copystr(a.label, nowhite(label).c_str());
    copystr(a.sub[0].label, a.label);
    a.nsub = 1;
    // A blank occupancy field (columns 49-56) is a whole site, not an occupancy 0 to be scaled.
    const bool occgiven = !blankat(line, 48, 55);
    a.sub[0].sof = occgiven ? sv[4] : 1.0;
    copystr(a.sub[0].elem, cutspan(nowhite(type), 4).c_str());
    a.itf = TF_BISO;
    a.tiso = sv[3];

    if (r.layout == DBWS && !rec(r, 11.42, "(16X,5F8.0)")) return P_ERROR;
    if (!rec(r, 11.43, "(6F8.0)")) return P_ERROR;
    double t[6] = {0, 0, 0, 0, 0, 0};
    zreadfmt(UNIT, "%Af", 6, t);
    // A tensor whose first two values are given is the atom's; otherwise the atom keeps the
    // B of its atom line (a first beta alone is no B: taken as one, a beta11 of 0.0019 stood
    // for a B of 0.73).
    if (t[0] != 0.0 && t[1] != 0.0) {
        for (int k = 0; k < 6; ++k) a.taniso[k] = t[k];
        a.itf = TF_BETA2;
    }
    if (r.layout == DBWS && !rec(r, 11.44, "(6F8.0)")) return P_ERROR;
    if (importing) {
        char elem[8];
        copystr(elem, a.sub[0].elem);
        if (!occgiven) impnooccupancy();
        if (!addat(atom, elem, elem)) return P_NOMEMORY;
        r.imported = true;
    }
    return P_DONE;
}

// The lines of one phase after its atoms (11.51 to 11.96, and LHPM's 111 lines).
PassResult phasetail(Reading& r, int natom)
{
    const bool dbws = r.layout == DBWS;
    struct Line {
        double label;
        const char* fmt;
        bool dbwsonly;
    };
    static const Line before[] = {{11.51, "(2F8.0)", false}, {11.52, "(2F8.0)", true}, {11.61, "(6F8.0)", false},
                                  {11.62, "(6F8.0)", true}};
    static const Line after[] = {{11.72, "(6F8.0)", true}, {11.81, "(3F8.0)", false}, {11.82, "(3F8.0)", true},
                                 {11.91, "(3F8.0)", false}, {11.92, "(3F8.0)", true}};
    for (const Line& l : before)
        if ((dbws || !l.dbwsonly) && !rec(r, l.label, l.fmt)) return P_ERROR;
    if (!rec(r, 11.71, "(6F8.0)")) return P_ERROR;
    double c[6] = {0, 0, 0, 0, 0, 0};
    zreadfmt(UNIT, "%Af", 6, c);
    for (int i = 0; i < 3; ++i) {
        r.sum.cell[i] = c[i];
        r.sum.angle[i] = c[3 + i];
    }
    r.sum.cellfound = 1;
    impmarkcell();
    for (const Line& l : after)
        if ((dbws || !l.dbwsonly) && !rec(r, l.label, l.fmt)) return P_ERROR;
    if (dbws && r.extra != 0) {
        static const double extra[] = {11.93, 11.94, 11.95, 11.96};
        for (double label : extra)
            if (!rec(r, label, "(3F8.0)")) return P_ERROR;
    }
    if (!dbws && r.job <= 2) {
        for (int k = 0; k < natom; ++k)
            if (!rec(r, 111.11, "(5F8.0)") || !rec(r, 111.12, "(6F8.0)")) return P_ERROR;
        static const Line lhpm[] = {{111.11, "(F8.0)", false}, {111.12, "(F8.0)", false}, {111.13, "(6F8.0)", false},
                                    {111.14, "(3F8.0)", false}, {111.15, "(3F8.0)", false}};
        for (const Line& l : lhpm)
            if (!rec(r, l.label, l.fmt)) return P_ERROR;
    }
    return P_DONE;
}

// One pass from line 1. target: the phase to import (0 none, -1 the phase of a one-phase
// file); listing hands the phase names to the data-set list.
PassResult readpass(Reading& r, int target, bool listing)
{
    char text[FREC_LEN + 1] = "";
    if (!rec(r, 1, "(A80)")) return P_ERROR;
    zreadfmt(UNIT, "%S", text);
    copystr(r.sum.title, trimmed(text).c_str());

    if (!rec(r, 2.1, "(6I4)")) return P_ERROR;
    int ctl[6] = {0, 0, 0, 0, 0, 0};
    zreadfmt(UNIT, "%Ad", 6, ctl);
    r.job = ctl[0];
    r.profile = ctl[1];
    r.nphase = ctl[2] > 0 ? ctl[2] : 0;
    r.background = ctl[3];
    r.nexcluded = ctl[4];
    r.nscatter = ctl[5];
    if (r.background == -1 && !rec(r, 2.1, "(I1)")) return P_ERROR;
    if (r.nphase > MAXPHASE) {
        char msg[80];
        snprintf(msg, sizeof msg, " Number of phases larger than %d - excess ignored", MAXPHASE);
        ui().message(msg, "Error");
        r.nphase = MAXPHASE;
    }
    if (r.profile < 0) r.extra = 1;
    if (target < 0) target = r.nphase == 1 ? 1 : 0;

    if (!rec(r, 3, "(I1)") || !rec(r, 4, "(F8.0)") || !rec(r, 5, "(I4)")) return P_ERROR;
    for (int i = 0; r.background > 1 && i < r.background; ++i)
        if (!rec(r, 6, "(F8.2)")) return P_ERROR;
    for (int i = 0; i < r.nexcluded; ++i)
        if (!rec(r, 7, "(F8.2)")) return P_ERROR;
    for (int i = 0; i < r.nscatter; ++i) {
        if (!rec(r, 8.1, "(A4)")) return P_ERROR;
        if (r.job != 0 && r.job != 2) continue;
        // Scattering-factor table lines up to the one that ends it.
        for (;;) {
            if (!rec(r, 8.2, "(3F8.0)")) return P_ERROR;
            double v[3] = {0, 0, 0};
            zreadfmt(UNIT, "%Af", 3, v);
            if (v[2] != 0.0 || v[0] == -100.0) break;
        }
    }
    if (!rec(r, 9, "(I8)")) return P_ERROR;
    if (!rec(r, 10.1, "(A32)")) return P_ERROR;
    zreadfmt(UNIT, "%S", text);
    if (r.layout == DBWS && !blankat(text, 16, 31) && !rec(r, 10.1, "(A32)")) return P_ERROR;
    if (r.background == 0 && (!rec(r, 10.2, "(G12.6)") || !rec(r, 10.2, "(G12.2)"))) return P_ERROR;

    for (int p = 1; p <= r.nphase; ++p) {
        char name[FREC_LEN + 1] = "", sym[FREC_LEN + 1] = "";
        int natom = 0;
        if (!rec(r, 11.1, "(A60)")) return P_ERROR;
        zreadfmt(UNIT, "%S", name);
        const std::string pname = trimmed(name);
        if (listing) add2list(pname.c_str(), p);
        if (!rec(r, 11.2, "(I4)")) return P_ERROR;
        zreadfmt(UNIT, "%d", &natom);
        if (natom < 0) natom = 0;
        if (!rec(r, 11.3, "(A20)")) return P_ERROR;
        zreadfmt(UNIT, "%S", sym);
        const bool importing = p == target;
        if (importing && !allocatom(natom + 10)) return P_NOMEMORY;
        for (int a = 0; a < natom; ++a) {
            const PassResult res = atomlines(r, importing);
            if (res != P_DONE) return res;
        }
        const PassResult res = phasetail(r, natom);
        if (res != P_DONE) return res;
        if (importing) {
            copystr(r.sum.hmsym, trimmed(sym).c_str());
            copystr(r.sum.title, pname.c_str());
            break;
        }
    }
    return P_DONE;
}

int finish(int result)
{
    zclose_unit(UNIT, "");
    setarrow();
    return result;
}

}  // namespace

int qdbws(int layout, int fileopen)
{
    layout = layout == 0 ? DBWS : LHPM;
    if (!beginimport(layout == DBWS ? 4 : 5, fileopen, 0)) return 0;
    // The lines are read by name on the record-reader unit, not through limpfile.
    closeimpfile();
    if (!zopenfunit(UNIT)) return 0;
    setwatch();

    Reading r;
    r.layout = layout;
    r.extra = layout == DBWS ? 2 : 0;
    bool retried = false;
    for (;;) {
        initimport(0);
        r.sum = _lsymm{};
        r.sum.acentric = 1;
        r.imported = false;
        PassResult res = readpass(r, -1, true);
        if (res == P_DONE && r.nphase >= 2) {
            const int k = dociflst();
            if (k < 1 || k > r.nphase) return finish(0);
            zrewind(UNIT);
            res = readpass(r, k, false);
        }
        if (res == P_NOMEMORY) return finish(0);
        if (res == P_DONE) break;

        char msg[160];
        // One retry in the old layout; a file that fails in that layout too is refused, so
        // that the question cannot come back for ever.
        if (layout == DBWS && !retried) {
            snprintf(msg, sizeof msg,
                     "Error reading file - line: %f - do you want to try again assuming old (9002) format?",
                     r.errline);
            if (ui().ask(msg, "", UI_BTN_OK_CANCEL) != UI_OK) return finish(0);
            retried = true;
            zrewind(UNIT);
            r.extra = 0;
            continue;
        }
        snprintf(msg, sizeof msg, "Error reading file - line: %f", r.errline);
        ui().message(msg, "Error");
        return finish(0);
    }
    zclose_unit(UNIT, "");
    const bool imported = endimport(false, r.sum);
    setarrow();
    return imported ? 1 : 0;
}
