// Text and number utilities: line reader, scanners, trimming, file names, comparisons,
// time stamp and the limit warning.
#include "framework/textutil.h"

#include "framework/bounded.h"
#include "framework/ui.h"
#include "framework/wxgen.h"   // instdir, beep

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

char* xgets(char* buf, int n, FILE* f)
{
    if (!buf || n < 1) return nullptr;
    memset(buf, 0, static_cast<size_t>(n));
    if (n < 2 || !f) return nullptr;   // no room for a single character
    int len = 0;
    for (;;) {
        int c = getc(f);
        if (c == EOF) {
            if (len == 0) return nullptr;
            break;   // last line without an ending
        }
        if (c == '\n' || c == '\r') {
            // LF CR and CR LF are one ending; anything else belongs to the next line.
            int d = getc(f);
            if (d != EOF && d != (c == '\n' ? '\r' : '\n')) ungetc(d, f);
            break;
        }
        if (len == n - 1) {
            // Buffer full: hand back what fits; this character starts the next call.
            ungetc(c, f);
            return buf;
        }
        buf[len++] = static_cast<char>(c);
    }
    // A line of exactly n - 1 characters has no room for "\n" and is returned without it.
    if (len < n - 1) buf[len] = '\n';
    return buf;
}

namespace {

// One format piece taken apart: its conversion and the literal text after it.
struct Conv {
    bool ok = false;
    char conv = 0;        // d i u x X o, f F e E g G a A, s, c, [, n
    int width = -1;       // -1: none given
    std::string set;      // "[...]" of a scan-set conversion
    std::string literal;  // text after the conversion, to be matched in the input
};

Conv parsePiece(const std::string& piece)
{
    Conv c;
    size_t i = 1;   // past the '%'
    if (i < piece.size() && piece[i] == '*') return c;   // suppressed fields take no argument
    if (i < piece.size() && isdigit(static_cast<unsigned char>(piece[i]))) {
        int w = 0;
        while (i < piece.size() && isdigit(static_cast<unsigned char>(piece[i]))) {
            if (w < 100000) w = w * 10 + (piece[i] - '0');
            ++i;
        }
        if (w == 0) return c;
        c.width = w;
    }
    // The storage follows the argument's type, so length modifiers are only skipped.
    while (i < piece.size() && strchr("hlLqjzt", piece[i])) ++i;
    if (i >= piece.size()) return c;
    c.conv = piece[i];
    if (c.conv == '[') {
        size_t j = i + 1;
        if (j < piece.size() && piece[j] == '^') ++j;
        if (j < piece.size() && piece[j] == ']') ++j;
        while (j < piece.size() && piece[j] != ']') ++j;
        if (j >= piece.size()) return c;
        c.set = piece.substr(i, j - i + 1);
        i = j;
    } else if (!strchr("diuxXofFeEgGaAscn", c.conv)) {
        return c;
    }
    c.literal = piece.substr(i + 1);
    c.ok = true;
    return c;
}

// Input from a string; position counts the characters consumed.
class StrSource {
public:
    explicit StrSource(const char* s) : base_(s ? s : "") {}
    template <class T>
    int scan(const std::string& fmt, T* target, int& used)
    {
        used = -1;
        int r = target ? sscanf(base_ + pos_, fmt.c_str(), target, &used)
                       : sscanf(base_ + pos_, fmt.c_str(), &used);
        if (used > 0) pos_ += static_cast<size_t>(used);
        return r;
    }
    int peek() const { return base_[pos_] ? static_cast<unsigned char>(base_[pos_]) : EOF; }
    long consumed() const { return static_cast<long>(pos_); }

private:
    const char* base_;
    size_t pos_ = 0;
};

// Input from a file; consumed counts the characters this call has taken.
class FileSource {
public:
    explicit FileSource(FILE* f) : f_(f) {}
    template <class T>
    int scan(const std::string& fmt, T* target, int& used)
    {
        used = -1;
        int r = target ? fscanf(f_, fmt.c_str(), target, &used) : fscanf(f_, fmt.c_str(), &used);
        if (used > 0) total_ += used;
        return r;
    }
    int peek()
    {
        int c = getc(f_);
        if (c != EOF) ungetc(c, f_);
        return c;
    }
    long consumed() const { return total_; }

private:
    FILE* f_;
    long total_ = 0;
};

// Scans that store nothing but the "%n" count pass this.
int* const noTarget = nullptr;

void mismatch(const char* who, const std::string& piece)
{
    fprintf(stderr, "%s: the piece \"%s\" does not match its argument\n", who, piece.c_str());
}

template <class T>
void storeInt(const ScanArg& a, T v)
{
    switch (a.kind) {
    case ScanArg::INT:
        *static_cast<int*>(a.p) = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
        break;
    case ScanArg::LONG: *static_cast<long*>(a.p) = static_cast<long>(v); break;
    case ScanArg::UNSIGNED: *static_cast<unsigned*>(a.p) = static_cast<unsigned>(v); break;
    default: break;
    }
}

bool isIntKind(ScanArg::Kind k) { return k == ScanArg::INT || k == ScanArg::LONG || k == ScanArg::UNSIGNED; }

// Results of one piece.
enum PieceResult { P_FAIL, P_FIELD, P_FIELD_STOP, P_NOFIELD, P_MISMATCH };

// Skips the rest of a word that was cut to fit its buffer.
template <class Src>
void skipRest(Src& src, const std::string& skipfmt)
{
    int used = 0;
    src.scan(skipfmt, noTarget, used);
}

template <class Src>
bool matchLiteral(Src& src, const std::string& literal)
{
    if (literal.empty()) return true;
    int used = 0;
    src.scan(literal + "%n", noTarget, used);
    return used >= 0;
}

template <class Src>
PieceResult runPiece(Src& src, const std::string& piece, const ScanArg& a)
{
    Conv c = parsePiece(piece);
    if (!c.ok) return P_FAIL;
    int used = 0;
    int r = 0;
    const std::string w = c.width > 0 ? std::to_string(c.width) : std::string();

    if (c.conv == 'n') {
        if (!isIntKind(a.kind)) return P_MISMATCH;
        storeInt(a, src.consumed());
        return matchLiteral(src, c.literal) ? P_NOFIELD : P_FIELD_STOP;
    }
    if (strchr("di", c.conv)) {
        if (!isIntKind(a.kind)) return P_MISMATCH;
        long v = 0;
        r = src.scan("%" + w + "l" + c.conv + "%n", &v, used);
        if (r < 1) return P_FAIL;
        storeInt(a, v);
    } else if (strchr("uxXo", c.conv)) {
        if (!isIntKind(a.kind)) return P_MISMATCH;
        unsigned long v = 0;
        r = src.scan("%" + w + "l" + c.conv + "%n", &v, used);
        if (r < 1) return P_FAIL;
        if (a.kind == ScanArg::UNSIGNED) *static_cast<unsigned*>(a.p) = static_cast<unsigned>(v);
        else storeInt(a, v > static_cast<unsigned long>(LONG_MAX) ? LONG_MAX : static_cast<long>(v));
    } else if (strchr("fFeEgGaA", c.conv)) {
        if (a.kind != ScanArg::DOUBLE) return P_MISMATCH;
        double v = 0;
        r = src.scan("%" + w + "l" + c.conv + "%n", &v, used);
        if (r < 1) return P_FAIL;
        *static_cast<double*>(a.p) = v;
    } else if (c.conv == 'c') {
        if (a.kind != ScanArg::TEXT || a.size < 1) return P_MISMATCH;
        int want = c.width > 0 ? c.width : 1;
        int fit = want > static_cast<int>(a.size) ? static_cast<int>(a.size) : want;
        r = src.scan("%" + std::to_string(fit) + "c%n", static_cast<char*>(a.p), used);
        if (r < 1) return P_FAIL;
        if (want > fit) skipRest(src, "%*" + std::to_string(want - fit) + "c%n");
    } else {   // 's' and '['
        if (a.kind != ScanArg::TEXT || a.size < 2) return P_MISMATCH;
        const int limit = a.size - 1 > 100000 ? 100000 : static_cast<int>(a.size - 1);
        const bool cut = c.width < 0 || c.width > limit;
        const int fit = cut ? limit : c.width;
        const std::string conv = c.conv == 's' ? std::string("s") : c.set;
        char* buf = static_cast<char*>(a.p);
        r = src.scan("%" + std::to_string(fit) + conv + "%n", buf, used);
        if (r < 1) return P_FAIL;
        // A word longer than the buffer is cut; its rest is skipped so the fields stay in step.
        if (cut && strnlen(buf, a.size) == static_cast<size_t>(limit)) {
            if (c.conv == '[') skipRest(src, "%*" + c.set + "%n");
            else if (src.peek() != EOF && !isspace(src.peek())) skipRest(src, "%*s%n");
        }
    }
    return matchLiteral(src, c.literal) ? P_FIELD : P_FIELD_STOP;
}

template <class Src>
int scanPieces(Src& src, const std::vector<std::string>& pieces, const ScanArg* args, int nargs,
               const char* who, bool* failedFirst)
{
    int count = 0;
    int ai = 0;
    *failedFirst = false;
    bool any = false;
    for (const std::string& piece : pieces) {
        if (ai >= nargs) break;
        PieceResult r = runPiece(src, piece, args[ai++]);
        if (r == P_MISMATCH) mismatch(who, piece);
        if (r == P_FAIL || r == P_MISMATCH) {
            if (!any) *failedFirst = true;
            break;
        }
        any = true;
        if (r == P_NOFIELD) continue;
        ++count;
        if (r == P_FIELD_STOP) break;
    }
    return count;
}

}  // namespace

