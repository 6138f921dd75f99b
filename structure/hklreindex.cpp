// HKL file re-indexing with the transformation matrix.
#include "structure/hklreindex.h"

#include "files/exportframe.h"   // ExportFile
#include "framework/jobstate.h"
#include "framework/ui.h"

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
// file and a device such as /dev/zero never ends.
FILE* openinput(const char* path)
{
    FILE* f = fopen(path, "r");
    struct stat st;
    if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
        fclose(f);
        f = nullptr;
    }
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
    HklLeftOut left;
    if (reindexhkl(in, out.fp(), &left) == HKL_READFAILED) {
        say("Input file read failed");
        return false;
    }
    if (!out.finish()) return false;   // "File write failed" when a write or the close failed
    if (left.count > 0) {
        // Never written as another reflection: the user hears which ones are missing.
        const std::string text = std::to_string(left.count) +
                                 " reflection(s) have no integer indices in the new cell and were left out: " +
                                 left.first + (left.count > NAMED ? ", ..." : "");
        say(text.c_str());
    }
    return true;
}

} // namespace

bool reindex(const double* m, const double* hkl, int* out)
{
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = m[3 * i] * hkl[0] + m[3 * i + 1] * hkl[1] + m[3 * i + 2] * hkl[2];
    out[0] = out[1] = out[2] = 0;
    // All three indices are held to the limit: with h' zero, k' and l' could otherwise be
    // scaled without end.
    if (!(biggest(x) <= MAXINDEX)) return false;
    for (int round = 0; round < MAXSCALING; ++round) {
        int bad = -1;
        double f = 0.0;
        // The distance from the nearest integer: 30.99999998 is 31, not 30 and a fraction.
        for (int i = 0; i < 3 && bad < 0; ++i) {
            f = fabs(x[i] - nearbyint(x[i]));
            if (f > INTEGRAL) bad = i;
        }
        if (bad < 0) {
            for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(nearbyint(x[i]));
            return true;
        }
        for (double& v : x) v /= f;
        if (!(biggest(x) <= MAXINDEX)) return false;
    }
    return false;
}

HklLine reindexline(const char* line, const double* m, const int* cols, std::string& out)
{
    std::vector<std::string> fields;
    for (const char* p = line; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        const char* q = p;
        while (*q && *q != ' ' && *q != '\t') ++q;
        fields.emplace_back(p, q);
        p = q;
    }
    const int maxcol = std::max(cols[0], std::max(cols[1], cols[2]));
    double hkl[3];
    bool ok = cols[0] >= 1 && cols[1] >= 1 && cols[2] >= 1 && static_cast<int>(fields.size()) >= maxcol;
    for (int i = 0; i < 3 && ok; ++i) ok = isnumber(fields[cols[i] - 1], hkl[i]);
    if (!ok) {
        out = line;
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        return HKL_COPIED;
    }
    int nw[3];
    if (!reindex(m, hkl, nw)) {
        out = fields[cols[0] - 1] + " " + fields[cols[1] - 1] + " " + fields[cols[2] - 1];
        return HKL_NOINDEX;
    }
    out.clear();
    char num[16];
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
    return HKL_REINDEXED;
}

int reindexhkl(FILE* in, FILE* out, HklLeftOut* left)
{
    std::string line, head, res;
    int n = 0;
    long lineno = 0;
    bool written = true, more = false;
    std::unique_ptr<LineReader> reader(new (std::nothrow) LineReader(in));
    if (!reader) return HKL_READFAILED;
    while (written && reader->next(line, more)) {
        ++lineno;
        // A longer line is split into fields up to its last blank in the part read; the rest
        // from that blank on is copied as it stands.
        size_t cut = line.size();
        if (more) {
            const size_t b = line.find_last_of(" \t");
            cut = b == std::string::npos ? 0 : b;
        }
        head.assign(line, 0, cut);
        const HklLine did = reindexline(head.c_str(), bc.xmat, bc.hklcol, res);
        if (did == HKL_NOINDEX) {
            if (left) {
                if (left->count < NAMED) {
                    if (left->count) left->first += ", ";
                    left->first += "line " + std::to_string(lineno) + " (" + res + ")";
                }
                ++left->count;
            }
            if (more && !reader->restto(nullptr)) written = false;
            continue;
        }
        if (did == HKL_REINDEXED) ++n;
        if (more) {
            if (did == HKL_COPIED) res = line;   // a line copied is copied as it stands
            else {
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
