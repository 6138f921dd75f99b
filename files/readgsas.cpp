// Reads a GSAS experiment file: lists the phases by their PNAM records, lets the user choose
// one, and reads the CRSn records of that phase (title, NATOM, ABC, ANGLES, SG SYM and the
// A, B and M records of each atom).
#include "files/readgsas.h"

#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/textutil.h"    // xgets, mysscanf, strnicmp, trim
#include "framework/wxgen.h"       // scanval
#include "readers/recunit.h"       // zeroscd
#include "structure/tempfac.h"     // TF_ codes

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int LINELEN = 80;   // xgets keeps 79 characters of a record
const double DEG = 0.017453292;
const int ESTIMATE_MAX = 100000;   // atoms allocated ahead from a NATOM record at most

// Columns first to last (1-based) of a line, short where the line is.
std::string cols(const char* line, size_t first, size_t last)
{
    const size_t n = strcspn(line, "\r\n");
    if (first > n) return "";
    if (last > n) last = n;
    return std::string(line + first - 1, last - first + 1);
}

char colchar(const char* line, size_t c)
{
    const size_t n = strcspn(line, "\r\n");
    return c <= n ? line[c - 1] : ' ';
}

bool key(const char* line, size_t first, const char* word)
{
    const std::string c = cols(line, first, first + strlen(word) - 1);
    return c.size() == strlen(word) && stricmp(c.c_str(), word) == 0;
}

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A field of a record as one whole finite number, blanks around it allowed.
bool fieldnumber(const std::string& field, double& out)
{
    const std::string t = trimmed(field);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The values of an atom (A) record. GSAS lays the record out in columns: the element in 15-22,
// x, y and z in 23-32, 33-42 and 43-52, the occupancy in 53-62 and the name in 63-70, right
// after the occupancy without a blank ("1.000000Eu1"). A record whose columns hold those values
// is read by them, so that a name that begins as an exponent (E, e) stays whole; one written
// with other spacing is read as words, as before.
bool atomvalues(const char* line, char (&elem)[8], double v[4], char (&name)[64])
{
    const std::string e = trimmed(cols(line, 15, 22)), n = trimmed(cols(line, 63, 70));
    bool bycols = !e.empty() && !n.empty() && e.find_first_of(" \t") == std::string::npos;
    for (int k = 0; k < 4 && bycols; ++k) bycols = fieldnumber(cols(line, 23 + 10 * k, 32 + 10 * k), v[k]);
    if (bycols) {
        copystr(elem, e.c_str());
        copystr(name, n.c_str());
        return true;
    }
    const std::string rest = cols(line, 13, LINELEN);
    return mysscanf(rest.c_str(), " %s %f %f %f %f %s", elem, &v[0], &v[1], &v[2], &v[3], name) == 6;
}

// An atom read but not yet handed over: its moment, if any, stays Cartesian until the cell
// is known, because the ANGLES record may come after the atoms.
struct Pending {
    bool active = false;
    _impat atom{};
    bool moment = false;
    double m[3] = {0, 0, 0};
};

struct Moment {
    int index;   // 0-based input atom
    double m[3];
};

void handover(Pending& p, std::vector<Moment>& moments, bool& failed)
{
    if (!p.active) return;
    p.active = false;
    if (!addat(p.atom, p.atom.at.label, p.atom.at.sub[0].elem)) {
        failed = true;
        return;
    }
    if (p.moment) moments.push_back({bc.inatcnt - 1, {p.m[0], p.m[1], p.m[2]}});
}

// The Cartesian moments as vectors along the crystal axes: Cartesian = M^T f, with M's rows
// (a, 0, 0), (b cos g, b sin g, 0), (c cos b, c (cos a - cos b cos g) / sin g, c V / sin g).
void storemoments(const std::vector<Moment>& moments, const _lsymm& s)
{
    if (moments.empty()) return;
    const double a = s.cell[0], b = s.cell[1], c = s.cell[2];
    const double ca = cos(s.angle[0] * DEG), cb = cos(s.angle[1] * DEG);
    const double cg = cos(s.angle[2] * DEG), sg = sin(s.angle[2] * DEG);
    const double v2 = 1 + 2 * ca * cb * cg - ca * ca - cb * cb - cg * cg;
    double m[3][3] = {{a, 0, 0}, {b * cg, b * sg, 0}, {c * cb, 0, 0}};
    bool ok = sg != 0.0 && v2 > 0.0;
    if (ok) {
        m[2][1] = c * (ca - cb * cg) / sg;
        m[2][2] = c * sqrt(v2) / sg;
        ok = invertmx(m);
    }
    for (const Moment& mo : moments) {
        _vector v{};
        const double len = sqrt(mo.m[0] * mo.m[0] + mo.m[1] * mo.m[1] + mo.m[2] * mo.m[2]);
        if (ok) {
            // The transpose of M's inverse.
            v.x = m[0][0] * mo.m[0] + m[1][0] * mo.m[1] + m[2][0] * mo.m[2];
            v.y = m[0][1] * mo.m[0] + m[1][1] * mo.m[1] + m[2][1] * mo.m[2];
            v.z = m[0][2] * mo.m[0] + m[1][2] * mo.m[1] + m[2][2] * mo.m[2];
        } else {
            // Without a usable cell the axes are the Cartesian ones, as the import's unit cube.
            v.x = mo.m[0];
            v.y = mo.m[1];
            v.z = mo.m[2];
        }
        v.len = len;
        v.flag = 1;
        addvec(1, v, mo.index);
    }
}

}  // namespace

