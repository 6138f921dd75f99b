// The SHELX, CIF, DBWS/LHPM and RIETAN writers, line by line on structures built in code.
#include "test_export_fixture.h"

#include "files/importback.h"      // addtag
#include "framework/modelutil.h"   // deleteinp
#include "symmetry/sgrecord.h"     // dosggroup

#include <algorithm>

namespace {

void lhpm() { wlhpm(0); }
void dbws() { wlhpm(1); }

bool contains(const std::vector<std::string>& lines, const std::string& l)
{
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SHELX

TEST_F(ExportTest, ShelxLatticeNumber)
{
    struct {
        const char* hm;
        const char* latt;
    } cases[] = {
        {"P 1 21/c 1", "LATT 1"}, {"P n a 21", "LATT -1"}, {"I 2 2 2", "LATT -2"}, {"R -3 c", "LATT 3"},
        {"F m -3 m", "LATT 4"},   {"A m m 2", "LATT -5"},  {"C 1 2/c 1", "LATT 7"},
    };
    for (const auto& c : cases) {
        deleteinp();
        structure(c.hm, 6, 7, 8, 90, 90, 90);
        addsite("O1", 8, 0.1, 0.2, 0.3);
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_EQ(starting(lines, "LATT"), std::vector<std::string>{c.latt}) << c.hm;
    }
}

TEST_F(ExportTest, ShelxRefusesLabelsItsReaderTakesForInstructions)
{
    // The reader takes a line for an instruction by its first characters, without regard to
    // case, and passes over the commands the user added to its ignore list: such an atom
    // would be lost.
    struct Case {
        const char* label;
        bool refused;
    } cases[] = {
        {"Cell1", true}, {"end", true}, {"SFAC", true}, {"Titl2", true}, {"O1A", true}, {"O1", false},
        {"Ce11", false}, {"O1AB", false},
        {"Rem", true},    // its line would begin "Rem    ", a remark
        {"Rem1", false},  // "Rem1" is no remark
    };
    const int nign = bc.nshxign;
    addtag("O1A ");   // answered Yes for a line "O1A ..." it could not read
    for (const auto& c : cases) {
        deleteinp();
        structure("P 1", 6, 7, 8, 90, 90, 90);
        addsite(c.label, 8, 0.1, 0.2, 0.3);
        rui.clear();
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_EQ(lines.empty(), c.refused) << c.label;
        if (c.refused) {
            ASSERT_FALSE(rui.texts().empty()) << c.label;
            EXPECT_NE(rui.texts().back().find("is read as an instruction"), std::string::npos) << rui.texts().back();
        }
    }
    bc.nshxign = nign;
}

TEST_F(ExportTest, ShelxWritesNoCommentOrContinuationInsideALine)
{
    // The reader ends a line at "!" and joins the next line to one holding "=": a label
    // "ALPHA=" took the atom line after it along, and that atom was lost.
    deleteinp();
    structure("P 1", 6, 7, 8, 90, 90, 90);
    addsite("ALPHA=", 13, 0.1, 0.2, 0.3, "Al");
    addsite("O!1", 8, 0.3, 0.2, 0.1, "O");
    addsite("O2", 8, 0.5, 0.2, 0.1, "O");
    rui.answers.push_back(UI_NO);    // the six-character label as it is
    rui.answers.push_back(UI_YES);   // the SFAC line
    const auto lines = run(wshelx);
    EXPECT_EQ(starting(lines, "ALPHA_   1 ").size(), 1u);
    EXPECT_EQ(starting(lines, "O_1      2 ").size(), 1u);
    EXPECT_EQ(starting(lines, "O2       2 ").size(), 1u);
    // A type symbol holding one of them is no SFAC name the reader could take.
    for (const char* el : {"Zz=", "Zz!"}) {
        deleteinp();
        structure("P 1", 6, 7, 8, 90, 90, 90);
        addsite("O1", 8, 0.3, 0.2, 0.1, el);
        rui.clear();
        rui.answers.push_back(UI_YES);
        EXPECT_TRUE(run(wshelx).empty()) << el;
        ASSERT_FALSE(rui.texts().empty()) << el;
        EXPECT_NE(rui.texts().back().find(std::string("the type symbol \"") + el + "\" holds"), std::string::npos)
            << rui.texts().back();
    }
}

TEST_F(ExportTest, ShelxRefusesOccupanciesItsReaderTakesForOtherValues)
{
    // The reader takes a value past 8 as fixed (10 off, below 17) or as a free variable: an
    // occupancy of 90, written "90.00000", read back as 0.
    struct Case { double sof; bool refused; };
    const Case cases[] = {{90, true}, {9, true}, {7.5, false}, {0.5, false}, {1, false}};
    for (const Case& c : cases) {
        deleteinp();
        structure("P 1", 6, 7, 8, 90, 90, 90);
        addsite("O1", 8, 0.1, 0.2, 0.3, "O").sub[0].sof = c.sof;
        rui.clear();
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_EQ(lines.empty(), c.refused) << c.sof;
        if (c.refused) {
            ASSERT_FALSE(rui.texts().empty()) << c.sof;
            EXPECT_NE(rui.texts().back().find("cannot be given in the SHELX file"), std::string::npos)
                << rui.texts().back();
        }
    }
}

TEST_F(ExportTest, ShelxRefusesFactorsItsReaderTakesForOtherValues)
{
    // Past 8 a value is fixed or a free variable, an isotropic U from -5 to -0.5 rides on the
    // atom before, and an atom with U22 written as 0 is isotropic.
    struct Case { bool aniso; std::vector<double> u; const char* why; };
    const Case cases[] = {
        {false, {9.0}, "a value past 8"},
        {false, {-1.2}, "riding on the atom before"},
        {false, {0.05}, nullptr},
        {true, {0.01, 0.0, 0.02, 0, 0, 0}, "U22 of 0"},
        {true, {0.01, 12.0, 0.02, 0, 0, 0}, "a value past 8"},
        {true, {0.01, 0.015, 0.02, 0.001, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        deleteinp();
        structure("P 1", 6, 7, 8, 90, 90, 90);
        _atrec& a = addsite("O1", 8, 0.1, 0.2, 0.3, "O");
        if (c.aniso) setaniso(a, 8, {c.u[0], c.u[1], c.u[2], c.u[3], c.u[4], c.u[5]});
        else setiso(a, 10, c.u[0]);
        bc.intfkind = 3;
        bc.expconv = 0;
        rui.clear();
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_EQ(lines.empty(), c.why != nullptr) << c.u[0] << " " << c.u[1];
        if (c.why) {
            ASSERT_FALSE(rui.texts().empty());
            EXPECT_NE(rui.texts().back().find(c.why), std::string::npos) << rui.texts().back();
        }
    }
}

TEST_F(ExportTest, ShelxLines)
{
    structure("P 1 21/c 1", 5, 6, 7, 90, 100, 90);
    copystr(bc.title, "Silicate\nsecond line");
    _atrec& si = addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
    setaniso(si, 8, {0.011, 0.022, 0.033, 0.012, 0.013, 0.023});
    _atrec& o = addsite("O1", 8, 0, 0, 0, "O");
    setiso(o, 10, 0.02);
    _atrec& m = addsite("M1", 14, 0.25, 0.1, 0.4, "Si");
    addoccupant(m, "O2", "O", 0.25);
    m.sub[0].sof = 0.75;
    setiso(m, 10, 0.015);
    _atrec& n = addsite("  ", 7, 0.5, 0.5, 0.5, "N");   // blank label, no temperature factor
    copystr(n.sub[0].label, "  ");
    bc.intfkind = 3;
    bc.expconv = 0;
    rui.answers.push_back(UI_YES);
    const auto lines = run(wshelx);
    const std::vector<std::string> want = {
        "TITL Silicate",
        "CELL 1.0 5.000000 6.000000 7.000000 90.000000 100.000000 90.000000",
        "LATT 1",
        "SYMM  -X,1/2+Y,1/2-Z",
    };
    ASSERT_GE(lines.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i].substr(0, want[i].size()), want[i]);
    EXPECT_EQ(starting(lines, "SFAC"), std::vector<std::string>{"SFAC  Si O N"}) << "distinct symbols in file order";
    EXPECT_EQ(inat[0][0].sub[0].iscat, 1);
    EXPECT_EQ(inat[0][1].sub[0].iscat, 2);
    EXPECT_EQ(inat[0][2].sub[0].iscat, 1);
    EXPECT_EQ(inat[0][2].sub[1].iscat, 2);
    EXPECT_EQ(inat[0][3].sub[0].iscat, 3);
    // Anisotropic U in the order 11 22 33 23 13 12, the last four on a continuation line; the
    // isotropic site stays isotropic; occupancies scaled by npos / M, a full site fixed (10 added).
    EXPECT_TRUE(contains(lines, "Si1      1 0.100000 0.200000 0.300000 11.00000 0.011000 0.022000 ="));
    EXPECT_TRUE(contains(lines, "    0.033000 0.023000 0.013000 0.012000"));
    EXPECT_TRUE(contains(lines, "O1       2 0.000000 0.000000 0.000000 10.50000 0.020000")) << "2 of 4 positions";
    EXPECT_TRUE(contains(lines, "M1       1 0.250000 0.100000 0.400000 0.75000 0.015000"));
    EXPECT_TRUE(contains(lines, "O2       2 0.250000 0.100000 0.400000 0.25000 0.015000"));
    EXPECT_TRUE(contains(lines, "*        3 0.500000 0.500000 0.500000 10.50000")) << "no factors without temperature factors";
    EXPECT_EQ(lines.back(), "END") << "the reader's end of the instructions";
    for (const auto& l : lines) EXPECT_LE(l.size(), 80u) << l;
}

TEST_F(ExportTest, ShelxTemperatureFactorChoice)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    _atrec& a = addsite("C1", 6, 0.1, 0.2, 0.3, "C");
    setiso(a, 10, 0.025);
    const std::string head = "C1       0 0.100000 0.200000 0.300000 11.00000";
    struct {
        int kind, marker, mode;
        const char* tail;
        const char* note;
    } cases[] = {
        {0, 0, 0, " 0.025000", "kind 0 (an imported structure): the atom's own factor"},
        {3, 1, 0, " 0.025000", "marker 1: isotropic"},
        {3, 1, 3, " 0.025000 0.025000 =", "marker 1, all to aniso"},
        {3, 0, 0, " 0.025000", "unmarked isotropic atom, keep current form: isotropic"},
        {3, 0, 1, " 0.025000", "unmarked isotropic atom, iso to iso"},
        {0, 0, 3, " 0.025000 0.025000 =", "unmarked, all to aniso"},
        {3, 0, 2, " 0.025000", "unmarked, all to iso"},
    };
    for (const auto& c : cases) {
        bc.intfkind = c.kind;
        inat[0][0].tfflag = c.marker;
        bc.expconv = c.mode;
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_TRUE(starting(lines, "SFAC").empty());
        EXPECT_EQ(starting(lines, "C1"), std::vector<std::string>{head + c.tail}) << c.note;
    }
    EXPECT_TRUE(starting(run(wshelx), "SYMM").empty()) << "P 1: the identity is never written";
}

TEST_F(ExportTest, ShelxCardsAndOccupanciesCountEachOperationOnce)
{
    // Operator lines that hold the centring and the inversion (a CIF that lists every
    // operation) are neither counted twice in M nor written as cards that LATT generates.
    struct {
        const char* hm;
        bool complete;   // false: every operation of the group as a line
        const char* latt;
        size_t cards;
        double x, y, z, occ;
        const char* note;
    } cases[] = {
        {"F m -3 m", false, "LATT 4", 23, 0, 0, 0, 1.0 / 48, "192 lines: Na at 4a of 192"},
        {"F m -3 m", true, "LATT 4", 23, 0, 0, 0, 1.0 / 48, "the reduced lines give the same"},
        {"C 1 2/c 1", false, "LATT 7", 1, 0, 0.1, 0.25, 0.5, "8 lines: 4e of 8"},
        {"P n a 21", true, "LATT -1", 3, 0.1, 0.2, 0.3, 1.0, "acentric P"},
        {"I 41/a m d", false, "LATT 2", 7, 0, 0, 0, 0.25, "origin choice 2: inversion at the origin, 8c of 32"},
    };
    for (const auto& c : cases) {
        deleteinp();
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, c.hm)) << c.hm;
        if (!c.complete) {
            bc.irec = 0;
            ASSERT_EQ(dosggroup(c.hm, 0, 0, false), 0) << c.hm;
            symm[0].matok = 0;
        }
        addsite("Na1", 11, c.x, c.y, c.z, "Na");
        rui.answers.push_back(UI_NO);
        const auto lines = run(wshelx);
        EXPECT_EQ(starting(lines, "LATT"), std::vector<std::string>{c.latt}) << c.note;
        EXPECT_EQ(starting(lines, "SYMM").size(), c.cards) << c.note;
        const auto na = starting(lines, "Na1");
        ASSERT_EQ(na.size(), 1u) << c.note;
        double v[5];
        ASSERT_EQ(sscanf(na[0].c_str(), "Na1 %*d %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]), 4) << na[0];
        EXPECT_NEAR(v[3], 10.0 + c.occ, 1e-8) << c.note << ": a full site, fixed";
    }
}

TEST_F(ExportTest, ShelxSfacNamesAreElementSymbols)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    const char* const types[] = {"O2-", "Sr2+", "B+3", "O-2", "Co3+"};
    for (const char* t : types) addsite(t, 0, 0.1, 0.2, 0.3, t);
    rui.answers.push_back(UI_YES);
    const auto lines = run(wshelx);
    EXPECT_EQ(starting(lines, "SFAC"), std::vector<std::string>{"SFAC  O Sr B Co"});
    EXPECT_EQ(inat[0][3].sub[0].iscat, 1) << "O-2 shares the scattering number of O2-";
}

TEST_F(ExportTest, ShelxCoordinatesFarFromTheCell)
{
    // SHELX reads a coordinate far from the cell as a fixed value or a free-variable reference.
    // Beyond +-4 (where the strictest reader starts) it is written reduced into the cell along a
    // periodic axis, and refused along another.
    structure("P 1", 5, 5, 5, 90, 90, 90);
    addsite("O1", 8, -9.009, 17.5, 0.25, "O");
    rui.answers.push_back(UI_NO);
    EXPECT_EQ(starting(run(wshelx), "O1       0 0.991000 0.500000 0.250000 ").size(), 1u);
    symm[0].nonper[0] = 1;
    rui.clear();
    rui.answers.push_back(UI_NO);
    EXPECT_TRUE(run(wshelx).empty()) << "nothing written";
    const auto texts = rui.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Atom O1: coordinate x = -9.009 cannot be written to a SHELX file (beyond +-4 it is read as "
                        "a fixed value or a free variable)"),
              texts.end())
        << ::testing::PrintToString(texts);
}

