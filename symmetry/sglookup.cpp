// Space-group symbol look-up with the Volume A and Volume I defaults, and group building.
#include "symmetry/sglookup.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "symmetry/crystalrec.h"
#include "symmetry/hallbasis.h"
#include "symmetry/hallsymbol.h"
#include "symmetry/seitz.h"
#include "symmetry/sgcomplete.h"
#include "symmetry/sgnametab.h"
#include "symmetry/opset.h"
#include "symmetry/symbolgroup.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

int lower(char c) { return tolower(static_cast<unsigned char>(c)); }

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '_'; }

// Sets the field a choice character names; false when c is none.
bool applyChoice(char c, T_ExtInfo* ei)
{
    switch (c) {
    case '1': case '2': ei->OriginCh = c; ei->CellCh = c; return true;
    case '3': ei->CellCh = '3'; return true;
    case 'S': case 's': ei->OriginCh = '1'; return true;
    case 'Z': case 'z': ei->OriginCh = '2'; return true;
    case 'H': case 'h': ei->BasisCh = 'H'; return true;
    case 'R': case 'r': ei->BasisCh = 'R'; return true;
    default: return false;
    }
}

// Takes the first axis code that is a prefix of p; advances p.
bool applyAxisCode(const char*& p, T_ExtInfo* ei)
{
    for (int i = 0; Ext_BT_or_UA[i] != nullptr; ++i) {
        const char* code = Ext_BT_or_UA[i];
        size_t n = strlen(code);
        size_t k = 0;
        while (k < n && p[k] != '\0' && lower(p[k]) == code[k]) ++k;
        if (k == n) {
            ei->AxisCode = Ext_BT_or_UA[Ext_BT_or_UA_Stored[i]];
            p += n;
            return true;
        }
    }
    return false;
}

}  // namespace

int ParseExtension(const char* Ext, T_ExtInfo* ExtInfo)
{
    ExtInfo->OriginCh = ' ';
    ExtInfo->CellCh = ' ';
    ExtInfo->BasisCh = ' ';
    ExtInfo->AxisCode = "";
    const char* p = Ext ? Ext : "";
    if (*p != '\0' && applyChoice(*p, ExtInfo)) {
        ++p;
        applyAxisCode(p, ExtInfo);
    } else if (applyAxisCode(p, ExtInfo)) {
        if (*p != '\0' && applyChoice(*p, ExtInfo)) ++p;
    }
    return *p == '\0' ? 0 : -1;
}

void ExpandMonoclinic(int Unique, const char* Abbr, char* Full, size_t FullSize)
{
    if (FullSize == 0) return;
    Full[0] = '\0';
    if (Abbr == nullptr || Abbr[0] == '\0') return;
    char first[2] = {Abbr[0], '\0'};
    copystr(Full, FullSize, first);
    const char* rest = Abbr + 1;
    switch (tolower(Unique)) {
    case 'a':
        appendstr(Full, FullSize, rest);
        appendstr(Full, FullSize, "11");
        break;
    case 'c':
        appendstr(Full, FullSize, "11");
        appendstr(Full, FullSize, rest);
        break;
    default:
        appendstr(Full, FullSize, "1");
        appendstr(Full, FullSize, rest);
        appendstr(Full, FullSize, "1");
        break;
    }
}

namespace {

// Comparisons of one table label with a typed name: bar as typed, bar after the digit, and the
// cubic short form without the bar before 3.
enum { CmpBar = 0, CmpBarAfter = 1, CmpNoBar3 = 2 };

bool isBarLetter(char c) { return c == '-' || c == 'b' || c == 'B'; }

bool labelMatches(const char* lab, size_t labLen, const char* name, int how)
{
    size_t i = 0, j = 0;
    for (;;) {
        while (i < labLen && isSkipped(lab[i])) ++i;
        while (name[j] != '\0' && isSkipped(name[j])) ++j;
        bool labEnd = i >= labLen || lab[i] == '=';
        if (labEnd || name[j] == '\0') return labEnd && name[j] == '\0';
        if (lab[i] == '-') {
            size_t next = i + 1;
            while (next < labLen && isSkipped(lab[next])) ++next;
            bool haveNext = next < labLen && lab[next] != '=';
            if (how == CmpNoBar3 && haveNext && lab[next] == '3') {
                i = next;
                continue;
            }
            if (how == CmpBarAfter) {
                if (!haveNext || lower(lab[next]) != lower(name[j])) return false;
                size_t after = j + 1;
                while (name[after] != '\0' && isSkipped(name[after])) ++after;
                if (!isBarLetter(name[after])) return false;
                i = next + 1;
                j = after + 1;
                continue;
            }
            if (!isBarLetter(name[j])) return false;
        } else if (lower(lab[i]) != lower(name[j])) {
            return false;
        }
        ++i;
        ++j;
    }
}

// 1 or 2 when the first or second label of the row matches the name, else 0.
int matchLabels(const char* labels, const char* name, int number)
{
    if (labels == nullptr) return 0;
    const char* p = labels;
    for (int pos = 1; pos <= 2; ++pos) {
        while (*p == ' ' || *p == '=' || *p == '\t') ++p;
        if (*p == '\0') return 0;
        const char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '=' && *p != '\t') ++p;
        size_t len = static_cast<size_t>(p - start);
        if (labelMatches(start, len, name, CmpBar) || labelMatches(start, len, name, CmpBarAfter)
            || (number >= 195 && labelMatches(start, len, name, CmpNoBar3)))
            return pos;
    }
    return 0;
}

