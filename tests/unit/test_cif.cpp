// CIF and mmCIF import: data blocks and the chooser, items, loops and their values, disorder
// groups, CSD labels, Cartesian blocks and the matrix question, and files that are no CIF.
#include "test_readers_fixture.h"
#include "files/readcif.h"
#include "symmetry/sgnametab.h"   // TabSgName

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

class Cif : public DirectReaderTest {
protected:
    void SetUp() override
    {
        DirectReaderTest::SetUp();
        for (double& v : bc.xmat) v = 0.0;
        for (double& v : bc.trns) v = 0.0;
    }

    // Imports text as the command line does: the file is open, no dialogs.
    int import(const std::string& text) { return importwith(readcif, text, "in.cif"); }

    const _atrec* atom(const char* label) const
    {
        for (int i = 0; i < bc.inatcnt; ++i)
            if (strcmp(inat[0][i].label, label) == 0) return &inat[0][i];
        return nullptr;
    }
};

const char* const cellP1 =
    "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";

std::string block(const std::string& name, const std::string& body) { return "data_" + name + "\n" + cellP1 + body; }

const char* const siteloop =
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

// The group of a block whose symmetry is not the question (one the cell of the block fits).
const std::string p1 = "_symmetry_space_group_name_H-M 'P 2 2 2'\n";

}  // namespace

TEST_F(Cif, ChooserListsBlocksAndReadsOnlyTheChosenOne)
{
    const std::string text = block("first", std::string(siteloop) + "A1 0.1 0.1 0.1\n")
        + block("second", std::string(siteloop) + "B1 0.2 0.2 0.2\nB2 0.3 0.3 0.3\n")
        + block("third", std::string(siteloop) + "C1 0.4 0.4 0.4\n");
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(wxgen.nxdat, 3);
    EXPECT_STREQ(wxgen.xdatnam[0], "first");
    EXPECT_STREQ(wxgen.xdatnam[1], "second");
    EXPECT_STREQ(wxgen.xdatnam[2], "third");
    ASSERT_EQ(bc.inatcnt, 2);
    EXPECT_STREQ(inat[0][0].label, "B1");
    EXPECT_STREQ(inat[0][1].label, "B2");
    EXPECT_STREQ(bc.title, "second");
}

TEST_F(Cif, BlockIsFoundByPlaceNotByNamePrefix)
{
    // Choosing "ab" must not read the earlier block "abc", whose name begins with it.
    const std::string text = block("abc", std::string(siteloop) + "X1 0.1 0.1 0.1\n")
        + block("ab", std::string(siteloop) + "Y1 0.2 0.2 0.2\n");
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "Y1");
}

TEST_F(Cif, OneBlockNeedsNoChooserAndCancelImportsNothing)
{
    ASSERT_EQ(import(block("one", std::string(siteloop) + "A1 0 0 0\n")), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset");

    sui.clear();
    sui.datasets.push_back(0);
    EXPECT_EQ(import(block("a", "") + block("b", "")), 0);
    EXPECT_EQ(limpfile, nullptr);
}

TEST_F(Cif, CellItems)
{
    struct Case {
        const char* items;
        double a;
        const char* note;
    };
    const Case cases[] = {
        {"_cell_length_a 5.4(2)\n", 5.4, "uncertainty dropped"},
        {"_cell_length_a_pm 540\n", 5.4, "picometres"},
        {"_cell_length_a_nm 0.54\n", 5.4, "nanometres"},
        {"_CELL_LENGTH_A 5.4\n", 5.4, "tags compared without regard to case"},
        {"_cell.length_a 5.4\n", 5.4, "mmCIF spelling"},
        {"_cell_length_a\n5.4\n", 5.4, "value on the line after its tag"},
        {"_cell_length_a    5.4   # measured at 100 K\n", 5.4, "trailing comment"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = std::string("data_x\n") + c.items
            + "_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 100\n"
              "_cell_angle_gamma 90\n" + siteloop + "A1 0 0 0\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[4], 100.0 * DEGRAD, 1e-12) << c.note;
    }
}

TEST_F(Cif, SymbolItems)
{
    struct Case {
        const char* items;
        const char* hm;
        int sgnum;
        const char* note;
    };
    const Case cases[] = {
        {"_symmetry_space_group_name_H-M 'P 21/c'\n", "P 1 21/c 1", 14, "quoted, inner blank kept"},
        {"_symmetry_space_group_name_H-M \"P 21/c\"\n", "P 1 21/c 1", 14, "double quotes"},
        {"_symmetry_space_group_name_H-M\n;\nP 21/c\n;\n", "P 1 21/c 1", 14, "text field value"},
        {"_symmetry_Int_tables_number 14\n", "P 1 21/c 1", 14, "number alone"},
        {"_symmetry_space_group_name_Hall '-P 2ybc'\n", "P 1 21/c 1", 14, "Hall symbol"},
    };
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("x", std::string(c.items) + siteloop + "A1 0.1 0.2 0.3\n")), 1) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_EQ(std::string(symm[0].hmsym).find("P"), 0u) << c.note << ": " << symm[0].hmsym;
        EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP) << c.note;
    }
}

TEST_F(Cif, CurrentGroupTagsReadAsTheOlderOnes)
{
    // The names CIF core 2 gives the group read as the "_symmetry" names do; beside them, the
    // older name of the same kind is the one kept, and a Hall symbol still comes before an
    // H-M symbol and the number, whatever names they have.
    struct Case {
        const char* items;
        int sgnum;
        const char* note;
    };
    const Case cases[] = {
        {"_space_group_name_H-M_alt 'P 21/c'\n", 14, "H-M symbol"},
        {"_space_group_name_Hall '-P 2ybc'\n", 14, "Hall symbol"},
        {"_space_group_IT_number 14\n", 14, "number"},
        {"_space_group.name_H-M_alt 'P 21/c'\n", 14, "mmCIF spelling of the H-M symbol"},
        {"_space_group.name_Hall '-P 2ybc'\n", 14, "mmCIF spelling of the Hall symbol"},
        {"_space_group.IT_number 14\n", 14, "mmCIF spelling of the number"},
        {"_SPACE_GROUP_NAME_H-M_ALT 'P 21/c'\n", 14, "tags compared without regard to case"},
        {"_space_group_name_Hall '-P 2ybc'\n_symmetry_space_group_name_H-M 'P n m a'\n", 14,
         "a Hall symbol of the current name before an older H-M symbol"},
        {"_space_group_name_H-M_alt 'P 21/c'\n_symmetry_Int_tables_number 62\n", 14,
         "a current H-M symbol before an older number"},
        {"_symmetry_space_group_name_H-M 'P n m a'\n_space_group_name_H-M_alt 'P 21/c'\n", 62,
         "the older H-M name kept when both are given (after it)"},
        {"_space_group_name_H-M_alt 'P 21/c'\n_symmetry_space_group_name_H-M 'P n m a'\n", 62,
         "the older H-M name kept when both are given (before it)"},
        {"_symmetry_space_group_name_H-M ?\n_space_group_name_H-M_alt 'P 21/c'\n", 14,
         "an older name with no value leaves the current one"},
        {"_space_group_name_H-M_alt 'P 21/c'\n_space_group_name_H-M_alt_description 'P n m a, a text'\n", 14,
         "a longer tag is no group name"},
        {"_space_group_name_H-M_alt 'P 4/n m m (origin choice 1)'\n", 129, "an origin choice in words"},
    };
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("x", std::string(c.items) + siteloop + "A1 0.1 0.2 0.3\n")), 1) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP) << c.note;
        for (const std::string& t : sui.texts()) EXPECT_EQ(t.find("names no"), std::string::npos) << c.note << ": " << t;
    }
    // Origin choices in words build the setting they name; other words in parentheses name
    // no group. (The table's Hall symbols of acentric groups begin with a blank.)
    struct Symbol {
        const char* value;
        int sgnum;
        const char* hall;
    };
    const Symbol symbols[] = {
        {"'P 4/n m m (origin choice 2)'", 129, "-P 4a 2a"},
        {"'P 4/n m m (origin choice 1)'", 129, " P 4ab 2ab -1ab"},
        {"'F d -3 m (ORIGIN CHOICE 1)'", 227, " F 4d 2 3 -1d"},
        {"'P 4/n m m (origin choice 3)'", 1, " P 1"},
    };
    for (const Symbol& c : symbols) {
        sui.clear();
        const std::string text = block("x", std::string("_space_group_name_H-M_alt ") + c.value + "\n" + siteloop + "A1 0.1 0.2 0.3\n");
        ASSERT_EQ(import(text), 1) << c.value;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.value;
        EXPECT_STREQ(symm[0].hallsym, c.hall) << c.value;
    }
}

TEST_F(Cif, OperatorLoopsAndItems)
{
    const std::string ops =
        "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n"
        "1 x,y,z\n2 '-x,y+1/2,-z+1/2'\n3 '-x, -y, -z'\n4 \"x, -y+1/2, z+1/2\"\n";
    // With a symbol given, the lines are kept as the file lists them.
    ASSERT_EQ(import(block("ops", "_symmetry_space_group_name_H-M 'P 21/c'\n" + ops + siteloop + "A1 0.1 0.2 0.3\n")), 1);
    ASSERT_EQ(symm[0].nsym, 4);
    EXPECT_STREQ(symm[0].symline[0], "x,y,z");
    EXPECT_STREQ(symm[0].symline[1], "-x,y+1/2,-z+1/2");
    EXPECT_STREQ(symm[0].symline[2], "-x, -y, -z");
    EXPECT_STREQ(symm[0].symline[3], "x, -y+1/2, z+1/2");
    EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM);

    ASSERT_EQ(import(block("one", "_space_group_symop_operation_xyz 'x,y,z'\n" + std::string(siteloop) + "A1 0 0 0\n")), 1);
    EXPECT_EQ(symm[0].nsym, 1);
}

