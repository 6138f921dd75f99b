// Reads a FULLPROF control file: walks every input line the control values declare, lists the
// phases, lets the user choose one and imports its title, symbol, operators, atoms, magnetic
// moments and cell. The file is read twice: once to learn the phases, once to import.
#include "readers/qfullp.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole, IMPLINELEN
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/progconst.h"   // DEGRAD
#include "framework/textutil.h"    // mysscanf, strnicmp
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "readers/recunit.h"       // zeroscd
#include "structure/tempfac.h"     // TF_ codes
#include "symmetry/symcon.h"       // symxyz

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int MAXPHASE = 8;
// First estimate of the atom array; a larger count in the file grows it atom by atom.
const int MAXESTIMATE = 100000;

// What one reading of the file keeps from line to line. A value missing from a line keeps the
// value it had, so the kept values live here and start at 0 on every pass.
struct Pass {
    int ctl[17] = {};          // the control integers of line 2
    bool negbg = false;        // the fourth control value was negative
    bool pairskip = false;     // ... and was -2 or -3
    double line4 = 0.0;        // third value of line 4
    int bgflag = 0;            // integer of line 10.1
    // Phase-control line.
    int natom = 0, nd = 0, na = 0;
    double pd4 = 0, pd5 = 0, pd6 = 0, pd12 = 0;
    int type = 0, coder = 0, symcode = 0, codes = 0, nf = 0, nk = 0, codep = 0, more = 0;
    int extraprof = 0;         // fourth value of 11.21
    int nops = 0, cent = 0, unused = 0, nextra = 0;   // line 11.31
    int codez = 0, codey = 0, prof2 = 0;
};

struct Reader {
    _lsymm sum{};
    char buf[IMPLINELEN] = "";
    double failed = 0.0;           // label of the line that could not be read
    bool nomemory = false;         // the atom array could not be made
    int nphase = 1;
    double cells[MAXPHASE][6] = {};
    int importtype = 0;            // type code of the imported phase
    double pcell[6] = {};          // cell of the imported phase, from the first pass
    double sing = 1.0, cosg = 0.0; // sine and cosine of its gamma
    Pass p;

    // The next significant line: lines that begin with "!" and blank lines are passed over.
    // A line is cut to the buffer, never split, so the rest of a long comment cannot pass
    // for an input line.
    bool rd(double label)
    {
        std::string line;
        while (readwhole(limpfile, line)) {
            if (line.size() > IMPLINELEN - 2) line.resize(IMPLINELEN - 2);
            if (line.empty() || line[0] == '!' || line.find_first_not_of(' ') == std::string::npos) continue;
            copystr(buf, (line + "\n").c_str());
            return true;
        }
        failed = label;
        return false;
    }
    bool skip(int n, double label)
    {
        for (int i = 0; i < n; ++i)
            if (!rd(label)) return false;
        return true;
    }
    // Lines with successive labels, first to first + (n - 1) * step.
    bool skipseq(int n, double first, double step)
    {
        for (int i = 0; i < n; ++i)
            if (!rd(first + i * step)) return false;
        return true;
    }

    bool head();
    bool phase(int number, bool imported);
    bool atom(bool imported);
    bool tail(int number);
    bool blocktail();
    std::string phasename;         // first 31 characters of the last 11.1 line
    bool blockonly = false;        // the file is a phase block alone, as the export writes it
};

bool numbersonly(const std::string& line, int n);

// The magnitude of a value read from the file (the scanner may store INT_MIN).
int mag(int v) { return v == INT_MIN ? INT_MAX : (v < 0 ? -v : v); }

