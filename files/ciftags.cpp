// Which of the tags that name a CIF block's space group the record takes (see ciftags.h).
#include "files/ciftags.h"

#include "framework/textutil.h"   // stricmp
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"
#include "symmetry/sgnametab.h"  // T_TabSgNameRow
#include "symmetry/symbolgroup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

// The group a value names: every operation of it (with its inversion and centring), and the
// number of its type; built false when the value names none the engine builds. An H-M symbol
// that leaves a choice of the table open (an origin choice, hexagonal or rhombohedral axes, the
// unique axis of a short monoclinic symbol: "F d -3 m", "R -3", "P 21") names each setting it
// may be read as; settings holds those other than the one the engine takes for it.
struct Named {
    bool built = false;
    OpSet ops;
    int type = 0;
    std::vector<OpSet> settings;
    bool open() const { return !settings.empty(); }
};

Named builtgroup(const std::string& value, int kind)
{
    Named n;
    n.built = symbolgroup(value, kind == GT_HALL ? 1 : 0, 0, n.ops, &n.type);
    return n;
}

// s without blanks and underscores, in lower case, up to a ':'.
std::string barelower(const char* s)
{
    std::string t;
    for (; s && *s && *s != ':'; ++s)
        if (*s != ' ' && *s != '_') t.push_back(static_cast<char>(tolower(static_cast<unsigned char>(*s))));
    return t;
}

// Whether row spells a symbol as value does (one of its labels, blanks aside).
bool rowspells(const T_TabSgNameRow& row, const std::string& value)
{
    const std::string want = barelower(value.c_str());
    const std::string labels = row.Labels ? row.Labels : "";
    size_t b = 0;
    while (b <= labels.size()) {
        size_t e = labels.find(" = ", b);
        if (e == std::string::npos) e = labels.size();
        if (barelower(labels.substr(b, e - b).c_str()) == want) return true;
        b = e + 3;
    }
    return false;
}

Named namedgroup(const GroupTag& t)
{
    if (t.kind == GT_NUMBER) {
        Named n;
        n.built = t.number >= 1 && t.number <= 230;
        n.type = n.built ? t.number : 0;
        return n;
    }
    Named n = builtgroup(t.value, t.kind);
    if (!n.built || t.kind != GT_HM || t.value.find(':') != std::string::npos || n.type <= 0) return n;
    // The choices a Hermann-Mauguin symbol cannot write: origin, axes, a short monoclinic
    // symbol's unique axis (cell choices it writes: "P 1 21/n 1").
    for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol; ++row) {
        if (row->Number != n.type || !row->Extension) continue;
        const std::string ext = row->Extension;
        const bool originoraxes = ext == "1" || ext == "2" || ext == "H" || ext == "R";
        const bool uniqueaxis = ext == "a" || ext == "b" || ext == "c";
        if (!originoraxes && !(uniqueaxis && rowspells(*row, t.value))) continue;
        const Named v = builtgroup(t.value + ":" + ext, t.kind);
        if (!v.built || v.ops == n.ops) continue;
        bool seen = false;
        for (const OpSet& o : n.settings) seen = seen || o == v.ops;
        if (!seen) n.settings.push_back(v.ops);
    }
    return n;
}

// An H-M symbol that leaves a choice open names every setting it may be read as: whether one
// of them is the group of ops.
bool opensetting(const Named& hm, const OpSet& ops)
{
    for (const OpSet& o : hm.settings)
        if (o == ops) return true;
    return false;
}

// Two values name the same group: the same operations (symbols, an H-M symbol that leaves its
// setting open any of its settings), the same number (numbers).
bool samegroup(const GroupTag& a, const Named& na, const GroupTag& b, const Named& nb)
{
    if (a.kind == GT_NUMBER || b.kind == GT_NUMBER) return na.type == nb.type;
    if (a.value == b.value) return true;
    if (!na.built || !nb.built) return false;
    return na.ops == nb.ops || opensetting(na, nb.ops) || opensetting(nb, na.ops);
}

// A value as a message quotes it, bounded.
std::string quoted(const GroupTag& t)
{
    const std::string v = t.kind == GT_NUMBER ? std::to_string(t.number) : t.value.substr(0, 40);
    return t.kind == GT_NUMBER ? v : "'" + v + "'";
}
std::string tagname(const GroupTag& t) { return t.tag.substr(0, 48); }