int countEquals(const char* labels)
{
    int n = 0;
    for (const char* p = labels; p && *p; ++p)
        if (*p == '=') ++n;
    return n;
}

bool schoenfliesMatches(const char* name, const char* sym)
{
    for (size_t i = 0;; ++i) {
        if (sym[i] == '\0') return name[i] == '\0';
        if (name[i] == '\0') return false;
        if (sym[i] == '^') {
            if (isalnum(static_cast<unsigned char>(name[i]))) return false;
        } else if (lower(sym[i]) != lower(name[i])) {
            return false;
        }
    }
}

struct Request {
    const char* name;   // Hermann-Mauguin name (blanks and '_' removed), when hm
    bool hm;
    int number;         // requested number when not hm
    T_ExtInfo ext;      // merged extension and suffix
    bool suffixSZ;      // the name ended in an origin suffix S or Z
    bool volI;
};

bool axisIs(const char* code, const char* want) { return strcmp(code, want) == 0; }

// Whether the candidate row satisfies the request's setting rules.
bool acceptRow(const T_TabSgNameRow* row, const T_ExtInfo& re, const Request& rq, int labelPos)
{
    const T_ExtInfo& q = rq.ext;
    bool numMatch = !rq.hm && row->Number == rq.number;

    if (row->Number < 3 || row->Number > 15) {
        if (re.BasisCh == ' ') {
            if (q.BasisCh != ' ') return false;
            if (q.OriginCh == ' ') {
                if (re.OriginCh != ' ' && re.OriginCh != '2') return false;
            } else if (q.OriginCh == '1') {
                if (re.OriginCh != ' ' && re.OriginCh != '1') return false;
            } else if (re.OriginCh != q.OriginCh && !(rq.suffixSZ && re.OriginCh == ' ')) {
                // The letter Z after the symbol of a group with one origin names that origin,
                // as S does.
                return false;
            }
            if (q.AxisCode[0] == '\0') return labelPos != 0 || re.AxisCode[0] == '\0';
            if (axisIs(q.AxisCode, re.AxisCode)) return true;
            return axisIs(q.AxisCode, "abc") && re.AxisCode[0] == '\0';
        }
        if (q.OriginCh != ' ' || q.CellCh != ' ' || q.AxisCode[0] != '\0') return false;
        if (q.BasisCh == re.BasisCh) return true;
        return q.BasisCh == ' ' && re.BasisCh == (rq.volI ? 'R' : 'H');
    }

    // Monoclinic settings.
    if (rq.suffixSZ || q.BasisCh != ' ' || strlen(q.AxisCode) > 2) return false;
    if (numMatch && q.AxisCode[0] == '\0' && rq.volI) {
        // Volume I: a bare number names the c-unique setting.
        bool cUnique = re.AxisCode[0] == 'c' || (re.AxisCode[0] != '\0' && re.AxisCode[1] == 'c');
        if (!cUnique) return false;
        if (re.CellCh == ' ') return q.CellCh == ' ' || q.CellCh == '1';
        return countEquals(row->Labels) == 2 && (q.CellCh == ' ' || q.CellCh == re.CellCh);
    }
    const char* want;
    if (q.AxisCode[0] != '\0') want = q.AxisCode;
    else if (labelPos == 1) want = (rq.volI && re.CellCh == ' ') ? "c" : "b";
    else if (labelPos == 2) want = re.AxisCode;
    else want = "b";
    if (!axisIs(re.AxisCode, want)) return false;
    int cell = q.CellCh;
    if (cell == ' ' && re.CellCh == '1') cell = '1';
    return re.CellCh == cell || (cell == '1' && re.CellCh == ' ') || (cell == ' ' && labelPos == 2);
}

// The parsed extension of every table row, in row order; the table is constant, so it is
// parsed once rather than on every look-up.
struct RowExtension {
    T_ExtInfo info;
    bool ok;
};

const RowExtension* rowExtensions()
{
    static const std::vector<RowExtension> rows = [] {
        std::vector<RowExtension> v;
        for (const T_TabSgNameRow* row = TabSgName; row->HallSymbol != nullptr; ++row) {
            RowExtension r;
            r.ok = ParseExtension(row->Extension, &r.info) == 0;
            v.push_back(r);
        }
        return v;
    }();
    return rows.data();
}

// Where the rows of each number begin in the table (rows of a number are together, in number
// order), and whether every row's extension parses.
struct NumberIndex {
    int first[232];   // index of the first row numbered n or higher
    bool allParse;
};

const NumberIndex& numberIndex()
{
    static const NumberIndex index = [] {
        NumberIndex x;
        const RowExtension* ext = rowExtensions();
        x.allParse = true;
        int n = 0;
        int i = 0;
        for (; TabSgName[i].HallSymbol != nullptr; ++i) {
            x.allParse = x.allParse && ext[i].ok;
            while (n <= TabSgName[i].Number && n < 232) x.first[n++] = i;
        }
        while (n < 232) x.first[n++] = i;
        return x;
    }();
    return index;
}

// The key that a typed name shares with every table label that matches it, in any of the ways
// labelMatches compares them: the letters in lower case without blanks, '_', bars and the
// letter b (which a name may write for a bar).
std::string labelKey(const char* s, size_t n)
{
    std::string key;
    for (size_t i = 0; i < n && s[i] != '\0'; ++i) {
        const char c = static_cast<char>(lower(s[i]));
        if (!isSkipped(c) && c != '-' && c != 'b') key += c;
    }
    return key;
}

