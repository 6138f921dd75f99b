// Plain decimal numbers: the exact fast path for short numbers, from_chars for the rest.
#include "framework/plainnum.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

inline bool isdigitc(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool plainreal(const char* w, size_t n, double& v)
{
    // Powers of ten that a double holds exactly.
    static const double P10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool neg = n > 0 && w[0] == '-';
    if (n > 0 && (w[0] == '-' || w[0] == '+')) i = 1;
    const size_t from = n > 0 && w[0] == '+' ? 1 : 0;   // from_chars takes a minus sign only
    // The digits as one integer and the power of ten it is to be scaled by. Up to 19 digits
    // the integer is exact in 64 bits; the fast path below needs it at most 2^53 as well.
    unsigned long long m = 0;
    const size_t intfrom = i;
    while (i < n && isdigitc(w[i])) m = m * 10 + static_cast<unsigned>(w[i++] - '0');
    size_t digits = i - intfrom;
    long scale = 0;
    if (i < n && w[i] == '.') {
        const size_t fracfrom = ++i;
        while (i < n && isdigitc(w[i])) m = m * 10 + static_cast<unsigned>(w[i++] - '0');
        digits += i - fracfrom;
        scale = -static_cast<long>(i - fracfrom);
    }
    if (digits == 0) return false;
    const bool exact = digits <= 19 && m <= (1ULL << 53);
    if (i < n && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (w[i] == '-' || w[i] == '+')) eneg = w[i++] == '-';
        size_t e = 0;
        long ev = 0;
        while (i < n && isdigitc(w[i])) {
            if (ev < 100000) ev = ev * 10 + (w[i] - '0');
            ++i, ++e;
        }
        if (e == 0) return false;
        scale += eneg ? -ev : ev;
    }
    if (i != n) return false;
    // An integer a double holds exactly, times or over an exact power of ten, is one correctly
    // rounded operation, so it is the correctly rounded value of the text.
    if (exact && scale >= -22 && scale <= 22) {
        double x = static_cast<double>(m);
        x = scale < 0 ? x / P10[-scale] : x * P10[scale];
        v = neg ? -x : x;
        return true;
    }
    double x = 0.0;
    const auto r = std::from_chars(w + from, w + n, x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != w + n || !std::isfinite(x)) return false;
    // A result that underflowed to zero from digits that are not all zero is left to strtod.
    if (x == 0.0) {
        for (size_t k = 0; k < n && w[k] != 'e' && w[k] != 'E'; ++k)
            if (w[k] >= '1' && w[k] <= '9') return false;
    }
    v = x;
    return true;
}
