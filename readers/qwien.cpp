// Reads a WIEN2K structure file by its fixed columns: title, lattice type, atom count and space
// group, the cell in bohr, one block per inequivalent atom, and the symmetry operations as
// integer matrices with decimal translations, which become operator text with fractions.
#include "readers/qwien.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc.maxsym
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf
#include "framework/ui.h"
#include "framework/wxgen.h"       // degrad
#include "symmetry/crystalrec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const double bohr = 0.529177208;   // Angstrom per bohr

struct LatticeType {
    const char* chars;   // the first three characters of line 2
    const char* letter;
    int code;
};

// Compared in this order; anything else (P, H) is primitive.
const LatticeType lattices[] = {
    {"CYZ", "A", LAT_A}, {"CXZ", "B", LAT_B}, {"CXY", "C", LAT_C}, {"F  ", "F", LAT_F}, {" F ", "F", LAT_F},
    {"  F", "F", LAT_F}, {"B  ", "I", LAT_I}, {" B ", "I", LAT_I}, {"  B", "I", LAT_I}, {"R  ", "R", LAT_R},
    {" R ", "R", LAT_R}, {"  R", "R", LAT_R},
};

// Places in the file, shown when it ends too early.
const double AT_TITLE = 1, AT_LINE2 = 2, AT_LINE3 = 3, AT_CELL = 4, AT_ATOM = 5, AT_POSITION = 5.1,
             AT_SYMMETRY = 6;

// Columns first to last (from 1) of a line, blanks past its end.
std::string cols(const std::string& line, size_t first, size_t last)
{
    std::string s = first <= line.size() ? line.substr(first - 1, last - first + 1) : "";
    s.resize(last - first + 1, ' ');
    return s;
}

// A field as a number; a blank or unreadable field reads 0. A value that is no finite number
// (nan, inf, 1e400) belongs to no structure: the import stops, naming the field and the line.
double realfield(const std::string& line, size_t first, size_t last, const char* what)
{
    double v = 0.0;
    if (mysscanf(cols(line, first, last).c_str(), " %f", &v) < 1) return 0.0;
    if (!std::isfinite(v)) {
        char msg[96];
        snprintf(msg, sizeof msg, "%s is not a finite number", what);
        impfail(msg);
        return 0.0;
    }
    return v;
}

int intfield(const std::string& line, size_t first, size_t last)
{
    int v = 0;
    if (mysscanf(cols(line, first, last).c_str(), " %d", &v) < 1) return 0;
    return v;
}

// The line up to a NUL and at most 127 characters: what the 128-character buffer holds. The
// rest of an over-long line is dropped, not read as the next line.
void cutline(std::string& line)
{
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.erase(nul);
    if (line.size() > 127) line.erase(127);
}

// The next significant line: lines that begin with '!' and lines of blanks are passed over.
bool nextline(std::string& line)
{
    while (readwhole(limpfile, line)) {
        cutline(line);
        if (!line.empty() && line[0] == '!') continue;
        if (line.find_first_not_of(' ') != std::string::npos) return true;
    }
    return false;
}

// Lattice code and letter of line 2; hexagonal is set for the lattice type H.
void lattice(const std::string& line, _lsymm& sum, bool& hexagonal)
{
    const std::string head = cols(line, 1, 3);
    hexagonal = head[0] == 'H';
    copystr(sum.latlet, "P");
    sum.latcode = LAT_P;
    for (const LatticeType& t : lattices)
        if (head == t.chars) {
            copystr(sum.latlet, t.letter);
            sum.latcode = t.code;
            return;
        }
}

// Number and symbol from column 31 on: the number up to a blank after it or a '_', the symbol
// after that; nothing when anything but a number stands before them.
void spacegroup(const std::string& line, _lsymm& sum)
{
    const std::string s = line.size() > 30 ? line.substr(30, 50) : "";
    size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    while (p < s.size() && s[p] != ' ' && s[p] != '_') ++p;
    if (p >= s.size()) return;
    const std::string number = s.substr(0, p);
    // Only a number opens the space-group field: after other words ("1,NEW format") the line
    // names no group, and no word of it is a symbol.
    if (number.find_first_not_of(" 0123456789") != std::string::npos) return;
    copystr(sum.sgnumtxt, number.c_str());
    sum.sgnum = atoi(number.c_str());
    char hm[25];
    copystr(hm, s.substr(p + 1).c_str());
    trim(hm, true, true, false, static_cast<int>(sizeof hm));
    copystr(sum.hmsym, hm);
}