// The rows by the keys of their first two labels (the ones matchLabels reads), each key's rows
// in table order.
const std::unordered_map<std::string, std::vector<int>>& labelIndex()
{
    static const std::unordered_map<std::string, std::vector<int>> index = [] {
        std::unordered_map<std::string, std::vector<int>> x;
        for (int i = 0; TabSgName[i].HallSymbol != nullptr; ++i) {
            const char* p = TabSgName[i].Labels;
            for (int pos = 1; p != nullptr && pos <= 2; ++pos) {
                while (*p == ' ' || *p == '=' || *p == '\t') ++p;
                if (*p == '\0') break;
                const char* start = p;
                while (*p != '\0' && *p != ' ' && *p != '=' && *p != '\t') ++p;
                std::vector<int>& rows = x[labelKey(start, static_cast<size_t>(p - start))];
                if (rows.empty() || rows.back() != i) rows.push_back(i);
            }
        }
        return x;
    }();
    return index;
}

// Scans the table rows up to maxNumber; corrupt is set when a row's extension does not parse.
const T_TabSgNameRow* scanTable(const Request& rq, int maxNumber, bool& corrupt)
{
    const RowExtension* ext = rowExtensions();
    const NumberIndex& ni = numberIndex();
    // A request by name matches only rows whose label shares its key; when every extension
    // parses, the other rows find nothing and raise nothing, so only the key's rows are tried,
    // in table order as the scan below would meet them.
    if (rq.hm && ni.allParse) {
        const auto& index = labelIndex();
        const auto key = index.find(labelKey(rq.name, strlen(rq.name)));
        if (key == index.end()) return nullptr;
        for (int i : key->second) {
            const T_TabSgNameRow* row = TabSgName + i;
            if (row->Number > maxNumber) break;
            const int labelPos = matchLabels(row->Labels, rq.name, row->Number);
            if (labelPos != 0 && acceptRow(row, ext[i].info, rq, labelPos)) return row;
        }
        return nullptr;
    }
    const T_TabSgNameRow* row = TabSgName;
    // A request by number matches only rows of that number; when every extension parses, the
    // scan of the other rows finds nothing and raises nothing, so it starts and ends there.
    const bool byNumber = !rq.hm && ni.allParse && rq.number >= 0 && rq.number <= 230;
    if (byNumber) row = TabSgName + ni.first[rq.number];
    for (; row->HallSymbol != nullptr; ++row) {
        if (row->Number > maxNumber || (byNumber && row->Number > rq.number)) break;
        int labelPos = rq.hm ? matchLabels(row->Labels, rq.name, row->Number) : 0;
        const RowExtension& rx = ext[row - TabSgName];
        if (!rx.ok) {
            SetSgError("Internal Error: Corrupt TabSgName");
            corrupt = true;
            return nullptr;
        }
        const T_ExtInfo& re = rx.info;
        bool numMatch = !rq.hm && row->Number == rq.number;
        if (!numMatch && labelPos == 0) continue;
        if (acceptRow(row, re, rq, labelPos)) return row;
    }
    return nullptr;
}

const T_TabSgNameRow* scanExpanded(Request rq, int unique, const char* name, bool& corrupt)
{
    char full[SgLookupMaxExpanded + 1];
    ExpandMonoclinic(unique, name, full, sizeof full);
    rq.name = full;
    return scanTable(rq, 15, corrupt);
}

// Copies src up to stop or the end, without blanks and '_'; false when more than max remain.
bool copyStripped(const char*& src, char stop, char* dst, size_t max)
{
    size_t n = 0;
    for (; *src != '\0' && *src != stop; ++src) {
        if (isSkipped(*src)) continue;
        if (n >= max) return false;
        dst[n++] = *src;
    }
    dst[n] = '\0';
    return true;
}

}  // namespace

