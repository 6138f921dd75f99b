// Reading gorvant's input deck: 80-column lines and free-form values, with a clear stop on a short or bad deck.
#include "deck.h"

#include "bomb.h"
#include "fortio.h"

#include <cctype>
#include <cerrno> // ERANGE of strtoll
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <streambuf>

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The longest value a free-form read keeps: a longer one is no number it takes (it is reported,
// cut for the message), and the read holds no more of it, however long.
const size_t MAXTOKEN = 256;

// One record of the input: its first `keep` characters into line, the rest of it skipped as it
// is read, so a line of any length costs no more memory than that; a DOS line end is dropped.
// False at the end of the input.
bool next_record(std::istream& in, std::string& line, size_t keep)
{
    line.clear();
    std::streambuf* sb = in.rdbuf();
    if (!sb) return false;
    int c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    while (c != std::char_traits<char>::eof() && c != '\n' && line.size() < keep) {
        line.push_back(static_cast<char>(c));
        c = sb->sbumpc();
    }
    if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
    } else if (c != '\n') {
        // Longer than kept: the rest goes unread into memory (ignore scans the stream's
        // buffer for the line end in blocks).
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return true;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Skips the rest of the current record.
void skip_record(std::istream& in) { in.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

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
    return next_record(in_, line, 80);
}

void DeckReader::read_values(int count, const std::string& item, const std::function<void(const std::string&)>& take)
{
    // The values are taken from the stream as they come, each as soon as it ends, so a bad
    // value is named even when the deck also ends early, and a record holds no more in memory
    // than one value however long it is; the rest of the last record is skipped.
    std::streambuf* sb = in_.rdbuf();
    const int eof = std::char_traits<char>::eof();
    int got = 0;
    std::string token;
    size_t length = 0;   // of the token, also beyond what is kept
    auto finish = [&] {
        if (length == 0) return;
        if (length > MAXTOKEN) token += "...";   // no number: reported as it begins
        take(token);
        ++got;
        token.clear();
        length = 0;
    };
    while (got < count) {
        // A new record.
        int c = sb ? sb->sbumpc() : eof;
        if (c == eof) deck_ends(item);
        for (; c != eof && c != '\n' && got < count; c = sb->sbumpc()) {
            // A CR before the line end (or the end of the input) is a DOS line end.
            if (is_separator(static_cast<char>(c)) || (c == '\r' && (sb->sgetc() == '\n' || sb->sgetc() == eof))) {
                finish();
                continue;
            }
            if (length < MAXTOKEN) token.push_back(static_cast<char>(c));
            // A value longer than any number is refused as soon as it is seen to be.
            if (++length > MAXTOKEN) finish();
        }
        finish();
        if (got >= count && c != eof && c != '\n') {
            // The rest of the record is not read.
            skip_record(in_);
            return;
        }
        if (c == eof && got < count) deck_ends(item);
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
