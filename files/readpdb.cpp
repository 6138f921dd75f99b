// Reads a Protein Data Bank file: ATOM and HETATM records as a molecule in Cartesian axes, the
// CRYST1 symbol, the SCALE matrix (or, where the file has none, the one its CRYST1 cell gives)
// and the title from HEADER.
#include "files/readpdb.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // getelem, setwatch, setarrow
#include "framework/plainnum.h"    // plainreal
#include "framework/textutil.h"    // mysscanf
#include "framework/ui.h"
#include "framework/wxgen.h"   // tolpos

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

double trmat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double posttran[3] = {0, 0, 0};

namespace {

// Columns first to last (1-based, inclusive) of a line; columns past its end are empty.
std::string cols(std::string_view line, size_t first, size_t last)
{
    if (first > line.size()) return "";
    return std::string(line.substr(first - 1, last - first + 1));
}

char colchar(std::string_view line, size_t c) { return c <= line.size() ? line[c - 1] : ' '; }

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
    bool scaleseen = false;  // a SCALE record was read
    bool cellread = false;   // the CRYST1 record gave a cell
    double cell[6] = {};     // a, b, c in Angstrom, alpha, beta, gamma in degrees
};

// The cell of a CRYST1 record (columns 7-15, 16-24, 25-33 the edges, 34-40, 41-47, 48-54 the
// angles): false when a field is no number or the six do not make a cell.
bool crystcell(std::string_view line, double cell[6])
{
    static const size_t fields[6][2] = {{7, 15}, {16, 24}, {25, 33}, {34, 40}, {41, 47}, {48, 54}};
    for (int k = 0; k < 6; ++k) {
        const std::string f = trimmed(cols(line, fields[k][0], fields[k][1]));
        char* end = nullptr;
        cell[k] = f.empty() ? 0.0 : strtod(f.c_str(), &end);
        if (f.empty() || end != f.c_str() + f.size() || !std::isfinite(cell[k])) return false;
    }
    for (int k = 0; k < 3; ++k)
        if (cell[k] <= 0.0 || cell[3 + k] <= 0.0 || cell[3 + k] >= 180.0) return false;
    return true;
}

}  // namespace

// The SCALE matrix the PDB format defines for a cell: the inverse of the orthogonalisation
// with a along x and b in the x-y plane, stored as SCALE records are (its row n in column n of
// out). False for angles that make no cell.
bool cellscale(const double cell[6], double out[3][3])
{
    const double rad = 3.14159265358979323846 / 180.0;
    const double ca = cos(cell[3] * rad), cb = cos(cell[4] * rad), cg = cos(cell[5] * rad);
    const double sg = sin(cell[5] * rad);
    const double v2 = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    if (v2 <= 1e-12 || sg <= 1e-12) return false;
    const double a = cell[0], b = cell[1], c = cell[2];
    // Columns: the cell edges in Cartesian components. A component that is zero to the
    // precision of the cell (cos 90 degrees times an edge) is 0.
    double m[3][3] = {{a, b * cg, c * cb}, {0.0, b * sg, c * (ca - cb * cg) / sg}, {0.0, 0.0, c * sqrt(v2) / sg}};
    const double big = std::max(a, std::max(b, c));
    for (auto& row : m)
        for (double& v : row)
            if (fabs(v) <= 1e-10 * big) v = 0.0;
    if (!invertmx(m)) return false;
    for (int n = 0; n < 3; ++n)
        for (int j = 0; j < 3; ++j) out[j][n] = m[n][j];
    return true;
}

// SCALE records are written to six decimals: where each element agrees with the matrix of the
// cell to that precision, the records are that matrix and it is taken, whole, so that the
// conversion gives the cell as the file states it. A matrix of another orientation stays.
void cellforscale(const double cell[6], double m[3][3])
{
    double s[3][3];
    if (!cellscale(cell, s)) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(fabs(s[i][j] - m[i][j]) <= 1.5e-6)) return;
    memcpy(m, s, sizeof s);
}