namespace {

// The row a request names as it is written, before the other spellings of a symbol (full,
// e glide) are tried.
const T_TabSgNameRow* findRowAsWritten(const char* UserSgName, int VolLetter)
{
    bool volI;
    switch (VolLetter) {
    case 0: case ' ': case 'A': case 'a': volI = false; break;
    case 'I': case 'i': case '1': volI = true; break;
    default: return nullptr;
    }
    if (UserSgName == nullptr || UserSgName[0] == '\0' || UserSgName[0] == ':') return nullptr;

    char name[SgLookupMaxName + 1];
    char ext[SgLookupMaxExt + 1];
    const char* p = UserSgName;
    if (!copyStripped(p, ':', name, SgLookupMaxName) || name[0] == '\0') return nullptr;
    ext[0] = '\0';
    if (*p == ':') {
        ++p;
        if (!copyStripped(p, '\0', ext, SgLookupMaxExt)) return nullptr;
    }

    // Origin or basis given as the name's last letter.
    int sfxOrigin = ' ', sfxBasis = ' ';
    size_t len = strlen(name);
    if (len > 1) {
        switch (name[len - 1]) {
        case 'S': case 's': sfxOrigin = '1'; break;
        case 'Z': case 'z': sfxOrigin = '2'; break;
        case 'H': case 'h': sfxBasis = 'H'; break;
        case 'R': case 'r': sfxBasis = 'R'; break;
        default: break;
        }
        if (sfxOrigin != ' ' || sfxBasis != ' ') name[--len] = '\0';
    }

    Request rq;
    rq.name = name;
    rq.hm = false;
    rq.number = 0;
    rq.suffixSZ = sfxOrigin != ' ';
    rq.volI = volI;
    if (isalpha(static_cast<unsigned char>(name[0]))) {
        for (int n = 1; n <= 230; ++n)
            if (SchoenfliesSymbols[n] && schoenfliesMatches(name, SchoenfliesSymbols[n])) {
                rq.number = n;
                break;
            }
        rq.hm = rq.number == 0;
    } else {
        int n = 0;
        for (const char* d = name; *d; ++d) {
            if (!isdigit(static_cast<unsigned char>(*d))) return nullptr;
            if (n <= 230) n = 10 * n + (*d - '0');
        }
        if (n < 1 || n > 230) return nullptr;
        rq.number = n;
    }

    if (ParseExtension(ext, &rq.ext) < 0) return nullptr;
    if (sfxOrigin != ' ') {
        if (rq.ext.OriginCh == ' ') rq.ext.OriginCh = sfxOrigin;
        else if (rq.ext.OriginCh != sfxOrigin) return nullptr;
    }
    if (sfxBasis != ' ') {
        if (rq.ext.BasisCh == ' ') rq.ext.BasisCh = sfxBasis;
        else if (rq.ext.BasisCh != sfxBasis) return nullptr;
    }
    if (rq.ext.OriginCh != ' ' && rq.ext.BasisCh != ' ') return nullptr;

    bool corrupt = false;
    const T_TabSgNameRow* row = scanTable(rq, 230, corrupt);
    if (row || corrupt || !rq.hm || strlen(rq.ext.AxisCode) > 2) return row;

    // Short monoclinic names: expand with the unique axis and scan the monoclinic rows.
    bool haveExt = ext[0] != '\0';
    if (len <= 18) {
        int unique;
        if (haveExt) {
            // The axis letter of the extension; a leading '-' only reverses the axis.
            char c = static_cast<char>(lower(ext[0] == '-' && ext[1] != '\0' ? ext[1] : ext[0]));
            unique = (c == 'a' || c == 'c') ? c : 'b';
        } else {
            unique = volI ? 'c' : 'b';
        }
        if ((row = scanExpanded(rq, unique, name, corrupt)) || corrupt) return row;
        if (haveExt) return nullptr;
        if ((row = scanExpanded(rq, volI ? 'b' : 'c', name, corrupt)) || corrupt) return row;
    }
    if (haveExt || len < 2 || len > 19) return nullptr;
    int last = lower(name[len - 1]);
    if (last != 'a' && last != 'b' && last != 'c') return nullptr;
    char rest[SgLookupMaxName + 1];
    copystr(rest, name);
    rest[len - 1] = '\0';
    return scanExpanded(rq, last, rest, corrupt);
}

// One position of an H-M symbol after its lattice letter: a rotation ("2", "21", "-3", "41")
// with or without the plane after its '/', or a plane letter alone.
struct SymbolPosition {
    char rot[4];   // empty for a plane alone
    char plane;    // 0 for a rotation alone
};

struct SymbolPositions {
    char lattice;
    SymbolPosition pos[3];
    int count;
    const char* ext;   // the text from the ':' of an extension on, or the empty end
};

bool isPlaneLetter(char c) { return c != '\0' && strchr("mabcnde", lower(c)) != nullptr; }

// Splits an H-M symbol into its lattice letter and its one to three positions, with or
// without blanks between them ("P 21/b 21/c 21/a", "P21/b21/c21/a", "Cmce"); false for any
// other text.
bool splitPositions(const char* text, SymbolPositions& sp)
{
    const char* p = text ? text : "";
    while (isSkipped(*p)) ++p;
    if (!isalpha(static_cast<unsigned char>(*p))) return false;
    sp.lattice = static_cast<char>(toupper(static_cast<unsigned char>(*p++)));
    sp.count = 0;
    for (;;) {
        while (isSkipped(*p)) ++p;
        if (*p == '\0' || *p == ':') break;
        // An origin or axes letter after the symbol ("C c c e Z", "R -3 m H") goes with the
        // extension.
        if (sp.count > 0 && strchr("SZHRszhr", *p)) {
            const char* q = p + 1;
            while (isSkipped(*q)) ++q;
            if (*q == '\0' || *q == ':') break;
        }
        if (sp.count == 3) return false;
        SymbolPosition& pos = sp.pos[sp.count++];
        pos.rot[0] = '\0';
        pos.plane = 0;
        if (*p == '-' || isdigit(static_cast<unsigned char>(*p))) {
            size_t n = 0;
            if (*p == '-') pos.rot[n++] = *p++;
            if (!isdigit(static_cast<unsigned char>(*p))) return false;
            const char order = *p;
            pos.rot[n++] = *p++;
            // A screw digit is below the order ("21", "42", "65").
            if (isdigit(static_cast<unsigned char>(*p)) && *p < order && *p != '0' && pos.rot[0] != '-')
                pos.rot[n++] = *p++;
            pos.rot[n] = '\0';
            if (*p == '/') {
                ++p;
                if (!isPlaneLetter(*p)) return false;
                pos.plane = *p++;
            }
        } else if (isPlaneLetter(*p)) {
            pos.plane = *p++;
        } else {
            return false;
        }
    }
    sp.ext = p;
    return sp.count > 0;
}

int rotationOrder(const SymbolPosition& pos)
{
    const char* r = pos.rot[0] == '-' ? pos.rot + 1 : pos.rot;
    return r[0] ? r[0] - '0' : 0;
}

void writePositions(const SymbolPositions& sp, char* out, size_t size)
{
    const char lattice[2] = {sp.lattice, '\0'};
    copystr(out, size, lattice);
    for (int k = 0; k < sp.count; ++k) {
        appendstr(out, size, " ");
        appendstr(out, size, sp.pos[k].rot);
        if (sp.pos[k].plane) {
            const char plane[3] = {'/', sp.pos[k].plane, '\0'};
            appendstr(out, size, sp.pos[k].rot[0] ? plane : plane + 1);
        }
    }
    if (sp.ext[0] != '\0' && sp.ext[0] != ':') appendstr(out, size, " ");
    appendstr(out, size, sp.ext);
}

// The short symbol of a full one: "P 21/b 21/c 21/a" is P b c a, "P 4/m 2/m 2/m" P 4/m m m,
// "F 4/m -3 2/m" F m -3 m, "P -3 2/m 1" P -3 m 1: a position that has a plane keeps only the
// plane, except the first of a tetragonal, trigonal or hexagonal symbol (its main axis). The
// monoclinic full symbols ("P 1 21/c 1") are the table's own. False when text is no full
// symbol.
bool shortOfFull(const char* text, char* out, size_t size, SymbolPositions& sp)
{
    if (!splitPositions(text, sp) || sp.count < 2) return false;
    bool full = false;
    for (int k = 0; k < sp.count; ++k) full = full || (sp.pos[k].plane && sp.pos[k].rot[0]);
    if (!full) return false;
    const int main = rotationOrder(sp.pos[0]);
    for (int k = 0; k < sp.count; ++k)
        if (strcmp(sp.pos[k].rot, "1") == 0 && !sp.pos[k].plane && main <= 2) return false;
    const bool cubic = !sp.pos[1].plane && (strcmp(sp.pos[1].rot, "3") == 0 || strcmp(sp.pos[1].rot, "-3") == 0);
    SymbolPositions brief = sp;
    for (int k = 0; k < brief.count; ++k) {
        SymbolPosition& pos = brief.pos[k];
        if (!pos.plane || (k == 0 && !cubic && (main == 3 || main == 4 || main == 6))) continue;
        pos.rot[0] = '\0';
    }
    writePositions(brief, out, size);
    return true;
}

// The row of a symbol with the e glide of the current tables ("C m c e", "A e m 2", "C c c e",
// "B b e b"): the double glide in the plane of a face centring is either glide of that plane
// (perpendicular to a: b or c on an A cell; to b: a or c on B; to c: a or b on C). Of the rows
// that the symbol with either letter names, the first of the table, the setting the
// tables give the symbol to. Null when text has no e glide that a centring makes.
const T_TabSgNameRow* eGlideRow(const char* text, int VolLetter)
{
    SymbolPositions sp;
    if (!splitPositions(text, sp) || sp.count != 3) return nullptr;
    static const char* const inPlane[3] = {"bc", "ac", "ab"};
    int glides[3];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (lower(sp.pos[k].plane) != 'e' || sp.pos[k].rot[0]) continue;
        if (sp.lattice != "ABC"[k]) return nullptr;
        glides[n++] = k;
    }
    if (n == 0) return nullptr;
    const T_TabSgNameRow* best = nullptr;
    for (int choice = 0; choice < (1 << n); ++choice) {
        for (int i = 0; i < n; ++i) sp.pos[glides[i]].plane = inPlane[glides[i]][(choice >> i) & 1];
        char name[64];
        writePositions(sp, name, sizeof name);
        const T_TabSgNameRow* row = findRowAsWritten(name, VolLetter);
        if (row && (!best || row < best)) best = row;
    }
    return best;
}

