// The writers that name the group by a symbol: every setting of the table, and the spellings
// files give, are written as the table's symbol with its fields apart (the one word of CAN/SND
// aside), and the file reads back through the program's own reader to the same positions.
#include "test_export_layouts_fixture.h"

#include "tests/support/cellcontents.h"

#include "files/exportsymbol.h"    // exportsymbol
#include "files/importback.h"      // limpfile
#include "files/importformats.h"   // switchimport
#include "symmetry/sgnametab.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A writer and where its file gives the symbol.
struct SymbolWriter {
    const char* name;        // as readbackwriter names it
    const char* prefix;      // the symbol follows this text at the start of a line
    const char* before;      // or is the line after the line that begins so
    bool oneword;            // written as one word (CAN/SND)
    bool hexsetting;         // a symbol of hexagonal axes gets ":H" written after it (Zorvik)
};

const SymbolWriter symbolwriters[] = {
    {"GSAS", "CRS1  SG SYM  ", nullptr, false, false},
    {"DBWS", nullptr, "   1", false, false},
    {"LHPM", nullptr, "   1", false, false},
    {"Original", " SGR  ", nullptr, false, false},
    {"RETRIEVE", " SGR  ", nullptr, false, false},
    {"Free-Form", "SPGP ", nullptr, false, false},
    {"Zorvik", "space ", nullptr, false, true},
    {"FULLPROF", nullptr, "! Line 11-3  Space group", false, false},
    {"CANSND", "SG: ", nullptr, true, false},
};

// The symbol field of a written file: the text after the prefix up to a run of blanks or the
// line end (RETRIEVE puts the number after ten blanks), or the whole line after the one named.
std::string symbolfield(const std::string& text, const SymbolWriter& w)
{
    std::vector<std::string> lines;
    for (size_t b = 0; b < text.size();) {
        const size_t e = text.find('\n', b);
        lines.push_back(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
        b = e == std::string::npos ? text.size() : e + 1;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (w.prefix && l.compare(0, strlen(w.prefix), w.prefix) == 0) {
            const std::string s = l.substr(strlen(w.prefix));
            return s.substr(0, s.find("   "));
        }
        // DBWS and LHPM: the symbol is the line after the title and the entry count.
        if (w.before && strcmp(w.before, "   1") == 0 && k >= 2 && l == "   1") return k + 1 < lines.size() ? lines[k + 1] : "";
        if (w.before && strcmp(w.before, "   1") != 0 && l == w.before) return k + 1 < lines.size() ? lines[k + 1] : "";
    }
    return "(none)";
}

std::string withoutblanks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_') out += c;
    return out;
}

std::string trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The table's symbol of a row as the writers give it: the short symbol, the full one for a
// monoclinic row, its blanks, and ":1", ":2" or ":R" after it. Of two rows of one group (C c c a:1
// and C c c b:1 have one Hall symbol), the first.
std::string tablesymbol(const T_TabSgNameRow& row, bool firstofgroup = true)
{
    const T_TabSgNameRow* first = &row;
    for (const T_TabSgNameRow* t = TabSgName; firstofgroup && t != &row; ++t)
        if (trimmed(t->HallSymbol) == trimmed(row.HallSymbol)) {
            first = t;
            break;
        }
    const T_TabSgNameRow& r = *first;
    std::string labels = r.Labels;
    const size_t eq = labels.find(" = ");
    std::string s = eq == std::string::npos ? labels : labels.substr(eq + 3, labels.find(" = ", eq + 3) - eq - 3);
    for (char& c : s)
        if (c == '_') c = ' ';
    if (strchr("12R", r.Extension[0]) && r.Extension[0] != '\0') s += std::string(":") + r.Extension[0];
    return s;
}

