// CIF and mmCIF import: data blocks and the chooser, items, loops and their values, disorder
// groups, CSD labels, temperature-factor rows, numbers, line ends and files that are no CIF.
#include "test_cif_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// import() runs the reader on a text while sui plays the user's part. The chooser must list the
// three names in file order, and the atoms and the title must then come from the chosen block.
TEST_F(Cif, ChooserListsBlocksAndReadsOnlyTheChosenOne)
{
    const std::string text = block("first", std::string(siteloop) + "A1 0.1 0.1 0.1\n")
        + block("second", std::string(siteloop) + "B1 0.2 0.2 0.2\nB2 0.3 0.3 0.3\n")
        + block("third", std::string(siteloop) + "C1 0.4 0.4 0.4\n");
    // Answers are queued before the import that asks for them. They count from 1, so 2 is the
    // second block, and 0 cancels.
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(wxgen.nxdat, 3);
    EXPECT_STREQ(wxgen.xdatnam[0], "first");
    EXPECT_STREQ(wxgen.xdatnam[1], "second");
    EXPECT_STREQ(wxgen.xdatnam[2], "third");
    // The blocks around the chosen one hold one atom each: a reader that ran on past the end of
    // the block would find three atoms here.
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
    // A search for the text "data_ab" would stop at "data_abc" and import X1, so the choice has to
    // be kept as a position.
    sui.datasets.push_back(2);
    ASSERT_EQ(import(text), 1);
    ASSERT_EQ(bc.inatcnt, 1);
    EXPECT_STREQ(inat[0][0].label, "Y1");
}

TEST_F(Cif, OneBlockNeedsNoChooserAndCancelImportsNothing)
{
    // No answer is queued because a single block must not raise the question; the loop below looks
    // for a "dataset" event to prove it.
    ASSERT_EQ(import(block("one", std::string(siteloop) + "A1 0 0 0\n")), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "dataset");

    sui.clear();
    sui.datasets.push_back(0);
    EXPECT_EQ(import(block("a", "") + block("b", "")), 0);
    // Leaving early must give up the import file as a finished import does, so the handle has to
    // be null on this path as well.
    EXPECT_EQ(limpfile, nullptr);
}

// Only the way a is written changes between the cases. Units are brought to those of the plain
// item: 540 pm divided by 100 and 0.54 nm times 10 both give 5.4.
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
        // The other five cell items are always present, because a cell with an edge missing is
        // replaced by unit axes and a would then read 1 whatever the case wrote.
        const std::string text = std::string("data_x\n") + c.items
            + "_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 100\n"
              "_cell_angle_gamma 90\n" + siteloop + "A1 0 0 0\n";
        ASSERT_EQ(import(text), 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_NEAR(symm[0].cell[4], 100.0 * DEGRAD, 1e-12) << c.note;
    }
}

// The quotes around an operator are delimiters and go, while blanks inside it stay, so "-x, -y,
// -z" is stored with them. The number column in front is a column of its own and must not end up
// in the line.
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

    // A single operator may stand as a plain item without a loop. The count drops from 4 to 1, so
    // the operators of the import before must not remain.
    ASSERT_EQ(import(block("one", "_space_group_symop_operation_xyz 'x,y,z'\n" + std::string(siteloop) + "A1 0 0 0\n")), 1);
    EXPECT_EQ(symm[0].nsym, 1);
}

// Values go to their columns by counting, four to a row here, and line ends play no part. A quote
// mark opens a quoted value only at the start of a word, so the prime in O5' belongs to the label.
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
            // The first and the last coordinate are both checked, since a value lost or counted
            // twice in the row moves at least one of them.
            EXPECT_NEAR(inat[0][1].xyz[0], c.x2, 1e-12) << c.note;
            EXPECT_NEAR(inat[0][1].xyz[2], 0.4, 1e-12) << c.note;
        }
    }
}

// Split at its blank, the label would give two values and push y and z one column on. As one value
// it leaves y = 0.2 and z = 0.3 in place.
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
    // There is no type symbol column, so the element is taken from the label: iron, atomic number
    // 26.
    EXPECT_EQ(inat[0][0].itype, 26);
}

