// Fortran-format record reader: FORMAT parsing into a field table, the field converters and
// the conversion-list walker, all on the one unit.
#include "files/readfortran.h"

#include "framework/bounded.h"
#include "framework/textutil.h"   // xgets
#include "framework/ui.h"
#include "framework/regularfile.h"   // openregular

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

FortranUnit st{};

// Digit strings are collected into numbers no larger than this, so that no count, width or
// decimal overflows; such a repeat count is refused as too large for the field table.
const long DIGIT_CAP = 1000000;

void collect(long& v, char c)
{
    if (v < DIGIT_CAP) v = v * 10 + (c - '0');
}

// The FORMAT parser's state for the field in progress.
struct Pending {
    long repeat = 0;
    bool hasrepeat = false;
    long width = 0;
    long decimals = 0;
    bool indecimals = false;
    bool letter = false;   // a descriptor letter (or an unknown character) since the last field end
    int kind = FK_UNKNOWN;

    void clear()
    {
        repeat = width = decimals = 0;
        hasrepeat = indecimals = letter = false;
    }
};

bool append(int level, const FortranField& f, long times)
{
    if (times < 1) return true;
    if (times > FFIELD_MAX - st.nfields[level]) return false;
    for (long i = 0; i < times; ++i) st.field[level][st.nfields[level]++] = f;
    return true;
}

// Ends the field in progress at a "," or ")". A field end without a descriptor letter since
// the previous one stores nothing, so "),", ",," and a trailing "," add no field.
bool storefield(int level, Pending& p)
{
    bool ok = true;
    if (p.letter) {
        const long r = p.hasrepeat ? p.repeat : 1;
        if (p.kind == FK_SKIP) {
            ok = append(level, {FK_SKIP, static_cast<int>(r), 0}, r >= 1 ? 1 : 0);
        } else if (p.kind == FK_CHAR) {
            ok = append(level, {FK_CHAR, p.width > 0 ? static_cast<int>(p.width) : 1, 0}, r);
        } else if (p.kind == FK_UNKNOWN || p.width > 0) {
            ok = append(level, {p.kind, static_cast<int>(p.width), static_cast<int>(p.decimals)}, r);
        }
    }
    p.clear();
    return ok;
}

void skipfields()
{
    while (st.ixfield < st.nfields[0] && st.field[0][st.ixfield].kind == FK_SKIP) {
        st.icloc += st.field[0][st.ixfield].width;
        ++st.ixfield;
    }
}

// Moves to the next field past len columns and the skip fields that follow.
void advance(int len)
{
    ++st.ixfield;
    st.icloc += len;
    skipfields();
}

// The text of the current field: its columns cut short at the end of the record (and at a
// NUL, the empty rest of an internal record).
std::string fieldtext()
{
    std::string s;
    const FortranField& f = st.field[0][st.ixfield];
    for (int i = 0; i < f.width && st.icloc + i < st.lfstring; ++i) {
        const char c = st.fline[st.icloc + i];
        if (c == '\0') break;
        s.push_back(c);
    }
    return s;
}

// Digits of s from position i on as a whole number; i moves past them.
double digits(const std::string& s, size_t& i)
{
    double v = 0.0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) v = v * 10.0 + (s[i++] - '0');
    return v;
}

// A text with a written point: optional sign, digits, point, digits, optional exponent, after
// leading white space; the number ends at the first character that cannot continue it.
double decimalvalue(const std::string& s, bool& ok)
{
    size_t i = 0;
    while (i < s.size() && isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool anydigit = false;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) num.push_back(s[i++]), anydigit = true;
    if (i < s.size() && s[i] == '.') num.push_back(s[i++]);
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) num.push_back(s[i++]), anydigit = true;
    if (!anydigit) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) {
            num.append(s, i, j - i);
            while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) num.push_back(s[j++]);
        }
    }
    const double v = strtod(num.c_str(), nullptr);
    // An exponent too large for a double gives no usable number.
    if (!std::isfinite(v)) {
        ok = false;
        return 0.0;
    }
    return v;
}