// ---------------------------------------------------------------------------------------
// CIF

TEST_F(ExportTest, CifBlock)
{
    structure("P 1 21/c 1", 5, 6, 7, 90, 100, 90);
    _atrec& si = addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
    setaniso(si, 8, {0.011, 0.022, 0.033, 0.012, 0.013, 0.023});
    _atrec& m = addsite("M1", 26, 0.25, 0.1, 0.4, "Fe");
    m.sub[0].sof = 0.6;
    addoccupant(m, "Mn 1", "Mn", 0.4);   // a blank inside a label
    setiso(m, 10, 0.02);
    const _symm before = symm[0];
    copystr(bc.title, "");
    bc.intfkind = 2;
    bc.expconv = 0;
    const auto lines = run(wcif);
    const std::vector<std::string> head = {
        "data_Untitled",
        "_symmetry_cell_setting     monoclinic",
        "_symmetry_space_group_name_H-M   'P 1 21/c 1'",
        "_symmetry_space_group_name_Hall   '-P 2ybc'",
        "_symmetry_Int_Tables_number   14",
        "loop_",
        "  _symmetry_equiv_pos_as_xyz",
    };
    ASSERT_GT(lines.size(), head.size());
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]);
    EXPECT_EQ(starting(lines, "    ").size(), 4u + 3u + 1u)
        << "four operations, three atom rows, a tensor row for the anisotropic atom only";
    EXPECT_TRUE(contains(lines, "_cell_angle_beta    100.000000"));
    EXPECT_TRUE(contains(lines, "    Si1      0.100000   0.200000   0.300000  0.021  1.000 Si")) << "U equivalent";
    EXPECT_TRUE(contains(lines, "    M1       0.250000   0.100000   0.400000  0.020  0.600 Fe")) << "occupancy not scaled";
    EXPECT_TRUE(contains(lines, "    'Mn 1'   0.250000   0.100000   0.400000  0.020  0.400 Mn")) << "quoted, one value";
    EXPECT_TRUE(contains(lines, "     Si1    0.011000 0.022000 0.033000 0.012000 0.013000 0.023000"));
    // The record is as it was before the export.
    EXPECT_EQ(symm[0].nsym, before.nsym);
    for (int k = 0; k < before.nsym; ++k) EXPECT_STREQ(symm[0].symline[k], before.symline[k]);
    EXPECT_STREQ(symm[0].hmsym, before.hmsym);
    EXPECT_TRUE(rui.texts().empty());
}