TEST_F(Cif, LoopValues)
{
    struct Case {
        const char* rows;
        int count;
        const char* label2;   // label of the second atom, "" when fewer
        double x2;
        const char* note;
    };
    const Case cases[] = {
        {"A1 0.1 0.1 0.1\n'B 2' 0.2 0.3 0.4\n", 2, "B 2", 0.2, "quoted label keeps its blank"},
        {"A1 0.1 0.1 0.1 B2\n0.2 0.3 0.4\n", 2, "B2", 0.2, "second row spans two lines"},
        {"A1 0.1 0.1 0.1 B2 0.2 0.3 0.4\n", 2, "B2", 0.2, "two rows on one line"},
        {"A1 0.1\n\n# between\n0.1 0.1\n", 1, "", 0, "blank and comment lines inside a row"},
        {"O5' 0.1 0.1 0.1\n\"O6'\" 0.2 0.3 0.4\n", 2, "O6'", 0.2, "primes in plain and quoted labels"},
        {"A1 0.1 0.1 0.1\nB2 0.2\n", 1, "", 0, "incomplete last row dropped"},
        {"A1 0.1 0.1 0.1 # first\nB2 0.2 0.3 0.4\n", 2, "B2", 0.2, "comment after values"},
        {"'A 1\n' 0.1 0.1 0.1\n", 1, "", 0, "quote open at the end of a line continues"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("v", std::string(siteloop) + c.rows)), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, c.count) << c.note;
        if (c.count > 1) {
            EXPECT_STREQ(inat[0][1].label, c.label2) << c.note;
            EXPECT_NEAR(inat[0][1].xyz[0], c.x2, 1e-12) << c.note;
            EXPECT_NEAR(inat[0][1].xyz[2], 0.4, 1e-12) << c.note;
        }
    }
}

TEST_F(Cif, QuotedLabelInTheMiddleKeepsColumns)
{
    const std::string loop =
        "loop_\n_atom_site_fract_x\n_atom_site_label\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "0.1 'Fe 1' 0.2 0.3\n";
    ASSERT_EQ(import(block("q", loop)), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "Fe 1");
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[1], 0.2);
    EXPECT_DOUBLE_EQ(inat[0][0].xyz[2], 0.3);
    EXPECT_EQ(inat[0][0].itype, 26);
}

TEST_F(Cif, SiteColumns)
{
    const std::string loop =
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_Wyckoff_symbol\n_atom_site_occupancy\n"
        "Fe1 Fe3+ 0.1(1) 0.2 0.3 0.02(3) 4e 0.5\n"
        "O1 O 0.4 0.5 0.6 ? . ?\n";
    ASSERT_EQ(import(block("s", loop)), 1);
    const _atrec* fe = atom("Fe1");
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->itf, 10);
    EXPECT_DOUBLE_EQ(fe->tiso, 0.02);
    EXPECT_DOUBLE_EQ(fe->xyz[0], 0.1);
    EXPECT_STREQ(fe->wyck, "4e");
    EXPECT_DOUBLE_EQ(fe->sub[0].sof, 0.5);
    EXPECT_STREQ(fe->sub[0].elem, "Fe3+");
    EXPECT_EQ(fe->itype, 26);
    const _atrec* o = atom("O1");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->itf, -1) << "an unknown U gives no temperature factor";
    EXPECT_DOUBLE_EQ(o->sub[0].sof, 1.0) << "an unknown occupancy stays 1";
}

TEST_F(Cif, BIsoWinsOverUIso)
{
    const std::string l =
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\n_atom_site_B_iso_or_equiv\nA1 0 0 0 0.01 1.5\n";
    ASSERT_EQ(import(block("b", l)), 1);
    EXPECT_EQ(inat[0][0].itf, 6);
    EXPECT_DOUBLE_EQ(inat[0][0].tiso, 1.5);
}

TEST_F(Cif, DisorderGroups)
{
    const std::string head =
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_disorder_group\n";
    struct Case {
        const char* rows;
        const char* labels;   // labels imported, blank separated
        const char* note;
    };
    const Case cases[] = {
        {"A1 0.1 0.1 0.1 .\nB1 0.2 0.2 0.2 1\nC1 0.3 0.3 0.3 2\n", "A1 B1", "group 2 dropped, . and 1 kept"},
        {"C1 0.3 0.3 0.3 2 D1 0.4 0.4 0.4 1\n", "D1", "the row after a dropped one on its line stays"},
        {"E1 0.3 0.3 0.3 -1\n", "E1", "negative groups kept"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("d", head + c.rows)), 1) << c.note;
        std::string got;
        for (int i = 0; i < bc.inatcnt; ++i) got += (i ? " " : "") + std::string(inat[0][i].label);
        EXPECT_EQ(got, c.labels) << c.note;
    }
}

TEST_F(Cif, AnisotropicRows)
{
    const std::string text = block("an", std::string(siteloop) + "Ti1 0 0 0\nOxygen1 0.3 0.3 0\n"
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
        "Ti1 0.0066(2) 0.0066(2) 0.0046 0.0002 0 0\n"
        "Oxygen1 0.01 0.02 0.03 0.004 0.005 0.006\n");
    ASSERT_EQ(import(text), 1);
    const _atrec* ti = atom("Ti1");
    ASSERT_NE(ti, nullptr);
    EXPECT_EQ(ti->itf, 8);
    EXPECT_DOUBLE_EQ(ti->taniso[0], 0.0066);
    EXPECT_DOUBLE_EQ(ti->taniso[2], 0.0046);
    EXPECT_DOUBLE_EQ(ti->taniso[3], 0.0002);
    // A label longer than the atom's field still finds its atom.
    const _atrec* o = atom("Oxygen");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->itf, 8);
    EXPECT_DOUBLE_EQ(o->taniso[5], 0.006);
    EXPECT_FALSE(sui.shown("Temperature factor atom label not identified"));
}

TEST_F(Cif, AnisotropicRowsFindTheirAtomsWhateverTheLoopOrder)
{
    const std::string aniso =
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
        "Fe1 0.011 0.012 0.013 0.001 0.002 0.003\nO2 0.021 0.022 0.023 0.004 0.005 0.006\n";
    struct Case {
        std::string body;
        const char* note;
    };
    const Case cases[] = {
        {aniso + siteloop + "Fe1 0.1 0.2 0.3\nO1 0.4 0.5 0.6\nO2 0.7 0.8 0.9\n", "tensors before the atoms"},
        {std::string(siteloop) + "Fe1 0.1 0.2 0.3\n" + aniso + siteloop + "O1 0.4 0.5 0.6\nO2 0.7 0.8 0.9\n",
         "tensors between two atom loops"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("order", c.body)), 1) << c.note;
        const _atrec* fe = atom("Fe1");
        const _atrec* o1 = atom("O1");
        const _atrec* o2 = atom("O2");
        ASSERT_TRUE(fe && o1 && o2) << c.note;
        EXPECT_EQ(fe->itf, 8) << c.note;
        EXPECT_DOUBLE_EQ(fe->taniso[0], 0.011) << c.note;
        EXPECT_DOUBLE_EQ(fe->taniso[5], 0.003) << c.note;
        EXPECT_EQ(o2->itf, 8) << c.note;
        EXPECT_DOUBLE_EQ(o2->taniso[4], 0.005) << c.note;
        EXPECT_EQ(o1->itf, -1) << c.note << ": an atom without a row keeps what it had";
        EXPECT_FALSE(sui.shown("Temperature factor atom label not identified")) << c.note;
    }
}

TEST_F(Cif, AnisotropicRowsGoByTheWholeLabelAndSharedLabelsInOrder)
{
    // Two sites labelled Fe (the second "Fe" row is the second site's), and labels that differ
    // only past the six characters an atom's label keeps.
    const std::string aniso =
        "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
        "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
        "Fe 0.011 0.011 0.011 0 0 0\nFe 0.022 0.022 0.022 0 0 0\n"
        "Ca12345a 0.033 0.033 0.033 0 0 0\nCa12345b 0.044 0.044 0.044 0 0 0\n";
    struct Case {
        const char* z;   // the z coordinate of Ca12345a
        std::vector<double> u11;   // the U11 of each atom kept, in file order; 0: none
        std::vector<std::string> texts;
        const char* note;
    };
    const std::string shared = "The label Fe is shared by 2 sites: its temperature-factor rows go to them in file order";
    const Case cases[] = {
        {"0.3", {0.011, 0.033, 0.022, 0.044}, {shared}, "every site its own row"},
        {"?", {0.011, 0.022, 0.044}, {shared, "Atom Ca12345a has no z coordinate (?) and was left out"},
         "a site left out takes its row with it, the other keeps its own"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string sites = std::string(siteloop) + "Fe 0.1 0.1 0.1\nCa12345a 0.3 0.3 " + c.z
            + "\nFe 0.2 0.2 0.2\nCa12345b 0.6 0.3 0.3\n";
        ASSERT_EQ(import(block("shared", p1 + sites + aniso)), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, static_cast<int>(c.u11.size())) << c.note;
        for (int i = 0; i < bc.inatcnt; ++i) {
            EXPECT_EQ(inat[0][i].itf, 8) << c.note << ": atom " << i;
            EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], c.u11[i]) << c.note << ": atom " << i;
        }
        EXPECT_EQ(sui.texts(), c.texts) << c.note;
    }
    // A label of one site named by two rows: the last row is the site's, as before, and no
    // label is shared.
    sui.clear();
    ASSERT_EQ(import(block("twice", p1 + siteloop + "Fe 0.1 0.1 0.1\n" + aniso)), 1);
    EXPECT_DOUBLE_EQ(inat[0][0].taniso[0], 0.022);
    EXPECT_EQ(sui.texts(), std::vector<std::string>(2, "Temperature factor atom label not identified"));
}

