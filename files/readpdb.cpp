// Reads a Protein Data Bank file: ATOM and HETATM records as a molecule in Cartesian axes, the
// CRYST1 symbol, the SCALE matrix and the title from HEADER.
#include "files/readpdb.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"   // readwhole
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // getelem, setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp
#include "framework/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

double trmat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double posttran[3] = {0, 0, 0};

namespace {

// Columns first to last (1-based, inclusive) of a line; columns past its end are empty.
std::string cols(const std::string& line, size_t first, size_t last)
{
    if (first > line.size()) return "";
    return line.substr(first - 1, last - first + 1);
}

char colchar(const std::string& line, size_t c) { return c <= line.size() ? line[c - 1] : ' '; }

std::string stripped(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!isspace(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

enum RecKind { R_REMARK, R_HEADER, R_ATOM, R_HETATM, R_CRYST1, R_SCALE1, R_SCALE2, R_SCALE3 };

struct Record {
    const char* name;
    unsigned len;   // characters compared, without regard to case
    RecKind kind;
};

const Record records[] = {
    {"REMARK", 6, R_REMARK}, {"HEADER", 6, R_HEADER}, {"ATOM", 4, R_ATOM},     {"HETATM", 6, R_HETATM},
    {"CRYST1", 6, R_CRYST1}, {"SCALE1", 6, R_SCALE1}, {"SCALE2", 6, R_SCALE2}, {"SCALE3", 6, R_SCALE3},
};

struct PdbState {
    bool version2 = false;   // REMARK "V. 2.0": the file has element columns
    bool altseen = false;
    char altloc = ' ';
    bool failed = false;
};

// The element text of an atom line: the element columns 77-78 when they hold a symbol,
// otherwise the text the atom name gives.
std::string nametype(const std::string& line)
{
    const std::string name = cols(line, 13, 16) + std::string(4 - cols(line, 13, 16).size(), ' ');
    const char c13 = name[0], c14 = name[1];
    if (c14 == 'H' && c13 != 'R' && c13 != 'T') return "H";
    if (c13 == ' ') return std::string(1, c14);
    if (cols(line, 18, 20) == "NAD") return name.substr(1, 3);
    return name;
}

// The three coordinates of the columns when they are plain decimal numbers (digits, a point
// and signs only, separated by blanks): then each number is the longest prefix strtod reads,
// which is what the scan " %f %f %f" reads too, at a fraction of its cost. False for any
// other text, which goes to the scan.
bool plaincoords(const char* p, double& x, double& y, double& z)
{
    for (const char* q = p; *q; ++q)
        if (!((*q >= '0' && *q <= '9') || *q == '.' || *q == '+' || *q == '-' || *q == ' ')) return false;
    double v[3];
    for (double& d : v) {
        while (*p == ' ') ++p;
        char* end = nullptr;
        d = strtod(p, &end);
        if (end == p) return false;
        p = end;
    }
    x = v[0];
    y = v[1];
    z = v[2];
    return true;
}

void atomline(const std::string& line, PdbState& st)
{
    const char alt = colchar(line, 17);
    if (alt != ' ') {
        if (!st.altseen) {
            st.altseen = true;
            st.altloc = alt;
        } else if (alt != st.altloc) {
            return;
        }
    }
    _impat atom{};
    const std::string label = stripped(cols(line, 13, 16));
    copystr(atom.at.label, label.c_str());

    double x = 0, y = 0, z = 0;
    const std::string coord = cols(line, 31, 54);
    if ((!plaincoords(coord.c_str(), x, y, z) && mysscanf(coord.c_str(), " %f %f %f", &x, &y, &z) < 3)
        || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        ui().message("Error reading atom coordinate line", "Message");
        return;
    }
    atom.at.xyz[0] = x;
    atom.at.xyz[1] = y;
    atom.at.xyz[2] = z;
    atom.at.itf = -1;

    // Element columns that hold a symbol decide the element whatever the atom name looks
    // like, so that "HG21" is a hydrogen and "CA" a carbon.
    const std::string elcols = cols(line, 77, 78);
    std::string typetext;
    bool hassymbol = false;
    for (char c : elcols) hassymbol = hassymbol || isalpha(static_cast<unsigned char>(c));
    if (hassymbol) {
        typetext = elcols;
        const int zel = getelem(elcols.c_str());
        if (zel > 0) {
            atom.at.itype = zel;
            copystr(atom.at.sub[0].elem, bc.elsym);
        }
    } else {
        typetext = nametype(line);
    }
    if (!addat(atom, label.c_str(), typetext.c_str())) st.failed = true;
}

// The lines of f from its current place that begin with A or H (ATOM and HETATM among them):
// the most atoms the file can give. The stream is put back where it was.
long atomlinebound(FILE* f)
{
    const long start = ftell(f);
    if (start < 0) return 0;
    long n = 0;
    bool linestart = true;
    char block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            const char c = block[i];
            if (linestart && (c == 'A' || c == 'a' || c == 'H' || c == 'h')) ++n;
            linestart = c == '\n' || c == '\r';
        }
    }
    clearerr(f);
    fseek(f, start, SEEK_SET);
    return n;
}

// The most atoms the array is sized for ahead of the file; a larger file grows it as it goes.
enum { MAXRESERVE = 1000000 };

}  // namespace