TEST_F(ExportTest, CifNamesSettingsAndFormats)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    addsite("O1", 8, 0.5, 0.25, 0.125, "O");
    struct {
        const char* title;
        int axsys, rhombax, ndec;
        const char* block;
        const char* setting;
        const char* row;
    } cases[] = {
        {"", 1, 0, 6, "data_Untitled", "triclinic", "    O1       0.500000   0.250000   0.125000      ?  1.000 O"},
        {"My phase", 4, 1, 4, "data_My_phase", "rhombohedral", "    O1       0.5000   0.2500   0.1250      ?  1.000 O"},
        // A setting saved with more decimals than a double carries gives its 15.
        {"x", 1, 0, 50, "data_x", "triclinic",
         "    O1       0.500000000000000   0.250000000000000   0.125000000000000      ?  1.000 O"},
        {"   ", 4, 0, 6, "data_Untitled", "trigonal", nullptr},
        {"x", 5, 0, 6, "data_x", "tetragonal", nullptr},
        {"x", 8, 0, 6, "data_x", "cubic", nullptr},
    };
    bc.intfkind = 2;
    for (const auto& c : cases) {
        copystr(bc.title, c.title);
        symm[0].axsys = c.axsys;
        symm[0].rhombax = c.rhombax;
        bc.ndec = c.ndec;
        const auto lines = run(wcif);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.block);
        EXPECT_EQ(lines[1], std::string("_symmetry_cell_setting     ") + c.setting);
        if (c.row) {
            EXPECT_TRUE(contains(lines, c.row)) << c.ndec;
        }
        EXPECT_FALSE(contains(lines, "  _atom_site_aniso_label")) << "no loop without a row (O1 has no factors)";
    }
}

