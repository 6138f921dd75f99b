// Input mutations of the fuzz driver.
#include "mutate.h"

#include <algorithm>
#include <cctype>

namespace fuzz {

namespace {

// Values readers must refuse or bound: not numbers, infinities, values far outside any
// crystal, integers past 32 and 64 bits, and the small edge values 0 and -1.
const char* const specials[] = {
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "INF", "1e300", "-1e300", "1e308", "1.8e308",
    "1e-300", "4.9e-324", "0", "0.0", "-0", "-1", "-1.0", "2147483647", "2147483648", "-2147483649",
    "4294967296", "99999999999999999999", "1e9", "-1e9", "123456789012", "0x7fffffff", "1e", "+", "-", ".",
};
constexpr size_t NSPECIAL = sizeof specials / sizeof specials[0];

// Returns an index from 0 to n - 1. For n = 0 it returns 0 without drawing from rng, and that is
// no valid index, so callers that index with the result rule out an empty container first.
size_t pick(std::mt19937_64& rng, size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); }

// Start and length of every number-like run (an optional sign, digits and a point, an
// optional exponent).
std::vector<std::pair<size_t, size_t>> numbers(const std::string& s)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A sign alone does not start a run, and a point does so only before a digit. Digits
        // inside a word count too: C12 gives the run 12.
        const bool start = isdigit(c) || (c == '.' && i + 1 < s.size() && isdigit(static_cast<unsigned char>(s[i + 1])));
        if (!start) {
            ++i;
            continue;
        }
        size_t b = i;
        // The sign is found by looking back, so 3-4 gives the runs 3 and -4. A run ends in a digit
        // or a point, so this cannot reach into the one before.
        if (b > 0 && (s[b - 1] == '-' || s[b - 1] == '+')) --b;
        size_t e = i;
        while (e < s.size() && (isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.')) ++e;
        if (e < s.size() && (s[e] == 'e' || s[e] == 'E' || s[e] == 'd' || s[e] == 'D')) {
            size_t f = e + 1;
            if (f < s.size() && (s[f] == '-' || s[f] == '+')) ++f;
            // An exponent needs at least one digit: 2.5d-3 is one run of six characters, while in
            // 12e the run stays 12.
            if (f < s.size() && isdigit(static_cast<unsigned char>(s[f]))) {
                while (f < s.size() && isdigit(static_cast<unsigned char>(s[f]))) ++f;
                e = f;
            }
        }
        out.emplace_back(b, e - b);
        i = e;
    }
    return out;
}

std::string joinlines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines) s += l;
    return s;
}

// A line ready to join: with a line end unless it is the last.
void ensureend(std::string& l)
{
    if (l.empty() || l.back() != '\n') l += '\n';
}

void flipbytes(std::string& s, std::mt19937_64& rng)
{
    if (s.empty()) return;
    const int n = 1 + static_cast<int>(pick(rng, 8));
    for (int k = 0; k < n; ++k) {
        const size_t at = pick(rng, s.size());
        switch (pick(rng, 4)) {
        case 0: s[at] = static_cast<char>(s[at] ^ (1 << pick(rng, 8))); break;
        case 1: s[at] = static_cast<char>(rng()); break;
        case 2: s[at] = " \t\r\n,;'\"#_-+./()*=?!"[pick(rng, 21)]; break;
        default: s[at] = static_cast<char>(s[at] ^ 0x20); break;   // letter case
        }
    }
}

void replacenumbers(std::string& s, std::mt19937_64& rng)
{
    auto nums = numbers(s);
    if (nums.empty()) return;
    // Most often one number, sometimes several (later ones first so positions stay valid).
    const size_t n = pick(rng, 4) == 0 ? 1 + pick(rng, 6) : 1;
    std::vector<size_t> which;
    for (size_t k = 0; k < n; ++k) which.push_back(pick(rng, nums.size()));
    std::sort(which.begin(), which.end());
    // The same number can be drawn twice. A second replacement would use the old length on the new
    // text and could eat what follows it, so duplicates go and fewer than n numbers may change.
    which.erase(std::unique(which.begin(), which.end()), which.end());
    // In "12 34" the runs are (0,2) and (3,2); replacing the second first leaves the first one's
    // position valid whatever the new length.
    for (auto it = which.rbegin(); it != which.rend(); ++it) {
        const auto& r = nums[*it];
        s.replace(r.first, r.second, specials[pick(rng, NSPECIAL)]);
    }
}

void insertnumber(std::string& s, std::mt19937_64& rng)
{
    // The + 1 allows the position after the last byte, which also makes an empty text work.
    const size_t at = pick(rng, s.size() + 1);
    std::string v = specials[pick(rng, NSPECIAL)];
    // With spaces the value stands as a field of its own; without them it can fuse with its
    // neighbours into another token.
    s.insert(at, pick(rng, 2) ? " " + v + " " : v);
}

