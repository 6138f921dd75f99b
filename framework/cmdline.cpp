// The command-line file: joining the arguments, trimming, and the extension that decides.
#include "framework/cmdline.h"

#include "framework/bounded.h"

#include <cctype>
#include <cstring>
#include <string>

// Joins the arguments into one trimmed path with an upper-cased tail of up to four characters,
// sorts files by that tail, and makes a relative path absolute. cmdlinepath comes first:
// cmdlinekind compares the tail it stored exactly, without changing case, and cmdabspath rewrites
// its path buffer in place. Nothing is kept between calls.
bool cmdlinepath(int argc, const char* const* argv, char* path, size_t size, char* ext, size_t extsize)
{
    if (path && size) path[0] = '\0';
    if (ext && extsize) ext[0] = '\0';
    if (!path || size < 2 || !ext || extsize == 0 || argc < 2 || !argv) return false;

    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i] ? argv[i] : "";
    }
    // Trim first, so that blanks around the path do not count against its length.
    size_t b = 0;
    while (b < joined.size() && isspace(static_cast<unsigned char>(joined[b]))) ++b;
    size_t e = joined.size();
    while (e > b && isspace(static_cast<unsigned char>(joined[e - 1]))) --e;
    joined = joined.substr(b, e - b);
    // A length equal to size is refused too, as the terminating zero needs a byte: size 256 takes
    // at most 255 characters.
    if (joined.empty() || joined.size() >= size) return false;
    copystr(path, size, joined.c_str());

    const size_t len = strlen(path);
    // For "a.vlx" the tail starts at index 1 and ends up as ".VLX"; "ab" is taken whole.
    const char* tail = len >= 4 ? path + len - 4 : path;
    copystr(ext, extsize, tail);
    for (char* p = ext; *p; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    return true;
}

CmdKind cmdlinekind(const char* ext, const char* natext, const char* lstext)
{
    if (!ext || !*ext) return CMD_NONE;
    if (natext && strcmp(ext, natext) == 0) return CMD_NATIVE;
    if (lstext && strcmp(ext, lstext) == 0) return CMD_TEXT;
    return CMD_IMPORT;
}

bool cmdabspath(const char* cwd, char* path, size_t size)
{
    if (!path || !*path || path[0] == '/' || !cwd || !*cwd) return true;
    const char* rel = path;
    while (rel[0] == '.' && rel[1] == '/') rel += 2;   // "./name" is name in cwd
    // rel points into path, so the result is built apart before path is overwritten.
    std::string joined = cwd;
    if (joined.back() != '/') joined += '/';
    joined += rel;
    if (joined.size() >= size) return false;
    copystr(path, size, joined.c_str());
    return true;
}

const char* cmdfilename(const char* path)
{
    if (!path) return "";
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}
