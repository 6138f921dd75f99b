// Free-Form and Zorvik QUARN writers: both layouts, the FIELDS line and its temperature-factor
// kind, HALL, SYMM and LATT lines, and the element symbols of the Zorvik atom table.
#include "test_export_layouts_fixture.h"

namespace {

// Runs the Free-Form and Zorvik QUARN writers on small models held in the global records and
// compares the text that comes back, whole or by line number. A test fills in cell, group, sites
// and export options, then calls run, which queues a scratch path as the next file answer and
// returns what was written. Line numbers count from the title, so symmetry lines after SPGP push
// FIELDS and the atoms down. The table tests call deleteinp before a case because the records are
// shared and its sites must start from an empty model.
class InpExport : public ExportLayout {};

TEST_F(InpExport, FreeFormLayout)
{
    pnma();
    bc.intfkind = 3;
    bc.intfu = 1;
    // With flgcode 0, as SetUp leaves it, FIELDS goes from COO straight to the temperature
    // factors. With 10 the columns RAD to PEN come in between, and the values set on Fe below
    // reach the file.
    bc.flgcode = 10;
    _atrec& fe = inat[0][0];
    fe.radius = 1.25;
    // Rim and fill differ, as do the three flags further down, so that exchanged columns would
    // show in the text.
    const int rim[3] = {255, 0, 0}, fill[3] = {0, 128, 255};
    for (int k = 0; k < 3; ++k) {
        fe.rimrgb[k] = rim[k];
        fe.fillrgb[k] = fill[k];
    }
    fe.rmp = 1;
    fe.flp = 2;
    fe.pen = 3;
    // The O site holds B = 1.2, written under TFU as 1.2 / (8 pi^2) = 0.015198. The third site has
    // a blank label, which becomes *, and no temperature factor, yet it still gets a row of six
    // zeros, so the atoms keep two lines apiece.
    const std::string want =
        "TITL Test structure\n"
        "CELL 5.000000 6.000000 7.000000 90.000000 90.000000 90.000000 \n"
        "SPGP P n m a\n"
        "FIELDS LAB TYP COO RAD RMC FLC RMP FLP PEN TFU\n"
        "Fe1 26   0.100000 0.200000 0.300000 1.250000 255 0 0 0 128 255 1 2 3\n"
        " 0.011000 0.012000 0.013000 0.001000 -0.002000 0.003000\n"
        "O1 8   0.300000 0.250000 0.100000 0.000000 0 0 0 0 0 0 0 0 0\n"
        " 0.015198 0.0 0.0 0.0 0.0 0.0\n"
        "* 25   0.000000 0.000000 0.000000 0.000000 0 0 0 0 0 0 0 0 0\n"
        " 0.0 0.0 0.0 0.0 0.0 0.0\n";
    EXPECT_EQ(run(writeinp), want);
}

TEST_F(InpExport, FreeFormRefusesLabelsItsReaderTakesForItsOwnLines)
{
    // Among the atoms the reader takes a line beginning FIELDS or DEFAULT, in either case, for
    // a layout or defaults line: that atom would be lost and the lines after it misread.
    struct Case { const char* label; bool refused; };
    // A label is refused when it starts with the whole word: fields2 does, while FIELD1 and DEF1
    // stop short of one. SYMM opens a header line but is accepted as an atom label.
    const Case cases[] = {{"FIELDS", true}, {"fields2", true}, {"FIELD1", false},
                          {"SYMM", false}, {"DEF1", false}};
    // A failed ASSERT inside labelrefusal returns from that helper alone; the wrapper ends this
    // test as well.
    for (const Case& c : cases)
        ASSERT_NO_FATAL_FAILURE(labelrefusal(writeinp, c.label, c.refused, "not as an atom; nothing is written"));
}

TEST_F(InpExport, FieldsLine)
{
    // kind and u describe the file the model came from; conv, aniso and iso are the export
    // options. In conv, 0 keeps the form of an atom, 2 makes all isotropic and 3 all anisotropic.
    // In aniso, 0 prefers U and 1 beta; in iso, 0 prefers U and 1 B.
    struct Case { int kind; int u; int conv; int aniso; int iso; const char* fields; const char* oline; const char* note; };
    const Case cases[] = {
        {0, 1, 3, 0, 0, "FIELDS LAB TYP COO TFU", " 0.015198 0.015198 0.015198 0.000000 0.000000 0.000000",
         "kind 0 (an import): the atoms' own factors are written, here all as anisotropic U"},
        {3, 1, 0, 0, 0, "FIELDS LAB TYP COO TFU", " 0.015198 0.0 0.0 0.0 0.0 0.0",
         "U file, keep form: the kept B is written as the U the file declares"},
        {3, 0, 0, 0, 0, "FIELDS LAB TYP COO TFB", " 1.200000 0.0 0.0 0.0 0.0 0.0", "beta file, keep form"},
        {1, 0, 2, 0, 1, "FIELDS LAB TYP COO TFU", " 0.015198 0.0 0.0 0.0 0.0 0.0",
         "prefer aniso U: iso values in U although iso B was preferred"},
        {3, 1, 2, 1, 0, "FIELDS LAB TYP COO TFB", " 1.200000 0.0 0.0 0.0 0.0 0.0",
         "prefer aniso beta: iso values in B although iso U was preferred"},
    };
    for (const Case& c : cases) {
        deleteinp();
        pnma();
        bc.intfkind = c.kind;
        bc.intfu = c.u;
        bc.expconv = c.conv;
        bc.expaniso = c.aniso;
        bc.expiso = c.iso;
        const auto l = lines(run(writeinp));
        // Guards the index of the FIELDS line, which follows TITL, CELL and SPGP as l[3].
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[3], c.fields) << c.note;
        if (c.oline) {
            ASSERT_EQ(l.size(), 10u) << c.note;
            // After FIELDS come two lines per atom, so l[7] is the factor line of O, the second
            // site. Three atoms give 4 + 6 = 10 lines.
            EXPECT_EQ(l[7], c.oline) << c.note;
        } else {
            EXPECT_EQ(l.size(), 7u) << c.note;
        }
        // FIELDS declares one kind for isotropic and anisotropic values together, so the isotropic
        // preference can be overruled while writing. The option is global, and a changed value
        // would carry over into the next export.
        EXPECT_EQ(bc.expiso, c.iso) << "the isotropic preference is put back";
    }
    // No kind and no atom with factors: no temperature-factor lines.
    deleteinp();
    pnma();
    // An itf of -1 marks an atom without temperature factor. With none left and kind 0, FIELDS
    // ends at COO and the atoms take one line each: 4 + 3 = 7.
    for (int i = 0; i < bc.inatcnt; ++i) inat[0][i].itf = -1;
    bc.intfkind = 0;
    const auto l = lines(run(writeinp));
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[3], "FIELDS LAB TYP COO");
    EXPECT_EQ(l.size(), 7u);
}

