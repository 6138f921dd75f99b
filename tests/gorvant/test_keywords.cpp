// The setting keyword lines: which settings become current, their messages, and the lines refused.
#include "gorvant/bomb.h"
#include "gorvant/fortio.h"
#include "gorvant/keywords.h"
#include "gorvant/tables.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Overwrites entry i, counted from 1, in a text array that holds its entries back to back. The
// text must have exactly t.width characters, because a shorter or longer piece would shift every
// entry after it; resize therefore pads with blanks or cuts. Entry 3 starts at offset 2 * width.
void set_text(TextArray& t, int i, const std::string& s)
{
    std::string v = s;
    v.resize(t.width, ' ');
    t.v.replace(static_cast<size_t>(i - 1) * t.width, t.width, v);
}

// Monoclinic group 4: settings 1-5 (1 current); group 227: origin choices 6, 7 (7 current);
// group 146: hexagonal 8 (current) and rhombohedral 9 axes.
void settings()
{
    // Comes first because the assignments below and set_text write into storage that must already
    // have its shape.
    shape_tables(spacetab, wyckofftab);
    SpaceTables& s = spacetab;
    struct Setting { int g; const char* label; int cell, origin; const char* axes; int flag; };
    const Setting list[] = {
        {4, "a(b)c", 1, 1, "B", 0}, {4, "a(b)c", 2, 0, "B", 0}, {4, "c(-b)a", 1, 0, "B", 0},
        {4, "c(-b)a", 2, 0, "B", 0}, {4, "ab(c)", 1, 0, "C", 2}, {227, "", 0, 1, "", 0},
        {227, "", 0, 2, "", 0},      {146, "", 0, 0, "H", 0},   {146, "", 0, 0, "R", 0},
    };
    int k = 0;
    // k is raised before use, so the settings are numbered from 1 in list order, and the
    // current_setting values below refer to these numbers.
    for (const Setting& x : list) {
        ++k;
        s.setting_group(k) = x.g;
        set_text(s.setting_axes_label, k, x.label);
        s.setting_cell_choice(k) = x.cell;
        s.setting_origin_choice(k) = x.origin;
        set_text(s.setting_axes, k, x.axes);
        s.setting_flag(k) = x.flag;
    }
    s.setting_count(1) = k;
    s.current_setting(4) = 1;
    s.current_setting(227) = 7;
    s.current_setting(146) = 8;
}

} // namespace

TEST(Keywords, SettingsMadeCurrent)
{
    struct Case { std::vector<const char*> lines; int g4, g227, g146; const char* note; };
    // Each row gives the lines in order, then the settings expected for groups 4, 227 and 146. In
    // the third row, "axes c(-b)a" moves group 4 from setting 1 to 3, keeping cell choice 1, and
    // "cell 2" then moves it to 4, keeping the axes. A group without a matching setting keeps its
    // own, which is why all three are checked for every row.
    const Case cases[] = {
        {{"axes c(-b)a"}, 3, 7, 8, "monoclinic axes keep the current cell choice"},
        {{"cell 2"}, 2, 7, 8, "cell choice keeps the current axes"},
        {{"axes c(-b)a", "cell 2"}, 4, 7, 8, "each line works on the selection before it"},
        {{"axes ab(c)"}, 1, 7, 8, "a setting flagged 2 is never made current"},
        {{"origin 1"}, 1, 6, 8, "origin choice 1"},
        {{"origin 1", "origin 2"}, 1, 7, 8, "a later line undoes an earlier one"},
        {{"axes r"}, 1, 7, 9, "rhombohedral axes"},
        {{"axes r", "axes h"}, 1, 7, 8, "back to hexagonal axes"},
        {{"axesxyz r   trailing words"}, 1, 7, 9, "only four letters of axes count; words after the value are ignored"},
        {{"   cell    2"}, 2, 7, 8, "leading and repeated blanks"},
    };
    std::ostringstream out, log;
    // The streams are local, so the channels are set to null at the end of the test, before the
    // streams are destroyed.
    set_channels(&out, &log);
    for (const Case& c : cases) {
        // Rebuilds the starting selection, since the previous case changed the shared tables.
        settings();
        for (const char* line : c.lines) apply_setting_keyword(line);
        EXPECT_EQ(spacetab.current_setting(4), c.g4) << c.note;
        EXPECT_EQ(spacetab.current_setting(227), c.g227) << c.note;
        EXPECT_EQ(spacetab.current_setting(146), c.g146) << c.note;
    }
    set_channels(nullptr, nullptr);
}

