// Bond lengths and angles: the NaCl listing, the neighbour limit, the centre of the sphere and
// the bond dialog's clamp of the atom number.
#include "structure/bonds.h"

#include "structure/tempfac.h"
#include "structure/unitcell.h"
#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// Gives each test the rock-salt structure, Na as site 1 and Cl as site 2, and a scratch directory
// as the program directory. coordapply writes its listing there and listing() reads it back, so a
// test sets the options, applies them and then counts or searches text in the file.
class Bonds : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.instdir, dir.c_str());
        // A failed assertion here keeps the test body from running on a structure that was not
        // built.
        ASSERT_TRUE(rocksalt());
    }
    // The input structure, record 0, and the transformed one are listed in separate files, so the
    // record picks the name.
    std::string listing(int rec = 0) { return readWholeFile(dir + (rec == 0 ? "/Bonds1.vlt" : "/Bonds2.vlt")); }
    // Counts the places where the text occurs. The search resumes one character after each hit, so
    // overlapping occurrences count too; spaces and line ends in the pattern tie it to one column.
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    // The leading 0 chooses the input structure. atomchoice 1 lists the one atom numbered from 1,
    // and 0 lists all. d1 limits the distance from the centre, d2 the distance between two
    // neighbours, and da the bonds that may take part in an angle.
    static _coordfields fields(int atomchoice, int atomnumber, bool angles, double d1, double d2, double da)
    {
        return _coordfields{0, atomchoice, atomnumber, angles, d1, d2, da};
    }
};

} // namespace

TEST_F(Bonds, SodiumChlorideOctahedron)
{
    ASSERT_EQ(coordapply(fields(1, 1, true, 3.0, 4.0, 3.0)), 1);
    const std::string l = listing();
    // rfind from position 0 can match only at the start, so this checks how the file begins
    // without searching the rest.
    EXPECT_EQ(l.rfind("Old symmetry-unique atoms\n\n Central:    1 Na     - Type:   1 - Fr. Co.: 0.000000 0.000000 0.000000 \n", 0), 0u);
    EXPECT_EQ(count(l, "  2  Cl         2.82000 "), 6);
    // Neighbours are listed at their actual image position and not brought back into the cell: x =
    // -0.5 lies half of 5.64 A, or 2.82 A, from the Na at the origin.
    EXPECT_NE(l.find("   1      2    2  Cl         2.82000      -0.50000    0.00000    0.00000\n"), std::string::npos);
    // Six neighbours make 15 pairs. Twelve are at right angles, 2.82 x sqrt(2) = 3.98808 A apart
    // and within the limit of 4; the other three are 5.64 A apart.
    EXPECT_EQ(count(l, "3.98808     90.00000 \n"), 12) << "the 180-degree pairs lie beyond the ligand-ligand limit";
    EXPECT_EQ(count(l, "180.00000"), 0);
    EXPECT_EQ(count(l, "Central:"), 1);
}

