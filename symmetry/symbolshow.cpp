// Space-group symbols as they are shown (see symbolshow.h).
#include "symmetry/symbolshow.h"

#include "symmetry/crystalrec.h"
#include "symmetry/sgaside.h"     // SgErrorSetAside
#include "symmetry/sglookup.h"    // FindTabSgNameEntry
#include "symmetry/sgnametab.h"
#include "symmetry/xyz2space.h"   // linesgroup

#include <cctype>
#include <cstring>
#include <vector>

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

std::string tablegroupname(const LinesGroup& lg)
{
    std::string out;
    for (const char c : trimmed(lg.hmsym)) {
        const bool blank = c == ' ' || c == '\t' || c == '_';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        if (c == ':' && !out.empty() && out.back() == ' ') out.pop_back();
        out += blank ? ' ' : c;
    }
    // Every reader and every look-up takes a rhombohedral symbol without a setting on hexagonal
    // axes.
    const size_t n = out.size();
    if (n > 2 && out.compare(n - 2, 2, ":H") == 0) out.erase(n - 2);
    return out;
}

namespace {

// Whether name names the setting of the Hall symbol hall: by the same letters (the finder's
// "Ccca", a symbol without its origin choice), or through the look-up, as it is or with an
// origin choice or rhombohedral axes after it ("P21/c", "Fm3m", "P1", "Fd3m" of origin 1).
bool namessetting(const std::string& name, const std::string& table, const char* hall, int volone)
{
    std::string a = bare(name), b = bare(table);
    for (char& c : a) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (a == b) return true;
    if (name.size() >= 40) return false;
    std::vector<std::string> tried = {name};
    if (name.find(':') == std::string::npos)
        for (const char* ext : {":1", ":2", ":R"}) tried.push_back(name + ext);
    for (const std::string& t : tried) {
        const T_TabSgNameRow* row = FindTabSgNameEntry(t.c_str(), volone ? 'I' : 0);
        if (row && trimmed(row->HallSymbol) == trimmed(hall)) return true;
    }
    return false;
}

// The name of a group whose lines form no setting of the table (an origin shifted, axes
// permuted otherwise): no table symbol names it, so neither the symbol of its type's standard
// setting (another orientation, "P n m a" for an origin-shifted P m c n) nor the record's
// own symbol stands alone. The record's H-M symbol is kept with the note; without one, the
// type's number, and the Hall symbol where the record's group was built from it (it names the
// setting exactly).
std::string offtablename(const _symm& r, const LinesGroup& lg, const std::string& name)
{
    const std::string hm = trimmed(shownsymbol(std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym)).c_str()));
    const int type = lg.sgnum > 0 ? lg.sgnum : r.sgnum;
    if (type <= 0) return name;
    // A symbol of another type than the lines' (one the import said it did not use) names
    // nothing of them.
    bool other = false;
    if (!hm.empty() && hm.size() < 40) {
        const SgErrorSetAside aside;
        const T_TabSgNameRow* row = FindTabSgNameEntry(hm.c_str(), r.volone ? 'I' : 0);
        other = row && row->Number != type;
    }
    std::string out = hm.empty() || other ? "no. " + std::to_string(type) : hm;
    out += ", no table setting";
    const std::string hall = trimmed(std::string(r.hallsym, strnlen(r.hallsym, sizeof r.hallsym)));
    if (r.symopt != SYMOPT_CUSTOM && r.symsrc == 1 && !hall.empty()) out += " (Hall " + hall + ")";
    return out;
}

}  // namespace

std::string groupname(const _symm& r)
{
    std::string name;
    if (r.symopt != SYMOPT_CUSTOM)
        name = trimmed(shownsymbol(std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym)).c_str()));
    if (name.empty()) name = headingsymbol(r);
    // A symbol of the table setting the lines form is given as the table spells it.
    LinesGroup lg;
    if (r.nsym <= 0 || !linesformgroup(r) || !linesgroup(r, lg)) return name;
    if (lg.hmsym[0] == '\0') return offtablename(r, lg, name);
    const std::string table = tablegroupname(lg);
    // Without a symbol of its own the record's name is its type's standard setting, which may
    // be other axes than its lines' ("P n m a" for lines of P m c n): the lines' setting it is.
    const std::string own = trimmed(shownsymbol(std::string(r.hmsym, strnlen(r.hmsym, sizeof r.hmsym)).c_str()));
    if (own.empty() && !table.empty()) return table;
    // The look-up may leave a message; what a caller will be told stays as it was.
    bool same = false;
    {
        const SgErrorSetAside aside;
        same = namessetting(name, table, lg.hallsym, r.volone);
    }
    return same ? table : name;
}
