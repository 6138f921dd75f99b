// Whole runs on awkward lattices and oversized unit cells: long thin, flat and unreduced cells give the
// space group of their lattice (checked against spglib, or by the lattice they are a basis of) in a
// fraction of a second, and a unit cell of absurd size is refused before any search.
#include "gorvant/driver.h"

#include <gtest/gtest.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The report of one run of the deck, with the installed tables and the log in a scratch directory.
std::string run_deck(const std::string& deck, double& seconds)
{
    static const std::string logdir = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("gorvant-awkward-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    setenv("QEVDATA", (std::string(VELDRIX_INSTDIR) + "/").c_str(), 1);
    setenv("QEVPWD", logdir.c_str(), 1);
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    std::istringstream in(deck);
    char name[] = "gorvant";
    char* argv[] = {name, nullptr};
    // Processor time, not the wall clock: a loaded machine gives the test less of its time.
    const std::clock_t start = std::clock();
    const int rc = gorvant_main(1, argv, in);
    seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    std::cout.rdbuf(old);
    EXPECT_EQ(rc, 0);
    return out.str();
}

std::string cart_deck(const char* title, const double v[9], const char* unitcell)
{
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "%s\n0.01\n1\n%.10f %.10f %.10f\n%.10f %.10f %.10f\n%.10f %.10f %.10f\n%s1\n1\n0 0 0\n", title,
                  v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], unitcell);
    return buf;
}

// Cartesian vectors of a cell (degrees), a along x and b in the xy plane.
void cell(double a, double b, double c, double al, double be, double ga, double v[9])
{
    const double r = M_PI / 180, ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
    const double sg = std::sin(ga * r), cy = c * (ca - cb * cg) / sg;
    const double out[9] = {a, 0, 0, b * cg, b * sg, 0, c * cb, cy, std::sqrt(c * c - c * c * cb * cb - cy * cy)};
    std::copy(out, out + 9, v);
}

// v times the integer matrix whose rows give each new vector in terms of the old ones.
void transform(double v[9], const int m[9])
{
    double w[9] = {};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int x = 0; x < 3; ++x) w[3 * k + x] += m[3 * k + j] * v[3 * j + x];
    std::copy(w, w + 9, v);
}

TEST(AwkwardCells, LatticeSpaceGroupOfOneAtom)
{
    struct Case {
        const char* note;
        double cell[6];
        int basis[9]; // rows: new vectors in terms of the cell's
        int group;
    } cases[] = {
        {"thin tetragonal 1:1000", {4, 4, 4000, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 123},
        {"thin tetragonal 1:10000", {4, 4, 40000, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 123},
        {"flat tetragonal", {4000, 4000, 4, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 123},
        {"thin orthorhombic", {4, 5, 4000, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 47},
        // The long axis leans 0.6 A off the normal of a once a multiple of a is taken off: no mirror.
        {"thin monoclinic", {4, 5, 4000, 90, 95, 90}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 10},
        {"thin triclinic", {4, 5, 4000, 80, 95, 100}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2},
        {"thin hexagonal", {3, 3, 3000, 90, 90, 120}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 191},
        {"flat hexagonal", {3000, 3000, 3, 90, 90, 120}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 191},
        {"cubic, unreduced", {4, 4, 4, 90, 90, 90}, {1, 0, 0, 7, 1, 0, 13, 5, 1}, 221},
        {"hexagonal, unreduced", {3, 3, 5, 90, 90, 120}, {1, 0, 0, 5, 1, 0, 3, 2, 1}, 191},
        {"rhombohedral, unreduced", {5, 5, 5, 70, 70, 70}, {1, 0, 0, 4, 1, 0, 2, 3, 1}, 166},
        {"thin tetragonal, unreduced", {4, 4, 4000, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 7, 3, 1}, 123},
        {"thin tetragonal, sheared far", {4, 4, 4000, 90, 90, 90}, {1, 0, 0, 0, 1, 0, 250, 0, 1}, 123},
    };
    for (const Case& c : cases) {
        double v[9];
        cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5], v);
        transform(v, c.basis);
        double seconds = 0;
        const std::string out = run_deck(cart_deck(c.note, v, "2\nP\n"), seconds);
        const size_t at = out.find("Space Group");
        ASSERT_NE(at, std::string::npos) << c.note << ":\n" << out.substr(out.rfind("---"));
        EXPECT_EQ(std::atoi(out.c_str() + at + 11), c.group) << c.note;
        EXPECT_LT(seconds, 20.0) << c.note; // sanitizer build; a Release run takes well under a second
    }
}

TEST(AwkwardCells, BodyCentredThinCell)
{
    // The primitive vectors of a body-centred 4 x 4 x 4000 cell: I4/mmm.
    const double v[9] = {-2, 2, 2000, 2, -2, 2000, 2, 2, -2000};
    double seconds = 0;
    const std::string out = run_deck(cart_deck("I thin", v, "2\nP\n"), seconds);
    EXPECT_NE(out.find("Space Group 139"), std::string::npos) << out;
}

TEST(AwkwardCells, OversizedUnitCellsRefused)
{
    const std::string deck_error = " Error in gorvant: Invalid input for the unit cell vectors.\n ";
    struct Case {
        const char* note;
        const char* unitcell;
        std::string expect; // in the report, just before the stop
    } cases[] = {
        {"2^32 lattice cells along a", "1\n4294967296 0 0\n0 1 0\n0 0 1\n",
         deck_error + "A component is larger than 1000000 in size."},
        {"a huge shear of one lattice cell", "1\n1 0 0\n1e7 1 0\n0 0 1\n",
         deck_error + "A component is larger than 1000000 in size."},
        {"two million lattice cells", "1\n2000 0 0\n0 1000 0\n0 0 1\n",
         deck_error + "The unit cell holds more than 1000000 lattice cells."},
        {"a million lattice cells in a row", "1\n1000000 0 0\n0 1 0\n0 0 1\n",
         "------------------------------------------\n Error in dlatmat:  primitive cell too long and thin to search\n"
         " Check the lattice parameters and the unit cell vectors of the deck."},
    };
    const double cubic[9] = {4, 0, 0, 0, 4, 0, 0, 0, 4};
    for (const Case& c : cases) {
        double seconds = 0;
        const std::string out = run_deck(cart_deck(c.note, cubic, c.unitcell), seconds);
        EXPECT_NE(out.find(c.expect + "\nThis program has bombed.\nexit\n"), std::string::npos)
            << c.note << ":\n" << out;
        EXPECT_LT(seconds, 20.0) << c.note;
    }
    // The echo of refused vectors is left out, so no value wider than its field is shown.
    double seconds = 0;
    const std::string out = run_deck(cart_deck("refused", cubic, cases[0].unitcell), seconds);
    EXPECT_EQ(out.find("*****"), std::string::npos) << out;

    // A thousand lattice cells in a row is a long thin cell, and it is searched.
    const std::string row = run_deck(cart_deck("row", cubic, "1\n1000 0 0\n0 1 0\n0 0 1\n"), seconds);
    EXPECT_NE(row.find("Space Group 123"), std::string::npos) << row;
}

} // namespace
