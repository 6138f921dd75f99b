// CIF and mmCIF import of the group and the cell: the symbol tags and the tags that disagree,
// the setting they name, cells that cannot hold their group, and Cartesian blocks with their matrix.
#include "test_cif_fixture.h"
#include "symmetry/sgnametab.h"   // TabSgName

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// Each row goes through a whole import: block() puts the 5 x 6 x 7 right-angled cell before the
// row's tag, and one site follows. That cell also has the metric a monoclinic group needs, so P
// 21/c fits it and the result turns on how the tag is read.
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
    // Source 1 takes the group from the symbol before the operator lines, and source 0 takes the
    // lines first. The rows here have no lines, so the group can come from the tag alone.
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        // Clearing the recorded dialogs before each row keeps a message of one import from being
        // counted against the next.
        sui.clear();
        ASSERT_EQ(import(block("x", std::string(c.items) + siteloop + "A1 0.1 0.2 0.3\n")), 1) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        // find gives 0 only when the first P stands at the very start, so a symbol with a leading
        // blank, or an empty one, fails here.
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
        // Whole tag lines, each with its line end, since they are pasted between the cell and the
        // site loop. A row with two tags also fixes their order in the file.
        const char* items;
        int sgnum;
        const char* note;
    };
    // Where two tags compete, they name groups with different numbers, so sgnum alone tells which
    // was taken: 14 is P 21/c and 62 is P n m a. The pair of H-M tags is given in both orders with
    // 62 expected each time, so file order must not decide between the two names.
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
        // The import must return 1 before symm[0] is looked at. ASSERT leaves the test at the
        // first row that fails, so later rows are not run.
        ASSERT_EQ(import(block("x", std::string(c.items) + siteloop + "A1 0.1 0.2 0.3\n")), 1) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_EQ(symm[0].symopt, SYMOPT_SPACEGROUP) << c.note;
        // The row with a "?" value needs this check most: a tag without a value must be passed
        // over in silence, not reported as a symbol that names no group.
        for (const std::string& t : sui.texts()) EXPECT_EQ(t.find("names no"), std::string::npos) << c.note << ": " << t;
    }
    // Origin choices in words build the setting they name; other words in parentheses name
    // no group. (The table's Hall symbols of acentric groups begin with a blank.)
    struct Symbol {
        const char* value;
        int sgnum;
        // Compared character for character, leading blank included. Both origins of P 4/n m m are
        // group 129, so the Hall symbol is what tells the two settings apart.
        const char* hall;
    };
    // The third row has the words in capitals and must still give origin 1. The last has a choice
    // that does not exist, and the import then still succeeds but with group 1 and " P 1", not
    // with a default origin of group 129.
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

namespace {
// A format string for mm(): its single %s is element [1][1], and a literal percent sign added here
// would have to be doubled. The diagonal is that of the 50 x 60 x 70 cell (1/60 = 0.016667, 1/70 =
// 0.014286) when 0.02 is filled in, while the 0.001 at [1][2] skews it, so that a transposed
// matrix can be told from an untransposed one.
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

// Fills in element [1][1] and returns the text as its own string, so nothing points at the local
// buffer afterwards. snprintf would cut a text longer than the buffer, and the atom rows at the
// end would go first, so the buffer must grow with the template.
std::string mm(const char* m11)
{
    char buf[4096];
    snprintf(buf, sizeof buf, mmcif, m11);
    return buf;
}
}  // namespace

