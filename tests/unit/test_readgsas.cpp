// GSAS import: the phase chooser and the phase filter, cell and symbol records, the A, B and
// M records of the atoms, moments converted with the cell, and records too short to use.
#include "files/readgsas.h"
#include "test_readers_fixture.h"

#include <cmath>

namespace {

class Gsas : public ReaderTest {};

const char* const onephase =
    "CRS1    PNAM  Cubic test\n"
    "CRS1   NATOM    2\n"
    "CRS1  ABC     5.000000  5.000000  5.000000    Y    0\n"
    "CRS1  ANGLES   90.0000   90.0000   90.0000    Y    0\n"
    "CRS1  SG SYM  P m -3 m\n";

}  // namespace

TEST_F(Gsas, ChosenPhaseOnly)
{
    sui.datasets.push_back(2);
    ASSERT_EQ(importdata(12, "gsas/two_phases.exp"), 1);
    EXPECT_EQ(wxgen.nxdat, 2);
    EXPECT_STREQ(getxdatnam(1), "Quartz low");
    EXPECT_STREQ(getxdatnam(2), "Magnetite test");
    EXPECT_STREQ(bc.title, "Magnetite test");
    EXPECT_STREQ(symm[0].hmsym, "F m -3 m") << "columns 13-26 of the lower-case record";
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 5.0);
    ASSERT_EQ(bc.inatcnt, 3) << "no atom of phase 1";

    const _atrec& fe = atom(0);
    EXPECT_STREQ(fe.label, "Fe1");
    EXPECT_STREQ(fe.sub[0].elem, "FE");
    EXPECT_EQ(fe.itf, 8);
    EXPECT_DOUBLE_EQ(fe.taniso[2], 0.03);
    EXPECT_EQ(fe.ivec, 1);
    EXPECT_NEAR(fe.vec[0], 0.2, 1e-9) << "moment 1 0 0 on a cubic cell of edge 5";
    EXPECT_NEAR(fe.vec[1], 0.0, 1e-9);
    EXPECT_NEAR(fe.veclen, 1.0, 1e-9);

    const _atrec& o = atom(1);
    EXPECT_EQ(o.itf, 10);
    EXPECT_DOUBLE_EQ(o.tiso, 0.02);
    EXPECT_DOUBLE_EQ(o.taniso[0], 0.02);
    EXPECT_DOUBLE_EQ(o.sub[0].sof, 0.5);
    EXPECT_EQ(o.ivec, 0);

    EXPECT_STREQ(atom(2).label, "Ni1") << "the last atom is handed over at the end";
    EXPECT_EQ(atom(2).itf, -1);

    sui.datasets.push_back(1);
    ASSERT_EQ(importdata(12, "gsas/two_phases.exp"), 1);
    EXPECT_STREQ(bc.title, "Quartz low");
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_NEAR(angle(2), 120.0, 1e-6);

    sui.datasets.push_back(0);
    EXPECT_EQ(importdata(12, "gsas/two_phases.exp"), 0) << "chooser cancelled";
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Gsas, HexagonalMomentAfterTheAtoms)
{
    // The cell records come after the atom: the moment is still converted with that cell.
    ASSERT_EQ(importdata(12, "gsas/moment_late.exp"), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    const _atrec& a = atom(0);
    EXPECT_EQ(a.ivec, 1);
    EXPECT_NEAR(a.vec[0], 2.0 / (5.0 * sqrt(3.0)), 1e-6);
    EXPECT_NEAR(a.vec[1], 4.0 / (5.0 * sqrt(3.0)), 1e-6);
    EXPECT_NEAR(a.veclen, 2.0, 1e-9);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset") << "one phase: no chooser";
}

TEST_F(Gsas, AtomRecords)
{
    struct Case {
        const char* records;
        int count;
        int itf;
        double tiso;
        const char* note;
    };
    const Case cases[] = {
        {"CRS1  AT  1A  O         0.100000  0.200000  0.300000  1.000000O1         1 000\n"
         "CRS1  AT  1B  0.020000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n",
         1, 10, 0.02, "isotropic U"},
        {"CRS1  AT  1A  O         0.100000  0.200000  0.300000  1.000000O1         1 000\n"
         "CRS1  AT  1B  0.020000  0.000000  0.000000  A XU\n",
         1, -1, 0.0, "anisotropic with three values: nothing"},
        {"CRS1  AT  1A  O         0.100000  0.200000  0.300000  1.000000O1         1 000\n"
         "CRS1  AT  1B  0.020000  0.000000  0.000000  0.000000  0.000000  0.000000  Q XU\n",
         1, -1, 0.0, "neither I nor A in column 75"},
        {"CRS1  AT  1A  O         0.100000  0.200000  0.300000\n", 0, -1, 0.0, "too few values: no atom"},
        {"CRS1  AT  1B  0.020000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n", 0, -1, 0.0,
         "B record without an atom"},
        {"CRS1  AT  1A  O         0.100000  0.200000  0.300000  1.000000AVeryLongName 1 000\n", 1, -1, 0.0,
         "label: six characters of the name"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(import(12, std::string(onephase) + c.records), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, c.count) << c.note;
        if (c.count == 0) continue;
        EXPECT_EQ(atom(0).itf, c.itf) << c.note;
        EXPECT_DOUBLE_EQ(atom(0).tiso, c.tiso) << c.note;
        EXPECT_NEAR(atom(0).xyz[2], 0.3, 1e-12) << c.note;
    }
    EXPECT_STREQ(atom(0).label, "AVeryL");
}

// The name follows the occupancy's columns without a blank; a name that begins as an exponent
// (Eu, Er) stays whole under both sources of the atom types, and the import names no label.
TEST_F(Gsas, NameAfterTheOccupancyColumns)
{
    const std::string records = std::string(onephase) +
        "CRS1  AT  1A  EU        0.000000  0.000000  0.000000  1.000000Eu1        1 000\n"
        "CRS1  AT  1B  0.010000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n"
        "CRS1  AT  2A  Er        0.500000  0.250000  0.125000  0.500000Er2        6 000\n"
        "CRS1  AT  3A  O        -0.100000 12.500000  0.333333  1.000000e5         1 000\n";
    for (int typesrc : {0, 1}) {
        wxgen.imptypesrc = typesrc;
        sui.clear();
        ASSERT_EQ(import(12, records), 1) << typesrc;
        ASSERT_EQ(bc.inatcnt, 3) << typesrc;
        EXPECT_STREQ(atom(0).label, "Eu1") << typesrc;
        EXPECT_EQ(atom(0).itype, 63) << typesrc;
        EXPECT_DOUBLE_EQ(atom(0).sub[0].sof, 1.0) << typesrc;
        EXPECT_EQ(atom(0).itf, 10) << typesrc;
        EXPECT_STREQ(atom(1).label, "Er2") << typesrc;
        EXPECT_EQ(atom(1).itype, 68) << typesrc;
        EXPECT_STREQ(atom(1).sub[0].elem, "Er") << typesrc;
        EXPECT_DOUBLE_EQ(atom(1).sub[0].sof, 0.5) << typesrc;
        EXPECT_DOUBLE_EQ(atom(1).xyz[2], 0.125) << typesrc;
        EXPECT_STREQ(atom(2).label, "e5") << typesrc;
        EXPECT_DOUBLE_EQ(atom(2).xyz[0], -0.1) << typesrc;
        EXPECT_DOUBLE_EQ(atom(2).xyz[1], 12.5) << typesrc;
        EXPECT_DOUBLE_EQ(atom(2).sub[0].sof, 1.0) << typesrc << ": not 1e5";
        if (typesrc == 1) { EXPECT_EQ(sui.texts(), std::vector<std::string>{}) << "no message"; }
    }
}

TEST_F(Gsas, UnusualFiles)
{
    // No phase name: the whole file is read, every record counts.
    ASSERT_EQ(import(12, "CRS1  ABC     4.000000  4.000000  4.000000\nCRS1  ANGLES 90.00000 90.00000 90.00000\n"
                         "CRS1  AT  1A  NA   0 0 0 1 Na1\n"),
              1);
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 4.0);

    // Edges without angles form no cell: the import is refused, naming the cell line.
    ASSERT_EQ(import(12, "CRS1  ABC     4.000000  4.000000  4.000000\nCRS1  AT  1A  NA   0 0 0 1 Na1\n"), 0);
    EXPECT_TRUE(sui.shown("Import stopped: the cell angles 0 0 0 form no cell in line 1 of the import file"));
    EXPECT_EQ(bc.inatcnt, 0);

    // A wild atom count is only an estimate and a bare NATOM record asks for 110.
    ASSERT_EQ(import(12, std::string(onephase) + "CRS1   NATOM 2000000000\nCRS1   NATOM\n"), 1);
    EXPECT_GE(bc.inatcap, 110);
    EXPECT_FALSE(sui.shown("New allocation for input atoms failed"));

    // Empty, binary and over-long lines hold no structure, and never crash.
    const std::string junk = std::string("\0\x01\xfe\xff CRS1  AT", 12) + std::string(5000, 'A') + "\n";
    EXPECT_EQ(import(12, ""), 0);
    EXPECT_EQ(import(12, junk), 0);
    EXPECT_EQ(import(12, "CRS1  AT" + std::string(5000, 'A') + "\n"), 0);
    EXPECT_EQ(bc.inatcnt, 0);
}