TEST_F(ExportTest, CifAnisotropicLoop)
{
    structure("P 1", 5, 5, 5, 90, 90, 90);
    _atrec& a = addsite("O1", 8, 0.5, 0.25, 0.125, "O");
    setiso(a, 10, 0.01);
    addsite("H1", 1, 0.1, 0.1, 0.1, "H");   // no temperature factor: no tensor row
    // An isotropic atom gets a tensor row only when all are converted to anisotropic; an
    // anisotropic one keeps its row unless all are converted to isotropic, also in an imported
    // structure (global kind 0).
    struct {
        int kind, mode, itf;
        bool loop;
    } cases[] = {
        {0, 0, 10, false}, {0, 2, 10, false}, {0, 3, 10, true}, {2, 0, 10, false}, {2, 1, 10, false},
        {2, 2, 10, false}, {0, 0, 8, true}, {0, 1, 8, true}, {0, 2, 8, false}, {2, 0, 8, true},
    };
    for (const auto& c : cases) {
        bc.intfkind = c.kind;
        bc.expconv = c.mode;
        inat[0][0].itf = c.itf;
        for (int k = 0; k < 6; ++k) inat[0][0].taniso[k] = k < 3 ? 0.01 : 0.001;
        const auto lines = run(wcif);
        EXPECT_EQ(contains(lines, "  _atom_site_aniso_label"), c.loop) << c.kind << " " << c.mode;
        EXPECT_EQ(starting(lines, "     O1 ").size(), c.loop ? 1u : 0u);
        EXPECT_TRUE(starting(lines, "     H1 ").empty());
    }
}