TEST_F(Cif, MmcifCartesianBlockAsksForTheConversion)
{
    // The question comes up during the import, so its answer has to be queued beforehand.
    sui.answers.push_back(UI_YES);
    ASSERT_EQ(import(mm("0.02")), 1);
    ASSERT_EQ(bc.inatcnt, 3);
    // The second atom keeps the z of the file, 13.0. Answering yes sets up the matrix but leaves
    // the coordinates Cartesian.
    EXPECT_DOUBLE_EQ(inat[0][1].xyz[2], 13.0);
    EXPECT_TRUE(isPDB);
    EXPECT_EQ(symm[0].axsys, 8);
    // Since the coordinates stay Cartesian, the first record gets a unit cell and P1 instead of
    // the file's 50 x 60 x 70 cell. The crystal's group goes to the second record, symm[1], as the
    // checks further down show.
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
    // Cell angles are held in radians, so the 90 degrees are converted before the comparison.
    EXPECT_NEAR(symm[0].cell[5], 90.0 * DEGRAD, 1e-12);
    EXPECT_TRUE(sui.shown("This file appears to be an mmCIF file with Cartesian coordinates\n"
                          "Set up transformation matrix for Cartesian-crystal conversion?"));
    // The file's matrix is stored transposed and inverted: xmat rows are the crystal axes.
    EXPECT_NEAR(bc.xmat[0], 50.0, 1e-9);
    EXPECT_NEAR(bc.xmat[1], 0.0, 1e-9);
    // Inverting the file's matrix gives -0.001 / (0.02 * 0.016667), about -3, at row 1, column 2.
    // The transposition moves it to row 2, column 1, which is index 3. Index 1, checked above,
    // stays 0, so the two checks together would catch a missing transposition.
    EXPECT_NEAR(bc.xmat[3], -3.0, 1e-3) << "[1][2] of the file lands in row 2 of the stored matrix";
    // The file writes 1/60 as 0.016667, whose inverse is 59.9988, so the tolerance here is wider
    // than for the exact 0.02.
    EXPECT_NEAR(bc.xmat[4], 60.0, 1e-2);
    // The vector is kept as the file gives it, without being inverted along with the matrix.
    EXPECT_DOUBLE_EQ(bc.trns[0], 0.5);
    EXPECT_STREQ(symm[0].hmsym, "P1");
    EXPECT_STREQ(symm[1].hmsym, "P 21 21 21");
    EXPECT_EQ(symm[1].symopt, SYMOPT_SPACEGROUP);
    // The question and the molecule message are two ways out of the same check, so a file that was
    // asked about must not get the message too.
    EXPECT_FALSE(sui.shown("This is apparently a PDB/mmCIF file - it will be treated as a molecule"));
}

// 0.9996 is not exactly 1 but must count as 1, so the check works with a tolerance. Such a matrix
// leads to no conversion, which is why no answer is queued here and no question may appear among
// the events.
TEST_F(Cif, MmcifMatrixWithADiagonalOneGetsTheMoleculeMessage)
{
    ASSERT_EQ(import(mm("0.9996")), 1);
    for (const auto& e : sui.events) EXPECT_NE(e.kind, "ask");
    EXPECT_TRUE(sui.shown("This is apparently a PDB/mmCIF file - it will be treated as a molecule"));
    // Still the zero that SetUp wrote. The fixture clears xmat and trns so that a matrix left by
    // an earlier import cannot pass for one set here.
    EXPECT_DOUBLE_EQ(bc.xmat[0], 0.0);
}

