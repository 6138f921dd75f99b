// Reads one data block of a CIF or mmCIF file into the import back-end: single-valued items,
// loops read by CIF tokens (tags and values sharing lines as they may), quoted values and rows
// over several lines, and semicolon text fields (read as one value, never as lines of their own).
#include "files/readcif.h"

#include "files/cifknownindex.h"
#include "files/cifknowntags.h"
#include "files/ciflines.h"
#include "files/ciftags.h"
#include "files/ciftfacrows.h"
#include "files/endimport.h"
#include "files/importback.h"
#include "files/importformats.h"
#include "files/importline.h"   // readwhole
#include "files/readpdb.h"    // cellforscale
#include "framework/bounded.h"
#include "framework/jobstate.h"    // bc.inatcap
#include "framework/modelutil.h"   // setwatch, setarrow
#include "framework/plainnum.h"    // plainreal
#include "framework/textutil.h"    // strnicmp, stricmp
#include "framework/ui.h"
#include "symmetry/crystalrec.h"   // symm

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

bool isCSD = false;

namespace {

using namespace cifknown;
using std::string_view;

bool blankish(char c) { return c == ' ' || c == '\t' || static_cast<unsigned char>(c) < 32; }

// tolower of every character, and whether it is cut from the ends of a line (blankish or
// isspace), taken once per import instead of a call per character.
unsigned char lowered[256];
bool outer[256];

void setcharclasses()
{
    for (int c = 0; c < 256; ++c) {
        lowered[c] = static_cast<unsigned char>(tolower(c));
        outer[c] = blankish(static_cast<char>(c)) || isspace(c);
    }
}

// s begins with prefix, letters in either case.
bool startsci(string_view s, const char* prefix)
{
    const size_t n = strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lowered[static_cast<unsigned char>(s[i])] != lowered[static_cast<unsigned char>(prefix[i])]) return false;
    return true;
}

// The first n characters of s in lower case (as stricmp and startsci compare them), in buf.
string_view loweredkey(string_view s, size_t n, char* buf)
{
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(lowered[static_cast<unsigned char>(s[i])]);
    return string_view(buf, n);
}

// Leading and trailing white space (and control characters) removed.
string_view trimmed(string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && outer[static_cast<unsigned char>(s[b])]) ++b;
    while (e > b && outer[static_cast<unsigned char>(s[e - 1])]) --e;
    return s.substr(b, e - b);
}

// A line is blank when nothing but blanks and control characters comes before its end or
// before its first "#".
bool isblankline(string_view s)
{
    for (char c : s) {
        if (c == '#') return true;
        if (!blankish(c)) return false;
    }
    return true;
}

// The value of a plain decimal number up to the "(" of its standard uncertainty, read by the
// shared exact reader to the value strtod gives; any other text is left to strtod (false).
bool plaindecimal(string_view v, double& x)
{
    // Values are short: a plain loop finds the "(" sooner than a library search.
    size_t n = 0;
    while (n < v.size() && v[n] != '(') ++n;
    return plainreal(v.data(), n, x);
}

// A number up to the "(" of its standard uncertainty; text that is no number, and a value
// that is not finite, reads as 0.
double fpnostd(string_view v)
{
    double fast = 0.0;
    if (plaindecimal(v, fast)) return fast;
    const std::string t(v.substr(0, v.find('(')));
    const double x = strtod(t.c_str(), nullptr);
    return std::isfinite(x) ? x : 0.0;
}

