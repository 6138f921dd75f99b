// Every H-M symbol of gemmi's space-group table (tests/data/symbols/hm_gemmi.tsv, made by
// tools/gen_hm_gemmi.py), written as a CIF with one atom in a general position and no operator
// lines, fills the cell with as many positions as gemmi's operations of the symbol: the
// settings of the table and those on centred cells no table setting has (C 1, I -1, C 1 21 1,
// F 1 2/m 1, A b a m, C 4 2 21, F 4/m m m).
#include "files/importback.h"      // limpfile, impbegin
#include "files/importformats.h"   // switchimport
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Symbol {
    std::string name;
    int count;
    std::string cell[6];
};

std::vector<Symbol> table()
{
    std::vector<Symbol> rows;
    std::ifstream in(std::string(VELDRIX_SOURCE_DIR) + "/tests/data/symbols/hm_gemmi.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Symbol s;
        std::string count;
        std::getline(fields, s.name, '\t');
        std::getline(fields, count, '\t');
        s.count = atoi(count.c_str());
        for (auto& c : s.cell) std::getline(fields, c, '\t');
        rows.push_back(s);
    }
    return rows;
}

// Imports the CIF at path as the command line does; the positions in the cell, or -1 when the
// import failed.
int cellpositions(const std::string& path, ScriptedUi& sui)
{
    sui.clear();
    geninit();
    initprog();
    wxgen.impsymsrc = 0;
    deleteinp();
    bc.irec = 0;
    copystr(wxgen.imppath, path.c_str());
    impbegin();
    limpfile = fopen(wxgen.imppath, "r");
    if (!limpfile) return -1;
    const int rc = switchimport(3, true);
    if (limpfile) {
        fclose(limpfile);
        limpfile = nullptr;
    }
    if (!rc) return -1;
    bc.irec = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    return bc.uccnt;
}

}  // namespace

TEST(HmSymbols, EveryGemmiSymbolFillsTheCellAsGemmi)
{
    ScriptedUi sui;
    setUi(&sui);
    const std::vector<Symbol> rows = table();
    ASSERT_GT(rows.size(), 500u);
    char path[] = "/tmp/veldrix_hmXXXXXX.cif";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    int failed = 0;
    for (const Symbol& s : rows) {
        FILE* f = fopen(path, "w");
        ASSERT_NE(f, nullptr);
        fprintf(f,
                "data_symbol\n_cell_length_a %s\n_cell_length_b %s\n_cell_length_c %s\n_cell_angle_alpha %s\n"
                "_cell_angle_beta %s\n_cell_angle_gamma %s\n_symmetry_space_group_name_H-M '%s'\n"
                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\nSi1 Si 0.1123 0.2345 0.3456\n",
                s.cell[0].c_str(), s.cell[1].c_str(), s.cell[2].c_str(), s.cell[3].c_str(), s.cell[4].c_str(),
                s.cell[5].c_str(), s.name.c_str());
        fclose(f);
        const int got = cellpositions(path, sui);
        if (got != s.count) {
            ++failed;
            std::string said;
            for (const auto& e : sui.events) said += "\n    " + e.kind + ": " + e.text;
            ADD_FAILURE() << s.name << ": " << got << " positions, gemmi " << s.count << said;
        }
    }
    unlink(path);
    setUi(nullptr);
    EXPECT_EQ(failed, 0);
}
