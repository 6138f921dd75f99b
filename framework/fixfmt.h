// Fast number formatting for long listings: the same characters as printf's "%*.*f" and
// "%*d", without the cost of a format string per number.
#ifndef VELDRIX_FRAMEWORK_FIXFMT_H
#define VELDRIX_FRAMEWORK_FIXFMT_H

#include <cstddef>
#include <cstdio>
#include <string>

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

// A listing's number format (the decimals setting makes "%W.Pf", or " %W.Pf"), taken apart
// once; any other format is kept and each value goes through snprintf with it.
class NumFormat {
public:
    explicit NumFormat(const char* format);
    void put(std::string& out, double x) const;

private:
    std::string format_;
    bool plain_ = false;   // "%W.Pf" after blank_ blanks
    int blank_ = 0;
    int width_ = 0;
    int prec_ = 0;
};

// Listing lines put together in memory and written to f a block at a time (and the rest when
// it goes).
class ListBlock {
public:
    explicit ListBlock(FILE* f) : f_(f) { s_.reserve(BLOCK + 1024); }
    ~ListBlock() { write(); }
    ListBlock(const ListBlock&) = delete;
    ListBlock& operator=(const ListBlock&) = delete;
    // The text to append the next line to.
    std::string& line()
    {
        if (s_.size() >= BLOCK) write();
        return s_;
    }

private:
    static const size_t BLOCK = 1 << 16;
    void write()
    {
        if (!s_.empty()) fwrite(s_.data(), 1, s_.size(), f_);
        s_.clear();
    }
    FILE* f_;
    std::string s_;
};

#endif
