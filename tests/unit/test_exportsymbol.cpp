// The H-M symbol the export writers write: one name that the look-up takes for the record's own
// setting, for every setting of the table as the engine names it from a Hall symbol.
#include "files/exportsymbol.h"
#include "symmetry/opset.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"
#include "symmetry/symbolgroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The H-M text the engine gives a record built from a Hall symbol or a number: the row's labels,
// with ":1", ":2", ":H" or ":R" after them for an extension that begins so.
std::string engineText(const T_TabSgNameRow& r)
{
    std::string s = r.Labels;
    if (r.Extension[0] != '\0' && strchr("12HR", r.Extension[0])) s += std::string(":") + r.Extension[0];
    return s;
}

std::string name(const std::string& hm, const std::string& hall, const std::string& num = "")
{
    return exportsgname(hm.c_str(), hm.size() + 1, hall.c_str(), hall.size() + 1, num.c_str(), num.size() + 1);
}

TEST(ExportSymbol, EverySettingIsNamedSoThatItsLookUpFindsIt)
{
    int rows = 0;
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r, ++rows) {
        const std::string text = engineText(*r);
        const std::string out = name(text, r->HallSymbol);
        SCOPED_TRACE(text + " (" + r->HallSymbol + ") written as " + out);
        EXPECT_EQ(out.find(" = "), std::string::npos);
        EXPECT_EQ(out.find('_'), std::string::npos);
        EXPECT_EQ(FindTabSgNameEntry(out.c_str(), 0), r);
        // Without its blanks, as the CANSND layout writes it.
        std::string compact;
        for (char c : out)
            if (c != ' ') compact += c;
        EXPECT_EQ(FindTabSgNameEntry(compact.c_str(), 0), r) << compact;
    }
    EXPECT_EQ(rows, 530);
}

TEST(ExportSymbol, NamesOfOneSettingOutOfTheTableText)
{
    struct Case {
        const char* hm;
        const char* hall;
        const char* num;
        const char* want;
        const char* note;
    };
    const Case cases[] = {
        {"P_21/c = P_1_21/n_1", "-P 2yn", "", "P 1 21/n 1", "the short name is another setting"},
        {"P_21/c = P_1_21/c_1", "-P 2ybc", "", "P 1 21/c 1", "the standard setting by its full name"},
        {"P_21/c = P_1_1_21/b = P_21/b", "-P 2bc", "", "P 1 1 21/b", "three names"},
        {"P_21/c = P_1_21/n_1", "", "14:b2", "P 1 21/n 1", "the setting from the number text"},
        {"P_21/c = P_1_21/n_1", "", "", "P 1 21/n 1", "no setting known: the full name"},
        {"F_d_-3_m:2", "-F 4vw 2vw 3", "227:2", "F d -3 m:2", "one name with its origin choice"},
        {"P 1 21/c 1", "", "", "P 1 21/c 1", "a symbol as a file gave it"},
        {"SHELX", "", "", "SHELX", "a placeholder stays as it is"},
        {"", "", "", "", "no symbol"},
    };
    for (const Case& c : cases) EXPECT_EQ(name(c.hm, c.hall, c.num), c.want) << c.note;
}

TEST(ExportSymbol, HallSymbolOnlyInTheTablesNotation)
{
    // A CIF gives the Hall symbol only where every Hall reader takes it: the engine's own
    // symbol of a setting outside the table (a 3-fold along b) gave gemmi no group.
    struct Case {
        const char* hall;
        const char* want;
        const char* note;
    };
    const Case cases[] = {
        {"-P 2ybc", "-P 2ybc", "a table setting"},
        {"  -P  2ybc ", "-P 2ybc", "outer and doubled blanks as the table writes them"},
        {" P 31 2c (0 0 1)", "P 31 2c (0 0 1)", "the table's own origin shift"},
        {" P 3y1 2\"", "", "the engine's symbol of P 31 2 1 with its 3-fold along b"},
        {"P 3yacw 2nuw -1ab (0 -1 0)", "", "another such symbol"},
        {"-P 6 2 (x-y,-x,z)", "", "a change of basis the table has not"},
        {"", "", "no symbol"},
    };
    for (const Case& c : cases) EXPECT_EQ(exporthallsymbol(c.hall, strlen(c.hall) + 1), c.want) << c.note;
}

}  // namespace

// A symbol in the twelve columns a GSAS reader keeps, and as the one word the CAN/SND reader
// takes: each form builds the group of the symbol it stands for.
TEST(ExportSymbol, ShortFormsNameTheSameGroup)
{
    struct Case {
        const char* symbol;
        const char* within12;
        const char* word;
        const char* note;
    };
    const Case cases[] = {
        {"P 21/c", "P 21/c", "P21/c", "short enough: as it is"},
        {"I 41/a m d :1", "I 41/a m d:1", "I41/amd:1", "origin choice: the blank before the colon dropped"},
        {"P 42/n b c :1", "P 42/n b c:1", "P42/nbc:1", "origin choice 1 of 133"},
        {"P 1 21/n 1", "P 1 21/n 1", "P121/n1", "a full monoclinic symbol fits"},
        {"C 4 2 21", "C 4 2 21", "C_4_2_21", "a centred tetragonal setting: the blanks tell 4 2 21 from 42 2 1"},
        {"C -4 2 b", "C -4 2 b", "C_-4_2_b", "C4221 and C-42b name no group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(exportsymbolwithin(c.symbol, 12), c.within12);
        EXPECT_EQ(exportsymbolword(c.symbol), c.word);
        OpSet want, a, b;
        ASSERT_TRUE(symbolgroup(c.symbol, 0, 0, want));
        ASSERT_TRUE(symbolgroup(c.within12, 0, 0, a));
        ASSERT_TRUE(symbolgroup(c.word, 0, 0, b));
        EXPECT_TRUE(a == want);
        EXPECT_TRUE(b == want);
    }
    // Every setting of the table with its origin choice spelled as a CIF does, within twelve.
    for (const T_TabSgNameRow* r = TabSgName; r->HallSymbol; ++r) {
        if (r->Extension[0] != '1' && r->Extension[0] != '2') continue;
        const std::string labels = r->Labels;
        std::string text = labels.substr(0, labels.find(" = ")) + " :" + r->Extension[0];
        for (char& ch : text)
            if (ch == '_') ch = ' ';
        const std::string out = exportsymbolwithin(text, 12);
        SCOPED_TRACE(text + " written as " + out);
        EXPECT_LE(out.size(), 12u);
        OpSet want, got;
        ASSERT_TRUE(symbolgroup(text, 0, 0, want));
        ASSERT_TRUE(symbolgroup(out, 0, 0, got));
        EXPECT_TRUE(got == want);
    }
}