// The line without its line end.
std::string noend(const char* s)
{
    std::string t(s);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

bool Reader::head()
{
    // Line 1: the title, read as it is, blank or comment included.
    std::string line;
    if (!readwhole(limpfile, line)) {
        failed = 1;
        return false;
    }
    size_t from = 0;
    if (line.compare(0, 4, "COMM") == 0 || line.compare(0, 4, "FREE") == 0) {
        from = 4;
        if (line.size() > 4 && line[4] == ' ') {
            from = 5;
            if (line.size() > 5 && line[5] == ' ') from = 6;
        }
    }
    copystr(sum.title, line.substr(from < line.size() ? from : line.size(), 69).c_str());

    if (!rd(2)) return false;
    int* c = p.ctl;
    mysscanf(buf, " %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &c[0], &c[1], &c[2], &c[3],
             &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &c[12], &c[13], &c[14], &c[15],
             &c[16]);
    c[5] = mag(c[5]);
    if (c[3] < 0) {
        p.negbg = true;
        p.pairskip = c[3] == -2 || c[3] == -3;
        c[3] = mag(c[3]);
    }
    nphase = c[2] < 1 ? 1 : c[2];
    if (nphase > MAXPHASE) {
        char msg[80];
        snprintf(msg, sizeof msg, " Number of phases larger than %d - excess ignored", MAXPHASE);
        ui().message(msg, "Error");
        nphase = MAXPHASE;
    }
    const bool prof0 = c[14] == 0;
    double* sv = wxgen.scanval;

    if (!rd(3)) return false;
    if (prof0) {
        if (!rd(4)) return false;
        if (c[0] >= 0) {
            zeroscd();
            sv[2] = p.line4;
            mysscanf(buf, " %f %f %f", &sv[0], &sv[1], &sv[2]);
            p.line4 = sv[2];
        }
    }
    if (!rd(5)) return false;
    if (prof0 && c[3] > 1 && !p.pairskip && !skip(c[3], 6)) return false;
    if (prof0 && c[4] > 0 && !skip(c[4], 7)) return false;
    for (int i = 0; i < c[5]; ++i) {
        if (!rd(8.1)) return false;
        double v = 0.0;
        do {
            if (!rd(8.2)) return false;
            mysscanf(buf, " %f", &v);
        } while (fabs(v + 100.0) > 1e-6);
    }
    if (!rd(9)) return false;
    if (prof0) {
        if (!rd(10.1)) return false;
        if (c[0] >= 0) {
            mysscanf(buf, " %f %f %f %f %f %f %f %f %d ", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5],
                     &sv[6], &sv[7], &p.bgflag);
            if (p.bgflag != 0 && !rd(10.11)) return false;
        }
        if (p.negbg && c[3] == 2 && !rd(10.4)) return false;
        if ((c[3] == 0 || (p.negbg && (c[3] == 1 || c[3] == 3))) && !skip(2, 10.2)) return false;
        if (p.negbg && c[3] == 3 && !skip(2, 10.1)) return false;
        if (p.negbg && c[3] == 1 && !skip(4, 10.3)) return false;
    }
    return true;
}