namespace {

// The matrix of a CRYST1 cell without SCALE records, with no translation.
bool scalefromcell(const double cell[6])
{
    if (!cellscale(cell, trmat)) return false;
    for (double& t : posttran) t = 0.0;
    return true;
}

// The element text of an atom line: the element columns 77-78 when they hold a symbol,
// otherwise the text the atom name gives.
std::string nametype(std::string_view line)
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
        // The prefix strtod takes of such text: a sign, digits, a point and digits.
        const char* e = p;
        if (*e == '+' || *e == '-') ++e;
        const char* digits = e;
        while (*e >= '0' && *e <= '9') ++e;
        if (*e == '.') ++e;
        while (*e >= '0' && *e <= '9') ++e;
        if (e == digits || (e == digits + 1 && *digits == '.')) return false;
        if (!plainreal(p, static_cast<size_t>(e - p), d)) return false;
        p = e;
    }
    x = v[0];
    y = v[1];
    z = v[2];
    return true;
}

// Columns first to last (1-based, inclusive) of line into out (size bytes, at least
// last - first + 2), as text; columns past the end of the line are left out.
void colsto(std::string_view line, size_t first, size_t last, char* out)
{
    size_t n = 0;
    if (first <= line.size()) n = std::min(last - first + 1, line.size() - (first - 1));
    memcpy(out, line.data() + (first > line.size() ? 0 : first - 1), n);
    out[n] = '\0';
}

// atom is the hand-over record the caller keeps from line to line, zeroed once: the fields an
// atom line sets are cleared here first, so that it hands over what a zeroed record would.
void atomline(std::string_view line, PdbState& st, _impat& atom)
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
    memset(atom.at.label, 0, sizeof atom.at.label);
    memset(atom.at.sub[0].elem, 0, sizeof atom.at.sub[0].elem);
    atom.at.itype = 0;
    // The atom name without its blanks.
    char label[5];
    size_t nl = 0;
    for (size_t c = 13; c <= 16 && c <= line.size(); ++c)
        if (!isspace(static_cast<unsigned char>(line[c - 1]))) label[nl++] = line[c - 1];
    label[nl] = '\0';
    copystr(atom.at.label, label);

    double x = 0, y = 0, z = 0;
    char coord[25];
    colsto(line, 31, 54, coord);
    if ((!plaincoords(coord, x, y, z) && mysscanf(coord, " %f %f %f", &x, &y, &z) < 3)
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
    char elcols[3];
    colsto(line, 77, 78, elcols);
    std::string typetext;
    bool hassymbol = false;
    for (size_t c = 77; c <= 78 && c <= line.size(); ++c)
        hassymbol = hassymbol || isalpha(static_cast<unsigned char>(line[c - 1]));
    if (hassymbol) {
        typetext.assign(line.substr(76, 2));
        const int zel = getelem(elcols);
        if (zel > 0) {
            atom.at.itype = zel;
            copystr(atom.at.sub[0].elem, bc.elsym);
        }
    } else {
        typetext = nametype(line);
    }
    if (!addat(atom, label, typetext.c_str())) st.failed = true;
}

