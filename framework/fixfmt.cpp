// Fixed-point and integer formatting with printf's results (see fixfmt.h).
#include "framework/fixfmt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

typedef unsigned __int128 u128;

const unsigned long long POW10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                    100000000ull, 1000000000ull};

// Digits of v, most significant first, into buf (room for 20); returns their count.
int digits(unsigned long long v, char* buf)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v);
    for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

// Right-justifies text of length n in width, copies it into out within size; returns the full
// length.
int place(char* out, size_t size, const char* text, int n, int width)
{
    const int pad = width > n ? width - n : 0;
    const int total = pad + n;
    if (size == 0) return total;
    size_t k = 0;
    for (int i = 0; i < pad && k + 1 < size; ++i) out[k++] = ' ';
    for (int i = 0; i < n && k + 1 < size; ++i) out[k++] = text[i];
    out[k] = '\0';
    return total;
}

// |x| 10^prec rounded to an integer from the binary value, halfway cases to even.
unsigned long long exactscaled(double x, int prec);

} // namespace

int fmtfixed(char* out, size_t size, double x, int width, int prec)
{
    // Beyond 2^53 / 10^9 the scaled value would not fit the exact arithmetic below.
    if (prec < 0 || prec > 9 || !std::isfinite(x) || fabs(x) >= 9.0e6)
        return snprintf(out, size, "%*.*f", width, prec, x);
    char text[64];
    int n = 0;
    if (std::signbit(x)) text[n++] = '-';
    char d[24];
    unsigned long long q64;
    // Below 2^32 the scaled value is off by less than 5e-7, so unless it lies that close to a
    // half its rounding is already decided; the exact way below settles the rest.
    const double y = fabs(x) * static_cast<double>(POW10[prec]);
    const double fl = floor(y);
    const double fr = y - fl;
    if (y < 4294967296.0 && fabs(fr - 0.5) > 1e-6) {
        q64 = static_cast<unsigned long long>(fl) + (fr > 0.5 ? 1 : 0);
    } else {
        q64 = exactscaled(x, prec);
    }
    n += digits(q64 / POW10[prec], text + n);
    if (prec > 0) {
        text[n++] = '.';
        const int fd = digits(q64 % POW10[prec], d);
        for (int i = fd; i < prec; ++i) text[n++] = '0';
        memcpy(text + n, d, static_cast<size_t>(fd));
        n += fd;
    }
    return place(out, size, text, n, width);
}

namespace {
unsigned long long exactscaled(double x, int prec)
{
    int e2 = 0;
    const double m = frexp(fabs(x), &e2);                          // |x| = m 2^e2, m in [0.5, 1)
    const unsigned long long mant = static_cast<unsigned long long>(ldexp(m, 53));   // exact
    const int shift = 53 - e2;                                     // |x| = mant / 2^shift
    const u128 scaled = static_cast<u128>(mant) * POW10[prec];     // below 2^84
    u128 q;
    if (mant == 0) q = 0;
    else if (shift <= 0) q = scaled << -shift;                     // |x| < 9e6: fits easily
    else if (shift >= 120) q = 0;                                  // far below half a unit
    else {
        q = scaled >> shift;
        const u128 rem = scaled - (q << shift);
        const u128 half = static_cast<u128>(1) << (shift - 1);
        if (rem > half || (rem == half && (q & 1))) ++q;
    }
    // Below 9e6 times 10^9 the rounded value fits 64 bits.
    return static_cast<unsigned long long>(q);
}
} // namespace

int fmtint(char* out, size_t size, long v, int width)
{
    char text[32];
    int n = 0;
    unsigned long u = static_cast<unsigned long>(v);
    if (v < 0) {
        text[n++] = '-';
        u = 0ul - u;
    }
    n += digits(u, text + n);
    return place(out, size, text, n, width);
}
