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

// The longest line the file holds: a longer one is cut there.
const size_t MAXLINE = 127;

// Lines of a file read in blocks: each line's first MAXLINE characters are kept and the rest
// passes through the block without being held, so a line of any length costs no more memory
// than that and is skipped at the speed of the disk. Lines end in LF, CR or CR LF.
class LineReader {
public:
    explicit LineReader(FILE* f) : f_(f) {}
    // The next line without its ending; false at the end of the file or on a read error.
    bool next(std::string& line)
    {
        line.clear();
        if (!fill()) return false;
        for (;;) {
            while (pos_ < end_) {
                if (line.size() >= MAXLINE && !skiptoend()) break;
                const char c = buf_[pos_++];
                if (c == '\n') return true;
                if (c == '\r') {
                    // A CR LF is one line end.
                    if (fill() && buf_[pos_] == '\n') ++pos_;
                    return true;
                }
                if (line.size() < MAXLINE) line.push_back(c);
            }
            if (!fill()) return true;   // a last line without its end
        }
    }

private:
    // Moves to the next line end in the block; false when the block holds none.
    bool skiptoend()
    {
        const char* from = buf_ + pos_;
        const char* lf = static_cast<const char*>(memchr(from, '\n', end_ - pos_));
        const char* cr = static_cast<const char*>(memchr(from, '\r', (lf ? lf : buf_ + end_) - from));
        const char* stop = cr ? cr : lf;
        pos_ = stop ? static_cast<size_t>(stop - buf_) : end_;
        return stop != nullptr;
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
    if (reindexhkl(in, out.fp()) == HKL_READFAILED) {
        say("Input file read failed");
        return false;
    }
    return out.finish();   // "File write failed" when a write or the close failed
}

} // namespace

void reindex(const double* m, const double* hkl, int* out)
{
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = m[3 * i] * hkl[0] + m[3 * i + 1] * hkl[1] + m[3 * i + 2] * hkl[2];
    out[0] = out[1] = out[2] = 0;
    // All three indices are held to the limit: with h' zero, k' and l' could otherwise be
    // scaled without end.
    if (biggest(x) > MAXINDEX) return;
    for (int round = 0; round < MAXSCALING; ++round) {
        int bad = -1;
        double f = 0.0;
        for (int i = 0; i < 3 && bad < 0; ++i) {
            f = fabs(x[i] - trunc(x[i]));
            if (f > INTEGRAL) bad = i;
        }
        if (bad < 0) {
            for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(x[i] >= 0 ? trunc(x[i] + 0.5) : trunc(x[i] - 0.5));
            return;
        }
        for (double& v : x) v /= f;
        if (biggest(x) > MAXINDEX) return;
    }
}

bool reindexline(const char* line, const double* m, const int* cols, std::string& out)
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
        return false;
    }
    int nw[3];
    reindex(m, hkl, nw);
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
    return true;
}

int reindexhkl(FILE* in, FILE* out)
{
    std::string line, res;
    int n = 0;
    bool written = true;
    std::unique_ptr<LineReader> reader(new (std::nothrow) LineReader(in));
    if (!reader) return HKL_READFAILED;
    while (reader->next(line)) {
        if (reindexline(line.c_str(), bc.xmat, bc.hklcol, res)) ++n;
        written = fputs(res.c_str(), out) >= 0 && fputc('\n', out) != EOF;
        if (!written) break;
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