int mysscanf_args(const char* input, const char* format, const ScanArg* args, int nargs)
{
    // Pieces are cut at blanks, tabs, line ends and '%', and each gets its '%' back.
    std::vector<std::string> pieces;
    std::string cur;
    for (const char* p = format ? format : ""; ; ++p) {
        if (*p == '\0' || strchr(" %\t\r\n", *p)) {
            if (!cur.empty()) pieces.push_back("%" + cur);
            cur.clear();
            if (*p == '\0') break;
        } else {
            cur += *p;
        }
    }
    StrSource src(input);
    bool failedFirst = false;
    return scanPieces(src, pieces, args, nargs, "mysscanf", &failedFirst);
}

int myfscanf_args(FILE* f, const char* format, const ScanArg* args, int nargs)
{
    // Pieces are cut at '%' only; their leading white space goes, their trailing text stays.
    std::vector<std::string> pieces;
    std::string all = format ? format : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('%', start);
        if (end == std::string::npos) end = all.size();
        std::string piece = all.substr(start, end - start);
        size_t k = 0;
        while (k < piece.size() && isspace(static_cast<unsigned char>(piece[k]))) ++k;
        piece.erase(0, k);
        if (!piece.empty()) pieces.push_back("%" + piece);
        start = end + 1;
    }
    if (!f) return pieces.empty() ? 0 : -1;
    FileSource src(f);
    bool failedFirst = false;
    int n = scanPieces(src, pieces, args, nargs, "myfscanf", &failedFirst);
    return failedFirst ? -1 : n;
}

