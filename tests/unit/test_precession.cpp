// The precession photograph: the settings dialog's values and OK, the layer geometry against
// a direct computation in Cartesian space, absences against the space-group rules, spot
// sizes, undefined settings, the drawing's primitives and the reflection read-out.
#include "diffraction/precess.h"
#include "diffraction/precessgeom.h"
#include "diffraction/precesssettings.h"
#include "diffraction/powderplot.h"

#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "output/drawing.h"
#include "output/drawroom.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "tests/support/scatfacdir.h"
#include "tests/support/testpaths.h"

#include "test_appstate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const double DEG = M_PI / 180.0;   // the program's degrees to radians

// A drawing that records every primitive.
class RecordingDrawing : public Drawing {
public:
    // What a to d hold depends on the kind: two end points for a line, centre and radius for a
    // circle, corner and size for a rectangle, position and angle for text. A polyline keeps only
    // its number of points.
    struct Op {
        std::string kind;
        double a, b, c, d;
        bool filled;
        std::string text;
    };
    std::vector<Op> ops;
    void line(double x1, double y1, double x2, double y2) override { ops.push_back({"line", x1, y1, x2, y2, false, ""}); }
    void polyline(const double*, const double*, int n) override { ops.push_back({"polyline", double(n), 0, 0, 0, false, ""}); }
    void circle(double x, double y, double r, bool f) override { ops.push_back({"circle", x, y, r, 0, f, ""}); }
    void rect(double x, double y, double w, double h, bool f) override { ops.push_back({"rect", x, y, w, h, f, ""}); }
    void text(double x, double y, const char* s, double angle, int) override { ops.push_back({"text", x, y, angle, 0, false, s}); }
    // Fixed metrics, 5 per character and 10 high, keep the recorded positions independent of any
    // installed font.
    double textwidth(const char* s) override { return 5.0 * strlen(s); }
    double textheight() override { return 10.0; }
    // Font, pen width and the return to solid lines leave no entry, so a count covers only the
    // kinds that are pushed.
    void font(double, bool) override {}
    void pen(double) override {}
    void grey(double v) override { ops.push_back({"grey", v, 0, 0, 0, false, ""}); }
    void colour(double r, double g, double b) override { ops.push_back({"colour", r, g, b, 0, false, ""}); }
    void dash(double, double) override { ops.push_back({"dash", 0, 0, 0, 0, false, ""}); }
    void solid() override {}
    int count(const std::string& k) const
    {
        int n = 0;
        for (const Op& o : ops) n += o.kind == k;
        return n;
    }
};

struct Vec {
    double x, y, z;
};
Vec operator*(double s, Vec v) { return {s * v.x, s * v.y, s * v.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The vector must not be zero, since its length is the divisor.
Vec unit(Vec a) { return (1.0 / sqrt(dot(a, a))) * a; }

// Direct and reciprocal basis vectors of a cell in Cartesian space, built from the edges and
// angles alone (the reciprocal ones by cross products).
struct Basis {
    Vec d[3], r[3];
};
// The first edge lies along x, the second in the xy plane and the third has a positive z part,
// which makes the set right-handed and the volume positive. The angles are in radians.
Basis basisof(const double* cell)
{
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = cos(cell[3]), cb = cos(cell[4]), cc = cos(cell[5]), sc = sin(cell[5]);
    Basis B;
    B.d[0] = {a, 0, 0};
    B.d[1] = {b * cc, b * sc, 0};
    // This follows from the angle between the second and third edges: cb * cc + cy * sc must equal
    // ca. The z part is then what is left of a unit length.
    const double cy = (ca - cb * cc) / sc;
    B.d[2] = {c * cb, c * cy, c * sqrt(1.0 - cb * cb - cy * cy)};
    const double V = dot(B.d[0], cross(B.d[1], B.d[2]));
    // Dividing by the volume makes each reciprocal vector give 1 with its own direct vector and 0
    // with the other two. There is no factor of 2 pi, so a cubic edge of 5.6402 gives a reciprocal
    // edge of 0.1773.
    B.r[0] = (1.0 / V) * cross(B.d[1], B.d[2]);
    B.r[1] = (1.0 / V) * cross(B.d[2], B.d[0]);
    B.r[2] = (1.0 / V) * cross(B.d[0], B.d[1]);
    return B;
}

// Shared steps of the picture tests. A test calls load, then settings, then screen: load fills
// record 0 and its symmetry, settings stores values through the dialog's own check, and screen
// lays out the picture from the stored values. The same drawing also sets what precessreadout
// answers from, so a read-out has to follow a screen call.
class Precession : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        // Drops the view of an earlier test's drawing; otherwise the read-out test could not
        // expect a click before the first drawing to find nothing.
        precessforget();
        const std::string dir = scratchDir();
        ASSERT_NO_FATAL_FAILURE(scatfacinstdir(dir));
        // A usable size, so that the text height is 10 and the layout numbers in the tests hold.
        bc.diffont.size = 10;
    }

    void load(const std::string& rel)
    {
        ASSERT_EQ(rdfile(sourcePath(rel).c_str()), 1) << rel;
        bc.irec = 0;
        // A file may come without symmetry operators. They are then derived here, because the
        // absences and amplitudes depend on them.
        if (symm[0].nsym == 0) {
            symm[0].symsrc = 0;
            setisyst();
            assignsym(0);
        }
        ASSERT_GT(symm[0].nsym, 0) << rel;
        // Messages from loading are dropped, so that a test can count only those it causes itself.
        sui.clear();
    }

    // OK in the dialog with these values changed from the defaults.
    void settings(int hax, int oax, int level, bool lp, bool ext, double intfac = 1.0)
    {
        PrecessSettings s;
        // Starts from the stored values, so fields not set below, such as the film distance, keep
        // what the job holds.
        getprecesssettings(s);
        s.hax = hax;
        s.oax = oax;
        s.level = level;
        s.lp = lp;
        s.ext = ext;
        s.intfac = intfac;
        s.angle = 30.0;
        // Radiation 5 stores a wavelength of 0.7107, the number the geometry tests compute with.
        s.rad = 5;
        // Scaling 0 fits the picture to the window; it is stored as prescale 1.
        s.scaling = 0;
        s.grid = true;
        s.which = 0;
        char buf[256];
        // A null result means accepted. Checking first makes a test with impossible values stop
        // here and not at some later comparison.
        ASSERT_EQ(precessrefusal(s, buf, sizeof buf), nullptr) << buf;
        ASSERT_EQ(storeprecesssettings(s), 1);
    }

    PrecessPicture screen(int w = 800, int h = 700)
    {
        PrecessPicture pic;
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(precesspicture(w, h, 0, 72.0, 0, false, pic), 1);
        return pic;
    }
};