// The rows of a label that several sites share, said as they were given: the occupants of one
// position (joined into one site at the import's end) are one site, and a label with fewer rows
// than sites, or more, names the sites that got none and the rows left over.
TEST_F(Cif, SharedLabelRowsSayWhatWasDone)
{
    // A site row "label type x y z occupancy"; an aniso row of a label with U11 0.011, 0.022, ...
    // in file order.
    auto site = [](const char* label, const char* type, double x, double y, double z, double occ) {
        char line[128];
        snprintf(line, sizeof line, "%s %s %.4f %.4f %.4f %.2f\n", label, type, x, y, z, occ);
        return std::string(line);
    };
    auto rows = [](std::vector<std::string> labels) {
        std::string t = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                        "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
        for (size_t k = 0; k < labels.size(); ++k) {
            char line[128];
            snprintf(line, sizeof line, "%s %.3f 0.01 0.01 0 0 0\n", labels[k].c_str(), 0.011 * static_cast<double>(k + 1));
            t += line;
        }
        return t;
    };
    // n sites labelled C1 on a row of positions, each with k occupants (Fe, then Mg).
    auto many = [&](int n, int k) {
        std::string t;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < k; ++j) t += site("C1", j ? "Mg" : "Fe", 0.005 * i, 0.1, 0.1, 1.0 / k);
        return t;
    };
    const std::string mixed = site("M1", "Fe", 0.1, 0.2, 0.3, 0.6) + site("M1", "Mg", 0.1, 0.2, 0.3, 0.4);
    const std::string joined = "Duplicate atoms (multiple occupancies?) are being consolidated";
    struct Kept {
        int nsub;
        double u11;   // 0: the site has no row
    };
    struct Case {
        std::string sites;
        std::string rows;
        std::vector<Kept> kept;   // the sites after the import, in file order; none: many's
        std::vector<std::string> texts;
        const char* note;
    };
    const Case cases[] = {
        {mixed, rows({"M1"}), {{2, 0.011}}, {joined}, "one row for the two occupants of one site"},
        {mixed, rows({"M1", "M1"}), {{2, 0.011}}, {joined}, "a row for each occupant: the site keeps the first's"},
        {mixed + site("M1", "Fe", 0.5, 0.5, 0.5, 1), rows({"M1", "M1"}), {{2, 0.011}, {1, 0.022}},
         {"The label M1 is shared by 2 sites: its temperature-factor rows go to them in file order", joined},
         "a mixed site and a site of its own, a row each"},
        {site("C1", "C", 0.1, 0.1, 0.1, 1) + site("C1", "C", 0.2, 0.2, 0.2, 1), rows({"C1", "C1", "C1"}),
         {{1, 0.011}, {1, 0.033}},
         {"The label C1 is shared by 2 sites but named by 3 temperature-factor rows: the rows go to its sites in file "
          "order, the last site taking the last row; row 2 is left over"},
         "more rows than sites"},
        {many(100, 1), rows({"C1"}), {},
         {"The label C1 is shared by 100 sites but named by 1 temperature-factor row: the rows go to its sites in file "
          "order, and sites 2 to 100 of the label get no row"},
         "one row for 100 sites"},
        {many(65, 2), rows({"C1", "C1"}), {},
         {"The label C1 is shared by 65 sites but named by 2 temperature-factor rows: the rows go to its sites in file "
          "order, and sites 3 to 65 of the label get no row",
          joined},
         "many sites of two occupants each"},
        {site("Fe", "Fe", 0.1, 0.1, 0.1, 1) + "Fe Fe 0.3 0.3 ? 1\n" + site("Fe", "Fe", 0.5, 0.5, 0.5, 1),
         rows({"Fe", "Fe", "Fe"}), {{1, 0.011}, {1, 0.033}},
         {"The label Fe is shared by 3 sites: its temperature-factor rows go to them in file order",
          "Atom Fe has no z coordinate (?) and was left out"},
         "a site left out between two keeps its place, and its row goes nowhere"},
        {site("C1", "C", 0.1, 0.1, 0.1, 1) + site("O1", "O", 0.1, 0.2, 0.2, 1) + site("C1", "C", 0.3, 0.3, 0.3, 1)
             + site("O1", "O", 0.4, 0.3, 0.4, 1),
         rows({"O1", "C1", "O1", "O1"}), {{1, 0.022}, {1, 0.011}, {1, 0}, {1, 0.044}},
         {"2 labels are each shared by several sites but named by more or fewer temperature-factor rows (O1: 2 sites, "
          "3 rows, row 2 is left over; C1: 2 sites, 1 row, site 2 gets no row): the rows go to each label's sites in "
          "file order, the last site taking the last row"},
         "two labels, each said"},
        {";Ca12345a\n;\nCa 0.1 0.1 0.1 1\n" + site("Ca12345b", "Ca", 0.2, 0.2, 0.2, 1), rows({"Ca12345b", "Ca12345a"}),
         {{1, 0.022}, {1, 0.011}}, {}, "a long label in a text field, the other in the line: each finds its row"},
    };
    const std::string loop = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                             "_atom_site_fract_z\n_atom_site_occupancy\n";
    // The elements are the type symbols', so that the labels M1 and C1 bring no other note.
    wxgen.imptypesrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("shared", p1 + loop + c.sites + c.rows)), 1) << c.note;
        EXPECT_EQ(sui.texts(), c.texts) << c.note;
        std::vector<Kept> kept = c.kept;
        if (kept.empty()) {
            // The sites of many: the first ones a row each, in file order, the rest none.
            const int nrows = static_cast<int>(std::count(c.rows.begin(), c.rows.end(), '\n')) - 8;   // past loop_ and tags
            for (int i = 0; i < bc.inatcnt; ++i) kept.push_back({inat[0][0].nsub, i < nrows ? 0.011 * (i + 1) : 0.0});
        }
        ASSERT_EQ(bc.inatcnt, static_cast<int>(kept.size())) << c.note;
        for (int i = 0; i < bc.inatcnt; ++i) {
            EXPECT_EQ(inat[0][i].nsub, kept[i].nsub) << c.note << ": site " << i;
            EXPECT_EQ(inat[0][i].itf, kept[i].u11 > 0 ? 8 : -1) << c.note << ": site " << i;
            if (kept[i].u11 > 0) {
                EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], kept[i].u11) << c.note << ": site " << i;
            }
        }
    }
}

TEST_F(Cif, BetaRowsAndUnknownLabel)
{
    const std::string text = block("be", std::string(siteloop) + "A1 0 0 0\n"
        "loop_\n_xact_atom_site_aniso_label\n_xact_atom_site_aniso_beta_11\n_xact_atom_site_aniso_beta_22\n"
        "_xact_atom_site_aniso_beta_33\n_xact_atom_site_aniso_beta_12\n_xact_atom_site_aniso_beta_13\n"
        "_xact_atom_site_aniso_beta_23\nA1 0.001 0.002 0.003 0 0 0\nZ9 1 1 1 0 0 0\n");
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(inat[0][0].itf, 0);
    EXPECT_DOUBLE_EQ(inat[0][0].taniso[1], 0.002);
    EXPECT_TRUE(sui.shown("Temperature factor atom label not identified"));
}

TEST_F(Cif, CsdLabels)
{
    const std::string rows = std::string(siteloop) + "C1 0.1 0.1 0.1\nC1A 0.2 0.2 0.2\nH1? 0.3 0.3 0.3\n";
    ASSERT_EQ(import(block("CSD_CIF_ABCDEF", rows)), 1);
    EXPECT_TRUE(isCSD);
    std::string got;
    for (int i = 0; i < bc.inatcnt; ++i) got += std::string(inat[0][i].label) + " ";
    EXPECT_EQ(got, "C1 H1? ");

    ASSERT_EQ(import(block("csd_cif_lower", rows)), 1);
    EXPECT_FALSE(isCSD) << "the prefix is compared as written";
    EXPECT_EQ(bc.inatcnt, 3);
}

TEST_F(Cif, EndMarkerEndsTheBlock)
{
    ASSERT_EQ(import(block("e", std::string(siteloop) + "A1 0 0 0\n#END\nB1 0.5 0.5 0.5\n")), 1);
    EXPECT_EQ(bc.inatcnt, 1);
}

TEST_F(Cif, TextFieldsAreNotReadAsLines)
{
    const std::string text = block("t",
        "_publ_section_comment\n;\n_cell_length_a 99\nloop_\ndata_fake\n;\n" + std::string(siteloop) + "A1 0 0 0\n");
    ASSERT_EQ(import(text), 1);
    EXPECT_EQ(wxgen.nxdat, 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 5.0);
    EXPECT_EQ(bc.inatcnt, 1);
}

// Loops are read by tokens: the header is the run of tags after "loop_" up to the first value,
// on a tag's line or the next; the rows run to the next tag. Plain items after a loop stay items.
TEST_F(Cif, LoopsReadByTokens)
{
    const std::string sites = "_atom_site_label _atom_site_fract_x\n_atom_site_fract_y _atom_site_fract_z";
    struct Case {
        std::string body;   // after the data_ line; the cell edges b and c follow it
        double a;
        int count;
        const char* label2;   // the second atom's label, "" when fewer
        const char* note;
    };
    const Case cases[] = {
        {"loop_\n_publ_author_name 'Oftedal, I'\n_cell_length_a 8.17\nloop_\n" + sites + "\nA1 0 0 0\n", 8.17, 1, "",
         "one-row loop whose value shares its tag's line, plain items after it"},
        {"loop_\n_publ_author_name\n_publ_author_address 'Oslo'\n'Oftedal, I' 'x'\n_cell_length_a 8.17\n", 8.17, 0, "",
         "first value on the last tag's line, the row going on below"},
        {"loop_ _publ_author_name\n'Oftedal, I' # the author\n_cell_length_a 8.17 # at 293 K\n", 8.17, 0, "",
         "tag on the loop_ line, comments"},
        {"_cell_length_a 8.17\nloop_ " + sites + " A1 0.1 0.2 0.3 A2 0.4 0.5 0.6\n", 8.17, 2, "A2",
         "tags and rows on the lines of the header"},
        {"_cell_length_a 8.17\nloop_\n" + sites + "\n'_A1' 0.1 0.2 0.3\n\"_B 2\" 0.4 0.5 0.6\n", 8.17, 2,
         "_B 2", "quoted values that begin with _ are values"},
        {"loop_\n_publ_author_name\n;\n_cell_length_a 99\nloop_\n;\n_cell_length_a 8.17\nloop_\n" + sites
             + "\n;\nA1\n;\n0 0 0\n", 8.17, 1, "", "text fields as row values"},
        {"loop_\n_publ_author_name 'Oftedal, I\n_cell_length_a 8.17\n", 8.17, 0, "",
         "a quote left open in a loop that is passed over ends with its line"},
        {"loop_\n_publ_author_name\n_publ_author_address\n'A, B'\n_cell_length_a 8.17\n", 8.17, 0, "",
         "incomplete row ended by a tag"},
    };
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = "data_x\n" + c.body + "\n_cell_length_b 6\n_cell_length_c 7\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_FALSE(sui.shown(" Cell dimension(s) missing!")) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-12) << c.note;
        EXPECT_NEAR(symm[0].cell[2], 7.0, 1e-12) << c.note;
        ASSERT_EQ(bc.inatcnt, c.count) << c.note;
        if (c.count > 1) {
            EXPECT_STREQ(inat[0][1].label, c.label2) << c.note;
            EXPECT_NEAR(inat[0][1].xyz[2], 0.6, 1e-12) << c.note;
        }
    }
}

