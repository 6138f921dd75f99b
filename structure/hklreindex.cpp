// HKL file re-indexing with the transformation matrix.
#include "structure/hklreindex.h"

#include "framework/jobstate.h"
#include "framework/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Reads one line ending in LF, CR or CR LF, of any length, without its ending.
bool readline(FILE* f, std::string& line)
{
    line.clear();
    int c = fgetc(f);
    if (c == EOF) return false;
    while (c != EOF && c != '\n' && c != '\r') {
        line.push_back(static_cast<char>(c));
        c = fgetc(f);
    }
    if (c == '\r') {
        const int d = fgetc(f);
        if (d != '\n' && d != EOF) ungetc(d, f);
    }
    return true;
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
    while (readline(in, line)) {
        if (reindexline(line.c_str(), bc.xmat, bc.hklcol, res)) ++n;
        fputs(res.c_str(), out);
        fputc('\n', out);
    }
    return n;
}

bool reindexhklfiles(const char* inpath, const char* outpath)
{
    FILE* in = fopen(inpath, "r");
    if (!in) {
        ui().message("Input file open failed", "Message");
        return false;
    }
    FILE* out = fopen(outpath, "w");
    if (!out) {
        fclose(in);
        ui().message("File open failed", "Message");
        return false;
    }
    reindexhkl(in, out);
    fclose(in);
    fclose(out);
    return true;
}

bool dohklreindex(HklFileChooser choose)
{
    char title[32], ext[8], type[16];
    char in[256] = "", out[256] = "";
    snprintf(title, sizeof title, "%s", "Input HKL File");
    snprintf(ext, sizeof ext, "%s", "hkl");
    snprintf(type, sizeof type, "%s", "HKL Files");
    if (!choose(0, title, ext, type, in)) return false;
    FILE* fi = fopen(in, "r");
    if (!fi) {
        ui().message("Input file open failed", "Message");
        return false;
    }
    snprintf(title, sizeof title, "%s", "Output HKL File");
    if (!choose(1, title, ext, type, out)) {
        fclose(fi);
        return false;
    }
    FILE* fo = fopen(out, "w");
    if (!fo) {
        fclose(fi);
        ui().message("File open failed", "Message");
        return false;
    }
    reindexhkl(fi, fo);
    fclose(fi);
    fclose(fo);
    return true;
}
