// The CIF import's test fixture: imports a text as the command line does, with the cell and
// site loop the tests build their blocks from.
#ifndef VELDRIX_TESTS_TEST_CIF_FIXTURE_H
#define VELDRIX_TESTS_TEST_CIF_FIXTURE_H

#include "test_readers_fixture.h"
#include "files/readcif.h"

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

inline std::string block(const std::string& name, const std::string& body) { return "data_" + name + "\n" + cellP1 + body; }

const char* const siteloop =
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

// The group of a block whose symmetry is not the question (one the cell of the block fits).
const std::string p1 = "_symmetry_space_group_name_H-M 'P 2 2 2'\n";

}  // namespace

#endif
