// Labels as the writers write them: read back as their elements, or short enough and distinct.
#include "files/exportlabels.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc.elsym
#include "framework/modelutil.h"   // getelem, elementsymbol
#include "framework/ui.h"

#include <cctype>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The first labels a question names; a structure of many is not listed to the end.
const int SHOWN = 8;

bool isletter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int labelelement(const std::string& label)
{
    // getelem leaves the symbol it found in bc.elsym; the writers leave the model as it was.
    char saved[sizeof bc.elsym];
    memcpy(saved, bc.elsym, sizeof saved);
    const int z = label.empty() ? 0 : getelem(label.c_str());
    memcpy(bc.elsym, saved, sizeof saved);
    return z > 0 ? z : 0;
}

bool labelreadswrong(const LabelEntry& e) { return e.z > 0 && labelelement(e.label) != e.z; }

std::string elementlabel(const LabelEntry& e, size_t width)
{
    if (!labelreadswrong(e)) return e.label;
    const std::string sym = elementsymbol(e.z);
    const std::string base = e.label == "*" ? std::string() : e.label;
    for (const std::string& join : {std::string(), std::string("_")}) {
        const std::string t = (sym + join + base).substr(0, width);
        if (labelelement(t) == e.z) return t;
    }
    return e.label;
}

bool exportelementlabels(const char* layout, const std::vector<LabelEntry>& entries, size_t width,
                         std::vector<std::string>& labels)
{
    // One line per label and element, in the order of their first entry, with the atoms that
    // share them (a protein's C-alpha atoms all carry "CA").
    std::map<std::pair<std::string, int>, size_t> seen;
    std::vector<std::pair<const LabelEntry*, int>> wrong;
    size_t atoms = 0;
    for (const LabelEntry& e : entries) {
        if (!labelreadswrong(e)) continue;
        ++atoms;
        const auto key = std::make_pair(e.label, e.z);
        const auto it = seen.find(key);
        if (it != seen.end()) {
            ++wrong[it->second].second;
            continue;
        }
        seen.emplace(key, wrong.size());
        wrong.emplace_back(&e, 1);
    }
    if (wrong.empty()) return true;
    std::string list, offer;
    for (size_t k = 0; k < wrong.size() && k < static_cast<size_t>(SHOWN); ++k) {
        const LabelEntry& e = *wrong[k].first;
        const int back = labelelement(e.label);
        std::string line = e.label + " (" + elementsymbol(e.z) + ") reads back as " +
                           (back > 0 ? elementsymbol(back) : std::string("no element"));
        if (wrong[k].second > 1) line += " (" + std::to_string(wrong[k].second) + " atoms)";
        list += (k ? "; " : "") + line;
        if (k < 3) offer += (k ? ", " : "") + e.label + " as " + elementlabel(e, width);
    }
    if (wrong.size() > static_cast<size_t>(SHOWN))
        list += "; and " + std::to_string(wrong.size() - SHOWN) + " more labels";
    std::string q = "The ";
    q += layout;
    q += " file carries no element beside the label, and its reader takes the element from the label's first "
         "letters, so " +
         std::to_string(atoms) + (atoms == 1 ? " atom reads" : " atoms read") + " back as another element: " + list +
         ".\n\nYes: write labels with the element in front (" + offer + (wrong.size() > 3 ? ", ..." : "") +
         ")\nNo: write the labels as they are";
    const int a = ui().ask(q.c_str(), "", UI_BTN_YES_NO_CANCEL);
    if (a == UI_CANCEL) return false;
    if (a != UI_YES) return true;
    labels.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (labelreadswrong(entries[i])) labels[i] = elementlabel(entries[i], width);
    return true;
}

namespace {

// A count in digits and capital letters: 1 to 9, A to Z, 10, ...
std::string countword(unsigned long n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    do {
        s.insert(s.begin(), digits[n % 36]);
        n /= 36;
    } while (n);
    return s;
}

}  // namespace

std::vector<std::string> shortlabels(const std::vector<std::string>& in, size_t width,
                                     bool (*refused)(const std::string&))
{
    std::vector<std::string> out = in;
    if (width < 1) return out;
    std::unordered_set<std::string> taken;
    for (const std::string& l : in)
        if (l.size() <= width) taken.insert(l);
    auto freetext = [&](const std::string& t) { return !taken.count(t) && !(refused && refused(t)); };
    // The next count to try for each prefix: a count once passed over is taken for good, so
    // the counting costs no more than the labels it numbers.
    std::unordered_map<std::string, unsigned long> next;
    for (std::string& whole : out) {
        if (whole.size() <= width) continue;
        // Brackets and marks carry no name: they go before the label is cut ("C(11)" as
        // "C11", not "C(11").
        std::string l;
        for (char c : whole)
            if (isalnum(static_cast<unsigned char>(c))) l += c;
        if (l.empty()) l = whole;
        std::string pick;
        size_t letters = 0;
        while (letters < 2 && letters < l.size() && isletter(l[letters])) ++letters;
        const std::string cut = l.substr(0, width);
        if (freetext(cut)) pick = cut;
        for (size_t n = letters; pick.empty() && n >= 1; --n) {
            const std::string prefix = l.substr(0, n);
            if (prefix.size() >= width) continue;
            // The end of the rest, of a label longer than the field.
            const std::string tail = l.size() > width ? l.substr(l.size() - (width - prefix.size())) : std::string();
            if (!tail.empty() && freetext(prefix + tail)) {
                pick = prefix + tail;
                break;
            }
            // Counts of as many characters as the field leaves after the prefix.
            unsigned long& c = next[prefix];
            if (c == 0) c = 1;
            for (;; ++c) {
                const std::string t = prefix + countword(c);
                if (t.size() > width) break;
                if (freetext(t)) {
                    pick = t;
                    ++c;
                    break;
                }
            }
        }
        if (pick.empty()) pick = cut;
        taken.insert(pick);
        whole = pick;
    }
    return out;
}

bool exportshortlabels(const char* layout, size_t width, std::vector<std::string>& labels,
                       bool (*refused)(const std::string&))
{
    const std::vector<std::string> offered = shortlabels(labels, width, refused);
    std::string list;
    size_t longer = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() <= width) continue;
        if (longer++ < static_cast<size_t>(SHOWN)) list += (longer > 1 ? ", " : "") + labels[i] + " as " + offered[i];
    }
    if (longer == 0) return true;
    if (longer > static_cast<size_t>(SHOWN)) list += ", and " + std::to_string(longer - SHOWN) + " more";
    std::string q = "The ";
    q += layout;
    q += " file names atoms with at most " + std::to_string(width) + " characters, and " + std::to_string(longer) +
         (longer == 1 ? " label is" : " labels are") +
         " longer, which its readers refuse or cut.\n\nYes: write shortened labels that stay distinct (" + list +
         ")\nNo: write the labels as they are";
    const int a = ui().ask(q.c_str(), "", UI_BTN_YES_NO_CANCEL);
    if (a == UI_CANCEL) return false;
    if (a == UI_YES) labels = offered;
    return true;
}