TEST_F(Bonds, LimitsAndAllAtoms)
{
    struct Case { double d1, d2, da; bool angles; int dist282, pairs, straight; const char* note; };
    // The counts cover both centres: 2 x 6 bonds of 2.82 A, 2 x 15 = 30 pairs, and 2 x 3 = 6 of
    // them straight. In the third row the bonds are still listed, but 2.82 is over the angle limit
    // of 2.7, so no pair is formed.
    const Case cases[] = {
        {2.6, 3.6, 2.6, true, 0, 0, 0, "defaults: 2.82 lies beyond 2.6"},
        {3.0, 6.0, 3.0, true, 12, 30, 6, "ligand-ligand limit 6: the 180-degree pairs too (both centres)"},
        {3.0, 6.0, 2.7, true, 12, 0, 0, "angle limit below the bond: no pairs"},
        {3.0, 6.0, 3.0, false, 12, 0, 0, "no angles asked"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(coordapply(fields(0, 1, c.angles, c.d1, c.d2, c.da)), 1);
        const std::string l = listing();
        EXPECT_EQ(count(l, "Central:"), 2) << c.note;
        EXPECT_EQ(count(l, " 2.82000    "), c.dist282) << c.note;
        EXPECT_EQ(count(l, "     90.00000 \n") + count(l, "    180.00000 \n"), c.pairs) << c.note;
        EXPECT_EQ(count(l, "    180.00000 \n"), c.straight) << c.note;
    }
}

TEST_F(Bonds, TooManyAtomsInCoordinationSphere)
{
    // Within 6.4 A of Na lie 6 + 12 + 8 + 6 + 24 neighbours: the list stops at 36.
    ASSERT_EQ(coordapply(fields(1, 1, false, 6.4, 3.6, 2.6)), 1);
    EXPECT_TRUE(sui.shown("Too many atoms in coordination sphere"));
    const std::string l = listing();
    EXPECT_NE(l.find("\n  36  "), std::string::npos);
    EXPECT_EQ(l.find("\n  37  "), std::string::npos);
    // The list in bc still holds the neighbours of the last centre after coordapply returns, here
    // the only one.
    EXPECT_EQ(bc.coordlist.count, 36);
}

TEST_F(Bonds, NearestThirtySixKept)
{
    // Of the 56 neighbours within 6.4 A the 32 of the first four shells (to 5.64 A) and four
    // of the 24 at 6.306 A are listed, never the 7.98 A one.
    ASSERT_EQ(coordapply(fields(1, 1, false, 6.4, 3.6, 2.6)), 1);
    const std::string l = listing();
    // The shells lie at 2.82 A times the square roots of 1, 2, 3, 4 and 5. The first four hold 6 +
    // 12 + 8 + 6 = 32 atoms, which leaves 36 - 32 = 4 places for the fifth.
    EXPECT_EQ(count(l, "  2.82000 "), 6);
    EXPECT_EQ(count(l, "  3.98808 "), 12);
    EXPECT_EQ(count(l, "  4.88438 "), 8);
    EXPECT_EQ(count(l, "  5.64000 "), 6);
    EXPECT_EQ(count(l, "  6.30571 "), 4);
    for (int i = 0; i < bc.coordlist.count; ++i) EXPECT_LE(bc.coordlist.ent[i].dist, 6.31);
}

TEST_F(Bonds, LongLimitEndsSoonWithTheNearest)
{
    // A 5 x 6 x 7 Pnma cell: within 1000 A lie some 10^8 images. The search stops at the
    // nearest 36 of each site and says once that the sphere held more.
    deleteinp();
    setcell(0, 5, 6, 7, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P n m a"));
    addsite("Na1", 11, 0.1, 0.25, 0.3);
    addsite("O1", 8, 0.2, 0.1, 0.45);
    addsite("Cl1", 17, 0.5, 0.5, 0.5);
    struct Case { double d1; const char* note; };
    // The infinite limit checks that the search range stays finite even when the limit gives no
    // bound at all.
    const Case cases[] = {{1000.0, "1000 A"}, {1e9, "far beyond any cell"}, {HUGE_VAL, "infinite"}};
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(coordapply(fields(0, 1, true, c.d1, 3.6, 2.6)), 1) << c.note;
        const std::string l = listing();
        EXPECT_EQ(count(l, "Central:"), 3) << c.note;
        EXPECT_EQ(count(l, "\n  36  "), 3) << c.note;
        EXPECT_EQ(count(l, "\n  37  "), 0) << c.note;
        // All three sites overflow their list, yet the user is to be told once for the whole
        // listing and not once for each centre.
        int told = 0;
        for (const std::string& t : sui.texts()) told += t == "Too many atoms in coordination sphere";
        EXPECT_EQ(told, 1) << c.note;
        EXPECT_GE(sui.busyRaised, 1) << c.note << ": under the busy cursor";
        // Back at 0, each raise of the busy cursor has been matched by a lowering.
        EXPECT_EQ(sui.busyDepth, 0) << c.note;
        // Only the last centre's list is left to look at here; the listing text above covers the
        // other two.
        for (int i = 0; i < bc.coordlist.count; ++i) EXPECT_LT(bc.coordlist.ent[i].dist, 8.0) << c.note;
    }
    // The same nearest neighbours whatever the limit beyond them.
    ASSERT_EQ(coordapply(fields(0, 1, false, 1000.0, 3.6, 2.6)), 1);
    // The text is kept because the next run writes the same file again. A limit of 12 A already
    // holds more than 36 neighbours of each site, so a longer one must not change a byte.
    const std::string far = listing();
    ASSERT_EQ(coordapply(fields(0, 1, false, 12.0, 3.6, 2.6)), 1);
    EXPECT_EQ(listing(), far);
}

// A limit a little longer than the first sphere costs no more than a far longer one: the search
// starts from that sphere whatever the limit (it once started from a limit under twice its
// radius, and a 10 A limit cost three times a 1000 A one). The work is the count of images
// whose distance was computed, so the test does not depend on the machine's speed.
TEST_F(Bonds, ShortLimitCostsNoMoreThanALongOne)
{
    deleteinp();
    setcell(0, 30, 30, 30, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    // A fixed seed gives the same sites, and so the same count of work, in every run.
    unsigned long seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        // Takes 40 bits from the middle of the state and divides by 2^40, which gives a value from
        // 0 up to but not including 1.
        return static_cast<double>((seed >> 11) & ((1UL << 40) - 1)) / static_cast<double>(1UL << 40);
    };
    // About 0.07 sites per cubic A: the first sphere's radius is some 6 A.
    for (int i = 0; i < 1900; ++i) {
        // Drawn in separate declarations, because the order in which function arguments are
        // evaluated is not fixed and the sites could then differ between compilers.
        const double x = next(), y = next(), z = next();
        addsite(("C" + std::to_string(i % 9999)).c_str(), 6, x, y, z);
    }
    ASSERT_EQ(coordapply(fields(0, 1, false, 1000.0, 3.6, 2.6)), 1);
    // Read before the second run, whose search counts anew.
    const long far = bondwork;
    ASSERT_EQ(coordapply(fields(0, 1, false, 10.0, 3.6, 2.6)), 1);
    const long shortwork = bondwork;
    // Without this a counter that never moved would pass the comparison below as 0 <= 0.
    EXPECT_GT(far, 0);
    EXPECT_LE(shortwork, far) << "a 10 A limit looked at more images than a 1000 A one";
}

TEST_F(Bonds, SameNeighbourThroughTwoOperatorsListedOnce)
{
    double p[3] = {0.5, 0, 0};
    // batlist is called directly, with no coordapply to prepare the list, so the test empties it
    // and sets its capacity by hand.
    bc.coordlist.count = 0;
    bc.coordlist.cap = MAXCOORD;
    EXPECT_TRUE(batlist(2.82, p, 2));
    p[0] += 0.0001;
    // The second position is 0.0001 from the first, within the tolerance for one and the same
    // atom. The call still returns true although nothing is added, so the result does not tell
    // whether the list grew.
    EXPECT_TRUE(batlist(2.82, p, 2));
    EXPECT_EQ(bc.coordlist.count, 1);
}

TEST_F(Bonds, CentreMovedIntoTheCellOnce)
{
    struct Case { double x; double centre; };
    // One cell is added below 0 and taken off from 1 upwards: -0.2 becomes 0.8, 1.0 becomes 0.0,
    // and 0.3 stays.
    const Case cases[] = {{-0.2, 0.8}, {1.0, 0.0}, {0.3, 0.3}};
    for (const Case& c : cases) {
        inat[0][0].xyz[0] = c.x;
        ASSERT_EQ(coordapply(fields(1, 1, false, 1.0, 1.0, 1.0)), 1);
        // After the run work3 holds the centre as the search used it, which shows the shift
        // without reading the listing.
        EXPECT_NEAR(wxgen.work3[0], c.centre, 1e-12) << c.x;
    }
}

TEST_F(Bonds, AtomNumberClampedAndTransformedStructureRequired)
{
    struct Case { int choice, number, isel; int centrals; const char* first; };
    // The number counts from 1 and isel from 0. With two sites, 0 is raised to 1 and 9 lowered to
    // 2, giving isel 0 and 1. The last row lists all atoms but the number is still clamped and
    // stored.
    const Case cases[] = {
        {1, 0, 0, 1, "Central:    1 Na", },
        {1, 9, 1, 1, "Central:    2 Cl"},
        {0, 9, 1, 2, "Central:    1 Na"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(coordapply(fields(c.choice, c.number, false, 3.0, 3.6, 2.6)), 1);
        EXPECT_EQ(bc.isel, c.isel);
        const std::string l = listing();
        EXPECT_EQ(count(l, "Central:"), c.centrals);
        EXPECT_NE(l.find(c.first), std::string::npos);
    }
    // The limits of 9 differ from the 3 of the last accepted run, so any setting stored before the
    // refusal would show in bondd1.
    _coordfields f = fields(0, 1, false, 9.0, 9.0, 9.0);
    f.structure = 1;
    EXPECT_EQ(coordapply(f), 0);
    EXPECT_TRUE(sui.shown("No new input atoms - run Transformation"));
    EXPECT_EQ(bc.bondd1, 3.0) << "settings unchanged after the refusal";
    EXPECT_EQ(bc.irec, 0);
}

// Nothing to measure is said, and no listing of a heading alone is written.
TEST_F(Bonds, NoAtomsOrNoCellIsSaid)
{
    struct Case { int atoms; double a; const char* msg; const char* note; };
    const Case cases[] = {
        {0, 5.64, BONDSNOATOMS, "no atoms"},
        {2, 0.0, "The cell 0 5.64 5.64 90 90 90 gives no real cell volume - correct the cell first", "a = 0"},
        {2, -1.0, "The cell -1 5.64 5.64 90 90 90 gives no real cell volume - correct the cell first", "a below 0"},
    };
    for (const Case& c : cases) {
        // Only the count is changed; the records stay in place, so the later rows get their two
        // atoms back by setting it to 2.
        bc.inatcnt = c.atoms;
        symm[0].cell[0] = c.a;
        sui.clear();
        EXPECT_EQ(coordapply(fields(0, 1, false, 3.0, 3.6, 2.6)), 0) << c.note;
        // Comparing the whole list of messages also rules out a second one, such as a complaint
        // about the cell when there are no atoms.
        EXPECT_EQ(sui.texts(), std::vector<std::string>{c.msg}) << c.note;
        EXPECT_EQ(listing(), "") << c.note << ": no listing written";
    }
}

TEST_F(Bonds, ListingCannotBeWritten)
{
    // Points the program directory at a subdirectory that was not made, so opening the listing
    // fails. The test looks at the message alone and not at the result of coordapply.
    copystr(wxgen.instdir, (dir + "/missing").c_str());
    coordapply(fields(0, 1, false, 3.0, 3.6, 2.6));
    EXPECT_TRUE(sui.shown("Output file open failed - be sure directory is not write-protected"));
}

TEST(Vmv, QuadraticForm)
{
    double g[3][3] = {{4, 1, 0}, {1, 9, 2}, {0, 2, 16}};
    double u[3] = {1, 0, 1}, v[3] = {0, 1, 1};
    // Row 0 of g times v gives 4 x 0 + 1 x 1 + 0 x 1 = 1 and row 2 gives 0 x 0 + 2 x 1 + 16 x 1 =
    // 18. u picks these two rows, so the sum is 19.
    EXPECT_DOUBLE_EQ(vmv(u, g, v), 1 + 2 + 0 + 16);
}

namespace {

// The listing as the direct search writes it: every site, sign, operator, centring vector and
// shift within the search range, each neighbour offered in that order, of more than 36 the
// nearest 36. The binned search, which stops growing its sphere once the nearest are
// certain, must give the same file byte for byte.
std::string directlisting(int which, int& toomany)
{
    const _symm& rec = symm[0];
    const int n = bc.inatcnt;
    // The metric tensor must be computed for the present cell before g is used. d2of then gives a
    // squared length in A from a difference of fractional coordinates, which also holds for
    // oblique cells.
    mettens();
    const double* g = bc.gmet;
    auto d2of = [g](const double* d) {
        double s = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += d[i] * g[3 * i + j] * d[j];
        return s;
    };
    double ident[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, ginv[9];
    // Solving against the identity matrix gives the inverse of the metric tensor; its diagonal
    // sits at indices 0, 4 and 8, hence 4 * j below.
    axeqb(g, ginv, ident, 3);
    int range[3];
    for (int j = 0; j < 3; ++j) {
        // The limit times the reciprocal axis length is the number of cells the sphere spans along
        // axis j. The added 1.99999 covers centre and site lying in different places of their
        // cells. For a cubic 5.64 A cell and 3 A this is 0.53 + 1.99999, cut to 2. A negative
        // value becomes 0, and more than 1000 cells are not tried.
        const double v = bc.bondd1 * sqrt(ginv[4 * j]) + 1.99999;
        range[j] = rec.nonper[j] ? 0 : (v > 0 ? (v < 1000 ? static_cast<int>(v) : 1000) : 0);
    }
    const double(*cen)[3] = nullptr;
    const int ncen = latticevectors(rec.latcode, &cen);
    // acentric 0 means an inversion at the origin is implied and not among the operators, so every
    // operator is used with both signs.
    const int nsign = rec.acentric == 0 ? 2 : 1;
    std::string out = "Old symmetry-unique atoms\n";
    char line[256];
    toomany = 0;
    // Sites count from 1 here; a negative which takes them all.
    const int first = which < 0 ? 1 : which, last = which < 0 ? n : which;
    for (int ic = first; ic <= last; ++ic) {
        const _atrec& central = inat[0][ic - 1];
        double X[3];
        for (int j = 0; j < 3; ++j) {
            X[j] = central.xyz[j];
            // The same single step of one cell that the listing's search makes. A centre further
            // out stays outside, and a non-periodic axis is not shifted.
            if (!rec.nonper[j]) X[j] += X[j] < 0.0 ? 1.0 : (X[j] >= 1.0 ? -1.0 : 0.0);
        }
        struct Ent { double Y[3], dist; int site; };
        std::vector<Ent> list;
        for (int js = 1; js <= n; ++js)
            for (int si = 0; si < nsign; ++si)
                for (int k = 0; k < rec.nmat; ++k) {
                    double rx[3];
                    rotate(rec, k, si == 0 ? 1.0 : -1.0, inat[0][js - 1].xyz, rx);
                    for (int c = 0; c < ncen; ++c)
                        for (int u = -range[0]; u <= range[0]; ++u)
                            for (int v = -range[1]; v <= range[1]; ++v)
                                for (int w = -range[2]; w <= range[2]; ++w) {
                                    // The sign acts only on the rotated part; the operator's
                                    // translation, the centring vector and the cell shift are
                                    // added as they are.
                                    const double Y[3] = {rx[0] + rec.tx[k] + cen[c][0] + u, rx[1] + rec.ty[k] + cen[c][1] + v,
                                                         rx[2] + rec.tz[k] + cen[c][2] + w};
                                    const double D[3] = {Y[0] - X[0], Y[1] - X[1], Y[2] - X[2]};
                                    const double d2 = d2of(D);
                                    // The lower bound drops the centre itself and anything on top
                                    // of it; tolpos is compared with the squared distance. Written
                                    // as a negated condition, it also skips a distance that is not
                                    // a number.
                                    if (!(d2 > wxgen.tolpos && sqrt(d2) <= bc.bondd1)) continue;
                                    bool same = false;
                                    // Only positions are compared, not sites, so of two sites in
                                    // one place the one met first is listed. This is why the order
                                    // of the loops matters for the result.
                                    for (const Ent& e : list)
                                        same = same || (fabs(Y[0] - e.Y[0]) < 0.0002 && fabs(Y[1] - e.Y[1]) < 0.0002 &&
                                                        fabs(Y[2] - e.Y[2]) < 0.0002);
                                    if (!same) list.push_back({{Y[0], Y[1], Y[2]}, sqrt(d2), js});
                                }
                }
        if (list.size() > MAXCOORD) {
            // The nearest 36, the one met first at equal distances, in the order met.
            ++toomany;
            std::vector<size_t> order(list.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Sorting indices and not entries lets the order of discovery be restored afterwards.
            // With distances 2, 3, 1 and room for two, the order is 2, 0, 1, cut to 2, 0 and
            // sorted back to 0, 2. The stable sort lets the earlier entry win a tie for the last
            // place.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return list[a].dist < list[b].dist; });
            order.resize(MAXCOORD);
            std::sort(order.begin(), order.end());
            std::vector<Ent> nearest;
            for (size_t i : order) nearest.push_back(list[i]);
            list.swap(nearest);
        }
        // The heading shows the coordinates as stored, not the shifted X the distances were
        // measured from.
        snprintf(line, sizeof line, "\n Central:%5d %-6s - Type: %3d - Fr. Co.: %f %f %f \n", ic, central.label,
                 central.itype, central.xyz[0], central.xyz[1], central.xyz[2]);
        out += line;
        out += "  No.  Input Type Label     Distance         Fractional Coordinates\n";
        for (size_t i = 0; i < list.size(); ++i) {
            const Ent& e = list[i];
            const _atrec& nb = inat[0][e.site - 1];
            snprintf(line, sizeof line, " %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n", static_cast<int>(i + 1),
                     e.site, nb.itype, nb.label, e.dist, e.Y[0], e.Y[1], e.Y[2]);
            out += line;
        }
        if (!bc.bondang) continue;
        out += "\n  Outer atoms - bonds and angles\n";
        out += "     No. Input Type Label  -  No. Input Type Label    Distance     Angle\n";
        int pair = 0;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const Ent &a = list[i], &b = list[j];
                // Both bonds must be within the angle limit, and below that the two outer atoms
                // must also be close enough to each other.
                if (a.dist > bc.bondda || b.dist > bc.bondda) continue;
                const double D[3] = {b.Y[0] - a.Y[0], b.Y[1] - a.Y[1], b.Y[2] - a.Y[2]};
                const double dij = sqrt(d2of(D));
                if (dij > bc.bondd2) continue;
                // Law of cosines on the three distances. For two bonds of 2.82 and 3.98808 between
                // their ends, 7.9524 + 7.9524 - 15.9048 is 0, an angle of 90 degrees.
                double cs = (a.dist * a.dist + b.dist * b.dist - dij * dij) / (2.0 * a.dist * b.dist);
                // Rounding can put the cosine of a straight pair just past -1, where acos gives no
                // number.
                cs = cs > 1.0 ? 1.0 : (cs < -1.0 ? -1.0 : cs);
                snprintf(line, sizeof line, "%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f \n", ++pair,
                         static_cast<int>(i + 1), a.site, inat[0][a.site - 1].itype, inat[0][a.site - 1].label,
                         static_cast<int>(j + 1), b.site, inat[0][b.site - 1].itype, inat[0][b.site - 1].label, dij,
                         acos(cs) * 57.29578);
                out += line;
            }
    }
    return out;
}

// Like Bonds, but without a ready structure: each case builds its own cell, group and sites, and
// the written listing is compared with directlisting's text.
class BondSearchSame : public StructureTest {
protected:
    std::string dir;
    void SetUp() override
    {
        StructureTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.instdir, dir.c_str());
    }
    // Sites at pseudo-random places, some outside the cell, some doubled on top of another.
    static void scatter(int count, double lo, double hi, unsigned seed)
    {
        // The seed is a copy local to the call, so the same seed always gives the same sites. 24
        // bits of the state divided by 2^24 give a value from 0 to just below 1.
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return ((seed >> 8) & 0xffffff) / 16777216.0;
        };
        for (int i = 0; i < count; ++i) {
            char label[16];
            snprintf(label, sizeof label, "X%d", i + 1);
            const double x = lo + (hi - lo) * next(), y = lo + (hi - lo) * next(), z = lo + (hi - lo) * next();
            addsite(label, 1 + i % 7, x, y, z);
            // Taken for i = 4, 13, 22 and so on, so 30 sites become 33 while a count of 4 or less
            // adds none. Where a and c are periodic the copy falls on an image of its partner and
            // tests the rule that one place is listed once.
            if (i % 9 == 4) addsite("D", 8, x + 1.0, y, z - 1.0);   // same place, one cell on
        }
    }
};

} // namespace

TEST_F(BondSearchSame, BinnedSearchListsWhatTheDirectSearchLists)
{
    struct Case {
        const char* group;
        double cell[6];
        int sites;
        double lo, hi;      // coordinate range of the sites
        int nonper;         // bit j set: axis j not periodic
        double d1, d2, da;
        bool angles;
        const char* note;
    };
    // The rows vary what could make a binned search miss or repeat an image: oblique axes, cells
    // shorter than the limit, centring, spheres that must grow, and axes without repeats. A limit
    // of 0 or below must give headings with no neighbours.
    const Case cases[] = {
        {"P -1", {7.1, 8.3, 9.7, 73, 101, 112}, 30, -0.3, 1.3, 0, 3.2, 3.6, 3.2, true, "oblique triclinic"},
        {"P 1", {6.0, 6.5, 7.0, 60, 65, 70}, 12, -1.6, 2.4, 0, 4.0, 4.5, 3.0, true, "sharp angles, far coordinates"},
        {"P 1", {2.5, 3.0, 2.8, 90, 95, 90}, 2, 0.0, 1.0, 0, 4.2, 3.6, 2.6, false, "cell shorter than the radius"},
        {"P 1", {2.5, 3.0, 2.8, 80, 95, 100}, 3, 0.0, 1.0, 0, 7.5, 3.6, 2.6, false, "past 36 neighbours"},
        {"P 1", {2.5, 3.0, 2.8, 80, 95, 100}, 3, 0.0, 1.0, 0, 14.0, 3.6, 2.6, false, "sphere grown to the nearest 36"},
        {"P n m a", {5.0, 6.0, 7.0, 90, 90, 90}, 4, -0.2, 1.2, 0, 16.0, 3.6, 3.0, true, "grown in a centric group"},
        {"P 1", {6.0, 7.0, 20.0, 90, 90, 90}, 5, -0.1, 1.1, 4, 30.0, 3.6, 3.0, false, "grown in a layer"},
        {"C 1 2/c 1", {9.5, 6.1, 10.3, 90, 104, 90}, 10, 0.0, 1.0, 0, 3.0, 3.6, 3.0, true, "C-centred, centric"},
        {"F m -3 m", {5.64, 5.64, 5.64, 90, 90, 90}, 3, 0.0, 1.0, 0, 4.1, 4.2, 4.1, true, "face-centred cubic"},
        {"P 63/m", {7.5, 7.5, 5.2, 90, 90, 120}, 8, 0.0, 1.0, 0, 3.5, 3.6, 3.5, true, "hexagonal"},
        {"R -3 m", {4.9, 4.9, 16.0, 90, 90, 120}, 5, 0.0, 1.0, 0, 3.3, 3.6, 3.3, false, "rhombohedral centring"},
        {"P 1", {6.0, 7.0, 20.0, 90, 90, 90}, 40, -0.1, 1.1, 4, 3.0, 3.6, 3.0, true, "layer: c not periodic"},
        {"P 1", {20.0, 21.0, 22.0, 90, 90, 90}, 60, 0.0, 1.0, 7, 4.0, 3.6, 4.0, false, "molecule: no axis periodic"},
        {"P 2 2 2", {5.0, 6.0, 7.0, 90, 90, 90}, 6, 3e6, 3e6 + 1, 0, 3.0, 3.6, 3.0, false, "coordinates far out"},
        {"P 1", {5.0, 6.0, 7.0, 90, 90, 90}, 6, 0.0, 1.0, 0, 0.0, 3.6, 3.0, false, "limit 0"},
        {"P 1", {5.0, 6.0, 7.0, 90, 90, 90}, 6, 0.0, 1.0, 0, -2.0, 3.6, 3.0, false, "negative limit"},
    };
    unsigned seed = 7;
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        ASSERT_TRUE(setgroup(0, c.group)) << c.note;
        // Raising the seed by 101 gives each case its own scatter, 108 for the first and 209 for
        // the second.
        scatter(c.sites, c.lo, c.hi, seed += 101);
        // Bit j stands for axis j: 4 sets only the third axis, c, as not periodic, and 7 sets all
        // three.
        for (int j = 0; j < 3; ++j) symm[0].nonper[j] = (c.nonper >> j) & 1;
        // Once for all sites and once for site 1 alone, so that both choices in the dialog are
        // compared.
        for (int which : {-1, 1}) {
            sui.clear();
            _coordfields f{0, which < 0 ? 0 : 1, 1, c.angles, c.d1, c.d2, c.da};
            ASSERT_EQ(coordapply(f), 1) << c.note;
            int toomany = 0;
            // Must follow coordapply, since directlisting takes its limits and the angle switch
            // from the settings in bc that coordapply has just stored.
            const std::string want = directlisting(which, toomany);
            EXPECT_EQ(readWholeFile(dir + "/Bonds1.vlt"), want) << c.note;
            int shown = 0;
            for (const std::string& t : sui.texts()) shown += t == "Too many atoms in coordination sphere";
            // toomany counts the centres that overflowed, but however many there are, one message
            // is expected.
            EXPECT_EQ(shown, toomany > 0 ? 1 : 0) << c.note << ": one message for the listing";
        }
    }
}