void unknownchar(const char* format)
{
    const std::string msg = std::string("Unknown format character in string: \n") + format;
    ui().message(msg.c_str(), "Message");
}

void mismatch(const char* list)
{
    fprintf(stderr, "zreadfmt: the list \"%s\" does not match its arguments\n", list);
}

template <class T>
void storeint(const FmtArg& a, size_t i, long long v)
{
    const long long lo = static_cast<long long>(std::numeric_limits<T>::min());
    const long long hi = static_cast<long long>(std::numeric_limits<T>::max());
    static_cast<T*>(a.p)[i] = static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// Walks a conversion list over the targets; the number of conversions processed.
int readfmt(const char* list, const FmtArg* args, int nargs)
{
    int count = 0;
    int ai = 0;
    if (!list) return 0;
    for (const char* p = list; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        bool counted = false;
        if (*p == 'A') {
            counted = true;
            ++p;
        }
        if (*p == 'h' || *p == 'l' || *p == 'L') ++p;   // the storage follows the target's type
        const char kind = *p;
        if (kind == '\0') break;
        long long n = 1;
        if (counted) {
            if (ai >= nargs || args[ai].kind != FmtArg::COUNT) {
                mismatch(list);
                return count;
            }
            n = args[ai++].count;
        }
        // No record holds more fields than a level of the table.
        if (n < 0) n = 0;
        if (n > FFIELD_MAX) n = FFIELD_MAX;

        if (kind == 'd' || kind == 'i' || kind == 'c') {
            if (ai >= nargs) {
                mismatch(list);
                return count;
            }
            const FmtArg& a = args[ai++];
            const bool fits = kind == 'c' ? a.kind == FmtArg::TEXT
                                          : (a.kind == FmtArg::SHORT || a.kind == FmtArg::INT
                                             || a.kind == FmtArg::LONG || a.kind == FmtArg::LLONG);
            if (!fits) {
                mismatch(list);
                return count;
            }
            for (long long i = 0; i < n; ++i) {
                const long long v = rdfint();
                const size_t k = static_cast<size_t>(i);
                if (k >= a.n) continue;   // more values than the target holds: read and dropped
                switch (a.kind) {
                case FmtArg::SHORT: storeint<short>(a, k, v); break;
                case FmtArg::INT: storeint<int>(a, k, v); break;
                case FmtArg::LONG: storeint<long>(a, k, v); break;
                case FmtArg::LLONG: storeint<long long>(a, k, v); break;
                default: static_cast<char*>(a.p)[k] = static_cast<char>(v); break;
                }
            }
        } else if (kind == 'f') {
            if (ai >= nargs || (args[ai].kind != FmtArg::DOUBLE && args[ai].kind != FmtArg::LDOUBLE)) {
                mismatch(list);
                return count;
            }
            const FmtArg& a = args[ai++];
            for (long long i = 0; i < n; ++i) {
                const double v = rdfdbl();
                const size_t k = static_cast<size_t>(i);
                if (k >= a.n) continue;
                if (a.kind == FmtArg::DOUBLE) static_cast<double*>(a.p)[k] = v;
                else static_cast<long double*>(a.p)[k] = v;
            }
        } else if (kind == 's' || kind == 'S') {
            if (ai >= nargs || args[ai].kind != FmtArg::TEXT) {
                mismatch(list);
                return count;
            }
            const FmtArg& a = args[ai++];
            rdchar(static_cast<char*>(a.p), a.n);
        }
        // Any other kind letter counts as a conversion and reads nothing.
        ++count;
    }
    return count;
}

bool hasconversion(const char* list) { return list && strchr(list, '%'); }

}  // namespace

const FortranUnit& zunitstate() { return st; }