void trim(char* s, bool leading, bool trailing, bool all, int max)
{
    if (!s || !*s) return;
    const size_t lim = max > 0 ? static_cast<size_t>(max) : 64;
    size_t len = strnlen(s, lim);
    if (len >= lim) return;   // the text goes on past the window: leave it whole
    if (leading || all) {
        size_t w = 0;
        bool lead = true;
        for (size_t r = 0; r < len; ++r) {
            if (isspace(static_cast<unsigned char>(s[r])) && (all || lead)) continue;
            lead = false;
            s[w++] = s[r];
        }
        s[w] = '\0';
        len = w;
    }
    if (trailing)
        while (len > 0 && isspace(static_cast<unsigned char>(s[len - 1]))) s[--len] = '\0';
}

char* addext(char* dst, size_t size, const char* name, const char* ext)
{
    if (!dst || size == 0) return dst;
    std::string s = name ? name : "";   // a copy, so dst may be name itself
    const std::string e = ext ? ext : "";
    size_t b = 0;
    while (b < s.size() && isspace(static_cast<unsigned char>(s[b]))) ++b;
    s.erase(0, b);
    while (!s.empty() && isspace(static_cast<unsigned char>(s.back()))) s.pop_back();

    // The extension is looked for in the file-name part only; a dot starting it is no extension.
    auto separator = [](char ch) { return ch == '/' || ch == '\\' || ch == ':'; };
    for (size_t i = s.size(); i-- > 1;) {
        if (separator(s[i])) break;
        if (s[i] == '.') {
            if (!separator(s[i - 1])) s.erase(i);
            break;
        }
    }
    // Cut the name, not the extension, when both do not fit.
    const size_t room = size - 1;
    if (e.size() >= room) {
        s.clear();
    } else if (s.size() + e.size() > room) {
        s.resize(room - e.size());
    }
    s += e;
    copystr(dst, size, s.c_str());
    return dst;
}

char* makerootpath(char* dst, size_t size, const char* name)
{
    if (!dst || size == 0) return dst;
    copystr(dst, size, wxgen.instdir);
    appendstr(dst, size, "/");
    appendstr(dst, size, name);
    return dst;
}

int strnicmp(const char* a, const char* b, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        int ca = tolower(static_cast<unsigned char>(a[i]));
        int cb = tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int stricmp(const char* a, const char* b)
{
    for (size_t i = 0;; ++i) {
        int ca = tolower(static_cast<unsigned char>(a[i]));
        int cb = tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

namespace {
void stamp(char* dst, size_t size, const char* form, const char* fallback, const struct tm& lt)
{
    if (!dst || size == 0) return;
    if (strftime(dst, size, form, &lt) == 0 && strftime(dst, size, fallback, &lt) == 0) dst[0] = '\0';
}
}  // namespace

char* timeanddate(char* time, size_t timesize, char* date, size_t datesize)
{
    time_t now = ::time(nullptr);
    struct tm lt;
    localtime_r(&now, &lt);
    stamp(time, timesize, "%X", "%H:%M:%S", lt);
    stamp(date, datesize, "%x", "%m/%d/%y", lt);
    return date;
}

void toomany(int count, const char* what)
{
    char text[320];
    snprintf(text, sizeof text, "Limit reached for %s: %d", what ? what : "", count);
    if (wxgen.beep) ui().bell();
    ui().message(text, "Warning");
}