// A number followed by text other than a standard uncertainty in parentheses is refused, naming
// the item, the value and the line: read up to the text, a decimal comma gave another structure.
TEST_F(Cif, NumbersWithTrailingTextStopTheImport)
{
    struct Case {
        std::string text;
        const char* msg;
        const char* note;
    };
    const Case cases[] = {
        {"data_t\n_cell_length_a 5,64\n", "_cell_length_a = 5,64 is not a number (its decimal separator is a comma) in line 2",
         "decimal comma in the cell"},
        {block("t", std::string(siteloop) + "A1 0.1 0.2 0.3\nA2 0,25 0.5 0.5\n"),
         "_atom_site_fract_x = 0,25 is not a number (its decimal separator is a comma) in line 14",
         "decimal comma in a coordinate"},
        {block("t", std::string(siteloop) + "A1 1/2 0 0\n"), "_atom_site_fract_x = 1/2 is not a number in line 13",
         "a fraction"},
        {"data_t\n_cell_length_a 5.64A\n", "_cell_length_a = 5.64A is not a number in line 2", "a unit behind the value"},
        {"data_t\n_cell_angle_beta 95.2(3)x\n", "_cell_angle_beta = 95.2(3)x is not a number in line 2",
         "text behind the uncertainty"},
        {"data_t\n_cell_angle_beta 95.2(3\n", "_cell_angle_beta = 95.2(3 is not a number in line 2",
         "an uncertainty left open"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{std::string("Import stopped: ") + c.msg + " of the import file"})
            << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
    // An uncertainty set off by a blank, CIF's unknown and inapplicable values and text read as
    // before.
    sui.clear();
    ASSERT_EQ(import(std::string("data_t\n_cell_length_a 5.64 (2)\n_cell_length_b ?\n_cell_length_c .\n") + siteloop
                     + "A1 0 0 0\n"), 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);   // the missing b and c leave the cell unknown
    EXPECT_TRUE(sui.shown(" Cell dimension(s) missing!"));
    const std::vector<std::string> shown = sui.texts();
    EXPECT_EQ(shown.end(), std::find_if(shown.begin(), shown.end(), [](const std::string& t) {
                  return t.find("Import stopped") != std::string::npos;
              }));
}

TEST_F(Cif, MissingCellWarns)
{
    ASSERT_EQ(import(std::string("data_nocell\n_cell_length_a 5\n") + siteloop + "A1 0 0 0\n"), 1);
    EXPECT_TRUE(sui.shown(" Cell dimension(s) missing!"));
    EXPECT_TRUE(sui.shown("Unit-cell not found - Cartesian axes will be used"));
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
}

namespace {
const char* const mmcif =
    "data_1ABC\n"
    "_cell.length_a 50\n_cell.length_b 60\n_cell.length_c 70\n"
    "_cell.angle_alpha 90\n_cell.angle_beta 90\n_cell.angle_gamma 90\n"
    "_symmetry.space_group_name_H-M 'P 21 21 21'\n"
    "_atom_sites.fract_transf_matrix[1][1] %s\n"
    "_atom_sites.fract_transf_matrix[1][2] 0.001\n"
    "_atom_sites.fract_transf_matrix[1][3] 0\n"
    "_atom_sites.fract_transf_matrix[2][1] 0\n"
    "_atom_sites.fract_transf_matrix[2][2] 0.016667\n"
    "_atom_sites.fract_transf_matrix[2][3] 0\n"
    "_atom_sites.fract_transf_matrix[3][1] 0\n"
    "_atom_sites.fract_transf_matrix[3][2] 0\n"
    "_atom_sites.fract_transf_matrix[3][3] 0.014286\n"
    "_atom_sites.fract_transf_vector[1] 0.5\n"
    "_atom_sites.fract_transf_vector[2] 0\n"
    "_atom_sites.fract_transf_vector[3] 0\n"
    "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
    "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n"
    "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
    "ATOM 1 N N GLY A 1 10.0 11.0 12.0\n"
    "ATOM 2 C CA GLY A 1 11.0 12.0 13.0\n"
    "HETATM 3 O O HOH B . 20.0 21.0 22.0\n";

std::string mm(const char* m11)
{
    char buf[4096];
    snprintf(buf, sizeof buf, mmcif, m11);
    return buf;
}
}  // namespace

TEST_F(Cif, MmcifCartesianBlockAsksForTheConversion)
{
    sui.answers.push_back(UI_YES);
    ASSERT_EQ(import(mm("0.02")), 1);
    ASSERT_EQ(bc.inatcnt, 3);
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[2], 13.0);
    EXPECT_TRUE(isPDB);
    EXPECT_EQ(symm[0].axsys, 8);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
    EXPECT_NEAR(symm[0].cell[5], 90.0 * DEGRAD, 1e-12);
    EXPECT_TRUE(sui.shown("This file appears to be an mmCIF file with Cartesian coordinates\n"
                          "Set up transformation matrix for Cartesian-crystal conversion?"));
    // The file's matrix is stored transposed and inverted: xmat rows are the crystal axes.
    EXPECT_NEAR(bc.xmat[0], 50.0, 1e-9);
    EXPECT_NEAR(bc.xmat[1], 0.0, 1e-9);
    EXPECT_NEAR(bc.xmat[3], -3.0, 1e-3) << "[1][2] of the file lands in row 2 of the stored matrix";
    EXPECT_NEAR(bc.xmat[4], 60.0, 1e-2);
    EXPECT_DOUBLE_EQ(bc.trns[0], 0.5);
    EXPECT_STREQ(symm[0].hmsym, "P1");
    EXPECT_STREQ(symm[1].hmsym, "P 21 21 21");
    EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP);
    EXPECT_FALSE(sui.shown("This is apparently a PDB/mmCIF file - it will be treated as a molecule"));
}

TEST_F(Cif, MmcifMatrixWithADiagonalOneGetsTheMoleculeMessage)
{
    ASSERT_EQ(import(mm("0.9996")), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "ask");
    EXPECT_TRUE(sui.shown("This is apparently a PDB/mmCIF file - it will be treated as a molecule"));
    EXPECT_DOUBLE_EQ(bc.xmat[0], 0.0);
}

TEST_F(Cif, MmcifAnswerNoSetsNothing)
{
    sui.answers.push_back(UI_NO);
    ASSERT_EQ(import(mm("0.02")), 1);
    EXPECT_DOUBLE_EQ(bc.xmat[0], 0.0);
    EXPECT_EQ(symm[1].symopt, 0);
}

// An mmCIF entry of Cartesian coordinates is checked against the crystal cell its matrix gives
// (the hexagonal 80 x 80 x 40 cell), and a small-molecule CIF against its cell's metric even
// where its cell setting reads "rhombohedral" (triclinic axes), as PZT-rhomb.cif has it: a
// cell that has the symmetry its group needs gives no axis warning.
TEST_F(Cif, AxisWarningOnlyWhereTheCellCannotHoldTheGroup)
{
    const std::string hexmm = "_atom_sites.fract_transf_matrix[1][1] 0.0125\n"
                              "_atom_sites.fract_transf_matrix[1][2] 0.007217\n"
                              "_atom_sites.fract_transf_matrix[1][3] 0\n"
                              "_atom_sites.fract_transf_matrix[2][1] 0\n"
                              "_atom_sites.fract_transf_matrix[2][2] 0.014434\n"
                              "_atom_sites.fract_transf_matrix[2][3] 0\n"
                              "_atom_sites.fract_transf_matrix[3][1] 0\n"
                              "_atom_sites.fract_transf_matrix[3][2] 0\n"
                              "_atom_sites.fract_transf_matrix[3][3] 0.025\n"
                              "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                              "_atom_site.label_atom_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
                              "ATOM 1 C CA 10.0 11.0 12.0\n";
    const std::string hexcell = "_cell.length_a 80\n_cell.length_b 80\n_cell.length_c 40\n"
                                "_cell.angle_alpha 90\n_cell.angle_beta 90\n_cell.angle_gamma 120\n";
    const std::string pzt = "_symmetry_cell_setting rhombohedral\n_cell_length_a 5.7779\n_cell_length_b 5.7779\n"
                            "_cell_length_c 14.2692\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
                            "_cell_angle_gamma 120\n";
    struct Case {
        std::string text;
        int symsrc;
        bool warned;
        const char* note;
    };
    const Case cases[] = {
        {hexcell + "_symmetry.space_group_name_H-M 'P 61'\n" + hexmm, 1, false, "mmCIF, hexagonal"},
        {hexcell + "_symmetry.space_group_name_H-M 'P 32 2 1'\n" + hexmm, 1, false, "mmCIF, trigonal"},
        {hexcell + "_symmetry.space_group_name_H-M 'H 3'\n" + hexmm, 1, false, "mmCIF, rhombohedral on hexagonal axes"},
        {hexcell + "_symmetry.space_group_name_H-M 'R 3 :H'\n" + hexmm, 0, false,
         "mmCIF, rhombohedral on hexagonal axes, no lines"},
        {pzt + "_symmetry_space_group_name_H-M 'R 3 c :H'\n" + siteloop + "Pb1 0 0 0.25\n", 1, false,
         "small-molecule cell set 'rhombohedral', symbol first"},
        {pzt + "_symmetry_space_group_name_H-M 'R 3 c :H'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x-y,z\n"
             "-x+y,-x,z\n-y,-x,z+1/2\n-x+y,y,z+1/2\nx,x-y,z+1/2\nx+2/3,y+1/3,z+1/3\n-y+2/3,x-y+1/3,z+1/3\n"
             "-x+y+2/3,-x+1/3,z+1/3\n-y+2/3,-x+1/3,z+5/6\n-x+y+2/3,y+1/3,z+5/6\nx+2/3,x-y+1/3,z+5/6\n"
             "x+1/3,y+2/3,z+2/3\n-y+1/3,x-y+2/3,z+2/3\n-x+y+1/3,-x+2/3,z+2/3\n-y+1/3,-x+2/3,z+1/6\n"
             "-x+y+1/3,y+2/3,z+1/6\nx+1/3,x-y+2/3,z+1/6\n" + siteloop + "Pb1 0 0 0.25\n",
         0, false, "small-molecule cell set 'rhombohedral', lines first"},
        {std::string("_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n") +
             "_symmetry_space_group_name_H-M 'P 61'\n" + siteloop + "A1 0.1 0.2 0.3\n",
         1, true, "an orthorhombic cell holds no 6-fold axis"},
    };
    for (const Case& c : cases) {
        sui.clear();
        sui.answers.push_back(UI_NO);
        wxgen.impsymsrc = c.symsrc;
        ASSERT_EQ(import("data_x\n" + c.text), 1) << c.note;
        EXPECT_EQ(sui.shown("Warning: space group does not match axis type"), c.warned)
            << c.note << testing::PrintToString(sui.texts());
    }
}