int doformat(const char* format)
{
    st.iferr = FERR_NONE;
    st.ixfield = 0;
    st.icloc = 0;
    for (int& n : st.nfields) n = 0;
    if (!format) format = "";

    const size_t len = strnlen(format, FREC_LEN);
    int level = 0;
    bool opened = false;
    bool closed = false;
    bool refused = false;
    long grouprepeat[FLEVEL_MAX] = {1, 1, 1, 1};
    Pending p;

    for (size_t i = 0; i < len && !closed && !refused; ++i) {
        const char c = format[i];
        if (isspace(static_cast<unsigned char>(c)) || c == '/') continue;
        if (c == '(') {
            if (!opened) {
                opened = true;
                p.clear();
                continue;
            }
            // A group opens after a field end (or at its start), at most four levels deep.
            if (p.letter || level + 1 >= FLEVEL_MAX) {
                refused = true;
                break;
            }
            ++level;
            st.nfields[level] = 0;
            grouprepeat[level] = p.hasrepeat ? p.repeat : 1;
            p.clear();
        } else if (c == ')') {
            if (!opened || !storefield(level, p)) {
                refused = true;
                break;
            }
            if (level == 0) {
                closed = true;
                break;
            }
            // The group's fields go into the enclosing level as often as its repeat count says.
            const int n = st.nfields[level];
            for (long r = 0; r < grouprepeat[level] && !refused; ++r)
                for (int k = 0; k < n; ++k)
                    if (!append(level - 1, st.field[level][k], 1)) {
                        refused = true;
                        break;
                    }
            st.nfields[level] = 0;
            --level;
        } else if (c == ',') {
            if (!storefield(level, p)) refused = true;
        } else if (isdigit(static_cast<unsigned char>(c))) {
            if (!p.letter) {
                collect(p.repeat, c);
                p.hasrepeat = true;
            } else if (p.indecimals) {
                collect(p.decimals, c);
            } else {
                collect(p.width, c);
            }
        } else if (c == '.') {
            if (p.letter) p.indecimals = true;
        } else if (isalpha(static_cast<unsigned char>(c)) && p.letter) {
            // Letters after the descriptor letter, up to the field's end, are ignored.
        } else {
            int kind = FK_UNKNOWN;
            switch (toupper(static_cast<unsigned char>(c))) {
            case 'A': kind = FK_CHAR; break;
            case 'I': kind = FK_INT; break;
            case 'F':
            case 'G': kind = FK_REAL; break;
            case 'E': kind = FK_EXP; break;
            case 'X': kind = FK_SKIP; break;
            default:
                unknownchar(format);
                st.iferr = FERR_FORMAT;
                break;
            }
            p.kind = kind;
            p.letter = true;
        }
    }

    // An unbalanced or oversized format, or one too deeply nested, gives no field at all rather
    // than a field table that does not describe it.
    if (refused || !closed) {
        for (int& n : st.nfields) n = 0;
        st.iferr = FERR_FORMAT;
        return 0;
    }
    skipfields();
    return st.nfields[0];
}

void rdchar(char* target, size_t size)
{
    if (!target || size == 0) return;
    if (st.icloc > st.lfstring) return;
    if (st.ixfield >= st.nfields[0]) {
        st.iferr = FERR_EMPTY;
        return;
    }
    if (st.field[0][st.ixfield].kind != FK_CHAR) {
        st.iferr = FERR_KIND;
        return;
    }
    const std::string s = fieldtext();
    copystr(target, size, s.c_str());
    advance(static_cast<int>(s.size()));
}

long long rdfint()
{
    if (st.icloc >= st.lfstring) return 0;
    if (st.ixfield >= st.nfields[0]) {
        st.iferr = FERR_EMPTY;
        return 0;
    }
    const FortranField& f = st.field[0][st.ixfield];
    if (f.kind != FK_INT) {
        st.iferr = FERR_KIND;
        advance(f.width);
        return 0;
    }
    std::string s = fieldtext();
    if (s.empty()) {
        st.iferr = FERR_EMPTY;
        return 0;
    }
    const int len = static_cast<int>(s.size());
    // Blanks inside or after the number are zeros, as the card readers of old read them.
    const size_t first = s.find_first_not_of(' ');
    if (first != std::string::npos)
        for (size_t i = first; i < s.size(); ++i)
            if (s[i] == ' ') s[i] = '0';
    size_t i = 0;
    while (i < s.size() && isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const int d = s[i] - '0';
        v = v > (LLONG_MAX - d) / 10 ? LLONG_MAX : v * 10 + d;
    }
    advance(len);
    return neg ? -v : v;
}