int gcd(int a, int b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b) {
        const int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The multiple of the primitive vector dp that v is, through mu; false when v is not parallel
// to dp.
bool multipleOf(const int v[3], const int dp[3], int& mu)
{
    int k = 0;
    while (dp[k] == 0) ++k;
    if (v[k] % dp[k] != 0) return false;
    mu = v[k] / dp[k];
    for (int i = 0; i < 3; ++i)
        if (v[i] != mu * dp[i]) return false;
    return true;
}

// sum = (1 + W + ... + W^(n-1)) t: n times the translation along the axis of an n-fold W.
void axisSum(const int* w, int n, const int t[3], int sum[3])
{
    int power[3] = {t[0], t[1], t[2]};
    for (int i = 0; i < 3; ++i) sum[i] = 0;
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < 3; ++i) sum[i] += power[i];
        int next[3];
        RotMx_t_Vector(next, w, power, 0);
        for (int i = 0; i < 3; ++i) power[i] = next[i];
    }
}

// Whether the group (every operation modulo the cell) has an n-fold rotation (screw 0) or
// screw rotation n_screw about the lattice direction d: an operation whose rotation is n-fold
// about d and whose translation along d, with any translation of the group's lattice added, is
// screw / n of the shortest lattice translation along d. Both a rotation and a screw rotation
// about one direction are the group's where its lattice carries the one into the other
// (I 2 2 2 has 21 axes too).
bool hasAxis(const OpSet& group, int n, int screw, const int d[3])
{
    const int common = gcd(gcd(d[0], d[1]), d[2]);
    const int dp[3] = {d[0] / common, d[1] / common, d[2] / common};
    // The lattice's translations in the cell (the group's pure translations) and of the cell.
    std::vector<std::array<int, 3>> lattice = {{{12, 0, 0}}, {{0, 12, 0}}, {{0, 0, 12}}};
    for (const T_RTMx& op : group)
        if (OpSet::puretranslation(op)) lattice.push_back({{op.Tr[0], op.Tr[1], op.Tr[2]}});
    // The shortest lattice translation along d, l / 12 dp.
    int l = 12;
    for (int m = 1; m < 12 && l == 12; ++m)
        for (const auto& u : lattice) {
            bool same = true;
            for (int i = 0; i < 3; ++i) same = same && iModPositive(m * dp[i] - u[i], 12) == 0;
            if (same) {
                l = m;
                break;
            }
        }
    for (const T_RTMx& op : group) {
        if (GetRotMxOrder(op.Rot) != n) continue;
        int wd[3];
        RotMx_t_Vector(wd, op.Rot, dp, 0);
        if (wd[0] != dp[0] || wd[1] != dp[1] || wd[2] != dp[2]) continue;
        // The translations along d this rotation takes with the lattice's translations added:
        // its own, plus any multiple of modulus.
        int own[3], mu = 0;
        axisSum(op.Rot, n, op.Tr, own);
        if (!multipleOf(own, dp, mu)) continue;
        int modulus = n * l;
        for (const auto& u : lattice) {
            int sum[3], nu = 0;
            axisSum(op.Rot, n, u.data(), sum);
            if (multipleOf(sum, dp, nu)) modulus = gcd(modulus, nu);
        }
        if (iModPositive(mu - screw * l, modulus) == 0) return true;
    }
    return false;
}

