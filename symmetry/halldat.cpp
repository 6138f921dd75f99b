// The HALL.DAT settings list: reading it, cutting a line into its columns, preselecting the
// line of a number text.
#include "symmetry/halldat.h"

#include "framework/bounded.h"
#include "framework/textutil.h"   // makerootpath, trim
#include "framework/wxgen.h"      // WXGEN_PATHLEN
#include "framework/regularfile.h"   // openregular

#include <cstdio>
#include <cstring>

const char* const HALLDAT_HEADER = " Number   Hermann-Maughin     Hall";

namespace {

// Copies characters first..last (inclusive, counted from 0) of line into dst, trimmed.
void column(const char* line, size_t len, size_t first, size_t last, char* dst, size_t size)
{
    dst[0] = '\0';
    if (first >= len || size < 2) return;
    size_t n = (last < len ? last + 1 : len) - first;
    if (n > size - 1) n = size - 1;
    memcpy(dst, line + first, n);
    dst[n] = '\0';
    trim(dst, true, true, false, static_cast<int>(size));
}

}  // namespace

bool readhalldatfile(const char* path, std::vector<std::string>& lines)
{
    lines.clear();
    FILE* f = path ? openregular(path, "r") : nullptr;
    if (!f) return false;
    // Lines end in LF, CR, CR LF or LF CR; only the first HALLDAT_LINELEN characters of a
    // line are kept, however long it is.
    std::string line;
    bool open = false;   // a line has begun
    int c;
    while ((c = getc(f)) != EOF) {
        if (c == '\n' || c == '\r') {
            const int next = getc(f);
            if (next != EOF && !((c == '\n' && next == '\r') || (c == '\r' && next == '\n'))) ungetc(next, f);
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (line.size() < HALLDAT_LINELEN) line.push_back(static_cast<char>(c));
    }
    if (open) lines.push_back(line);
    fclose(f);
    return true;
}

bool readhalldat(std::vector<std::string>& lines)
{
    char path[WXGEN_PATHLEN + 16];
    makerootpath(path, "HALL.DAT");
    return readhalldatfile(path, lines);
}

void hallcolumns(const char* line, HallColumns& out)
{
    const char* s = line ? line : "";
    const size_t len = strlen(s);
    column(s, len, 3, 10, out.num, sizeof out.num);
    column(s, len, 14, 26, out.hm, sizeof out.hm);
    column(s, len, 28, 45, out.hall, sizeof out.hall);
}

int hallpreselect(const std::vector<std::string>& lines, const char* numtxt)
{
    if (!numtxt || !numtxt[0]) return -1;
    const size_t n = strlen(numtxt);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        size_t p = 3;
        while (p < l.size() && l[p] == ' ') ++p;
        if (p < l.size() && l.compare(p, n, numtxt) == 0) return static_cast<int>(i);
    }
    return -1;
}