double rdfdbl()
{
    if (st.icloc >= st.lfstring) return 0.0;
    if (st.ixfield >= st.nfields[0]) {
        st.iferr = FERR_EMPTY;
        return 0.0;
    }
    const FortranField& f = st.field[0][st.ixfield];
    if (f.kind != FK_REAL) {
        st.iferr = FERR_KIND;
        advance(f.width);
        return 0.0;
    }
    const std::string s = fieldtext();
    const int len = static_cast<int>(s.size());
    double v = 0.0;
    if (s.find('.') != std::string::npos) {
        bool ok = true;
        v = decimalvalue(s, ok);
        if (!ok) st.iferr = FERR_EMPTY;
    } else {
        // Implied decimals: the last d characters are the fraction's digits.
        const int d = f.decimals;
        if (len < d + 1) {
            st.iferr = FERR_EMPTY;
            return 0.0;
        }
        const std::string whole = s.substr(0, static_cast<size_t>(len - d));
        const std::string frac = s.substr(static_cast<size_t>(len - d));
        size_t i = 0;
        while (i < whole.size() && isspace(static_cast<unsigned char>(whole[i]))) ++i;
        bool neg = false;
        if (i < whole.size() && (whole[i] == '+' || whole[i] == '-')) neg = whole[i++] == '-';
        v = digits(whole, i);
        double scale = 0.1;
        for (size_t k = 0; k < frac.size() && isdigit(static_cast<unsigned char>(frac[k])); ++k, scale /= 10.0)
            v += (frac[k] - '0') * scale;
        if (neg) v = -v;
    }
    advance(len);
    return v;
}

int zopen_unit(int, const char* path, const char*, const char*, const char*, int)
{
    if (st.unit1) fclose(st.unit1);
    st = FortranUnit{};
    // A path cut to fit would name another file.
    if (!path || strlen(path) >= FPATH_LEN) {
        st.iferr = FERR_OPEN;
        return -1;
    }
    char name[FPATH_LEN];
    copystr(name, path);
    st.unit1 = openregular(name, "r");
    if (!st.unit1) {
        st.iferr = FERR_OPEN;
        return -1;
    }
    return 1;
}

void zclose_unit(int, const char*)
{
    if (st.unit1) fclose(st.unit1);
    st.unit1 = nullptr;
}

int zreadf_args(int, const char* format, const char* list, const FmtArg* args, int nargs)
{
    char buf[FREC_LEN];
    if (!st.unit1 || !xgets(buf, FREC_LEN, st.unit1)) {
        st.iferr = FERR_EOF;
        return 0;
    }
    memcpy(st.fline, buf, FREC_LEN);
    st.fline[FREC_LEN - 1] = '\0';
    st.fline[FREC_LEN] = '\0';
    st.lfstring = static_cast<int>(strlen(st.fline));
    const int n = doformat(format);
    if (n == 0) {
        if (st.iferr == FERR_NONE) st.iferr = FERR_EMPTY;
        return 0;
    }
    if (!hasconversion(list)) return n;
    return readfmt(list, args, nargs);
}

int zreadfmt_args(int, const char* list, const FmtArg* args, int nargs) { return readfmt(list, args, nargs); }

int zird_seqbeg(const char* text, int length, const char* format)
{
    if (length < 0) length = 0;
    if (length > FREC_LEN) length = FREC_LEN;
    memset(st.fline, 0, sizeof st.fline);
    for (int i = 0; text && i < length && text[i]; ++i) st.fline[i] = text[i];
    st.lfstring = length;
    const int n = doformat(format);
    if (n == 0 && st.iferr == FERR_NONE) st.iferr = FERR_EMPTY;
    return n;
}

void zrewind(int)
{
    if (st.unit1) rewind(st.unit1);
}

int zuerr(int) { return st.iferr; }

FILE* zufp(int) { return st.unit1; }

void zsetfp(int, FILE* f) { st.unit1 = f; }