// ---------------------------------------------------------------------------------------
// Grid-line clipping.

TEST(PrecessGeom, CirclesqCases)
{
    struct Case {
        double r, pa, qa, pb, qb;
        int result;
        double length;   // distance between the intersections when 2
        const char* note;
    };
    // The chord lengths follow from the radius and the distance from the centre: 2 * sqrt(1 - 0.5
    // * 0.5) = 1.7320508. The diagonal passes through the centre of a circle of radius 2, so its
    // chord is the diameter, 4.
    const Case cases[] = {
        {1.0, 0.2, 0.3, 0.2004, 0.3001, 0, 0.0, "points closer than the tolerance"},
        {1.0, -2.0, 1.0, 2.0, 1.0, 1, 0.0, "horizontal tangent"},
        {1.0, 1.0, -3.0, 1.0, 3.0, 1, 0.0, "vertical tangent"},
        {1.0, -2.0, 0.5, 2.0, 0.5, 2, 1.7320508, "chord 0.5 from the centre"},
        {1.0, 0.5, -2.0, 0.5, 2.0, 2, 1.7320508, "steep chord: solved along the other coordinate"},
        {2.0, -3.0, -3.0, 3.0, 3.0, 2, 4.0, "diagonal through the centre"},
        {1.0, -2.0, 1.5, 2.0, 1.5, 0, 0.0, "line outside the circle"},
    };
    for (const Case& c : cases) {
        double r = c.r, pa = c.pa, qa = c.qa, pb = c.pb, qb = c.qb;
        // 99 lies on none of the circles, so an output that still holds it was not written.
        double e1 = 99, f1 = 99, e2 = 99, f2 = 99;
        EXPECT_EQ(circlesq(r, pa, qa, pb, qb, e1, f1, e2, f2), c.result) << c.note;
        if (c.result == 2) {
            EXPECT_NEAR(hypot(e1 - e2, f1 - f2), c.length, 1e-6) << c.note;
            EXPECT_NEAR(hypot(e1, f1), c.r, 1e-9) << c.note;
            EXPECT_NEAR(hypot(e2, f2), c.r, 1e-9) << c.note;
        }
        if (c.result == 1) {
            // A tangent has one point, and it is returned in the second pair.
            EXPECT_EQ(e1, 99) << c.note << ": the first point is left alone";
            EXPECT_NEAR(hypot(e2, f2), c.r, 1e-6) << c.note;
        }
    }
}

// The camera: the worked values of the zero layer and of level 1 with 0.1 per level.
TEST(PrecessGeom, CameraValues)
{
    // For the zero layer the radius is 2 sin 30 / 0.7107 = 1.4071, and there is no blind region.
    const PrecessCamera z = precesscamera(30.0, 0.7107, 0.0);
    ASSERT_TRUE(z.valid);
    EXPECT_NEAR(z.R, 1.4071, 1e-4);
    EXPECT_EQ(z.rhoi, 0.0);
    // zeta is 0.1 * 0.7107 = 0.07107. With cos 30 - zeta = 0.79496, rho is sqrt(1 - 0.79496^2) =
    // 0.60667. The blind radius is (0.60667 - 0.5) / 0.7107 = 0.1501, and R is (0.60667 + 0.79496
    // * tan 30) / 0.7107 = 1.4994.
    const PrecessCamera u = precesscamera(30.0, 0.7107, 0.1);
    ASSERT_TRUE(u.valid);
    EXPECT_NEAR(u.zeta, 0.07107, 1e-9);
    EXPECT_NEAR(u.rho, 0.60667, 1e-5);
    EXPECT_NEAR(u.rhoi / 0.7107, 0.1501, 1e-4);
    EXPECT_NEAR(u.R, 1.4994, 1e-4);

    struct Bad {
        double angle, lambda, height;
        const char* note;
    };
    // The limit on the height is 2 cos 30 / 0.7107 = 2.4371, so 2.44 is just past it. The infinite
    // height stands for a layer spacing that was divided by zero.
    const Bad bad[] = {{0.0, 0.7107, 0.0, "angle 0"},      {90.0, 0.7107, 0.0, "angle 90"},
                       {-10.0, 0.7107, 0.0, "negative angle"}, {30.0, 0.0, 0.0, "no wavelength"},
                       {30.0, 0.7107, 2.44, "level past twice cos mu"}, {30.0, 0.7107, INFINITY, "infinite height"}};
    for (const Bad& b : bad) EXPECT_FALSE(precesscamera(b.angle, b.lambda, b.height).valid) << b.note;
    // 2.4371 * 5.6402 = 13.75, so 13 is the last whole level that fits. An invalid camera gives
    // -1, which cannot be mistaken for level 0.
    EXPECT_EQ(precessmaxlevel(30.0, 0.7107, 1.0 / 5.6402), 13);
    EXPECT_EQ(precessmaxlevel(0.0, 0.7107, 0.1), -1);
}

// ---------------------------------------------------------------------------------------
// Settings dialog values and OK.

