// ORTEP writer: title, cell, symmetry cards with centring and inversion, the two atom cards and
// the temperature-factor forms by the export options.
#include "test_export_layouts_fixture.h"

namespace {

// Checks the fixed-column cards of the ORTEP writer: title, cell, one card per symmetry operation,
// then two cards per atom. The tests set the global records directly, run the writer into a
// scratch file and compare either the whole text or the cards in question. A 1 in the first column
// ends a list, both on the last symmetry card and on the second card of the last atom, so expected
// strings depend on which entry comes last.
class OrtepExport : public ExportLayout {
protected:
    // The symmetry cards of the text: the lines between the cell card and the first atom.
    static std::vector<std::string> cards(const std::string& text, size_t natoms)
    {
        // Text too short for the two header cards and the atoms gives an empty list; without this
        // check the range below could end before it begins. The caller's natoms must match the
        // atoms written, or atom cards would be counted as symmetry.
        auto l = lines(text);
        if (l.size() < 2 + 2 * natoms) return {};
        return std::vector<std::string>(l.begin() + 2, l.end() - 2 * natoms);
    }
};

TEST_F(OrtepExport, FullLayout)
{
    pnma();
    // Replaces the group set by pnma, which leaves just two operations to spell out, the identity
    // and the inversion.
    ASSERT_TRUE(setgroup(0, "P -1"));
    // Values fill nine columns each, so a negative one touches its neighbour, as in
    // 0.001000-0.002000. The number closing an atom's second card is the form: 8 for anisotropic
    // U, 6 for isotropic B. The last atom's card starts with the end flag, so 10.000000 is the
    // flag 1 followed by 0.000000.
    const std::string want =
        "Test structure\n"
        "  5.00000  6.00000  7.00000  90.0000  90.0000  90.0000\n"
        "     0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1\n"
        "1    0.00000000 -1  0  0     0.00000000  0 -1  0     0.00000000  0  0 -1\n"
        "Fe1       0.000000 0.000000 0.100000 0.200000 0.300000\n"
        " 0.011000 0.012000 0.013000 0.001000-0.002000 0.003000        8\n"
        "O1        0.000000 0.000000 0.300000 0.250000 0.100000\n"
        " 1.200000 0.000000 0.000000 0.000000 0.000000 0.000000        6\n"   // kept isotropic
        "Mn        0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "10.000000 0.000000 0.000000 0.000000 0.000000 0.000000        6\n";
    EXPECT_EQ(run(wortep), want);
}

TEST_F(OrtepExport, LongCellEdgesKeepTheirColumns)
{
    // The card is read in columns of nine: an edge of 12345 A written "12345.00000" pushed
    // every later value two columns on, and b read back as 0.
    setcell(0, 12345, 6.5, 99999.5, 90, 101.5, 90);
    ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
    addsite("O1", 8, 0.1, 0.2, 0.3, "O");
    const auto l = lines(run(wortep));
    ASSERT_GE(l.size(), 2u);
    // Decimals are dropped until the value fits nine columns: 12345 keeps three of its usual five.
    // The third edge fills its field completely and therefore follows 6.50000 without a blank.
    EXPECT_EQ(l[1], "12345.000  6.5000099999.500  90.0000 101.5000  90.0000");
}

TEST_F(OrtepExport, SymmetryCards)
{
    // An acentric value of 0 means the group has an inversion centre, so the writer adds an image
    // of each operator; with 1 the operators stand alone.
    struct Case {
        std::vector<std::string> ops;
        int latcode;
        int acentric;
        std::vector<std::string> want;
        const char* note;
    };
    // A card holds, for x, y and z in turn, the translation and the three matrix coefficients. The
    // number of cards is operators times centring vectors, doubled by an inversion: 2 * 2 * 2 = 8
    // for C2/m. Translations are brought back into the cell: inverting 1/4 gives -1/4, written
    // 0.75, and the C vector takes that to 1.25, written 0.25.
    const Case cases[] = {
        {{"X,Y,Z"}, LAT_P, 1,
         {"1    0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1"},
         "P1: one card with the end flag"},
        {{"X,Y,Z", "-X,Y,-Z"}, LAT_C, 0,
         {"     0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1",
          "     0.50000000  1  0  0     0.50000000  0  1  0     0.00000000  0  0  1",
          "     0.00000000 -1  0  0     0.00000000  0 -1  0     0.00000000  0  0 -1",
          "     0.50000000 -1  0  0     0.50000000  0 -1  0     0.00000000  0  0 -1",
          "     0.00000000 -1  0  0     0.00000000  0  1  0     0.00000000  0  0 -1",
          "     0.50000000 -1  0  0     0.50000000  0  1  0     0.00000000  0  0 -1",
          "     0.00000000  1  0  0     0.00000000  0 -1  0     0.00000000  0  0  1",
          "1    0.50000000  1  0  0     0.50000000  0 -1  0     0.00000000  0  0  1"},
         "C2/m: per matrix, itself and its inversion image, each with the centring vectors"},
        {{"X,Y,Z", "-X+1/4,-Y+1/4,Z"}, LAT_C, 0,
         {"     0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1",
          "     0.50000000  1  0  0     0.50000000  0  1  0     0.00000000  0  0  1",
          "     0.00000000 -1  0  0     0.00000000  0 -1  0     0.00000000  0  0 -1",
          "     0.50000000 -1  0  0     0.50000000  0 -1  0     0.00000000  0  0 -1",
          "     0.25000000 -1  0  0     0.25000000  0 -1  0     0.00000000  0  0  1",
          "     0.75000000 -1  0  0     0.75000000  0 -1  0     0.00000000  0  0  1",
          "     0.75000000  1  0  0     0.75000000  0  1  0     0.00000000  0  0 -1",
          "1    0.25000000  1  0  0     0.25000000  0  1  0     0.00000000  0  0 -1"},
         "the inversion image through the origin, as every expansion makes it: rotation and translation times -1"},
        {{"X,Y,Z"}, LAT_R, 1,
         {"     0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1",
          "     0.33333333  1  0  0     0.66666667  0  1  0     0.66666667  0  0  1",
          "1    0.66666667  1  0  0     0.33333333  0  1  0     0.33333333  0  0  1"},
         "R centring"},
        {{}, LAT_P, 1,
         {"1    0.00000000  1  0  0     0.00000000  0  1  0     0.00000000  0  0  1"},
         "no operators: the identity card still ends the list"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 5, 5, 90, 90, 90);
        // With custom symmetry the group is made of the operator lines, latcode and acentric set
        // here, so no symbol is needed.
        symm[0].symopt = SYMOPT_CUSTOM;
        symm[0].nsym = static_cast<int>(c.ops.size());
        for (size_t k = 0; k < c.ops.size(); ++k) copystr(symm[0].symline[k], c.ops[k].c_str());
        symm[0].latcode = c.latcode;
        symm[0].acentric = c.acentric;
        addsite("Si1", 14, 0, 0, 0, "Si");
        EXPECT_EQ(cards(run(wortep), 1), c.want) << c.note;
    }
}

TEST_F(OrtepExport, TemperatureFactorForms)
{
    struct Case { int itf; double t; int conv; int iso; int aniso; const char* card2; const char* note; };
    // The first character of each card is the end flag, as the single atom is also the last:
    // 11.500000 reads as flag 1 and B = 1.5. U = 0.01 gives 0.01 * 78.956835 = 0.789568. In the
    // beta case a* is 1/5, so 1.5 / 4 / 25 = 0.015, and the closing 0 is the form for beta.
    const Case cases[] = {
        {10, 0.01, 2, 0, 0, "10.789568 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "all to iso, prefer iso U: written as B = 8 pi^2 U, form 6"},
        {6, 1.5, 2, 1, 0, "11.500000 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "all to iso, prefer iso B"},
        {6, 1.5, 0, 0, 1, "11.500000 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "keep form: an isotropic B stays isotropic"},
        {6, 0, 0, 0, 0, "10.000000 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "keep form: an isotropic B of 0 stays one, not an anisotropic U of 0 (form 8)"},
        {10, 0.01, 0, 0, 0, "10.789568 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "keep form: an isotropic U is written as the card's isotropic B"},
        {6, 1.5, 3, 0, 1, "10.015000 0.015000 0.015000 0.000000 0.000000 0.000000        0",
         "all to aniso: beta by preference (B / 4 a*^2)"},
        {-1, 0, 0, 0, 0, "10.000000 0.000000 0.000000 0.000000 0.000000 0.000000        6",
         "no temperature factor: an isotropic B of 0, not beta11 = 1 (a B of 13.74 read back)"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 5, 5, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        _atrec& a = addsite("Si1", 14, 0, 0, 0, "Si");
        // itf says what tiso holds: 6 an isotropic B, 10 an isotropic U, -1 no factor.
        a.itf = c.itf;
        a.tiso = c.t;
        bc.expconv = c.conv;
        bc.expiso = c.iso;
        bc.expaniso = c.aniso;
        // The last line of the file is the second card of the only atom, the one with the factors
        // and their form.
        EXPECT_EQ(lines(run(wortep)).back(), c.card2) << c.note;
    }
}

}  // namespace