void cell(const std::string& line, _lsymm& sum, bool hexagonal)
{
    static const char* const fields[6] = {"cell edge a", "cell edge b",      "cell edge c",
                                          "cell angle alpha", "cell angle beta", "cell angle gamma"};
    double v[6];
    for (int k = 0; k < 6; ++k) v[k] = realfield(line, 1 + 10 * k, 10 + 10 * k, fields[k]);
    if (impfailed()) return;
    if (sum.latcode != LAT_R) {
        // An angle left 0 or blank (hexagonal files often leave alpha 0) is the angle that the
        // lattice type implies, never a 0-degree angle.
        static const char* const names[3] = {"alpha", "beta", "gamma"};
        std::string taken;
        for (int k = 0; k < 3; ++k) {
            if (v[3 + k] != 0.0) continue;
            v[3 + k] = hexagonal && k == 2 ? 120.0 : 90.0;
            char part[32];
            snprintf(part, sizeof part, "%s%s %g", taken.empty() ? "" : ", ", names[k], v[3 + k]);
            taken += part;
        }
        if (!taken.empty()) {
            const std::string msg = "Cell angles not given in the file - taken from the lattice type: " + taken;
            ui().message(msg.c_str(), "Message");
        }
    }
    if (sum.latcode == LAT_R) {
        // Hexagonal a and c of the rhombohedral lattice become rhombohedral axes; an edge not
        // above 0 would turn into a flat cell of three 120 degree angles.
        for (int k = 0; k < 3; k += 2)
            if (!(v[k] > 0.0)) {
                char msg[96];
                snprintf(msg, sizeof msg, "cell edge %c = %g is not above 0", k == 0 ? 'a' : 'c', v[k]);
                impfail(msg);
                return;
            }
        const double a = v[0], c = v[2];
        const double edge = sqrt(3.0 * a * a + c * c) / 3.0;
        const double alpha = 2.0 * asin(3.0 / (2.0 * sqrt(c * c / (a * a) + 3.0))) / wxgen.degrad;
        v[0] = v[1] = v[2] = edge;
        v[3] = v[4] = v[5] = alpha;
        // On rhombohedral axes a bare symbol such as R-3m would be taken in its hexagonal
        // setting, which does not fit the cell: the setting is named.
        if (sum.hmsym[0] != '\0' && !strchr(sum.hmsym, ':')) appendstr(sum.hmsym, ":R");
    }
    for (int k = 0; k < 3; ++k) {
        sum.cell[k] = v[k] * bohr;
        sum.angle[k] = v[3 + k];
    }
    sum.cellfound = 1;
    impmarkcell();
}

// A translation as operator text: an exact fraction of a crystallographic denominator ("1/3",
// "-1/4"), "" for zero, and any other value as its decimal, so that no translation is lost
// (the engine then reports a line it cannot read).
std::string translationtext(double t)
{
    if (fabs(t) < 1e-6) return "";
    static const int denominators[] = {1, 2, 3, 4, 6, 8, 12, 24};
    for (int d : denominators) {
        const double n = std::round(t * d);
        if (fabs(t - n / d) < 1e-3) {
            char text[32];
            if (d == 1) snprintf(text, sizeof text, "%d", static_cast<int>(n));
            else snprintf(text, sizeof text, "%d/%d", static_cast<int>(n), d);
            return text;
        }
    }
    char text[32];
    snprintf(text, sizeof text, "%.6g", t);
    return text;
}

// A matrix element: its two columns read as an integer the way WIEN2K reads them (Fortran I2,
// blanks ignored), so " 1", "01" and "1 " are all 1 and two blanks are 0. False when the
// columns hold no integer.
bool element(const std::string& two, int& v)
{
    std::string t;
    for (char c : two)
        if (c != ' ') t += c;
    v = 0;
    if (t.empty()) return true;
    size_t p = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (p == t.size()) return false;
    for (; p < t.size(); ++p) {
        if (!isdigit(static_cast<unsigned char>(t[p]))) return false;
        v = 10 * v + (t[p] - '0');
    }
    if (t[0] == '-') v = -v;
    return true;
}

// Row r (1 to 3) of symmetry operation number opno: the translation, read as a number
// from column 7 on (its sign included), then the axis terms. False, after the refusal, when an
// element is not -1, 0 or 1: such a matrix is no crystallographic operation, and leaving the
// element out would give another one.
bool row(const std::string& line, int opno, int r, std::string& op)
{
    static const char* const axes[3][2] = {{"-x", "+x"}, {"-y", "+y"}, {"-z", "+z"}};
    int m[3];
    for (int k = 0; k < 3; ++k) {
        const std::string e = cols(line, 1 + 2 * k, 2 + 2 * k);
        if (!element(e, m[k]) || m[k] < -1 || m[k] > 1) {
            std::string shown;
            for (char c : e)
                if (c != ' ') shown += isprint(static_cast<unsigned char>(c)) ? c : '?';
            char msg[128];
            snprintf(msg, sizeof msg,
                     "matrix element \"%s\" of symmetry operation %d (row %d, column %d) is not -1, 0 or 1",
                     shown.c_str(), opno, r, k + 1);
            impfail(msg);
            return false;
        }
    }
    const std::string t = line.size() > 6 ? line.substr(6) : "";
    double v = 0.0;
    if (mysscanf(t.c_str(), " %f", &v) < 1 || !std::isfinite(v) || fabs(v) > 1e6) v = 0.0;
    op += translationtext(v);
    for (int k = 0; k < 3; ++k)
        if (m[k] != 0) op += axes[k][m[k] > 0];
    return true;
}

}  // namespace