TEST_F(Precession, ThirdAxisAndStoredValues)
{
    struct Case {
        int hax, oax, third;
    };
    // All six ordered pairs of different axes. The three numbers add up to 3, so the third is 3
    // minus the other two.
    const Case cases[] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    load("tests/data/precession/mono.vlx");
    for (const Case& c : cases) {
        PrecessSettings s;
        getprecesssettings(s);
        s.hax = c.hax;
        s.oax = c.oax;
        ASSERT_EQ(storeprecesssettings(s), 1);
        EXPECT_EQ(bc.pre3ax, c.third) << c.hax << " " << c.oax;
    }

    PrecessSettings s;
    getprecesssettings(s);
    s.rad = 4;
    s.scaling = 1;
    s.grid = false;
    s.lp = false;
    s.ext = true;
    ASSERT_EQ(storeprecesssettings(s), 1);
    EXPECT_EQ(bc.prelambda, 1.5418);
    // The dialog's scaling choice and the stored flag run opposite ways: choice 1 is stored as 0,
    // choice 0 as 1.
    EXPECT_EQ(bc.prescale, 0);
    EXPECT_EQ(bc.pregrid, 0);
    EXPECT_EQ(bc.prelp, 0);
    EXPECT_EQ(bc.preext, 1);
    s.rad = 5;
    s.scaling = 0;
    ASSERT_EQ(storeprecesssettings(s), 1);
    EXPECT_EQ(bc.prelambda, 0.7107);
    EXPECT_EQ(bc.prescale, 1);

    // Stored flags of any nonzero value open checked; damaged axes and radiation are clamped.
    bc.pregrid = 7;
    bc.prelp = -1;
    bc.preext = 0;
    // 9 is clamped to 2, which is also the stored other axis. The dialog must then move the other
    // axis, or it would open with a pair that OK refuses.
    bc.prehax = 9;
    bc.preoax = 2;
    bc.prerad = -4;
    getprecesssettings(s);
    EXPECT_TRUE(s.grid);
    EXPECT_TRUE(s.lp);
    EXPECT_FALSE(s.ext);
    EXPECT_EQ(s.hax, 2);
    EXPECT_NE(s.oax, s.hax);
    EXPECT_EQ(s.rad, 0);
    bc.prerad = 12;
    // Radiation is clamped at both ends: -4 opened as 0 above, and 12 opens as 6.
    getprecesssettings(s);
    EXPECT_EQ(s.rad, 6);
}

TEST_F(Precession, RefusalsOfOK)
{
    load("tests/data/diffraction/nacl.vlx");
    struct Case {
        int hax, oax;
        double angle, film;
        int level;
        const char* refusal;   // start of the refusal, null when accepted
    };
    // The angle must lie strictly between 0 and 90 and the distance must be positive. Level 14
    // would need 14 / 5.6402 = 2.482, more than the limit of 2.437.
    const Case cases[] = {
        {2, 2, 30, 60, 0, "Axes must be different"},
        {0, 1, 0, 60, 0, "Precession angle"},
        {0, 1, 90, 60, 0, "Precession angle"},
        {0, 1, -5, 60, 0, "Precession angle"},
        {0, 1, 30, 0, 0, "Crystal-film distance"},
        {0, 1, 30, -60, 0, "Crystal-film distance"},
        {0, 1, 30, 60, 13, nullptr},   // 13 / 5.6402 A^-1 at Mo is still below 2 cos 30 / lambda
        {0, 1, 30, 60, 14, "Level 14"},
        {0, 1, 30, 60, 0, nullptr},
        {0, 1, 89.9, 60, 0, nullptr},
    };
    for (const Case& c : cases) {
        PrecessSettings s;
        getprecesssettings(s);
        s.hax = c.hax;
        s.oax = c.oax;
        s.angle = c.angle;
        s.film = c.film;
        s.level = c.level;
        // The highest level depends on the wavelength, so the radiation is fixed before the check.
        s.rad = 5;
        char buf[256];
        const char* r = precessrefusal(s, buf, sizeof buf);
        if (!c.refusal) {
            EXPECT_EQ(r, nullptr) << (r ? r : "");
        } else {
            ASSERT_NE(r, nullptr) << c.refusal;
            // Finding the text at position 0 means the refusal starts with it; the rest of the
            // message is left open.
            EXPECT_EQ(std::string(r).rfind(c.refusal, 0), 0u) << r;
        }
    }
}

TEST_F(Precession, StoreRefusesStructuresWithoutAtoms)
{
    load("tests/data/precession/mono.vlx");
    const double angle = bc.preangle;
    PrecessSettings s;
    getprecesssettings(s);
    // Record 1 holds no atoms after this load. The selector is stored even though the OK is
    // refused, which is why bc.irec is 1 below while the angle keeps its old value.
    s.which = 1;
    s.angle = 12.0;
    EXPECT_EQ(storeprecesssettings(s), 0);
    EXPECT_TRUE(sui.shown("No transformed atoms - cannot do diffraction"));
    EXPECT_EQ(bc.irec, 1);
    EXPECT_EQ(bc.preangle, angle) << "nothing but the selector is stored";

    sui.clear();
    bc.irec = 0;
    // The second refusal comes later in the store: record 0 is already selected, the angle of 12
    // is written, and only then is the lack of atoms reported.
    bc.inatcnt = 0;
    s.which = 0;
    EXPECT_EQ(storeprecesssettings(s), 0);
    EXPECT_TRUE(sui.shown("No input atoms"));
    EXPECT_EQ(bc.preangle, 12.0) << "the settings stay stored";
    bc.inatcnt = 2;
}

// ---------------------------------------------------------------------------------------
// Geometry against the direct computation.