// Tags that name the group by different names (the two H-M tags, a tag given twice, a Hall
// symbol beside an H-M symbol, a number beside a symbol) are said where they name different
// groups, with the one taken and why; where the operator lines form one of them, that one is
// the record's name. Tags that agree, in any spelling, say nothing.
TEST_F(Cif, GroupTagsThatDisagreeAreSaid)
{
    const std::string pbnmlines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,z+1/2\nx+1/2,-y+1/2,-z\n"
                                  "-x+1/2,y+1/2,-z+1/2\n-x,-y,-z\nx,y,-z+1/2\n-x+1/2,y+1/2,z\nx+1/2,-y+1/2,z+1/2\n";
    const std::string p21clines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";
    const std::string nma = "_symmetry_space_group_name_H-M 'P n m a'\n";
    const std::string bnm = "_space_group_name_H-M_alt 'P b n m'\n";
    const std::string twohm = "The file's _symmetry_space_group_name_H-M 'P n m a' and _space_group_name_H-M_alt "
                              "'P b n m' name different space groups - ";
    const std::string hallhm = "The file's Hall symbol '-P 2ac 2n' (_space_group_name_Hall) and H-M symbol 'P b n m' "
                               "(_space_group_name_H-M_alt) name different space groups - ";
    struct Case {
        std::string tags;
        std::string lines;
        std::vector<std::string> msgs;
        const char* hm;     // the record's H-M symbol after the import
        const char* hall;   // null: not looked at
        int sgnum;
        const char* note;
    };
    const Case cases[] = {
        {nma + bnm, pbnmlines, {twohm + "'P b n m' is taken, the group its operator lines form"}, "P b n m", nullptr, 62,
         "the lines are those of the current tag's setting"},
        {nma + bnm, "", {twohm + "'P n m a' is taken, as the older _symmetry_ tag is the one read"}, "P n m a", nullptr,
         62, "no lines: the older tag, as before, and said"},
        {"_symmetry_space_group_name_H-M 'P b n m'\n_symmetry_space_group_name_H-M 'P n m a'\n", "",
         {"The file gives _symmetry_space_group_name_H-M twice, naming different space groups ('P b n m' and "
          "'P n m a') - 'P n m a' is taken, the last one given"},
         "P n m a", nullptr, 62, "a tag given twice"},
        {"_space_group_name_Hall '-P 2ac 2n'\n" + bnm, "",
         {hallhm + "the Hall symbol is taken, as it is read before the H-M symbol"}, nullptr, "-P 2ac 2n", 62,
         "Hall beside H-M, no lines"},
        {"_space_group_name_Hall '-P 2ac 2n'\n" + bnm, pbnmlines,
         {hallhm + "the H-M symbol is taken, the group its operator lines form"}, "P b n m", "", 62,
         "Hall beside H-M, the lines those of the H-M symbol"},
        {"_space_group_IT_number 14\n" + bnm, "",
         {"The file's _space_group_IT_number 14 is not the number of its H-M symbol 'P b n m' (space group 62) - the "
          "symbol is taken"},
         "P b n m", nullptr, 62, "a number beside the symbol of another group"},
        {"_space_group_IT_number 62\n_symmetry_space_group_name_H-M 'P 21/c'\n", p21clines,
         {"The file's _space_group_IT_number 62 is not the number of its H-M symbol 'P 21/c' (space group 14) - the "
          "symbol is taken, the group its operator lines form"},
         "P 21/c", nullptr, 14, "the lines agree with the symbol"},
        {"_symmetry_space_group_name_H-M 'X 99'\n_space_group_name_H-M_alt 'P 21/c'\n", "",
         {"The file's _symmetry_space_group_name_H-M 'X 99' names no space group and its _space_group_name_H-M_alt "
          "'P 21/c' does - 'P 21/c' is taken"},
         "P 21/c", nullptr, 14, "the older tag names no group"},
        {nma + "_space_group_name_H-M_alt 'P n m a'\n_space_group_IT_number 62\n_symmetry_Int_tables_number 62\n"
             "_space_group_name_Hall '-P 2ac 2n'\n_symmetry_space_group_name_Hall '-P 2ac 2n'\n",
         "", {}, nullptr, "-P 2ac 2n", 62, "every tag agrees"},
        {"_symmetry_space_group_name_H-M 'P 21/c'\n_space_group_name_H-M_alt 'P 1 21/c 1'\n_space_group_IT_number 14\n",
         p21clines, {}, "P 21/c", nullptr, 14, "two spellings of one setting"},
        {"_symmetry.space_group_name_H-M 'P 21 21 21'\n_space_group.name_H-M_alt 'P 21 21 21'\n", "", {},
         "P 21 21 21", nullptr, 19, "mmCIF's two names"},
        {"_cell_length_b 5\n_symmetry_space_group_name_Hall 'I 4bw -1bw'\n_symmetry_space_group_name_H-M 'I 41/a'\n",
         "", {}, nullptr, "I 4bw -1bw", 88, "an H-M symbol that leaves its origin open names the Hall symbol's origin too"},
    };
    for (const Case& c : cases) {
        for (int symsrc : {0, 1}) {
            sui.clear();
            wxgen.impsymsrc = symsrc;
            ASSERT_EQ(import(block("t", c.tags + c.lines + siteloop + "A1 0.1123 0.2345 0.3456\n")), 1) << c.note;
            EXPECT_EQ(sui.texts(), c.msgs) << c.note << ", source " << symsrc;
            if (c.hm) EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note << ", source " << symsrc;
            if (c.hall && symsrc == 0) EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note;
            EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note << ", source " << symsrc;
        }
    }
}

// A block that gives its symbol tag thousands of times, naming every setting of the table: the
// last value is taken as ever, and what is said of the others stays one short message.
TEST_F(Cif, ATagRepeatedManyTimesIsSettledQuickly)
{
    std::string tags;
    for (int i = 0; i < 3000; ++i) {
        const T_TabSgNameRow& row = TabSgName[i % 530];
        tags += std::string("_symmetry_space_group_name_Hall '") + (row.HallSymbol + 1) + "'\n";
    }
    tags += "_symmetry_space_group_name_Hall 'P 2ac 2ab'\n";
    sui.clear();
    ASSERT_EQ(import(block("t", tags + siteloop + "A1 0.1123 0.2345 0.3456\n")), 1);
    EXPECT_EQ(symm[0].sgnum, 19);
    ASSERT_EQ(sui.texts().size(), 1u);
    EXPECT_LT(sui.texts()[0].size(), 1000u) << sui.texts()[0].substr(0, 300);
}

TEST_F(Cif, PdbNamesOfRhombohedralGroupsOnHexagonalAxes)
{
    struct Case {
        const char* hm;
        int sgnum;
    };
    const Case cases[] = {{"H 3", 146}, {"H 3 2", 155}, {"H -3", 148}};
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        const std::string text = "data_h\n_cell_length_a 80\n_cell_length_b 80\n_cell_length_c 40\n"
                                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                                 "_symmetry.space_group_name_H-M '" + std::string(c.hm) + "'\n"
                                 + siteloop + "A1 0.1 0.2 0.3\n";
        ASSERT_EQ(import(text), 1) << c.hm;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.hm;
        EXPECT_EQ(symm[0].latcode, LAT_R) << c.hm;
        EXPECT_EQ(symm[0].rhombax, 0) << c.hm;
        EXPECT_TRUE(sui.texts().empty()) << c.hm << ": " << sui.texts()[0];
    }
}

