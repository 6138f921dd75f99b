// Files written by the GSAS, ORTEP, Free-Form, FULLPROF, Zorvik QUARN, DBWS and LHPM writers
// read back through the program's own readers with the same cell, atoms and temperature factors.
#include "test_export_readback_fixture.h"

namespace {

TEST_F(ExportReadback, Gsas)
{
    structure();
    const Snapshot before = snap();
    ASSERT_TRUE(roundtrip(wgsas, 12));
    const Snapshot after = snap();
    samecell(before, after, 1e-4);
    EXPECT_EQ(after.hm, before.hm);
    samesites(before, after, true, true);
    ASSERT_EQ(after.sites.size(), 3u);
    const Site& mn = after.sites[2];
    EXPECT_EQ(mn.ivec, 1);
    EXPECT_NEAR(mn.veclen, before.sites[2].veclen, 1e-3) << "the moment keeps its size";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mn.vec[k], before.sites[2].vec[k], 1e-4) << "moment axis " << k;
}

TEST_F(ExportReadback, Ortep)
{
    structure();
    bc.expconv = 1;   // keep the isotropic atoms isotropic: they come back as B
    bc.expiso = 1;
    const Snapshot before = snap();
    ASSERT_TRUE(roundtrip(wortep, 9));
    const Snapshot after = snap();
    samecell(before, after, 1e-4);
    samesites(before, after, true, false);
    ASSERT_EQ(after.sites.size(), 3u);
    EXPECT_EQ(after.sites[0].itf, 8);
    for (int k = 1; k < 7; ++k) EXPECT_NEAR(after.sites[0].t[k], before.sites[0].t[k], 1e-6);
    EXPECT_EQ(after.sites[1].itf, 6);
    EXPECT_NEAR(after.sites[1].t[0], 0.015 * 78.956835, 1e-5) << "isotropic U comes back as B";
    EXPECT_EQ(symm[0].nsym * (symm[0].acentric == 0 ? 2 : 1), 4) << "the four operations of P 21/c come back";
}

// Lines of a group in a setting no symbol names, written in P 1 by a layout that holds only a
// symbol: every position of the cell comes back, each with its anisotropic tensor turned by
// the operation that made it.
TEST_F(ExportReadback, SymbolOnlyLayoutInP1TurnsTheTensors)
{
    setcell(0, 5, 5, 7, 90, 90, 90);
    _symm& r = symm[0];
    r.nsym = 2;
    copystr(r.symline[0], "X,Y,Z");
    copystr(r.symline[1], "Y,X,-Z");
    r.latcode = LAT_P;
    r.acentric = 1;
    r.symopt = SYMOPT_CUSTOM;
    r.hmsym[0] = '\0';
    r.matok = 0;
    _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
    fe.itf = 8;
    const double u[6] = {0.01, 0.02, 0.03, 0.001, 0.002, 0.003};
    for (int k = 0; k < 6; ++k) fe.taniso[k] = u[k];
    fe.tfflag = 2;
    sui.answers.push_back(UI_YES);   // in P 1
    ASSERT_TRUE(roundtrip(wgsas, 12));
    ASSERT_EQ(bc.inatcnt, 2);
    // y, x, -z: U11 and U22 change places, U13 becomes -U23 and U23 -U13.
    const double want[2][6] = {{0.01, 0.02, 0.03, 0.001, 0.002, 0.003}, {0.02, 0.01, 0.03, 0.001, -0.003, -0.002}};
    const double at[2][3] = {{0.1, 0.2, 0.3}, {0.2, 0.1, 0.7}};
    for (int i = 0; i < 2; ++i) {
        const _atrec& a = inat[0][i];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.xyz[k], at[i][k], 1e-5) << "position " << i;
        ASSERT_EQ(a.itf, 8) << "position " << i;
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(a.taniso[k], want[i][k], 1e-6) << "position " << i << " value " << k;
    }
    EXPECT_EQ(symm[0].sgnum, 1) << "read back in P 1";
}

