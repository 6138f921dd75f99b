// The structure picture's core: the scene leaves the program's unit cell and record as they
// were, a mixed or partial site is drawn lighter in its main occupant's colour, the click and
// status text, the turns of a drag and the painter's drawing order.
#include "structure/scene.h"
#include "structure/scenedraw.h"

#include "output/drawing.h"
#include "structure/elemdraw.h"
#include "structure/unitcell.h"
#include "test_structure_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class Scenes : public StructureTest {
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na", 1, 0, 0, 0);
        addsite("Cl", 2, 0.5, 0.5, 0.5);
    }
};

// Records the order of the filled circles' centres (the spheres' rims are their first circle).
class Circles : public NullDrawing {
public:
    std::vector<double> r;
    void circle(double, double, double rad, bool filled) override
    {
        if (filled) r.push_back(rad);
    }
};

TEST_F(Scenes, LeavesTheProgramsCellRecordAndCountsAsTheyWere)
{
    int count = bc.inatcnt, ncell = 0;
    bc.irec = 0;
    unitcell(0, count, ncell);
    ASSERT_EQ(ncell, 8);
    bc.uccnt = ncell;
    const _ucat* before = uc;
    const double first = uc[1].xyz[1];
    const int npos0 = inat[0][0].npos;
    bc.irec = 1;
    Scene s;
    ASSERT_EQ(buildscene(0, 1, s), nullptr);
    EXPECT_EQ(uc, before);
    EXPECT_EQ(bc.uccnt, 8);
    EXPECT_EQ(uc[1].xyz[1], first);
    EXPECT_EQ(inat[0][0].npos, npos0);
    EXPECT_EQ(bc.irec, 1);
    EXPECT_EQ(s.atoms.size(), 27u);
    EXPECT_EQ(s.group, "F m -3 m");
}

TEST_F(Scenes, RefusesWhatItCannotDraw)
{
    Scene s;
    EXPECT_STREQ(buildscene(1, 1, s), "No new input atoms - run Transformation");
    setcell(0, 0, 5.64, 5.64, 90, 90, 90);
    EXPECT_NE(buildscene(0, 1, s), nullptr);
}

TEST_F(Scenes, PartialAndMixedSitesAreLighterInTheMainOccupantsColour)
{
    _atrec& mixed = inat[0][1];
    mixed.nsub = 2;
    mixed.sub[0].sof = 0.3;
    copystr(mixed.sub[1].elem, "Br");
    copystr(mixed.sub[1].label, "Br");
    mixed.sub[1].sof = 0.7;
    inat[0][0].sub[0].sof = 0.5;
    Scene s;
    ASSERT_EQ(buildscene(0, 1, s), nullptr);
    for (const SceneAtom& a : s.atoms) {
        const int z = a.site == 1 ? 11 : 35;   // Na; Br holds the mixed site
        EXPECT_EQ(a.elem, z);
        EXPECT_TRUE(a.partial);
        double rgb[3];
        scenecolour(a, rgb);
        for (int k = 0; k < 3; ++k) EXPECT_GT(rgb[k] + 1e-12, elemdraw[z].rgb[k] / 255.0);
        EXPECT_DOUBLE_EQ(a.radius, SCENERADIUS * elemdraw[z].covalent);
    }
    const SceneAtom& na = s.atoms[0];
    EXPECT_EQ(sceneatomtext(na), "Na  Na  x 0.00000  y 0.00000  z 0.00000  occupancy 0.5 (partly held or shared site)");
}

