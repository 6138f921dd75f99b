// Fixed-point and integer formatting with printf's results (see fixfmt.h). A number of the
// usual size is rounded exactly in integers; a larger one goes through std::to_chars, which
// gives what printf gives in the "C" locale for the same conversion and precision. Only the
// padding to the field width is added here.
#include "framework/fixfmt.h"

#include "framework/bigblock.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

const uint64_t POW10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// 10^n for n = 0 to 19.
const uint64_t POW10DIGITS[20] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
                                  1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                  100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
                                  1000000000000000000ULL, 10000000000000000000ULL};

const char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly count of the lowest digits of v, written backwards so that they end at end (left
// where they start); returns v without them.
template <class U>
U lowdigits(char*& end, U v, int count)
{
    for (; count >= 2; count -= 2) {
        const unsigned r = static_cast<unsigned>(v % 100);
        v /= 100;
        end -= 2;
        end[0] = PAIRS[2 * r];
        end[1] = PAIRS[2 * r + 1];
    }
    if (count) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return v;
}

// All the digits of v (at least one), written so that they end at end; returns where they start.
template <class U>
char* digitsbefore(char* end, U v)
{
    while (v >= 100) v = lowdigits(end, v, 2);
    if (v >= 10) lowdigits(end, v, 2);
    else *--end = static_cast<char>('0' + v);
    return end;
}

// The number of decimal digits of v (at least one).
int digitcount(uint64_t v)
{
    int n = 1;
    while (n < 20 && v >= POW10DIGITS[n]) ++n;
    return n;
}

template <int P>
struct Pow10 {
    static const uint64_t value = 10 * Pow10<P - 1>::value;
};
template <>
struct Pow10<0> {
    static const uint64_t value = 1;
};

// n split at its P lowest digits (a division by a constant, so a multiplication).
template <int P>
inline void split(uint64_t n, uint32_t& high, uint32_t& low)
{
    high = static_cast<uint32_t>(n / Pow10<P>::value);
    low = static_cast<uint32_t>(n % Pow10<P>::value);
}

void pair(char* p, uint32_t r)
{
    p[0] = PAIRS[2 * r];
    p[1] = PAIRS[2 * r + 1];
}

// Exactly count (1 to 10) digits of v (below 10^count, zeros in front) at p. Each pair comes
// from v itself by a division by a constant, so none waits for another and each is stored
// where it belongs.
inline void putdigits(char* p, uint32_t v, int count)
{
    char* e = p + count;
    if (count >= 2) pair(e - 2, v % 100);
    if (count >= 4) pair(e - 4, v / 100 % 100);
    if (count >= 6) pair(e - 6, v / 10000 % 100);
    if (count >= 8) pair(e - 8, v / 1000000 % 100);
    if (count >= 10) pair(e - 10, v / 100000000);
    switch (count) {
    case 1: p[0] = static_cast<char>('0' + v); break;
    case 3: p[0] = static_cast<char>('0' + v / 100); break;
    case 5: p[0] = static_cast<char>('0' + v / 10000); break;
    case 7: p[0] = static_cast<char>('0' + v / 1000000); break;
    case 9: p[0] = static_cast<char>('0' + v / 100000000); break;
    default: break;
    }
}


// What vprintf(format, ap) writes, handed to put(text, length): through a buffer on the stack
// when it fits, else through one of its length.
template <class Put>
void vformat(const Put& put, const char* format, va_list ap)
{
    char buf[512];
    va_list again;
    va_copy(again, ap);
    const int n = vsnprintf(buf, sizeof buf, format, ap);
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
        put(buf, static_cast<size_t>(n));
    } else if (n > 0) {
        std::string wide(static_cast<size_t>(n) + 1, '\0');
        vsnprintf(&wide[0], wide.size(), format, again);
        put(wide.c_str(), static_cast<size_t>(n));
    }
    va_end(again);
}

// The room quickfixed needs beyond the width: the widest text (a sign, 10 digits, the point,
// 9 decimals) and the 16 characters that its pieces may be laid down with beyond it.
const int QUICKROOM = FIXEDROOM;

const char BLANKS16[] = "                ";

