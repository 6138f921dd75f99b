// FULLPROF phase-block writer: the whole layout, custom symmetry, the entry count and the
// isotropic/anisotropic choice.
#include "test_export_layouts_fixture.h"

namespace {

// Adds nothing to the shared fixture but a suite name of its own. The fixture's run returns the
// file as one string, which lines splits where a test needs single rows.
class FullprofExport : public ExportLayout {};

// Follows an atom whose line ends in 1: the moment's direction, here along a, and a row of seven
// zeros.
const char* const VEC_LINES = "   1.000000 0.000000 0.000000 0.0 0.0 0.0 0.0\n"
                              "   0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";
const char* const BETA_LINES = "   0.008685 0.006580 0.005237 0.000658 -0.001128 0.001410\n"
                               "   0.0 0.0 0.0 0.0 0.0 0.0\n";

TEST_F(FullprofExport, FullLayout)
{
    pnma();
    // The flags line starts with the number of atom lines, 5 here, since the vacancy is not
    // counted. The B of Fe is 8 pi^2 times the mean U of 0.012, which gives 0.947482. Mn2 has 4
    // positions and half occupancy, so its column holds 4 * 0.5 / 8 = 0.25.
    const std::string want = std::string(
        "! Veldrix output file for FULLPROF starts with line 11 - phase data\n"
        "! The 'new' atom format (JBT = +-10) is used\n"
        "\n! Line 11-1  Phase name\n"
        "Test structure\n"
        "\n! Line 11-2  Phase flags\n"
        "5 0 0 0.0 0.0 0.0 10 0 0 0 0 0.0 0 0 0\n"
        "\n! Line 11-3  Space group\n"
        "P n m a\n"
        "\n! Line 11-3-1  Symmetry parameters: none, the space-group symbol gives the operators (Isy = 0)\n"
        "\n! Line 11-4  Atom lines\n"
        // Occupancies are npos x sof / 8; B of Fe is the equivalent of its U values. Each
        // occupant under its own label (the site of Mn2 and Mg2 has none of its own).
        "Fe1  Fe   0 0  0.100000  0.200000  0.300000 0.947482 0.700000 2\n"
        "   0.0 0.0 0.0 0.0 0.0\n") + BETA_LINES +
        "Co1  Co   0 0  0.100000  0.200000  0.300000 0.947482 0.300000 2\n"
        "   0.0 0.0 0.0 0.0 0.0\n" + BETA_LINES +
        "O1   OH2  0 0  0.300000  0.250000  0.100000 1.200000 0.500000 0\n"
        "   0.0 0.0 0.0 0.0 0.0\n"
        "Mn2  Mn   0 0  0.000000  0.000000  0.000000 0.000000 0.250000 1\n"
        "   0.0 0.0 0.0 0.0 0.0\n" + VEC_LINES +
        "Mg2  Mg   0 0  0.000000  0.000000  0.000000 0.000000 0.125000 1\n"
        "   0.0 0.0 0.0 0.0 0.0\n" + VEC_LINES +   // the vacancy has no line

        "\n! Line 11-7-2  Cell parameters\n"
        "5.000000 6.000000 7.000000 90.000000 90.000000 90.000000\n";
    EXPECT_EQ(run(wfullp), want);
}

TEST_F(FullprofExport, CustomSymmetry)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    symm[0].symopt = SYMOPT_CUSTOM;
    copystr(symm[0].hmsym, "custom");
    // Two lines end in a semicolon and two do not. The writer turns the semicolon into a blank,
    // which is why the first two expected SYMM lines end in one.
    const char* const ops[] = {"X,Y,Z;", "-X,Y+1/2,-Z;", "X+1/2,-Y,Z", "-X+1/2,-Y+1/2,-Z"};
    for (int k = 0; k < 4; ++k) copystr(symm[0].symline[k], ops[k]);
    symm[0].nsym = 4;
    symm[0].acentric = 1;
    symm[0].latcode = LAT_P;
    addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
    const std::string text = run(wfullp);
    const auto l = lines(text);
    // The ninth flag is -1, where a group given by its symbol has 0, and the operator count and
    // SYMM lines follow.
    const std::vector<std::string> want = {
        // The placeholder symbol would read back as a C lattice: the lines' letter instead.
        "1 0 0 0.0 0.0 0.0 10 0 -1 0 0 0.0 0 0 0", "", "! Line 11-3  Space group", "P", "",
        "! Line 11-3-1  Symmetry parameters", "4 1 0 0", "", "! Line 11-3-2  Symmetry operators",
        "SYMM  X,Y,Z ", "SYMM  -X,Y+1/2,-Z ", "SYMM  X+1/2,-Y,Z", "SYMM  -X+1/2,-Y+1/2,-Z", "",
        "! Line 11-4  Atom lines",
        "Si1  Si   0 0  0.100000  0.200000  0.300000 0.000000 1.000000 0"};
    // Seven lines come before the flags: two of heading, the phase name with its title, and
    // blanks. The size check keeps the indexing below within the file.
    ASSERT_GE(l.size(), 7 + want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[7 + i], want[i]) << i;
}