int intnostd(string_view v)
{
    // An optional sign and up to 18 digits are read directly (strtol stops at the first
    // character that is no digit, so what follows them does not matter).
    {
        const char* p = v.data();
        const char* const end = p + v.size();
        const bool neg = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        long long n = 0;
        int digits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 18) break;
            n = n * 10 + (*p - '0');
        }
        if (digits > 0 && digits <= 18) {
            if (neg) n = -n;
            return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
        }
    }
    const std::string t(v.substr(0, v.find('(')));
    const long n = strtol(t.c_str(), nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// CIF's unknown and inapplicable values, and a quoted blank, which gives no value either.
bool isunknown(string_view v)
{
    if (v == "?" || v == ".") return true;
    for (char c : v)
        if (!blankish(c)) return false;
    return true;
}

// copystr from a value: its text up to a NUL, cut to the field.
void copyvalue(char* dst, size_t size, string_view v)
{
    // Cut before a character that does not fit whole (a label of five letters and a Chinese
    // character keeps the letters), as every copy into a field is.
    copyspan(dst, size, v.data(), v.size());
}
template <size_t N>
void copyvalue(char (&dst)[N], string_view v)
{
    copyvalue(dst, N, v);
}

// An H-M symbol that names its origin choice in words, as some database exports write it
// ("P 4/n m m (origin choice 2)"), in the form of the symbol tables ("P 4/n m m:2"); any other
// symbol as it is.
std::string originchoice(const std::string& hm)
{
    const char* const words = "(origin choice ";
    const size_t n = strlen(words);
    const size_t at = hm.rfind('(');
    if (at == std::string::npos || at == 0 || hm.size() < at + n + 2) return hm;
    if (strnicmp(hm.c_str() + at, words, n) != 0) return hm;
    const char digit = hm[at + n];
    if ((digit != '1' && digit != '2') || trimmed(string_view(hm).substr(at + n + 1)) != ")") return hm;
    return std::string(trimmed(string_view(hm).substr(0, at))) + ":" + digit;
}

// The value of a single-valued item: the text after the tag, or between a quote and the last
// occurrence of the same quote character on the line.
std::string itemvalue(string_view rest)
{
    const string_view v = trimmed(rest);
    const size_t q = v.find_first_of("'\"");
    if (q != string_view::npos) {
        const size_t last = v.rfind(v[q]);
        if (last > q) return std::string(v.substr(q + 1, last - q - 1));
    }
    // An unquoted value ends before a comment.
    for (size_t k = 1; k < v.size(); ++k)
        if (v[k] == '#' && blankish(v[k - 1])) return std::string(trimmed(v.substr(0, k)));
    return std::string(v);
}

// How many of the atoms left out for want of a position the message names.
const int MISSINGSHOWN = 4;

// What the temperature-factor columns of a row give.
struct TfacRow {
    _aniso tf{};
    const std::string_view* tlabel = nullptr;   // the label of its temperature-factor columns
    bool beta = false;       // the temperature factors are beta values, not U values
};

// What a row of a site loop gives, read column by column before any of it is handed over.
struct SiteRow {
    _impat atom{};
    TfacRow tfac;
    _pdbat pdb{};
    const std::string_view* label = nullptr;    // the label value, when the row has one
    const std::string_view* type = nullptr;     // the type symbol value, when the row has one
    bool hasfract = false;   // the position is fractional
    bool haspdb = false;     // the row has macromolecular columns
    bool placed = true;      // every coordinate is a number (or ".")
    bool dotted = false;     // a coordinate was written "."
    std::string gap;         // the first coordinate that is no number, as "z coordinate (?)"
    bool face = false;       // the row gives a face of the crystal: fv
    double fv[4] = {0, 0, 0, 0};

    SiteRow()
    {
        atom.at.itf = -1;
        atom.at.nsub = 1;
        atom.at.sub[0].sof = 1.0;
        pdb.kind = 1;
    }
};

class CifReader {
public:
    _lsymm sum{};
    bool cartesian = false;
    bool failed = false;   // the atom array could not grow, or a number was refused
    long lineno = 0;       // the line of the import file in hand, for the refusal

    // The text of the file, which stays for the whole import.
    void filetext(string_view t) { tfacs.filetext(t); }
    void line(string_view raw);
    void fieldvalue(const std::string& v);
    // Ends the block: at the end of the file when atend. An incomplete row is dropped.
    void endblock(bool atend);
    // Gives the temperature-factor rows to the atoms they name; CIF data are unordered, so
    // this waits until the whole block, every atom included, has been read.
    void applytfacs();
    // The labels the rows keep made the rows' own: false when the file's text must stay.
    bool ownlabels() { return tfacs.ownlabels(); }
    // Says which atoms had no position and were left out, and which were kept with a coordinate
    // written "." read as 0; once each, at the end of the block.
    void saymissing() const;
    // The group tags' values the summary takes, with a word where they name different groups
    // (choosegrouptags), the block's operator lines read.
    void choosegroup();

private:
    // SKIP: the rows of a loop none of whose columns is known.
    enum State { OUTSIDE, HEADER, DATA, SKIP };
    State state = OUTSIDE;
    int col[NLOOPCOL] = {};
    int ncol = 0;
    // The loop's known columns are all temperature-factor columns (an aniso loop): its rows
    // read those alone, the site record of a row, never used by them, not even set up.
    bool tfaconly = false;
    bool pdbseen = false;
    // The values of the row in hand: the first nrow entries. A value read from a line is seen
    // in the text of the file, which stays for the whole import; a quoted value over several
    // lines or a text field is kept in one of the first nowned strings of owned (a deque, so
    // that keeping one never moves another).
    std::vector<string_view> row;
    int nrow = 0;
    std::deque<std::string> owned;
    size_t nowned = 0;
    std::string labeltext, typetext;   // the label and type handed to addat, with their NUL
    // The loop in hand: the line of its "loop_", its first tag, the values read into it, and the
    // line of the first value of the row in hand.
    long loopline = 0;
    std::string firsttag;
    long loopvalues = 0;
    long rowline = 0;
    bool inquote = false;
    char quote = 0;
    std::string cur;
    std::string pending;   // item tag waiting for its value on a following line
    const ItemTag* pendingtag = nullptr;
    // The Hall symbol, H-M symbol and number came from their "_symmetry" names.
    bool olderform[3] = {false, false, false};
    std::vector<GroupTag> grouptags;   // the values of the group tags, in file order
    // A tag's value again is one value, at its last place; a kind keeps at most GROUPTAGSKEPT
    // values, its last always among them, so that a block repeating a tag stays quick to settle.
    enum { GROUPTAGSKEPT = 16 };
    void keepgrouptag(const GroupTag& g)
    {
        int ofkind = 0, lastofkind = -1;
        for (size_t i = 0; i < grouptags.size(); ++i) {
            const GroupTag& t = grouptags[i];
            if (t.kind == g.kind && t.value == g.value && stricmp(t.tag.c_str(), g.tag.c_str()) == 0) {
                grouptags.erase(grouptags.begin() + static_cast<long>(i));
                grouptags.push_back(g);
                return;
            }
            if (t.kind == g.kind) {
                ++ofkind;
                lastofkind = static_cast<int>(i);
            }
        }
        if (ofkind >= GROUPTAGSKEPT) {
            if (TagCount* c = tagcount(grouptags[lastofkind].tag)) c->dropped = true;
            grouptags.erase(grouptags.begin() + lastofkind);
        }
        grouptags.push_back(g);
    }
    // How many times each group tag is given, counted apart from the values kept, so that a
    // message says the file's own count. A block of more different tag names than this holds
    // (each beginning as an older group tag does) leaves the rest uncounted.
    struct TagCount {
        std::string tag;
        long given = 0;
        bool dropped = false;
    };
    enum { TAGSCOUNTED = 32 };
    std::vector<TagCount> tagcounts;
    TagCount* tagcount(const std::string& tag)
    {
        for (TagCount& c : tagcounts)
            if (stricmp(c.tag.c_str(), tag.c_str()) == 0) return &c;
        return nullptr;
    }
    void counttag(const std::string& tag)
    {
        TagCount* c = tagcount(tag);
        if (!c && tagcounts.size() < TAGSCOUNTED) {
            tagcounts.push_back(TagCount{tag});
            c = &tagcounts.back();
        }
        if (c && c->given < LONG_MAX) ++c->given;
    }
    // The temperature-factor rows and what their labels need of the sites.
    CifTfacRows tfacs;
    // Atoms left out because a coordinate is no number: their count and the first few as
    // "O3 has no z coordinate (?)".
    int nmissing = 0;
    std::string missingfirst;
    // Atoms kept with a coordinate written "." read as 0: their count and the first few labels.
    int ndotted = 0;
    std::string dottedfirst;

    double num(string_view v, const char* what);
    double num(string_view v, const char* what, bool& none);
    bool position(int first, double xyz[3], std::string& gap, bool& dot);
    void item(string_view t);
    void applyitem(const ItemTag& it, const std::string& tag, const std::string& value);
    const ItemTag* finditem(const std::string& tag) const;
    void startloop();
    void endloop(bool atend);
    void header(string_view tag);
    void endheader();
    void value(string_view v, bool keep = false);
    void applyrow();
    void readsite(SiteRow& r);
    bool otherdisordergroup(const SiteRow& r);
    void readtfac(TfacRow& r);
    void readpdbcolumns(SiteRow& r);
    void readrowoperators();
    void readface(SiteRow& r);
    bool csddropped(const SiteRow& r);
    bool firstpdbrow();
    void leftout(const SiteRow& r);
    bool addsite(const SiteRow& r);
    const string_view* get(int c) const
    {
        return col[c] > 0 && col[c] <= nrow ? &row[col[c] - 1] : nullptr;
    }
};

// A standard uncertainty as CIF writes it behind a number: "(" digits ")", blanks around it.
bool stduncertainty(string_view t)
{
    size_t k = 0;
    if (k == t.size() || t[k] != '(') return false;
    ++k;
    const size_t digits = k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    if (k == digits || k == t.size() || t[k] != ')') return false;
    for (++k; k < t.size(); ++k)
        if (!blankish(t[k])) return false;
    return true;
}

// A number with an optional standard uncertainty in parentheses. A value with no number at its
// start ("?", ".", text) reads as 0, as CIF's unknown and inapplicable values always have. A
// number followed by any other text ("5,64" written with a decimal comma, "1/2", "5.64A") is
// refused, never read as the number it begins with; so is a value that reads as a number but
// is not finite ("nan", "inf", 1e400), which belongs to no structure. A refusal stops the import
// with a message naming the item, the value and the line.
double CifReader::num(string_view v, const char* what)
{
    bool none = false;
    return num(v, what, none);
}

// As num; none tells a value with no number at its start (read as 0) from a number.
double CifReader::num(string_view v, const char* what, bool& none)
{
    none = false;
    const size_t p = v.find('(');
    const string_view head = p != string_view::npos && stduncertainty(v.substr(p)) ? v.substr(0, p) : v;
    double fast = 0.0;
    if (plainreal(head.data(), head.size(), fast)) return fast;
    const std::string t(head);
    char* end = nullptr;
    const double x = strtod(t.c_str(), &end);
    none = true;
    if (end == t.c_str()) return 0.0;
    const char* rest = end;
    while (*rest && blankish(*rest)) ++rest;
    // Text that only begins like a non-finite number ("nano") is no number and reads as 0.
    if (*rest != '\0' && !std::isfinite(x)) return 0.0;
    none = false;
    if (*rest == '\0' && std::isfinite(x)) return x;
    if (!failed) {
        failed = true;
        char msg[200];
        const bool comma = rest[0] == ',' && isdigit(static_cast<unsigned char>(rest[1]));
        snprintf(msg, sizeof msg, "%.80s = %.40s is not a%s number%s", what, std::string(v).c_str(),
                 *rest ? "" : " finite", comma ? " (its decimal separator is a comma)" : "");
        impfail(msg, lineno);
    }
    return 0.0;
}

// The three coordinates of the row from the columns first, first + 1, first + 2. False, with
// the first gap as "z coordinate (?)", when one of them holds no number (an unknown value, a
// blank, text): the atom has no position. A column the loop does not have leaves its
// coordinate 0, as it always has, and so does CIF's inapplicable value "." (files write it for
// a coordinate fixed at 0 by the site, "Mn1 Mn2+ 1 a . . ."): dot is set when one was.
bool CifReader::position(int first, double xyz[3], std::string& gap, bool& dot)
{
    bool whole = true;
    dot = false;
    for (int k = 0; k < 3; ++k) {
        const string_view* v = get(first + k);
        if (!v) continue;
        if (*v == ".") {
            xyz[k] = 0.0;
            dot = true;
            continue;
        }
        bool none = isunknown(*v);
        if (!none) xyz[k] = num(*v, looptags[first + k], none);
        if (none && whole) {
            whole = false;
            gap = std::string(1, "xyz"[k]) + " coordinate (";
            if (*v == "?") gap += std::string(*v);
            else if (isunknown(*v)) gap += "blank";
            else gap += std::string(v->substr(0, 24));
            gap += ")";
        }
    }
    return whole;
}

void CifReader::saymissing() const
{
    if (ndotted == 1) {
        ui().message(("Atom " + dottedfirst + " has a coordinate written \".\", read as 0").c_str(), "Message");
    } else if (ndotted > 1) {
        std::string msg = std::to_string(ndotted) + " atoms have a coordinate written \".\", read as 0 (" + dottedfirst;
        if (ndotted > MISSINGSHOWN) msg += " and " + std::to_string(ndotted - MISSINGSHOWN) + " more";
        ui().message((msg + ")").c_str(), "Message");
    }
    if (nmissing <= 0) return;
    std::string msg;
    if (nmissing == 1) {
        msg = "Atom " + missingfirst + " and was left out";
    } else {
        msg = std::to_string(nmissing) + " atoms have no position and were left out (atom " + missingfirst;
        if (nmissing > MISSINGSHOWN) msg += "; and " + std::to_string(nmissing - MISSINGSHOWN) + " more";
        msg += ")";
    }
    ui().message(msg.c_str(), "Message");
}

void CifReader::choosegroup()
{
    // One value of one tag is taken as it is.
    if (grouptags.size() < 2) return;
    for (GroupTag& t : grouptags)
        if (const TagCount* n = tagcount(t.tag)) {
            t.given = n->given;
            t.dropped = n->dropped;
        }
    const GroupTagChoice c = choosegrouptags(grouptags, sum.opsfound ? &symm[0] : nullptr);
    for (const std::string& m : c.messages) ui().message(m.c_str(), "Message");
    copystr(sum.hallsym, c.hashall ? c.hall.c_str() : "");
    copystr(sum.hmsym, c.hashm ? c.hm.c_str() : "");
    sum.sgnum = c.hasnumber ? c.number : 0;
}

const ItemTag* CifReader::finditem(const std::string& tag) const
{
    const std::vector<KnownKey>& keys = itemindex();
    constexpr size_t n = shortestitemtag();
    if (tag.size() < n) return nullptr;
    char key[n];
    const auto range = std::equal_range(keys.begin(), keys.end(), loweredkey(tag, n, key), KeyLess());
    for (auto k = range.first; k != range.second; ++k) {
        const ItemTag& it = itemtags[k->index];
        if (it.current ? stricmp(tag.c_str(), it.name) == 0 : startsci(tag, it.name)) return &it;
    }
    return nullptr;
}

void CifReader::applyitem(const ItemTag& it, const std::string& tag, const std::string& v)
{
    // CIF's unknown ("?") and inapplicable (".") values give nothing: the item reads as though
    // the block did not hold it, so that the next source of the same kind (the H-M symbol after
    // the Hall symbol, the number after both) is the one used.
    if (v == "?" || v == ".") return;
    switch (it.kind) {
    case I_A:
    case I_B:
    case I_C: {
        const int k = it.kind - I_A;
        double x = num(v, it.name);
        const std::string t = tag.substr(strlen(it.name));
        if (stricmp(t.c_str(), "_nm") == 0) x *= 10.0;
        else if (stricmp(t.c_str(), "_pm") == 0) x /= 100.0;
        sum.cell[k] = x;
        break;
    }
    case I_ALPHA: sum.angle[0] = num(v, it.name); break;
    case I_BETA: sum.angle[1] = num(v, it.name); break;
    case I_GAMMA: sum.angle[2] = num(v, it.name); break;
    case I_SETTING:
        for (const Setting& s : settings)
            if (stricmp(v.c_str(), s.name) == 0) sum.crsys = s.crsys;
        break;
    case I_XYZ:
        addxyz(v.c_str());
        sum.opsfound = 1;
        break;
    case I_HALL:
    case I_HM:
    case I_NUMBER: {
        // Every value is kept for choosegroup, which settles tags that name different groups.
        GroupTag g{it.kind == I_HALL ? GT_HALL : it.kind == I_HM ? GT_HM : GT_NUMBER, !it.current, tag, v};
        if (it.kind == I_HM) {
            char hm[sizeof sum.hmsym];
            copystr(hm, originchoice(v).c_str());
            hexrsymbol(hm, sizeof hm);
            g.value = hm;
        } else if (it.kind == I_NUMBER) {
            g.number = intnostd(v);
        }
        counttag(tag);
        keepgrouptag(g);
        // Files that give both names of one kind were read by the older one: it stays so.
        const int k = it.kind - I_HALL;
        if (it.current && olderform[k]) break;
        olderform[k] = !it.current;
        if (it.kind == I_HALL) copystr(sum.hallsym, v.c_str());
        else if (it.kind == I_HM) copystr(sum.hmsym, g.value.c_str());
        else sum.sgnum = g.number;
        break;
    }
    case I_MATRIX:
        // Stored transposed, as the PDB SCALE matrix.
        sum.cartmx[it.j][it.i] = num(v, it.name);
        if (it.i == 0 && it.j == 0) sum.cartmxfound = 1;
        break;
    case I_VECTOR: sum.carttr[it.i] = num(v, it.name); break;
    }
}

void CifReader::item(string_view t)
{
    if (t.empty() || t[0] != '_') return;
    size_t sp = 0;
    while (sp < t.size() && !blankish(t[sp])) ++sp;
    const std::string tag(t.substr(0, sp));
    const ItemTag* it = finditem(tag);
    if (!it) return;
    const string_view rest = t.substr(sp);
    if (isblankline(rest)) {
        // The value may follow on the next line or in a text field.
        pending = tag;
        pendingtag = it;
        return;
    }
    applyitem(*it, tag, itemvalue(rest));
}

// The loop in hand ends (a tag, "loop_", the end of the block or of the file follows). Values
// that do not fill its last row mean that the loop lost values: at the end of the file (a file
// cut short) or anywhere inside it. The complete rows have been read, as they always were; the
// incomplete row is left out, and the loop is named with its line so that nothing of it goes
// without a word.
void CifReader::endloop(bool atend)
{
    const long pending = nrow + (inquote && state == DATA ? 1 : 0);
    if (state == DATA && pending > 0) {
        const long values = loopvalues + (inquote ? 1 : 0);
        const long rows = (loopvalues - nrow) / (ncol > 0 ? ncol : 1);
        const auto count = [](long n, const char* what) {
            return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
        };
        std::string msg = "Wrong number of values in the loop at line " + std::to_string(loopline) + " (" + firsttag
                          + (ncol > 1 ? ", ..." : "") + "): " + count(values, "value") + " for its "
                          + count(ncol, "tag") + " - ";
        msg += rows == 0 ? std::string("no complete row is read") : "its " + count(rows, "complete row") + (rows == 1 ? " is" : " are") + " read";
        msg += ", the last " + count(pending, "value") + " (from line " + std::to_string(pending == nrow ? rowline : lineno)
               + ")" + (pending == 1 ? " is" : " are") + " left out";
        if (!atend) msg += "; a value missing inside it moves the rows after it";
        ui().message(msg.c_str(), "Message");
    }
    nrow = 0;
    nowned = 0;
    loopvalues = 0;
}

void CifReader::startloop()
{
    endloop(false);
    loopline = lineno;
    firsttag.clear();
    state = HEADER;
    for (int& c : col) c = 0;
    ncol = 0;
    pdbseen = false;
    nrow = 0;
    nowned = 0;
    inquote = false;
    cur.clear();
}

// Kept out of line: inlined into readcif's token loop, its look-up made the code that loop runs
// for every row some 20 instructions longer.
[[gnu::noinline]] void CifReader::header(string_view tag)
{
    if (++ncol == 1) firsttag.assign(tag.substr(0, 48));
    const std::vector<KnownKey>& keys = loopindex();
    const std::string t(tag);
    const size_t n = strlen(t.c_str());   // as stricmp reads it
    if (n > longestlooptag()) return;
    char key[longestlooptag()];
    const auto range = std::equal_range(keys.begin(), keys.end(), loweredkey(t, n, key), KeyLess());
    for (auto k = range.first; k != range.second; ++k) col[k->index] = ncol;
}

// The first value after a loop's tags ends its header: the loop's rows are read when one of
// its columns is known, else its values are passed over up to the next tag.
void CifReader::endheader()
{
    bool known = false;
    tfaconly = true;
    for (int c = 0; c < NLOOPCOL; ++c) {
        if (col[c] <= 0) continue;
        known = true;
        if (c < C_ULABEL || c > C_B23) tfaconly = false;
    }
    state = known ? DATA : SKIP;
}

// One line, read as CIF tokens: "loop_", tags (a word beginning with "_", unquoted) and values
// (words, quoted strings). A loop's header is the run of tags after "loop_", on its line or
// the next ones, up to the first value; its rows run to the next tag or "loop_". A tag outside a
// loop's header is a single-valued item, read with the rest of its line as its value (so an
// unquoted value with blanks still reads as it is written) or, when nothing follows it there,
// with the next line or text field.
void CifReader::line(string_view raw)
{
    const string_view t = trimmed(raw);
    if (isblankline(t)) return;
    if (pendingtag && !inquote) {
        const ItemTag* it = pendingtag;
        pendingtag = nullptr;
        if (t[0] != '_' && !startsci(t, "loop_")) {
            applyitem(*it, pending, itemvalue(t));
            return;
        }
    }
    size_t k = 0;
    const size_t n = t.size();
    while (k < n && !failed) {
        if (inquote) {
            // The closing quote is the opening character followed by white space or the end.
            size_t e = k;
            while (e < n && !(t[e] == quote && (e + 1 == n || blankish(t[e + 1])))) ++e;
            if (e == n) {
                // Only a row value goes on with the next line; elsewhere the line ends it.
                if (state == DATA) {
                    cur.append(t.substr(k));
                    return;
                }
                inquote = false;
                return;
            }
            cur.append(t.substr(k, e - k));
            inquote = false;
            if (state == DATA) value(cur, true);
            cur.clear();
            k = e + 1;
            continue;
        }
        if (blankish(t[k])) {
            ++k;
            continue;
        }
        if (t[k] == '#') return;   // the rest of the line is a comment
        if (t[k] == '\'' || t[k] == '"') {
            if (state == HEADER) endheader();
            inquote = true;
            quote = t[k];
            cur.clear();
            ++k;
            continue;
        }
        size_t e = k;
        while (e < n && !blankish(t[e])) ++e;
        const string_view word = t.substr(k, e - k);
        if (word.size() == 5 && startsci(word, "loop_")) {
            startloop();
            k = e;
            continue;
        }
        if (word[0] == '_') {
            if (state == HEADER) {
                header(word);
                k = e;
                continue;
            }
            // A tag ends the loop in hand; an incomplete row is dropped.
            endloop(false);
            state = OUTSIDE;
            item(t.substr(k));
            return;
        }
        if (state == HEADER) endheader();
        if (state == DATA) value(word);
        k = e;
    }
}

void CifReader::fieldvalue(const std::string& v)
{
    if (pendingtag) {
        const ItemTag* it = pendingtag;
        pendingtag = nullptr;
        applyitem(*it, pending, std::string(trimmed(v)));
        return;
    }
    if (state == HEADER) endheader();
    if (state == DATA && !inquote) value(v, true);
}

void CifReader::value(string_view v, bool keep)
{
    if (keep) {
        if (nowned == owned.size()) owned.emplace_back();
        std::string& o = owned[nowned++];
        o.assign(v.data(), v.size());
        v = o;
    }
    if (nrow == static_cast<int>(row.size())) row.emplace_back();
    if (nrow == 0) rowline = lineno;
    row[nrow++] = v;
    ++loopvalues;
    if (nrow >= ncol) {
        applyrow();
        nrow = 0;
        nowned = 0;
    }
}

// A row of a site loop reads its columns in this order: the site, the temperature-factor
// columns, the macromolecular ones, operators and matrix elements, the crystal's faces. A
// number refused on the way (num) stops the import before anything of the row is handed over.
void CifReader::applyrow()
{
    if (tfaconly) {
        // As below, where every step but these finds none of its columns.
        TfacRow t;
        readtfac(t);
        if (!failed && t.tlabel) tfacs.row(t.tf, t.beta ? 0 : 8, *t.tlabel, bc.inatcnt);
        return;
    }
    SiteRow r;
    readsite(r);
    if (otherdisordergroup(r)) return;
    readtfac(r.tfac);
    readpdbcolumns(r);
    readrowoperators();
    readface(r);
    if (failed) return;   // a number was refused: nothing of this row is handed over
    if (r.face) imptform(r.fv[0], r.fv[1], r.fv[2], r.fv[3]);
    if (csddropped(r)) return;
    if (r.haspdb && !pdbseen && !firstpdbrow()) return;
    if (r.label && !r.placed) {
        leftout(r);
        return;
    }
    if (r.label && !addsite(r)) return;
    if (r.tfac.tlabel) tfacs.row(r.tfac.tf, r.tfac.beta ? 0 : 8, *r.tfac.tlabel, bc.inatcnt);
    if (r.haspdb) addpdb(r.pdb);
}

// The label, type, position, isotropic factor, Wyckoff letter and occupancy.
void CifReader::readsite(SiteRow& r)
{
    _atrec& at = r.atom.at;
    const string_view* v;
    for (int c : {C_LABEL, C_MMLABEL}) {
        if ((v = get(c))) {
            r.label = v;
            copyvalue(at.label, *v);
            copyvalue(at.sub[0].label, *v);
        }
    }
    for (int c : {C_TYPE, C_MMTYPE}) {
        if ((v = get(c)) && !isunknown(*v)) {
            r.type = v;
            copyvalue(at.sub[0].elem, *v);
        }
    }
    // An atom needs its three coordinates: one that is no number leaves it out (leftout).
    const bool fractloop = get(C_FX) || get(C_FX + 1) || get(C_FX + 2);
    const bool cartloop = get(C_CX) || get(C_CX + 1) || get(C_CX + 2);
    if (fractloop) {
        r.placed = position(C_FX, at.xyz, r.gap, r.dotted);
        r.hasfract = true;
    } else if (cartloop) {
        r.placed = position(C_CX, at.xyz, r.gap, r.dotted);
        cartesian = true;
    }
    if ((v = get(C_UISO)) && !isunknown(*v)) {
        at.tiso = num(*v, looptags[C_UISO]);
        at.itf = 10;
    }
    if ((v = get(C_BISO)) && !isunknown(*v)) {
        at.tiso = num(*v, looptags[C_BISO]);
        at.itf = 6;
    }
    if ((v = get(C_WYCK))) copyvalue(at.wyck, *v);
    if ((v = get(C_OCC)) && !isunknown(*v)) at.sub[0].sof = num(*v, looptags[C_OCC]);
}

// A site of a disorder group past the first is passed over: only this row, read no further.
bool CifReader::otherdisordergroup(const SiteRow& r)
{
    const string_view* v = get(C_DISORDER);
    if (!v || *v == "." || !(fpnostd(*v) > 1.0)) return false;
    if (r.label) tfacs.notimported(CifTfacRows::DROPPED, *r.label, bc.inatcnt);
    return true;
}

// The anisotropic columns, as U values or as beta values.
void CifReader::readtfac(TfacRow& r)
{
    // The temperature-factor rows find their sites by the whole label (tlabel); the record's
    // label, cut as the atom's is, names the atom in messages.
    const string_view* v;
    if ((v = get(C_ULABEL))) {
        copyvalue(r.tf.label, sizeof(_atrec::label), *v);
        r.tlabel = v;
    }
    for (int k = 0; k < 6; ++k)
        if ((v = get(C_U11 + k)) && !isunknown(*v)) r.tf.val[k] = num(*v, looptags[C_U11 + k]);
    if ((v = get(C_BLABEL))) {
        copyvalue(r.tf.label, sizeof(_atrec::label), *v);
        r.beta = true;
        r.tlabel = v;
    }
    for (int k = 0; k < 6; ++k)
        if ((v = get(C_B11 + k)) && !isunknown(*v)) r.tf.val[k] = num(*v, looptags[C_B11 + k]);
}

// The macromolecular columns: record kind, residue, chain, sequence number and serial.
void CifReader::readpdbcolumns(SiteRow& r)
{
    _pdbat& pdb = r.pdb;
    const string_view* v;
    if ((v = get(C_GROUP))) {
        r.haspdb = true;
        if (startsci(*v, "HETA")) pdb.kind = 2;
    }
    if ((v = get(C_COMP))) {
        r.haspdb = true;
        copyvalue(pdb.resname, *v);
    }
    if ((v = get(C_ASYM))) {
        r.haspdb = true;
        pdb.chain = v->empty() ? ' ' : (*v)[0];
    }
    if ((v = get(C_AUTHSEQ))) {
        r.haspdb = true;
        pdb.seq = intnostd(*v);
    }
    if ((v = get(C_LABELSEQ))) {
        r.haspdb = true;
        pdb.seq = intnostd(*v);
        if (pdb.seq < 1) pdb.kind = 2;
    }
    if ((v = get(C_ID))) {
        r.haspdb = true;
        pdb.serial = intnostd(*v);
    }
}

// An operator loop's line, and the fractionalisation matrix and vector written as a loop.
void CifReader::readrowoperators()
{
    const string_view* v;
    for (int c : {C_XYZ, C_SYMOP}) {
        if ((v = get(c)) && !isunknown(*v)) {
            addxyz(std::string(*v).c_str());
            sum.opsfound = 1;
        }
    }
    for (int c = C_M11; c <= C_V3; ++c) {
        if ((v = get(c))) {
            const ItemTag* it = finditem(looptags[c]);
            if (it) applyitem(*it, looptags[c], std::string(*v));
        }
    }
}

// A face of the crystal: its indices and distance.
void CifReader::readface(SiteRow& r)
{
    for (int k = 0; k < 4; ++k)
        if (const string_view* v = get(C_FACEH + k)) {
            r.fv[k] = num(*v, looptags[C_FACEH + k]);
            r.face = true;
        }
}

// A CSD block's fractional site whose label ends in a letter is a site of another molecule,
// dropped unless the molecules are all imported.
bool CifReader::csddropped(const SiteRow& r)
{
    if (!isCSD || !r.label || !r.hasfract || r.label->empty()) return false;
    const char last = r.label->back();
    if (isdigit(static_cast<unsigned char>(last)) || last == '?' || getimolec()) return false;
    tfacs.notimported(CifTfacRows::DROPPED, *r.label, bc.inatcnt);
    return true;
}

// The first macromolecular row makes the structure a PDB one. False when the atom array
// cannot be had.
bool CifReader::firstpdbrow()
{
    pdbseen = true;
    setPDB();
    // Room for 50 atoms; an array already sized for the block is left as it is.
    if (bc.inatcap < 50 && !allocatom(50)) {
        failed = true;
        return false;
    }
    return true;
}

// A site with no position: counted, the first few named, and its rows sent nowhere.
void CifReader::leftout(const SiteRow& r)
{
    if (nmissing < MISSINGSHOWN) {
        if (nmissing > 0) missingfirst += "; ";
        missingfirst += std::string(r.label->substr(0, 32)) + " has no " + r.gap;
    }
    ++nmissing;
    tfacs.notimported(CifTfacRows::LEFTOUT, *r.label, bc.inatcnt);
}

// The site handed to the back-end; its label kept for the temperature-factor rows and, where a
// coordinate was written ".", for the message. False when the atom array cannot grow.
bool CifReader::addsite(const SiteRow& r)
{
    const string_view& label = *r.label;
    labeltext.assign(label.data(), label.size());
    typetext.assign(r.type ? r.type->data() : label.data(), r.type ? r.type->size() : label.size());
    if (!addat(r.atom, labeltext.c_str(), typetext.c_str())) {
        failed = true;
        return false;
    }
    tfacs.imported(bc.inatcnt - 1, label, sizeof r.atom.at.label);
    if (r.dotted) {
        if (ndotted < MISSINGSHOWN) dottedfirst += (ndotted > 0 ? ", " : "") + std::string(label.substr(0, 32));
        ++ndotted;
    }
    return true;
}

void CifReader::endblock(bool atend)
{
    endloop(atend);
    state = OUTSIDE;
    inquote = false;
}

void CifReader::applytfacs() { tfacs.apply(inat[0], bc.inatcnt); }

bool isdataline(const CifLine& l)
{
    if (l.field) return false;
    return startsci(trimmed(l.text), "data_");
}

// A line that may hold a loop row: not blank, no comment, tag, loop_ or text field.
bool mayberow(const CifLine& l)
{
    if (l.field) return false;
    for (size_t k = 0; k < l.text.size(); ++k) {
        const char c = l.text[k];
        if (blankish(c)) continue;
        return c != '#' && c != '_' && !startsci(l.text.substr(k), "loop_");
    }
    return false;
}

// The most atoms the array is sized for ahead of a block; a larger block grows it as it goes.
enum { MAXRESERVE = 1000000 };

}  // namespace

