// ICSD writers (Original, RETRIEVE, CANSND): the three layouts with both temperature-factor
// sections, the end of a file without temperature-factor kind, operator lines, headings and
// the isotropic rows by preference.
#include "test_export_layouts_fixture.h"

#include <algorithm>

namespace {

class IcsdExport : public ExportLayout {
protected:
    // The fixture as read from a native file with temperature-factor kind 3 in U.
    void withfactors()
    {
        pnma();
        bc.intfkind = 3;
        bc.intfu = 1;
    }
};

// The fixture's vacancy (an occupant without an element) has no row: no layout names one.
const char* const CAOS_COORDS =
    " **** COLLECTION CODE COL= 00001\n"
    " NAME Test structure\n"
    " CELL A=5.000000 B=6.000000 C=7.000000 AL=90.000000 BE=90.000000 GA=90.000000\n"
    " SGR  P n m a\n"
    " At   Nr Ox     Wy  ---- x ----    ---- y ----    ---- z ----   SOF\n"
    " Fe    1  2     8d  0.10000        0.20000        0.30000       0.7000\n"
    " Co    1  3     8d  0.10000        0.20000        0.30000       0.3000\n"
    " O H2  1 -3       *  0.30000        0.25000        0.10000       1.0000\n"
    " Mn    1  2     4a  0.00000        0.00000        0.00000       0.5000\n"
    " Mg    1  2     4a  0.00000        0.00000        0.00000       0.2500\n"
    "\n";

const char* const RET_COORDS =
    " PARM Atom__No OxStat  Wyck -----X----- -----Y----- -----Z-----  -SOF-\n"
    "      Fe     1  2.000    8d  0.10000     0.20000     0.30000     0.70\n"
    "      Co     1  3.000    8d  0.10000     0.20000     0.30000     0.30\n"
    "      OH2    1 -2.500     *  0.30000     0.25000     0.10000     1.00\n"
    "      Mn     1  2.000    4a  0.00000     0.00000     0.00000     0.50\n"
    "      Mg     1  2.000    4a  0.00000     0.00000     0.00000     0.25\n";

const char* const CAN_COORDS =
    "ID: 00001\n"
    "TI: Test structure\n"
    "CE: a=5.000000 b=6.000000 c=7.000000\n"
    "    alpha=90.000000 beta=90.000000 gamma=90.000000 spgr=Pnma\n"
    "SG: Pnma\n"
    "AT COORDS: ATOM     X         Y         Z\n"
    "           Fe1       0.10000   0.20000   0.30000\n"
    "           O1        0.30000   0.25000   0.10000\n"
    // The blank label ("*" would name no element to the reader) takes the site's element.
    "           Mn1       0.00000   0.00000   0.00000\n";

std::string retrievehead()
{
    return std::string(" COL  Collection Code 00001\n"
                       " NAME Test structure\n"
                       " CELL a=5.000000 b=6.000000 c=7.000000 a=90.000000 b=90.000000 g=90.000000\n"
                       " SGR  P n m a          (") + symm[0].sgnumtxt + ")\n";
}

TEST_F(IcsdExport, OriginalLayout)
{
    withfactors();
    const std::string want = std::string(CAOS_COORDS) +
        " Atom      U(1,1)    U(2,2)    U(3,3)    U(1,2)    U(1,3)    U(2,3)\n"
        " Fe   1    0.01100   0.01200   0.01300   0.00100  -0.00200   0.00300\n"
        " Co   1    0.01100   0.01200   0.01300   0.00100  -0.00200   0.00300\n"
        " RVAL Dummy written by Veldrix\n"
        " O    1  B=  1.20\n";
    EXPECT_EQ(run(wcaos), want);
}

TEST_F(IcsdExport, RetrieveLayout)
{
    withfactors();
    const std::string want = retrievehead() + RET_COORDS +
        "\n"
        " TF   Atom   U(1,1)  U(2,2)  U(3,3)  U(1,2)  U(1,3)  U(2,3)\n"
        "      Fe 1    0.0110  0.0120  0.0130  0.0010 -0.0020  0.0030\n"
        "      Co 1    0.0110  0.0120  0.0130  0.0010 -0.0020  0.0030\n"
        " ITF  O   1   B= 1.2000\n";
    EXPECT_EQ(run(wretrieve), want);
}

TEST_F(IcsdExport, CansndLayout)
{
    withfactors();
    const std::string want = std::string(CAN_COORDS) +
        "ANISOTROPIC TEMPERATURE FACTORS: U FORM\n"
        "Fe1  0.011       0.012       0.013       0.001       -0.002      0.003       \n";
    EXPECT_EQ(run(wcansnd), want);
}

TEST_F(IcsdExport, NoTemperatureFactorKind)
{
    // Kind 0 (no native file read) and no atom with temperature factors: the coordinates end
    // the file whatever the options.
    pnma();
    for (int i = 0; i < bc.inatcnt; ++i) inat[0][i].itf = -1;
    bc.expconv = 3;
    EXPECT_EQ(run(wcaos), CAOS_COORDS) << "Original: the coordinate block and one empty line";
    EXPECT_EQ(run(wretrieve), retrievehead() + RET_COORDS);
    EXPECT_EQ(run(wcansnd), CAN_COORDS);
}

TEST_F(IcsdExport, ImportedAnisotropicFactorsAreKept)
{
    // Kind 0, as after an import: the anisotropic atoms still give their U block with "Keep
    // current form" (the section is wanted for the forms the atoms have).
    pnma();
    bc.expconv = 0;
    const std::string can = run(wcansnd);
    EXPECT_NE(can.find("ANISOTROPIC TEMPERATURE FACTORS: U FORM\n"
                       "Fe1  0.011       0.012       0.013       0.001       -0.002      0.003       \n"),
              std::string::npos)
        << can;
    const std::string ret = run(wretrieve);
    EXPECT_NE(ret.find("      Fe 1    0.0110  0.0120  0.0130  0.0010 -0.0020  0.0030\n"), std::string::npos) << ret;
}

TEST_F(IcsdExport, SequenceNumbers)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    const char* const elems[] = {"Si", "O", "Si", "OH2"};
    for (const char* e : elems) addsite(e, 0, 0, 0, 0, e);
    const auto l = lines(run(wcaos));
    ASSERT_GE(l.size(), 9u);
    const std::vector<std::string> want = {" Si    1", " O     1", " Si    2", " O H2  2"};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[5 + i].substr(0, 8), want[i]) << i;
}

