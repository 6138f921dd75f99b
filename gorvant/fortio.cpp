// gorvant's output layer: Fortran-style fixed fields, free-format lines and the two output channels.
#include "fortio.h"

#include <cmath>
#include <cstdio>
#include <iostream>

// The leading zero is dropped only when the text is too wide: 0.25 in width 3 with 2 decimals
// gives ".25". If it still does not fit, the field is all asterisks.
std::string fmt_f(double x, int w, int d)
{
    std::string s;
    if (std::isnan(x)) {
        s = "NaN";
    } else if (std::isinf(x)) {
        s = x < 0 ? "-Infinity" : "Infinity";
        if (static_cast<int>(s.size()) > w) s = x < 0 ? "-Inf" : "Inf";
    } else {
        char buf[400]; // the widest double with many decimals fits: 309 digits, sign, point
        std::snprintf(buf, sizeof buf, "%.*f", d < 0 ? 0 : (d > 60 ? 60 : d), x);
        s = buf;
        // printf leaves out the point when there are no decimals, while a Fortran F field keeps
        // it: 3 gives "3.".
        if (d == 0) s += '.';
        if (static_cast<int>(s.size()) > w) {
            if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
            else if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
        }
    }
    // Must come before the padding, where w - s.size() would wrap round to a huge count.
    if (static_cast<int>(s.size()) > w) return std::string(w > 0 ? w : 0, '*');
    return std::string(w - s.size(), ' ') + s;
}

std::string fmt_i(long long n, int w)
{
    const std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) > w) return std::string(w > 0 ? w : 0, '*');
    return std::string(w - s.size(), ' ') + s;
}

// Longer text keeps its first w characters; shorter text is padded on the left, so "abc" in width
// 5 gives "  abc".
std::string fmt_a(const std::string& s, int w)
{
    if (w <= 0) return std::string();
    if (static_cast<int>(s.size()) >= w) return s.substr(0, w);
    return std::string(w - s.size(), ' ') + s;
}

std::string fmt_x(int n) { return std::string(n > 0 ? n : 0, ' '); }

// No separator is added, so a value that fills its field touches the one before it.
std::string fmt_f_list(const double* x, int count, int w, int d)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += fmt_f(x[i], w, d);
    return s;
}

// Strips blanks only; a trailing tab stays.
std::string rtrim(const std::string& s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

namespace {
std::ostream* out_channel = &std::cout;
std::ostream* log_channel = nullptr;
} // namespace

// The streams are borrowed, not owned, and a null one silences its channel. gorvant_main resets
// the log to null before it closes the log file.
void set_channels(std::ostream* out, std::ostream* log)
{
    out_channel = out;
    log_channel = log;
}

void write_out(const std::string& line)
{
    if (out_channel) *out_channel << line << '\n';
}

void write_log(const std::string& line)
{
    if (log_channel) *log_channel << line << '\n';
}

void write_both(const std::string& line)
{
    write_out(line);
    write_log(line);
}