TEST_F(Cif, FilesThatAreNoCif)
{
    struct Case {
        std::string text;
        int result;
        const char* message;
        const char* note;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    const std::string longname(5000, 'n');
    std::string hugeline = "data_big\n" + std::string(cellP1) + "_chemical_formula_sum '";
    hugeline += std::string(300000, 'x') + "'\n" + siteloop;
    for (int i = 0; i < 2000; ++i) hugeline += "A" + std::to_string(i) + " " + std::to_string((i % 40) / 50.0) + " "
            + std::to_string((i / 40) / 60.0) + " 0.3 ";
    hugeline += "\n";
    const Case cases[] = {
        {"", 0, "No data_ line found", "empty file"},
        {binary, 0, "No data_ line found", "binary noise"},
        {"data_cut\n_cell_length_a 5\nloop_\n_atom_site_label\n_atom_site_fract_x\nA1 0.", 1,
         " Cell dimension(s) missing!", "truncated in a row"},
        {"data_" + longname + "\n" + cellP1 + siteloop + "A1 0 0 0\n", 1, nullptr, "block name longer than any buffer"},
        {hugeline, 1, nullptr, "300000-character value and 2000 rows on one line"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), c.result) << c.note;
        if (c.message) {
            EXPECT_TRUE(sui.shown(c.message)) << c.note;
        }
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
    EXPECT_EQ(bc.inatcnt, 2000) << "every row of the long line read";
    EXPECT_STREQ(inat[0][1999].label, "A1999");
    EXPECT_DOUBLE_EQ(inat[0][1999].xyz[2], 0.3);
}

TEST_F(Cif, NumbersThatAreNotFiniteStopTheImportNamingTheLine)
{
    // Such values read as 0 before, so a damaged cell or coordinate passed as a real one.
    const char* const anisoloop = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n";
    struct Case {
        std::string text;
        const char* msg;
        const char* note;
    };
    const Case cases[] = {
        {"data_t\n_cell_length_a nan\n_cell_length_b 6\n", "_cell_length_a = nan is not a finite number in line 2",
         "cell edge nan"},
        {"data_t\n_cell_length_a 5\n_cell_angle_beta inf(3)\n", "_cell_angle_beta = inf(3) is not a finite number in line 3",
         "angle inf with an uncertainty"},
        {block("t", std::string(siteloop) + "A1 0.1 0.2 0.3\nA2 0.1 1e400 0.3\n"),
         "_atom_site_fract_y = 1e400 is not a finite number in line 14", "coordinate beyond any double"},
        {block("t", std::string(siteloop) + "A1 0.1 0.2 0.3\n" + anisoloop + "A1 0.01 -NaN\n"),
         "_atom_site_aniso_u_22 = -NaN is not a finite number in line 18", "displacement in the aniso loop"},
        {block("t", "_atom_sites.fract_transf_matrix[2][2] infinity\n"),
         "_atom_sites.fract_transf_matrix[2][2] = infinity is not a finite number in line 8", "fractionalisation matrix"},
    };
    for (const Case& c : cases) {
        sui.clear();
        EXPECT_EQ(import(c.text), 0) << c.note;
        EXPECT_EQ(sui.texts(), std::vector<std::string>{std::string("Import stopped: ") + c.msg + " of the import file"})
            << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
    // Unknown values and text are no numbers: such an atom has no position and is left out.
    sui.clear();
    ASSERT_EQ(import(block("t", std::string(siteloop) + "A1 ? . 0.3(2)\nA2 nano 0.5 0.5\nA3 0.1 0.2 0.3\n")), 1);
    EXPECT_EQ(bc.inatcnt, 1);
    EXPECT_TRUE(sui.shown("2 atoms have no position and were left out (atom A1 has no x coordinate (?); A2 has no x "
                          "coordinate (nano))"));
}

// Coordinates in every written form read to the bits strtod gives for the text before the "(":
// plain decimals of up to 15 significant digits and 22 after the point are read directly, the
// rest (more digits, exponents, hexadecimal) as before.
TEST_F(Cif, DotCoordinateIsZeroAndSaidOnce)
{
    // CIF's inapplicable value "." for a coordinate that the site fixes at 0 ("Mn1 . . .", as
    // database exports write it) is 0; the import names the atoms once. "?", text and a lone
    // sign still leave their atom out.
    const std::string rows = "K1 .5 .5 .5\nF1 .5 . .\nMn1 . . .\nO1 . ? 0.1\nO2 - 0.1 0.1\n";
    sui.clear();
    ASSERT_EQ(import(block("dot", p1 + siteloop + rows)), 1);
    ASSERT_EQ(bc.inatcnt, 3);
    const _atrec* f = atom("F1");
    const _atrec* mn = atom("Mn1");
    ASSERT_TRUE(f && mn);
    EXPECT_EQ(f->xyz[0], 0.5);
    EXPECT_EQ(f->xyz[1], 0.0);
    EXPECT_EQ(f->xyz[2], 0.0);
    EXPECT_EQ(mn->xyz[0], 0.0);
    EXPECT_EQ(sui.texts(), (std::vector<std::string>{
                               "2 atoms have a coordinate written \".\", read as 0 (F1, Mn1)",
                               "2 atoms have no position and were left out (atom O1 has no y coordinate (?); O2 has no "
                               "x coordinate (-))"}));
    sui.clear();
    ASSERT_EQ(import(block("one", p1 + siteloop + "Mn1 . . .\nB1 0.1 0.1 0.1\nB2 0.1 0.2 .\nB3 . 0.2 0.1\n"
                                                          "B4 0.5 . 0.1\nB5 0.2 0.2 0.2\nB6 0.3 0.3 .\n")), 1);
    EXPECT_EQ(bc.inatcnt, 7);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{
                               "5 atoms have a coordinate written \".\", read as 0 (Mn1, B2, B3, B4 and 1 more)"});
    sui.clear();
    ASSERT_EQ(import(block("one", p1 + siteloop + "Mn1 . . .\n")), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{"Atom Mn1 has a coordinate written \".\", read as 0"});
}

TEST_F(Cif, LoopWithoutItsLastValuesIsNamed)
{
    // Values that do not fill a loop's rows: the loop is named with its line, its complete rows
    // are read and the rest is left out, with a word for it.
    const std::string aniso = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n";
    struct Case {
        std::string tail;   // after the site loop (which ends on line 15)
        std::vector<double> u11;   // of A1, A2; -1 no temperature factor
        std::string text;
        const char* note;
    };
    const Case cases[] = {
        {aniso + "A1 0.01 0.02\nA2 0.03\n", {0.01, -1},
         "Wrong number of values in the loop at line 16 (_atom_site_aniso_label, ...): 5 values for its 3 tags - its "
         "1 complete row is read, the last 2 values (from line 21) are left out",
         "the file cut inside the last row"},
        {aniso + "Text of a cut\nfile\n", {-1, -1},
         "Wrong number of values in the loop at line 16 (_atom_site_aniso_label, ...): 5 values for its 3 tags - its "
         "1 complete row is read, the last 2 values (from line 20) are left out",
         "text lines after a header cut short"},
        {aniso + "A1 0.01\n", {-1, -1},
         "Wrong number of values in the loop at line 16 (_atom_site_aniso_label, ...): 2 values for its 3 tags - no "
         "complete row is read, the last 2 values (from line 20) are left out",
         "no complete row"},
        {aniso + "A1 0.01 0.02\nA2 0.03\n_cell_measurement_temperature 293\n", {0.01, -1},
         "Wrong number of values in the loop at line 16 (_atom_site_aniso_label, ...): 5 values for its 3 tags - its "
         "1 complete row is read, the last 2 values (from line 21) are left out; a value missing inside it moves the "
         "rows after it",
         "a value missing inside the loop, a tag after it"},
        {aniso + "A1 0.01 0.02\nA2 0.03 'x\n", {0.01, -1},
         "Wrong number of values in the loop at line 16 (_atom_site_aniso_label, ...): 6 values for its 3 tags - its "
         "1 complete row is read, the last 3 values (from line 21) are left out",
         "a quoted value open at the end"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("cut", p1 + siteloop + "A1 0.1 0.2 0.3\nA2 0.4 0.5 0.6\n" + c.tail)), 1)
            << c.note;
        ASSERT_EQ(bc.inatcnt, 2) << c.note;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(inat[0][i].itf, c.u11[i] < 0 ? -1 : 8) << c.note << ": atom " << i;
            if (c.u11[i] >= 0) EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], c.u11[i]) << c.note;
        }
        std::vector<std::string> want{c.text};
        if (c.tail.find("Text") != std::string::npos) want.push_back("Temperature factor atom label not identified");
        EXPECT_EQ(sui.texts(), want) << c.note;
    }
    // Whole rows say nothing.
    sui.clear();
    ASSERT_EQ(import(block("whole", p1 + siteloop + "A1 0.1 0.2 0.3\n" + aniso + "A1 0.01 0.02\n")), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{});
}

TEST_F(Cif, NumbersReadToTheBitsStrtodGives)
{
    const char* const values[] = {
        "0.1", "-0.000", "+.5", "1.", ".25", "7", "007.50", "-0.3(12)", "12.5(3)",
        "0.123456789012345", "0.1234567890123456", "-1234.56789012345", "99999.9999999999",
        "0.0000000000000000000001", "0.00000000000000000000001", "0.1000000000000000055511151231257827",
        "1e-3", "1E2", "-.5e1", "0x1p-2", "3.000000000000000444", "+0",
        "0.30000000000000004", "4503599627370497.5e-12",
    };
    std::string rows;
    int n = 0;
    for (const char* v : values) {
        char row[128];
        snprintf(row, sizeof row, "A%d %s %.3f 0.5\n", n, v, 0.01 * (n + 1));
        rows += row;
        ++n;
    }
    ASSERT_EQ(import(block("t", std::string(siteloop) + rows)), 1) << sui.texts().size();
    ASSERT_EQ(bc.inatcnt, n);
    for (int i = 0; i < n; ++i) {
        const std::string text(values[i]);
        const double want = strtod(text.substr(0, text.find('(')).c_str(), nullptr);
        const _atrec* a = atom(("A" + std::to_string(i)).c_str());
        ASSERT_NE(a, nullptr) << values[i];
        EXPECT_EQ(memcmp(&a->xyz[0], &want, sizeof want), 0) << values[i] << ": " << a->xyz[0] << " " << want;
    }
}