int readcif(int fileopen)
{
    isCSD = false;
    setcharclasses();
    if (!beginimport(3, fileopen, 1)) return 0;
    initimport(0);
    setwatch();
    if (!allocatom(20)) return finishimport(0);

    // The data blocks, in file order, with the lines of each that may hold loop rows, so that
    // the atom array is sized once for the chosen block.
    std::vector<std::string> names;
    std::vector<long> rows;
    // The listing starts where the stream stands; the chosen block is then read from the
    // start of the file.
    const long start = limpfile ? ftell(limpfile) : 0;
    CifFileText file;
    file.read(limpfile);
    const string_view text = file.text();
    {
        CifLineSource src(text, start > 0 ? std::min(static_cast<size_t>(start), text.size()) : 0);
        CifLine l;
        bool listing = true;
        while (src.next(l)) {
            if (!isdataline(l)) {
                if (!rows.empty() && mayberow(l)) ++rows.back();
                continue;
            }
            if (!listing) break;
            const std::string name(trimmed(trimmed(l.text).substr(5)));
            if (!add2list(name.c_str(), static_cast<int>(names.size()) + 1)) {
                // The list is full: the last block listed runs to the next data_ line.
                listing = false;
                continue;
            }
            names.push_back(name);
            rows.push_back(0);
        }
    }
    if (names.empty()) {
        ui().message("No data_ line found", "Error");
        return finishimport(0);
    }
    int choice = 1;
    if (names.size() > 1) {
        choice = dociflst();
        if (choice < 1 || choice > static_cast<int>(names.size())) return finishimport(0);
    }
    const std::string& name = names[choice - 1];
    const long want = std::min<long>(rows[choice - 1], MAXRESERVE);
    if (want > bc.inatcap && !allocatom(static_cast<int>(want))) return finishimport(0);

    CifReader r;
    r.filetext(text);
    copystr(r.sum.title, 80, name.c_str());
    r.sum.acentric = 1;
    isCSD = name.compare(0, 8, "CSD_CIF_") == 0;

    // The chosen block is found by its place in the file, so that a block whose name begins
    // with an earlier block's name is never taken for it. It runs to the next data_ or "#END".
    CifLineSource src(text, 0);
    CifLine l;
    int seen = 0;
    while (seen < choice && src.next(l))
        if (isdataline(l)) ++seen;
    bool atend = true;   // the block runs to the end of the file
    while (!r.failed && src.next(l)) {
        r.lineno = src.line();
        // The back-end's messages name the line in hand, as they would reading the stream.
        impatline(r.lineno);
        if (l.field) {
            r.fieldvalue(l.fieldvalue);
            continue;
        }
        const string_view t = trimmed(l.text);
        if (startsci(t, "data_") || t.substr(0, 4) == "#END") {
            atend = false;
            break;
        }
        r.line(t);
    }
    // From here on the messages name no line, the file being closed.
    impatline(0);
    if (r.failed) return finishimport(0);
    r.endblock(atend);
    closeimpfile();
    // Nothing reads the file's text but the labels of the temperature-factor rows: its room goes
    // back before they are matched and before the import's end needs its own.
    if (r.ownlabels()) file.release();
    r.applytfacs();
    r.saymissing();
    r.choosegroup();

    _lsymm& s = r.sum;
    // A cell angle the block does not give is 90 degrees, as the CIF dictionary defines it.
    for (double& a : s.angle)
        if (a == 0.0) a = 90.0;
    if (r.cartesian) {
        // Where the block's matrix is that of its cell to the decimals written (as a PDB
        // file's SCALE records and CRYST1 cell), the cell's own, so that the conversion gives
        // the cell as the block states it.
        const double cell[6] = {s.cell[0], s.cell[1], s.cell[2], s.angle[0], s.angle[1], s.angle[2]};
        if (s.cartmxfound && s.cell[0] > 0.01 && s.cell[1] > 0.01 && s.cell[2] > 0.01) cellforscale(cell, s.cartmx);
        s.cell[0] = s.cell[1] = s.cell[2] = 1.0;
        s.angle[0] = s.angle[1] = s.angle[2] = 90.0;
        s.crsys = 8;
        s.cellfound = 1;
    } else if (fabs(s.cell[0]) <= 0.01 || fabs(s.cell[1]) <= 0.01 || fabs(s.cell[2]) <= 0.01) {
        ui().message(" Cell dimension(s) missing!", "Warning");
        s.cellfound = 0;
    } else {
        s.cellfound = 1;
    }
    const bool imported = endimport(false, s);
    setarrow();
    return imported ? 1 : 0;
}