// The rest of f from its current place, in one piece. A read error ends it where it came, as it
// ends a line-by-line read.
struct Text {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

void readrest(FILE* f, Text& buf)
{
    struct stat st {};
    const long pos = ftell(f);
    size_t cap = 65536;
    if (fstat(fileno(f), &st) == 0 && pos >= 0 && st.st_size > pos) cap = static_cast<size_t>(st.st_size - pos) + 1;
    buf.data.reset(new char[cap]);   // not cleared: every byte used is read into it
    buf.size = 0;
    for (;;) {
        if (buf.size == cap) {
            // The file grew since it was measured.
            std::unique_ptr<char[]> more(new char[2 * cap]);
            memcpy(more.get(), buf.data.get(), buf.size);
            buf.data = std::move(more);
            cap *= 2;
        }
        const size_t got = fread(buf.data.get() + buf.size, 1, cap - buf.size, f);
        buf.size += got;
        if (got == 0) break;
    }
}

// The lines of buf that begin with A or H (ATOM and HETATM among them): the most atoms the file
// can give. A line begins at the start and after every LF or CR.
long atomlinebound(const Text& buf)
{
    auto starts = [](char c) { return c == 'A' || c == 'a' || c == 'H' || c == 'h'; };
    long n = buf.size > 0 && starts(buf.data[0]);
    const char* end = buf.data.get() + buf.size;
    for (const char brk : {'\n', '\r'})
        for (const char* p = buf.data.get(); (p = static_cast<const char*>(memchr(p, brk, static_cast<size_t>(end - p)))) != nullptr;) {
            ++p;
            if (p < end && starts(*p)) ++n;
        }
    return n;
}

// The next line of buf from pos, read as readwhole reads a stream: without its ending (LF, CR,
// CR LF or LF CR); false at the end and for a line longer than IMPMAXLINE characters, which
// ends the import as a failure naming the line (number).
bool nextline(const Text& buf, size_t& pos, std::string_view& line, long number)
{
    line = std::string_view();
    if (pos >= buf.size) return false;
    const char* b = buf.data.get() + pos;
    const char* end = buf.data.get() + buf.size;
    const char* q = static_cast<const char*>(memchr(b, '\n', static_cast<size_t>(end - b)));
    if (!q) q = end;
    if (const void* cr = memchr(b, '\r', static_cast<size_t>(q - b))) q = static_cast<const char*>(cr);
    if (q - b > IMPMAXLINE) {
        char msg[128];
        snprintf(msg, sizeof msg, "a line of the import file is longer than %d characters", static_cast<int>(IMPMAXLINE));
        impfail(msg, number);
        return false;
    }
    line = std::string_view(b, static_cast<size_t>(q - b));
    if (q < end) {
        const char c = *q++;
        if (q < end && *q == (c == '\n' ? '\r' : '\n')) ++q;
    }
    pos = static_cast<size_t>(q - buf.data.get());
    return true;
}

// Whether line begins with name (upper case, len characters), without regard to case.
bool begins(std::string_view line, const char* name, unsigned len)
{
    if (line.size() < len) return false;
    for (unsigned i = 0; i < len; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != name[i]) return false;
    }
    return true;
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
    // The file is read in one piece and its lines taken from memory; the import back-end is
    // told the line number for the messages that name it.
    Text text;
    readrest(limpfile, text);
    const long bound = std::min<long>(atomlinebound(text), MAXRESERVE);
    if (!allocatom(static_cast<int>(std::max<long>(500, bound)))) {
        closeimpfile();
        return 0;
    }
    setwatch();

    _lsymm sum{};
    PdbState st;
    std::unique_ptr<_impat> atom(new _impat());
    std::string_view line;
    size_t at = 0;
    long number = 0;
    while (!st.failed && nextline(text, at, line, number + 1)) {
        impatline(++number);
        const Record* rec = nullptr;
        for (const Record& r : records)
            if (begins(line, r.name, r.len)) {
                rec = &r;
                break;
            }
        if (!rec) continue;
        switch (rec->kind) {
        case R_REMARK:
            if (line.find("V. 2.0") != std::string_view::npos) st.version2 = true;
            break;
        case R_HEADER: {
            const std::string t = cols(line, 63, 66) + " " + cols(line, 11, 63);
            copystr(sum.title, t.c_str());
            break;
        }
        case R_ATOM:
        case R_HETATM:
            atomline(line, st, *atom);
            break;
        case R_CRYST1:
            copystr(sum.hmsym, trimmed(cols(line, 56, 67)).c_str());
            hexrsymbol(sum.hmsym, sizeof sum.hmsym);
            st.cellread = crystcell(line, st.cell);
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
            st.scaleseen = true;
            break;
        }
        }
    }
    impatline(0);
    closeimpfile();
    if (st.failed) {
        setarrow();
        return 0;
    }
    // Many programs write CRYST1 without SCALE records: the cell then gives the matrix, so that
    // the conversion to the crystal is offered as for a file with SCALE records.
    if (!st.scaleseen && st.cellread) scalefromcell(st.cell);
    else if (st.scaleseen && st.cellread) cellforscale(st.cell, trmat);
    // The atoms stay in Cartesian axes whatever the file gives; a CRYST1 cell that the
    // conversion will offer is named in place of the note that no cell was found.
    if (st.cellread && fabs(trmat[0][0] - 1.0) >= wxgen.tolpos && fabs(trmat[1][1] - 1.0) >= wxgen.tolpos &&
        fabs(trmat[2][2] - 1.0) >= wxgen.tolpos)
        snprintf(sum.cellnote, sizeof sum.cellnote,
                 "Atoms in Cartesian axes (Angstrom); CRYST1 gives the crystal's cell a = %g, b = %g, c = %g, alpha = %g, "
                 "beta = %g, gamma = %g",
                 st.cell[0], st.cell[1], st.cell[2], st.cell[3], st.cell[4], st.cell[5]);
    if (st.altseen) {
        char msg[96];
        snprintf(msg, sizeof msg, "Atoms in alternate locations found - accepted only those designated '%c'", st.altloc);
        ui().message(msg, "Message");
    }
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