const double POW10D[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// |x| 10^prec rounded to the nearest integer, halfway cases to even, for a finite |x| below 1e9,
// exactly: x is m / 2^s, so the product is rounded from that fraction in integers, as the C
// library rounds.
uint64_t exactscaled(uint64_t bits, int prec)
{
    const int be = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int s = 1074;   // subnormal: m / 2^1074
    if (be != 0) {
        m |= uint64_t(1) << 52;
        s = 1075 - be;   // at least 23, as |x| < 2^30
    }
    uint64_t n = 0;
    // From s = 128 on, x 10^prec < 2^83 / 2^128 rounds to zero.
    if (m != 0 && s < 128) {
        const unsigned __int128 q = static_cast<unsigned __int128>(m) * POW10[prec];
        n = static_cast<uint64_t>(q >> s);   // below 1e18 + 1
        const unsigned __int128 one = 1;
        const unsigned __int128 rest = q & ((one << s) - 1);
        // Up when the rest is above half, or half with n odd: rest + (n & 1) > half.
        n += static_cast<uint64_t>(rest + (n & 1) > (one << (s - 1)));
    }
    return n;
}

// The same, from the product in doubles where it lies clearly off a halfway point: the
// product p of |x| and the exact 10^prec is within half a unit in its last place, p 2^-53, of
// the true one, and s = p + 1/2 within as much again of the true one plus a half, so where s
// lies farther than twice that from an integer, s rounded down is the nearest integer to the
// true product. Near a halfway point (or past 2^51) the exact rounding decides. The integer
// comes from s alone, so it is at hand before the test that it may be taken.
template <int P>
inline uint64_t scaled(double ax, uint64_t bits)
{
    const double p = ax * POW10D[P];
    if (p < 0x1p51) {
        const double s = p + 0.5;
        const int64_t n = static_cast<int64_t>(s);
        const double r = s - static_cast<double>(n);   // exact
        const double margin = (p + 1.0) * 0x1p-51;
        if (r > margin && r < 1.0 - margin) return static_cast<uint64_t>(n);
    }
    return exactscaled(bits, P);
}

// The number of decimal digits of v (at least one).
inline int digitcount32(uint32_t v)
{
    return v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : v < 100000 ? 5 : v < 1000000 ? 6 : v < 10000000 ? 7 : v < 100000000 ? 8 : v < 1000000000 ? 9 : 10;
}

constexpr DigitTriples maketriples()
{
    DigitTriples d{};
    for (int i = 0; i < 1000; ++i) {
        d.t[i][0] = static_cast<char>('0' + i / 100);
        d.t[i][1] = static_cast<char>('0' + i / 10 % 10);
        d.t[i][2] = static_cast<char>('0' + i % 10);
        d.t[i][3] = '\0';
    }
    return d;
}


// Exactly P digits of v (below 10^P, zeros in front) at p, three at a time from the back; up
// to four bytes past them may be overwritten (the room after a number holds them).
template <int P>
inline void decimals(char* p, uint32_t v)
{
    if constexpr (P >= 7) {
        decimals<P - 6>(p, v / 1000000);
        decimals<6>(p + (P - 6), v % 1000000);
    } else if constexpr (P >= 4) {
        decimals<P - 3>(p, v / 1000);
        memcpy(p + (P - 3), DIGITTRIPLES.t[v % 1000], 4);
    } else if constexpr (P == 3) {
        memcpy(p, DIGITTRIPLES.t[v], 4);
    } else if constexpr (P == 2) {
        memcpy(p, DIGITTRIPLES.t[v] + 1, 2);
    } else if constexpr (P == 1) {
        *p = static_cast<char>('0' + v);
    }
}

// The n digits of v (n its digit count, 1 to 10) at p, the leading group first; up to four
// bytes past them may be overwritten (the room after a number holds them).
inline void writedigits(char* p, uint32_t v, int n)
{
    if (n <= 3) {
        memcpy(p, DIGITTRIPLES.t[v] + (3 - n), 4);
    } else if (n <= 6) {
        memcpy(p, DIGITTRIPLES.t[v / 1000] + (6 - n), 4);
        memcpy(p + (n - 3), DIGITTRIPLES.t[v % 1000], 4);
    } else if (n <= 9) {
        memcpy(p, DIGITTRIPLES.t[v / 1000000] + (9 - n), 4);
        memcpy(p + (n - 6), DIGITTRIPLES.t[v / 1000 % 1000], 4);
        memcpy(p + (n - 3), DIGITTRIPLES.t[v % 1000], 4);
    } else {
        *p = static_cast<char>('0' + v / 1000000000);
        writedigits(p + 1, v % 1000000000, 9);
    }
}

// The characters of "%*.Pf" of a finite x below 1e9 in magnitude, into out (room for the width
// and QUICKROOM more), not terminated; returns their number. A negative x keeps its sign even
// when it rounds to zero, as printf writes it.
template <int P>
int fixedof(char* out, double x, int width)
{
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    const bool neg = (bits >> 63) != 0;
    const uint64_t n = scaled<P>(fabs(x), bits & ~(uint64_t(1) << 63));
    // n = ip 10^P + fp: the digits before and after the point (ip at most 1e9). A coordinate in
    // the cell has none before it but the zero, and its decimals are n itself.
    uint32_t ip = 0, fp = static_cast<uint32_t>(n);
    if (n >= Pow10<P>::value) split<P>(n, ip, fp);
    const int nd = digitcount32(ip);
    const int len = (neg ? 1 : 0) + nd + (P > 0 ? 1 + P : 0);
    char* p = out;
    // Blanks are laid down 16 at a time (the room beyond the text takes what runs over), so no
    // short run becomes a library call.
    for (int pad = width - len; pad > 0; pad -= 16) {
        memcpy(p, BLANKS16, 16);
        p += pad < 16 ? pad : 16;
    }
    *p = '-';
    p += neg ? 1 : 0;
    if (nd == 1) *p = static_cast<char>('0' + ip);
    else writedigits(p, ip, nd);
    p += nd;
    if constexpr (P > 0) {
        *p++ = '.';
        decimals<P>(p, fp);
        p += P;
    }
    return static_cast<int>(p - out);
}

// The characters of "%*.*f" (prec 0 to 9) of a finite x below 1e9 in magnitude, as fixedof.
int quickfixed(char* out, double x, int width, int prec);

// The characters of "%.*f" of x without padding into buf (400 bytes); -1 where only printf
// itself can give them (infinities, NaN, other precisions).
int fixedtext(char* buf, double x, int prec)
{
    if (prec < 0 || prec > 9 || !std::isfinite(x)) return -1;
    if (fabs(x) < 1e9) return quickfixed(buf, x, 0, prec);
    // "%.9f" of the largest double: 309 digits, the point and 9 decimals.
    const auto r = std::to_chars(buf, buf + 400, x, std::chars_format::fixed, prec);
    return r.ec == std::errc() ? static_cast<int>(r.ptr - buf) : -1;
}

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

int quickfixed(char* out, double x, int width, int prec) { return FIXEDTEXT[prec](out, x, width); }

} // namespace

