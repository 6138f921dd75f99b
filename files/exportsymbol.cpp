// The Hermann-Mauguin symbol as the export writers write it: the one name of the record's
// setting out of the table's labels.
#include "files/exportsymbol.h"

#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/sglookup.h"   // FindTabSgNameEntry
#include "symmetry/sgnametab.h"
#include "symmetry/symbolgroup.h"
#include "symmetry/symbolshow.h"   // shownsymbol, tablegroupname
#include "symmetry/xyz2space.h"    // linesgroup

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

namespace {

// Whether the text builds the group ops (every operation).
bool buildsgroup(const std::string& text, const OpSet& ops)
{
    OpSet other;
    return symbolgroup(trimmed(text), 0, 0, other) && other == ops;
}

std::string withoutblanks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

std::string exportsymbolwithin(const std::string& symbol, size_t width)
{
    const std::string own = trimmed(symbol);
    if (own.size() <= width) return own;
    OpSet ops;
    if (!symbolgroup(own, 0, 0, ops)) return own;
    std::vector<std::string> tried;
    // The setting after a colon without the blanks before it.
    const size_t colon = own.find(':');
    if (colon != std::string::npos) tried.push_back(trimmed(own.substr(0, colon)) + own.substr(colon));
    // The names of its setting in the table, each with the setting.
    if (const T_TabSgNameRow* row = FindTabSgNameEntry(own.c_str(), 0)) {
        const std::string labels = row->Labels ? row->Labels : "";
        const std::string ext = row->Extension && row->Extension[0] ? std::string(":") + row->Extension : "";
        for (size_t b = 0;;) {
            const size_t e = labels.find(" = ", b);
            const std::string name = shownsymbol(trimmed(labels.substr(b, e == std::string::npos ? e : e - b)).c_str());
            tried.push_back(name + ext);
            tried.push_back(name);
            if (e == std::string::npos) break;
            b = e + 3;
        }
    }
    tried.push_back(withoutblanks(own));
    for (const std::string& t : tried)
        if (!t.empty() && t.size() <= width && buildsgroup(t, ops)) return t;
    return own;
}

std::string exportsymbolword(const std::string& symbol)
{
    const std::string own = trimmed(symbol);
    const std::string word = withoutblanks(own);
    OpSet ops;
    if (word == own || !symbolgroup(own, 0, 0, ops) || buildsgroup(word, ops)) return word;
    std::string joined;
    for (char c : own) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (joined.empty() || joined.back() == '_')) continue;
        joined += blank ? '_' : c;
    }
    // The blank before a setting is not needed to tell the parts apart.
    for (size_t k; (k = joined.find("_:")) != std::string::npos;) joined.erase(k, 1);
    return joined;
}

bool symbolnameslines(const _symm& rec)
{
    const std::string own = trimmed(bounded(rec.hmsym, sizeof rec.hmsym));
    if (own.empty()) return false;
    OpSet lines, group;
    if (!OpSet::fromlines(rec, lines)) return false;
    if (lines.empty()) lines.add(OpSet::identity());
    if (!lines.expanded(rec).close(group)) return false;
    OpSet named;
    return symbolgroup(own, 0, rec.volone, named) && named == group;
}

namespace {

// The blanks of a symbol as the table writes them: one between fields, none before a setting.
std::string oneblank(const std::string& s)
{
    std::string out;
    for (const char c : trimmed(s)) {
        const bool blank = c == ' ' || c == '\t' || c == '_';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        if (c == ':' && !out.empty() && out.back() == ' ') out.pop_back();
        out += blank ? ' ' : c;
    }
    return out;
}

// A symbol with its fields apart. Written together ("F4/mmm", "C-1"), the fields are those of a
// table symbol that, after its lattice letter and without its blanks, is the same text, where
// the symbol so spelled builds the group the symbol builds; else the symbol as it is.
std::string fieldsapart(const std::string& symbol)
{
    const std::string own = oneblank(symbol);
    const size_t colon = own.find(':');
    const std::string name = own.substr(0, colon);
    const std::string setting = colon == std::string::npos ? "" : own.substr(colon);
    if (name.size() < 2 || name.find(' ') != std::string::npos) return own;
    const std::string rest = name.substr(1);
    OpSet ops;
    if (!symbolgroup(own, 0, 0, ops)) return own;
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        const std::string labels = r->Labels ? r->Labels : "";
        for (size_t b = 0;;) {
            const size_t e = labels.find(" = ", b);
            const std::string label = oneblank(labels.substr(b, e == std::string::npos ? e : e - b));
            const size_t first = label.find(' ');
            if (first != std::string::npos && withoutblanks(label.substr(first)) == rest) {
                const std::string spelled = name.substr(0, 1) + label.substr(first) + setting;
                if (buildsgroup(spelled, ops)) return spelled;
            }
            if (e == std::string::npos) break;
            b = e + 3;
        }
    }
    return own;
}

}  // namespace

std::string exportsymbol(const _symm& rec)
{
    LinesGroup lg;
    if (rec.nsym > 0 && linesformgroup(rec) && linesgroup(rec, lg) && lg.hmsym[0] != '\0') return tablegroupname(lg);
    return fieldsapart(exportsgname(rec));
}
