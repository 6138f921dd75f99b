// Reads an XTLVIEW structure file: lists its data sets (title line to END), lets the user
// choose one and imports its title, symbol, cell, operators with centring or an axis
// transposition, and its atoms with isotropic or anisotropic temperature factors.
#include "readers/qxtl.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp
#include "framework/ui.h"
#include "framework/wxgen.h"       // scanval
#include "readers/recunit.h"       // zeroscd
#include "structure/tempfac.h"     // TF_ codes
#include "symmetry/crystalrec.h"    // LAT_ codes
#include "symmetry/opset.h"
#include "symmetry/symcon.h"       // symxyz

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines are looked at as a 128-byte buffer would hold them; a longer line is cut, not split,
// so that its rest cannot pass for a line of its own.
const size_t LINEMAX = 127;

bool next(std::string& line)
{
    if (!readwhole(limpfile, line)) {
        line.clear();
        return false;
    }
    if (line.size() > LINEMAX) line.resize(LINEMAX);
    return true;
}

bool blankline(const std::string& s)
{
    for (char c : s)
        if (!isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// The data-set scan, the same on both passes: true when this line opens the next data set.
// Lines that begin with two blanks or with STOP are passed over; a data set runs from its
// title line to a line beginning with END. A line of nothing but blanks opens none.
struct SetScan {
    bool inside = false;
    bool opens(const std::string& line)
    {
        if (line.size() >= 2 && line[0] == ' ' && line[1] == ' ') return false;
        if (strnicmp(line.c_str(), "STOP", 4) == 0) return false;
        if (!inside) {
            if (blankline(line)) return false;
            inside = true;
            return true;
        }
        if (strnicmp(line.c_str(), "END", 3) == 0) inside = false;
        return false;
    }
};

// The symbol after "SPACE GROUP" on the upper-cased line, or "not found".
std::string spacegroup(const std::string& line)
{
    std::string up(line);
    for (char& c : up) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    const size_t at = up.find("SPACE GROUP");
    if (at == std::string::npos) return "not found";
    auto dropped = [](char c) { return c == ' ' || c == ':' || c == '=' || c == '(' || c == ')'; };
    size_t i = at + 11;
    while (i < up.size() && dropped(up[i])) ++i;
    std::string sym;
    for (; i < up.size() && sym.size() < 10; ++i) {
        const char c = up[i];
        if (c == '\r' || c == '\n' || c == ' ') break;
        if (dropped(c)) continue;
        sym.push_back(c);
    }
    return sym;
}

bool near(double a, double b) { return fabs(a - b) < 0.001; }

// The lattice of the centring vectors that followed the operators: one vector names A, B, C
// or I by its value, two R and three F.
void centring(_lsymm& sum, int count, const double v[3][3])
{
    int code = 0;
    if (count == 0) {
        code = LAT_P;
    } else if (count == 1) {
        code = OpSet::singlecentring(v[0], 0.001);
    } else if (count == 2) {
        code = LAT_R;
    } else if (count == 3) {
        code = LAT_F;
    }
    if (code == 0) return;
    const char letter[2] = {OpSet::latticeletter(code), '\0'};
    copystr(sum.latlet, letter);
    sum.latcode = code;
}

// The setting suffix that an axis transposition names; null for an unknown one.
const char* transposition(const int r[3][3])
{
    struct Row {
        int r11, r12, r13, r21, r22;
        const char* suffix;
    };
    static const Row rows[] = {
        {1, 0, 0, 0, 0, ":a-cb"}, {0, 1, 0, 0, 0, ":cab"}, {0, 1, 0, 1, 0, ":ba-c"},
        {0, 0, 1, 1, 0, ":bca"},  {0, 0, 1, 0, 1, ":-cba"},
    };
    for (const Row& w : rows)
        if (r[0][0] == w.r11 && r[0][1] == w.r12 && r[0][2] == w.r13 && r[1][0] == w.r21 && r[1][1] == w.r22)
            return w.suffix;
    return nullptr;
}

struct DataSet {
    _lsymm sum{};
    bool shifted = false;
    double shift[3] = {0, 0, 0};
    bool nomemory = false;
};

// The operator block: identity first, then the listed operators, then the centring lines up
// to a line of zeros. A line that is no centring vector ends the block and is handed back in
// pending, to be read as part of the atom sections.
void operators(DataSet& ds, std::string& pending)
{
    addxyz("X,Y,Z;");
    ds.sum.acentric = 1;
    std::string line;
    if (!next(line)) return;
    int nops = 0;
    mysscanf(line.c_str(), " %d", &nops);
    double* sv = wxgen.scanval;
    for (int k = 0; k < nops; ++k) {
        double m[3][4];
        for (int r = 0; r < 3; ++r) {
            if (!next(line)) return;
            zeroscd();
            mysscanf(line.c_str(), " %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3]);
            for (int c = 0; c < 4; ++c) m[r][c] = sv[c];
        }
        bool inversion = true, identity = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                inversion = inversion && near(m[r][c], r == c ? -1.0 : 0.0);
                identity = identity && near(m[r][c], r == c ? 1.0 : 0.0);
            }
        for (int r = 0; r < 3; ++r) identity = identity && near(m[r][3] - floor(m[r][3] + 0.5), 0.0);
        if (inversion) {
            ds.sum.acentric = 0;
            continue;
        }
        // The identity is already the first line; listed again it would count twice.
        if (identity) continue;
        symxyz(m);
        ds.sum.opsfound = 1;
    }
    int count = 0;
    double vec[3][3] = {};
    while (next(line)) {
        double v[3] = {0, 0, 0};
        if (mysscanf(line.c_str(), " %f %f %f", &v[0], &v[1], &v[2]) < 3) {
            pending = line;
            break;
        }
        if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) break;
        if (count < 3)
            for (int c = 0; c < 3; ++c) vec[count][c] = v[c];
        ++count;
    }
    centring(ds.sum, count, vec);
}

void transposed(DataSet& ds)
{
    std::string line;
    if (!next(line)) return;
    double* sv = wxgen.scanval;
    zeroscd();
    mysscanf(line.c_str(), " %f %f %f", &sv[0], &sv[1], &sv[2]);
    for (int c = 0; c < 3; ++c) ds.shift[c] = sv[c];
    int r[3][3] = {};
    for (int k = 0; k < 3; ++k) {
        if (!next(line)) return;
        mysscanf(line.c_str(), " %d %d %d", &r[k][0], &r[k][1], &r[k][2]);
    }
    if (ds.shift[0] != 0.0 || ds.shift[1] != 0.0 || ds.shift[2] != 0.0) {
        ds.shifted = true;
        return;
    }
    const char* suffix = transposition(r);
    if (suffix) appendstr(ds.sum.sgnumtxt, suffix);
    else ui().message("Unknown axis transposition - try using symbol", "Error");
}

// The atom sections up to END or the end of the file.
void atoms(DataSet& ds, std::string pending)
{
    int mode = 1;
    std::string line;
    double* sv = wxgen.scanval;
    for (;;) {
        if (!pending.empty()) {
            line = pending;
            pending.clear();
        } else if (!next(line)) {
            return;
        }
        const char* s = line.c_str();
        if (strnicmp(s, "END", 3) == 0) return;
        if (strnicmp(s, "ANIONS", 6) == 0) continue;
        if (strnicmp(s, "ANISOB", 6) == 0) {
            mode = 2;
            continue;
        }
        if (strnicmp(s, "ANISOU", 6) == 0) {
            mode = 3;
            continue;
        }
        if (strnicmp(s, "ISO", 3) == 0) {
            mode = 1;
            continue;
        }
        std::string label;
        for (size_t i = 0; i < 6 && i < line.size(); ++i)
            if (!isspace(static_cast<unsigned char>(line[i]))) label.push_back(line[i]);
        if (label.empty()) continue;
        // A data set cut short after its last label ends there.
        if (!next(line) || strnicmp(line.c_str(), "END", 3) == 0) return;

        _impat rec{};
        _atrec& a = rec.at;
        copystr(a.label, label.c_str());
        a.nsub = 1;
        a.sub[0].sof = 1.0;
        copystr(a.sub[0].label, label.c_str());
        zeroscd();
        if (mode == 1) {
            mysscanf(line.c_str(), " %f %f %f", &sv[0], &sv[1], &sv[2]);
            a.itf = TF_NONE;
        } else {
            mysscanf(line.c_str(), " %f %f %f %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5],
                     &sv[6], &sv[7], &sv[8]);
            for (int k = 0; k < 6; ++k) a.taniso[k] = sv[3 + k];
            a.itf = mode == 2 ? TF_BETA2 : TF_U2;
        }
        for (int k = 0; k < 3; ++k) {
            double x = sv[k];
            if (ds.shifted) {
                x += ds.shift[k];
                if (x >= 1.0) x -= 1.0;
                else if (x < 0.0) x += 1.0;
            }
            a.xyz[k] = x;
        }
        if (!addat(rec, label.c_str(), "")) {
            ds.nomemory = true;
            return;
        }
    }
}

// The data set whose title line was just read.
void readset(DataSet& ds, const std::string& title)
{
    copystr(ds.sum.title, cutspan(title, 80).c_str());
    std::string line;
    if (!next(line)) return;   // the line after the title is not used
    if (!next(line)) {
        copystr(ds.sum.hmsym, "not found");
        return;
    }
    copystr(ds.sum.hmsym, spacegroup(line).c_str());

    const bool haveline = next(line);
    double* sv = wxgen.scanval;
    zeroscd();
    int kind = 1;
    const int n = haveline ? mysscanf(line.c_str(), " %f %f %f %f %f %f %d", &sv[0], &sv[1], &sv[2], &sv[3],
                                      &sv[4], &sv[5], &kind)
                           : 0;
    std::string pending;
    if (n == 7) {
        for (int k = 0; k < 3; ++k) {
            ds.sum.cell[k] = sv[k];
            ds.sum.angle[k] = sv[3 + k];
        }
        ds.sum.cellfound = 1;
        impmarkcell();
        if (kind == 0) operators(ds, pending);
        else if (kind < 0) transposed(ds);
    } else {
        ui().message("Error reading cell line", "Error");
    }
    if (!haveline) return;
    atoms(ds, pending);
}

}  // namespace