// Lines end with LF, CR LF, CR alone or LF CR, the last one with or without its end: the same
// atoms in each, and a refused atom names the same line.
TEST_F(Cif, LineEndsOfEveryKind)
{
    const std::string body = std::string("data_t\n") + cellP1
        + "_symmetry_space_group_name_H-M 'P 1'\n"
          ";\na text field with A9 0.9 0.9 0.9\n"
          ";\n" + siteloop + "A1 0.1 0.2 0.3\n'A 2' 0.4\n0.5\n0.6\n"
          "A3\n;\n0.7\n;\n0.8 0.9\nA4 0.15 0.25 0.35";
    auto withends = [](const std::string& text, const char* end) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += end;
            else out += c;
        }
        return out;
    };
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\r"};
    for (const char* end : ends) {
        for (bool last : {false, true}) {
            const std::string note = std::string("end ") + (end[0] == '\n' ? "LF" : "CR") + (end[1] ? "+" : "")
                + (last ? " with a final line end" : "");
            sui.clear();
            ASSERT_EQ(import(withends(body, end) + (last ? end : "")), 1) << note;
            ASSERT_EQ(bc.inatcnt, 4) << note;
            EXPECT_STREQ(inat[0][0].label, "A1") << note;
            EXPECT_STREQ(inat[0][1].label, "A 2") << note;
            EXPECT_DOUBLE_EQ(inat[0][1].xyz[2], 0.6) << note;
            EXPECT_STREQ(inat[0][2].label, "A3") << note;
            EXPECT_DOUBLE_EQ(inat[0][2].xyz[0], 0.7) << note;
            EXPECT_DOUBLE_EQ(inat[0][2].xyz[2], 0.9) << note;
            EXPECT_DOUBLE_EQ(inat[0][3].xyz[2], 0.35) << note;

            // An atom outside any crystal in line 27 (after the text fields) stops the import there.
            sui.clear();
            const std::string bad = withends(body + "\nA5 0.1 1e6 0.1\nA6 0.2 0.2 0.2", end) + (last ? end : "");
            EXPECT_EQ(import(bad), 0) << note;
            EXPECT_EQ(sui.texts(), std::vector<std::string>{"Import stopped: atom A5: y = 1e+06 is outside any crystal "
                                                            "in line 27 of the import file"})
                << note;
            EXPECT_EQ(limpfile, nullptr) << note;
        }
    }
}

// A line beyond the bound in a file that was not checked ends the import naming it, also
// inside a text field.
TEST_F(Cif, OverlongLineStopsTheImport)
{
    const std::string longline(IMPMAXLINE + 10, 'z');
    const std::string texts[] = {
        "data_t\n" + longline + "\n",
        block("t", std::string(siteloop) + "A1 0.1 0.2 0.3\n;\n" + longline + "\n;\nA2 0.2 0.3 0.4\n"),
    };
    const long lines[] = {2, 15};
    for (int k = 0; k < 2; ++k) {
        sui.clear();
        EXPECT_EQ(import(texts[k]), 0) << k;
        ASSERT_FALSE(sui.texts().empty()) << k;
        EXPECT_EQ(sui.texts()[0], "Import stopped: a line of the import file is longer than 1048576 characters in line "
                                      + std::to_string(lines[k]) + " of the import file")
            << k;
        EXPECT_EQ(limpfile, nullptr) << k;
    }
}

namespace {
std::string cellblock(const char* cell, const std::string& body)
{
    return std::string("data_t\n") + cell + body + siteloop + "A1 0.1123 0.2345 0.3456\n";
}
std::string trimmedtext(const char* s)
{
    std::string t = s;
    while (!t.empty() && t[0] == ' ') t.erase(0, 1);
    return t;
}
const char* const cubic8 = "_cell_length_a 8.08\n_cell_length_b 8.08\n_cell_length_c 8.08\n";
const char* const hexcell6 = "_cell_length_a 6\n_cell_length_b 6\n_cell_length_c 9\n_cell_angle_gamma 120\n";
const char* const rhombcell = "_cell_length_a 5.4\n_cell_length_b 5.4\n_cell_length_c 5.4\n"
                              "_cell_angle_alpha 55\n_cell_angle_beta 55\n_cell_angle_gamma 55\n";
const char* const monoc = "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_gamma 100\n";
}  // namespace

// Tags that agree where one leaves the setting open and another names it: the one that names
// it is the record's, in any order and under either symbol source, with nothing said (an
// origin choice, hexagonal or rhombohedral axes, a short monoclinic symbol's unique axis; a
// Hall symbol always names its setting, a number never does). Tags that name two settings of
// one group stay a disagreement.
TEST_F(Cif, TheTagThatNamesTheSettingIsTaken)
{
    struct Case {
        const char* cell;
        std::string tags;
        const char* hall;   // the record's Hall symbol after the import
        bool quiet;         // nothing said
        const char* note;
    };
    const std::string fd = "_symmetry_space_group_name_H-M 'F d -3 m'\n";
    const Case cases[] = {
        {cubic8, fd + "_space_group_name_H-M_alt 'F d -3 m:1'\n", "F 4d 2 3 -1d", true, "the origin the newer tag names"},
        {cubic8, "_space_group_name_H-M_alt 'F d -3 m:1'\n" + fd, "F 4d 2 3 -1d", true, "the newer tag first"},
        {cubic8, "_symmetry_space_group_name_H-M 'F d -3 m:1'\n_space_group_name_H-M_alt 'F d -3 m'\n", "F 4d 2 3 -1d",
         true, "the older tag names it"},
        {cubic8, fd + "_space_group_name_H-M_alt 'F d -3 m:2'\n", "-F 4vw 2vw 3", true, "origin 2 named"},
        {cubic8, fd + "_space_group_name_H-M_alt 'F d -3 m :1'\n_space_group_IT_number 227\n", "F 4d 2 3 -1d", true,
         "a number beside them"},
        {cubic8, fd + "_symmetry_space_group_name_Hall 'F 4d 2 3 -1d'\n", "F 4d 2 3 -1d", true,
         "a Hall symbol beside an open H-M symbol"},
        {cubic8, fd + "_symmetry_Int_Tables_number 227\n", "-F 4vw 2vw 3", true, "a number names no origin"},
        {hexcell6, "_symmetry_space_group_name_H-M 'R -3'\n_space_group_name_H-M_alt 'R -3:H'\n", "-R 3", true,
         "hexagonal axes named"},
        {hexcell6, "_symmetry_space_group_name_H-M 'R -3'\n_space_group_name_H-M_alt 'R -3 :R'\n", "-P 3*", false,
         "rhombohedral axes named (on a hexagonal cell: said by the axis checks)"},
        {rhombcell, "_symmetry_space_group_name_H-M 'R -3'\n_space_group_name_H-M_alt 'R -3:R'\n", "-P 3*", true,
         "rhombohedral axes named on their cell"},
        {monoc, "_symmetry_space_group_name_H-M 'P 21'\n_space_group_name_H-M_alt 'P 1 1 21'\n", "P 2c", true,
         "a short monoclinic symbol beside the full one of unique axis c"},
        {monoc, "_space_group_name_H-M_alt 'P 1 1 21'\n_symmetry_space_group_name_H-M 'P21'\n", "P 2c", true,
         "the same, the other order and spelling"},
    };
    for (const Case& c : cases)
        for (int symsrc : {0, 1}) {
            sui.clear();
            wxgen.impsymsrc = symsrc;
            ASSERT_EQ(import(cellblock(c.cell, c.tags)), 1) << c.note;
            EXPECT_EQ(trimmedtext(symm[0].hallsym), c.hall) << c.note << ", source " << symsrc;
            if (c.quiet) {
                EXPECT_TRUE(sui.texts().empty()) << c.note << testing::PrintToString(sui.texts());
            }
            for (const std::string& t : sui.texts())
                EXPECT_EQ(t.find("name different space groups"), std::string::npos) << c.note << ": " << t;
        }

    // Two tags that name different origins are not settled by a third that leaves it open; a
    // monoclinic symbol writes its cell choice, so two cell choices are two settings.
    struct Said {
        const char* cell;
        std::string tags;
        const char* text;
    };
    const Said said[] = {
        {cubic8, fd + "_space_group_name_H-M_alt 'F d -3 m:1'\n_space_group_name_H-M_alt 'F d -3 m:2'\n",
         "'F d -3 m:1' and _space_group_name_H-M_alt 'F d -3 m:2' name different space groups"},
        {"_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_beta 100\n",
         "_symmetry_space_group_name_H-M 'P 21/c'\n_space_group_name_H-M_alt 'P 1 21/n 1'\n",
         "The file's _symmetry_space_group_name_H-M 'P 21/c' and _space_group_name_H-M_alt 'P 1 21/n 1' name different "
         "space groups"},
    };
    for (const Said& c : said) {
        sui.clear();
        ASSERT_EQ(import(cellblock(c.cell, c.tags)), 1) << c.text;
        ASSERT_EQ(sui.texts().size(), 1u) << testing::PrintToString(sui.texts());
        EXPECT_NE(sui.texts()[0].find(c.text), std::string::npos) << sui.texts()[0];
    }
}