// The same file as in the yes case, with only the answer changed. Declining must leave the matrix
// at its cleared zeros and give the second record no space group, while the import itself still
// succeeds.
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
    // The elements follow from a = b = 80, c = 40 and gamma = 120: 1/80 = 0.0125, 0.5 / (80 * sin
    // 120) = 0.007217, 1 / (80 * sin 120) = 0.014434 and 1/40 = 0.025. The matrix and hexcell must
    // be changed together, or the two would describe different crystals.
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
    // The setting word and the numbers disagree on purpose: a = b with gamma = 120 are hexagonal
    // axes. A check that went by the word would warn about a cell that fits R 3 c :H.
    const std::string pzt = "_symmetry_cell_setting rhombohedral\n_cell_length_a 5.7779\n_cell_length_b 5.7779\n"
                            "_cell_length_c 14.2692\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
                            "_cell_angle_gamma 120\n";
    struct Case {
        std::string text;
        int symsrc;
        bool warned;
        const char* note;
    };
    // Every row but the last expects silence, and the last proves that the warning can still
    // appear. It gives no angles, which are then taken as 90, so P 61 meets a cell of three
    // different edges without the 120 degree angle it needs.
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
        // The mmCIF rows ask about the conversion. With the answer no, no matrix is set up, and
        // the axis check must still judge by the crystal cell and not by the Cartesian axes.
        sui.answers.push_back(UI_NO);
        wxgen.impsymsrc = c.symsrc;
        // The rows bring their own cells, so only the data_ line is added here. block() would put
        // the 5 x 6 x 7 cell in front as well.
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
    // The operators of P b n m, which is the same group 62 as P n m a on other axes. As the number
    // is 62 for both, only these lines can settle which of the two symbols describes the file.
    const std::string pbnmlines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,z+1/2\nx+1/2,-y+1/2,-z\n"
                                  "-x+1/2,y+1/2,-z+1/2\n-x,-y,-z\nx,y,-z+1/2\n-x+1/2,y+1/2,z\nx+1/2,-y+1/2,z+1/2\n";
    const std::string p21clines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";
    const std::string nma = "_symmetry_space_group_name_H-M 'P n m a'\n";
    const std::string bnm = "_space_group_name_H-M_alt 'P b n m'\n";
    // The common start of the expected messages. Each row adds the part that says which tag was
    // taken and why, so a change of wording in the import has to be followed here too.
    const std::string twohm = "The file's _symmetry_space_group_name_H-M 'P n m a' and _space_group_name_H-M_alt "
                              "'P b n m' name different space groups - ";
    const std::string hallhm = "The file's Hall symbol '-P 2ac 2n' (_space_group_name_Hall) and H-M symbol 'P b n m' "
                               "(_space_group_name_H-M_alt) name different space groups - ";
    struct Case {
        std::string tags;
        std::string lines;
        // The complete list of texts expected from the import, in order. An empty list means that
        // nothing may be said, axis warnings included.
        std::vector<std::string> msgs;
        const char* hm;     // the record's H-M symbol after the import
        const char* hall;   // null: not looked at
        int sgnum;
        const char* note;
    };
    // The first two rows have the same tags and differ only in the operator lines: with them P b n
    // m is taken, without them the older tag's P n m a. The last row gives b again as 5 over the 6
    // of block(), so that a = b as the tetragonal I 41/a needs; otherwise the cell would draw a
    // message of its own.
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
        // Which tag is taken and what is said must not depend on the symbol source, so each row is
        // imported under both with the same expectations.
        for (int symsrc : {0, 1}) {
            sui.clear();
            wxgen.impsymsrc = symsrc;
            ASSERT_EQ(import(block("t", c.tags + c.lines + siteloop + "A1 0.1123 0.2345 0.3456\n")), 1) << c.note;
            EXPECT_EQ(sui.texts(), c.msgs) << c.note << ", source " << symsrc;
            // A null hm marks a row where the Hall symbol is the one taken and the H-M text is
            // left unchecked. Without the test, EXPECT_STREQ would compare the record with null
            // and fail.
            if (c.hm) { EXPECT_STREQ(symm[0].hmsym, c.hm) << c.note << ", source " << symsrc; }
            // Looked at under source 0 alone. There an empty string is a real expectation: when
            // the lines settle on the H-M symbol, the rejected Hall symbol must not stay in the
            // record, whereas null skips the check.
            if (c.hall && symsrc == 0) { EXPECT_STREQ(symm[0].hallsym, c.hall) << c.note; }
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
        // The remainder keeps the index within the first 530 rows. The 3000 turns make five full
        // passes (2650 tags) and then 350 rows more, so values come back many times over.
        const T_TabSgNameRow& row = TabSgName[i % 530];
        // Adding 1 to the pointer starts the text at the second character, so " P 1" is written as
        // 'P 1'.
        tags += std::string("_symmetry_space_group_name_Hall '") + (row.HallSymbol + 1) + "'\n";
    }
    // The last value, of group 19, which the check on sgnum below looks for. It must stay the
    // final tag added.
    tags += "_symmetry_space_group_name_Hall 'P 2ac 2ab'\n";
    sui.clear();
    ASSERT_EQ(import(block("t", tags + siteloop + "A1 0.1123 0.2345 0.3456\n")), 1);
    EXPECT_EQ(symm[0].sgnum, 19);
    // Exactly one message for 3001 tags. This is an ASSERT because the next line reads element 0,
    // which does not exist in an empty list.
    ASSERT_EQ(sui.texts().size(), 1u);
    // The bound on the length fails if the message ever lists every value it met. Should that
    // happen, substr keeps the test's own output short.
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
        // The cell has hexagonal axes and the sites are fractional, so no conversion question
        // comes up and any text recorded is a real complaint.
        const std::string text = "data_h\n_cell_length_a 80\n_cell_length_b 80\n_cell_length_c 40\n"
                                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                                 "_symmetry.space_group_name_H-M '" + std::string(c.hm) + "'\n"
                                 + siteloop + "A1 0.1 0.2 0.3\n";
        ASSERT_EQ(import(text), 1) << c.hm;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.hm;
        // The H of the name must end up as an R lattice, and the zero rhombax below means
        // hexagonal axes. The group number alone would not show this, since 146, 148 and 155 can
        // each be described on either set of axes.
        EXPECT_EQ(symm[0].latcode, LAT_R) << c.hm;
        EXPECT_EQ(symm[0].rhombax, 0) << c.hm;
        // The message after << is evaluated only when the check fails, that is when the list has
        // an element, so reading element 0 does not go wrong on an empty list.
        EXPECT_TRUE(sui.texts().empty()) << c.hm << ": " << sui.texts()[0];
    }
}