constexpr DigitTriples DIGITTRIPLES = maketriples();

const FixedText FIXEDTEXT[10] = {fixedof<0>, fixedof<1>, fixedof<2>, fixedof<3>, fixedof<4>,
                                 fixedof<5>, fixedof<6>, fixedof<7>, fixedof<8>, fixedof<9>};

namespace {

// The three numbers of FIXEDTEXT3 with the precision known, so that their formatting is laid
// out as one piece of code and the three overlap.
template <int P>
char* fixedthree(char* out, const double* x, int width, size_t blanks, int* len)
{
    char* p = out;
    for (int j = 0; j < 3; ++j) {
        memcpy(p, BLANKS16, 16);
        p += blanks;
        len[j] = fixedof<P>(p, x[j], width);
        p += len[j];
    }
    return p;
}

} // namespace

const FixedThree FIXEDTEXT3[10] = {fixedthree<0>, fixedthree<1>, fixedthree<2>, fixedthree<3>, fixedthree<4>,
                                   fixedthree<5>, fixedthree<6>, fixedthree<7>, fixedthree<8>, fixedthree<9>};

int fmtfixed(char* out, size_t size, double x, int width, int prec)
{
    char buf[400];
    const int n = fixedtext(buf, x, prec);
    if (n >= 0) return place(out, size, buf, n, width);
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
    va_list ap;
    va_start(ap, format);
    vformat([&out](const char* text, size_t n) { out.append(text, n); }, format, ap);
    va_end(ap);
}

// ---------------------------------------------------------------------------------------

