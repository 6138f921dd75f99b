// Space-group symbols as they are shown (see symbolshow.h).
#include "symmetry/symbolshow.h"

#include "symmetry/crystalrec.h"
#include "symmetry/sgnametab.h"
#include "symmetry/xyz2space.h"   // linesgroup

#include <cstring>

std::string shownsymbol(const char* symbol)
{
    std::string s = symbol ? symbol : "";
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

namespace {

// The shown H-M symbol of the standard setting of type n (its short symbol); empty for none.
std::string typesymbol(int n)
{
    if (n < 1 || n > 230) return "";
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        if (row->Number != n) continue;
        std::string l = row->Labels ? row->Labels : "";
        const size_t eq = l.find(" = ");
        if (eq != std::string::npos) l.erase(eq);
        return shownsymbol(l.c_str());
    }
    return "";
}

// s without its blanks and without an extension after ':'.
std::string bare(const std::string& s)
{
    std::string t;
    for (char c : s) {
        if (c == ':') break;
        if (c != ' ' && c != '_') t.push_back(c);
    }
    return t;
}

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string headingsymbol(const _symm& r)
{
    const std::string hm = trimmed(shownsymbol(std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym)).c_str()));
    if (!hm.empty()) return hm;
    std::string t = typesymbol(r.sgnum);
    if (t.empty()) {
        LinesGroup lg;
        if (linesgroup(r, lg)) t = typesymbol(lg.sgnum);
    }
    return t.empty() ? "from operator lines" : t;
}

std::string groupname(const _symm& r)
{
    std::string name;
    if (r.symopt != SYMOPT_CUSTOM)
        name = trimmed(shownsymbol(std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym)).c_str()));
    if (name.empty()) name = headingsymbol(r);
    if (name.find(':') != std::string::npos) return name;
    LinesGroup lg;
    if (!linesgroup(r, lg)) return name;
    const std::string table = lg.hmsym;
    const size_t n = table.size();
    const bool choice = n >= 2 && table[n - 2] == ':' && (table[n - 1] == '1' || table[n - 1] == '2');
    return choice && bare(name) == bare(table) ? table : name;
}