// The lattice direction of position k of a symbol of the row's crystal system: for the
// orthorhombic a, b, c; for the tetragonal, trigonal and hexagonal c, a, a - b (on rhombohedral
// axes a + b + c, a - b); for the cubic a, a + b + c, a - b. False for other systems.
bool positionDirection(const T_TabSgNameRow* row, int k, int d[3])
{
    static const int axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const int mainAxis[3][3] = {{0, 0, 1}, {1, 0, 0}, {1, -1, 0}};
    static const int rhombAxes[2][3] = {{1, 1, 1}, {1, -1, 0}};
    static const int cubicAxes[3][3] = {{1, 0, 0}, {1, 1, 1}, {1, -1, 0}};
    const int number = row->Number;
    const int* v;
    if (number >= 16 && number <= 74) v = axes[k];
    else if (number >= 143 && number <= 167 && row->Extension && strchr(row->Extension, 'R'))
        v = k < 2 ? rhombAxes[k] : nullptr;
    else if (number >= 75 && number <= 194) v = mainAxis[k];
    else if (number >= 195 && number <= 230) v = cubicAxes[k];
    else v = nullptr;
    if (!v) return false;
    memcpy(d, v, 3 * sizeof(int));
    return true;
}

// Whether every rotation a full symbol writes before a plane ("21/b", "4/m", "41/d") is a
// rotation of the group of the table row its planes name: "P 4/m 21/m 2/m" has planes of
// P 4/m m m and a 21 axis along a that group lacks.
bool rotationsOfRow(const SymbolPositions& full, const T_TabSgNameRow* row)
{
    OpSet group;
    if (!symbolgroup(row->HallSymbol, 1, 0, group)) return false;
    for (int k = 0; k < full.count; ++k) {
        const SymbolPosition& pos = full.pos[k];
        if (!pos.plane || pos.rot[0] == '\0' || pos.rot[0] == '-') continue;
        int d[3];
        const int screw = pos.rot[1] ? pos.rot[1] - '0' : 0;
        if (!positionDirection(row, k, d) || !hasAxis(group, pos.rot[0] - '0', screw, d)) return false;
    }
    return true;
}

// A symbol with its screw axes written as subscripts, "P 2_1/b 2_1/c 2_1/a" or "P2(1)/c": a
// digit below a rotation's order after it, joined to it by '_' or in parentheses. Such a text
// writes the screw axes apart from the positions, so each digit not so joined begins a position
// of its own ("C422_1" is C 4 2 21). Writes the symbol with its positions apart and the screw
// axes as the table writes them ("P 21/b 21/c 21/a", "C 4 2 21", "P 21/c"), and the text from
// an extension's ':' on as it is. False when the text has no such screw axis (or is too long
// for out).
bool spacedScrews(const char* text, char* out, size_t size)
{
    if (size == 0 || 2 * strlen(text) + 1 >= size) return false;
    bool found = false;
    size_t n = 0;
    size_t i = 0;
    while (isSkipped(text[i])) ++i;
    if (text[i] == '\0') return false;
    out[n++] = text[i++];   // the lattice letter
    bool plane = false;     // after a '/', where a plane letter goes with the rotation
    for (; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == ':') {
            copystr(out + n, size - n, text + i);
            return found;
        }
        if (isSkipped(c)) continue;
        if (c == '/') {
            out[n++] = c;
            plane = true;
            continue;
        }
        const bool barred = i > 0 && text[i - 1] == '-';
        if (!(plane && isalpha(static_cast<unsigned char>(c))) && !barred) out[n++] = ' ';
        plane = false;
        out[n++] = c;
        if (!strchr("2346", c) || barred) continue;
        const bool under = text[i + 1] == '_';
        const bool paren = text[i + 1] == '(' && text[i + 2] != '\0' && text[i + 3] == ')';
        const char screw = under || paren ? text[i + 2] : '\0';
        if (screw < '1' || screw >= c) continue;
        out[n++] = screw;
        i += paren ? 3 : 2;
        found = true;
    }
    out[n] = '\0';
    return found;
}

