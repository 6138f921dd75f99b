// The drawing output: points of the conventional cell, the scene text and the colours.
#include "gorvant/drawcell.h"
#include "gorvant/tables.h"
#include "installed_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Opening braces minus closing ones, negative when more close than open. It counts and ignores
// order, so equal results for two scenes mean equal surplus, not correct nesting.
int braces(const std::string& s)
{
    return static_cast<int>(std::count(s.begin(), s.end(), '{') - std::count(s.begin(), s.end(), '}'));
}

// A newline at the end of the text adds no empty last element, so back() on the result is the last
// written line.
std::vector<std::string> lines_of(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(Drawcell, ColoursOfWavelengths)
{
    struct Case {
        double l;
        std::array<double, 3> rgb;
        const char* note;
    } cases[] = {
        {640, {std::exp(-0.04), 0, 0}, "one type: red"},
        {700, {std::exp(-0.25), 0, 0}, "beyond 640"},
        {590, {std::exp(-0.0025), 1 * std::exp(-0.0025), 0}, "590: yellow"},
        {440, {std::exp(-0.64), 0, std::exp(-0.64)}, "440 and below: magenta"},
    };
    // The listed exponents equal ((l - 600) / 200) squared: 440 gives (-160 / 200)^2 = 0.64, and
    // 700 gives 0.5^2 = 0.25.
    for (const Case& c : cases) {
        const std::array<double, 3> rgb = wavelength_to_rgb(c.l);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-9) << c.note;
    }
}

TEST(Drawcell, PointsOfTheCell)
{
    std::ostringstream out;
    if (!load_installed_tables(out)) return;
    SpaceTables& s = spacetab;
    struct Case {
        int g;
        size_t n;
        const char* note;
    } cases[] = {
        {221, 8, "P cell, atom at the origin: the 8 corners"},
        {225, 14, "F cell: corners and the 6 face centres"},
        {166, 10, "R on hexagonal axes: corners and two centred points"},
    };
    // An atom at the origin repeats on the closed cell's boundary, so all 8 corners count. Face
    // centring adds 6 (8 + 6 = 14), the hexagonal R cell 2 inner points (8 + 2 = 10).
    for (const Case& c : cases) EXPECT_EQ(cell_points(c.g, {1}, {1}, {0, 0, 0}).size(), c.n) << c.note;

    // On rhombohedral axes the cell is primitive although its symbol starts with R.
    const int keep = s.current_setting(166);
    // Settings count from 1, so 0 can stand for "not found", and the loop ends at the first match.
    int raxes = 0;
    for (int k = 1; k <= s.setting_count(1) && raxes == 0; ++k)
        if (s.setting_group(k) == 166 && s.setting_axes(k) == "R") raxes = k;
    // Stops the test before setting number 0 could reach inter_replace.
    ASSERT_GT(raxes, 0);
    // This changes the shared tables. The check below is an EXPECT, so a failure still reaches the
    // call that puts the kept setting back.
    inter_replace(raxes);
    EXPECT_EQ(cell_points(166, {1}, {1}, {0, 0, 0}).size(), 8u) << "R-3m on rhombohedral axes";
    inter_replace(keep);
}

TEST(Drawcell, SceneWithOneOrMorePoints)
{
    const double cubic[6] = {4, 4, 4, 90, 90, 90};
    const std::string one = scene_text(cubic, {{{0.25, 0.25, 0.25}, 1}}, 1);
    const std::string two = scene_text(cubic, {{{0.25, 0.25, 0.25}, 1}, {{0.5, 0.25, 0.25}, 1}}, 1);
    const std::vector<std::string> l1 = lines_of(one), l2 = lines_of(two);
    // These assertions end the test before a short scene could be indexed past its end.
    ASSERT_GE(l1.size(), 18u);
    ASSERT_GE(l2.size(), 19u);

    EXPECT_EQ(l1[0], "Graphics3D");
    // Coordinates are scaled so that the edge of 4 becomes 1, and a tenth of it is 0.100. With two
    // points, 0.25 apart on that scale, the size is 0.025.
    EXPECT_EQ(l1[1], "[ {Thickness[0.001],PointSize[  0.100],") << "a tenth of the shortest edge, no asterisks";
    EXPECT_EQ(l2[1], "[ {Thickness[0.001],PointSize[  0.025],") << "a tenth of the nearest distance";
    // The cell's 12 edges fill entries 2 to 13, so a bond, if there is one, starts at entry 14.
    EXPECT_EQ(l1[2], "Line[{{  0.000,  0.000,  0.000},{  0.000,  0.000,  1.000}}],");
    EXPECT_EQ(l1[13], "Line[{{  1.000,  1.000,  0.000},{  1.000,  1.000,  1.000}}]},")
        << "without bonds the last edge closes the group of line 2";
    EXPECT_EQ(l2[13], "Line[{{  1.000,  1.000,  0.000},{  1.000,  1.000,  1.000}}],");
    EXPECT_EQ(l2[14], "Line[{{  0.500,  0.250,  0.250},{  0.250,  0.250,  0.250}}]},") << "the one bond, last";
    // 0.961 is exp(-0.04) to three decimals, the red that wavelength 640 gives in the colour test.
    EXPECT_EQ(l1[14], "RGBColor[ 0.961, 0.000, 0.000],");
    EXPECT_EQ(l1[15], "{Point[{  0.250,  0.250,  0.250}]}},");
    EXPECT_EQ(l1.back(), "Boxed -> False]");
    EXPECT_EQ(braces(one), braces(two)) << "one point gives the same frame as several";
    // An asterisk would mean that a number did not fit its field, for example a point size taken
    // from a huge distance.
    EXPECT_EQ(one.find('*'), std::string::npos);
}

TEST(Drawcell, PageNamesTheScene)
{
    const std::vector<std::string> l = lines_of(page_text("20240101123456.789"));
    // Entries count from 0, so the exact count of 16 also covers the indexes 9 and 12 used below.
    ASSERT_EQ(l.size(), 16u);
    EXPECT_EQ(l[12], "<PARAM NAME=INPUT_FILE VALUE=\"20240101123456.789.m\">");
    EXPECT_EQ(l[9], "<APPLET ARCHIVE=\"/qev/live.jar\" CODE=\"Live.class\" WIDTH=600 HEIGHT=600 ALIGN=LEFT>");
}

} // namespace
