// Fast number formatting for long listings: the same characters as printf's "%*.*f" and
// "%*d", without the cost of a format string per number.
#ifndef VELDRIX_FRAMEWORK_FIXFMT_H
#define VELDRIX_FRAMEWORK_FIXFMT_H

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Writes x as printf("%*.*f", width, prec, x) would (prec 0 to 9), terminated, into out of
// size bytes, cut to fit; returns the length printf would give. Exact: the value is rounded
// from its binary form, halfway cases to even, as the C library does.
int fmtfixed(char* out, size_t size, double x, int width, int prec);

// Writes v as printf("%*d", width, v) would; returns the length printf would give.
int fmtint(char* out, size_t size, long v, int width);

// Appenders for listing lines put together in memory, each giving printf's characters:
// "%*.*f", "%*ld", and "%*.*s" (left: "%-*.*s") of a text read to at most maxlen characters.
void putfixed(std::string& out, double x, int width, int prec);
void putint(std::string& out, long v, int width);
void puttext(std::string& out, const char* s, size_t maxlen, int width, bool left = false);

// Appends what printf(format, ...) writes, whatever its length.
void putformat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

class ListBlock;

// "000" to "999", each in four bytes (the fourth a NUL), so that three digits are laid down
// with one store; one more entry, so that four bytes read from any digit of a triple stay in
// the table.
struct DigitTriples {
    char t[1001][4];
};
extern const DigitTriples DIGITTRIPLES;

// The characters of "%*.Pf" of a finite x below 1e9 in magnitude, for P = 0 to 9 by index: into
// out, which has room for the width and FIXEDROOM characters more, not terminated; returns
// their number.
using FixedText = int (*)(char* out, double x, int width);
extern const FixedText FIXEDTEXT[10];
const int FIXEDROOM = 40;

// Three such numbers (the coordinates of a position), each after blanks blanks (at most 16),
// one after another into out, which has room for three times 16, the width and FIXEDROOM; the
// length of each number's characters (without its blanks) goes to len. Returns the end.
using FixedThree = char* (*)(char* out, const double* x, int width, size_t blanks, int* len);
extern const FixedThree FIXEDTEXT3[10];

// A listing's number format (the decimals setting makes "%W.Pf", or " %W.Pf"), taken apart
// once; any other format is kept and each value goes through snprintf with it.
class NumFormat {
public:
    explicit NumFormat(const char* format);
    void put(std::string& out, double x) const;
    inline void put(ListBlock& out, double x) const;
    // Whether the format is "%W.Pf" after blanks; then the blanks, W and P.
    bool plain() const { return plain_; }
    int blanks() const { return blank_; }
    int width() const { return width_; }
    int precision() const { return prec_; }

private:
    std::string format_;
    bool plain_ = false;   // "%W.Pf" after blank_ blanks
    int blank_ = 0;
    int width_ = 0;
    int prec_ = 0;
};

// A listing row's printf format, taken apart once, so that a row reads as its format and is
// laid down without a format string read per row: put(out, args...) appends what
// printf(format, args...) would. The format holds text, "%%" and conversions of the kinds
// "%Wd" ("%-Wd", "%Wld"), "%W.Pf" ("%-W.Pf", "%f"), "%-Ws" and "%W.Ps"; the arguments are,
// in order, an integer for each d, a floating-point number for each f, a terminated text for
// each s (an argument of another kind than its conversion is written by its own kind). A
// format outside these kinds is refused with std::invalid_argument when it is made.
class RowFormat {
public:
    explicit RowFormat(const char* format);
    template <class... A>
    void put(ListBlock& out, const A&... args) const;
    // The same characters as a string, for a row that is not written to a listing block.
    template <class... A>
    std::string text(const A&... args) const;

private:
    struct Field {
        size_t at, len;   // the text before the conversion: text_[at, at + len)
        char conv;        // 'd', 'f' or 's'
        bool left;
        int width;
        int prec;         // -1 where none is given
    };
    std::string text_;            // the format's literal texts, one after another
    std::vector<Field> fields_;
    size_t tailat_ = 0, taillen_ = 0;   // the text after the last conversion

    void literal(ListBlock& out, const Field& f) const;
    void tail(ListBlock& out) const;
    void field(ListBlock& out, size_t k, long long v) const;
    void field(ListBlock& out, size_t k, double x) const;
    void field(ListBlock& out, size_t k, const char* s) const;
    void fixed(ListBlock& out, const Field& f, double x) const;
    template <class T>
    void any(ListBlock& out, size_t k, const T& v) const
    {
        if constexpr (std::is_integral_v<T>) field(out, k, static_cast<long long>(v));
        else if constexpr (std::is_floating_point_v<T>) field(out, k, static_cast<double>(v));
        else field(out, k, static_cast<const char*>(v));
    }
};