void linesop(std::string& s, const std::vector<std::string>& others, std::mt19937_64& rng)
{
    auto lines = splitlines(s);
    // An empty text becomes one line, so that i below is a valid index.
    if (lines.empty()) lines.push_back("");
    // A last line without an end would merge with whatever a repeat, swap or splice puts after it.
    for (auto& l : lines) ensureend(l);
    const size_t i = pick(rng, lines.size());
    // Splicing takes the draws 4 and 5, so it is twice as likely as each other operation.
    switch (pick(rng, 6)) {
    case 0: lines.erase(lines.begin() + static_cast<long>(i)); break;
    case 1: {
        // A line repeated a few times or many.
        const size_t n = pick(rng, 3) == 0 ? 1 + pick(rng, 2000) : 1 + pick(rng, 4);
        lines.insert(lines.begin() + static_cast<long>(i), n, lines[i]);
        break;
    }
    case 2: std::swap(lines[i], lines[pick(rng, lines.size())]); break;
    case 3: {
        // A run of lines deleted.
        const size_t n = std::min(lines.size() - i, 1 + pick(rng, 20));
        // n is capped at the lines left from i, so the range cannot pass the end.
        lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(i + n));
        break;
    }
    case 4:
    default: {
        // Lines of another input of the same target spliced in.
        if (others.empty()) break;
        auto o = splitlines(others[pick(rng, others.size())]);
        if (o.empty()) break;
        const size_t j = pick(rng, o.size());
        const size_t n = std::min(o.size() - j, 1 + pick(rng, 10));
        std::vector<std::string> part(o.begin() + static_cast<long>(j), o.begin() + static_cast<long>(j + n));
        for (auto& l : part) ensureend(l);
        lines.insert(lines.begin() + static_cast<long>(i), part.begin(), part.end());
        break;
    }
    }
    s = joinlines(lines);
}

void truncate(std::string& s, std::mt19937_64& rng)
{
    // The new length is below the old one, so at least one byte goes and the text may become empty
    // for the mutations that follow.
    if (!s.empty()) s.resize(pick(rng, s.size()));
}

void longline(std::string& s, std::mt19937_64& rng)
{
    // Gives 300 to 5299 or 10000 to 209999 copies of one character.
    const size_t n = pick(rng, 2) ? 300 + pick(rng, 5000) : 10000 + pick(rng, 200000);
    const char fill = "x 9.-\t"[pick(rng, 6)];
    std::string block(n, fill);
    if (pick(rng, 2)) {
        s += block;   // at the end, without a line end
    } else {
        s.insert(pick(rng, s.size() + 1), block);
    }
}

void nulblock(std::string& s, std::mt19937_64& rng)
{
    const size_t n = 1 + (pick(rng, 2) ? pick(rng, 16) : pick(rng, 100000));
    std::string block(n, '\0');
    if (pick(rng, 3) == 0) {
        // The replaced range is clipped at the end of the text but all n NULs go in, so the text
        // can grow: 10 bytes, position 8 and n = 16 give 24 bytes.
        s.replace(pick(rng, s.size() + 1), std::min(n, s.size()), block);
    } else {
        s.insert(pick(rng, s.size() + 1), block);
    }
}

void lineends(std::string& s, std::mt19937_64& rng)
{
    std::string out;
    // Mode 0 matches no branch below and drops the line ends: "a\nb\n" becomes "ab", in mode 1
    // "a\rb\r", in mode 2 "a\r\nb\r\n".
    const int mode = static_cast<int>(pick(rng, 3));
    for (char c : s) {
        if (c != '\n') {
            out += c;
        } else if (mode == 1) {
            out += '\r';
        } else if (mode == 2) {
            out += "\r\n";
        }
    }
    s = out;
}

void repeatwhole(std::string& s, std::mt19937_64& rng)
{
    const std::string one = s;
    const size_t n = 1 + pick(rng, 50);
    // The size is tested before each append, so the result may pass MAXINPUT by less than one
    // copy; mutate cuts it.
    for (size_t k = 0; k < n && s.size() < MAXINPUT; ++k) s += one;
}

} // namespace

// Joining the lines gives back data byte for byte: "a\n\nb" splits into "a\n", "\n" and "b". Empty
// data gives no lines.
std::vector<std::string> splitlines(const std::string& data)
{
    std::vector<std::string> lines;
    size_t b = 0;
    while (b < data.size()) {
        size_t e = data.find('\n', b);
        e = e == std::string::npos ? data.size() : e + 1;
        lines.push_back(data.substr(b, e - b));
        b = e;
    }
    return lines;
}

// The campaign names a finding's file by the low 32 bits of this hash of its kind and signature,
// so changing the arithmetic gives known findings new file names.
unsigned long long hashtext(const std::string& s)
{
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// Each mutation works on the result of the one before. The outcome depends only on data, others
// and the state of rng.
std::string mutate(const std::string& data, const std::vector<std::string>& others, std::mt19937_64& rng)
{
    std::string s = data;
    const int n = 1 + static_cast<int>(pick(rng, 5));
    for (int k = 0; k < n; ++k) {
        // Weights: number and line mutations most often, the blunt ones seldom.
        const size_t w = pick(rng, 100);
        // The bounds are running totals out of 100: 25 for numbers replaced, 10 inserted, 20 for
        // lines, 17 for bytes, then 8, 6, 5, 5 and 4.
        if (w < 25) replacenumbers(s, rng);
        else if (w < 35) insertnumber(s, rng);
        else if (w < 55) linesop(s, others, rng);
        else if (w < 72) flipbytes(s, rng);
        else if (w < 80) truncate(s, rng);
        else if (w < 86) longline(s, rng);
        else if (w < 91) nulblock(s, rng);
        else if (w < 96) lineends(s, rng);
        else repeatwhole(s, rng);
        // Cutting after each step, not once at the end, keeps stacked repeats from multiplying the
        // size.
        if (s.size() > MAXINPUT) s.resize(MAXINPUT);
    }
    return s;
}

} // namespace fuzz