TEST_F(Precession, LayoutAndScales)
{
    load("tests/data/diffraction/nacl.vlx");
    settings(0, 1, 0, true, false);
    PrecessPicture p = screen(600, 400);
    EXPECT_EQ(p.fh, 10);
    // The margin is 7 and the header takes 42 at the top. The centre is half the width, 300, and
    // halfway between 42 and 400 - 7, which is 217.5 cut to 217.
    EXPECT_EQ(p.m, 7);
    EXPECT_EQ(p.top, 42);
    EXPECT_EQ(p.x0, 300);
    EXPECT_EQ(p.y0, 217);
    // The smaller free extent is the height, 400 - 7 - 42 = 351, against 586 across. Half of it
    // over the radius of 1.4071 gives 124.73 pixels per reciprocal unit.
    EXPECT_NEAR(p.S, 124.73, 0.01);

    bc.prescale = 0;
    bc.prefix = 1.0;
    bc.prefilm = 60.0;
    p = screen(300, 900);
    // Film distance times wavelength is 60 * 0.7107 = 42.642 mm per reciprocal unit, and at 72
    // dots to 25.4 mm that is 120.87.
    EXPECT_NEAR(p.S, 120.87, 0.01) << "a fixed factor does not depend on the window";

    // The origin mark is 0.2 of the smallest reciprocal edge, the spot of amplitude F000
    // would be half of it.
    EXPECT_EQ(p.r0, precessround(0.2 * p.S / 5.6402));
    // The reciprocal edge is 120.87 / 5.6402 = 21.4 pixels here. The strongest possible spot gets
    // a radius of 10.7, so two of them on neighbouring points just touch; the origin mark gets
    // 4.3, rounded to 4.
    EXPECT_NEAR(p.Q * p.F000, 0.5 * p.S / 5.6402, 1e-9);

    // Font sizes outside the usable range draw as 10 and are kept so by a screen drawing.
    const int sizes[][2] = {{0, 10}, {3, 10}, {-3, 10}, {250, 10}, {-4, -4}, {200, 200}};
    // The limits apply to the size without its sign: -4 and 200 are kept, -3 and 250 are not. A
    // kept negative size stays negative in the settings, while the text height is its absolute
    // value.
    for (const auto& sz : sizes) {
        bc.diffont.size = sz[0];
        p = screen();
        EXPECT_EQ(bc.diffont.size, sz[1]) << sz[0];
        EXPECT_EQ(p.fh, abs(sz[1])) << sz[0];
    }
}

