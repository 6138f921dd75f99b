// The H-M symbol the export writers write: one name that the look-up takes for the record's own
// setting, for every setting of the table as the engine names it from a Hall symbol.
#include "files/exportsymbol.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"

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