TEST_F(ExportTest, CifOfCustomOperators)
{
    // Lines of C 1 2/c 1 under a placeholder the engine cannot read.
    setcell(0, 9, 8, 7, 90, 110, 90);
    _symm& s = symm[0];
    copystr(s.hmsym, "SHELX");
    s.symsrc = 0;
    s.nsym = 2;
    copystr(s.symline[0], "X,Y,Z;");
    copystr(s.symline[1], "-X,Y,1/2-Z;");
    s.latcode = LAT_C;
    s.acentric = 0;
    s.symopt = SYMOPT_CUSTOM;
    addsite("Ca1", 20, 0, 0.3, 0.25, "Ca");
    const auto lines = run(wcif);
    const std::vector<std::string> rows = {
        "    x,y,z ", "    -x,y,1/2-z ", "    1/2+x,1/2+y,z", "    -x,-y,-z",
        "    1/2-x,1/2-y,-z", "    1/2-x,1/2+y,1/2-z", "    x,-y,1/2+z", "    1/2+x,1/2-y,1/2+z",
    };
    auto it = std::find(lines.begin(), lines.end(), "  _symmetry_equiv_pos_as_xyz");
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(std::vector<std::string>(it + 1, it + 1 + rows.size()), rows)
        << "own lines as written, then the centring and inversion they leave implied";
    // The symbols are those of the group the lines form, not the placeholder.
    EXPECT_TRUE(contains(lines, "_symmetry_space_group_name_H-M   'C 1 2/c 1'"));
    EXPECT_TRUE(contains(lines, "_symmetry_space_group_name_Hall   '-C 2yc'"));
    EXPECT_TRUE(contains(lines, "_symmetry_Int_Tables_number   15"));
    EXPECT_TRUE(rui.texts().empty()) << rui.texts()[0];
    EXPECT_EQ(symm[0].nsym, 2) << "the record keeps its own lines";
    EXPECT_STREQ(symm[0].symline[1], "-X,Y,1/2-Z;");
    EXPECT_STREQ(symm[0].hmsym, "SHELX");
}

TEST_F(ExportTest, CifListsEachOperationOnceAndNoMoreThanItsReaderKeeps)
{
    // The identity listed three times (once a period off) in an F lattice: one row each for
    // the identity and the three centrings.
    setcell(0, 5, 5, 5, 90, 90, 90);
    _symm& s = symm[0];
    s.nsym = 3;
    copystr(s.symline[0], "X,Y,Z;");
    copystr(s.symline[1], "X,Y,Z;");
    copystr(s.symline[2], "X+1,Y,Z;");
    s.latcode = LAT_F;
    s.acentric = 1;
    s.symopt = SYMOPT_CUSTOM;
    addsite("Cu1", 29, 0, 0, 0, "Cu");
    auto lines = run(wcif);
    auto it = std::find(lines.begin(), lines.end(), "  _symmetry_equiv_pos_as_xyz");
    ASSERT_NE(it, lines.end());
    const std::vector<std::string> rows = {"    x,y,z ", "    x,1/2+y,1/2+z", "    1/2+x,y,1/2+z", "    1/2+x,1/2+y,z",
                                           "_cell_length_a      5.000000"};
    EXPECT_EQ(std::vector<std::string>(it + 1, it + 1 + rows.size()), rows);
    // 36 distinct translations, centric, F: 288 operations, past the 192 lines a reader keeps;
    // they are translations of no vector of the F lattice, so they form no group, and are
    // refused as that.
    s.nsym = 36;
    s.acentric = 0;
    for (int k = 0; k < 36; ++k) snprintf(s.symline[k], SYMLINELEN, "X,Y+%d/12,Z+%d/12", k % 6, k / 6);
    rui.clear();
    lines = run(wcif);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  _symmetry_equiv_pos_as_xyz") == lines.end());
    ASSERT_FALSE(rui.texts().empty());
    EXPECT_NE(rui.texts().back().find("is no translation of the F lattice - nothing is written"), std::string::npos)
        << rui.texts().back();
}