// A cell of the row's crystal family: a monoclinic cell's odd angle on the unique axis the
// extension names, rhombohedral axes for a ":R" row.
void rowcell(const T_TabSgNameRow& r, double c[6])
{
    const int n = r.Number;
    const double tric[6] = {5.1, 6.2, 7.3, 80, 85, 95}, orth[6] = {5.1, 6.2, 7.3, 90, 90, 90};
    const double tetr[6] = {5.1, 5.1, 7.3, 90, 90, 90}, hexa[6] = {5.1, 5.1, 7.3, 90, 90, 120};
    const double rhom[6] = {5.1, 5.1, 5.1, 70, 70, 70}, cubi[6] = {5.1, 5.1, 5.1, 90, 90, 90};
    const double* f = n <= 2 ? tric : n <= 74 ? orth : n <= 142 ? tetr : n <= 194 ? hexa : cubi;
    if (r.Extension[0] == 'R') f = rhom;
    for (int k = 0; k < 6; ++k) c[k] = f[k];
    if (n >= 3 && n <= 15) {
        const char* axis = strpbrk(r.Extension, "abc");
        c[3 + (axis ? *axis - 'a' : 1)] = 101.5;
    }
}

class ExportSymbolOnly : public ExportLayout {
protected:
    // The structure: the cell, the group (by Hall symbol when hall, else by the symbol as a file
    // spells it) and one site on a general position.
    bool build(const double cell[6], const std::string& symbol, bool hall)
    {
        deleteinp();
        initapp();
        bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
        bc.intfkind = bc.intfu = bc.flgcode = 0;
        bc.irec = 0;
        copystr(bc.title, "Symbol");
        sui.clear();
        setcell(0, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
        _symm& r = symm[0];
        if (hall) {
            copystr(r.hallsym, symbol.c_str());
            r.symsrc = 1;
            if (dosggroup(symbol.c_str(), 1, 0, true) != 0) return false;
            r.symopt = SYMOPT_SPACEGROUP;
            r.matok = 0;
        } else if (!setgroup(0, symbol.c_str())) {
            return false;
        }
        addsite("Na1", 11, 0.1234, 0.2345, 0.3456, "Na");
        return true;
    }

    // Writes the structure with every symbol-only writer and reads it back: the written symbol
    // must be want (run together for CAN/SND) and the positions those of the structure.
    void check(const double cell[6], const std::string& symbol, bool hall, const std::string& want)
    {
        for (const SymbolWriter& sw : symbolwriters) {
            const ReadbackWriter& w = *readbackwriter(sw.name);
            SCOPED_TRACE(std::string(w.name) + ": " + symbol + (hall ? " (Hall)" : ""));
            ASSERT_TRUE(build(cell, symbol, hall));
            const CellContents before = cellcontents(false);
            const std::string path = dir + "/symbol.txt";
            std::string text = run(w.writer, "symbol.txt");
            ASSERT_NE(text, "(none)") << "nothing written";
            const std::string field = symbolfield(text, sw);
            std::string expect = want;
            if (sw.hexsetting && want[0] == 'R' && want.find(':') == std::string::npos) expect += ":H";
            // GSAS: rhombohedral axes as a field of their own.
            if (std::string(w.name) == "GSAS" && expect.size() > 2 && expect.compare(expect.size() - 2, 2, ":R") == 0)
                expect.replace(expect.size() - 2, 2, " R");
            if (sw.oneword) {
                // One word: the blanks left out, or '_' where they tell the fields apart; the
                // axes as a last letter.
                std::string run = withoutblanks(field), bare = withoutblanks(expect);
                if (bare.size() > 2 && bare.compare(bare.size() - 2, 2, ":R") == 0) bare.erase(bare.size() - 2, 1);
                EXPECT_EQ(run, bare);
            } else if (std::string(w.name) == "GSAS" && expect.size() > 12) {
                EXPECT_LE(field.size(), 12u) << field;
            } else {
                EXPECT_EQ(field, expect);
            }
            if (w.edit && !writeWholeFile(path, w.edit(text))) ADD_FAILURE() << "not edited";
            ASSERT_TRUE(importfile(path, w.fmt)) << "not read back:\n" << text;
            const CellDifference d = comparecells(before, cellcontents(false), printedtolerance(w));
            EXPECT_EQ(d.what, "") << d.detail << "\n" << text;
        }
    }
};

TEST_F(ExportSymbolOnly, EverySettingOfTheTableByItsHallSymbol)
{
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        double cell[6];
        rowcell(*r, cell);
        std::string want = tablesymbol(*r);
        check(cell, r->HallSymbol, true, want);
        if (HasFailure()) return;
    }
}

