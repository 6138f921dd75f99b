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
        // The import file is read by one thread only: no stream lock per character.
        const int c = getc_unlocked(f);
        if (c == EOF) return !line.empty();
        if (c == '\n' || c == '\r') {
            const int d = getc_unlocked(f);
            if (d != EOF && d != (c == '\n' ? '\r' : '\n')) ungetc(d, f);
            return true;
        }
        if (line.size() >= IMPMAXLINE) {
            // No structure file has such a line; an endless one would fill the memory.
            char msg[128];
            snprintf(msg, sizeof msg, "a line of the import file is longer than %d characters",
                     static_cast<int>(IMPMAXLINE));
            impfail(msg);
            line.clear();
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
}