TEST_F(ExportTest, CifOfOperatorsInANonDefaultSetting)
{
    // The file's own lines of origin choice 1 under the bare symbol, whose table setting is
    // origin choice 2: the lines, and the symbol that names them, are written.
    struct Case {
        const char* hm;
        std::vector<const char*> lines;
        int latcode, acentric;
        const char* symbol;
        const char* number;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"P n n n",
         {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "1/2-x,1/2-y,1/2-z", "1/2+x,1/2+y,1/2-z", "1/2+x,1/2-y,1/2+z",
          "1/2-x,1/2+y,1/2+z"},
         LAT_P, 1, "'P n n n:1'", "48",
         {"    x,y,z", "    -x,-y,z", "    -x,y,-z", "    x,-y,-z", "    1/2-x,1/2-y,1/2-z", "    1/2+x,1/2+y,1/2-z",
          "    1/2+x,1/2-y,1/2+z", "    1/2-x,1/2+y,1/2+z"}},
        {"P 21/c", {"x,y,z", "-x,1/2+y,1/2-z"}, LAT_P, 0, "'P 1 21/c 1'", "14",
         {"    x,y,z", "    -x,1/2+y,1/2-z", "    -x,-y,-z", "    x,1/2-y,1/2+z"}},
        // Lines of a group in no setting of the tables (a two-fold along [110] of a primitive
        // cell, C 1 2 1 on the diagonals): no symbol names them, their type number does.
        {"P 21/c", {"x,y,z", "y,x,-z"}, LAT_P, 1, "?", "5", {"    x,y,z", "    y,x,-z"}},
        {"P 21/c", {"X,Y,Z", "-X, 0.5+Y, 0.5-Z"}, LAT_P, 0, "'P 1 21/c 1'", "14",
         {"    x,y,z", "    -x,1/2+y,1/2-z", "    -x,-y,-z", "    x,1/2-y,1/2+z"}},
    };
    for (const Case& c : cases) {
        setcell(0, 6, 7, 8, 90, 90, 90);
        _symm& s = symm[0];
        copystr(s.hmsym, c.hm);
        s.sgnum = 0;
        s.nsym = 0;
        for (const char* l : c.lines) copystr(s.symline[s.nsym++], l);
        s.latcode = c.latcode;
        s.acentric = c.acentric;
        s.symopt = SYMOPT_CUSTOM;
        bc.inatcnt = 0;
        addsite("Cu1", 29, 0.1, 0.2, 0.3, "Cu");
        const auto lines = run(wcif);
        EXPECT_TRUE(contains(lines, std::string("_symmetry_space_group_name_H-M   ") + c.symbol)) << c.hm;
        std::string whole;
        for (const std::string& l : lines) whole += l + "\n";
        EXPECT_TRUE(contains(lines, std::string("_symmetry_Int_Tables_number   ") + c.number)) << c.hm << "\n" << whole;
        auto it = std::find(lines.begin(), lines.end(), "  _symmetry_equiv_pos_as_xyz");
        ASSERT_NE(it, lines.end());
        EXPECT_EQ(std::vector<std::string>(it + 1, it + 1 + c.rows.size()), c.rows) << c.hm;
        EXPECT_EQ(it[1 + c.rows.size()].compare(0, 4, "_cel"), 0) << c.hm << ": no further row";
    }
}

TEST_F(ExportTest, CifWritesNoEmptyLoopAndNoZeroNumber)
{
    // A record with neither lines nor a symbol the engine reads, and no atoms.
    setcell(0, 5, 5, 5, 90, 90, 90);
    _symm& s = symm[0];
    s.hmsym[0] = '\0';
    s.hallsym[0] = '\0';
    s.sgnum = 0;
    s.nsym = 0;
    s.symsrc = 0;
    s.symopt = SYMOPT_NONE;
    bc.inatcnt = 0;
    const auto lines = run(wcif);
    EXPECT_TRUE(contains(lines, "_symmetry_space_group_name_H-M   ?"));
    EXPECT_TRUE(contains(lines, "_symmetry_Int_Tables_number   ?"));
    auto it = std::find(lines.begin(), lines.end(), "  _symmetry_equiv_pos_as_xyz");
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(it[1], "    x,y,z") << "every structure has the identity";
    EXPECT_FALSE(contains(lines, "  _atom_site_label")) << "no atom-site loop without a row";
    size_t loops = 0;
    for (const auto& l : lines) loops += l == "loop_";
    EXPECT_EQ(loops, 1u);
}