TEST_F(InpExport, ValuesInTheDeclaredKind)
{
    // Keep form leaves Fe anisotropic and O isotropic; their values follow the FIELDS line.
    struct Case { int u; const char* fe; const char* o; const char* note; };
    // Under TFB the tensor becomes beta: beta11 = 2 pi^2 U11 / a^2 = 19.739 * 0.011 / 25 =
    // 0.008685, and beta12 = 19.739 * 0.001 / (5 * 6) = 0.000658. The plain edges serve here
    // because the cell is orthogonal.
    const Case cases[] = {
        {1, " 0.011000 0.012000 0.013000 0.001000 -0.002000 0.003000", " 0.015198 0.0 0.0 0.0 0.0 0.0",
         "TFU: U as stored, B 1.2 as U"},
        {0, " 0.008685 0.006580 0.005237 0.000658 -0.001128 0.001410", " 1.200000 0.0 0.0 0.0 0.0 0.0",
         "TFB: U as beta, B as stored"},
    };
    for (const Case& c : cases) {
        deleteinp();
        pnma();
        bc.intfkind = 3;
        bc.intfu = c.u;
        const auto l = lines(run(writeinp));
        ASSERT_EQ(l.size(), 10u) << c.note;
        EXPECT_EQ(l[5], c.fe) << c.note;
        EXPECT_EQ(l[7], c.o) << c.note;
    }
}