bool Reader::atom(bool imported)
{
    if (!rd(11.41)) return false;
    char label[32] = "", elem[32] = "";
    double* sv = wxgen.scanval;
    zeroscd();
    int i1 = 0, i2 = 0, thermal = 0;
    double val[8] = {};   // x, y, z, B, occupancy, three moment values
    double aniso[6] = {};
    bool hasaniso = false, hasmoment = false;
    bool occgiven = true;   // the atom line reached its occupancy
    const int type = p.type;

    if (type == 0 || type == 4 || type == -4) {
        occgiven = mysscanf(buf, " %s %s %f %f %f %f %f %d %d %d", label, elem, &sv[0], &sv[1], &sv[2], &sv[3],
                            &sv[4], &i1, &i2, &thermal) >= 7;
        for (int k = 0; k < 5; ++k) val[k] = sv[k];
        if (type == 0) {
            if (!rd(11.42)) return false;
            if (mag(thermal) == 2) {
                if (!rd(11.43)) return false;
                zeroscd();
                mysscanf(buf, " %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
                for (int k = 0; k < 6; ++k) aniso[k] = sv[k];
                hasaniso = true;
                if (!rd(11.44)) return false;
            } else if (mag(thermal) == 4) {
                if (!skipseq(4, 11.43, 0.01)) return false;
            }
        } else if (!skipseq(3, 11.42, 0.01)) {
            return false;
        }
    } else if (type == 10 || type == -10) {
        occgiven = mysscanf(buf, " %s %s %d %d %f %f %f %f %f %d", label, elem, &i1, &i2, &sv[0], &sv[1], &sv[2],
                            &sv[3], &sv[4], &thermal) >= 9;
        for (int k = 0; k < 5; ++k) val[k] = sv[k];
        if (!rd(11.42)) return false;
        if (thermal == 1 || thermal == 3) {
            if (!rd(11.43)) return false;
            zeroscd();
            mysscanf(buf, " %f %f %f ", &sv[0], &sv[1], &sv[2]);
            for (int k = 0; k < 3; ++k) val[5 + k] = sv[k];
            hasmoment = true;
            if (!rd(11.44)) return false;
        }
        if (thermal == 2 || thermal == 3) {
            if (!rd(11.45)) return false;
            zeroscd();
            mysscanf(buf, " %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
            for (int k = 0; k < 6; ++k) aniso[k] = sv[k];
            hasaniso = true;
            if (!rd(11.46)) return false;
        }
        if (thermal == 4 && !skipseq(4, 11.43, 0.01)) return false;
    } else {
        occgiven = mysscanf(buf, " %s %s %d %d %f %f %f %f %f %f %f %f", label, elem, &i1, &i2, &sv[0], &sv[1],
                            &sv[2], &sv[3], &sv[4], &sv[5], &sv[6], &sv[7]) >= 9;
        for (int k = 0; k < 8; ++k) val[k] = sv[k];
        hasmoment = true;
        if (!skipseq(3, 11.42, 0.01)) return false;
    }
    if (!imported) return true;

    _impat rec{};
    _atrec& a = rec.at;
    copystr(a.label, label);
    a.nsub = 1;
    // A line that ends before its occupancy gives a whole site.
    a.sub[0].sof = occgiven ? val[4] : 1.0;
    if (!occgiven) impnooccupancy();
    copystr(a.sub[0].label, label);
    for (int k = 0; k < 3; ++k) a.xyz[k] = val[k];
    a.tiso = val[3];
    a.itf = TF_BISO;
    if (hasaniso) {
        for (int k = 0; k < 6; ++k) a.taniso[k] = aniso[k];
        if (aniso[1] != 0.0) a.itf = TF_BETA2;
    }
    if (hasmoment) {
        a.ivec = 1;
        if (type == -1) {
            // Magnitude, phi and theta: the direction in Cartesian axes (x along a, y in the
            // a-b plane) taken back to components along the crystal axes.
            const double phi = val[6] * DEGRAD, theta = val[7] * DEGRAD;
            const double bp = fabs(sing) > 1e-12 ? sin(theta) * sin(phi) / sing : 0.0;
            const double comp[3] = {sin(theta) * cos(phi) - cosg * bp, bp, cos(theta)};
            double v[3];
            double norm = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double edge = pcell[k];
                v[k] = edge > 1e-12 ? comp[k] / edge : 0.0;
                norm += v[k] * v[k];
            }
            norm = sqrt(norm);
            for (int k = 0; k < 3; ++k) a.vec[k] = norm > 1e-12 ? v[k] / norm : 0.0;
            a.veclen = val[5];
        } else {
            for (int k = 0; k < 3; ++k) a.vec[k] = val[5 + k];
        }
    }
    if (!addat(rec, label, elem)) {
        nomemory = true;
        return false;
    }
    return true;
}

bool Reader::phase(int number, bool imported)
{
    double* sv = wxgen.scanval;
    if (!rd(11.1)) return false;
    phasename = cutspan(noend(buf), 31);
    // A phase block has no title line of its own: the phase name is its title.
    if (blockonly) copystr(sum.title, noend(buf).substr(0, 69).c_str());

    if (!rd(11.2)) return false;
    mysscanf(buf, " %d %d %d %f %f %f %d %d %d %d %d %f %d %d %d", &p.natom, &p.nd, &p.na, &p.pd4, &p.pd5,
             &p.pd6, &p.type, &p.coder, &p.symcode, &p.codes, &p.nf, &p.pd12, &p.nk, &p.codep, &p.more);
    if (imported) {
        importtype = p.type;
        for (int k = 0; k < 6; ++k) pcell[k] = cells[number - 1][k];
        if (p.type == -1) {
            sing = sin(pcell[5] * DEGRAD);
            cosg = cos(pcell[5] * DEGRAD);
        }
    }
    if (p.more != 0) {
        if (!rd(11.21)) return false;
        int v1 = 0, v2 = 0, v3 = 0;
        mysscanf(buf, " %d %d %d %d ", &v1, &v2, &v3, &p.extraprof);
    }

    if (!rd(11.3)) return false;
    {
        std::string sym = noend(buf).substr(0, 19);
        while (!sym.empty() && isspace(static_cast<unsigned char>(sym.back()))) sym.pop_back();
        copystr(sum.hmsym, sym.c_str());
    }
    if (p.type == 10 || p.type == -10) {
        const size_t len = strlen(buf);
        bool mag = false;
        for (size_t i = 19; i < 59 && i + 3 <= len && !mag; ++i) mag = strnicmp(buf + i, "Mag", 3) == 0;
        if (mag && !rd(11.3)) return false;
    }

    if (p.symcode != 0) {
        if (!rd(11.31)) return false;
        mysscanf(buf, " %d %d %d %d", &p.nops, &p.cent, &p.unused, &p.nextra);
        sum.acentric = p.cent == 1 ? 1 : 0;
        const int nops = mag(p.nops), nextra = mag(p.nextra);
        for (int i = 0; i < nops; ++i) {
            if (!rd(11.32)) return false;
            if (imported) {
                if (p.symcode == 1) {
                    zeroscd();
                    mysscanf(buf, " %f %f %f %f %f %f %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4],
                             &sv[5], &sv[6], &sv[7], &sv[8], &sv[9], &sv[10], &sv[11]);
                    double m[3][4];
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 4; ++c) m[r][c] = sv[4 * r + c];
                    symxyz(m);
                    sum.opsfound = 1;
                } else {
                    // Columns 6 to 80 without blanks: the keyword SYMM and its blank go.
                    std::string op;
                    const size_t len = strlen(buf);
                    for (size_t k = 5; k < 80 && k < len; ++k)
                        if (!isspace(static_cast<unsigned char>(buf[k]))) op.push_back(buf[k]);
                    if (!op.empty()) {
                        addxyz(op.c_str());
                        sum.opsfound = 1;
                    }
                }
            }
            if (!skip(nextra, 11.32)) return false;
        }
    }

    if (imported) {
        const int estimate = p.natom < 0 ? 0 : (p.natom > MAXESTIMATE ? MAXESTIMATE : p.natom);
        if (!allocatom(estimate + 10)) {
            nomemory = true;
            return false;
        }
    }
    const int tmag = mag(p.type);
    if (tmag != 2 && tmag != 3)
        for (int i = 0; i < p.natom; ++i)
            if (!atom(imported)) return false;
    if (p.type == 4)
        ui().message("User supplied non-magnetic format used - atom parameters may be incorrect", "Warning");
    else if (p.type == 5)
        ui().message("User supplied magnetic format used - atom parameters may be incorrect", "Warning");
    return blockonly ? blocktail() : tail(number);
}