// ---------------------------------------------------------------------------------------
// DBWS and LHPM

TEST_F(ExportTest, LhpmAndDbwsAtomBlocks)
{
    structure("P m -3 m", 5, 5, 5, 90, 90, 90);
    copystr(bc.title, "Perovskite");
    _atrec& a = addsite("Ba12", 56, 0, 0, 0, "Ba");
    setiso(a, 6, 1.0);
    addoccupant(a, "Sr123", "Sr", 0.5);
    a.sub[0].sof = 0.5;
    const std::vector<std::string> lhead = {
        "LHPM dummy file produced by VELDRIX", "   0   0   1", "", "", "", "", "", "", "", "Perovskite", "   2", "P m -3 m",
    };
    bc.expconv = 0;
    auto l = run(lhpm);
    // Head, two entries of two lines, trailer and cell, then the blank lines the reader walks:
    // 11.81, 11.91, two per entry and five for the phase.
    ASSERT_EQ(l.size(), lhead.size() + 4 + 3 + 2 + 2 * 2 + 5);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + lhead.size()), lhead);
    // The occupancy relative to the general position: 0.5 on a site of 1 of 48 positions.
    EXPECT_EQ(l[12], "Ba12Ba           0.00000 0.00000 0.00000 1.000000.010417");
    EXPECT_EQ(l[13], "     0.0     0.0     0.0     0.0     0.0     0.0     ") << "no beta unless asked";
    EXPECT_EQ(l[14], "Sr12Sr           0.00000 0.00000 0.00000 1.000000.010417") << "four label characters";
    EXPECT_EQ(l[16], "1.0");
    EXPECT_EQ(l[17], "1.0");
    EXPECT_EQ(l[18], "       5       5       5      90      90      90");

    bc.expconv = 3;   // B 1.0 in a = 5: beta11 = B a*^2 / 4 = 0.01
    bc.expsingle = 1;
    const auto d = run(dbws);
    EXPECT_EQ(d[0], "DBWS dummy file produced by VELDRIX");
    EXPECT_EQ(d[10], "   1") << "one entry per atom with multiple occupancies removed";
    EXPECT_EQ(d[12], "Ba12    0 Ba     0.00000 0.00000 0.00000 1.000000.010417");
    EXPECT_EQ(d[13], "                     0.0     0.0     0.0     0.0     0.0");
    EXPECT_EQ(d[14], "0.01000 0.01000 0.01000 0.00000 0.00000 0.00000 ");
    EXPECT_EQ(d[15], "     0.0     0.0     0.0     0.0     0.0     0.0 ");
    EXPECT_EQ(std::vector<std::string>(d.begin() + 16, d.end()),
              (std::vector<std::string>{"1.0", "0.0", "1.0", "0.0", "       5       5       5      90      90      90", "",
                                        "", "", "", "", "", "", "", ""}))
        << "the cell, then blank lines 11.72 to 11.96";
}

// ---------------------------------------------------------------------------------------
// RIETAN

TEST_F(ExportTest, RietanSymmetryCards)
{
    struct {
        const char* hm;
        std::vector<std::string> cards;
        const char* note;
    } cases[] = {
        {"P 1", {"   1.000000 1 0   1.000000 2 0   1.000000 3 0"}, "the identity once, shifted by 1"},
        {"P -1",
         {"   1.000000 1 0   1.000000 2 0   1.000000 3 0", "   0.000000-1 0   0.000000-2 0   0.000000-3 0",
          "   1.000000-1 0   1.000000-2 0   1.000000-3 0"},
         "the inversion of a structure centric at the origin"},
        {"P 3",
         {"   1.000000 1 0   1.000000 2 0   1.000000 3 0", "   0.000000-2 0   0.000000 1-2   0.000000 3 0",
          "   1.000000-2 0   1.000000 1-2   1.000000 3 0", "   0.000000-1 2   0.000000-1 0   0.000000 3 0",
          "   1.000000-1 2   1.000000-1 0   1.000000 3 0"},
         "hexagonal rows: -x+y gives -1 2"},
    };
    for (const auto& c : cases) {
        deleteinp();
        structure(c.hm, 5, 5, 6, 90, 90, 120);
        addsite("O1", 8, 0.1, 0.2, 0.3);
        const auto lines = run(wrietan);
        auto it = std::find(lines.begin(), lines.end(), "  0.0");
        ASSERT_NE(it, lines.end()) << c.hm;
        EXPECT_EQ(std::vector<std::string>(it + 1, lines.end()), [&] {
            auto v = c.cards;
            v.push_back("ENDSYM");
            return v;
        }()) << c.note;
    }

    // -x, 1/2+y, 1/2-z with the sign -1: translations -1/2 become 0.5 and 1.5.
    deleteinp();
    structure("P 1 21/c 1", 5, 6, 7, 90, 100, 90);
    addsite("O1", 8, 0.1, 0.2, 0.3);
    const auto lines = run(wrietan);
    EXPECT_TRUE(contains(lines, "   0.000000 1 0   0.500000-2 0   0.500000 3 0"));
    EXPECT_TRUE(contains(lines, "   1.000000 1 0   1.500000-2 0   1.500000 3 0"));
}