// Every point of the drawn layer, spots and absent marks, lies where the reciprocal lattice
// puts it, for level 0 and level 1 of a cubic, a monoclinic and a triclinic cell; and the
// drawing holds every lattice point of the recorded region.
TEST_F(Precession, SpotsLieOnTheReciprocalLattice)
{
    struct Case {
        const char* file;
        int hax, oax, level;
    };
    const Case cases[] = {
        {"tests/data/diffraction/nacl.vlx", 0, 1, 0}, {"tests/data/diffraction/nacl.vlx", 0, 1, 1},
        {"tests/data/precession/mono.vlx", 0, 2, 0},  {"tests/data/precession/mono.vlx", 0, 2, 1},
        {"tests/data/precession/mono.vlx", 0, 1, 1},  {"tests/data/precession/mono.vlx", 2, 1, 2},
        {"tests/data/precession/tric.vlx", 0, 1, 0},  {"tests/data/precession/tric.vlx", 0, 1, 1},
        {"tests/data/precession/tric.vlx", 1, 2, 1},  {"tests/data/precession/tric.vlx", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " axes " + std::to_string(c.hax) + "," + std::to_string(c.oax) + " level " +
                     std::to_string(c.level));
        // Removes the structure of the case before, so that each file is read into an empty job.
        deleteinp();
        load(c.file);
        settings(c.hax, c.oax, c.level, true, true, 1e6);   // every present reflection visible
        const PrecessPicture p = screen(900, 900);
        ASSERT_TRUE(p.defined);

        const Basis B = basisof(symm[0].cell);
        const int tax = 3 - c.hax - c.oax;
        // The picture's own axes. The horizontal reciprocal axis gives e1, and the direct third
        // edge is perpendicular to every reciprocal vector of the layer, so it gives the normal n.
        const Vec e1 = unit(B.r[c.hax]);
        const Vec n = unit(B.d[tax]);
        Vec e2 = cross(n, e1);
        // Half of the axis pairs would give a downward second axis; turning it over keeps the
        // other axis pointing up in the picture.
        if (dot(e2, B.r[c.oax]) < 0) e2 = -1.0 * e2;
        const double lambda = 0.7107;
        // A reciprocal vector multiplied by the third direct edge gives the level, so all points
        // of the layer lie at the level divided by that edge's length.
        const double height = c.level / sqrt(dot(B.d[tax], B.d[tax]));
        const double smu = sin(30.0 * DEG), cmu = cos(30.0 * DEG);
        const double zeta = height * lambda;
        const double rho = sqrt(1.0 - (cmu - zeta) * (cmu - zeta));
        const double t = smu / cmu;
        // At level 0 rho equals sin mu and both forms give the same radius. On an upper level the
        // ring between sin mu and rho leaves a blind disc of radius rhoi round the centre.
        const double R = c.level == 0 ? 2.0 * rho / lambda : (rho + (cmu - zeta) * t) / lambda;
        const double rhoi = c.level == 0 ? 0.0 : rho - smu;
        EXPECT_NEAR(p.cam.R, R, 1e-9);
        EXPECT_NEAR(p.S, fmin(900 - p.m - p.top, 900 - 2 * p.m) * 0.5 / R, 1e-9);

        std::map<std::tuple<int, int, int>, std::pair<int, int>> expected;
        // The range must cover the whole recorded region. A drawn spot with an index past 30 would
        // be missing from this map and fail the last check of the loop.
        for (int h = -30; h <= 30; ++h)
            for (int k = -30; k <= 30; ++k) {
                int idx[3];
                idx[c.hax] = h;
                idx[c.oax] = k;
                idx[tax] = c.level;
                // 0 0 0 is the direct beam and no reflection, so it is left out of the comparison.
                if (idx[0] == 0 && idx[1] == 0 && idx[2] == 0) continue;
                const Vec G = idx[0] * B.r[0] + idx[1] * B.r[1] + idx[2] * B.r[2];
                EXPECT_NEAR(dot(G, n), height, 1e-9);
                const double x = dot(G, e1), y = dot(G, e2);
                // Points on the outer circle or the blind rim could fall on either side through
                // rounding. The small factors settle them the same way each time: both are left
                // out only beyond or at these bounds.
                if (x * x + y * y > R * R * (1 - 1e-12)) continue;
                if (lambda * hypot(x, y) < rhoi * (1 + 1e-12)) continue;
                // Window rows count downwards, so y is subtracted from the centre.
                const int X = p.x0 + precessround(x * p.S), Y = p.y0 - precessround(y * p.S);
                // Points in the margins or under the header are not drawn. The top bound differs
                // from the others because of the header lines.
                if (X > 900 - p.m || X < p.m || Y > 900 - p.m || Y < p.top) continue;
                expected[{idx[0], idx[1], idx[2]}] = {X, Y};
            }
        std::map<std::tuple<int, int, int>, std::pair<int, int>> drawn;
        for (const PrecessSpot& s : p.spots) drawn[{s.h, s.k, s.l}] = {s.X, s.Y};
        // Guards the loops below, which would pass without comparing anything if the map were
        // nearly empty.
        ASSERT_GT(expected.size(), 20u);
        int missing = 0, wrong = 0;
        for (const auto& e : expected) {
            auto it = drawn.find(e.first);
            if (it == drawn.end()) {
                // Not drawn is right only for a spot too weak to reach a radius of 1.
                PrecessSpot weak;
                // The read-out also answers for a point that was not drawn, which gives the
                // amplitude and factor needed to tell a weak spot from a lost one.
                ASSERT_TRUE(precessreadout(0, e.second.first, e.second.second, weak));
                if (precessround(weak.F * p.Q * weak.Lp) < 1) continue;
                ADD_FAILURE() << "not drawn: " << weak.h << " " << weak.k << " " << weak.l;
                ++missing;
                continue;
            }
            // One pixel of difference is allowed, since two ways of computing the same point can
            // round to different sides.
            if (abs(it->second.first - e.second.first) > 1 || abs(it->second.second - e.second.second) > 1) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(missing, 0);
        // The other direction of the comparison: no spot may lie in the blind region, outside the
        // circle or in a margin.
        for (const auto& d : drawn) EXPECT_TRUE(expected.count(d.first)) << "drawn outside the recorded region";
    }
}

// Absent marks are the reflections the lattice centring and the glide and screw axes forbid.
TEST_F(Precession, AbsentMarksFollowTheSpaceGroup)
{
    struct Case {
        const char* file;
        int hax, oax, level;
        const char* rule;
    };
    const Case cases[] = {
        {"tests/data/diffraction/nacl.vlx", 0, 1, 0, "F"},
        {"tests/data/diffraction/nacl.vlx", 0, 1, 1, "F"},
        {"tests/data/precession/mono.vlx", 0, 2, 0, "P21/c"},   // h0l: the c glide
        {"tests/data/precession/mono.vlx", 1, 2, 0, "P21/c"},   // 0k0: the screw axis, 00l: the glide
        {"tests/data/precession/mono.vlx", 0, 1, 1, "P21/c"},   // h01 of the first level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.rule);
        deleteinp();
        load(c.file);
        // Absences are marked and the factor makes the present reflections large enough to draw,
        // so both kinds appear in the list.
        settings(c.hax, c.oax, c.level, false, true, 1e6);
        const PrecessPicture p = screen(700, 700);
        int marks = 0;
        for (const PrecessSpot& s : p.spots) {
            bool absent = false;
            const std::string rule = c.rule;
            // For a face-centred lattice the three indices must be all even or all odd: 1 1 1 is
            // present, 1 0 0 and 1 1 0 are absent.
            if (rule == "F") absent = !((s.h + s.k) % 2 == 0 && (s.k + s.l) % 2 == 0);
            // The remainder is compared with 0 and not with 1, because in C++ an odd negative
            // index gives -1.
            if (rule == "P21/c") absent = (s.k == 0 && s.l % 2 != 0) || (s.h == 0 && s.l == 0 && s.k % 2 != 0);
            EXPECT_EQ(s.absent, absent) << s.h << " " << s.k << " " << s.l;
            marks += s.absent;
            if (s.absent) {
                // A mark has no amplitude to size it, so it takes the radius of the origin mark.
                EXPECT_EQ(s.r, p.r0);
            }
        }
        EXPECT_GT(marks, 0);
    }

    // Without the flag the absent reflections draw nothing: their amplitude is 0.
    deleteinp();
    load("tests/data/diffraction/nacl.vlx");
    settings(0, 1, 0, false, false, 1e6);
    // The loop's range is a member reached directly from the returned picture, so the picture
    // lives until the loop ends. Through a function that returns a reference it would not.
    for (const PrecessSpot& s : screen().spots) {
        EXPECT_FALSE(s.absent);
        EXPECT_TRUE((s.h + s.k) % 2 == 0) << s.h << " " << s.k;
    }
}

// Spot radii: F Q without the Lorentz-polarisation factor, F Q L P with it, outlined where the
// Lorentz term is too small; nothing below a radius of 1.
TEST_F(Precession, SpotRadii)
{
    load("tests/data/precession/tric.vlx");
    // A factor of 3 enlarges the spots so that enough of them reach a radius of 1, without the
    // flood that 1e6 would give.
    settings(0, 1, 0, false, false, 3.0);
    PrecessPicture p = screen(700, 700);
    ASSERT_FALSE(p.spots.empty());
    for (const PrecessSpot& s : p.spots) {
        EXPECT_EQ(s.r, precessround(s.F * p.Q));
        EXPECT_GE(s.r, 1);
        EXPECT_FALSE(s.outline);
    }

    settings(0, 1, 0, true, false, 3.0);
    p = screen(700, 700);
    int outlined = 0;
    for (const PrecessSpot& s : p.spots) {
        bool outline = false;
        // The factor is computed again from the spot's own position, and the function reports
        // through the flag whether it had to replace the Lorentz term. In that case the value is
        // 2.0 and the spot is drawn as an outline.
        const double L = precesslorentz(p.cam, s.x, s.y, outline);
        EXPECT_EQ(s.outline, outline);
        EXPECT_NEAR(s.Lp, L * precesspolar(0.7107, s.d), 1e-12);
        EXPECT_EQ(s.r, precessround(s.F * p.Q * s.Lp));
        if (outline) {
            EXPECT_EQ(L, 2.0);
        }
        outlined += outline;
    }
    EXPECT_GT(outlined, 0) << "points near the edge of the sphere have a small Lorentz term";
}

// Settings that leave the geometry undefined draw the header only and never fail; nothing
// without atoms is drawn as spots; a huge cell's index walk stays bounded.
TEST_F(Precession, UndefinedSettingsDrawSafely)
{
    load("tests/data/precession/tric.vlx");
    settings(0, 1, 0, true, true);
    struct Case {
        const char* note;
        // The lambdas capture nothing, so they convert to plain function pointers. They write
        // straight to the job state after settings has stored valid values, which is how they get
        // past the dialog's refusals.
        void (*edit)();
        bool defined;
    };
    const Case cases[] = {
        {"angle 0", [] { bc.preangle = 0.0; }, false},
        {"angle 90", [] { bc.preangle = 90.0; }, false},
        {"no wavelength", [] { bc.prelambda = 0.0; }, false},
        {"level beyond the sphere", [] { bc.prelevel = 100; }, false},
        {"negative level", [] { bc.prelevel = -3; }, false},
        {"equal axes", [] { bc.preoax = bc.prehax; }, false},
        {"axis out of range", [] { bc.prehax = 7; }, false},
        {"fixed factor 0", [] { bc.prescale = 0; bc.prefix = 0.0; }, false},
        {"infinite film scale", [] { bc.prescale = 0; bc.prefix = INFINITY; }, false},
        {"flat cell", [] { symm[0].cell[5] = 0.0; }, false},
        {"no atoms", [] { bc.inatcnt = 0; }, true},
        {"huge cell", [] { symm[0].cell[0] = symm[0].cell[1] = 2e4; }, true},
    };
    for (const Case& c : cases) {
        deleteinp();
        // The edits damage global state, the cell included, so each case reads its structure again
        // and stores good settings first.
        load("tests/data/precession/tric.vlx");
        settings(0, 1, 0, true, true);
        c.edit();
        PrecessPicture p;
        // An undefined geometry is not a failure: the call returns 1, and p.defined tells whether
        // there is anything to draw below the header.
        ASSERT_EQ(precesspicture(500, 400, 0, 72.0, 0, false, p), 1) << c.note;
        EXPECT_EQ(p.defined, c.defined) << c.note;
        EXPECT_STRNE(p.header[2], "") << c.note;
        if (!c.defined) {
            EXPECT_TRUE(p.spots.empty() && p.grid.empty()) << c.note;
        }
        RecordingDrawing d;
        drawprecession(d, p, true, 1.0);
        // The three header lines are the only text, whether or not the geometry is defined.
        EXPECT_EQ(d.count("text"), 3) << c.note;
        if (std::string(c.note) == "no atoms") {
            EXPECT_EQ(p.F000, 0.0);
            // Without atoms each amplitude is 0, so with the absences shown every listed point is
            // a mark. The grid depends on the cell alone and is still there.
            for (const PrecessSpot& s : p.spots) EXPECT_TRUE(s.absent);
            EXPECT_FALSE(p.grid.empty());
        }
    }
}

// The screen draws square spots and discs, the page round spots; a landscape page turns
// every point (X, Y) into (H - Y, X). An output drawing changes nothing of the job state.
TEST_F(Precession, RenderingsAndLandscapePage)
{
    load("tests/data/diffraction/nacl.vlx");
    // Level 1 gives a blind region, and the absences are shown, so each kind of primitive occurs
    // in one picture.
    settings(0, 1, 1, true, true);
    const PrecessPicture p = screen(600, 500);
    ASSERT_TRUE(p.blind);
    int absent = 0, spots = 0;
    // The conditional names one of the two counters, and the increment applies to that one.
    for (const PrecessSpot& s : p.spots) (s.absent ? absent : spots)++;
    ASSERT_GT(absent, 0);
    ASSERT_GT(spots, 0);

    RecordingDrawing scr;
    drawprecession(scr, p, true, 1.0);
    EXPECT_EQ(scr.count("rect"), spots);
    EXPECT_EQ(scr.count("line"), static_cast<int>(p.grid.size()));
    // Two circles each for the blind region and the origin, and two for each mark. A change in how
    // one of these is drawn shows up in this sum.
    EXPECT_EQ(scr.count("circle"), 2 + 2 + 2 * absent) << "blind disc and rim, origin disc and rim, marks";

    bc.readout.prsc[0] = 0;   // a marker the output must leave alone
    const PrecessView before = precessview(0);
    // Landscape: the page of 500 by 600 is laid out as 600 by 500 and turned only when it is
    // drawn.
    wxgen.outset.portrait = 0;
    PrecessPicture page;
    ASSERT_EQ(precesspicture(500, 600, 1, 300.0, 0, true, page), 1);
    EXPECT_TRUE(page.turned);
    EXPECT_EQ(page.W, 600);
    EXPECT_EQ(page.H, 500);
    EXPECT_EQ(bc.readout.prsc[0], 0.0);
    // The view is the screen's, kept for clicks. Had the output replaced it, clicks in the window
    // would be read with the page's scale.
    EXPECT_EQ(precessview(0).S, before.S);
    EXPECT_EQ(precessview(0).x0, before.x0);

    // The page itself: black and white, every spot an arc at the turned point.
    const std::string path = scratchDir() + "/page.ps";
    wxgen.psfile = fopen(path.c_str(), "w");
    ASSERT_NE(wxgen.psfile, nullptr);
    wxgen.outset.bwflag = 1;
    wxgen.outset.devcode = 2;
    // Called with the page size and resolution used for the picture above, so the coordinates in
    // the file can be predicted from page.spots.
    EXPECT_EQ(prspec(500, 600, 1, 300.0, 0), 1);
    // Closed before it is read, as buffered output might not have reached the file yet.
    fclose(wxgen.psfile);
    wxgen.psfile = nullptr;
    const std::string ps = readWholeFile(path);
    EXPECT_NE(ps.find("[6] 0 setdash"), std::string::npos) << "black-and-white grid is dashed";
    int spotarcs = 0;
    for (const PrecessSpot& s : page.spots) {
        if (s.absent) continue;
        char arc[64];
        // With H = 500, a spot at X = 100, Y = 50 is expected at 450, 100. The text is the whole
        // filled arc, so position, radius and order are all compared.
        snprintf(arc, sizeof arc, "%5d %5d %5d 0 360 a\nf\n", page.H - s.Y, s.X, s.r);
        // An outlined spot is not filled, so the filled form is not looked for.
        if (!s.outline) {
            EXPECT_NE(ps.find(arc), std::string::npos) << arc;
        }
        ++spotarcs;
    }
    EXPECT_GT(spotarcs, 0);
    // The header text turns with the page, hence the rotation in front of it.
    EXPECT_NE(ps.find("-90 rotate (Hor. axis: a*  Other axis: b*  Level: 1"), std::string::npos);
    // The page setting is global and is put back for what runs next.
    wxgen.outset.portrait = 1;
}

// ---------------------------------------------------------------------------------------
// Read-out.

TEST_F(Precession, ReadoutFindsTheDrawnSpot)
{
    load("tests/data/precession/tric.vlx");
    settings(0, 1, 1, true, false, 2.0);
    PrecessSpot r;
    EXPECT_FALSE(precessreadout(0, 300, 300, r)) << "nothing before the first drawing";
    // A click with no drawing behind it returns 0 and must not open an empty message.
    EXPECT_EQ(precessclick(0, 300, 300), 0);
    EXPECT_TRUE(sui.events.empty());

    const PrecessPicture p = screen(700, 700);
    ASSERT_GT(p.spots.size(), 10u);
    int outlined = 0;
    // Each drawn spot has to read back as itself, with the values it was drawn with and not merely
    // the right indices.
    for (const PrecessSpot& s : p.spots) {
        ASSERT_TRUE(precessreadout(0, s.X, s.Y, r)) << s.h << " " << s.k << " " << s.l;
        EXPECT_EQ(std::make_tuple(r.h, r.k, r.l), std::make_tuple(s.h, s.k, s.l));
        EXPECT_EQ(r.l, 1) << "an upper level reports the level as its third index";
        EXPECT_NEAR(r.d, s.d, 1e-12);
        EXPECT_NEAR(r.F, s.F, 1e-9);
        EXPECT_NEAR(r.Lp, s.Lp, 1e-12) << "the Lorentz factor the spot was drawn with";
        outlined += s.outline;
    }
    EXPECT_GT(outlined, 0) << "spots drawn with the Lorentz factor replaced by 2.0 read so";

    // Within 0.2 of a spacing a click counts, beyond it it does not.
    const PrecessSpot& s = p.spots[p.spots.size() / 3];
    // The distance in pixels between neighbouring points along the horizontal axis. Above 20
    // pixels, the 0.15 and 0.25 shifts stay on their own sides of the 0.2 limit after rounding: at
    // 20 they are 3 and 5 against 4.
    const double step = p.layer.a * p.S;
    ASSERT_GT(step, 20.0);
    // The shift runs along the horizontal axis, so within the limit h has to stay the same; past
    // it the click belongs to no reflection, not to the nearest one.
    EXPECT_TRUE(precessreadout(0, s.X + precessround(0.15 * step), s.Y, r));
    EXPECT_EQ(r.h, s.h);
    EXPECT_FALSE(precessreadout(0, s.X + precessround(0.25 * step), s.Y, r));

    // Newer settings do not change what the drawing's read-out reports; the selector stays.
    bc.prelevel = 3;
    bc.prehax = 1;
    bc.prelambda = 1.5418;
    bc.irec = 1;
    // The answer comes from the values kept with the drawing. Had it used the job's current ones,
    // the changed axis and wavelength would give other indices and another factor.
    ASSERT_TRUE(precessreadout(0, s.X, s.Y, r));
    EXPECT_EQ(std::make_tuple(r.h, r.k, r.l), std::make_tuple(s.h, s.k, s.l));
    EXPECT_NEAR(r.Lp, s.Lp, 1e-12);
    EXPECT_EQ(bc.irec, 1);

    sui.clear();
    ASSERT_EQ(precessclick(0, s.X, s.Y), 1);
    ASSERT_EQ(sui.events.size(), 1u);
    EXPECT_EQ(sui.events[0].caption, "Reflection Data");
    char expect[256];
    // The expected text is built from the reading just taken, so the message must agree with
    // precessreadout as well as with the drawn spot.
    precessreadouttext(r, expect, sizeof expect);
    EXPECT_EQ(sui.events[0].text, expect);
    EXPECT_EQ(sui.events[0].text.rfind("Indices: " + std::to_string(s.h) + "  " + std::to_string(s.k) + "  1 \n", 0), 0u);
}

TEST_F(Precession, ReadoutOfTheOriginAndWithoutLorentz)
{
    load("tests/data/diffraction/nacl.vlx");
    settings(0, 1, 0, false, true);
    const PrecessPicture p = screen(600, 600);
    PrecessSpot r;
    EXPECT_FALSE(precessreadout(0, p.x0, p.y0, r)) << "0 0 0 is not a reflection";
    // Five pixels past the outer circle, far enough that rounding cannot bring the point back
    // inside.
    EXPECT_FALSE(precessreadout(0, p.x0 + precessround(p.cam.R * p.S) + 5, p.y0, r)) << "outside the outer circle";
    bool sawabsent = false;
    for (const PrecessSpot& s : p.spots) {
        ASSERT_TRUE(precessreadout(0, s.X, s.Y, r));
        // With the correction off the factor reads as 1, and the text shows it as such instead of
        // leaving the line out.
        EXPECT_EQ(r.Lp, 1.0);
        char text[256];
        precessreadouttext(r, text, sizeof text);
        EXPECT_NE(std::string(text).find("Lp:  1.000000"), std::string::npos);
        if (s.absent) {
            sawabsent = true;
            EXPECT_NEAR(r.F, 0.0, 1e-6) << "an absent reflection reads with its zero amplitude";
        }
    }
    // Makes sure the zero-amplitude check in the loop has run at least once.
    EXPECT_TRUE(sawabsent);
}

} // namespace