namespace {
// The block of the last listing written to a file, kept for the next one, which then writes
// pages in use instead of fresh ones; a listing made while another holds it has its own.
std::atomic<char*> keptblock{nullptr};
} // namespace

ListBlock::ListBlock(FILE* f) : f_(f)
{
    buf_ = keptblock.exchange(nullptr);
    if (!buf_) buf_ = static_cast<char*>(malloc(BLOCK));
    if (!buf_) throw std::bad_alloc();
    p_ = buf_;
    end_ = buf_ + BLOCK;
}

ListBlock::ListBlock(std::string& text) : text_(&text)
{
    // The room the string has is used as it is; the characters already there are overwritten.
    text.resize(std::max(text.capacity(), size_t(64) << 10));
    buf_ = &text[0];
    p_ = buf_;
    end_ = buf_ + text.size();
}

ListBlock::ListBlock(char*& block, size_t& room, size_t& used) : block_(&block), blockroom_(&room), used_(&used)
{
    if (!block) room = 0;
    buf_ = block;
    p_ = buf_;
    end_ = buf_ + room;
    const size_t FIRST = size_t(64) << 10;
    if (room < FIRST) grow(FIRST);
}

// A larger block for a text on a block: at least want bytes, the text copied, the old block freed.
void ListBlock::grow(size_t want)
{
    const size_t used = static_cast<size_t>(p_ - buf_);
    char* fresh = static_cast<char*>(bigmalloc(want));
    if (!fresh) throw std::bad_alloc();
    if (used) memcpy(fresh, buf_, used);
    free(*block_);
    *block_ = fresh;
    *blockroom_ = want;
    buf_ = fresh;
    p_ = buf_ + used;
    end_ = buf_ + want;
}

ListBlock::~ListBlock()
{
    if (block_) {
        *used_ = static_cast<size_t>(p_ - buf_);
        return;
    }
    if (text_) {
        text_->resize(static_cast<size_t>(p_ - buf_));
        return;
    }
    write();
    char* none = nullptr;
    if (!keptblock.compare_exchange_strong(none, buf_)) free(buf_);
}

void ListBlock::write()
{
    if (block_) {
        // A full block: one twice as large, the text kept.
        grow(2 * *blockroom_);
        return;
    }
    if (text_) {
        // A full block on a string: the string grows to twice its size and the text stays.
        const size_t used = static_cast<size_t>(p_ - buf_);
        text_->resize(2 * text_->size());
        buf_ = &(*text_)[0];
        p_ = buf_ + used;
        end_ = buf_ + text_->size();
        return;
    }
    if (p_ != buf_ && f_) fwrite(buf_, 1, static_cast<size_t>(p_ - buf_), f_);
    p_ = buf_;
}

void ListBlock::putlong(const char* s, size_t n)
{
    while (n > 0) {
        if (p_ == end_) write();
        const size_t k = std::min(n, static_cast<size_t>(end_ - p_));
        memcpy(p_, s, k);
        p_ += k;
        s += k;
        n -= k;
    }
}

void ListBlock::blankslong(size_t n)
{
    while (n > 0) {
        if (p_ == end_) write();
        const size_t k = std::min(n, static_cast<size_t>(end_ - p_));
        memset(p_, ' ', k);
        p_ += k;
        n -= k;
    }
}

char* lay::countother(char* p, long v, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const int n = static_cast<int>(r.ptr - buf);
    for (int k = n; k < width; ++k) *p++ = ' ';
    memcpy(p, buf, static_cast<size_t>(n));
    return p + n;
}

void ListBlock::putintother(long v, int width)
{
    const unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    if (u <= 0xffffffffu && width >= 0 && width <= static_cast<int>(SHORT)) {
        // The usual number: blanks, sign and digits straight into the block.
        const int digits = digitcount32(static_cast<uint32_t>(u));
        const int len = digits + (v < 0 ? 1 : 0);
        char* p = room(SHORT + QUICKROOM);
        for (int pad = width - len; pad > 0; pad -= 16) {
            memcpy(p, BLANKS16, 16);
            p += pad < 16 ? pad : 16;
        }
        *p = '-';
        p += v < 0 ? 1 : 0;
        writedigits(p, static_cast<uint32_t>(u), digits);
        p_ = p + digits;
        return;
    }
    const int digits = digitcount(u);
    const size_t n = static_cast<size_t>(digits) + (v < 0 ? 1 : 0);
    const size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
    blanks(pad);
    // Straight into the block.
    char* const start = room(n);
    char* const end = start + n;
    if (u <= 0xffffffffu) putdigits(end - digits, static_cast<uint32_t>(u), digits);
    else digitsbefore(end, u);
    if (v < 0) *start = '-';
    p_ = end;
}