TEST_F(ExportTest, RietanWritesEachOperationOnce)
{
    auto cards = [this] {
        const auto lines = run(wrietan);
        auto it = std::find(lines.begin(), lines.end(), "  0.0");
        auto end = std::find(lines.begin(), lines.end(), "ENDSYM");
        return it == lines.end() || end == lines.end() ? -1 : static_cast<int>(end - it - 1);
    };
    struct {
        const char* hm;
        bool complete;
        int nops;
        const char* note;
    } cases[] = {
        {"F m -3 m", true, 192, "48 lines with centring and inversion added"},
        {"F m -3 m", false, 192, "192 lines that hold the centring: not multiplied again"},
    };
    for (const auto& c : cases) {
        deleteinp();
        structure(c.hm, 5.64, 5.64, 5.64, 90, 90, 90);
        if (!c.complete) {
            bc.irec = 0;
            ASSERT_EQ(dosggroup(c.hm, 0, 0, false), 0);
            symm[0].matok = 0;
        }
        addsite("Na1", 11, 0, 0, 0, "Na");
        EXPECT_EQ(cards(), 2 * c.nops - 1) << c.note << ": each operation once, the identity with one line";
    }
    // No operator lines at all: P 1, the identity alone, whatever the centre flag says.
    deleteinp();
    setcell(0, 5, 5, 5, 90, 90, 90);
    symm[0].latcode = LAT_P;
    symm[0].acentric = 0;
    addsite("Na1", 11, 0.1, 0.2, 0.3, "Na");
    EXPECT_EQ(cards(), 1);
}

TEST_F(ExportTest, RietanAtoms)
{
    structure("P 1 21/c 1", 5, 6, 7, 90, 100, 90);
    copystr(bc.title, "Rietan test");
    _atrec& a = addsite("O1", 8, 0, 0, 0, "O");   // 2 of 4 positions
    setiso(a, 6, 0.8);
    a.sub[0].sof = 0.5;
    _atrec& b = addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
    setaniso(b, 8, {0.011, 0.022, 0.033, 0.012, 0.013, 0.023});
    b.tfflag = 2;
    for (int i = 0; i < 5; ++i) addsite("C", 6, 0.05 * i, 0.1, 0.2);   // no temperature factors
    // The occupancy is the site's own (the reader takes it so), not scaled by npos / M; each
    // atom in its own form (five numbers with B, ten with U) unless all are converted.
    struct {
        int mode;
        const char* o1;
        const char* si1;
        size_t o1nums, si1nums;
    } cases[] = {
        {0, "O1                   0.5             0             0             0           0.8",
         "Si1                    1           0.1           0.2           0.3         0.011         0.022         0.033         0.012         0.013         0.023",
         5, 10},
        {2, "O1                   0.5             0             0             0           0.8",
         "Si1                    1           0.1           0.2           0.3", 5, 5},
        {3, "O1                   0.5             0             0             0     0.0101321     0.0101321     0.0101321",
         "Si1                    1           0.1           0.2           0.3         0.011", 10, 10},
    };
    auto numbers = [](const std::string& l) {
        std::istringstream in(l.substr(9));
        size_t n = 0;
        for (double v; in >> v;) ++n;
        return n;
    };
    for (const auto& c : cases) {
        bc.expconv = c.mode;
        const auto lines = run(wrietan);
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
                  (std::vector<std::string>{"Rietan test", "    0", "ENDCON1", "   70"}));
        EXPECT_EQ(lines[4].substr(0, strlen(c.o1)), c.o1) << c.mode;
        EXPECT_EQ(numbers(lines[4]), c.o1nums) << c.mode;
        EXPECT_EQ(lines[5].substr(0, strlen(c.si1)), c.si1) << c.mode;
        EXPECT_EQ(numbers(lines[5]), c.si1nums) << c.mode;
        EXPECT_EQ(numbers(lines[6]), 4u) << "no factors: the four numbers the reader takes for none, no B of 1.0";
    }
}
