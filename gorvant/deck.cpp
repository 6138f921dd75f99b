// Reading gorvant's input deck: 80-column lines and free-form values, with a clear stop on a short or bad deck.
#include "deck.h"

#include "bomb.h"
#include "fortio.h"

#include <cctype>
#include <cerrno> // ERANGE of strtoll
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// A whole line of the input, without its line end.
bool next_record(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

[[noreturn]] void deck_ends(const std::string& item)
{
    write_out(free_line("Error in gorvant: Input ends before the ", item, "."));
    bomb();
}

[[noreturn]] void deck_bad_value(const std::string& token, const std::string& item, bool integers)
{
    // A long run of junk is cut so that the message stays one readable line.
    const std::string shown = token.size() > 40 ? token.substr(0, 40) + "..." : token;
    write_out(free_line("Error in gorvant: Invalid ", integers ? "integer" : "number", " \"", shown, "\" in the ", item,
                        "."));
    bomb();
}

size_t digits_at(const std::string& s, size_t i)
{
    size_t n = 0;
    while (i + n < s.size() && std::isdigit(static_cast<unsigned char>(s[i + n]))) ++n;
    return n;
}

} // namespace

bool parse_free_real(const std::string& token, double& x)
{
    std::string t = token;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t whole = digits_at(t, i);
    i += whole;
    size_t frac = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        frac = digits_at(t, i);
        i += frac;
    }
    if (whole + frac == 0) return false;
    if (i < t.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        if (c != 'E' && c != 'D' && c != 'Q') return false;
        t[i++] = 'e';
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t ex = digits_at(t, i);
        if (ex == 0) return false;
        i += ex;
    }
    if (i != t.size()) return false;
    x = std::strtod(t.c_str(), nullptr);
    return std::isfinite(x);
}

bool parse_free_int(const std::string& token, int& n)
{
    size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const size_t d = digits_at(token, i);
    if (d == 0 || i + d != token.size()) return false;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    n = static_cast<int>(v);
    return true;
}

bool DeckReader::read_line(std::string& line)
{
    if (!next_record(in_, line)) return false;
    if (line.size() > 80) line.resize(80);
    return true;
}

void DeckReader::read_values(int count, const std::string& item, const std::function<void(const std::string&)>& take)
{
    // Values are converted as they are met, so a bad value is named even when the deck also ends early.
    int got = 0;
    std::string line;
    while (got < count) {
        if (!next_record(in_, line)) deck_ends(item);
        size_t i = 0;
        while (i < line.size() && got < count) {
            while (i < line.size() && is_separator(line[i])) ++i;
            size_t j = i;
            while (j < line.size() && !is_separator(line[j])) ++j;
            if (j > i) {
                take(line.substr(i, j - i));
                ++got;
            }
            i = j;
        }
    }
}

std::vector<double> DeckReader::read_reals(int count, const std::string& item)
{
    std::vector<double> out;
    read_values(count, item, [&](const std::string& t) {
        double x = 0;
        if (!parse_free_real(t, x)) deck_bad_value(t, item, false);
        out.push_back(x);
    });
    return out;
}

std::vector<int> DeckReader::read_ints(int count, const std::string& item)
{
    std::vector<int> out;
    read_values(count, item, [&](const std::string& t) {
        int n = 0;
        if (!parse_free_int(t, n)) deck_bad_value(t, item, true);
        out.push_back(n);
    });
    return out;
}
