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