int qxtlview(int fileopen)
{
    if (!beginimport(10, fileopen, 1)) return 0;
    initimport(0);
    if (!allocatom(20)) return finishimport(0);
    setwatch();

    // First pass: the data sets and their names.
    int count = 0;
    SetScan scan;
    std::string line;
    while (next(line)) {
        if (!scan.opens(line)) continue;
        if (count + 1 > MAXDSET) {
            ui().message("More than 100 data sets: remainder ignored", "Warning");
            break;
        }
        if (!add2list(cutspan(line, 32).c_str(), count + 1)) break;
        ++count;
    }
    if (count == 0) {
        ui().message("No data set found in import file", "Error");
        return finishimport(0);
    }
    int chosen = 1;
    if (count >= 2) {
        chosen = dociflst();
        if (chosen < 1 || chosen > count) return finishimport(0);
    }

    // Second pass: to the title line of the chosen data set, counted as the first pass did.
    rewind(limpfile);
    SetScan again;
    int seen = 0;
    std::string title;
    while (next(line))
        if (again.opens(line) && ++seen == chosen) {
            title = line;
            break;
        }

    DataSet ds;
    ds.sum.acentric = 1;
    readset(ds, title);
    if (ds.nomemory) return finishimport(0);
    closeimpfile();
    const bool imported = endimport(false, ds.sum);
    setarrow();
    return imported ? 1 : 0;
}