// The file's count of a tag given more than once; a count not known is not said.
std::string timesgiven(long n)
{
    if (n == 2) return "twice";
    if (n > 2) return std::to_string(n) + " times";
    return "more than once";
}

const char* const BYLINES = "the group its operator lines form";

class Chooser {
public:
    Chooser(const std::vector<GroupTag>& tags, const OpSet* lines, int linestype)
        : tags_(tags), lines_(lines), linestype_(linestype), linesknown_(true)
    {
        for (const GroupTag& t : tags_) named_.push_back(namedgroup(t));
    }
    // The lines those of r, their group worked out only when a disagreement asks for it.
    Chooser(const std::vector<GroupTag>& tags, const _symm* r) : Chooser(tags, nullptr, 0)
    {
        rec_ = r;
        linesknown_ = r == nullptr;
    }

    GroupTagChoice run()
    {
        int pick[3];
        for (int k = 0; k < 3; ++k) pick[k] = choosekind(k);
        if (pick[GT_HALL] >= 0 && pick[GT_HM] >= 0) hallandhm(pick);
        if (pick[GT_NUMBER] >= 0) numberandsymbol(pick);
        if (pick[GT_HALL] >= 0) {
            out_.hashall = true;
            out_.hall = tags_[pick[GT_HALL]].value;
        }
        if (pick[GT_HM] >= 0) {
            out_.hashm = true;
            out_.hm = tags_[pick[GT_HM]].value;
        }
        if (pick[GT_NUMBER] >= 0) {
            out_.hasnumber = true;
            out_.number = tags_[pick[GT_NUMBER]].number;
        }
        return out_;
    }

private:
    const std::vector<GroupTag>& tags_;
    const OpSet* lines_;
    int linestype_;
    bool linesknown_;
    const _symm* rec_ = nullptr;
    OpSet group_;   // the group of rec_'s lines, once known
    std::vector<Named> named_;
    GroupTagChoice out_;

    // Whether the file has lines that form a group, that group known from here on.
    bool haslines()
    {
        if (!linesknown_) {
            linesknown_ = true;
            OpSet lines;
            if (OpSet::fromlines(*rec_, lines) && !lines.empty() && lines.close(group_)) {
                lines_ = &group_;
                linestype_ = opsgrouptype(group_);
            }
        }
        return lines_ != nullptr || linestype_ > 0;
    }

    // The group the lines form is the value's.
    bool bylines(int i)
    {
        if (!haslines()) return false;
        const GroupTag& t = tags_[i];
        if (t.kind == GT_NUMBER) return linestype_ > 0 && named_[i].type == linestype_;
        return lines_ && named_[i].built && (named_[i].ops == *lines_ || opensetting(named_[i], *lines_));
    }

    // Of the values at idx, the one read as the items always were: the last of the older tag,
    // else the last.
    int preferred(const std::vector<int>& idx) const
    {
        int last = -1, lastolder = -1;
        for (int i : idx) {
            last = i;
            if (tags_[i].older) lastolder = i;
        }
        return lastolder >= 0 ? lastolder : last;
    }