int qpdb(int fileopen)
{
    if (!beginimport(15, fileopen, 1)) return 0;

    initimport(0);
    setPDB();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) trmat[i][j] = i == j ? 1.0 : 0.0;
        posttran[i] = 0.0;
    }
    const long bound = std::min<long>(atomlinebound(limpfile), MAXRESERVE);
    if (!allocatom(static_cast<int>(std::max<long>(500, bound)))) {
        closeimpfile();
        return 0;
    }
    setwatch();

    _lsymm sum{};
    PdbState st;
    std::string line;
    while (!st.failed && readwhole(limpfile, line)) {
        const Record* rec = nullptr;
        for (const Record& r : records)
            if (line.size() >= r.len && strnicmp(line.c_str(), r.name, r.len) == 0) {
                rec = &r;
                break;
            }
        if (!rec) continue;
        switch (rec->kind) {
        case R_REMARK:
            if (line.find("V. 2.0") != std::string::npos) st.version2 = true;
            break;
        case R_HEADER: {
            const std::string t = cols(line, 63, 66) + " " + cols(line, 11, 63);
            copystr(sum.title, t.c_str());
            break;
        }
        case R_ATOM:
        case R_HETATM:
            atomline(line, st);
            break;
        case R_CRYST1:
            copystr(sum.hmsym, trimmed(cols(line, 56, 67)).c_str());
            hexrsymbol(sum.hmsym, sizeof sum.hmsym);
            break;
        case R_SCALE1:
        case R_SCALE2:
        case R_SCALE3: {
            const int n = rec->kind - R_SCALE1;
            double v[4] = {0, 0, 0, 0};
            const std::string rest = cols(line, 8, line.size());
            bool ok = mysscanf(rest.c_str(), " %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4;
            for (double x : v) ok = ok && std::isfinite(x);
            if (!ok) {
                char msg[64];
                snprintf(msg, sizeof msg, "Error reading SCALE%d line", n + 1);
                ui().message(msg, "Message");
                break;
            }
            for (int j = 0; j < 3; ++j) trmat[j][n] = v[j];
            posttran[n] = v[3];
            break;
        }
        }
    }
    closeimpfile();
    if (st.failed) {
        setarrow();
        return 0;
    }
    if (st.altseen) {
        char msg[96];
        snprintf(msg, sizeof msg, "Atoms in alternate locations found - accepted only those designated '%c'", st.altloc);
        ui().message(msg, "Message");
    }
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