// Laying the plain fields of a listing row at a pointer that the caller keeps in a local
// variable (ListBlock::row gives the room, ListBlock::rowdone takes the row): the compiler
// then need not store and load the block's own pointer around every character, as it must for
// the block's appenders (a character written may be any object). Each returns the end of what
// it laid and may write up to 16 characters beyond it, which the room asked for must hold.
namespace lay {

const char BLANKS[] = "                ";   // sixteen

char* countother(char* p, long v, int width);

// "%*ld" of v: at most max(width, 16) + 20 characters.
inline char* count(char* p, long v, int width)
{
    // The usual count (not negative, below a million, in a narrow field): blanks sixteen at once,
    // then the digits three at a time.
    if (static_cast<unsigned long>(v) < 1000000 && static_cast<unsigned>(width) <= 16) {
        const unsigned u = static_cast<unsigned>(v);
        const int n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5 : 6;
        memcpy(p, BLANKS, 16);
        p += width > n ? width - n : 0;
        if (n <= 3) {
            memcpy(p, DIGITTRIPLES.t[u] + (3 - n), 4);
        } else {
            memcpy(p, DIGITTRIPLES.t[u / 1000] + (6 - n), 4);
            memcpy(p + (n - 3), DIGITTRIPLES.t[u % 1000], 4);
        }
        return p + n;
    }
    return countother(p, v, width);
}

// "%*.*s" of s read to at most maxlen characters, width 0 to 16 and maxlen 0 to 16: at most 32.
inline char* text(char* p, const char* s, size_t maxlen, int width)
{
    size_t n = 0;
    while (n < maxlen && s[n]) ++n;
    memcpy(p, BLANKS, 16);
    p += static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
    for (size_t k = 0; k < n; ++k) p[k] = s[k];
    return p + n;
}

// A literal text: chars(p, "  ").
template <size_t N>
inline char* chars(char* p, const char (&s)[N])
{
    memcpy(p, s, N - 1);
    return p + (N - 1);
}

} // namespace lay

// Listing lines put together in one block of characters and written to f a block at a time
// (and the rest when it goes). The appenders give the characters of the std::string ones
// above; a text or number longer than the block is written in pieces, never past it.
// Made on a string instead, it puts the lines together in the string's own storage, which grows
// as needed and keeps its room for the next block made on it; the string holds the text once
// the block is gone.
class ListBlock {
    friend class CoordTexts;   // lays kept texts into the block as fixed-size copies

public:
    explicit ListBlock(FILE* f);
    explicit ListBlock(std::string& text);
    // Made on a block of room bytes had from bigmalloc (null with room 0 allowed), the same
    // from the block's start: where the text outgrows it, the block is replaced by one twice as
    // large with the text copied (block and room then name the new one); used receives the
    // number of characters of the text once the ListBlock is gone. The block's pages are not
    // cleared first, so those the text does not reach are never touched.
    ListBlock(char*& block, size_t& room, size_t& used);
    ~ListBlock();
    ListBlock(const ListBlock&) = delete;
    ListBlock& operator=(const ListBlock&) = delete;

    void put(char c)
    {
        if (p_ == end_) write();
        *p_++ = c;
    }
    // n characters of s.
    void put(const char* s, size_t n)
    {
        if (n > SHORT) return putlong(s, n);
        memcpy(room(n), s, n);
        p_ += n;
    }
    // A literal text: put("  ").
    template <size_t N>
    void put(const char (&s)[N])
    {
        put(s, N - 1);
    }
    void blanks(size_t n)
    {
        if (n > 16) return blankslong(n);
        // Sixteen blanks laid down at once and the part asked for kept.
        memcpy(room(16), "                ", 16);
        p_ += n;
    }
    // "%*ld", "%*.*f" and "%*.*s" (left: "%-*.*s") of a text read to at most maxlen characters.
    void putint(long v, int width)
    {
        if (static_cast<unsigned long>(v) < 1000000 && static_cast<unsigned>(width) <= 16) {
            p_ = lay::count(room(48), v, width);
            return;
        }
        putintother(v, width);
    }
    void putfixed(double x, int width, int prec)
    {
        // The usual number goes into the block directly (a NaN fails the test of its size).
        if (static_cast<unsigned>(prec) <= 9 && fabs(x) < 1e9 && width <= static_cast<int>(SHORT)) {
            p_ += FIXEDTEXT[prec](room(SHORT + FIXEDROOM), x, width);
            return;
        }
        putfixedother(x, width, prec);
    }
    void puttext(const char* s, size_t maxlen, int width, bool left = false)
    {
        size_t n = 0;
        while (n < maxlen && s[n]) ++n;
        const size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
        if (!left) blanks(pad);
        put(s, n);
        if (left) blanks(pad);
    }
    void putformat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes what a block on a file holds to the file now (one on a string or block keeps it).
    void flush()
    {
        if (!text_ && !block_) write();
    }
    // Room for n characters (at most 256) laid down at the pointer returned, with the lay
    // functions; rowdone(end) takes them, end being where the last one ended.
    char* row(size_t n) { return room(n); }
    void rowdone(char* end) { p_ = end; }

private:
    static const size_t BLOCK = 1 << 20;
    static const size_t SHORT = 64;   // texts up to this long are put in one piece
    // Room for n more characters (n at most BLOCK), the block written first when it has less.
    char* room(size_t n)
    {
        if (static_cast<size_t>(end_ - p_) < n) write();
        return p_;
    }
    void write();
    void grow(size_t want);
    void putfixedother(double x, int width, int prec);
    void putintother(long v, int width);
    void putlong(const char* s, size_t n);
    void blankslong(size_t n);
    FILE* f_ = nullptr;
    std::string* text_ = nullptr;
    char** block_ = nullptr;   // made on a block: the block, its room and the text's length
    size_t* blockroom_ = nullptr;
    size_t* used_ = nullptr;
    char* buf_;
    char* p_;
    char* end_;
};

template <class... A>
void RowFormat::put(ListBlock& out, const A&... args) const
{
    size_t k = 0;
    (any(out, k++, args), ...);
    tail(out);
}

template <class... A>
std::string RowFormat::text(const A&... args) const
{
    std::string s;
    {
        ListBlock out(s);
        put(out, args...);
    }
    return s;
}

inline void NumFormat::put(ListBlock& out, double x) const
{
    if (plain_) {
        out.blanks(static_cast<size_t>(blank_));
        out.putfixed(x, width_, prec_);
        return;
    }
    out.putformat(format_.c_str(), x);
}

#endif