// The end of a phase block as the export writes it: after the atoms, one line of the six cell
// parameters and nothing more. A block with other lines there (the profile and refinement lines
// of a control file's phase) is not one this reader can place, and reads as no block.
bool Reader::blocktail()
{
    if (!rd(11.71)) return false;
    const std::string line = noend(buf);
    if (!numbersonly(line, 6)) {
        failed = 11.71;
        return false;
    }
    double* sv = wxgen.scanval;
    zeroscd();
    if (mysscanf(buf, " %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]) != 6) {
        failed = 11.71;
        return false;
    }
    if (rd(11.72)) {
        failed = 11.72;
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        sum.cell[k] = sv[k];
        sum.angle[k] = sv[3 + k];
    }
    sum.cellfound = 1;
    impmarkcell();
    return true;
}

bool Reader::tail(int number)
{
    double* sv = wxgen.scanval;
    auto cell = [&]() {
        zeroscd();
        mysscanf(buf, " %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
        for (int k = 0; k < 3; ++k) {
            sum.cell[k] = sv[k];
            sum.angle[k] = sv[3 + k];
        }
        sum.cellfound = 1;
        impmarkcell();
        for (int k = 0; k < 6; ++k) cells[number - 1][k] = sv[k];
    };
    if (p.ctl[0] >= 0) {
        if (mag(p.coder) == 4) {
            if (!skipseq(2, 11.51, 0.01)) return false;
        } else {
            if (!rd(11.51)) return false;
            mysscanf(buf, " %f %f %f %f %f %f %d", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5], &p.codez);
            if (!rd(11.52)) return false;
        }
        if (!rd(11.61)) return false;
        mysscanf(buf, " %f %f %f %f %f %f %f %d", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5], &sv[6],
                 &p.codey);
        if (!rd(11.62)) return false;
        if (p.codep == 11 && !skipseq(2, 11.63, 0.01)) return false;
        if (!rd(11.71)) return false;
        cell();
        if (!rd(11.72) || !rd(11.81) || !rd(11.82)) return false;
        if ((p.codep == 4 || p.codep == 8 || p.codep == 11 || p.codep == 12) && !rd(11.83)) return false;
        if (p.line4 < 0 && !skipseq(2, 11.84, 0.01)) return false;
    } else {
        const double labels[] = {11.51, 11.52, 11.61, 11.62, 11.63, 11.64};
        for (double l : labels)
            if (!rd(l)) return false;
        if (!rd(11.71)) return false;
        cell();
        const double after[] = {11.72, 11.81, 11.82, 11.83};
        for (double l : after)
            if (!rd(l)) return false;
    }
    if (p.extraprof == 1) {
        if (!rd(11.86)) return false;
        int k1 = 0;
        mysscanf(buf, " %f %f %f %d %d", &sv[0], &sv[1], &sv[2], &k1, &p.prof2);
        if (!rd(11.87)) return false;
        if (mag(p.prof2) == 1 && !rd(11.88)) return false;
    }
    if (mag(p.codey) == 1 && !rd(11.9)) return false;
    if (p.codez == 7 && !rd(11.101)) return false;
    if (p.codez > 8 && !skip(2, 11.102)) return false;
    for (int i = 0; i < p.nk; ++i)
        if (!skip(2, 11.11)) return false;
    if (!skip(p.nf, 11.12)) return false;
    if ((p.codes == 1 || p.codes == 3) && !rd(11.13)) return false;
    if ((p.codes == 2 || p.codes == 3) && !rd(11.14)) return false;
    if (!skip(p.nd, 11.15)) return false;
    if (!skip(p.na, 11.16)) return false;
    return true;
}