// The second row has "?" or "." in its optional columns. These must take up their column, so that
// later values are not shifted, and leave the atom's defaults as they are.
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
    // itf tells how the temperature factor is to be read: in these tests 10 is an isotropic U, 6
    // an isotropic B, 8 anisotropic U values, 0 anisotropic betas and -1 none.
    EXPECT_EQ(fe->itf, 10);
    EXPECT_DOUBLE_EQ(fe->tiso, 0.02);
    EXPECT_DOUBLE_EQ(fe->xyz[0], 0.1);
    EXPECT_STREQ(fe->wyck, "4e");
    EXPECT_DOUBLE_EQ(fe->sub[0].sof, 0.5);
    // The element text keeps its charge, while itype below is found from the element alone and is
    // 26 for Fe3+ as for Fe.
    EXPECT_STREQ(fe->sub[0].elem, "Fe3+");
    EXPECT_EQ(fe->itype, 26);
    const _atrec* o = atom("O1");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->itf, -1) << "an unknown U gives no temperature factor";
    EXPECT_DOUBLE_EQ(o->sub[0].sof, 1.0) << "an unknown occupancy stays 1";
}

// B is 8 pi squared times U, a factor of about 79, so type and value must come from the same
// column. With both present, itf 6 has to go with 1.5 and not with 0.01.
TEST_F(Cif, BIsoWinsOverUIso)
{
    const std::string l =
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "_atom_site_U_iso_or_equiv\n_atom_site_B_iso_or_equiv\nA1 0 0 0 0.01 1.5\n";
    ASSERT_EQ(import(block("b", l)), 1);
    EXPECT_EQ(inat[0][0].itf, 6);
    EXPECT_DOUBLE_EQ(inat[0][0].tiso, 1.5);
}

// Sites of a disorder group above 1 are alternatives to those of group 1 and are left out; ".", 1
// and negative groups stay.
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
    // In the second case two rows share one line. Dropping C1 must use up its five values and no
    // more, or D1 would be lost with the rest of the line.
    const Case cases[] = {
        {"A1 0.1 0.1 0.1 .\nB1 0.2 0.2 0.2 1\nC1 0.3 0.3 0.3 2\n", "A1 B1", "group 2 dropped, . and 1 kept"},
        {"C1 0.3 0.3 0.3 2 D1 0.4 0.4 0.4 1\n", "D1", "the row after a dropped one on its line stays"},
        {"E1 0.3 0.3 0.3 -1\n", "E1", "negative groups kept"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("d", head + c.rows)), 1) << c.note;
        std::string got;
        // One joined text checks the number, the names and the order of the atoms together.
        for (int i = 0; i < bc.inatcnt; ++i) got += (i ? " " : "") + std::string(inat[0][i].label);
        EXPECT_EQ(got, c.labels) << c.note;
    }
}

// The six values are stored in the order U11, U22, U33, U12, U13, U23, so taniso[3] is U12 and
// taniso[5] is U23.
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

// A row can come before the atom it names, so rows cannot be settled while they are read: they
// have to wait until the atom loops are done. In the first case a search at reading time would
// find no atoms at all.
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
        {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_aniso_label\n"
         "_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n"
         "_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
         "Fe1 0.1 0.2 0.3 Fe1 0.011 0.012 0.013 0.001 0.002 0.003\nO2 0.7 0.8 0.9 O2 0.021 0.022 0.023 0.004 0.005 0.006\n"
         + std::string(siteloop) + "O1 0.4 0.5 0.6\n",
         "sites and tensors in one loop"},
        {std::string(siteloop) + "Fe1 0.1 0.2 0.3\nO1 0.4 0.5 0.6\nO2 0.7 0.8 0.9\n"
         "loop_\n_atom_site_aniso_label\n_atom_site_aniso_type_symbol\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
         "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
         "Fe1 Fe 0.011 0.012 0.013 0.001 0.002 0.003\nO2 O 0.021 0.022 0.023 0.004 0.005 0.006\n",
         "a tensor loop with a column the reader does not take"},
    };
    for (const Case& c : cases) {
        sui.clear();
        ASSERT_EQ(import(block("order", c.body)), 1) << c.note;
        const _atrec* fe = atom("Fe1");
        const _atrec* o1 = atom("O1");
        const _atrec* o2 = atom("O2");
        // The three pointers are checked first because the lines below read through them.
        ASSERT_TRUE(fe && o1 && o2) << c.note;
        EXPECT_EQ(fe->itf, 8) << c.note;
        EXPECT_DOUBLE_EQ(fe->taniso[0], 0.011) << c.note;
        EXPECT_DOUBLE_EQ(fe->taniso[5], 0.003) << c.note;
        EXPECT_EQ(o2->itf, 8) << c.note;
        EXPECT_DOUBLE_EQ(o2->taniso[4], 0.005) << c.note;
        // O1 is named by no row. A row given out by position instead of by label would reach it in
        // the first case, where it is the second atom.
        EXPECT_EQ(o1->itf, -1) << c.note << ": an atom without a row keeps what it had";
        EXPECT_FALSE(sui.shown("Temperature factor atom label not identified")) << c.note;
    }
}