int qwien(int fileopen)
{
    if (!beginimport(21, fileopen, 1)) return 0;
    initimport(0);
    setwatch();

    _lsymm sum{};
    sum.acentric = 1;
    std::string line;
    double where = AT_TITLE;
    bool failed = false;   // the back-end refused an atom, or a value stopped the import

    // Every line the file must have; false at its end.
    auto need = [&](double place) {
        where = place;
        return nextline(line);
    };

    bool ok = false;
    do {
        where = AT_TITLE;
        if (!readwhole(limpfile, line)) break;
        cutline(line);
        char title[70];
        copystr(title, line.c_str());
        copystr(sum.title, title);

        if (!need(AT_LINE2)) break;
        bool hexagonal = false;
        lattice(line, sum, hexagonal);
        const int natom = intfield(line, 28, 30);
        spacegroup(line, sum);
        if (!need(AT_LINE3)) break;
        if (!need(AT_CELL)) break;
        cell(line, sum, hexagonal);
        if (impfailed()) {
            failed = true;
            break;
        }

        bool atomsok = true;
        for (int i = 0; i < natom && atomsok; ++i) {
            atomsok = false;
            if (!need(AT_ATOM)) break;
            if (line.compare(0, 4, "ATOM") != 0) ui().message("ATOM line not found", "Message");
            _impat atom{};
            _atrec& at = atom.at;
            at.xyz[0] = realfield(line, 13, 22, "coordinate x");
            at.xyz[1] = realfield(line, 26, 35, "coordinate y");
            at.xyz[2] = realfield(line, 39, 48, "coordinate z");
            if (impfailed()) {
                failed = true;
                break;
            }
            if (!need(AT_POSITION)) break;
            const int mult = intfield(line, 16, 21);
            bool more = true;
            for (int k = 1; k < mult && more; ++k) more = need(AT_POSITION);
            if (!more || !need(AT_POSITION)) break;
            std::string label;   // cut to the field before a character that does not fit whole
            for (char c : cols(line, 1, 6))
                if (!isspace(static_cast<unsigned char>(c))) label += c;
            copystr(at.label, label.c_str());
            // The nuclear charge rounded, half away from zero; a charge outside the element
            // table leaves the element to the label.
            const double z = realfield(line, 56, 65, "nuclear charge Z");
            if (impfailed()) {
                failed = true;
                break;
            }
            const double zr = std::round(z);
            at.itype = zr >= 1.0 && zr <= 99.0 ? static_cast<int>(zr) : 0;
            at.nsub = 1;
            copystr(at.sub[0].label, at.label);
            at.sub[0].sof = 1.0;
            at.itf = -1;
            if (!addat(atom, at.label, at.label)) {
                failed = true;
                break;
            }
            bool rot = true;
            for (int k = 0; k < 3 && rot; ++k) rot = need(AT_ATOM);
            atomsok = rot;
        }
        if (!atomsok) break;

        if (!need(AT_SYMMETRY)) break;
        const int nops = intfield(line, 1, 4);
        bool symok = true;
        if (nops >= 1) sum.opsfound = 1;
        for (int i = 0; i < nops && symok; ++i) {
            std::string op;
            for (int r = 0; r < 3 && symok; ++r) {
                symok = need(AT_SYMMETRY);
                if (!symok) break;
                if (!row(line, i + 1, r + 1, op)) {
                    failed = true;
                    break;
                }
                if (r < 2) op += ",";
            }
            if (failed) break;
            if (!symok || !need(AT_SYMMETRY)) {
                symok = false;
                break;
            }
            addxyz(op.c_str());   // lines past the limit are counted, said once
        }
        if (failed || !symok) break;
        ok = true;
    } while (false);

    closeimpfile();
    if (failed) {
        setarrow();
        return 0;
    }
    if (!ok) {
        setarrow();
        char msg[64];
        snprintf(msg, sizeof msg, "Error reading file - line: %f", where);
        ui().message(msg, "Error");
        return 0;
    }
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