// The row a symbol names as written, as a full symbol whose rotations are those of the group
// of its planes, or with the e glide.
const T_TabSgNameRow* findRowSpelled(const char* text, int VolLetter)
{
    const T_TabSgNameRow* row = findRowAsWritten(text, VolLetter);
    if (row) return row;
    char shortName[64];
    SymbolPositions full;
    if (!shortOfFull(text, shortName, sizeof shortName, full)) return eGlideRow(text, VolLetter);
    row = findRowAsWritten(shortName, VolLetter);
    if (!row) row = eGlideRow(shortName, VolLetter);
    return row && rotationsOfRow(full, row) ? row : nullptr;
}

}  // namespace

bool TableScrewSpelling(const char* text, int VolLetter, char* out, size_t size)
{
    if (text == nullptr || size == 0) return false;
    char spaced[256];
    if (!spacedScrews(text, spaced, sizeof spaced) || findRowSpelled(text, VolLetter) || strlen(spaced) >= size)
        return false;
    copystr(out, size, spaced);
    return true;
}

const T_TabSgNameRow* FindTabSgNameEntry(const char* UserSgName, int VolLetter)
{
    if (UserSgName == nullptr) return nullptr;
    const T_TabSgNameRow* row = findRowSpelled(UserSgName, VolLetter);
    // The subscripts are read only where the symbol names no row with '_' as a blank, as the
    // table's own labels write it ("P_4_2_2", "P_42/m_n_m").
    char joined[256];
    if (!row && spacedScrews(UserSgName, joined, sizeof joined)) row = findRowSpelled(joined, VolLetter);
    return row;
}

namespace {

// The lattice letter A, B, C, I or F that begins an H-M symbol (after blanks), with the text
// after it; false for any other beginning.
bool centredLetter(const char* text, char& letter, const char*& rest)
{
    while (isSkipped(*text)) ++text;
    letter = static_cast<char>(toupper(static_cast<unsigned char>(*text)));
    if (letter == '\0' || !strchr("ABCIF", letter)) return false;
    rest = text + 1;
    return *rest != '\0';
}

// Whether the group was built with exactly the centring of letter (a centring that the
// operations carry into another would have widened the lattice).
bool latticeIs(const T_SgGroup* g, char letter) { return g->Lattice && g->Lattice->Letter == letter; }

// The current crystal record's lattice letter and code as the Hall parser writes them, for a
// group whose centring is that of its operations in another basis than the symbol's.
void reportGroupLattice(const T_SgGroup* g)
{
    if ((bc.irec != 0 && bc.irec != 1) || !g->Lattice) return;
    const int code = OpSet::latticecode(g->Lattice->Letter);
    if (code == 0) return;
    _symm& rec = symm[bc.irec];
    const char text[2] = {static_cast<char>(g->Lattice->Letter), '\0'};
    copystr(rec.latlet, text);
    rec.latcode = code;
}

// An H-M symbol whose lattice letter adds a centring to the group of the same symbol on a
// primitive lattice ("C 1", "I -1", "C 1 21 1", "F 1 2/m 1", "A b a m", "C 4 2 2"): the
// table's primitive setting with that centring added, as its Hall symbol with the lattice
// letter replaced writes it. 0 when built; -1 when the symbol is none of these or the
// centring does not go with the group's operations (the group is then unusable).
int buildAddedCentring(T_SgGroup* SgGroup, const char* text, int VolumeI, bool complete)
{
    char letter;
    const char* rest;
    if (!centredLetter(text, letter, rest)) return -1;
    char name[64];
    if (strlen(rest) + 2 > sizeof name) return -1;
    name[0] = 'P';
    copystr(name + 1, sizeof name - 1, rest);
    const T_TabSgNameRow* row = FindTabSgNameEntry(name, VolumeI ? 'I' : 'A');
    if (!row || !row->HallSymbol || row->HallSymbol[0] == '\0' || row->HallSymbol[1] != 'P') return -1;
    char hall[64];
    copystr(hall, row->HallSymbol);
    hall[1] = letter;
    if (BuildSgGroup(SgGroup, hall, 1, VolumeI, complete) != 0 || !latticeIs(SgGroup, letter)) return -1;
    return 0;
}

// A tetragonal H-M symbol on a C or F cell, a cell of the P or I lattice turned by 45 degrees
// about c (a' = a - b, b' = a + b): "C 4 2 21" is P 4 21 2, "C -4 2 b" is P -4 b 2 and
// "F 4/m m m" is I 4/m m m, the symbols of the two horizontal directions taken in the other
// order. The table's setting is built and its operations referred to the larger cell. 0 when
// built, -1 when the symbol is none of these.
int buildTetragonalCentred(T_SgGroup* SgGroup, const char* text, int VolumeI, bool complete)
{
    char letter;
    const char* rest;
    if (!centredLetter(text, letter, rest) || (letter != 'C' && letter != 'F')) return -1;
    char body[64];
    copystr(body, rest);
    char ext[16] = "";
    if (char* colon = strchr(body, ':')) {
        copystr(ext, colon);
        *colon = '\0';
    }
    char part[3][16];
    int parts = 0;
    for (const char* p = body; *p;) {
        while (isSkipped(*p)) ++p;
        if (!*p) break;
        if (parts == 3) return -1;
        size_t n = 0;
        while (*p && !isSkipped(*p)) {
            if (n + 1 >= sizeof part[0]) return -1;
            part[parts][n++] = *p++;
        }
        part[parts++][n] = '\0';
    }
    if (parts != 3) return -1;
    const char* axis = part[0][0] == '-' ? part[0] + 1 : part[0];
    if (axis[0] != '4') return -1;
    char name[80];
    snprintf(name, sizeof name, "%c %s %s %s%s", letter == 'C' ? 'P' : 'I', part[0], part[2], part[1], ext);
    const T_TabSgNameRow* row = FindTabSgNameEntry(name, VolumeI ? 'I' : 'A');
    if (!row) return -1;
    T_SgGroup small;
    memset(&small, 0, sizeof small);
    if (BuildSgGroup(&small, row->HallSymbol, 1, VolumeI, false) != 0) {
        FreeSgGroupLists(&small);
        return -1;
    }
    std::vector<T_RTMx> ops(small.ListSeitzMx, small.ListSeitzMx + small.ListCount);
    FreeSgGroupLists(&small);
    // x' = M x with 2M = A; an operation (W, t) becomes (M W M^-1, M t).
    const int a[9] = {1, -1, 0, 1, 1, 0, 0, 0, 2};
    const int minv[9] = {1, 1, 0, -1, 1, 0, 0, 0, 1};
    if (ResetSgGroup(SgGroup) < 0) {
        SetSgError("Not enough core");
        return -1;
    }
    for (const T_RTMx& w : ops) {
        T_RTMx n;
        int tmp[9], twice[9];
        RotMxMultiply(tmp, a, w.Rot);
        RotMxMultiply(twice, tmp, minv);
        int at[3];
        RotMx_t_Vector(at, a, w.Tr, 0);
        for (int k = 0; k < 9; ++k) {
            if (twice[k] % 2 != 0) return -1;
            n.Rot[k] = twice[k] / 2;
        }
        for (int k = 0; k < 3; ++k) {
            if (at[k] % 2 != 0) return -1;
            n.Tr[k] = iModPositive(at[k] / 2, 12);
        }
        if (Add2ListSeitzMx(SgGroup, &n) < 0) return -1;
    }
    // The primitive lattice's own translation a, in the larger cell.
    const T_RTMx half = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 0}};
    if (Add2ListSeitzMx(SgGroup, &half) < 0) return -1;
    if (SgGroup->LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(SgGroup, SgGroup->Lattice) < 0) return -1;
        SgGroup->LatticeTrState = 1;
    }
    if (!latticeIs(SgGroup, letter) || SgGroup->ListCount > SgListMax) return -1;
    if (CompleteSgGroup(SgGroup, complete) != 0) return -1;
    reportGroupLattice(SgGroup);
    return 0;
}

