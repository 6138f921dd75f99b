// Line readers of the import file.
#include "files/importline.h"

#include "files/importback.h"     // limpfile
#include "framework/textutil.h"   // xgets

bool getline(char* buffer)
{
    if (!buffer) return false;
    for (;;) {
        if (!xgets(buffer, IMPLINELEN, limpfile)) return false;
        if (buffer[0] == '!') continue;
        for (const char* p = buffer; *p && *p != '\n'; ++p)
            if (*p != ' ') return true;
    }
}

bool readwhole(FILE* f, std::string& line)
{
    line.clear();
    if (!f) return false;
    for (;;) {
        const int c = getc(f);
        if (c == EOF) return !line.empty();
        if (c == '\n' || c == '\r') {
            const int d = getc(f);
            if (d != EOF && d != (c == '\n' ? '\r' : '\n')) ungetc(d, f);
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}