TEST_F(InpExport, SymmetryLines)
{
    struct Case {
        int symopt; int src; const char* hm; const char* hall; const char* latlet; int acentric;
        std::vector<std::string> ops; std::vector<std::string> want; const char* latafter; const char* note;
    };
    // The LATT line gives the centring letter and then the acentric flag. The semicolon after the
    // first operator of the C 1 2 1 case comes out as a blank, hence the trailing space in the
    // expected line.
    const Case cases[] = {
        {SYMOPT_SPACEGROUP, 1, "P n n a", "-P 2ac 2n", "P", 0, {}, {"SPGP P n n a", "HALL -P_2ac_2n"}, "P",
         "Hall source: blanks as underscores"},
        {SYMOPT_SPACEGROUP, 0, "P n n a", "-P 2ac 2n", "P", 0, {}, {"SPGP P n n a"}, "P",
         "H-M source: no HALL line"},
        {SYMOPT_CUSTOM, 0, "C 1 2 1", "", "", 1, {"X,Y,Z;", "-X,Y,-Z"},
         {"SPGP C 1 2 1", "SYMM  X,Y,Z ", "SYMM  -X,Y,-Z", "LATT C 1"}, "C",
         "empty lattice letter from the symbol, kept in the record"},
        {SYMOPT_CUSTOM, 0, "custom", "", "", 0, {"X,Y,Z"}, {"SPGP custom", "SYMM  X,Y,Z", "LATT P 0"}, "P",
         "a placeholder word names no centring"},
        {SYMOPT_CUSTOM, 0, "", "", "", 0, {"X,Y,Z"}, {"SPGP ", "SYMM  X,Y,Z", "LATT P 0"}, "P", "no symbol: P"},
        {SYMOPT_CUSTOM, 0, "P 1", "", "I", 1, {"X,Y,Z"}, {"SPGP P 1", "SYMM  X,Y,Z", "LATT I 1"}, "I",
         "a letter present is kept"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 5, 5, 90, 90, 90);
        addsite("Si1", 14, 0, 0, 0, "Si");
        _symm& r = symm[0];
        r.symopt = c.symopt;
        r.symsrc = c.src;
        copystr(r.hmsym, c.hm);
        copystr(r.hallsym, c.hall);
        copystr(r.latlet, c.latlet);
        r.acentric = c.acentric;
        r.nsym = static_cast<int>(c.ops.size());
        for (size_t k = 0; k < c.ops.size(); ++k) copystr(r.symline[k], c.ops[k].c_str());
        const auto l = lines(run(writeinp));
        ASSERT_GE(l.size(), 3 + c.want.size()) << c.note;
        // Skips TITL and CELL. The check on FIELDS right after the expected lines proves that no
        // further symmetry line was written, such as a HALL line in the H-M case.
        EXPECT_EQ(std::vector<std::string>(l.begin() + 2, l.begin() + 2 + c.want.size()), c.want) << c.note;
        EXPECT_EQ(l[2 + c.want.size()].substr(0, 6), "FIELDS") << c.note;
        // The writer stores a letter it had to derive back into the record, so the export changes
        // the model here.
        EXPECT_STREQ(r.latlet, c.latafter) << c.note;
    }
}

TEST_F(InpExport, LongTitle)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("Si1", 14, 0, 0, 0, "Si");
    const std::string title(79, 'T');
    // The stored title has 76 characters, and 74 of them are written: the 73 T and the X.
    // Different letters at the end show exactly where the cut falls.
    copystr(bc.title, (title.substr(0, 73) + "XYZ").c_str());
    EXPECT_EQ(lines(run(writeinp))[0], "TITL " + title.substr(0, 73) + "X");
}

TEST_F(InpExport, ZorvikLayout)
{
    pnma();
    // The element comes from the atom type: O is printed for type 8 although its occupant is named
    // OH2. The shared Fe/Co site gives a single row, and an empty Wyckoff field leaves the
    // brackets empty.
    const std::string want =
        "title Test structure\n"
        "space P n m a\n"
        "a    = 5.000000 b = 6.000000 c = 7.000000\n"
        "alpha= 90.000000 beta = 90.000000 gamma = 90.000000\n"
        "rmax = 6.0\n"
        "core = Fe1\n"
        "atom\n"
        "Fe        0.10000    0.20000    0.30000 Fe1 (8d)\n"
        "O         0.30000    0.25000    0.10000 O1 ()\n"
        "Mn        0.00000    0.00000    0.00000 * (4a)\n"
        "------\n";
    EXPECT_EQ(run(wzorvik), want);
}

TEST_F(InpExport, ZorvikAtoms)
{
    struct Case { int type; const char* label; const char* elem; const char* core; const char* line; const char* note; };
    // The type decides first, the occupant's element steps in when the type names nothing, and *
    // is the last resort.
    const Case cases[] = {
        {14, "Si1", "Si", "core = Si1", "Si        0.00000    0.00000    0.00000 Si1 (8a)", "type 14"},
        {98, "T1", "", "core = T1", "T         0.00000    0.00000    0.00000 T1 (8a)", "type 98 is T"},
        {99, "  ", "", "core =   ", "D         0.00000    0.00000    0.00000 * (8a)",
         "blank label: core as stored, atom line with *"},
        {0, "X1", "Nb", "core = X1", "Nb        0.00000    0.00000    0.00000 X1 (8a)",
         "type outside the table: the occupant's element"},
        {120, "X1", "", "core = X1", "*         0.00000    0.00000    0.00000 X1 (8a)", "nothing to name it by"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 5, 5, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        _atrec& a = addsite(c.label, c.type, 0, 0, 0, c.elem);
        copystr(a.wyck, "8a");
        const auto l = lines(run(wzorvik));
        // Six header lines, the word atom, one row and the closing dashes make 9 lines, with core
        // at l[5] and the row at l[7].
        ASSERT_EQ(l.size(), 9u) << c.note;
        EXPECT_EQ(l[5], c.core) << c.note;
        EXPECT_EQ(l[7], c.line) << c.note;
    }
    deleteinp();
    setcell(0, 5, 5, 5, 90, 90, 90);   // a structure without a cell is not written
    const auto l = lines(run(wzorvik));
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[5], "core = ") << "no atoms: no core";
}

}  // namespace