// An H-M symbol that no table setting has but that names a group on a centred cell of its
// lattice: 0 when built into SgGroup; -1 otherwise, with SgError as it was on entry.
int buildCentredSetting(T_SgGroup* SgGroup, const char* text, int VolumeI, bool complete)
{
    const char* saved = SgError;
    char kept[SgErrorBufferSize];
    copystr(kept, saved ? saved : "");
    SgError = nullptr;
    if (buildAddedCentring(SgGroup, text, VolumeI, complete) == 0 && SgError == nullptr) {
        SgError = saved;
        return 0;
    }
    SgError = nullptr;
    if (buildTetragonalCentred(SgGroup, text, VolumeI, complete) == 0 && SgError == nullptr) {
        SgError = saved;
        return 0;
    }
    // Its screw axes written as subscripts ("C 4 2 2_1"), as the look-up reads them.
    char joined[256];
    SgError = nullptr;
    if (spacedScrews(text, joined, sizeof joined) && buildTetragonalCentred(SgGroup, joined, VolumeI, complete) == 0
        && SgError == nullptr) {
        SgError = saved;
        return 0;
    }
    // The failed attempts may have written the one formatted message's buffer.
    if (saved == SgErrorBuffer) copystr(SgErrorBuffer, kept);
    SgError = saved;
    return -1;
}

}  // namespace

int BuildSgGroup(T_SgGroup* SgGroup, const char* text, int mode, int VolumeI, bool complete)
{
    const T_TabSgNameRow* row = nullptr;
    const char* hall = text;
    if (mode != 1) {
        row = FindTabSgNameEntry(text, VolumeI ? 'I' : 'A');
        if (row == nullptr && mode == 0 && buildCentredSetting(SgGroup, text, VolumeI, complete) == 0) return 0;
        if (row == nullptr) {
            SetSgError("Space-group symbol not found in Int. Tables list");
            return -1;
        }
        hall = row->HallSymbol;
    }
    if (ResetSgGroup(SgGroup) < 0) {
        SetSgError("Not enough core");
        return -1;
    }
    SgGroup->TabRow = row;

    char head[128];
    BasisChange basis;
    const int changed = mode == 1 ? splitChangeOfBasis(hall, head, sizeof head, basis) : 0;
    if (changed < 0) return -1;
    ParseHallSymbol(changed ? head : hall, SgGroup);
    if (SgError != nullptr) return -1;
    if (SgGroup->LatticeTrState == -1) {
        if (AddLatticeTr2ListSeitzMx(SgGroup, SgGroup->Lattice) < 0) return -1;
        SgGroup->LatticeTrState = 1;
    }
    if (ApplyOriginShift(SgGroup) < 0) return -1;
    if (changed && changeBasis(SgGroup, basis) < 0) return -1;
    if (SgGroup->ListCount > SgListMax) {
        SetSgError("Internal Error: CompleteSgGroup()");
        return -1;
    }
    if (CompleteSgGroup(SgGroup, complete) != 0) return -1;
    // The centring of the operations in the new basis, not that of the symbol before it.
    if (changed) reportGroupLattice(SgGroup);
    return 0;
}