// Rows are matched by the label as written in the file, not by the stored one: Ca12345a and
// Ca12345b are both stored as Ca1234. Where two sites really have the same label, the first row
// goes to the first site and the second row to the second.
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
    // In the second case Ca12345a has no z and is left out. Its value 0.033 must vanish with it
    // and not pass to Ca12345b, whose stored label is the same; that atom keeps 0.044.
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
        // The whole list of messages is compared, so an extra or repeated note fails the test as
        // much as a missing one.
        EXPECT_EQ(sui.texts(), c.texts) << c.note;
    }
    // A label of one site named by two rows: the last row is the site's, as before, and no
    // label is shared.
    sui.clear();
    // With one Fe site the two Fe rows both apply to it and the later value, 0.022, stands. The
    // two Ca rows have no atom here, which gives the message twice.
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
    // The number of a row can be told from its U11: the k-th row of the text carries 0.011 times
    // k, so an atom that shows 0.033 was given the third row.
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
    // nsub is the number of occupants a site has after joining: 2 for the mixed Fe and Mg
    // position, 1 for a site of its own.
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
    // Sites are counted by position, so the two M1 occupants are one site and need no word about
    // sharing. With three rows for two C1 sites, the first site takes row 1, the last takes row 3
    // and row 2 is left over: 0.011 and 0.033. In the two-label case O1 has rows 1, 3 and 4 of the
    // loop, of which its sites get 0.011 and 0.044, and C1's one row, 0.022, goes to its first
    // site.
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
        // An empty list stands for the sites of many(), whose expected values are worked out here
        // instead of being written down 100 times.
        if (kept.empty()) {
            // The sites of many: the first ones a row each, in file order, the rest none.
            const int nrows = static_cast<int>(std::count(c.rows.begin(), c.rows.end(), '\n')) - 8;   // past loop_ and tags
            for (int i = 0; i < bc.inatcnt; ++i) kept.push_back({inat[0][0].nsub, i < nrows ? 0.011 * (i + 1) : 0.0});
        }
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(bc.inatcnt, static_cast<int>(kept.size())) << c.note;
        for (int i = 0; i < bc.inatcnt; ++i) {
            EXPECT_EQ(inat[0][i].nsub, kept[i].nsub) << c.note << ": site " << i;
            // A site without a row must show -1 and not an anisotropic type with empty values.
            EXPECT_EQ(inat[0][i].itf, kept[i].u11 > 0 ? 8 : -1) << c.note << ": site " << i;
            if (kept[i].u11 > 0) {
                EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], kept[i].u11) << c.note << ": site " << i;
            }
        }
    }
}

// Beta values have their own type, 0, and are stored as given. The row for Z9 finds no atom: that
// brings a message but does not stop the import, and A1 keeps its own row.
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

// A block name that begins with CSD_CIF_ switches on the CSD treatment of labels. There C1A, with
// a letter after its number, is left out, while H1? stays.
TEST_F(Cif, CsdLabels)
{
    const std::string rows = std::string(siteloop) + "C1 0.1 0.1 0.1\nC1A 0.2 0.2 0.2\nH1? 0.3 0.3 0.3\n";
    ASSERT_EQ(import(block("CSD_CIF_ABCDEF", rows)), 1);
    EXPECT_TRUE(isCSD);
    std::string got;
    for (int i = 0; i < bc.inatcnt; ++i) got += std::string(inat[0][i].label) + " ";
    EXPECT_EQ(got, "C1 H1? ");

    // The second import must also clear the flag that the first one set; otherwise C1A would be
    // dropped again and two atoms would be left.
    ASSERT_EQ(import(block("csd_cif_lower", rows)), 1);
    EXPECT_FALSE(isCSD) << "the prefix is compared as written";
    EXPECT_EQ(bc.inatcnt, 3);
}

// A line that begins with # is otherwise skipped as a comment, even between the values of a row.
// #END is the exception: B1 below it is a complete row and would be a second atom if reading went
// on.
TEST_F(Cif, EndMarkerEndsTheBlock)
{
    ASSERT_EQ(import(block("e", std::string(siteloop) + "A1 0 0 0\n#END\nB1 0.5 0.5 0.5\n")), 1);
    EXPECT_EQ(bc.inatcnt, 1);
}