// A tag given many times is said with the file's count, however few of its values are kept;
// values of it left out of those kept are said to be there.
TEST_F(Cif, ATagGivenManyTimesIsSaidWithItsCount)
{
    std::string alternating, seventeen, thrice;
    for (int i = 0; i < 2500; ++i)
        alternating += "_symmetry_space_group_name_H-M 'P n m a'\n_symmetry_space_group_name_H-M 'P b n m'\n";
    for (int i = 0; i < 300; ++i)
        for (int k = 0; k < 17; ++k)
            seventeen += std::string("_symmetry_space_group_name_Hall '") + (TabSgName[k * 20].HallSymbol + 1) + "'\n";
    thrice = "_symmetry_space_group_name_H-M 'P n m a'\n_symmetry_space_group_name_H-M 'P b n m'\n"
             "_symmetry_space_group_name_H-M 'P n m a'\n";
    struct Case {
        std::string tags;
        std::string said;
        bool others;
        const char* note;
    };
    const Case cases[] = {
        {alternating, "The file gives _symmetry_space_group_name_H-M 5000 times, naming different space groups ('P n m a' and "
                      "'P b n m')",
         false, "two values 2500 times each"},
        {seventeen, "The file gives _symmetry_space_group_name_Hall 5100 times, naming different space groups (", true,
         "17 values 300 times each: one left out of those kept"},
        {thrice, "The file gives _symmetry_space_group_name_H-M 3 times, naming different space groups ('P b n m' and "
                 "'P n m a')",
         false, "a value given again"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("t", c.tags + siteloop + "A1 0.1123 0.2345 0.3456\n")), 1) << c.note;
        std::vector<std::string> said;
        for (const std::string& t : sui.texts())
            if (t.rfind("The file gives", 0) == 0) said.push_back(t);
        ASSERT_EQ(said.size(), 1u) << c.note << testing::PrintToString(sui.texts());
        const std::string t = said[0];
        EXPECT_EQ(t.compare(0, c.said.size(), c.said), 0) << c.note << ": " << t.substr(0, 300);
        EXPECT_EQ(t.find(", among others)") != std::string::npos, c.others) << c.note << ": " << t.substr(0, 300);
        EXPECT_LT(t.size(), 1000u) << c.note;
    }
}

// A cell that lacks the metric of the group of its operator lines is said at the import, with
// what is wrong, and kept as read, as the engine's axis warning says it of a symbol's group
// (the same file under the other symbol source); a cell that has it is not.
TEST_F(Cif, ACellThatCannotHoldItsGroupIsSaid)
{
    const std::string pnmalines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x+1/2,-y,z+1/2\n-x,y+1/2,-z\n"
                                  "x+1/2,-y+1/2,-z+1/2\n-x,-y,-z\nx+1/2,y,-z+1/2\nx,-y+1/2,z\n-x+1/2,y+1/2,z+1/2\n";
    const std::string p4lines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-y,x,z\n-x,-y,z\ny,-x,z\n";
    const std::string p6lines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nx-y,x,z\n-y,x-y,z\n-x,-y,z\n-x+y,-x,z\ny,-x+y,z\n";
    const std::string r3lines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nz,x,y\ny,z,x\n";
    const std::string p21clines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";
    const std::string edges = "_cell_length_a 5.4\n_cell_length_b 6.1\n_cell_length_c 7.2\n";
    const std::string pnma = "_symmetry_space_group_name_H-M 'P n m a'\n";
    const std::string tail = " - the cell and the symmetry are kept as read";
    const std::string beta = "The cell does not have the metric of space group 62 of the operator lines: beta = 90.19 "
                             "where the group needs beta = 90";
    struct Case {
        std::string text;
        int symsrc;
        std::string said;   // empty: no such message
        bool axiswarning;
        double beta;
        const char* note;
    };
    const Case cases[] = {
        {edges + "_cell_angle_beta 90.19\n" + pnmalines, 0, beta, false, 90.19, "the lines of P n m a, beta 90.19"},
        {edges + "_cell_angle_beta 90.19\n" + pnma + pnmalines, 0, beta, false, 90.19, "the lines beside their symbol"},
        {edges + "_cell_angle_beta 90.19\n" + pnma + pnmalines, 1, "", true, 90.19,
         "the same file by its symbol: the engine's warning"},
        {edges + "_cell_angle_beta 90.19\n" + pnma, 1, "", true, 90.19, "the symbol alone: the engine's warning"},
        {edges + "_cell_angle_beta 90\n" + pnmalines, 0, "", false, 90, "the lines of P n m a on their cell"},
        {edges + "_cell_angle_beta 90.005\n" + pnmalines, 0, "", false, 90.005, "within the tolerance"},
        {edges + "_cell_angle_beta 90.01\n" + pnmalines, 0,
         "The cell does not have the metric of space group 62 of the operator lines: beta = 90.01 where the group needs "
         "beta = 90",
         false, 90.01, "just beyond it"},
        {"_cell_length_a 5\n_cell_length_b 5.01\n_cell_length_c 7\n" + p4lines, 0,
         "The cell does not have the metric of space group 75 of the operator lines: a = 5, b = 5.01 where the group "
         "needs a = b",
         false, 90, "tetragonal lines, a and b apart"},
        {"_cell_length_a 6\n_cell_length_b 6\n_cell_length_c 9\n_cell_angle_gamma 119.9\n" + p6lines, 0,
         "The cell does not have the metric of space group 168 of the operator lines: gamma = 119.9 where the group "
         "needs gamma = 120",
         false, 90, "hexagonal lines, gamma 119.9"},
        {"_cell_length_a 6\n_cell_length_b 6\n_cell_length_c 6\n_cell_angle_alpha 80\n_cell_angle_beta 80\n"
         "_cell_angle_gamma 80.1\n" + r3lines, 0,
         "The cell does not have the metric of space group 146 of the operator lines: alpha = 80, beta = 80, gamma = 80.1 "
         "where the group needs alpha = 80.0333, beta = 80.0333, gamma = 80.0333",
         false, 80, "rhombohedral lines, one angle apart"},
        {edges + "_cell_angle_beta 95\n" + p21clines, 0, "", false, 95, "monoclinic lines on a monoclinic cell"},
    };
    for (const Case& c : cases) {
        sui.clear();
        wxgen.impsymsrc = c.symsrc;
        ASSERT_EQ(import(cellblock("", c.text)), 1) << c.note;
        int found = 0;
        for (const std::string& t : sui.texts())
            if (t.find("does not have the metric") != std::string::npos) {
                ++found;
                EXPECT_EQ(t, c.said + tail) << c.note;
            }
        EXPECT_EQ(found, c.said.empty() ? 0 : 1) << c.note << testing::PrintToString(sui.texts());
        EXPECT_EQ(sui.shown("Warning: space group does not match axis type"), c.axiswarning) << c.note;
        // The data as read: the cell and the atom.
        EXPECT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_NEAR(symm[0].cell[4] / DEGRAD, c.beta, 1e-9) << c.note;
    }
}

// An mmCIF block of Cartesian coordinates whose matrix is that of its cell to the six decimals
// written gives, converted, the cell as the block states it (as a PDB file's SCALE records and
// CRYST1 cell do); a matrix of another orientation, or one that is not the cell's to its
// decimals, is taken as it stands.
TEST_F(Cif, MmcifMatrixOfTheCellGivesTheCellItself)
{
    struct Case {
        const char* cell;
        double m[9];        // fract_transf_matrix [1][1] .. [3][3]
        double want[6];     // the cell of the conversion matrix, angles in degrees
        double tol;
        const char* note;
    };
    const Case cases[] = {
        {"_cell.length_a 80\n_cell.length_b 80\n_cell.length_c 40\n_cell.angle_gamma 120\n",
         {0.0125, 0.007217, 0, 0, 0.014434, 0, 0, 0, 0.025}, {80, 80, 40, 90, 90, 120}, 1e-9, "hexagonal"},
        {"_cell.length_a 40\n_cell.length_b 50\n_cell.length_c 60\n",
         {0.025, 0, 0, 0, 0.02, 0, 0, 0, 0.016667}, {40, 50, 60, 90, 90, 90}, 1e-9, "orthorhombic"},
        {"_cell.length_a 30\n_cell.length_b 40\n_cell.length_c 50\n_cell.angle_beta 100\n",
         {0.033333, 0, 0.005878, 0, 0.025, 0, 0, 0, 0.020309}, {30, 40, 50, 90, 100, 90}, 1e-9, "monoclinic"},
        {"_cell.length_a 40\n_cell.length_b 50\n_cell.length_c 60\n",
         {0, 0.02, 0, -0.025, 0, 0, 0, 0, 0.016667}, {50, 40, 59.9988, 90, 90, 90}, 1e-4,
         "another orientation: as it stands"},
        {"_cell.length_a 40\n_cell.length_b 50\n_cell.length_c 60\n",
         {0.025, 0, 0, 0, 0.02, 0, 0, 0, 0.0167}, {40, 50, 59.8802, 90, 90, 90}, 1e-4,
         "fewer decimals than the cell's matrix: as it stands"},
    };
    const char* const idx[9] = {"[1][1]", "[1][2]", "[1][3]", "[2][1]", "[2][2]", "[2][3]", "[3][1]", "[3][2]", "[3][3]"};
    for (const Case& c : cases) {
        std::string text = std::string("data_m\n") + c.cell + "_symmetry.space_group_name_H-M 'P 1'\n";
        for (int k = 0; k < 9; ++k) {
            char line[96];
            snprintf(line, sizeof line, "_atom_sites.fract_transf_matrix%s %.6f\n", idx[k], c.m[k]);
            text += line;
        }
        text += "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
                "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM 1 C CA 10.0 11.0 12.0\n";
        sui.clear();
        sui.answers.push_back(UI_YES);
        ASSERT_EQ(import(text), 1) << c.note;
        ASSERT_TRUE(sui.shown("This file appears to be an mmCIF file with Cartesian coordinates\n"
                              "Set up transformation matrix for Cartesian-crystal conversion?"))
            << c.note;
        // The rows of xmat are the crystal axes in Cartesian components.
        double len[3];
        for (int k = 0; k < 3; ++k)
            len[k] = std::sqrt(bc.xmat[3 * k] * bc.xmat[3 * k] + bc.xmat[3 * k + 1] * bc.xmat[3 * k + 1] +
                               bc.xmat[3 * k + 2] * bc.xmat[3 * k + 2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(len[k], c.want[k], c.tol) << c.note << " edge " << k;
            const int p = (k + 1) % 3, q = (k + 2) % 3;
            const double dot = bc.xmat[3 * p] * bc.xmat[3 * q] + bc.xmat[3 * p + 1] * bc.xmat[3 * q + 1] +
                               bc.xmat[3 * p + 2] * bc.xmat[3 * q + 2];
            EXPECT_NEAR(std::acos(dot / (len[p] * len[q])) * 180.0 / M_PI, c.want[3 + k], c.tol * 100)
                << c.note << " angle " << k;
        }
    }
}
