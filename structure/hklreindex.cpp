// HKL file re-indexing with the transformation matrix.
#include "structure/hklreindex.h"

#include "files/exportframe.h"   // ExportFile
#include "framework/jobstate.h"
#include "framework/ui.h"
#include "framework/regularfile.h"   // openregular

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const double MAXINDEX = 500.0;
const double INTEGRAL = 0.01;   // fractional parts up to this count as integral
const int MAXSCALING = 100;     // every scaling makes one index integral; this bounds the loop

double biggest(const double* x)
{
    double b = fabs(x[0]);
    if (fabs(x[1]) > b) b = fabs(x[1]);
    if (fabs(x[2]) > b) b = fabs(x[2]);
    return b;
}

bool isnumber(const std::string& s, double& v)
{
    const char* p = s.c_str();
    char* end = nullptr;
    v = strtod(p, &end);
    return end != p && *end == '\0' && std::isfinite(v);
}

// The part of a line that is split into fields: a longer line is split up to its last blank
// there, and the rest copied as it stands.
const size_t MAXLINE = 127;
// Reflections a message names at most.
const int NAMED = 5;

// Lines of a file read in blocks: each line's first MAXLINE characters are handed out, and the
// rest of a longer one is passed on (or over) in blocks as it is read, so a line of any length
// costs no more memory than that. Lines end in LF, CR or CR LF.
class LineReader {
public:
    explicit LineReader(FILE* f) : f_(f) {}
    // The next line's first MAXLINE characters, without its ending; more tells whether the
    // line goes on (then restto or skiprest must follow). False at the end of the file or on a
    // read error.
    bool next(std::string& line, bool& more)
    {
        line.clear();
        more = false;
        if (!fill()) return false;
        for (;;) {
            while (pos_ < end_) {
                const char c = buf_[pos_];
                if (c == '\n' || c == '\r') {
                    endline();
                    return true;
                }
                if (line.size() >= MAXLINE) {
                    more = true;
                    return true;
                }
                line.push_back(c);
                ++pos_;
            }
            if (!fill()) return true;   // a last line without its end
        }
    }
    // Writes the rest of the line as it stands (without its ending) to out, or passes over it
    // with out null; false when a write failed.
    bool restto(FILE* out)
    {
        while (fill()) {
            const char* from = buf_ + pos_;
            const char* lf = static_cast<const char*>(memchr(from, '\n', end_ - pos_));
            const char* cr = static_cast<const char*>(memchr(from, '\r', (lf ? lf : buf_ + end_) - from));
            const char* stop = cr ? cr : lf;
            const size_t n = static_cast<size_t>((stop ? stop : buf_ + end_) - from);
            if (out && n > 0 && fwrite(from, 1, n, out) != n) return false;
            pos_ += n;
            if (stop) {
                endline();
                return true;
            }
        }
        return true;
    }

private:
    // Passes over the line end at pos_ (a CR LF is one).
    void endline()
    {
        const char c = buf_[pos_++];
        if (c == '\r' && fill() && buf_[pos_] == '\n') ++pos_;
    }
    // Characters at pos_; false at the end of the file.
    bool fill()
    {
        if (pos_ < end_) return true;
        pos_ = 0;
        end_ = fread(buf_, 1, sizeof buf_, f_);
        return end_ > 0;
    }
    FILE* f_;
    char buf_[65536];
    size_t pos_ = 0, end_ = 0;
};

void say(const char* text) { ui().message(text, "Message"); }

// The input file opened for reading: only a regular file, since a directory reads as an empty
// file, a device such as /dev/zero never ends and a named pipe holds the open.
FILE* openinput(const char* path)
{
    FILE* f = openregular(path, "r");
    if (!f) say("Input file open failed");
    return f;
}