TEST_F(Precession, APictureOutOfMemoryEndsCleanly)
{
    // The spots' room is refused: the picture ends, an output puts the job state back, and
    // with room again the picture is what it was.
    load("tests/data/diffraction/nacl.vlx");
    settings(0, 1, 0, true, false);
    const PrecessPicture before = screen();
    ASSERT_FALSE(before.spots.empty());
    // A limit this small refuses the room for the spots, while 0 further down lifts it again.
    setdrawlimit(1);
    // The layout would turn this 0 into 10. Finding 0 afterwards therefore proves that the state
    // was put back although the picture was cut short.
    bc.diffont.size = 0;   // corrected by the picture's layout
    PrecessPicture pic;
    EXPECT_FALSE(drawwithinmemory([&] { precesspicture(800, 700, 1, 72.0, 0, true, pic); }));
    EXPECT_EQ(bc.diffont.size, 0) << "the output's job state is put back";
    bc.diffont.size = 10;
    // The limit is global, so it has to be lifted before the next drawing.
    setdrawlimit(0);
    const PrecessPicture again = screen();
    EXPECT_EQ(again.spots.size(), before.spots.size());
}

// The header names the group as the powder pattern's heading and the main window do: the
// record's symbol with blanks for its underscores, the table's spelling of the setting its
// lines form, and for lines of no table setting (a group with the origin shifted, no symbol
// kept) its type's number and that no table setting is meant (the symbol of its type would
// name another origin), never an empty name.
TEST_F(Precession, HeaderNamesTheGroupAsThePowderHeadingDoes)
{
    struct Case {
        const char* note;
        void (*edit)();
        const char* group;
    };
    const Case cases[] = {
        {"a stored symbol with underscores", [] { copystr(symm[0].hmsym, "I_1_1_2/b"); }, "I 1 1 2/b"},
        {"P 21/c with its origin at 1/4 0 0, no symbol kept",
         [] {
             // The third line places the inversion centre where x = 1/2 - x, at x = 1/4, so these
             // lines match no table setting although the group's type is still number 14.
             const char* lines[] = {"x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x+1/2,-y,-z", "x,-y+1/2,z+1/2"};
             // With the symbols, the number and its text all cleared, the name can come only from
             // the operator lines.
             symm[0].hmsym[0] = '\0';
             symm[0].hallsym[0] = '\0';
             symm[0].sgnumtxt[0] = '\0';
             symm[0].sgnum = 0;
             for (int i = 0; i < 4; ++i) copystr(symm[0].symline[i], lines[i]);
             symm[0].nsym = 4;
             symm[0].latcode = LAT_P;
             symm[0].acentric = 1;
             symm[0].symopt = SYMOPT_CUSTOM;
         },
         "no. 14, no table setting"},
        {"a symbol the table spells otherwise, as the main window names it",
         [] {
             // These are the lines of the standard origin, with the centre at 0 0 0, so the
             // table's own spelling replaces the stored short symbol.
             const char* lines[] = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
             copystr(symm[0].hmsym, "P21/c");
             symm[0].hallsym[0] = '\0';
             copystr(symm[0].sgnumtxt, "14");
             symm[0].sgnum = 14;
             for (int i = 0; i < 4; ++i) copystr(symm[0].symline[i], lines[i]);
             symm[0].nsym = 4;
             symm[0].latcode = LAT_P;
             symm[0].acentric = 0;
             symm[0].symopt = SYMOPT_SPACEGROUP;
         },
         "P 1 21/c 1"},
    };
    for (const Case& c : cases) {
        deleteinp();
        load("tests/data/precession/mono.vlx");
        settings(0, 1, 0, true, true);
        // The edit comes after loading, which would overwrite the symmetry it sets.
        c.edit();
        PrecessPicture p;
        ASSERT_EQ(precesspicture(700, 600, 0, 72.0, 0, false, p), 1) << c.note;
        // Including the words that follow the name makes the comparison fail on a longer name as
        // well as on a wrong one.
        const std::string want = std::string("Space group: ") + c.group + "  Direct cell:";
        EXPECT_EQ(std::string(p.header[2]).substr(0, want.size()), want) << c.note << ": " << p.header[2];

        // The powder heading of the same record names the same group.
        RecordingDrawing d;
        // The powder pattern is drawn into a recorder and its heading picked out by its first
        // words. If no such text is drawn the string stays empty and the comparison fails.
        drawpowder(d, 700, 600, 0, 72.0, 0, POWDER_KA2_RED, nullptr);
        std::string powder;
        for (const RecordingDrawing::Op& o : d.ops)
            if (o.kind == "text" && o.text.rfind("Space grp: ", 0) == 0) powder = o.text;
        const std::string pwant = std::string("Space grp: ") + c.group + "  Direct cell:";
        EXPECT_EQ(powder.substr(0, pwant.size()), pwant) << c.note;
    }
}
