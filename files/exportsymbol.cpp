// The Hermann-Mauguin symbol as the export writers write it: the one name of the record's
// setting out of the table's labels.
#include "files/exportsymbol.h"

#include "symmetry/crystalrec.h"
#include "symmetry/sglookup.h"   // FindTabSgNameEntry
#include "symmetry/sgnametab.h"
#include "symmetry/symbolshow.h"   // shownsymbol

#include <cstring>
#include <vector>

namespace {

std::string bounded(const char* s, size_t size) { return s ? std::string(s, strnlen(s, size)) : std::string(); }

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The table row of a Hall symbol (compared without the leading blank the table gives an
// acentric symbol), else of a number text; null when neither names one.
const T_TabSgNameRow* settingrow(const std::string& hall, const std::string& numtxt)
{
    const std::string h = trimmed(hall);
    if (!h.empty())
        for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r)
            if (trimmed(r->HallSymbol) == h) return r;
    const std::string n = trimmed(numtxt);
    if (!n.empty() && n.size() < 32) return FindTabSgNameEntry(n.c_str(), 0);
    return nullptr;
}


}  // namespace

std::string exportsgname(const char* hm, size_t hmsize, const char* hall, size_t hallsize, const char* numtxt,
                         size_t numsize)
{
    const std::string text = bounded(hm, hmsize);
    std::vector<std::string> names;
    for (size_t b = 0;;) {
        const size_t e = text.find(" = ", b);
        names.push_back(trimmed(text.substr(b, e == std::string::npos ? std::string::npos : e - b)));
        if (e == std::string::npos) break;
        b = e + 3;
    }
    if (names.size() < 2) return shownsymbol(text.c_str());
    // A setting after a colon closes the whole text: it belongs to every name.
    std::string setting;
    const size_t colon = names.back().find(':');
    if (colon != std::string::npos) {
        setting = names.back().substr(colon);
        names.back().erase(colon);
    }
    const T_TabSgNameRow* row = settingrow(bounded(hall, hallsize), bounded(numtxt, numsize));
    // The full symbol first: it names its setting wherever it stands; the short one names the
    // standard setting of the type.
    std::vector<size_t> order;
    for (size_t k = 1; k < names.size(); ++k) order.push_back(k);
    order.push_back(0);
    if (row) {
        for (size_t k : order) {
            const std::string name = names[k] + setting;
            if (name.empty() || name.size() >= 64) continue;
            if (FindTabSgNameEntry(name.c_str(), 0) == row) return shownsymbol(name.c_str());
        }
    }
    return shownsymbol((names[1] + setting).c_str());
}

std::string exportsgname(const _symm& rec)
{
    return exportsgname(rec.hmsym, sizeof rec.hmsym, rec.hallsym, sizeof rec.hallsym, rec.sgnumtxt,
                        sizeof rec.sgnumtxt);
}

std::string exporthallsymbol(const char* hall, size_t size)
{
    // The blanks between the parts as the table writes them: one.
    std::string h;
    for (const char c : trimmed(bounded(hall, size))) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (h.empty() || h.back() == ' ')) continue;
        h += blank ? ' ' : c;
    }
    if (h.empty()) return h;
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r)
        if (trimmed(r->HallSymbol) == h) return h;
    return std::string();
}