// The text field holds a tag, a loop_ and a data_ line. The list of blocks and the reading of
// items both have to skip it: the first would find a second block, the other a cell edge of 99.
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
    // The four tags are spread over two lines, two on each, so a header read as one tag to a line
    // would miss half the columns.
    const std::string sites = "_atom_site_label _atom_site_fract_x\n_atom_site_fract_y _atom_site_fract_z";
    struct Case {
        std::string body;   // after the data_ line; the cell edges b and c follow it
        double a;
        int count;
        const char* label2;   // the second atom's label, "" when fewer
        const char* note;
    };
    // A word that begins with _ is a tag only when it is not quoted, so '_A1' is a label and does
    // not end the rows. A semicolon text field counts as one value, here the label A1, and what it
    // contains is not looked at for tags. A new tag ends a loop even when its last row is
    // incomplete.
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
        // A plain item taken for a loop value would leave an edge missing and bring this message,
        // whose text begins with a blank. The edges are enough to avoid it: no angle is given in
        // these texts.
        EXPECT_FALSE(sui.shown(" Cell dimension(s) missing!")) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-12) << c.note;
        // c stands after the body, so 7 shows that reading was back at plain items by then.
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
        // One message and no other: a stopped import must not go on to complain of the edges that
        // these short texts leave out.
        EXPECT_EQ(sui.texts(), std::vector<std::string>{std::string("Import stopped: ") + c.msg + " of the import file"})
            << c.note;
        EXPECT_EQ(limpfile, nullptr) << c.note;
    }
    // An uncertainty set off by a blank, CIF's unknown and inapplicable values and text read as
    // before.
    sui.clear();
    // The "(2)" after a blank is a value too many for the item and must not stop the import. "?"
    // and "." are accepted as unknown edges.
    ASSERT_EQ(import(std::string("data_t\n_cell_length_a 5.64 (2)\n_cell_length_b ?\n_cell_length_c .\n") + siteloop
                     + "A1 0 0 0\n"), 1);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);   // the missing b and c leave the cell unknown
    EXPECT_TRUE(sui.shown(" Cell dimension(s) missing!"));
    const std::vector<std::string> shown = sui.texts();
    // No message may contain these words, wherever it stands in the list.
    EXPECT_EQ(shown.end(), std::find_if(shown.begin(), shown.end(), [](const std::string& t) {
                  return t.find("Import stopped") != std::string::npos;
              }));
}

// One edge is not enough to use: a = 5 is given up as well, and the cell becomes the unit
// Cartesian one with a = 1.
TEST_F(Cif, MissingCellWarns)
{
    ASSERT_EQ(import(std::string("data_nocell\n_cell_length_a 5\n") + siteloop + "A1 0 0 0\n"), 1);
    EXPECT_TRUE(sui.shown(" Cell dimension(s) missing!"));
    EXPECT_TRUE(sui.shown("Unit-cell not found - Cartesian axes will be used"));
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
}