// An atom without temperature factor comes back without one (or with 0 where the format has no
// way to say none),
// never with a value the writer made up: ORTEP wrote beta11 = 1 (read back as a B of 13.74),
// RIETAN a B of 1.0.
TEST_F(ExportReadback, NoTemperatureFactorStaysNone)
{
    struct Case {
        void (*writer)();
        int fmt;
        int itf;   // the form read back
        const char* note;
    };
    const Case cases[] = {
        {wortep, 9, 6, "ORTEP: an isotropic B of 0"},
        {wrietan, 11, -1, "RIETAN: the four numbers its reader takes for none"},
        {wcif, 3, -1, "CIF: an unknown U_iso, where 0 would read back as a factor of 0"},
    };
    for (const Case& c : cases) {
        for (int conv : {0, 2, 3}) {
            deleteinp();
            setcell(0, 5, 6, 7, 90, 90, 90);
            ASSERT_TRUE(setgroup(0, "P 1"));
            addsite("Si1", 14, 0.1, 0.2, 0.3, "Si");
            bc.expconv = conv;
            ASSERT_TRUE(roundtrip(c.writer, c.fmt)) << c.note;
            ASSERT_EQ(bc.inatcnt, 1) << c.note;
            const _atrec& a = inat[0][0];
            EXPECT_EQ(a.itf, c.itf) << c.note << ", convert mode " << conv;
            EXPECT_EQ(a.tiso, 0.0) << c.note << ", convert mode " << conv;
            for (int k = 0; k < 6; ++k) EXPECT_EQ(a.taniso[k], 0.0) << c.note << ", convert mode " << conv;
        }
    }
}

TEST_F(ExportReadback, FreeForm)
{
    structure();
    bc.intfkind = 3;
    bc.intfu = 1;
    const Snapshot before = snap();
    ASSERT_TRUE(roundtrip(writeinp, 0));
    const Snapshot after = snap();
    samecell(before, after, 1e-5);
    EXPECT_EQ(stricmp(after.hm.c_str(), before.hm.c_str()), 0);
    samesites(before, after, true, true, true);
}

TEST_F(ExportReadback, FreeFormKeptBInUFile)
{
    structure();
    bc.intfkind = 3;
    bc.intfu = 1;
    inat[0][1].itf = 6;
    inat[0][1].tiso = 1.2;
    ASSERT_TRUE(roundtrip(writeinp, 0));
    ASSERT_EQ(bc.inatcnt, 3);
    EXPECT_EQ(inat[0][1].itf, 10);
    EXPECT_NEAR(inat[0][1].tiso, 1.2 / 78.956835, 1e-6) << "read back as the same displacement";
}

// ORTEP and GSAS read their numbers by columns: a value too wide for its field at the usual
// decimals (a coordinate of -11.286 in ORTEP's nine columns, a cell edge of 155.4 in GSAS's
// ten) is written with fewer decimals, not into the next field.
TEST_F(ExportReadback, WideValuesKeepTheirColumns)
{
    for (const auto& w : {std::make_pair(wortep, 9), std::make_pair(wgsas, 12)}) {
        deleteinp();
        setcell(0, 87.8432, 155.426, 209.866, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "P 1"));
        _atrec& a = addsite("O1", 8, -11.286, 1.756, -1.468, "O");
        a.itf = 6;
        a.tiso = 1.5;
        ASSERT_TRUE(roundtrip(w.first, w.second)) << w.second;
        ASSERT_EQ(bc.inatcnt, 1) << w.second;
        const double want[3] = {-11.286, 1.756, -1.468};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(inat[0][0].xyz[k], want[k], 1e-4) << w.second << " axis " << k;
        const double cell[3] = {87.8432, 155.426, 209.866};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(symm[0].cell[k], cell[k], 1e-3) << w.second << " edge " << k;
    }
}