TEST_F(Scenes, ClickFindsTheNearestDiscAndTheDrawingGoesFarToNear)
{
    Scene s;
    ASSERT_EQ(buildscene(0, 1, s), nullptr);
    SceneView v;
    ASSERT_TRUE(sceneaxisview(s.orth, 2, v.axes));   // along c: atoms stacked behind each other
    SceneProjection p;
    projectscene(s, v, p);
    // At the frame point of the corner column (0, 0, z), the atom at z = 1 is in front.
    int corner = -1;
    for (size_t i = 0; i < s.atoms.size(); ++i)
        if (s.atoms[i].frac[0] == 0 && s.atoms[i].frac[1] == 0 && s.atoms[i].frac[2] == 1) corner = static_cast<int>(i);
    ASSERT_GE(corner, 0);
    EXPECT_EQ(sceneatomat(p, p.x[static_cast<size_t>(corner)], p.y[static_cast<size_t>(corner)]), corner);
    EXPECT_EQ(sceneatomat(p, 1, 1), -1);
    for (size_t k = 1; k < p.order.size(); ++k) EXPECT_LE(p.z[static_cast<size_t>(p.order[k - 1])], p.z[static_cast<size_t>(p.order[k])]);
    // Every sphere is drawn once, starting with its rim, in the order of the projection.
    Circles d;
    drawscene(d, s, v, p, SceneLook());
    size_t rims = 0;
    for (size_t i = 0; i < d.r.size(); ++i)
        for (size_t k = rims; k < p.order.size(); ++k)
            if (std::fabs(d.r[i] - p.r[static_cast<size_t>(p.order[k])]) < 1e-12) {
                rims = k + 1;
                break;
            }
    EXPECT_EQ(rims, p.order.size());
}

// Records the texts drawn and where.
class Texts : public NullDrawing {
public:
    std::vector<std::pair<double, double>> at;
    std::vector<std::string> what;
    void text(double x, double y, const char* t, double, int) override
    {
        at.emplace_back(x, y);
        what.emplace_back(t);
    }
};

// A label is drawn for an atom only where no nearer atom's disc covers its middle: the window
// draws its texts over the image of the shapes, so a hidden atom's label would show through.
TEST_F(Scenes, OnlyTheLabelsOfAtomsNotHiddenByANearerOneAreDrawn)
{
    Scene s;
    ASSERT_EQ(buildscene(0, 2, s), nullptr);
    double turned[9];
    ASSERT_TRUE(sceneaxisview(s.orth, 6, turned));
    turnview(turned, 17.0, -11.0);
    struct Case {
        const char* what;
        int view;   // an axis view, or -1 for the turned one
        double zoom;
    };
    for (const Case& c : {Case{"along a", 0, 1.0}, Case{"along c, zoomed", 2, 3.0}, Case{"along c*", 5, 0.5},
                          Case{"turned", -1, 1.0}}) {
        SceneView v;
        if (c.view >= 0) ASSERT_TRUE(sceneaxisview(s.orth, c.view, v.axes));
        else std::copy(turned, turned + 9, v.axes);
        v.zoom = c.zoom;
        SceneProjection p;
        projectscene(s, v, p);
        const size_t n = p.order.size();
        std::vector<size_t> rank(n);
        for (size_t k = 0; k < n; ++k) rank[static_cast<size_t>(p.order[k])] = k;
        // Every pair looked at.
        std::vector<char> want(n, 1);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                if (rank[j] > rank[i] && std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]) < p.r[j]) want[i] = 0;
        EXPECT_EQ(scenelabelsshown(p), want) << c.what;
        SceneLook look;
        look.labels = true;
        Texts d;
        drawscene(d, s, v, p, look);
        auto islabel = [&s](const std::string& t) {
            return std::any_of(s.atoms.begin(), s.atoms.end(), [&t](const SceneAtom& a) { return t == a.label; });
        };
        size_t labels = 0;
        for (const std::string& t : d.what) labels += islabel(t);
        EXPECT_EQ(labels, static_cast<size_t>(std::count(want.begin(), want.end(), 1))) << c.what;
        if (c.view == 0) {
            // Along an axis the columns stand behind each other: one label per column.
            std::vector<std::pair<double, double>> spots;
            for (size_t k = 0; k < d.what.size(); ++k)
                if (islabel(d.what[k])) spots.push_back(d.at[k]);
            std::sort(spots.begin(), spots.end());
            EXPECT_EQ(std::unique(spots.begin(), spots.end()) - spots.begin(), static_cast<long>(spots.size()));
            EXPECT_EQ(spots.size(), 25u) << "the 5 x 5 columns of two cells";
        }
    }
}

TEST(SceneViews, TurnsAreRotationsAboutTheScreensAxes)
{
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    turnview(r, 90, 0);
    // A quarter turn about the screen's y axis brings the x axis to the viewer's depth.
    const double want[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << i;
    turnview(r, -90, 0);
    turnview(r, 0, 30);
    EXPECT_NEAR(r[4], std::cos(M_PI / 6), 1e-12);
    EXPECT_EQ(sceneviewnumber("bstar"), 4);
    EXPECT_EQ(sceneviewnumber("d"), -1);
}

} // namespace