TEST_F(IcsdExport, OriginalRefusesWhatItsColumnsCannotHold)
{
    // The reader takes the type symbol, its number and the anisotropic values by column: a
    // wider symbol or number would read back as another atom, or shift the factors.
    struct Case { const char* elem; bool factors; const char* why; };
    const Case cases[] = {
        {"Feeee", false, "its type symbol is wider than the four columns of the atom rows"},
        {"Fee", true, "its type symbol is wider than the two columns of the anisotropic rows"},
        {"Fee", false, nullptr},   // no anisotropic rows: the atom rows hold four columns
    };
    for (const Case& c : cases) {
        deleteinp();
        c.factors ? withfactors() : pnma();
        if (!c.factors) bc.expconv = 3;
        if (!c.factors)
            for (int i = 0; i < bc.inatcnt; ++i) inat[0][i].itf = -1;
        copystr(inat[0][0].sub[0].elem, c.elem);
        sui.clear();
        const std::string out = run(wcaos);
        if (!c.why) {
            EXPECT_NE(out.find(std::string(" ") + c.elem + "   1"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(out, "(none)") << c.elem;
        ASSERT_FALSE(sui.texts().empty()) << c.elem;
        EXPECT_NE(sui.texts().back().find(c.why), std::string::npos) << sui.texts().back();
    }
    // A thousand atoms of one element: the thousandth number needs a fourth column.
    deleteinp();
    setcell(0, 50, 50, 50, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    for (int i = 0; i < 1000; ++i) addsite("Si", 14, (i % 10) / 10.0, (i / 10 % 10) / 10.0, (i / 100) / 10.0, "Si");
    sui.clear();
    EXPECT_EQ(run(wcaos), "(none)");
    ASSERT_FALSE(sui.texts().empty());
    EXPECT_NE(sui.texts().back().find("its number is wider than the three columns"), std::string::npos)
        << sui.texts().back();
}

TEST_F(IcsdExport, RetrieveOperators)
{
    struct Case {
        int symopt;
        int latcode;
        int acentric;
        std::vector<std::string> lines;
        std::vector<std::string> want;
        const char* note;
    };
    const Case cases[] = {
        {SYMOPT_CUSTOM, LAT_P, 1, {"X,Y,Z;", "X-Y,X,Z+1/6", "-Y,X-Y,Z+1/3", "-X,-Y,Z+1/2;", "-X+Y,-X,Z+2/3", "Y,-X+Y,Z+5/6"},
         {" SYM  X,Y,Z", " SYM  X-Y,X,Z+0.167", " SYM  -Y,X-Y,Z+0.333", " SYM  -X,-Y,Z+0.500", " SYM  -X+Y,-X,Z+0.667",
          " SYM  Y,-X+Y,Z+0.833"},
         "fractions as decimals, semicolon dropped, commas kept (P 61)"},
        // The layout has no centring or inversion flag: the operations the lines leave
        // implied follow them (once the file read back as the two lines' group alone).
        {SYMOPT_CUSTOM, LAT_I, 0, {"X,Y,Z", "-X,-Y,Z"},
         {" SYM  X,Y,Z", " SYM  -X,-Y,Z", " SYM  0.500+X,0.500+Y,0.500+Z", " SYM  -X,-Y,-Z",
          " SYM  0.500-X,0.500-Y,0.500-Z", " SYM  0.500-X,0.500-Y,0.500+Z", " SYM  X,Y,-Z",
          " SYM  0.500+X,0.500+Y,0.500-Z"},
         "the centring and inversion of I 1 2/m 1 written out"},
        {SYMOPT_NONE, LAT_P, 1, {"X,Y,Z"}, {}, "no symmetry option: no symmetry line"},
        // Each operation once: the repeats (also a whole period apart) once filled the 192
        // lines the reader keeps before the centring came.
        {SYMOPT_CUSTOM, LAT_F, 1, {"X,Y,Z", "X,Y,Z;", "X+1,Y,Z-1", "-X,-Y,Z", "-x,-y,z"},
         {" SYM  X,Y,Z", " SYM  -X,-Y,Z", " SYM  X,0.500+Y,0.500+Z", " SYM  0.500+X,Y,0.500+Z",
          " SYM  0.500+X,0.500+Y,Z", " SYM  -X,0.500-Y,0.500+Z", " SYM  0.500-X,-Y,0.500+Z",
          " SYM  0.500-X,0.500-Y,Z"},
         "repeated lines written once, then the F centring"},
        // A translation of long numbers ran past the reader's field ("Symmetry operator too
        // long - ignored"): it is written inside the cell.
        {SYMOPT_CUSTOM, LAT_P, 1, {"X,Y,Z", "1/2+X,21474836471/2-Y,1/2+Z"},
         {" SYM  X,Y,Z", " SYM  0.500+X,0.500-Y,0.500+Z"}, "a long translation written in the cell"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 5, 5, 90, 90, 90);
        addsite("Si1", 14, 0, 0, 0, "Si");
        symm[0].latcode = c.latcode;
        symm[0].acentric = c.acentric;
        symm[0].symopt = c.symopt;
        symm[0].nsym = static_cast<int>(c.lines.size());
        for (size_t k = 0; k < c.lines.size(); ++k) copystr(symm[0].symline[k], c.lines[k].c_str());
        const auto l = lines(run(wretrieve));
        ASSERT_GE(l.size(), 4u + c.want.size()) << c.note;
        for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(l[3 + k], c.want[k]) << c.note;
        EXPECT_EQ(l[3 + c.want.size()].substr(0, 10), " PARM Atom") << c.note;
    }
}

TEST_F(IcsdExport, RetrieveRefusesPastItsReader)
{
    // 36 lines of distinct translations, centric at the origin in an F lattice: 288
    // operations, past the 192 lines the RETRIEVE reader keeps, which would cut the rest off.
    // No space group has more operations than the reader keeps; such lines (which generate
    // translations of twelfths no line lists) form none and are refused as that, with or
    // without the inversion.
    deleteinp();
    setcell(0, 5, 5, 5, 90, 90, 90);
    addsite("Si1", 14, 0, 0, 0, "Si");
    symm[0].latcode = LAT_F;
    symm[0].symopt = SYMOPT_CUSTOM;
    symm[0].nsym = 36;
    for (int k = 0; k < 36; ++k) snprintf(symm[0].symline[k], SYMLINELEN, "X,Y+%d/12,Z+%d/12", k % 6, k / 6);
    for (int acentric = 0; acentric < 2; ++acentric) {
        symm[0].acentric = acentric;
        sui.clear();
        EXPECT_EQ(run(wretrieve), "(none)");
        ASSERT_FALSE(sui.texts().empty());
        // The translations are none of the F lattice: the lines form no group, said so.
        EXPECT_NE(sui.texts().back().find("is no translation of the F lattice - nothing is written"), std::string::npos)
            << sui.texts().back();
    }
}

TEST_F(IcsdExport, Headings)
{
    struct Case { int kind; int u; int conv; int aniso; const char* retrieve; const char* cansnd; const char* note; };
    const std::string beta = std::string(" TF   Atom   ") + "\xEF\xBF\xBD(1,1)  \xEF\xBF\xBD(2,2)  \xEF\xBF\xBD(3,3)  " +
                             "\xEF\xBF\xBD(1,2)  \xEF\xBF\xBD(1,3)  \xEF\xBF\xBD(2,3)";
    const Case cases[] = {
        {3, 0, 0, 0, nullptr, "ANISOTROPIC TEMPERATURE FACTORS: BETA FORM", "kind 3 in beta, keep form"},
        {3, 0, 1, 0, " TF   Atom   U(1,1)  U(2,2)  U(3,3)  U(1,2)  U(1,3)  U(2,3)",
         "ANISOTROPIC TEMPERATURE FACTORS: U FORM", "convert mode 1 with prefer aniso U"},
        {1, 1, 3, 1, nullptr, "ANISOTROPIC TEMPERATURE FACTORS: BETA FORM", "kind 1, all to aniso, prefer beta"},
    };
    for (const Case& c : cases) {
        deleteinp();
        pnma();
        bc.intfkind = c.kind;
        bc.intfu = c.u;
        bc.expconv = c.conv;
        bc.expaniso = c.aniso;
        const std::string ret = run(wretrieve);
        const auto rh = starting(ret, " TF   Atom");
        ASSERT_EQ(rh.size(), 1u) << c.note;
        EXPECT_EQ(rh[0], c.retrieve ? std::string(c.retrieve) : beta) << c.note;
        if (!c.retrieve) {
            EXPECT_EQ(rh[0].size() + 1, 72u) << "the beta heading is 72 bytes with its line end";
        }
        EXPECT_EQ(starting(run(wcansnd), "ANISOTROPIC")[0], c.cansnd) << c.note;
    }
}

TEST_F(IcsdExport, IsotropicRowsByPreference)
{
    // Kind 3 with convert all to iso: no anisotropic block, the RVAL line, rows B or U.
    struct Case { int iso; std::vector<std::string> rows; };
    const Case cases[] = {
        // B with the decimals it needs, up to five (two made 0.947482 0.95), a blank after "B=".
        {1, {" Fe   1  B= 0.94748", " Co   1  B= 0.94748", " O    1  B=  1.20"}},
        // U with five decimals: two would keep nothing of a U such as 0.0152.
        {0, {" Fe   1  U= 0.01200", " Co   1  U= 0.01200", " O    1  U= 0.01520"}},
    };
    for (const Case& c : cases) {
        deleteinp();
        withfactors();
        bc.expconv = 2;
        bc.expiso = c.iso;
        const std::string text = run(wcaos);
        EXPECT_TRUE(starting(text, " Atom ").empty()) << "no anisotropic block";
        const auto l = lines(text);
        const size_t rval = std::find(l.begin(), l.end(), " RVAL Dummy written by Veldrix") - l.begin();
        ASSERT_LT(rval, l.size());
        EXPECT_EQ(std::vector<std::string>(l.begin() + rval + 1, l.end()), c.rows);
    }
}

}  // namespace
