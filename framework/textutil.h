// Text and number utilities shared by every reader and writer: the line reader, the
// piece-by-piece scanners, white-space trimming, file-name building, case-blind comparison,
// the listing time stamp and the limit warning.
#ifndef VELDRIX_FRAMEWORK_TEXTUTIL_H
#define VELDRIX_FRAMEWORK_TEXTUTIL_H

#include <cstddef>
#include <cstdio>
#include <type_traits>

// Reads one line ending in LF, CR, CR LF or LF CR into buf (n bytes). The line is stored
// without its ending, followed by "\n". A line too long for buf comes back in parts: the
// first n - 1 characters without "\n", the rest on the next calls, so nothing is lost.
// A line of exactly n - 1 characters comes back without "\n" and its ending is consumed.
// Returns null at end of file (and when n is below 2).
char* xgets(char* buf, int n, FILE* f);

// One destination of the scanners. Built by scanarg() from the argument the caller passes:
// int*, long*, unsigned*, double* or a char array (its size bounds every text conversion),
// or scantext(p, size) for a text buffer known only through a pointer.
struct ScanArg {
    enum Kind { NONE, INT, LONG, UNSIGNED, DOUBLE, TEXT };
    Kind kind = NONE;
    void* p = nullptr;
    size_t size = 0;   // bytes of a TEXT buffer, terminator included
};

inline ScanArg scantext(char* p, size_t size) { return {ScanArg::TEXT, p, size}; }

namespace scandetail {
template <class T> struct always_false : std::false_type {};

template <class T>
ScanArg scanarg(T&& a)
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<U, ScanArg>) {
        return a;
    } else if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
        static_assert(std::is_same_v<std::remove_extent_t<std::remove_reference_t<T>>, char>,
                      "text conversions scan into writable char arrays");
        return {ScanArg::TEXT, a, sizeof(a)};
    } else if constexpr (std::is_same_v<U, int*>) {
        return {ScanArg::INT, a, 0};
    } else if constexpr (std::is_same_v<U, long*>) {
        return {ScanArg::LONG, a, 0};
    } else if constexpr (std::is_same_v<U, unsigned*>) {
        return {ScanArg::UNSIGNED, a, 0};
    } else if constexpr (std::is_same_v<U, double*>) {
        return {ScanArg::DOUBLE, a, 0};
    } else {
        static_assert(always_false<U>::value,
                      "scan into int*, long*, unsigned*, double*, a char array, or scantext(p, size)");
        return {};
    }
}
}  // namespace scandetail

// The scanners behind mysscanf and myfscanf; args holds nargs destinations.
int mysscanf_args(const char* input, const char* format, const ScanArg* args, int nargs);
int myfscanf_args(FILE* f, const char* format, const ScanArg* args, int nargs);

// Scans values out of input one format piece at a time (pieces cut at blanks, tabs, line
// ends and '%'). "%f" stores a double; "%n" alone stores the characters consumed so far.
// Text conversions never store more than their buffer holds: a longer word is cut and the
// rest of it skipped. Returns the number of fields converted before the first failure.
template <class... A>
int mysscanf(const char* input, const char* format, A&&... a)
{
    const ScanArg args[] = {scandetail::scanarg(static_cast<A&&>(a))..., ScanArg{}};
    return mysscanf_args(input, format, args, static_cast<int>(sizeof...(A)));
}

// The same on a file, pieces cut at '%' only (trailing text of a piece, such as a blank or a
// line end, stays with it). Returns -1 when the first piece already fails.
template <class... A>
int myfscanf(FILE* f, const char* format, A&&... a)
{
    const ScanArg args[] = {scandetail::scanarg(static_cast<A&&>(a))..., ScanArg{}};
    return myfscanf_args(f, format, args, static_cast<int>(sizeof...(A)));
}

// Removes white space in place within the first max characters (0 means 64): leading,
// trailing, or with all every white-space character. A string not terminated within the
// first max characters is left as it is.
void trim(char* s, bool leading, bool trailing, bool all, int max);

// Builds in dst (size bytes) the trimmed name with its extension replaced by ext (which
// includes its dot). Only the file-name part is searched for the extension, and a dot that
// starts it (".profile") is not one. When the result does not fit, the name is cut so that
// the extension stays whole. dst may be name itself.
char* addext(char* dst, size_t size, const char* name, const char* ext);
template <size_t N>
inline char* addext(char (&dst)[N], const char* name, const char* ext) { return addext(dst, N, name, ext); }

// Writes instdir, '/' and name into dst (size bytes, cut to fit).
char* makerootpath(char* dst, size_t size, const char* name);
template <size_t N>
inline char* makerootpath(char (&dst)[N], const char* name) { return makerootpath(dst, N, name); }

// Compare after folding to lower case, with the sign strncmp and strcmp would give.
int strnicmp(const char* a, const char* b, unsigned n);
int stricmp(const char* a, const char* b);

// The current local time ("%X") and date ("%x"); a form too long for its buffer falls back
// to the "C" locale's 8-character form. Returns date.
char* timeanddate(char* time, size_t timesize, char* date, size_t datesize);
template <size_t T, size_t D>
inline char* timeanddate(char (&time)[T], char (&date)[D]) { return timeanddate(time, T, date, D); }

// Warns "Limit reached for <what>: <count>" (caption "Warning"), with the bell when beeping is on.
void toomany(int count, const char* what);

#endif