    int choosekind(int kind)
    {
        std::vector<int> idx, built;
        for (size_t i = 0; i < tags_.size(); ++i)
            if (tags_[i].kind == kind) {
                idx.push_back(static_cast<int>(i));
                if (named_[i].built) built.push_back(static_cast<int>(i));
            }
        if (idx.empty()) return -1;
        const int first = preferred(idx);
        // The values of this kind that name another group than an earlier one, in file order.
        // Those that name their setting come first, so that two of them that differ are told
        // apart even where a symbol leaving the choice open agrees with both.
        std::vector<int> distinct, naming;
        for (int i : built)
            if (!named_[i].open()) naming.push_back(i);
        for (int pass = 0; pass < 2; ++pass)
            for (int i : built) {
                if (named_[i].open() != (pass == 1)) continue;
                bool seen = false;
                for (int j : distinct) seen = seen || samegroup(tags_[i], named_[i], tags_[j], named_[j]);
                if (!seen) distinct.push_back(i);
            }
        std::sort(distinct.begin(), distinct.end());
        if (distinct.size() <= 1) {
            // One group, or none: the value read as always, unless it names none and another
            // does, or it leaves open the setting another names ("F d -3 m" beside
            // "F d -3 m:1"): the one that names it is what the file means.
            if (named_[first].built && named_[first].open() && !naming.empty()) return preferred(naming);
            if (named_[first].built || built.empty()) return first;
            const int other = preferred(naming.empty() ? built : naming);
            say("The file's " + tagname(tags_[first]) + " " + quoted(tags_[first]) + " names no space group and its " +
                tagname(tags_[other]) + " " + quoted(tags_[other]) + " does - " + quoted(tags_[other]) +
                " is taken");
            return other;
        }
        std::vector<int> agree;
        for (int i : built)
            if (bylines(i)) agree.push_back(i);
        int taken = first;
        std::string why;
        if (!agree.empty()) {
            taken = preferred(agree);
            why = BYLINES;
        } else {
            if (!named_[first].built) taken = preferred(built);
            bool oneolder = false, onecurrent = false;
            for (int i : distinct) (tags_[i].older ? oneolder : onecurrent) = true;
            why = oneolder && onecurrent ? "as the older _symmetry_ tag is the one read" : "the last one given";
            if (haslines()) why += " (the operator lines form neither)";
        }
        // One tag given more than once, or several tags.
        bool onetag = true;
        for (int i : idx) onetag = onetag && stricmp(tags_[i].tag.c_str(), tags_[idx[0]].tag.c_str()) == 0;
        std::string list;
        for (size_t k = 0; k < distinct.size(); ++k) {
            const GroupTag& t = tags_[distinct[k]];
            if (k) list += k + 1 == distinct.size() ? " and " : ", ";
            list += onetag ? quoted(t) : tagname(t) + " " + quoted(t);
        }
        // A value of a kind left out of those kept may name yet another group.
        bool dropped = false;
        for (int i : idx) dropped = dropped || tags_[i].dropped;
        if (dropped) list += ", among others";
        if (onetag)
            say("The file gives " + tagname(tags_[idx[0]]) + " " + timesgiven(tags_[idx.back()].given) +
                ", naming different space groups (" + list + ") - " + quoted(tags_[taken]) + " is taken, " + why);
        else
            say("The file's " + list + " name different space groups - " + quoted(tags_[taken]) + " is taken, " + why);
        return taken;
    }

    void hallandhm(int pick[3])
    {
        const int h = pick[GT_HALL], m = pick[GT_HM];
        if (!named_[h].built || !named_[m].built || samegroup(tags_[h], named_[h], tags_[m], named_[m])) return;
        std::string msg = "The file's Hall symbol " + quoted(tags_[h]) + " (" + tagname(tags_[h]) + ") and H-M symbol " +
                          quoted(tags_[m]) + " (" + tagname(tags_[m]) + ") name different space groups - ";
        if (bylines(m) && !bylines(h)) {
            say(msg + "the H-M symbol is taken, " + BYLINES);
            pick[GT_HALL] = -1;
        } else if (bylines(h)) {
            say(msg + "the Hall symbol is taken, " + BYLINES);
            pick[GT_HM] = -1;
        } else {
            say(msg + "the Hall symbol is taken, as it is read before the H-M symbol" +
                (haslines() ? " (the operator lines form neither)" : ""));
        }
    }

    void numberandsymbol(int pick[3])
    {
        const int n = pick[GT_NUMBER];
        int s = -1;
        for (int k : {GT_HALL, GT_HM})
            if (s < 0 && pick[k] >= 0 && named_[pick[k]].built && named_[pick[k]].type > 0) s = pick[k];
        if (s < 0 || !named_[n].built || named_[n].type == named_[s].type) return;
        std::string msg = "The file's " + tagname(tags_[n]) + " " + quoted(tags_[n]) + " is not the number of its " +
                          (tags_[s].kind == GT_HALL ? "Hall" : "H-M") + " symbol " + quoted(tags_[s]) +
                          " (space group " + std::to_string(named_[s].type) + ") - ";
        if (bylines(n) && !bylines(s)) {
            say(msg + "the number is taken, " + BYLINES);
            pick[GT_HALL] = pick[GT_HM] = -1;
        } else {
            // The record's number is then the symbol's, never the one said not to be it.
            say(msg + "the symbol is taken" + (bylines(s) ? std::string(", ") + BYLINES : std::string()));
            pick[GT_NUMBER] = -1;
        }
    }

    void say(const std::string& msg) { out_.messages.push_back(msg); }
};

}  // namespace

GroupTagChoice choosegrouptags(const std::vector<GroupTag>& tags, const _symm* r)
{
    if (tags.empty()) return GroupTagChoice();
    return Chooser(tags, r).run();
}