void ListBlock::putfixedother(double x, int width, int prec)
{
    char buf[400];
    const int n = fixedtext(buf, x, prec);
    if (n >= 0) {
        if (width > n) blanks(static_cast<size_t>(width - n));
        put(buf, static_cast<size_t>(n));
        return;
    }
    std::string s;
    ::putfixed(s, x, width, prec);
    put(s.data(), s.size());
}

void ListBlock::putformat(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vformat([this](const char* text, size_t n) { put(text, n); }, format, ap);
    va_end(ap);
}

// ---------------------------------------------------------------------------------------

RowFormat::RowFormat(const char* format)
{
    const char* p = format ? format : "";
    size_t at = 0;
    auto refuse = [format]() { throw std::invalid_argument(std::string("listing row format not taken: ") + (format ? format : "")); };
    while (*p) {
        if (*p != '%') {
            text_ += *p++;
            continue;
        }
        if (p[1] == '%') {
            text_ += '%';
            p += 2;
            continue;
        }
        ++p;
        Field f{at, text_.size() - at, 0, false, 0, -1};
        if (*p == '-') f.left = true, ++p;
        if (*p == '0') refuse();   // no zero padding
        for (int digits = 0; *p >= '0' && *p <= '9'; ++digits, ++p) {
            if (digits == 3) refuse();
            f.width = f.width * 10 + (*p - '0');
        }
        if (*p == '.') {
            f.prec = 0;
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++digits, ++p) {
                if (digits == 3) refuse();
                f.prec = f.prec * 10 + (*p - '0');
            }
        }
        if (*p == 'l') ++p;
        if (*p == 'd' || *p == 'i') f.conv = 'd';
        else if (*p == 'f') f.conv = 'f';
        else if (*p == 's') f.conv = 's';
        else refuse();
        if (f.conv == 'd' && f.prec >= 0) refuse();
        ++p;
        fields_.push_back(f);
        at = text_.size();
    }
    tailat_ = at;
    taillen_ = text_.size() - at;
}

void RowFormat::literal(ListBlock& out, const Field& f) const
{
    if (f.len) out.put(text_.data() + f.at, f.len);
}

void RowFormat::tail(ListBlock& out) const
{
    if (taillen_) out.put(text_.data() + tailat_, taillen_);
}

// An integer under a 'd' conversion, or as a number under an 'f'.
void RowFormat::field(ListBlock& out, size_t k, long long v) const
{
    if (k >= fields_.size()) return;
    const Field& f = fields_[k];
    literal(out, f);
    if (f.conv == 'f') return fixed(out, f, static_cast<double>(v));
    if (!f.left) return out.putint(static_cast<long>(v), f.width);
    char buf[32];
    const int n = fmtint(buf, sizeof buf, static_cast<long>(v), 0);
    out.put(buf, static_cast<size_t>(n));
    if (f.width > n) out.blanks(static_cast<size_t>(f.width - n));
}

void RowFormat::field(ListBlock& out, size_t k, double x) const
{
    if (k >= fields_.size()) return;
    const Field& f = fields_[k];
    literal(out, f);
    fixed(out, f, x);
}

void RowFormat::fixed(ListBlock& out, const Field& f, double x) const
{
    const int prec = f.prec < 0 ? 6 : f.prec;
    if (!f.left) return out.putfixed(x, f.width, prec);
    std::string s;
    ::putfixed(s, x, 0, prec);
    out.put(s.data(), s.size());
    if (f.width > static_cast<int>(s.size())) out.blanks(static_cast<size_t>(f.width) - s.size());
}

void RowFormat::field(ListBlock& out, size_t k, const char* s) const
{
    if (k >= fields_.size()) return;
    const Field& f = fields_[k];
    literal(out, f);
    out.puttext(s ? s : "", f.prec < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(f.prec), f.width, f.left);
}
