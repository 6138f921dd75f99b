// Every H-M symbol of gemmi's space-group table (tests/data/symbols/hm_gemmi.tsv, made by
// tools/gen_hm_gemmi.py), written as a CIF with one atom in a general position and no operator
// lines, fills the cell at the positions gemmi's operations of the symbol give: the settings of
// the table and those on centred cells no table setting has (C 1, I -1, C 1 21 1, F 1 2/m 1,
// A b a m, C 4 2 21, F 4/m m m), each also in its e-glide form ("C m c e") and its full form
// ("P 21/b 21/c 21/a", "C 2/m 2/c 21/e").
#include "files/importback.h"      // limpfile, impbegin
#include "files/importformats.h"   // switchimport
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"   // deleteinp
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/unitcell.h"
#include "structure/atoms.h"       // uc
#include "symmetry/crystalrec.h"
#include "symmetry/opset.h"        // OpSet::parse, for gemmi's operations

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Symbol {
    std::string name;
    int count;
    std::string cell[6];
    std::string ops;         // gemmi's coset operations, or "=" and the symbol listed with them
    std::string centrings;   // gemmi's centring translations as operations
};

const double ATOM[3] = {0.1123, 0.2345, 0.3456};

// A position as whole ten-thousandths of the cell, in 0 to 9999.
typedef std::array<long, 3> Point;
Point point(const double* xyz)
{
    Point p;
    for (int k = 0; k < 3; ++k) {
        const long v = std::lround((xyz[k] - std::floor(xyz[k])) * 10000.0);
        p[k] = ((v % 10000) + 10000) % 10000;
    }
    return p;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The positions of ATOM under gemmi's operations with gemmi's centrings; empty when a triplet
// does not read.
std::set<Point> gemmipositions(const Symbol& s)
{
    std::set<Point> out;
    std::vector<std::string> centrings = words(s.centrings);
    if (centrings.empty()) centrings.push_back("x,y,z");
    for (const std::string& op : words(s.ops)) {
        T_RTMx m;
        if (!OpSet::parse(op.c_str(), m)) return {};
        for (const std::string& c : centrings) {
            T_RTMx t;
            if (!OpSet::parse(c.c_str(), t)) return {};
            double xyz[3];
            for (int i = 0; i < 3; ++i) {
                xyz[i] = (m.Tr[i] + t.Tr[i]) / 12.0;
                for (int j = 0; j < 3; ++j) xyz[i] += m.Rot[3 * i + j] * ATOM[j];
            }
            out.insert(point(xyz));
        }
    }
    return out;
}

std::string shown(const std::set<Point>& points, size_t most = 4)
{
    std::string out;
    size_t n = 0;
    for (const Point& p : points) {
        if (n++ == most) return out + " ...";
        char text[48];
        snprintf(text, sizeof text, " (%.4f %.4f %.4f)", p[0] / 1e4, p[1] / 1e4, p[2] / 1e4);
        out += text;
    }
    return out;
}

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
        std::getline(fields, s.ops, '\t');
        std::getline(fields, s.centrings, '\t');
        rows.push_back(s);
    }
    // A symbol of a setting listed before takes that setting's operations.
    std::map<std::string, size_t> at;
    for (size_t k = 0; k < rows.size(); ++k) {
        Symbol& s = rows[k];
        if (!s.ops.empty() && s.ops[0] == '=') {
            const auto it = at.find(s.ops.substr(1));
            if (it == at.end()) continue;
            s.ops = rows[it->second].ops;
            s.centrings = rows[it->second].centrings;
        } else {
            at.emplace(s.name, k);
        }
    }
    return rows;
}

// Imports the CIF at path as the command line does; the positions in the cell (into got), or
// -1 when the import failed.
int cellpositions(const std::string& path, ScriptedUi& sui, std::set<Point>& got)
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
    got.clear();
    for (int k = 0; k < bc.uccnt; ++k) got.insert(point(uc[k].xyz));
    return bc.uccnt;
}

}  // namespace

TEST(HmSymbols, EveryGemmiSymbolFillsTheCellAtGemmisPositions)
{
    ScriptedUi sui;
    setUi(&sui);
    const std::vector<Symbol> rows = table();
    ASSERT_GT(rows.size(), 700u);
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
        const std::set<Point> want = gemmipositions(s);
        std::set<Point> positions;
        const int got = cellpositions(path, sui, positions);
        if (got != s.count || positions != want) {
            ++failed;
            std::string said;
            for (const auto& e : sui.events) said += "\n    " + e.kind + ": " + e.text;
            std::set<Point> extra, lacking;
            for (const Point& p : positions)
                if (!want.count(p)) extra.insert(p);
            for (const Point& p : want)
                if (!positions.count(p)) lacking.insert(p);
            ADD_FAILURE() << s.name << ": " << got << " positions, gemmi " << s.count << " (" << want.size()
                          << " distinct); not gemmi's:" << shown(extra) << "; gemmi's lacking:" << shown(lacking)
                          << said;
        }
    }
    unlink(path);
    setUi(nullptr);
    EXPECT_EQ(failed, 0);
}
