// Numbers formatted without a negative zero.
#include "framework/nozero.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>

// Formats printf-style text so that a finite value rounding to zero loses its minus sign.
// formatnum and snprintfnum hand their arguments to vformatnum, which prints the whole text once
// and returns it unless a cheap scan suspects a negative zero. Only then does walk go through the
// format again, one conversion at a time, with floatpiece testing each floating result through
// negativezero and printing it again as 0 where needed. Each pass over the arguments needs its own
// copy of the list.
bool negativezero(const char* text, size_t n)
{
    bool minus = false;
    for (size_t i = 0; i < n && text[i]; ++i) {
        if (text[i] >= '1' && text[i] <= '9') return false;
        if (text[i] == '-' && !minus) minus = true;
    }
    return minus;
}

namespace {

// The length modifier of a conversion, which decides the type walk must read from the argument
// list.
enum class Length { none, hh, h, l, ll, z, j, t, L };

// One conversion spec (at most 63 characters: flags, width, precision, length, conversion)
// formatted with its star arguments and value, appended to out.
template <class T>
void piece(std::string& out, const char* spec, const int* stars, int nstars, T v)
{
    char buf[256];
    int n = 0;
    // The call must pass exactly as many ints before the value as the spec has stars, hence the
    // three forms.
    if (nstars == 0) n = snprintf(buf, sizeof buf, spec, v);
    else if (nstars == 1) n = snprintf(buf, sizeof buf, spec, stars[0], v);
    else n = snprintf(buf, sizeof buf, spec, stars[0], stars[1], v);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    // The extra byte takes the terminator snprintf writes; the resize below drops it again.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    if (nstars == 0) snprintf(&big[0], big.size(), spec, v);
    else if (nstars == 1) snprintf(&big[0], big.size(), spec, stars[0], v);
    else snprintf(&big[0], big.size(), spec, stars[0], stars[1], v);
    big.resize(static_cast<size_t>(n));
    out += big;
}

// A floating conversion: a finite value that prints as a negative zero is printed as 0.
template <class T>
void floatpiece(std::string& out, const char* spec, const int* stars, int nstars, T v)
{
    // Remembers where this number begins, so that the test sees only its text and not what was
    // written before it.
    const size_t at = out.size();
    piece(out, spec, stars, nstars, v);
    if (!std::isfinite(static_cast<double>(v)) || !negativezero(out.c_str() + at, out.size() - at)) return;
    // Printing 0 with the same spec and stars keeps width and flags: "%8.3f" of -0.0001 first
    // gives "  -0.000", then "   0.000". Just deleting the minus would leave the field one
    // character short.
    out.resize(at);
    piece(out, spec, stars, nstars, static_cast<T>(0));
}

// The slow path: the format walked conversion by conversion.
std::string walk(const char* format, va_list ap)
{
    std::string out;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* q = strchr(p, '%');
            const size_t n = q ? static_cast<size_t>(q - p) : strlen(p);
            // Literal text is copied untouched, so a "-0" written in the format itself stays.
            out.append(p, n);
            p += n;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Stars are stored in the order printf takes them, width before precision. With "%8.*f"
        // the precision is the only one and lands in stars[0].
        int stars[2] = {0, 0};
        int nstars = 0;
        while (*p && strchr("-+ #0'", *p)) ++p;
        if (*p == '*') {
            stars[nstars++] = va_arg(ap, int);
            ++p;
        } else {
            while (isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                stars[nstars++] = va_arg(ap, int);
                ++p;
            } else {
                while (isdigit(static_cast<unsigned char>(*p))) ++p;
            }
        }
        Length len = Length::none;
        if (p[0] == 'h' && p[1] == 'h') len = Length::hh, p += 2;
        else if (p[0] == 'l' && p[1] == 'l') len = Length::ll, p += 2;
        else if (*p == 'h') len = Length::h, ++p;
        else if (*p == 'l') len = Length::l, ++p;
        else if (*p == 'z') len = Length::z, ++p;
        else if (*p == 'j') len = Length::j, ++p;
        else if (*p == 't') len = Length::t, ++p;
        else if (*p == 'L') len = Length::L, ++p;
        const char conv = *p;
        // The format ended inside a conversion: the rest is copied as written and no value is
        // read.
        if (!conv) {
            out += start;
            break;
        }
        ++p;
        char spec[64];
        const size_t speclen = static_cast<size_t>(p - start);
        if (speclen >= sizeof spec) {
            out.append(start, speclen);   // no conversion of ours is that long
            continue;
        }
        memcpy(spec, start, speclen);
        spec[speclen] = '\0';
        // The type read here must match what the caller passed after promotion, or this value and
        // those after it come out wrong. char and short arrive as int, so h and hh share the int
        // branch, and the modifier kept in spec narrows the value again.
        switch (conv) {
        case 'd':
        case 'i':
            if (len == Length::l) piece(out, spec, stars, nstars, va_arg(ap, long));
            else if (len == Length::ll) piece(out, spec, stars, nstars, va_arg(ap, long long));
            else if (len == Length::z) piece(out, spec, stars, nstars, va_arg(ap, ptrdiff_t));
            else if (len == Length::j) piece(out, spec, stars, nstars, va_arg(ap, intmax_t));
            else if (len == Length::t) piece(out, spec, stars, nstars, va_arg(ap, ptrdiff_t));
            else piece(out, spec, stars, nstars, va_arg(ap, int));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (len == Length::l) piece(out, spec, stars, nstars, va_arg(ap, unsigned long));
            else if (len == Length::ll) piece(out, spec, stars, nstars, va_arg(ap, unsigned long long));
            else if (len == Length::z) piece(out, spec, stars, nstars, va_arg(ap, size_t));
            else if (len == Length::j) piece(out, spec, stars, nstars, va_arg(ap, uintmax_t));
            else if (len == Length::t) piece(out, spec, stars, nstars, va_arg(ap, size_t));
            else piece(out, spec, stars, nstars, va_arg(ap, unsigned));
            break;
        case 'c': piece(out, spec, stars, nstars, va_arg(ap, int)); break;
        case 's': piece(out, spec, stars, nstars, va_arg(ap, const char*)); break;
        case 'p': piece(out, spec, stars, nstars, va_arg(ap, void*)); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A float argument arrives as double, so only L needs a type of its own.
            if (len == Length::L) floatpiece(out, spec, stars, nstars, va_arg(ap, long double));
            else floatpiece(out, spec, stars, nstars, va_arg(ap, double));
            break;
        default: out.append(spec, speclen); break;   // none of ours: left as written
        }
    }
    return out;
}

