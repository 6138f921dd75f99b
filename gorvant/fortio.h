// gorvant's output layer: Fortran-style fixed fields, free-format lines, and the two channels (standard output, log).
#ifndef GORVANT_FORTIO_H
#define GORVANT_FORTIO_H

#include <ostream>
#include <string>
#include <type_traits>

// Fw.d: x rounded to d decimals, right-justified in w columns; the leading zero of a value below 1 is dropped
// when only that makes it fit, and a value that still does not fit fills the field with asterisks.
std::string fmt_f(double x, int w, int d);
// Iw: n right-justified in w columns, asterisks when too wide.
std::string fmt_i(long long n, int w);
// Aw: a text of exactly w characters: a longer text keeps its first w, a shorter one is right-justified.
std::string fmt_a(const std::string& s, int w);
// nX: n blanks.
std::string fmt_x(int n);
// Repeated field: count copies of Fw.d over the values (3F10.5 and the like).
std::string fmt_f_list(const double* x, int count, int w, int d);

// s without its trailing blanks.
std::string rtrim(const std::string& s);

namespace fortio_detail {
inline void append(std::string& s, const std::string& t) { s += t; }
inline void append(std::string& s, const char* t) { s += t; }
template <class T, class = std::enable_if_t<std::is_integral<T>::value>>
inline void append(std::string& s, T n) { s += std::to_string(n); }
} // namespace fortio_detail

// A free-format line: one blank, then the items: texts as they stand, integers in their shortest decimal form.
template <class... T>
std::string free_line(const T&... items)
{
    std::string s = " ";
    (fortio_detail::append(s, items), ...);
    return s;
}

// Channels: standard output and the log. Without a log, log writes are dropped.
void set_channels(std::ostream* out, std::ostream* log);
void write_out(const std::string& line);
void write_log(const std::string& line);
// The line to standard output, then the same line to the log.
void write_both(const std::string& line);

#endif