namespace {
// Like block(), but with the caller's cell in place of the fixed one. The cell may be an empty
// string when the body brings its own. The site loop comes last, with one atom whose coordinates
// are not at any simple fraction.
std::string cellblock(const char* cell, const std::string& body)
{
    return std::string("data_t\n") + cell + body + siteloop + "A1 0.1123 0.2345 0.3456\n";
}
// Takes off leading blanks only, so " F 4d 2 3 -1d" from the table compares equal to the text in a
// test row, while the minus of a centrosymmetric symbol stays significant. The pointer must not be
// null; an empty string comes back empty.
std::string trimmedtext(const char* s)
{
    std::string t = s;
    while (!t.empty() && t[0] == ' ') t.erase(0, 1);
    return t;
}
// The angles left out here and in the cells below are read as 90, so each cell writes only those
// that differ.
const char* const cubic8 = "_cell_length_a 8.08\n_cell_length_b 8.08\n_cell_length_c 8.08\n";
const char* const hexcell6 = "_cell_length_a 6\n_cell_length_b 6\n_cell_length_c 9\n_cell_angle_gamma 120\n";
const char* const rhombcell = "_cell_length_a 5.4\n_cell_length_b 5.4\n_cell_length_c 5.4\n"
                              "_cell_angle_alpha 55\n_cell_angle_beta 55\n_cell_angle_gamma 55\n";
// Only gamma is off 90, so the cell belongs to unique axis c. It fits 'P 1 1 21' but not the
// unique axis b that a short 'P 21' would otherwise mean.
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
    // Names the group without its origin. Where nothing else settles it, origin 2 is built, as the
    // row with only a number beside it shows: it expects "-F 4vw 2vw 3".
    const std::string fd = "_symmetry_space_group_name_H-M 'F d -3 m'\n";
    // The expected Hall symbols show the setting that was built: "F 4d 2 3 -1d" is origin 1 and
    // "-F 4vw 2vw 3" origin 2 of the same group 227, while "-R 3" and "-P 3*" are the hexagonal
    // and the rhombohedral axes of R -3.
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
            // A false quiet does not demand a message, it only allows one. That is for
            // rhombohedral axes named on a hexagonal cell, where the axis checks have reason to
            // speak.
            if (c.quiet) {
                EXPECT_TRUE(sui.texts().empty()) << c.note << testing::PrintToString(sui.texts());
            }
            // This holds for the row that may speak as well: whatever is said about the axes, the
            // tags must not be reported as naming different groups.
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
    // The first row has three tags: an open one, then origins 1 and 2. The second has the two cell
    // choices P 21/c and P 21/n, both group 14, so a comparison by group number alone would miss
    // the difference.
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
        // The symbol source is still 1 here, as the last pass of the loop above left it.
        ASSERT_EQ(import(cellblock(c.cell, c.tags)), 1) << c.text;
        ASSERT_EQ(sui.texts().size(), 1u) << testing::PrintToString(sui.texts());
        // Only a fragment is searched for, so the reason given after it can vary without breaking
        // this check.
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
    // 300 rounds of 17 values make 5100 tags. The values are taken 20 rows apart, from row 0 to
    // row 320, which stays inside the table.
    for (int i = 0; i < 300; ++i)
        for (int k = 0; k < 17; ++k)
            seventeen += std::string("_symmetry_space_group_name_Hall '") + (TabSgName[k * 20].HallSymbol + 1) + "'\n";
    // The message lists the values by where each was last given: P n m a comes back as the third
    // tag, so it is named after P b n m. In the alternating text P b n m is the last tag, and
    // there it is the one named second.
    thrice = "_symmetry_space_group_name_H-M 'P n m a'\n_symmetry_space_group_name_H-M 'P b n m'\n"
             "_symmetry_space_group_name_H-M 'P n m a'\n";
    struct Case {
        std::string tags;
        std::string said;
        bool others;
        const char* note;
    };
    // The number in the message counts how often the tag is given, not how many different values
    // it has: 2 * 2500 = 5000 for two values. Seventeen values are one more than are kept, so that
    // row, and not the others, expects ", among others)".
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
        // Compares just the start of the message, up to the length of the expected text. What
        // follows, the value taken and the reason, is left open here.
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
    // The threefold axis along the cell diagonal, written for rhombohedral axes. It makes the
    // group require three equal edges and three equal angles, with no fixed value for the angle.
    const std::string r3lines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nz,x,y\ny,z,x\n";
    const std::string p21clines = "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";
    const std::string edges = "_cell_length_a 5.4\n_cell_length_b 6.1\n_cell_length_c 7.2\n";
    const std::string pnma = "_symmetry_space_group_name_H-M 'P n m a'\n";
    // Added to every expected message in the loop below, so the rows hold only the part that
    // differs.
    const std::string tail = " - the cell and the symmetry are kept as read";
    const std::string beta = "The cell does not have the metric of space group 62 of the operator lines: beta = 90.19 "
                             "where the group needs beta = 90";
    struct Case {
        std::string text;
        int symsrc;
        // Filled only for rows under source 0. Under source 1 the group comes from the symbol, and
        // the fault is reported by the axis warning in the next field instead, so no row expects
        // both.
        std::string said;   // empty: no such message
        bool axiswarning;
        // In degrees, as the file gives it. Rows without a beta tag expect 90, the value taken for
        // a missing angle.
        double beta;
        const char* note;
    };
    // The rows with 90.005 and 90.01 bracket the tolerance: a beta 0.005 off is accepted and one
    // 0.01 off is reported. In the rhombohedral row the angle needed is the mean of the three
    // read, (80 + 80 + 80.1) / 3 = 80.0333, so all three are listed although only gamma stands
    // apart.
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
        // The cell argument is empty because each row's text already starts with its own cell.
        ASSERT_EQ(import(cellblock("", c.text)), 1) << c.note;
        int found = 0;
        for (const std::string& t : sui.texts())
            if (t.find("does not have the metric") != std::string::npos) {
                ++found;
                // For a row that expects no message, this comparison fails as well as the count
                // below, and its output shows the unexpected text.
                EXPECT_EQ(t, c.said + tail) << c.note;
            }
        // The count catches both a missing message and one given twice, which comparing the texts
        // alone would not.
        EXPECT_EQ(found, c.said.empty() ? 0 : 1) << c.note << testing::PrintToString(sui.texts());
        EXPECT_EQ(sui.shown("Warning: space group does not match axis type"), c.axiswarning) << c.note;
        // The data as read: the cell and the atom.
        EXPECT_EQ(bc.inatcnt, 1) << c.note;
        // The stored angle is in radians. The narrow tolerance proves that a beta of 90.19, or
        // even 90.005, is kept and not pulled to 90.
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
        // Given row by row, in the order of the index strings in idx below. The loop that writes
        // the tags pairs the two by position.
        double m[9];        // fract_transf_matrix [1][1] .. [3][3]
        double want[6];     // the cell of the conversion matrix, angles in degrees
        double tol;
        const char* note;
    };
    // The orthorhombic row shows the point: 0.016667 inverts to 59.9988, yet 60 is expected to
    // 1e-9, so the edge must come from the cell tags. In the fourth row the same element gives
    // 59.9988, because axes turned by 90 degrees are not the cell's standard matrix. In the last,
    // 0.0167 is 0.000033 away from 1/60, more than rounding to six decimals explains, and 59.8802
    // stands.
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
            // Six decimals for every element, the precision the import compares at. The 0.0167 of
            // the last row is thus written as 0.016700.
            snprintf(line, sizeof line, "_atom_sites.fract_transf_matrix%s %.6f\n", idx[k], c.m[k]);
            text += line;
        }
        text += "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
                "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM 1 C CA 10.0 11.0 12.0\n";
        sui.clear();
        sui.answers.push_back(UI_YES);
        ASSERT_EQ(import(text), 1) << c.note;
        // An ASSERT, because without the question no matrix is set up: xmat would hold zeros, and
        // the angles below would be divided by lengths of zero.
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
            // The angle with index k lies between the two other axes. For k = 0 these are 1 and 2,
            // which is alpha, and for k = 2 they are 0 and 1, which is gamma, matching the order
            // of want.
            const int p = (k + 1) % 3, q = (k + 2) % 3;
            const double dot = bc.xmat[3 * p] * bc.xmat[3 * q] + bc.xmat[3 * p + 1] * bc.xmat[3 * q + 1] +
                               bc.xmat[3 * p + 2] * bc.xmat[3 * q + 2];
            // acos turns a small error of the cosine near 90 degrees into one about 57 times as
            // large in degrees, so the angles get 100 times the tolerance of the edges.
            EXPECT_NEAR(std::acos(dot / (len[p] * len[q])) * 180.0 / M_PI, c.want[3 + k], c.tol * 100)
                << c.note << " angle " << k;
        }
    }
}