// A result of 0 is kept for texts without a data_ line. A file that has one but breaks off later
// is still imported, with a warning for what is missing.
TEST_F(Cif, FilesThatAreNoCif)
{
    struct Case {
        std::string text;
        int result;
        const char* message;
        const char* note;
    };
    std::string binary;
    // The pattern is the same on every run. Since 37 is odd, each 256 bytes hold every byte value
    // once, zero bytes and both kinds of line end included.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    const std::string longname(5000, 'n');
    // The line stays below IMPMAXLINE although it has a value of 300000 characters and 2000 rows,
    // so it must be read in full and not refused.
    std::string hugeline = "data_big\n" + std::string(cellP1) + "_chemical_formula_sum '";
    hugeline += std::string(300000, 'x') + "'\n" + siteloop;
    // x takes 40 steps of 1/50 and y 50 steps of 1/60, which puts the 2000 atoms on different
    // places. Atoms on one place would be joined and the count below would fall short.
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
    // These checks look at what the last case left behind, so the long line has to stay at the end
    // of the table.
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
    // 1e400 is an ordinary number in form but lies beyond the largest double, about 1.8e308, and
    // so counts as infinite. In the message for -NaN the tag appears in lower case, while the
    // value is quoted as the file has it.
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
    // "nano" begins like nan but is a word, so it must not stop the import. It costs the atom its
    // position, just as "?" does.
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
    // Mn1 has three such coordinates but is counted once, because the note is about atoms and not
    // about values.
    EXPECT_EQ(sui.texts(), (std::vector<std::string>{
                               "2 atoms have a coordinate written \".\", read as 0 (F1, Mn1)",
                               "2 atoms have no position and were left out (atom O1 has no y coordinate (?); O2 has no "
                               "x coordinate (-))"}));
    sui.clear();
    // Five of the seven atoms have a ".": Mn1, B2, B3, B4 and B6. The note names the first four
    // and counts the rest.
    ASSERT_EQ(import(block("one", p1 + siteloop + "Mn1 . . .\nB1 0.1 0.1 0.1\nB2 0.1 0.2 .\nB3 . 0.2 0.1\n"
                                                          "B4 0.5 . 0.1\nB5 0.2 0.2 0.2\nB6 0.3 0.3 .\n")), 1);
    EXPECT_EQ(bc.inatcnt, 7);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{
                               "5 atoms have a coordinate written \".\", read as 0 (Mn1, B2, B3, B4 and 1 more)"});
    sui.clear();
    // A single atom gets a sentence of its own, without a count or a list.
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
            // A2 must have no temperature factor at all: its U11 of 0.03 was read, but its row is
            // not complete.
            EXPECT_EQ(inat[0][i].itf, c.u11[i] < 0 ? -1 : 8) << c.note << ": atom " << i;
            if (c.u11[i] >= 0) { EXPECT_DOUBLE_EQ(inat[0][i].taniso[0], c.u11[i]) << c.note; }
        }
        std::vector<std::string> want{c.text};
        // The row made of the words "Text of a" names an atom "Text" that does not exist, which
        // adds a second message.
        if (c.tail.find("Text") != std::string::npos) want.push_back("Temperature factor atom label not identified");
        EXPECT_EQ(sui.texts(), want) << c.note;
    }
    // Whole rows say nothing.
    sui.clear();
    // Here the values fill the rows exactly, and the import must be silent.
    ASSERT_EQ(import(block("whole", p1 + siteloop + "A1 0.1 0.2 0.3\n" + aniso + "A1 0.01 0.02\n")), 1);
    EXPECT_EQ(sui.texts(), std::vector<std::string>{});
}

TEST_F(Cif, NumbersReadToTheBitsStrtodGives)
{
    // The values lie on both sides of the limits for direct reading: 15 digits and then 16, a long
    // run of decimals and then one more. Integers of 15 digits and powers of ten up to 22 are
    // exact in a double, so one division rounds just once; beyond that the direct way could miss
    // the last bit.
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
        // y grows by 0.01 from atom to atom, which keeps apart those whose x is the same, such as
        // 0.1 and its longer forms.
        snprintf(row, sizeof row, "A%d %s %.3f 0.5\n", n, v, 0.01 * (n + 1));
        rows += row;
        ++n;
    }
    ASSERT_EQ(import(block("t", std::string(siteloop) + rows)), 1) << sui.texts().size();
    ASSERT_EQ(bc.inatcnt, n);
    for (int i = 0; i < n; ++i) {
        const std::string text(values[i]);
        // The reference is strtod on the text before the bracket, since an uncertainty is no part
        // of the number. Without a bracket find() gives npos and substr keeps the whole text.
        const double want = strtod(text.substr(0, text.find('(')).c_str(), nullptr);
        const _atrec* a = atom(("A" + std::to_string(i)).c_str());
        ASSERT_NE(a, nullptr) << values[i];
        // The bytes are compared because == would take -0.0 for 0.0: the value "-0.000" has to
        // keep its sign.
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
    // Every "\n" of the text is replaced by the line end under test, so the files differ in
    // nothing else.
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
        // Without a final line end the file stops right after the last digit of A4, and that row
        // must still be complete.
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
    // Ten characters more than the limit of 1048576 are enough. The first text has the line where
    // an item would stand, the second inside a text field, where the content is skipped but its
    // length still counts.
    const std::string longline(IMPMAXLINE + 10, 'z');
    const std::string texts[] = {
        "data_t\n" + longline + "\n",
        block("t", std::string(siteloop) + "A1 0.1 0.2 0.3\n;\n" + longline + "\n;\nA2 0.2 0.3 0.4\n"),
    };
    const long lines[] = {2, 15};
    for (int k = 0; k < 2; ++k) {
        sui.clear();
        EXPECT_EQ(import(texts[k]), 0) << k;
        // The list must not be empty, because the next line reads its first entry.
        ASSERT_FALSE(sui.texts().empty()) << k;
        EXPECT_EQ(sui.texts()[0], "Import stopped: a line of the import file is longer than 1048576 characters in line "
                                      + std::to_string(lines[k]) + " of the import file")
            << k;
        EXPECT_EQ(limpfile, nullptr) << k;
    }
}