// Re-indexes in into the output path: refuses a path that names the input file (through a
// link or not), since the input would be replaced before it is read to its end; writes a new
// file beside the output and puts it in place only when every read and write succeeded.
bool reindexinto(FILE* in, const char* outpath)
{
    struct stat si, so;
    if (fstat(fileno(in), &si) == 0 && stat(outpath, &so) == 0 && si.st_dev == so.st_dev &&
        si.st_ino == so.st_ino) {
        say("The output HKL file must not be the input file");
        return false;
    }
    ExportFile out;   // an unfinished file is removed, leaving any old output as it was
    if (!out.openpath(outpath)) return false;
    HklReport rep;
    const int n = reindexhkl(in, out.fp(), &rep);
    if (n == HKL_READFAILED) {
        say("Input file read failed");
        return false;
    }
    if (n == HKL_CANCELLED) return false;   // the unfinished output is removed
    if (!out.finish()) return false;   // "File write failed" when a write or the close failed
    // Never written as another reflection, never dropped without a word: the user hears which
    // lines were scaled and which are missing.
    const std::string text = hklsummary(rep);
    if (!text.empty()) say(text.c_str());
    return true;
}

} // namespace

namespace {

// h' = m h.
void multiply(const double* m, const double* hkl, double* x)
{
    for (int i = 0; i < 3; ++i) x[i] = m[3 * i] * hkl[0] + m[3 * i + 1] * hkl[1] + m[3 * i + 2] * hkl[2];
}

// The first index that is not within INTEGRAL of an integer, with its distance f from the
// nearest one (30.99999998 is 31, not 30 and a fraction); -1 when all three are integral.
int firstfraction(const double* x, double& f)
{
    for (int i = 0; i < 3; ++i) {
        f = fabs(x[i] - nearbyint(x[i]));
        if (f > INTEGRAL) return i;
    }
    return -1;
}

// A number as a message names it: up to three decimals, without trailing zeros.
std::string shortnum(double v)
{
    char b[48];
    snprintf(b, sizeof b, "%.3f", v);
    std::string s(b);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string triple(const int* v)
{
    return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}

// One right-justified I4 integer in p[0..3]: blanks, an optional sign, at least one digit.
bool i4(const char* p, int& v)
{
    int i = 0;
    while (i < 4 && p[i] == ' ') ++i;
    if (i < 4 && (p[i] == '-' || p[i] == '+')) ++i;
    if (i == 4) return false;
    int d = 0;
    for (; i < 4; ++i, ++d)
        if (p[i] < '0' || p[i] > '9') return false;
    if (d == 0) return false;
    char t[5];
    memcpy(t, p, 4);
    t[4] = '\0';
    v = atoi(t);
    return true;
}

// The three I4 indices in the first 12 characters of line.
bool fixedprefix(const char* line, int* v)
{
    for (int i = 0; i < 12; ++i)
        if (!line[i]) return false;
    return i4(line, v[0]) && i4(line + 4, v[1]) && i4(line + 8, v[2]);
}

// One right-justified F8 number in p[0..7] with a decimal point: blanks, then digits, sign,
// point and exponent characters up to the last column, ending in a digit or the point.
bool f8(const char* p)
{
    int i = 0;
    while (i < 8 && p[i] == ' ') ++i;
    if (i == 8) return false;
    bool point = false, digit = false;
    for (; i < 8; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.') point = true;
        else if (c != '-' && c != '+' && c != 'e' && c != 'E') return false;
    }
    return digit && point && ((p[7] >= '0' && p[7] <= '9') || p[7] == '.');
}

bool blankline(const char* p)
{
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

bool columns123(const int* cols) { return cols[0] == 1 && cols[1] == 2 && cols[2] == 3; }

// Blank-separated fields of text.
void splitfields(const char* text, std::vector<std::string>& fields)
{
    fields.clear();
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        const char* q = p;
        while (*q && *q != ' ' && *q != '\t') ++q;
        fields.emplace_back(p, q);
        p = q;
    }
}

// A field that begins as a number does ("12", "-3x", ".5"): where it stands at the first
// index column, the line holds a reflection, whether or not its indices can be read.
bool numberlike(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i < s.size() && s[i] == '.') ++i;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::string trimmedright(const char* line)
{
    std::string out(line);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

// What the re-indexing makes of (h, k, l): the kind of result, the new integers for
// HKL_REINDEXED and HKL_SCALED, the unscaled fractions in x.
HklLine newindices(const double* m, const double* hkl, int fractions, double* x, int* nw)
{
    multiply(m, hkl, x);
    nw[0] = nw[1] = nw[2] = 0;
    if (!(biggest(x) <= MAXINDEX)) return HKL_NOINDEX;
    double f = 0.0;
    if (firstfraction(x, f) < 0) {
        for (int i = 0; i < 3; ++i) nw[i] = static_cast<int>(nearbyint(x[i]));
        return HKL_REINDEXED;
    }
    if (fractions != HKL_FACES) return HKL_FRACTIONAL;
    return reindex(m, hkl, nw) ? HKL_SCALED : HKL_NOINDEX;
}

} // namespace

bool reindex(const double* m, const double* hkl, int* out)
{
    double x[3];
    multiply(m, hkl, x);
    out[0] = out[1] = out[2] = 0;
    // All three indices are held to the limit: with h' zero, k' and l' could otherwise be
    // scaled without end.
    if (!(biggest(x) <= MAXINDEX)) return false;
    for (int round = 0; round < MAXSCALING; ++round) {
        double f = 0.0;
        if (firstfraction(x, f) < 0) {
            for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(nearbyint(x[i]));
            return true;
        }
        for (double& v : x) v /= f;
        if (!(biggest(x) <= MAXINDEX)) return false;
    }
    return false;
}

bool hklfixedline(const char* line)
{
    int v[3];
    if (!fixedprefix(line, v)) return false;
    for (int i = 12; i < 28; ++i)
        if (!line[i]) return false;
    return f8(line + 12) && f8(line + 20);
}

HklLayoutScan::HklLayoutScan(const int* cols) : possible_(columns123(cols)) {}

void HklLayoutScan::line(const char* text)
{
    if (!possible_ || ended_ || blankline(text)) return;
    int v[3];
    const bool terminator = fixedprefix(text, v) && v[0] == 0 && v[1] == 0 && v[2] == 0;
    // What follows the terminating 0 0 0 is no reflection data.
    if (terminator) ended_ = true;
    else if (hklfixedline(text)) seen_ = true;
    else possible_ = false;
}

bool HklLayoutScan::decided() const { return !possible_ || ended_; }

int HklLayoutScan::layout() const { return possible_ && seen_ ? HKL_FIXED : HKL_FREE; }

HklLine reindexline(const char* line, const double* m, const int* cols, int layout, int fractions,
                    std::string& out, std::string& note)
{
    out.clear();
    note.clear();
    std::vector<std::string> fields;
    splitfields(line, fields);
    const int maxcol = std::max(cols[0], std::max(cols[1], cols[2]));
    const int mincol = std::min(cols[0], std::min(cols[1], cols[2]));
    double hkl[3];
    bool freeok = mincol >= 1 && static_cast<int>(fields.size()) >= maxcol;
    for (int i = 0; i < 3 && freeok; ++i) freeok = isnumber(fields[cols[i] - 1], hkl[i]);
    // The columns are read where the file is in the fixed layout, or where the blanks split a
    // line of three I4 indices otherwise than its columns do (an intensity touching l).
    int iv[3];
    const bool prefix = columns123(cols) && fixedprefix(line, iv);
    const bool bycols = prefix && (layout == HKL_FIXED || !freeok || hkl[0] != iv[0] || hkl[1] != iv[1] ||
                                   hkl[2] != iv[2]);
    if (!bycols && !freeok) {
        // A line that begins as a reflection but cannot be read is never copied with its old
        // indices among re-indexed ones.
        if (mincol >= 1 && static_cast<int>(fields.size()) >= mincol && numberlike(fields[mincol - 1])) {
            note = trimmedright(line).substr(0, 40);
            return HKL_UNREADABLE;
        }
        out = trimmedright(line);
        return HKL_COPIED;
    }
    std::string given[3];
    for (int i = 0; i < 3; ++i) {
        if (bycols) {
            hkl[i] = iv[i];
            given[i] = std::to_string(iv[i]);
        } else {
            given[i] = fields[cols[i] - 1];
        }
    }
    double x[3];
    int nw[3];
    const HklLine kind = newindices(m, hkl, fractions, x, nw);
    const std::string old = given[0] + " " + given[1] + " " + given[2];
    if (kind == HKL_NOINDEX) {
        note = old;
        return kind;
    }
    if (kind == HKL_FRACTIONAL) {
        note = old + " -> " + shortnum(x[0]) + " " + shortnum(x[1]) + " " + shortnum(x[2]);
        return kind;
    }
    if (kind == HKL_SCALED) note = old + " -> " + triple(nw);
    char num[16];
    if (bycols && layout == HKL_FIXED) {
        // By the columns: the new indices in 3I4, the rest of the line as it stands.
        snprintf(num, sizeof num, "%4d%4d%4d", nw[0], nw[1], nw[2]);
        out = num;
        out += line + 12;
        return kind;
    }
    if (bycols) {
        snprintf(num, sizeof num, "%d %d %d ", nw[0], nw[1], nw[2]);
        out = num;
        splitfields(line + 12, fields);
        for (const std::string& f : fields) {
            out += f;
            out += ' ';
        }
        return kind;
    }
    for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
        int which = -1;
        for (int i = 0; i < 3; ++i)
            if (cols[i] == f + 1) which = i;
        if (which >= 0) {
            snprintf(num, sizeof num, "%d ", nw[which]);
            out += num;
        } else {
            out += fields[f];
            out += ' ';
        }
    }
    return kind;
}

void HklNamed::add(long lineno, const std::string& what)
{
    if (count < NAMED) {
        if (count) first += ", ";
        first += "line " + std::to_string(lineno) + " (" + what + ")";
    }
    ++count;
}

namespace {

void paragraph(std::string& text, const HklNamed& n, const char* what)
{
    if (n.count == 0) return;
    if (!text.empty()) text += "\n";
    text += std::to_string(n.count) + what + n.first + (n.count > NAMED ? ", ..." : "");
}

} // namespace

std::string hklsummary(const HklReport& r)
{
    std::string text;
    paragraph(text, r.scaled,
              " line(s) had fractional indices in the new cell and were scaled to the smallest integers "
              "(face indices): ");
    paragraph(text, r.fractional, " reflection(s) have fractional indices in the new cell and were left out: ");
    paragraph(text, r.noindex, " reflection(s) have no integer indices in the new cell and were left out: ");
    paragraph(text, r.unreadable, " line(s) begin as reflections, but their h, k and l could not be read; they were left out: ");
    return text;
}

std::string hklfractionq(long lineno, const std::string& note)
{
    return "Line " + std::to_string(lineno) + " has fractional indices in the new cell (" + note +
           ").\n\nAre the lines face indices?\n"
           "Yes: face indices; fractional results are scaled to the smallest integers, which give the same face.\n"
           "No: reflections; a reflection with fractional indices has none in the new cell (scaled it would be "
           "another reflection), so such lines are left out.\n"
           "Cancel: stop without writing the output file.";
}

int reindexhkl(FILE* in, FILE* out, HklReport* rep)
{
    HklReport own;
    HklReport& r = rep ? *rep : own;
    std::string line, head, res, note;
    int n = 0;
    long lineno = 0;
    bool written = true, more = false;
    std::unique_ptr<LineReader> reader(new (std::nothrow) LineReader(in));
    if (!reader) return HKL_READFAILED;
    // The layout is decided from the whole file before a line is written.
    r.layout = HKL_FREE;
    const off_t start = ftello(in);
    if (start >= 0 && columns123(bc.hklcol)) {
        HklLayoutScan scan(bc.hklcol);
        while (!scan.decided() && reader->next(line, more)) {
            scan.line(line.c_str());
            if (more && !scan.decided() && !reader->restto(nullptr)) break;
        }
        if (ferror(in)) return HKL_READFAILED;
        clearerr(in);
        if (fseeko(in, start, SEEK_SET) == 0) r.layout = scan.layout();
        else return HKL_READFAILED;
        reader.reset(new (std::nothrow) LineReader(in));
        if (!reader) return HKL_READFAILED;
    }
    while (written && reader->next(line, more)) {
        ++lineno;
        // A longer line is split into fields up to its last blank in the part read; the rest
        // from that blank on is copied as it stands. A line read by its columns is taken whole.
        int iv[3];
        const bool whole = r.layout == HKL_FIXED && fixedprefix(line.c_str(), iv);
        size_t cut = line.size();
        if (more && !whole) {
            const size_t b = line.find_last_of(" \t");
            cut = b == std::string::npos ? 0 : b;
        }
        head.assign(line, 0, cut);
        HklLine did = reindexline(head.c_str(), bc.xmat, bc.hklcol, r.layout, r.fractions, res, note);
        if (did == HKL_FRACTIONAL && r.fractions == HKL_ASK) {
            // Asked once: face indices are scaled to the same face, reflections left out.
            const int a = ui().ask(hklfractionq(lineno, note).c_str(), "Transform HKL File", UI_BTN_YES_NO_CANCEL);
            if (a != UI_YES && a != UI_NO) return HKL_CANCELLED;
            r.fractions = a == UI_YES ? HKL_FACES : HKL_REFLECTIONS;
            did = reindexline(head.c_str(), bc.xmat, bc.hklcol, r.layout, r.fractions, res, note);
        }
        HklNamed* named = did == HKL_SCALED       ? &r.scaled
                          : did == HKL_FRACTIONAL ? &r.fractional
                          : did == HKL_NOINDEX    ? &r.noindex
                          : did == HKL_UNREADABLE ? &r.unreadable
                                                  : nullptr;
        if (named) named->add(lineno, note);
        if (did == HKL_FRACTIONAL || did == HKL_NOINDEX || did == HKL_UNREADABLE) {
            if (more && !reader->restto(nullptr)) written = false;
            continue;
        }
        if (did == HKL_REINDEXED || did == HKL_SCALED) ++n;
        if (more) {
            if (did == HKL_COPIED) res = line;   // a line copied is copied as it stands
            else if (!whole) {
                if (!res.empty() && res.back() == ' ') res.pop_back();
                res.append(line, cut, std::string::npos);
            }
            written = fwrite(res.data(), 1, res.size(), out) == res.size() && reader->restto(out) && fputc('\n', out) != EOF;
        } else {
            written = fwrite(res.data(), 1, res.size(), out) == res.size() && fputc('\n', out) != EOF;
        }
    }
    if (ferror(in)) return HKL_READFAILED;
    if (!written || fflush(out) != 0 || ferror(out)) return HKL_WRITEFAILED;
    return n;
}

bool reindexhklfiles(const char* inpath, const char* outpath)
{
    FILE* in = openinput(inpath);
    if (!in) return false;
    const bool ok = reindexinto(in, outpath);
    fclose(in);
    return ok;
}

bool dohklreindex(HklFileChooser choose)
{
    char title[32], ext[8], type[16];
    char in[256] = "", out[256] = "";
    snprintf(title, sizeof title, "%s", "Input HKL File");
    snprintf(ext, sizeof ext, "%s", "hkl");
    snprintf(type, sizeof type, "%s", "HKL Files");
    if (!choose(0, title, ext, type, in)) return false;
    FILE* fi = openinput(in);
    if (!fi) return false;
    snprintf(title, sizeof title, "%s", "Output HKL File");
    bool ok = choose(1, title, ext, type, out) != 0;
    if (ok) ok = reindexinto(fi, out);
    fclose(fi);
    return ok;
}