TEST_F(ExportSymbolOnly, EverySettingOfTheTableSpelledWithoutBlanks)
{
    // "P121/c1", "Fd-3m:2", "R-3c:R": the spelling of a file that runs the fields together.
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        double cell[6];
        rowcell(*r, cell);
        const std::string want = tablesymbol(*r);
        check(cell, withoutblanks(tablesymbol(*r, false)), false, want);
        if (HasFailure()) return;
    }
}

TEST_F(ExportSymbolOnly, SpellingsOfFilesAndSymbolsNoTableRowHas)
{
    struct Case {
        const char* symbol;   // as a file spells it
        const char* want;     // as the writers give it
        double cell[6];
        const char* note;
    };
    const Case cases[] = {
        {"P3121", "P 31 2 1", {5, 5, 7, 90, 90, 120}, "a screw axis run into the next field"},
        {"P42/mnm", "P 42/m n m", {5, 5, 7, 90, 90, 90}, "rutile"},
        {"P42/MNM", "P 42/m n m", {5, 5, 7, 90, 90, 90}, "upper case"},
        {"P21/c", "P 1 21/c 1", {5, 6, 7, 90, 101, 90}, "the short monoclinic symbol"},
        {"Pnma", "P n m a", {5, 6, 7, 90, 90, 90}, ""},
        {"R-3c", "R -3 c", {5, 5, 7, 90, 90, 120}, "hexagonal axes, said by no setting"},
        {"R -3 c R", "R -3 c:R", {5, 5, 5, 70, 70, 70}, "rhombohedral axes as GSAS spells them"},
        {"Fd3m", "F d -3 m:2", {5, 5, 5, 90, 90, 90}, "the origin choice the record has"},
        {"Fd-3m:1", "F d -3 m:1", {5, 5, 5, 90, 90, 90}, "origin choice 1"},
        {"P4/nmm", "P 4/n m m:2", {5, 5, 7, 90, 90, 90}, ""},
        {"Ccca", "C c c a:2", {5, 6, 7, 90, 90, 90}, "as the finder names carpholite's group"},
        {"P 21/b 21/c 21/a", "P b c a", {5, 6, 7, 90, 90, 90}, "a full symbol the ICSD readers would cut"},
        {"I 41/a 2/m 2/d:1", "I 41/a m d:1", {5, 5, 7, 90, 90, 90}, "a full symbol with its origin choice"},
        {"C1", "C 1", {5, 6, 7, 80, 85, 95}, "no table row: the own symbol, its fields apart"},
        {"C-1", "C -1", {5, 6, 7, 80, 85, 95}, "no table row, centric"},
        {"F4/mmm", "F 4/m m m", {5, 5, 7, 90, 90, 90}, "no table row: I 4/m m m on other axes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        check(c.cell, c.symbol, false, c.want);
    }
}

// A record of operator lines without a symbol, a number or a symmetry option (a native file
// that lost them): every symbol-only writer names the group of its lines or writes the lines,
// and the file reads back with every position.
TEST_F(ExportSymbolOnly, LinesWithoutSymbolOrNumber)
{
    for (const SymbolWriter& sw : symbolwriters) {
        const ReadbackWriter& w = *readbackwriter(sw.name);
        SCOPED_TRACE(w.name);
        const double cell[6] = {5.102, 6.847, 8.233, 90, 90, 90};
        ASSERT_TRUE(build(cell, "P 21 21 21", false));
        _symm& r = symm[0];
        r.symopt = SYMOPT_NONE;
        r.hmsym[0] = r.hallsym[0] = r.sgnumtxt[0] = '\0';
        r.sgnum = 0;
        const CellContents before = cellcontents(false);
        ASSERT_EQ(before.positions.size(), 4u);
        const std::string path = dir + "/lines.txt";
        const std::string text = run(w.writer, "lines.txt");
        ASSERT_NE(text, "(none)");
        if (w.edit) {
            ASSERT_TRUE(writeWholeFile(path, w.edit(text)));
        }
        ASSERT_TRUE(importfile(path, w.fmt)) << text;
        const CellDifference d = comparecells(before, cellcontents(false), printedtolerance(w));
        EXPECT_EQ(d.what, "") << d.detail << "\n" << text;
    }
}

}  // namespace
