// Fixed-point and integer formatting with printf's results (see fixfmt.h). std::to_chars gives
// exactly what printf gives in the "C" locale for the same conversion and precision; only the
// padding to the field width is added here.
#include "framework/fixfmt.h"

#include <charconv>
#include <cmath>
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