TEST(Keywords, Messages)
{
    struct Case { const char* line; const char* out; const char* log; };
    // A null log text means that the log gets the same line as the output; only "cell 1" has a
    // different wording there. The message follows from the value typed, not from a change of
    // setting: the small table has no setting with axes ba-c or cell choice 3, yet both lines are
    // reported.
    const Case cases[] = {
        {"axes c(-b)a", "Using monoclinic settings with axes c(-b)a", nullptr},
        {"axes ba-c", "Using orthorhombic settings with axes ba-c", nullptr},
        {"axes h", "Using settings with hexagonal axes", nullptr},
        {"axes r", "Using settings with rhombohedral axes", nullptr},
        {"cell 1", "Using monoclinic settings with cell choice 1", "Using settings with cell choice 1"},
        {"cell 3", "Using monoclinic settings with cell choice 3", nullptr},
        {"origin 2", "Using settings with origin choice 2", nullptr},
    };
    for (const Case& c : cases) {
        settings();
        // New streams for each case, so that the comparison sees one message and not the sum of
        // those before it.
        std::ostringstream out, log;
        set_channels(&out, &log);
        apply_setting_keyword(c.line);
        EXPECT_EQ(out.str(), std::string(c.out) + "\n") << c.line;
        EXPECT_EQ(log.str(), std::string(c.log ? c.log : c.out) + "\n") << c.line;
    }
    set_channels(nullptr, nullptr);
}

TEST(Keywords, LinesRefused)
{
    const std::string long_first(80, 'x');
    // 5 characters and 75 letters make exactly 80 columns, so here it is the second token that
    // reaches column 80.
    const std::string second_to_80 = "axes " + std::string(75, 'h');
    const char* const lines[] = {
        " done",            // the end word only from column 1
        "DONE",             // and in lower case
        "axes",             // a keyword without its value
        "axes xyz",         // a value not listed
        "axes H",           // values are compared as typed
        "Axes h",
        "cell 4",
        "origin 3",
        "cell 1(b)",
        "color red",
    };
    std::vector<std::string> all(std::begin(lines), std::end(lines));
    all.push_back(long_first);   // a token that runs at column 80
    all.push_back(second_to_80);
    for (const std::string& line : all) {
        settings();
        std::ostringstream out, log;
        set_channels(&out, &log);
        // A refused line ends in an exception, which lets the test go on and read the message
        // afterwards.
        EXPECT_THROW(apply_setting_keyword(line), GorvantStop) << line;
        // The line is echoed after one added blank and cut to 80 characters. A leading blank of
        // the line itself is kept, so " done" appears with two.
        EXPECT_EQ(out.str(), " Error in gorvant: Invalid input:\n " + line.substr(0, 80) +
                                 "\nThis program has bombed.\nexit\n")
            << line;
        EXPECT_EQ(log.str(), "") << "errors go to standard output only";
        // The refusal must come before any change: group 4 still has the setting that settings()
        // gave it.
        EXPECT_EQ(spacetab.current_setting(4), 1);
    }
    set_channels(nullptr, nullptr);
}

TEST(Keywords, RealTables)
{
    const std::string dir = std::string(VELDRIX_INSTDIR) + "/";
    std::string why;
    // The second file is read only if the first one loaded. If either fails, the test is skipped,
    // not failed.
    if (load_space_file(dir + "data_space.bin", spacetab, why) != TableLoad::ok ||
        load_wyckoff_file(dir + "data_wyckoff.bin", wyckofftab, why) != TableLoad::ok)
        GTEST_SKIP() << "table files not installed yet";
    std::ostringstream out, log;
    set_channels(&out, &log);
    const SpaceTables& s = spacetab;
    // Here the lines build on each other without a reset, so the last check can show that the
    // origin choice of group 227 survived both changes of axes.
    apply_setting_keyword("origin 1");
    EXPECT_EQ(s.setting_origin_choice(s.current_setting(227)), 1) << "Fd-3m with origin choice 1";
    apply_setting_keyword("axes r");
    EXPECT_EQ(s.setting_axes(s.current_setting(166)), "R") << "R-3m on rhombohedral axes";
    apply_setting_keyword("axes h");
    EXPECT_EQ(s.setting_axes(s.current_setting(166)), "H");
    EXPECT_EQ(s.setting_origin_choice(s.current_setting(227)), 1) << "other groups keep their selection";
    set_channels(nullptr, nullptr);
}
