// Free-form values of the input deck: Fortran number forms, values over several lines, short and bad decks.
#include "gorvant/bomb.h"
#include "gorvant/deck.h"
#include "gorvant/fortio.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Deck, NumberForms)
{
    struct Case { const char* token; bool ok; double x; };
    const Case cases[] = {
        {"1", true, 1},       {"-0.5", true, -0.5}, {"+.25", true, 0.25}, {"3.", true, 3},
        {"1e-3", true, 1e-3}, {"1.5D2", true, 150}, {"2d0", true, 2},     {"1.0q1", true, 10},
        {"1E+2", true, 100},  {"abc", false, 0},    {".", false, 0},      {"-", false, 0},
        {"1e", false, 0},     {"1/2", false, 0},    {"0x10", false, 0},   {"1e999", false, 0},
        {"nan", false, 0},    {"inf", false, 0},    {"1.2.3", false, 0},  {"", false, 0},
    };
    for (const Case& c : cases) {
        double x = 0;
        EXPECT_EQ(parse_free_real(c.token, x), c.ok) << c.token;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(x, c.x) << c.token;
        }
    }
    struct I { const char* token; bool ok; int n; };
    const I ints[] = {
        {"12", true, 12}, {"-3", true, -3}, {"+7", true, 7}, {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"1.0", false, 0}, {"1e2", false, 0}, {"x", false, 0},
    };
    for (const I& c : ints) {
        int n = 0;
        EXPECT_EQ(parse_free_int(c.token, n), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(n, c.n) << c.token;
        }
    }
}

TEST(Deck, ReadsRunOverLinesAndDropTheRest)
{
    std::istringstream in("title line\n"
                          "0.1 tolerance in Angstrom\n"
                          "\n"
                          "1, 2\n"
                          "  3\n"
                          "7 8 9 10\n"
                          "next\r\n");
    DeckReader d(in);
    std::string line;
    ASSERT_TRUE(d.read_line(line));
    EXPECT_EQ(line, "title line");
    EXPECT_EQ(d.read_reals(1, "tolerance"), std::vector<double>{0.1}) << "the rest of its line is dropped";
    EXPECT_EQ(d.read_ints(3, "atom types"), (std::vector<int>{1, 2, 3})) << "over a blank line and two more";
    EXPECT_EQ(d.read_ints(2, "atom types"), (std::vector<int>{7, 8})) << "each read starts on a new line";
    ASSERT_TRUE(d.read_line(line));
    EXPECT_EQ(line, "next") << "a DOS line end is dropped";
    EXPECT_FALSE(d.read_line(line));

    std::istringstream wide(std::string(100, 'a') + "\n");
    DeckReader w(wide);
    ASSERT_TRUE(w.read_line(line));
    EXPECT_EQ(line, std::string(80, 'a')) << "lines are cut to 80 columns";
}

TEST(Deck, ShortOrBadDeckStopsWithAMessage)
{
    struct Case { const char* text; int count; bool integers; const char* message; };
    const Case cases[] = {
        {"", 1, false, " Error in gorvant: Input ends before the item."},
        {"1 2\n\n", 3, true, " Error in gorvant: Input ends before the item."},
        {"1 x\n", 3, true, " Error in gorvant: Invalid integer \"x\" in the item."},
        {"0.5 abc\n", 2, false, " Error in gorvant: Invalid number \"abc\" in the item."},
        {"1.5\n", 1, true, " Error in gorvant: Invalid integer \"1.5\" in the item."},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        DeckReader d(in);
        std::ostringstream out;
        set_channels(&out, nullptr);
        if (c.integers) {
            EXPECT_THROW(d.read_ints(c.count, "item"), GorvantStop) << c.text;
        } else {
            EXPECT_THROW(d.read_reals(c.count, "item"), GorvantStop) << c.text;
        }
        EXPECT_EQ(out.str(), std::string(c.message) + "\nThis program has bombed.\nexit\n") << c.text;
    }
    set_channels(nullptr, nullptr);
}
