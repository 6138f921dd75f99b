// GSAS writer: the whole record layout on a structure with several occupants, anisotropic U
// and a moment, and the rules for the B and M records.
#include "test_export_layouts_fixture.h"

namespace {

// Shares the structure and the run helper with the other layout tests and adds only a suite name.
class GsasExport : public ExportLayout {};

TEST_F(GsasExport, FullLayout)
{
    pnma();
    // An atom gets an A and a B record, and an M record when its site has a moment. The label
    // follows the occupancy without a blank, as in 0.700000Fe1. O1 has B = 1.2, so its U is 1.2 /
    // (8 pi^2) = 0.015198, and the cell volume is 5 * 6 * 7 = 210.
    const std::string want =
        "     VERSION    6\n"
        "      DESCR  File written by Veldrix\n"
        "CRS1    PNAM  Test structure\n"
        "CRS1   NATOM    5\n"
        "CRS1  ABC     5.000000  6.000000  7.000000    Y    0\n"
        "CRS1  ABCSIG\n"
        "CRS1  ANGLES   90.0000   90.0000   90.0000    Y    0\n"
        "CRS1  ANGSIG\n"
        "CRS1  AT  1A  Fe        0.100000  0.200000  0.300000  0.700000Fe1        8 000\n"
        "CRS1  AT  1B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU\n"
        "CRS1  AT  2A  Co        0.100000  0.200000  0.300000  0.300000Co1        8 000\n"
        "CRS1  AT  2B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU\n"
        "CRS1  AT  3A  OH2       0.300000  0.250000  0.100000  1.000000O1         4 000\n"
        "CRS1  AT  3B  0.015198  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n"
        "CRS1  AT  4A  Mn        0.000000  0.000000  0.000000  0.500000Mn2        4 000\n"
        "CRS1  AT  4B  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n"
        "CRS1  AT  4M   5.00000   0.00000   0.00000  X  X     5.000     1.000     1.000\n"
        "CRS1  AT  5A  Mg        0.000000  0.000000  0.000000  0.250000Mg2        4 000\n"
        "CRS1  AT  5B  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU\n"
        "CRS1  AT  5M   5.00000   0.00000   0.00000  X  X     5.000     1.000     1.000\n"
        // The vacancy of the third site has no record: no layout names one.
        "CRS1  CELVOL   210.000\n"
        "CRS1  SG SYM  " + std::string(symm[0].hmsym) + "\n";
    EXPECT_EQ(run(wgsas), want);
    EXPECT_TRUE(sui.texts().empty()) << "a written file shows no message";
}

TEST_F(GsasExport, BRecordKind)
{
    struct Case { int marker; int conv; int itf; const char* want; const char* note; };
    // Converting all to iso wins over each marker tried with it. Otherwise marker 2 gives an
    // anisotropic record, marker 1 an isotropic one unless all are converted to aniso, and marker
    // 0 follows the atom's own form. The isotropic value is the mean of the three diagonal terms,
    // (0.011 + 0.012 + 0.013) / 3 = 0.012.
    const Case cases[] = {
        {0, 3, 8, "CRS1  AT  2B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU",
         "unmarked anisotropic atom, convert all to aniso: anisotropic"},
        {0, 0, 8, "CRS1  AT  2B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU",
         "unmarked anisotropic atom, keep current form: anisotropic, not its equivalent U"},
        {0, 2, 8, "CRS1  AT  2B  0.012000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU",
         "unmarked anisotropic atom, convert all to iso: isotropic"},
        {1, 0, 8, "CRS1  AT  2B  0.012000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU",
         "marker 1 without convert all to aniso: isotropic"},
        {1, 3, 8, "CRS1  AT  2B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU",
         "marker 1 with convert all to aniso: anisotropic"},
        {2, 0, 8, "CRS1  AT  2B  0.011000  0.012000  0.013000  0.001000 -0.002000  0.003000  A XU",
         "marker 2: anisotropic"},
        {2, 2, 8, "CRS1  AT  2B  0.012000  0.000000  0.000000  0.000000  0.000000  0.000000  I XU",
         "marker 2 with convert all to iso: isotropic"},
        {2, 0, -1, "CRS1  AT  2B  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  A XU",
         "marker 2 without temperature factor: zeros, not the last atom's values"},
    };
    for (const Case& c : cases) {
        deleteinp();
        bc.uccnt = 0;
        pnma();
        // O1 goes first, with anisotropic values that stay in the conversion results.
        std::swap(inat[0][0], inat[0][1]);
        inat[0][1].tfflag = c.marker;
        inat[0][1].itf = c.itf;
        inat[0][0].tfflag = 2;
        inat[0][0].itf = 8;
        // A value that none of the expected records contains, so anything carried over from O1
        // would show, above all in the row where Fe has no temperature factor.
        for (int k = 0; k < 6; ++k) inat[0][0].taniso[k] = 0.5;
        bc.expconv = c.conv;
        const auto b = starting(run(wgsas), "CRS1  AT  2B");
        ASSERT_EQ(b.size(), 1u) << c.note;
        EXPECT_EQ(b[0], c.want) << c.note;
    }
}

TEST_F(GsasExport, SingleOccupantCounts)
{
    pnma();
    bc.expsingle = 1;
    const std::string text = run(wgsas);
    // The count is one for each of the three sites, and the numbering closes up: O1 moves from
    // atom 3 to atom 2, and Mn, with the only M record left, from 4 to 3.
    EXPECT_EQ(starting(text, "CRS1   NATOM")[0], "CRS1   NATOM    3");
    const auto a = starting(text, "CRS1  AT");
    const std::vector<std::string> heads = {"CRS1  AT  1A  Fe ", "CRS1  AT  1B", "CRS1  AT  2A  OH2",
                                            "CRS1  AT  2B", "CRS1  AT  3A  Mn ", "CRS1  AT  3B", "CRS1  AT  3M"};
    ASSERT_EQ(a.size(), heads.size());
    // Only the start of each record is compared, since the full layout test covers the values.
    for (size_t i = 0; i < heads.size(); ++i) EXPECT_EQ(a[i].substr(0, heads[i].size()), heads[i]) << i;
}

TEST_F(GsasExport, MomentInObliqueCell)
{
    setcell(0, 5, 5, 8, 90, 90, 120);
    ASSERT_TRUE(setgroup(0, "P 1"));
    _atrec& a = addsite("Fe1", 26, 0, 0, 0, "Fe");
    a.ivec = 1;
    // The components count along the cell axes, so this is a + b. The angle of 120 degrees makes
    // the conversion to Cartesian axes visible: with a right angle both components would come out
    // as 1.41421.
    a.vec[0] = a.vec[1] = 1.0;
    a.veclen = 2.0;
    const auto m = starting(run(wgsas), "CRS1  AT  1M");
    ASSERT_EQ(m.size(), 1u);
    // a + b = (5 - 2.5, 5 sin 120, 0) = (2.5, 4.330127, 0): direction (0.5, 0.866025, 0), size 2.
    EXPECT_EQ(m[0], "CRS1  AT  1M   1.00000   1.73205   0.00000  X  X     2.000     1.000     1.000");
}

TEST_F(GsasExport, TransformedStructure)
{
    pnma();
    setcell(1, 4, 4, 4, 90, 90, 90);
    ASSERT_TRUE(setgroup(1, "P 1"));
    // The record's array is obtained before n refers to an element in it.
    inat[1] = static_cast<_atrec*>(malgen(inat[1], sizeof(_atrec), bc.newcap, 20));
    _atrec& n = inat[1][0];
    // A copy of the Mn and Mg site with its moment turned from a to c and shortened from 5 to 4,
    // so the M record tells the two structures apart.
    n = inat[0][2];
    n.vec[0] = 0.0;
    n.vec[2] = 1.0;
    n.veclen = 4.0;
    bc.newcnt = 1;
    // Selects record 1, whose cell, group and atoms the writer then has to use throughout.
    bc.irec = 1;
    const std::string text = run(wgsas);
    EXPECT_EQ(starting(text, "CRS1  ABC   ")[0], "CRS1  ABC     4.000000  4.000000  4.000000    Y    0");
    EXPECT_EQ(starting(text, "CRS1   NATOM")[0], "CRS1   NATOM    2") << "its vacancy left out";
    EXPECT_EQ(starting(text, "CRS1  AT  1M")[0],
              "CRS1  AT  1M   0.00000   0.00000   4.00000  X  X     4.000     1.000     1.000");
    // The occupancy ends at column 61, so the label begins at 62. In record 0 the same site has 4
    // positions, so the 1 shows that the group of record 1 was used.
    EXPECT_EQ(starting(text, "CRS1  AT  1A")[0].substr(62), "Mn2        1 000") << "positions in P 1";
    EXPECT_EQ(bc.irec, 1) << "the selector still names the transformed structure";
}

TEST_F(GsasExport, RefusesLabelsReadAsPartOfTheOccupancy)
{
    // The label follows the occupancy's columns without a blank: "0.5000001e308x" was read as
    // an occupancy of 5e301.
    struct Case { const char* label; bool refused; };
    // A label is refused when it starts with a digit, or with e or E and then digits, with or
    // without a sign: after 0.500000, e5 reads on as an exponent. Er1 and Eu have no digit where
    // the exponent would start, and the sign in +1 ends the number.
    const Case cases[] = {{"1e308x", true}, {"2", true}, {"e5", true}, {"E-1", true},
                          {"Er1", false}, {"Eu", false}, {"+1", false}, {"O1", false}};
    // A fatal assertion inside the helper would return from the helper alone. The wrapper ends the
    // whole test at the first label that fails.
    for (const Case& c : cases)
        ASSERT_NO_FATAL_FAILURE(labelrefusal(wgsas, c.label, c.refused, "would be read as part of it"));
}

TEST_F(GsasExport, CancelWritesNothing)
{
    pnma();
    sui.files.push_back("");
    wgsas();
    EXPECT_TRUE(sui.texts().empty()) << "a cancelled dialog ends the export silently";
    // The directory was not created, so opening the file fails.
    const std::string bad = dir + "/missing/out.exp";
    sui.files.push_back(bad);
    wgsas();
    // The list must hold this one message, so the cancelled export before it added none.
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"File open failed"});
    EXPECT_EQ(fopen(bad.c_str(), "r"), nullptr);
}

}  // namespace
