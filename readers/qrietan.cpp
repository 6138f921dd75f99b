// Reads a RIETAN structure file as the RIETAN export writes it: the title, the atom lines after
// ENDCON1, the cell from its edges and the cosines of its angles, and the symmetry operations as
// rows of translations and axis codes up to ENDSYM.
#include "readers/qrietan.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"      // readwhole
#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc.maxsym
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // mysscanf, strnicmp, trim
#include "framework/ui.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"       // symxyz

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const double rietandegrad = 0.0174533;   // this format's degrees-to-radians factor
const double snaptol = 0.0001;           // degrees within which 90 and 120 are meant
const int allocahead = 1000;             // most atoms allocated before they are read

// One physical line, cut at a NUL and at the 254 characters of the line buffer.
bool readline(std::string& line)
{
    if (!readwhole(limpfile, line)) return false;
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.erase(nul);
    if (line.size() > 254) line.erase(254);
    return true;
}

// The first integer of a line; 0 when it holds none.
int count(const std::string& line)
{
    int n = 0;
    if (mysscanf(line.c_str(), " %d ", &n) < 1) return 0;
    return n;
}

// Columns first to first + width - 1 (from 1) of a line.
std::string field(const std::string& line, size_t first, size_t width)
{
    return first <= line.size() ? line.substr(first - 1, width) : "";
}

// Angle in degrees from its cosine, 90 and 120 snapped.
double angle(double c)
{
    const double deg = acos(c) / rietandegrad;
    if (fabs(deg - 90.0) < snaptol) return 90.0;
    if (fabs(deg - 120.0) < snaptol) return 120.0;
    return deg;
}

// The cell line: a, b, c and the cosines of alpha, beta, gamma.
void cellline(const std::string& line, _lsymm& sum)
{
    double v[6];
    bool ok = mysscanf(line.c_str(), " %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
    // A cosine beyond 1 is no angle; values that are no finite number are refused when the
    // import ends, naming this line.
    for (int k = 3; k < 6 && ok; ++k) ok = !std::isfinite(v[k]) || fabs(v[k]) <= 1.0;
    if (!ok) {
        ui().message("Error reading cell line", "Error");
        return;
    }
    for (int k = 0; k < 3; ++k) {
        sum.cell[k] = v[k];
        sum.angle[k] = angle(v[3 + k]);
    }
    sum.cellfound = 1;
    impmarkcell();
}

// One symmetry line: three groups of 15 columns, each an 11-column translation and two 2-column
// axis codes. An empty field reads 0.
void symline(const std::string& line, double m[3][4])
{
    for (int r = 0; r < 3; ++r) {
        const size_t g = 1 + 15 * static_cast<size_t>(r);
        double t = 0.0;
        if (mysscanf(field(line, g, 11).c_str(), " %f", &t) < 1 || !std::isfinite(t)) t = 0.0;
        if (t < 0.0) t += 1.0;
        if (t > 1.0) t -= 1.0;
        for (int c = 0; c < 3; ++c) m[r][c] = 0.0;
        m[r][3] = t;
        for (int k = 0; k < 2; ++k) {
            int code = 0;
            if (mysscanf(field(line, g + 11 + 2 * static_cast<size_t>(k), 2).c_str(), " %d", &code) < 1) code = 0;
            if (code >= -3 && code <= 3 && code != 0) m[r][abs(code) - 1] = code > 0 ? 1.0 : -1.0;
        }
    }
}

// Reads the atom line: false when no number in it converts.
bool atomline(std::string line, int number, bool& failed)
{
    _impat atom{};
    _atrec& at = atom.at;
    std::string label;   // cut to the field before a character that does not fit whole
    for (size_t i = 0; i < 9 && i < line.size(); ++i)
        if (!isspace(static_cast<unsigned char>(line[i]))) label += line[i];
    copystr(at.label, label.c_str());
    at.nsub = 1;
    copystr(at.sub[0].label, at.label);
    at.sub[0].iorig = number;
    at.itf = -1;
    for (size_t i = 0; i < 9 && i < line.size(); ++i) line[i] = ' ';

    double v[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const int got = mysscanf(line.c_str(), " %f %f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4],
                             &v[5], &v[6], &v[7], &v[8], &v[9]);
    if (got < 1) return false;
    at.sub[0].sof = v[0];
    for (int k = 0; k < 3; ++k) at.xyz[k] = v[1 + k];
    if (got == 5) {
        at.tiso = v[4];
        at.itf = 6;
    } else if (got == 10) {
        for (int k = 0; k < 6; ++k) at.taniso[k] = v[4 + k];
        at.itf = 8;
    }
    if (!addat(atom, at.label, "")) failed = true;
    return true;
}

}  // namespace

int qrietan(int fileopen)
{
    if (!beginimport(11, fileopen, 1)) return 0;
    initimport(2);
    setwatch();

    _lsymm sum{};
    sum.acentric = 1;
    std::string line;
    bool ok = false;
    bool failed = false;
    do {
        if (!readline(line)) break;
        char title[81];
        copystr(title, line.c_str());
        trim(title, true, false, false, static_cast<int>(sizeof title));
        copystr(sum.title, title);

        bool found = false;
        while (!found && readline(line)) found = line.size() >= 7 && strnicmp(line.c_str(), "ENDCON1", 7) == 0;
        if (!found) break;

        if (!readline(line)) break;
        int natom = count(line) / 10;
        if (natom < 0) natom = 0;
        // A count far beyond the file is no reason to ask for the memory at once: addat grows
        // the array as the atoms come.
        if (!allocatom((natom < allocahead ? natom : allocahead) + 10)) {
            failed = true;
            break;
        }
        bool atomsok = true;
        for (int i = 0; i < natom && atomsok && !failed; ++i)
            atomsok = readline(line) && atomline(line, i + 1, failed);
        if (!atomsok || failed) break;

        if (!readline(line) || !readline(line)) break;
        const int skip = count(line);
        bool more = true;
        for (int i = 0; i < skip && more; ++i) more = readline(line);
        if (!more) break;

        if (!readline(line)) break;
        cellline(line, sum);
        if (!readline(line) || !readline(line)) break;

        bool ended = false;
        while (readline(line)) {
            if (line.size() >= 6 && strnicmp(line.c_str(), "ENDSYM", 6) == 0) {
                ended = true;
                break;
            }
            double m[3][4];
            symline(line, m);
            symxyz(m);   // lines past the limit are counted, said once
            sum.opsfound = 1;
            if (!readline(line)) break;
        }
        ok = ended;
    } while (false);

    closeimpfile();
    if (!ok || failed) {
        setarrow();
        return 0;
    }
    const bool imported = endimport(true, sum);
    setarrow();
    return imported ? 1 : 0;
}