// CANSND takes an atom's label from columns 12-17 but its coordinates from column 17 on, and an
// anisotropic row's label from columns 1-4: six-character labels, and labels equal in their
// first four characters, still give every atom its position and its own factors.
TEST_F(ExportReadback, CansndLabelsFitTheirColumns)
{
    setcell(0, 5.1, 6.2, 7.3, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    struct {
        const char* label;
        double x, y, z, u11;
    } sites[] = {
        {"Ca1234", 0.125, 0.25, 0.375, 0.011},
        {"CaLCIU", 0.3, 0.1, 0.2, 0.012},
        {"Ca1235", 0.6, 0.7, 0.8, 0.013},
    };
    for (const auto& c : sites) {
        _atrec& a = addsite(c.label, 20, c.x, c.y, c.z, "Ca");
        a.itf = 8;
        const double u[6] = {c.u11, 0.02, 0.03, 0, 0, 0};
        for (int k = 0; k < 6; ++k) a.taniso[k] = u[k];
    }
    ASSERT_TRUE(roundtrip(wcansnd, 7));
    ASSERT_EQ(bc.inatcnt, 3);
    for (int i = 0; i < 3; ++i) {
        const _atrec& a = inat[0][i];
        EXPECT_NEAR(a.xyz[0], sites[i].x, 1e-5) << sites[i].label;
        EXPECT_NEAR(a.xyz[1], sites[i].y, 1e-5) << sites[i].label;
        EXPECT_NEAR(a.xyz[2], sites[i].z, 1e-5) << sites[i].label;
        EXPECT_EQ(a.itf, 8) << sites[i].label;
        EXPECT_NEAR(a.taniso[0], sites[i].u11, 1e-6) << sites[i].label << ": its own factors";
        EXPECT_LE(strlen(a.label), 4u);
    }
    EXPECT_STRNE(inat[0][0].label, inat[0][2].label) << "labels stay apart";
}

TEST_F(ExportReadback, Fullprof)
{
    // Custom operators: the symmetry-parameters line is then one the reader expects.
    structure();
    _symm& r = symm[0];
    r.symopt = SYMOPT_CUSTOM;
    r.nsym = 2;
    copystr(r.symline[0], "X,Y,Z");
    copystr(r.symline[1], "-X,Y+1/2,-Z+1/2");
    r.acentric = 0;
    inat[0][1].itf = 6;   // the file carries B
    inat[0][1].tiso = 1.2;
    const Snapshot before = snap();
    ASSERT_TRUE(roundtrip(wfullp, 14, mergepcr));
    const Snapshot after = snap();
    samecell(before, after, 1e-5);
    samesites(before, after, true, false);
    ASSERT_EQ(after.sites.size(), 3u);
    EXPECT_EQ(after.sites[0].itf, 0) << "anisotropic U comes back as beta";
    // beta11 = 2 pi^2 U11 a*^2, a* = 1 / (a sin beta) in the monoclinic cell.
    const double astar = 1.0 / (5.1 * sin(101.5 * M_PI / 180.0));
    const double betaxx = 0.011 * 2 * M_PI * M_PI * astar * astar;
    EXPECT_NEAR(after.sites[0].t[1], betaxx, 2e-6);
    EXPECT_EQ(after.sites[1].itf, 6);
    EXPECT_NEAR(after.sites[1].t[0], 1.2, 1e-6);
    EXPECT_EQ(after.sites[2].ivec, 1);
    EXPECT_NEAR(after.sites[2].vec[2], 0.5, 1e-6);
    EXPECT_EQ(symm[0].nsym * (symm[0].acentric == 0 ? 2 : 1), 4);
    for (int i = 0; i < bc.inatcnt; ++i) EXPECT_NEAR(inat[0][i].sub[0].sof, 1.0, 1e-5) << "occupancy " << i;
}

TEST_F(ExportReadback, SharedSiteKeepsItsOccupantsInEveryOccupantLayout)
{
    // Na 0.75 and K 0.25 on 4a of F m -3 m (4 of 192 positions): each occupant reads back under
    // its own label and with its occupancy (FULLPROF once wrote K as "Na1" and 0.25 as
    // 0.005208, read back as 0.249984).
    struct Layout {
        const char* name;
        double tol;   // what the layout's columns hold of the occupancy
    };
    const Layout layouts[] = {{"FULLPROF", 1e-9}, {"RIETAN", 1e-6}, {"GSAS", 1e-6}, {"SHELX", 1e-6}};
    for (const Layout& l : layouts) {
        const ReadbackWriter* w = readbackwriter(l.name);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(l.name);
        deleteinp();
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        _atrec& a = addsite("Na1", 11, 0, 0, 0, "Na");
        a.sub[0].sof = 0.75;
        copystr(a.sub[1].label, "K1");
        copystr(a.sub[1].elem, "K");
        a.sub[1].sof = 0.25;
        a.nsub = 2;
        addsite("Cl1", 17, 0.5, 0.5, 0.5, "Cl");
        bc.expsingle = 0;
        sui.clear();
        ASSERT_TRUE(roundtrip(w->writer, w->fmt, w->edit)) << (sui.texts().empty() ? "" : sui.texts().back());
        // The occupants as read back, by label: a reader merges the atoms of one place into a
        // site, or keeps them apart.
        std::map<std::string, double> sof;
        for (int i = 0; i < bc.inatcnt; ++i)
            for (int k = 0; k < inat[0][i].nsub; ++k) sof[inat[0][i].sub[k].label] += inat[0][i].sub[k].sof;
        ASSERT_EQ(sof.count("K1"), 1u) << "K read back under another label";
        EXPECT_NEAR(sof["K1"], 0.25, l.tol);
        EXPECT_NEAR(sof["Na1"], 0.75, l.tol);
    }
}

// The phase block the FULLPROF export writes reads back by itself, not only merged into a
// control file: in its group's symbol, and with the operator lines of a centred group kept as
// lines (a zeolite taken to P and kept custom wrote SYMM lines that were read as its cell).
TEST_F(ExportReadback, FullprofBlockAlone)
{
    struct Case {
        bool custom;
        const char* note;
    };
    for (const Case& c : {Case{false, "the symbol"}, Case{true, "operator lines of I 2/m"}}) {
        deleteinp();
        structure();
        if (c.custom) {
            ASSERT_TRUE(setgroup(0, "I 1 2/m 1"));
            _symm& r = symm[0];
            r.symopt = SYMOPT_CUSTOM;
        }
        const Snapshot before = snap();
        const int nsym = symm[0].nsym;
        ASSERT_TRUE(roundtrip(wfullp, 14)) << c.note << ": " << sui.texts().size();
        const Snapshot after = snap();
        samecell(before, after, 1e-5);
        samesites(before, after, true, false);
        EXPECT_EQ(symm[0].nsym, nsym) << c.note;
        EXPECT_EQ(std::string(bc.title).empty(), false) << c.note;
    }
}

TEST_F(ExportReadback, Zorvik)
{
    structure();
    copystr(inat[0][0].wyck, "4e");
    const Snapshot before = snap();
    ASSERT_TRUE(roundtrip(wzorvik, 20));
    const Snapshot after = snap();
    samecell(before, after, 1e-5);
    samesites(before, after, true, false);
}

// DBWS and LHPM files read back in their own layouts: anisotropic beta with two negative
// values (each still in its eight columns), isotropic B, and the occupancy of a site on the
// inversion centre, written relative to the general position and read back as the fraction.
TEST_F(ExportReadback, DbwsAndLhpm)
{
    struct Layout {
        const char* name;
        void (*writer)();
        int fmt;
    };
    for (const Layout& w : {Layout{"DBWS", readbackwriter("DBWS")->writer, 4},
                            Layout{"LHPM", readbackwriter("LHPM")->writer, 5}}) {
        SCOPED_TRACE(w.name);
        deleteinp();
        sui.clear();
        setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
        ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
        _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
        fe.itf = 8;
        const double u[6] = {0.011, 0.012, 0.013, -0.001, -0.002, 0.003};
        for (int k = 0; k < 6; ++k) fe.taniso[k] = u[k];
        fe.tfflag = 2;
        _atrec& o = addsite("O1", 8, 0.3, 0.25, 0.1, "O");
        o.itf = 6;
        o.tiso = 1.2;
        _atrec& ca = addsite("Ca1", 20, 0, 0, 0, "Ca");
        ca.itf = 6;
        ca.tiso = 0.8;
        ca.sub[0].sof = 0.5;
        recip();
        ASSERT_GE(gettfacs(0, 0), 0);
        double beta[6];
        for (int k = 0; k < 6; ++k) beta[k] = bc.tfout[k + 1];
        const Snapshot before = snap();

        ASSERT_TRUE(roundtrip(w.writer, w.fmt));
        const Snapshot after = snap();
        samecell(before, after, 1e-4);
        EXPECT_EQ(after.hm, before.hm);
        samesites(before, after, true, false);
        ASSERT_EQ(after.sites.size(), 3u);
        EXPECT_EQ(after.sites[0].itf, 0) << "anisotropic U comes back as beta";
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(after.sites[0].t[k + 1], beta[k], 1e-5) << "beta " << k;
        EXPECT_EQ(after.sites[1].itf, 6);
        EXPECT_NEAR(after.sites[1].t[0], 1.2, 1e-6);
        EXPECT_NEAR(inat[0][0].sub[0].sof, 1.0, 1e-6);
        EXPECT_NEAR(inat[0][2].sub[0].sof, 0.5, 1e-6) << "the site fraction on the special position";
        for (const auto& e : sui.events) EXPECT_NE(e.kind, "ask") << "read to the end without a question: " << e.text;
    }
}

// Every writer that has a reader of its own format, on the structures at the edges: one
// without operator lines (as an import without symmetry leaves it: P1 by name, no lines), one
// without atoms, and one of a single atom. Each file must import again with its atoms where
// they were and the cell it was written with.
enum Edge { NO_OPERATORS, NO_ATOMS, ONE_ATOM };

TEST_F(ExportReadback, EdgeStructuresReadBackInEveryFormat)
{
    const char* const edgename[] = {"without operator lines", "without atoms", "of one atom"};
    for (int wi = 0; wi < nreadbackwriters; ++wi) {
        const ReadbackWriter& w = readbackwriters[wi];
        for (Edge e : {NO_OPERATORS, NO_ATOMS, ONE_ATOM}) {
            SCOPED_TRACE(std::string(w.name) + ", a structure " + edgename[e]);
            deleteinp();
            initapp();
            bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
            bc.intfkind = bc.intfu = bc.flgcode = 0;
            bc.irec = 0;
            copystr(bc.title, "Edge structure");
            sui.clear();
            setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
            ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
            if (e != NO_ATOMS) {
                _atrec& o = addsite("O1", 8, 0.3, 0.25, 0.1, "O");
                o.itf = 10;
                o.tiso = 0.015;
            }
            if (e == NO_OPERATORS) {
                addsite("Si1", 14, 0.05, 0.6, 0.7, "Si");
                _symm& r = symm[0];
                r.symopt = SYMOPT_NONE;
                r.nsym = 0;
                r.nmat = 0;
                r.acentric = 1;
                copystr(r.hmsym, "P1");
                copystr(r.hallsym, "P 1");
                copystr(r.sgnumtxt, "1");
            }
            const Snapshot before = snap();
            if (!roundtrip(w.writer, w.fmt, w.edit)) {
                ADD_FAILURE() << "not read back";
                continue;
            }
            const Snapshot after = snap();
            samecell(before, after, 1e-4);
            samesites(before, after, false, false);
            // P1 again: by its symbol, or by the one identity line.
            if (e == NO_OPERATORS) {
                const int ops = symm[0].nsym * (symm[0].acentric == 0 ? 2 : 1);
                EXPECT_TRUE(ops == 1 || (ops == 0 && stricmp(symm[0].hmsym, "P1") == 0) ||
                            (ops == 0 && stricmp(symm[0].hmsym, "P 1") == 0))
                    << ops << " operations, " << symm[0].hmsym;
            }
        }
    }
}

TEST_F(ExportReadback, ControlCharactersAndPunctuationInLabelsLeaveTheRowsWhole)
{
    // A damaged file can leave a control character in a label or the title; the CIF reader
    // takes one for white space, which split the row and shifted every column after it. The
    // Free-Form reader parts its fields at commas too.
    for (int wi = 0; wi < nreadbackwriters; ++wi) {
        const ReadbackWriter& w = readbackwriters[wi];
        SCOPED_TRACE(w.name);
        deleteinp();
        initapp();
        bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
        bc.intfkind = bc.intfu = bc.flgcode = 0;
        bc.irec = 0;
        copystr(bc.title, "Rock\x01salt");
        sui.clear();
        setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
        ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
        addsite("-1.\x10-", 11, 0.3, 0.25, 0.1, "Na");
        addsite("Cl1", 17, 0.05, 0.6, 0.7, "Cl");
        // Marks of comments, continuations, quotes and separators in some layout's lines.
        addsite("O!1", 8, 0.15, 0.1, 0.2, "O");
        addsite("S=1", 16, 0.25, 0.1, 0.2, "S");
        addsite("K#1", 19, 0.35, 0.1, 0.2, "K");
        addsite("Ca;1", 20, 0.45, 0.1, 0.2, "Ca");
        addsite("F'1", 9, 0.15, 0.4, 0.2, "F");
        addsite("N\"1", 7, 0.25, 0.4, 0.2, "N");
        addsite("C,1", 6, 0.35, 0.4, 0.2, "C");
        addsite("B/1", 5, 0.45, 0.4, 0.2, "B");
        const Snapshot before = snap();
        if (!roundtrip(w.writer, w.fmt, w.edit)) {
            ADD_FAILURE() << "not read back";
            continue;
        }
        samecell(before, snap(), 1e-4);
        samesites(before, snap(), false, false);
    }
}

}  // namespace