int qgsas(int fileopen)
{
    if (!beginimport(12, fileopen, 1)) return 0;
    initimport(0);
    const long start = ftell(limpfile);

    char line[LINELEN];
    int nphase = 0;
    char digits[MAXDSET];
    while (xgets(line, LINELEN, limpfile)) {
        if (!key(line, 9, "PNAM")) continue;
        if (!add2list(trimmed(cols(line, 15, 45)).c_str(), nphase + 1)) break;
        digits[nphase++] = colchar(line, 4);
    }
    char filter[5] = "";
    if (nphase >= 2) {
        const int k = dociflst();
        if (k < 1 || k > nphase) {
            closeimpfile();
            return 0;
        }
        filter[0] = 'C';
        filter[1] = 'R';
        filter[2] = 'S';
        filter[3] = digits[k - 1];
        filter[4] = '\0';
    }
    clearerr(limpfile);
    fseek(limpfile, start, SEEK_SET);
    setwatch();

    _lsymm sum{};
    sum.acentric = 1;
    Pending pend;
    std::vector<Moment> moments;
    bool failed = false;
    double* sv = wxgen.scanval;

    while (!failed && xgets(line, LINELEN, limpfile)) {
        if (filter[0] && strnicmp(line, filter, 4) != 0) continue;
        if (key(line, 9, "PNAM")) {
            std::string t = cols(line, 13, LINELEN);
            copystr(sum.title, trimmed(cutspan(t, 66)).c_str());
        } else if (key(line, 8, "NATOM")) {
            int n = 0;
            const std::string rest = cols(line, 13, LINELEN);
            long want = mysscanf(rest.c_str(), " %d", &n) == 1 ? static_cast<long>(n) + 10 : 110;
            // The count is an estimate only (the array grows as atoms come), so a wild one is capped.
            if (want < 10) want = 10;
            if (want > ESTIMATE_MAX) want = ESTIMATE_MAX;
            if (!allocatom(static_cast<int>(want))) failed = true;
        } else if (key(line, 7, "ABC   ")) {
            double v[3];
            if (mysscanf(cols(line, 13, LINELEN).c_str(), " %f %f %f ", &v[0], &v[1], &v[2]) == 3) {
                for (int i = 0; i < 3; ++i) sum.cell[i] = v[i];
                sum.cellfound = 1;
                impmarkcell();
            }
        } else if (key(line, 7, "ANGLES")) {
            double v[3];
            if (mysscanf(cols(line, 13, LINELEN).c_str(), " %f %f %f ", &v[0], &v[1], &v[2]) == 3) {
                for (int i = 0; i < 3; ++i) sum.angle[i] = v[i];
                sum.cellfound = 1;
                impmarkcell();
            }
        } else if (key(line, 7, "AT")) {
            const std::string rest = cols(line, 13, LINELEN);
            const char kind = static_cast<char>(toupper(static_cast<unsigned char>(colchar(line, 12))));
            if (kind == 'A') {
                handover(pend, moments, failed);
                char elem[8] = "", name[64] = "";
                double v[4] = {0, 0, 0, 0};
                if (atomvalues(line, elem, v, name)) {
                    const double x = v[0], y = v[1], z = v[2], occ = v[3];
                    pend = Pending{};
                    pend.active = true;
                    _atrec& a = pend.atom.at;
                    name[6] = '\0';
                    trim(name, true, true, true, sizeof name);
                    copystr(a.label, name);
                    copystr(a.sub[0].label, a.label);
                    copystr(a.sub[0].elem, elem);
                    a.nsub = 1;
                    a.sub[0].sof = occ;
                    a.xyz[0] = x;
                    a.xyz[1] = y;
                    a.xyz[2] = z;
                    a.itf = TF_NONE;
                }
            } else if (kind == 'B' && pend.active) {
                zeroscd();
                const int n = mysscanf(rest.c_str(), " %f %f %f %f %f %f", &sv[0], &sv[1], &sv[2], &sv[3], &sv[4], &sv[5]);
                const char iso = colchar(line, 75);
                _atrec& a = pend.atom.at;
                if (n >= 1 && iso == 'I') {
                    a.tiso = sv[0];
                    a.taniso[0] = sv[0];
                    a.itf = TF_UISO;
                } else if (n == 6 && iso == 'A') {
                    for (int k = 0; k < 6; ++k) a.taniso[k] = sv[k];
                    a.itf = TF_U2;
                }
            } else if (kind == 'M' && pend.active) {
                double m[3];
                if (mysscanf(rest.c_str(), " %f %f %f", &m[0], &m[1], &m[2]) == 3) {
                    pend.moment = true;
                    for (int k = 0; k < 3; ++k) pend.m[k] = m[k];
                }
            }
        } else if (key(line, 7, "SG")) {
            copystr(sum.hmsym, trimmed(cols(line, 13, 26)).c_str());
        }
    }
    if (!failed) handover(pend, moments, failed);
    closeimpfile();
    if (failed) {
        setarrow();
        return 0;
    }
    storemoments(moments, sum);
    const bool imported = endimport(false, sum);
    setarrow();
    return imported ? 1 : 0;
}