// One reading of the file up to phase last; the phase to import is last when imported.
bool readpass(Reader& r, int last, bool imported, bool listnames)
{
    r.p = Pass{};
    r.sum = _lsymm{};
    r.sum.acentric = 1;
    if (!r.head()) return false;
    if (last < 0) last = r.nphase;
    for (int n = 1; n <= last; ++n) {
        if (!r.phase(n, imported && n == last)) return false;
        if (listnames) add2list(r.phasename.c_str(), n);
    }
    return true;
}

// A text of numbers only, at least n of them.
bool numbersonly(const std::string& line, int n)
{
    int count = 0;
    size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && isspace(static_cast<unsigned char>(line[k]))) ++k;
        if (k == line.size()) break;
        const size_t b = k;
        while (k < line.size() && !isspace(static_cast<unsigned char>(line[k]))) ++k;
        const std::string w = line.substr(b, k - b);
        char* end = nullptr;
        strtod(w.c_str(), &end);
        if (end != w.c_str() + w.size()) return false;
        ++count;
    }
    return count >= n;
}

// Whether the file, read from its start, is the phase part of a control file alone (as the
// FULLPROF export writes it): its first significant lines are a phase name, the phase flags
// (15 numbers or more) and a space-group symbol, where a control file has its title, the
// control integers and the output flags. Reads a few lines at most.
bool phaseblock(FILE* f)
{
    rewind(f);
    std::string line, sig[3];
    int n = 0;
    for (int read = 0; n < 3 && read < 200 && readwhole(f, line); ++read) {
        if (line.empty() || line[0] == '!' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
        sig[n++] = line;
    }
    if (n < 3 || !numbersonly(sig[1], 15)) return false;
    const size_t b = sig[2].find_first_not_of(" \t");
    return b != std::string::npos && strchr("PABCFIRH", toupper(static_cast<unsigned char>(sig[2][b]))) &&
           !numbersonly(sig[2], 1);
}

}  // namespace

int qfullp(int fileopen)
{
    if (!beginimport(14, fileopen, 1)) return 0;
    initimport(0);
    setwatch();

    Reader r;
    // The phase block the FULLPROF export writes (no head of a control file, one phase, its cell
    // last) is read as that one phase; a control file is walked from its head.
    const bool block = phaseblock(limpfile);
    rewind(limpfile);
    bool ok = false;
    if (block) {
        r.p = Pass{};
        r.sum = _lsymm{};
        r.sum.acentric = 1;
        r.blockonly = true;
        ok = r.phase(1, true);
    } else {
        ok = readpass(r, -1, false, true);
        int chosen = 1;
        if (ok && r.nphase >= 2) {
            chosen = dociflst();
            if (chosen < 1 || chosen > r.nphase) return finishimport(0);
        }
        if (ok) {
            rewind(limpfile);
            ok = readpass(r, chosen, true, false);
        }
    }
    if (!ok) {
        if (r.nomemory) return finishimport(0);
        setarrow();
        if (block) {
            ui().message("This file is a FULLPROF phase block (the phase data, from line 11 of a control file on) "
                         "without the head of a control file (its lines 1 to 10): it is read merged into a "
                         "complete control file",
                         "Error");
            return finishimport(0);
        }
        char msg[64];
        snprintf(msg, sizeof msg, "Error reading file - line: %f", r.failed);
        ui().message(msg, "Error");
        return finishimport(0);
    }
    closeimpfile();
    const bool imported = endimport(false, r.sum);
    // Moment lengths need the final cell, which the input record holds only from here on.
    const int t = r.importtype;
    if (imported && (t == 1 || t == 5 || t == -5 || t == 10 || t == -10)) corrvec();
    setarrow();
    return imported ? 1 : 0;
}