// Whether a text may hold a negative zero: a '-' followed by zeros and points that no digit 1
// to 9 follows ("-0.000000", "-0", "-0.0e+00"; not "-0.001128" or "-0.5"). The common case,
// a line of ordinary numbers, is settled by this scan alone.
bool mayholdnegativezero(const char* s, size_t n)
{
    for (size_t i = 0; i + 1 < n; ++i) {
        if (s[i] != '-' || (s[i + 1] != '0' && s[i + 1] != '.')) continue;
        size_t j = i + 1;
        bool zero = false;
        while (j < n && (s[j] == '0' || s[j] == '.')) zero |= s[j++] == '0';
        // The run of zeros and points must hold a zero and not lead into a digit 1 to 9: "-0.001"
        // stops at the 1 and passes as ordinary. A false alarm such as "A-0" costs only the slow
        // path, since walk judges each number by itself.
        if (zero && (j == n || s[j] < '1' || s[j] > '9')) return true;
    }
    return false;
}

}  // namespace

std::string vformatnum(const char* format, va_list ap)
{
    char buf[1024];
    va_list copy;
    // vsnprintf uses up the list it is given, so it gets a copy and ap stays fresh for the later
    // passes.
    va_copy(copy, ap);
    const int n = vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // A length equal to the buffer size already means a cut text, as the terminator needs a byte:
    // 1023 characters fit, 1024 do not.
    if (static_cast<size_t>(n) < sizeof buf && !mayholdnegativezero(buf, static_cast<size_t>(n)))
        return std::string(buf, static_cast<size_t>(n));
    if (static_cast<size_t>(n) >= sizeof buf) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        va_copy(copy, ap);
        vsnprintf(&big[0], big.size(), format, copy);
        va_end(copy);
        big.resize(static_cast<size_t>(n));
        if (!mayholdnegativezero(big.data(), big.size())) return big;
    }
    // Reached by short and long texts alike once the scan has found a suspect.
    va_copy(copy, ap);
    std::string out = walk(format, copy);
    va_end(copy);
    return out;
}

std::string formatnum(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::string s = vformatnum(format, ap);
    va_end(ap);
    return s;
}

int snprintfnum(char* text, size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    const std::string s = vformatnum(format, ap);
    va_end(ap);
    // With size 0 nothing is written to text, and size - 1 below cannot wrap round.
    if (size > 0) {
        const size_t n = s.size() < size - 1 ? s.size() : size - 1;
        memcpy(text, s.data(), n);
        text[n] = '\0';
    }
    // The uncut length lets a caller detect a cut: "12345" into 4 bytes stores "123" and returns
    // 5.
    return static_cast<int>(s.size());
}
