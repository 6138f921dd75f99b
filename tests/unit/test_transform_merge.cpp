// Coincident positions of the full-cell transformation: two positions within the tolerance on
// every axis (periodic distances, across the cell faces too) become one, averaged, and a pair
// just beyond it stays two; the search by bins gives the result of a walk through every
// position, in a cell carried over as it is and in a doubled one.
#include "structure/transform.h"
#include "structure/unitcell.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class Merge : public ScratchDocTest {
protected:
    void SetUp() override
    {
        ScratchDocTest::SetUp();
        copystr(wxgen.instdir, dir.c_str());
    }
};

// Periodic distance of two fractional coordinates.
double apart(double a, double b)
{
    double d = fabs(a - b);
    d -= floor(d);
    return d > 0.5 ? 1.0 - d : d;
}

} // namespace

TEST_F(Merge, PositionsWithinTheToleranceBecomeOne)
{
    struct Case {
        double a[3], b[3];
        int bt;              // type of the second site
        int scale;           // the new cell: scale x the old one on every edge
        int atoms;           // new atoms (P1: the positions of the new cell)
        double merged[3];    // where an atom lies
        double within;       // how near (sum over the axes of the periodic distances)
        const char* note;
    };
    // A 10 A cubic cell and a tolerance of 0.4 A: 0.04 of an edge; in the doubled cell 0.02.
    const Case cases[] = {
        {{0.1, 0.2, 0.3}, {0.13, 0.2, 0.3}, 1, 1, 1, {0.115, 0.2, 0.3}, 1e-9, "0.3 A apart along a"},
        {{0.1, 0.2, 0.3}, {0.1, 0.23, 0.33}, 1, 1, 1, {0.1, 0.215, 0.315}, 1e-9, "0.3 A apart along b and c"},
        {{0.1, 0.2, 0.3}, {0.145, 0.2, 0.3}, 1, 1, 2, {0.1, 0.2, 0.3}, 1e-9, "0.45 A apart: two"},
        {{0.1, 0.2, 0.3}, {0.13, 0.2, 0.35}, 1, 1, 2, {0.1, 0.2, 0.3}, 1e-9, "within along a, beyond along c: two"},
        {{0.99, 0.5, 0.5}, {0.01, 0.5, 0.5}, 1, 1, 1, {0.0, 0.5, 0.5}, 1e-9, "across the face x = 0: averaged onto it"},
        {{0.995, 0.99, 0.5}, {0.015, 0.01, 0.5}, 1, 1, 1, {0.005, 0.0, 0.5}, 1e-9, "across two faces"},
        {{0.98, 0.5, 0.5}, {0.03, 0.5, 0.5}, 1, 1, 2, {0.98, 0.5, 0.5}, 1e-9, "0.5 A across the face: two"},
        {{0.1, 0.2, 0.3}, {0.13, 0.2, 0.3}, 2, 1, 1, {0.115, 0.2, 0.3}, 1e-9, "another type: one site, both kept as occupants"},
        {{0.1, 0.2, 0.3}, {0.12, 0.2, 0.3}, 1, 2, 8, {0.055, 0.1, 0.15}, 1e-9, "doubled cell: 0.2 A apart, eight of one"},
        {{0.1, 0.2, 0.3}, {0.145, 0.2, 0.3}, 1, 2, 16, {0.05, 0.1, 0.15}, 1e-9, "doubled cell: 0.45 A apart, sixteen"},
        // In the new cell the two lie half a cell apart; the closure brings the image of each onto
        // the other, which takes it (its place averaged with the image's).
        {{0.995, 0.2, 0.3}, {0.005, 0.2, 0.3}, 1, 2, 8, {0.0, 0.1, 0.15}, 0.003, "doubled cell, across the old face"},
    };
    for (const bool walk : {false, true}) {
        for (const Case& c : cases) {
            deleteinp();
            setcell(0, 10, 10, 10, 90, 90, 90);
            ASSERT_TRUE(setgroup(0, "P 1"));
            addsite("A", 1, c.a[0], c.a[1], c.a[2]);
            addsite(c.bt == 1 ? "B" : "X", c.bt, c.b[0], c.b[1], c.b[2]);
            const double s = c.scale;
            const double m[9] = {s, 0, 0, 0, s, 0, 0, 0, s};
            memcpy(bc.xmat, m, sizeof m);
            for (double& t : bc.trns) t = 0;
            for (double& t : bc.trnx) t = 0;
            bc.atomtol = 0.4;
            bc.applymode = 2;
            bc.newsym = -1;
            ASSERT_TRUE(doconvert(walk ? ClosureWay::walk : ClosureWay::fastest)) << c.note;
            ASSERT_EQ(bc.newcnt, c.atoms) << c.note << (walk ? " (walk)" : "");
            // The atom nearest the expected place lies on it; merged atoms say how many.
            int best = 0;
            double bestd = 9;
            for (int i = 0; i < bc.newcnt; ++i) {
                double d = 0;
                for (int j = 0; j < 3; ++j) d += apart(inat[1][i].xyz[j], c.merged[j]);
                if (d < bestd) bestd = d, best = i;
            }
            EXPECT_LT(bestd, c.within) << c.note << (walk ? " (walk)" : "") << ": " << inat[1][best].xyz[0] << " "
                                   << inat[1][best].xyz[1] << " " << inat[1][best].xyz[2];
            // The list of the new cell's positions counts the two in the one (No. Avd. 2).
            if (c.scale == 1 && c.atoms == 1) {
                const std::string l = readWholeFile(dir + "/doc.vlt");
                const size_t at = l.find("\n    1       A   1   1  ", l.find(" All atoms in new unit cell"));
                ASSERT_NE(at, std::string::npos) << c.note;
                EXPECT_EQ(l.substr(l.find('\n', at + 1) - 3, 4), "  2\n") << c.note;
            }
            if (c.bt != 1) {
                EXPECT_NE(readWholeFile(dir + "/doc.vlt").find("Coincident atoms are different types (new lattice vectors)"),
                          std::string::npos)
                    << c.note;
                EXPECT_EQ(inat[1][0].nsub, 2) << c.note;
            }
        }
    }
}
