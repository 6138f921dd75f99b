// The look-ups of known names: CIF tags against the tags the reader knows (letters in either
// case, single-valued items also by their beginning, loop columns whole) and space-group symbols
// against the table's labels (blanks, '_', case and the ways of writing a bar), where several
// entries could answer one name and the first in list order must be the one found.
#include "test_cif_fixture.h"
#include "symmetry/sglookup.h"
#include "symmetry/sgnametab.h"

#include <string>

TEST_F(Cif, KnownTagsInAnyCaseWholeOrByTheirBeginning)
{
    struct Case {
        const char* items;   // before the site loop
        const char* loop;    // the site loop's tags, its row "A1 0.9 0.1 0.2 0.3"
        double a;            // the cell's a
        int sgnum;
        double x;            // the site's x
        const char* note;
    };
    const char* const plain = "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
    const Case cases[] = {
        {"_Cell_Length_A 5.4\n", plain, 5.4, 0, 0.9, "item in mixed case"},
        {"_cell_length_ab 5.4\n", plain, 5.4, 0, 0.9, "longer tag read by its beginning"},
        {"_CELL.LENGTH_A_PM 540\n", plain, 5.4, 0, 0.9, "beginning in capitals, unit after it"},
        {"_cell_length 5.4\n", plain, 5.0, 0, 0.9, "a tag that only begins a known one"},
        {"_SYMMETRY_SPACE_GROUP_NAME_H-M 'P 21/c'\n", plain, 5.0, 14, 0.9, "older group name in capitals"},
        {"_symmetry_space_group_name_H-M_alt 'P 21/c'\n", plain, 5.0, 14, 0.9, "older name read by its beginning"},
        {"_space_group_name_H-M_alt_description 'P 21/c'\n", plain, 5.0, 0, 0.9, "current name matched whole only"},
        {"_Space_Group_IT_Number 14\n", plain, 5.0, 14, 0.9, "current name in mixed case"},
        {"_space_group_IT_number_x 14\n", plain, 5.0, 0, 0.9, "current name with more after it"},
        {"_symmetry_int_tables_number_x 14\n", plain, 5.0, 14, 0.9, "older number read by its beginning"},
        {"", "_ATOM_SITE_LABEL\n_Atom_Site_Fract_X\n_atom_site_FRACT_y\n_atom_site_fract_Z\n_atom_site_occupancy\n", 5.0, 0, 0.9,
         "loop columns in any case"},
        {"", "_atom_site_label\n_atom_site_fract_x_su\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n", 5.0, 0, 0.1,
         "a column is its whole tag, not a longer one"},
        {"", "_atom_site_label\n_atom_site_fract\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n", 5.0, 0, 0.1,
         "nor a shorter one"},
    };
    wxgen.impsymsrc = 1;
    for (const Case& c : cases) {
        sui.clear();
        // The items come after the cell, whose a of 5 they may set again.
        const std::string text = std::string("data_x\n") + cellP1 + c.items + "loop_\n" + c.loop + "A1 0.9 0.1 0.2 0.3\n";
        ASSERT_EQ(import(text), 1) << c.note;
        ASSERT_EQ(bc.inatcnt, 1) << c.note;
        EXPECT_NEAR(symm[0].cell[0], c.a, 1e-9) << c.note;
        EXPECT_EQ(symm[0].sgnum, c.sgnum) << c.note;
        EXPECT_NEAR(inat[0][0].xyz[0], c.x, 1e-12) << c.note;
    }
}

TEST(SymbolTable, RowOfEachSpelling)
{
    struct Case {
        const char* request;
        char volume;
        const char* hall;   // of the row found, null for none
    };
    const Case cases[] = {
        // A bar as written, as b, after its digit, in either case and with blanks.
        {"P1", 'A', " P 1"}, {"P-1", 'A', "-P 1"}, {"Pb1", 'A', "-P 1"}, {"P1b", 'A', "-P 1"}, {"p -1", 'A', "-P 1"},
        {"P4", 'A', " P 4"}, {"P-4", 'A', " P -4"}, {"P4-", 'A', " P -4"}, {"Pb4", 'A', " P -4"},
        {"P-421m", 'A', " P -4 2ab"}, {"P4b21m", 'A', " P -4 2ab"},
        {"Fd-3m", 'A', "-F 4vw 2vw 3"}, {"Fd3m", 'A', "-F 4vw 2vw 3"}, {"Fd3-m", 'A', "-F 4vw 2vw 3"},
        {"Fdb3m", 'A', "-F 4vw 2vw 3"}, {"Pm-3m", 'A', "-P 4 2 3"}, {"Pn-3", 'A', "-P 2ab 2bc 3"},
        {"Pn3", 'A', "-P 2ab 2bc 3"}, {"Ia-3d", 'A', "-I 4bd 2c 3"},
        // Settings of one type whose labels differ only in b glides and the order of letters.
        {"Pbca", 'A', "-P 2ac 2ab"}, {"Pcab", 'A', "-P 2bc 2ac"}, {"P b c a", 'A', "-P 2ac 2ab"},
        {"P_c_a_b", 'A', "-P 2bc 2ac"}, {"Pca21", 'A', " P 2c -2ac"}, {"Pbam", 'A', "-P 2 2ab"},
        {"Pmab", 'A', "-P 2b 2a"}, {"Pmcb", 'A', "-P 2bc 2"}, {"Pnma", 'A', "-P 2ac 2n"}, {"Pbnm", 'A', "-P 2c 2ab"},
        {"Cmce", 'A', "-C 2bc 2"}, {"Cmca", 'A', "-C 2bc 2"}, {"Abma", 'A', "-A 2ac 2ac"},
        // Labels several rows share: the first row whose setting the request allows.
        {"P2", 'A', " P 2y"}, {"P2", 'I', " P 2"}, {"P2:a", 'A', " P 2x"}, {"P 1 1 2", 'A', " P 2"},
        {"P21/c", 'A', "-P 2ybc"}, {"P21/n", 'A', "-P 2yn"}, {"P21/a", 'I', "-P 2ac"}, {"P 1 21/c 1", 'A', "-P 2ybc"},
        {"C2/c", 'A', "-C 2yc"}, {"A2/a", 'A', "-A 2ya"}, {"I2/c", 'A', "-I 2yc"}, {"C 1 2/c 1", 'I', "-C 2yc"},
        {"P4/nbm", 'A', "-P 4a 2b"}, {"P4/nbm:1", 'A', " P 4 2 -1ab"}, {"P4/n b m", 'I', "-P 4a 2b"},
        {"R-3", 'A', "-R 3"}, {"R-3", 'I', "-P 3*"}, {"R3:R", 'A', " P 3*"}, {"R-3H", 'A', "-R 3"}, {"R 3 2", 'I', " P 3* 2"},
        {"P6_3/mmc", 'A', "-P 6c 2c"}, {"P63/m m c", 'A', "-P 6c 2c"}, {"P 21 21 21", 'A', " P 2ac 2ab"},
        {"P212121", 'I', " P 2ac 2ab"},
        // Names of no row.
        {"Pbb", 'A', nullptr}, {"Qx", 'A', nullptr}, {"P 2 2 2 2", 'A', nullptr},
    };
    for (const Case& c : cases) {
        const T_TabSgNameRow* row = FindTabSgNameEntry(c.request, c.volume);
        EXPECT_STREQ(row ? row->HallSymbol : nullptr, c.hall) << c.request << " " << c.volume;
    }
}
