// Fixed-point and integer formatting with printf's results (see fixfmt.h). std::to_chars gives
// exactly what printf gives in the "C" locale for the same conversion and precision; only the
// padding to the field width is added here.
#include "framework/fixfmt.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Right-justifies text of length n in width, copies it into out within size; returns the full
// length.
int place(char* out, size_t size, const char* text, int n, int width)
{
    const int pad = width > n ? width - n : 0;
    const int total = pad + n;
    if (size == 0 || !out) return total;
    size_t k = 0;
    for (int i = 0; i < pad && k + 1 < size; ++i) out[k++] = ' ';
    for (int i = 0; i < n && k + 1 < size; ++i) out[k++] = text[i];
    out[k] = '\0';
    return total;
}

}  // namespace

int fmtfixed(char* out, size_t size, double x, int width, int prec)
{
    char buf[400];   // "%.9f" of the largest double: 309 digits, the point and 9 decimals
    if (prec >= 0 && prec <= 9 && std::isfinite(x)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, prec);
        if (r.ec == std::errc()) return place(out, size, buf, static_cast<int>(r.ptr - buf), width);
    }
    // Infinities, NaN and other precisions as printf itself writes them.
    return snprintf(out, size, "%*.*f", width, prec, x);
}

int fmtint(char* out, size_t size, long v, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return place(out, size, buf, static_cast<int>(r.ptr - buf), width);
}

void putfixed(std::string& out, double x, int width, int prec)
{
    char buf[512];
    const int n = fmtfixed(buf, sizeof buf, x, width, prec);
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    // Wider than the buffer (a width of hundreds): printf's own characters, at their length.
    if (n > 0) {
        std::string wide(static_cast<size_t>(n) + 1, '\0');
        snprintf(&wide[0], wide.size(), "%*.*f", width, prec, x);
        out.append(wide.c_str(), static_cast<size_t>(n));
    }
}

void putint(std::string& out, long v, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const size_t n = static_cast<size_t>(r.ptr - buf);
    if (width > 0 && static_cast<size_t>(width) > n) out.append(static_cast<size_t>(width) - n, ' ');
    out.append(buf, n);
}

void puttext(std::string& out, const char* s, size_t maxlen, int width, bool left)
{
    size_t n = 0;
    while (n < maxlen && s[n]) ++n;
    const size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
    if (!left) out.append(pad, ' ');
    out.append(s, n);
    if (left) out.append(pad, ' ');
}

NumFormat::NumFormat(const char* format) : format_(format ? format : "")
{
    // Blanks, then '%', a width without flags (no leading 0), '.', a precision and 'f'.
    const char* p = format_.c_str();
    int blanks = 0;
    while (*p == ' ') ++p, ++blanks;
    if (*p++ != '%') return;
    if (*p == '0') return;
    int width = 0, prec = 0, digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 3) width = width * 10 + (*p++ - '0'), ++digits;
    if (*p++ != '.') return;
    digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 2) prec = prec * 10 + (*p++ - '0'), ++digits;
    if (*p++ != 'f' || *p != '\0') return;
    plain_ = true;
    blank_ = blanks;
    width_ = width;
    prec_ = prec;
}

void NumFormat::put(std::string& out, double x) const
{
    if (plain_) {
        out.append(static_cast<size_t>(blank_), ' ');
        putfixed(out, x, width_, prec_);
        return;
    }
    putformat(out, format_.c_str(), x);
}

void putformat(std::string& out, const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    const int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    std::string wide(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, format);
    vsnprintf(&wide[0], wide.size(), format, ap);
    va_end(ap);
    out.append(wide.c_str(), static_cast<size_t>(n));
}
