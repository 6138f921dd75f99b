// The setting keyword lines of gorvant's deck: a table of keywords, their values, the settings each selects
// and the message it writes.
#include "keywords.h"

#include "bomb.h"
#include "fortio.h"
#include "tables.h"

#include <algorithm>
#include <vector>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Which settings k a keyword makes current, tested with the group's current setting cur at that moment.
enum class Select { mono_axes, ortho_axes, hex_axes, rhomb_axes, cell_choice, origin_choice };

struct Rule {
    const char* keyword;
    bool first_four;                // only the first four characters of the keyword are compared
    std::vector<const char*> values;
    Select select;
    const char* message;            // followed by the value when it ends in a blank
};

const std::vector<Rule> rules = {
    {"axes", true, {"a(b)c", "c(-b)a", "ab(c)", "ba(-c)", "(a)bc", "(-a)cb"}, Select::mono_axes,
     "Using monoclinic settings with axes "},
    {"axes", true, {"abc", "ba-c", "cab", "-cba", "bca", "a-cb"}, Select::ortho_axes,
     "Using orthorhombic settings with axes "},
    {"axes", true, {"h"}, Select::hex_axes, "Using settings with hexagonal axes"},
    {"axes", true, {"r"}, Select::rhomb_axes, "Using settings with rhombohedral axes"},
    {"cell", false, {"1", "2", "3"}, Select::cell_choice, "Using monoclinic settings with cell choice "},
    {"origin", false, {"1", "2"}, Select::origin_choice, "Using settings with origin choice "},
};

bool selects(Select how, int k, const std::string& value)
{
    const SpaceTables& s = spacetab;
    const int cur = s.current_setting(s.setting_group(k));
    switch (how) {
    case Select::mono_axes:
        return rtrim(s.setting_axes_label(k)) == value && s.setting_cell_choice(k) == s.setting_cell_choice(cur);
    case Select::ortho_axes:
        return rtrim(s.setting_axes_label(k)) == value && s.setting_origin_choice(k) == s.setting_origin_choice(cur);
    case Select::hex_axes:
        return s.setting_axes(k) == "H";
    case Select::rhomb_axes:
        return s.setting_axes(k) == "R";
    case Select::cell_choice:
        return s.setting_cell_choice(k) == value[0] - '0' && s.setting_axes_label(k) == s.setting_axes_label(cur);
    case Select::origin_choice:
        return s.setting_origin_choice(k) == value[0] - '0';
    }
    return false;
}

// A token as the deck stores it: at most 10 characters.
std::string token(const std::string& line, size_t from, size_t to) { return line.substr(from, std::min<size_t>(to - from, 10)); }

} // namespace

void apply_setting_keyword(const std::string& text)
{
    std::string line = text.substr(0, 80);
    line.resize(80, ' ');
    size_t b1 = 0;
    while (b1 < 80 && is_blank(line[b1])) ++b1;
    size_t e1 = b1;
    while (e1 < 80 && !is_blank(line[e1])) ++e1;
    if (e1 >= 80) gorvantbomb(line);
    size_t b2 = e1;
    while (b2 < 80 && is_blank(line[b2])) ++b2;
    if (b2 >= 80) gorvantbomb(line);
    size_t e2 = b2;
    while (e2 < 80 && !is_blank(line[e2])) ++e2;
    if (e2 >= 80) gorvantbomb(line);
    const std::string word1 = token(line, b1, e1), word2 = token(line, b2, e2);

    const Rule* rule = nullptr;
    for (const Rule& r : rules) {
        const bool keyword = r.first_four ? word1.compare(0, 4, r.keyword) == 0 && word1.size() >= 4 : word1 == r.keyword;
        if (!keyword) continue;
        for (const char* v : r.values)
            if (word2 == v) rule = &r;
        if (rule) break;
    }
    if (!rule) gorvantbomb(line);

    const SpaceTables& s = spacetab;
    for (int k = 1; k <= s.setting_count(1); ++k)
        if (s.setting_flag(k) != 2 && selects(rule->select, k, word2)) inter_replace(k);

    const std::string msg = rule->message;
    const std::string shown = msg.back() == ' ' ? msg + word2 : msg;
    write_out(shown);
    write_log(rule->select == Select::cell_choice && word2 == "1" ? "Using settings with cell choice 1" : shown);
}
