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

double biggest(const double* x)
{
    double b = fabs(x[0]);
    if (fabs(x[1]) > b) b = fabs(x[1]);
    if (fabs(x[2]) > b) b = fabs(x[2]);
    return b;
}

// The part of a line that is split into fields: a longer line is split up to its last blank
// there, and the rest copied as it stands.
const size_t MAXLINE = 127;
// Reflections a message names at most.
const int NAMED = 5;

// Lines of a file read in blocks: each line's first MAXLINE characters are handed out, and the
// rest of a longer one is passed on (or over) in blocks as it is read, so a line of any length
// costs no more memory than that. Lines end in LF, CR or CR LF, and each line's ending is kept,
// so that the output ends its lines as the input does.
class LineReader {
public:
    explicit LineReader(FILE* f) : f_(f) {}
    // The next line's first MAXLINE characters, without its ending; more tells whether the
    // line goes on (then restto must follow). False at the end of the file or on a
    // read error.
    bool next(std::string& line, bool& more)
    {
        line.clear();
        more = false;
        ending_ = "";
        if (!fill()) return false;
        for (;;) {
            const char* from = buf_ + pos_;
            const size_t look = std::min(MAXLINE - line.size(), end_ - pos_);
            // The line's end: the first LF, or a CR before it.
            const char* lf = static_cast<const char*>(memchr(from, '\n', look));
            const char* cr = static_cast<const char*>(memchr(from, '\r', lf ? static_cast<size_t>(lf - from) : look));
            const char* stop = cr ? cr : lf;
            const size_t i = stop ? static_cast<size_t>(stop - from) : look;
            line.append(from, i);
            pos_ += i;
            if (i < look) {
                endline();
                return true;
            }
            if (line.size() >= MAXLINE) {
                // The bounded part is full: the line goes on unless it ends here.
                if (!fill()) return true;
                if (buf_[pos_] == '\n' || buf_[pos_] == '\r') endline();
                else more = true;
                return true;
            }
            if (!fill()) return true;   // a last line without its end
        }
    }
    // Writes the rest of the line as it stands (without its ending) to out, or passes over it
    // with out null; false when a write failed.
    bool restto(FILE* out)
    {
        ending_ = "";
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

    // The ending of the line last read (by next, or by restto for a line that went on): LF,
    // CR LF, CR, or none for a last line without one.
    const char* ending() const { return ending_; }

private:
    // Passes over the line end at pos_ (a CR LF is one).
    void endline()
    {
        const char c = buf_[pos_++];
        ending_ = c == '\r' ? "\r" : "\n";
        if (c == '\r' && fill() && buf_[pos_] == '\n') {
            ++pos_;
            ending_ = "\r\n";
        }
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
    const char* ending_ = "";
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

// The denominators a matrix is cleared of: the smallest D up to MAXDENOM with every entry of
// D m within DENOMTOL of an integer (thirds typed as 0.333333 or 0.3333 are thirds), with
// that integral matrix in n; 0 when there is none (an irrational entry such as 1.41421356).
const int MAXDENOM = 144;
const double DENOMTOL = 0.002;
int denominator(const double* m, double* n)
{
    for (int d = 1; d <= MAXDENOM; ++d) {
        int i = 0;
        for (; i < 9; ++i) {
            n[i] = nearbyint(d * m[i]);
            if (!(fabs(d * m[i] - n[i]) <= DENOMTOL)) break;
        }
        if (i == 9) return d;
    }
    return 0;
}

long long gcd(long long a, long long b)
{
    while (b) {
        const long long t = a % b;
        a = b;
        b = t;
    }
    return a < 0 ? -a : a;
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

// v right-justified in width characters (more when it needs them), appended
// to out in one piece.
void appendint(std::string& out, int v, int width)
{
    char b[24];
    char* p = b + sizeof b;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    while (p > b && b + sizeof b - p < width) *--p = ' ';
    out.append(p, static_cast<size_t>(b + sizeof b - p));
}

// One right-justified I4 integer in p[0..3]: blanks, an optional sign, at least one digit.
bool i4(const char* p, int& v)
{
    int i = 0;
    while (i < 4 && p[i] == ' ') ++i;
    bool minus = false;
    if (i < 4 && (p[i] == '-' || p[i] == '+')) minus = p[i++] == '-';
    if (i == 4) return false;
    int x = 0;
    for (; i < 4; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        x = 10 * x + (p[i] - '0');
    }
    v = minus ? -x : x;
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

// One blank-separated field of a line, where it stands.
struct Field {
    const char* p;
    size_t n;
};
// Fields a line is split into at most: a line's bounded part of 127 characters holds 64.
const int MAXFIELDS = 64;

// The blank-separated fields of text into f, the last of MAXFIELDS running to the end of the
// text (without trailing blanks); returns how many.
int splitfields(const char* text, Field* f)
{
    int n = 0;
    for (const char* p = text; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        const char* q = p;
        if (n == MAXFIELDS - 1) {
            q = p + strlen(p);
            while (q > p && (q[-1] == ' ' || q[-1] == '\t')) --q;
        } else {
            while (*q && *q != ' ' && *q != '\t') ++q;
        }
        f[n++] = {p, static_cast<size_t>(q - p)};
        p = q;
        if (n == MAXFIELDS) break;
    }
    return n;
}

// A field read as a finite number, whole: an integer directly, anything else by strtod.
bool isnumber(const Field& f, double& v)
{
    const char* p = f.p;
    const char* e = f.p + f.n;
    const char* q = p;
    if (q < e && (*q == '-' || *q == '+')) ++q;
    if (q < e && e - q <= 9) {
        long x = 0;
        const char* d = q;
        while (d < e && *d >= '0' && *d <= '9') x = 10 * x + (*d++ - '0');
        if (d == e) {
            v = *p == '-' ? -static_cast<double>(x) : static_cast<double>(x);
            return true;
        }
    }
    const std::string s(p, f.n);
    char* end = nullptr;
    v = strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(v);
}

// A field that begins as a number does ("12", "-3x", ".5"): where it stands at the first
// index column, the line holds a reflection, whether or not its indices can be read.
bool numberlike(const Field& f)
{
    size_t i = 0;
    if (i < f.n && (f.p[i] == '-' || f.p[i] == '+')) ++i;
    if (i < f.n && f.p[i] == '.') ++i;
    return i < f.n && f.p[i] >= '0' && f.p[i] <= '9';
}

size_t trimmedlength(const char* line)
{
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
    return n;
}

std::string start40(const char* line) { return std::string(line, std::min<size_t>(trimmedlength(line), 40)); }

HklLine scaled(const double* m, const double* hkl, int* out);

// What the re-indexing makes of (h, k, l): the kind of result, the new integers for
// HKL_REINDEXED and HKL_SCALED, the unscaled fractions in x.
HklLine newindices(const double* m, const double* hkl, int fractions, double* x, int* nw)
{
    multiply(m, hkl, x);
    nw[0] = nw[1] = nw[2] = 0;
    if (!(biggest(x) <= MAXINDEX)) return HKL_BEYOND;
    double f = 0.0;
    if (firstfraction(x, f) < 0) {
        for (int i = 0; i < 3; ++i) nw[i] = static_cast<int>(nearbyint(x[i]));
        return HKL_REINDEXED;
    }
    if (fractions != HKL_FACES) return HKL_FRACTIONAL;
    return scaled(m, hkl, nw);
}

// The note of a line re-indexed from old (the indices as the line gives them) that was not
// simply re-indexed; empty for one that was.
std::string linenote(HklLine kind, const std::string& old, const double* x, const int* nw)
{
    if (kind == HKL_NOINDEX || kind == HKL_NODENOMINATOR) return old;
    // Past the limit once scaled: the integers that pass it, not the fractions within it.
    if (kind == HKL_BEYOND && biggest(x) <= MAXINDEX) return old + " -> " + triple(nw);
    if (kind == HKL_FRACTIONAL || kind == HKL_BEYOND)
        return old + " -> " + shortnum(x[0]) + " " + shortnum(x[1]) + " " + shortnum(x[2]);
    if (kind == HKL_SCALED) return old + " -> " + triple(nw);
    return std::string();
}

// True for the results that are written: re-indexed, scaled or copied lines.
bool written(HklLine kind) { return kind == HKL_REINDEXED || kind == HKL_SCALED || kind == HKL_COPIED; }

// A line written by its columns: the new indices in 3I4, the rest of the line as it stands.
HklLine bycolumns(const char* line, const int* iv, const double* m, int fractions, std::string& out,
                  std::string& note)
{
    const double hkl[3] = {static_cast<double>(iv[0]), static_cast<double>(iv[1]), static_cast<double>(iv[2])};
    double x[3];
    int nw[3];
    const HklLine kind = newindices(m, hkl, fractions, x, nw);
    if (kind != HKL_REINDEXED) note = linenote(kind, triple(iv), x, nw);
    if (!written(kind)) return kind;
    for (int v : nw) appendint(out, v, 4);
    out.append(line + 12);
    return kind;
}

} // namespace

namespace {

// h' = m h scaled to the smallest integers on its line: HKL_REINDEXED when h' is integral as
// it stands, HKL_SCALED when it was scaled, and why there are none otherwise: the indices pass
// the limit of 500 (HKL_BEYOND; out then holds the scaled integers where the scaling took them
// past it, else 0 0 0), no denominator up to 144 clears the matrix (HKL_NODENOMINATOR), or the
// cleared line holds no integers (HKL_NOINDEX: indices that were fractions themselves).
HklLine scaled(const double* m, const double* hkl, int* out)
{
    double x[3];
    multiply(m, hkl, x);
    out[0] = out[1] = out[2] = 0;
    // All three indices are held to the limit.
    if (!(biggest(x) <= MAXINDEX)) return HKL_BEYOND;
    double f = 0.0;
    if (firstfraction(x, f) < 0) {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(nearbyint(x[i]));
        return HKL_REINDEXED;
    }
    // Fractions: the denominators cleared with the integral matrix D m, then the three
    // divided by their greatest common divisor.
    double n[9];
    if (!denominator(m, n)) return HKL_NODENOMINATOR;
    long long v[3];
    for (int i = 0; i < 3; ++i) {
        const double y = n[3 * i] * hkl[0] + n[3 * i + 1] * hkl[1] + n[3 * i + 2] * hkl[2];
        if (!(fabs(y) <= 1e9) || fabs(y - nearbyint(y)) > INTEGRAL) return HKL_NOINDEX;
        v[i] = static_cast<long long>(nearbyint(y));
    }
    const long long g = gcd(gcd(v[0], v[1]), v[2]);
    if (g == 0) return HKL_NOINDEX;
    bool beyond = false;
    for (long long& w : v) {
        w /= g;
        if (w > MAXINDEX || w < -MAXINDEX) beyond = true;
    }
    // (Each within 1e9, so an int holds it.)
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(v[i]);
    return beyond ? HKL_BEYOND : HKL_SCALED;
}

} // namespace

bool reindex(const double* m, const double* hkl, int* out)
{
    const HklLine kind = scaled(m, hkl, out);
    if (kind == HKL_REINDEXED || kind == HKL_SCALED) return true;
    out[0] = out[1] = out[2] = 0;
    return false;
}

bool hklterminator(const char* line)
{
    int v[3];
    return fixedprefix(line, v) && v[0] == 0 && v[1] == 0 && v[2] == 0;
}

bool hklfixedline(const char* line)
{
    int v[3];
    if (!fixedprefix(line, v)) return false;
    for (int i = 12; i < 28; ++i)
        if (!line[i]) return false;
    return f8(line + 12) && f8(line + 20);
}

namespace {
// Lines that begin as reflections that decide a file's layout.
const int LAYOUTVOTES = 20;
} // namespace

HklLayoutScan::HklLayoutScan(const int* cols) : possible_(columns123(cols)) {}

void HklLayoutScan::line(const char* text)
{
    if (decided() || blankline(text)) return;
    // What follows the terminating 0 0 0 is no reflection data.
    if (hklterminator(text)) {
        ended_ = true;
        return;
    }
    if (hklfixedline(text)) {
        ++fixed_;
        return;
    }
    Field f[MAXFIELDS];
    if (splitfields(text, f) > 0 && numberlike(f[0])) ++free_;
}

bool HklLayoutScan::decided() const { return !possible_ || ended_ || fixed_ + free_ >= LAYOUTVOTES; }

int HklLayoutScan::layout() const { return possible_ && fixed_ > free_ ? HKL_FIXED : HKL_FREE; }

namespace {

// reindexline for a line whose first twelve characters were read already: prefix tells whether
// they are three I4 integers (with the columns 1 2 3), iv holds them.
HklLine reindexread(const char* line, bool prefix, const int* iv, const double* m, const int* cols, int layout,
                    int fractions, std::string& out, std::string& note)
{
    out.clear();
    note.clear();
    // The fixed layout reads a reflection by its columns, and nothing else of it.
    if (layout == HKL_FIXED && prefix) return bycolumns(line, iv, m, fractions, out, note);
    Field fields[MAXFIELDS];
    const int nf = splitfields(line, fields);
    const int maxcol = std::max(cols[0], std::max(cols[1], cols[2]));
    const int mincol = std::min(cols[0], std::min(cols[1], cols[2]));
    double hkl[3];
    bool freeok = mincol >= 1 && nf >= maxcol;
    for (int i = 0; i < 3 && freeok; ++i) freeok = isnumber(fields[cols[i] - 1], hkl[i]);
    if (layout == HKL_FIXED && freeok) {
        // Written as it stands it would break the file's columns for a reader of them.
        note = start40(line);
        return HKL_OUTOFCOLUMNS;
    }
    // In the free layout the columns are read where the blanks split a line of three I4
    // indices otherwise than its columns do (an intensity touching l).
    if (prefix && (!freeok || hkl[0] != iv[0] || hkl[1] != iv[1] || hkl[2] != iv[2])) {
        const double v[3] = {static_cast<double>(iv[0]), static_cast<double>(iv[1]), static_cast<double>(iv[2])};
        double x[3];
        int nw[3];
        const HklLine kind = newindices(m, v, fractions, x, nw);
        if (kind != HKL_REINDEXED) note = linenote(kind, triple(iv), x, nw);
        if (!written(kind)) return kind;
        for (int i = 0; i < 3; ++i) {
            if (i) out.push_back(' ');
            appendint(out, nw[i], 0);
        }
        const int rest = splitfields(line + 12, fields);
        for (int f = 0; f < rest; ++f) {
            out.push_back(' ');
            out.append(fields[f].p, fields[f].n);
        }
        return kind;
    }
    if (!freeok) {
        // A line that begins as a reflection but cannot be read is never copied with its old
        // indices among re-indexed ones.
        if (mincol >= 1 && nf >= mincol && numberlike(fields[mincol - 1])) {
            note = start40(line);
            return HKL_UNREADABLE;
        }
        out.assign(line, trimmedlength(line));
        return HKL_COPIED;
    }
    double x[3];
    int nw[3];
    const HklLine kind = newindices(m, hkl, fractions, x, nw);
    if (kind != HKL_REINDEXED) {
        std::string old;
        for (int i = 0; i < 3; ++i) {
            if (i) old += ' ';
            old.append(fields[cols[i] - 1].p, fields[cols[i] - 1].n);
        }
        note = linenote(kind, old, x, nw);
    }
    if (!written(kind)) return kind;
    for (int f = 0; f < nf; ++f) {
        int which = -1;
        for (int i = 0; i < 3; ++i)
            if (cols[i] == f + 1) which = i;
        if (f) out.push_back(' ');
        if (which >= 0) appendint(out, nw[which], 0);
        else out.append(fields[f].p, fields[f].n);
    }
    return kind;
}

} // namespace

HklLine reindexline(const char* line, const double* m, const int* cols, int layout, int fractions,
                    std::string& out, std::string& note)
{
    int iv[3];
    const bool prefix = columns123(cols) && fixedprefix(line, iv);
    return reindexread(line, prefix, iv, m, cols, layout, fractions, out, note);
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
    paragraph(text, r.beyond, " reflection(s) have indices beyond 500 in the new cell, the largest the re-indexing "
                              "writes, and were left out: ");
    paragraph(text, r.nodenominator,
              " line(s) could not be scaled to integers: the matrix's fractions have no common denominator up to 144; "
              "they were left out: ");
    paragraph(text, r.noindex, " reflection(s) have no integer indices in the new cell and were left out: ");
    paragraph(text, r.unreadable, " line(s) begin as reflections, but their h, k and l could not be read; they were left out: ");
    paragraph(text, r.outofcolumns,
              " line(s) hold reflections in blank-separated fields, not in the file's fixed columns (h, k and l "
              "in columns 1-12); they were left out: ");
    return text;
}

std::string hklfractionq(long lineno, const std::string& note)
{
    return "Line " + std::to_string(lineno) + " has fractional indices in the new cell (" + note +
           ").\n\nAre the lines face indices?\n"
           "Yes: face indices; fractional results are scaled to the smallest integers, which give the same face.\n"
           "No (the default): reflections; a reflection with fractional indices has none in the new cell (scaled it "
           "would be another reflection), so such lines are left out.\n"
           "Cancel: stop without writing the output file.";
}

namespace {

// One run over the lines of a file: each line re-indexed, written or named, as it comes.
class HklRun {
public:
    HklRun(LineReader& reader, FILE* out, HklReport& r) : reader_(reader), out_(out), r_(r) {}
    // The line read (its first MAXLINE characters; more when it goes on) with its ending (of a
    // line that goes on, the reader gives it when the rest is read); false when the run ends:
    // result() then says why.
    bool line(const std::string& line, bool more, const char* ending);
    int result() const { return result_; }
    int reindexed() const { return n_; }

private:
    LineReader& reader_;
    FILE* out_;
    HklReport& r_;
    // The line as it stands and the rest of it, with its ending (appended to line where the
    // line ends in it).
    bool copy(std::string& line, bool more, const char* ending);
    std::string head_, res_, note_;
    long lineno_ = 0;
    int n_ = 0, result_ = 0;
    bool ended_ = false;   // past the terminating 0 0 0
};

bool HklRun::copy(std::string& line, bool more, const char* ending)
{
    if (!more) {
        // One write for the line and its end.
        line += ending;
        return fwrite(line.data(), 1, line.size(), out_) == line.size();
    }
    if (fwrite(line.data(), 1, line.size(), out_) != line.size()) return false;
    if (!reader_.restto(out_)) return false;
    const char* end = reader_.ending();
    return !*end || fputs(end, out_) != EOF;
}

bool HklRun::line(const std::string& line, bool more, const char* ending)
{
    ++lineno_;
    // What follows the terminating 0 0 0 is no reflection data: copied as it stands.
    if (ended_) {
        res_ = line;
        if (!copy(res_, more, ending)) result_ = HKL_WRITEFAILED;
        return result_ == 0;
    }
    // The first twelve characters read once, for the terminator, the columns and the indices.
    int iv[3];
    const bool prefix = columns123(bc.hklcol) && fixedprefix(line.c_str(), iv);
    // (SHELX's fixed columns end the data so; a free-format file is re-indexed to its end.)
    ended_ = r_.layout == HKL_FIXED && prefix && iv[0] == 0 && iv[1] == 0 && iv[2] == 0;
    // A longer line is split into fields up to its last blank in the part read; the rest
    // from that blank on is copied as it stands. A line read by its columns is taken whole.
    const bool whole = more && r_.layout == HKL_FIXED && prefix;
    const char* text = line.c_str();
    size_t cut = line.size();
    if (more && !whole) {
        const size_t b = line.find_last_of(" \t");
        cut = b == std::string::npos ? 0 : b;
        head_.assign(line, 0, cut);
        text = head_.c_str();
    }
    // The part split is the line's own start, so its first twelve characters are those read
    // (a cut before them leaves fewer, which no I4 prefix has).
    const bool headprefix = prefix && (text == line.c_str() || head_.size() >= 12);
    HklLine did = reindexread(text, headprefix, iv, bc.xmat, bc.hklcol, r_.layout, r_.fractions, res_, note_);
    if (did == HKL_FRACTIONAL && r_.fractions == HKL_ASK) {
        // Asked once: face indices are scaled to the same face, reflections left out; Enter
        // gives the answer that changes no data.
        const int a = ui().ask(hklfractionq(lineno_, note_).c_str(), "Transform HKL File", UI_BTN_YES_NO_CANCEL_DEFNO);
        if (a != UI_YES && a != UI_NO) {
            result_ = HKL_CANCELLED;
            return false;
        }
        r_.fractions = a == UI_YES ? HKL_FACES : HKL_REFLECTIONS;
        if (a == UI_YES) did = reindexread(text, headprefix, iv, bc.xmat, bc.hklcol, r_.layout, r_.fractions, res_, note_);
    }
    HklNamed* named = did == HKL_SCALED           ? &r_.scaled
                      : did == HKL_FRACTIONAL     ? &r_.fractional
                      : did == HKL_BEYOND         ? &r_.beyond
                      : did == HKL_NODENOMINATOR  ? &r_.nodenominator
                      : did == HKL_NOINDEX        ? &r_.noindex
                      : did == HKL_UNREADABLE     ? &r_.unreadable
                      : did == HKL_OUTOFCOLUMNS   ? &r_.outofcolumns
                                                  : nullptr;
    if (named) named->add(lineno_, note_);
    bool ok = true;
    if (!written(did)) {
        if (more && !reader_.restto(nullptr)) ok = false;
    } else {
        if (did != HKL_COPIED) ++n_;
        if (more && did == HKL_COPIED) res_ = line;   // a line copied is copied as it stands
        else if (more && !whole) res_.append(line, cut, std::string::npos);
        ok = copy(res_, more, ending);
    }
    if (!ok) result_ = HKL_WRITEFAILED;
    return ok;
}

// Lines read ahead at most to decide the layout (headings before the reflections included).
const size_t MAXAHEAD = 1000;

} // namespace

int reindexhkl(FILE* in, FILE* out, HklReport* rep)
{
    HklReport own;
    HklReport& r = rep ? *rep : own;
    std::unique_ptr<LineReader> reader(new (std::nothrow) LineReader(in));
    if (!reader) return HKL_READFAILED;
    // The layout is that of the file's first reflection lines, which are held until it is
    // known; a long line ends the look-ahead, since only its first part can be held.
    std::vector<std::string> ahead, endings;
    std::string line;
    bool more = false, lastmore = false, ended = false;
    HklLayoutScan scan(bc.hklcol);
    while (!scan.decided() && ahead.size() < MAXAHEAD) {
        if (!reader->next(line, more)) {
            ended = true;
            break;
        }
        scan.line(line.c_str());
        ahead.push_back(line);
        endings.push_back(reader->ending());
        if (more) {
            lastmore = true;
            break;
        }
    }
    r.layout = scan.layout();
    HklRun run(*reader, out, r);
    bool going = true;
    for (size_t i = 0; going && i < ahead.size(); ++i)
        going = run.line(ahead[i], lastmore && i + 1 == ahead.size(), endings[i].c_str());
    ahead.clear();
    if (going && !ended)
        while (going && reader->next(line, more)) going = run.line(line, more, reader->ending());
    if (run.result() == HKL_CANCELLED) return HKL_CANCELLED;
    if (ferror(in)) return HKL_READFAILED;
    if (run.result() == HKL_WRITEFAILED || fflush(out) != 0 || ferror(out)) return HKL_WRITEFAILED;
    return run.reindexed();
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