TEST_F(FullprofExport, Options)
{
    struct Case { int conv; int single; size_t betas; const char* flags; std::vector<std::string> atoms; const char* note; };
    // Conversion 2 makes the anisotropic atoms isotropic, so no beta block is left, while 3 gives
    // O1 one as well. Atoms with a moment end in 1 under either option. With one occupant per
    // atom, Co1 and Mg2 drop out and the count falls from 5 to 3.
    const Case cases[] = {
        {2, 0, 0, "5 0 0 0.0 0.0 0.0 10 0 0 0 0 0.0 0 0 0",
         {"Fe1  Fe   0 0  0.100000  0.200000  0.300000 0.947482 0.700000 0",
          "Co1  Co   0 0  0.100000  0.200000  0.300000 0.947482 0.300000 0",
          "O1   OH2  0 0  0.300000  0.250000  0.100000 1.200000 0.500000 0",
          "Mn2  Mn   0 0  0.000000  0.000000  0.000000 0.000000 0.250000 1",
          "Mg2  Mg   0 0  0.000000  0.000000  0.000000 0.000000 0.125000 1"},
         "convert all to iso: every atom isotropic, the vacancy left out"},
        {3, 1, 2, "3 0 0 0.0 0.0 0.0 10 0 0 0 0 0.0 0 0 0",
         {"Fe1  Fe   0 0  0.100000  0.200000  0.300000 0.947482 0.700000 2",
          "O1   OH2  0 0  0.300000  0.250000  0.100000 1.200000 0.500000 2",
          "Mn2  Mn   0 0  0.000000  0.000000  0.000000 0.000000 0.250000 1"},
         "one occupant per atom, all to aniso (none stays isotropic)"},
    };
    for (const Case& c : cases) {
        deleteinp();
        pnma();
        bc.expconv = c.conv;
        bc.expsingle = c.single;
        const std::string text = run(wfullp);
        EXPECT_EQ(lines(text)[7], c.flags) << c.note;
        std::vector<std::string> atoms;
        // Label and element fill five columns each, the last of them blank, so only atom lines
        // have this pattern first at column 9.
        for (const std::string& l : lines(text))
            if (l.find(" 0 0  ") == 9) atoms.push_back(l);
        EXPECT_EQ(atoms, c.atoms) << c.note;
        size_t betas = 0;
        // The row of exactly six zeros closes each beta block. The other zero rows have five or
        // seven entries and do not match the whole line.
        for (const std::string& l : lines(text)) betas += l == "   0.0 0.0 0.0 0.0 0.0 0.0";
        EXPECT_EQ(betas, c.betas) << c.note;
    }
}

}  // namespace
