// Files written by the GSAS, ORTEP, Free-Form, FULLPROF, Zorvik QUARN, DBWS and LHPM writers
// read back through the program's own readers with the same cell, atoms and temperature factors.
#include "test_export_layouts_fixture.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "framework/textutil.h"    // stricmp
#include "structure/tempfac.h"

#include <cmath>
#include <sstream>

namespace {

class ExportReadback : public ExportLayout {
protected:
    struct Site {
        std::string label;
        double xyz[3];
        int itf;
        double t[7];   // isotropic value, then 11 22 33 12 13 23
        int ivec;
        double vec[3];
        double veclen;
    };
    struct Snapshot {
        double cell[6];
        std::string hm;
        std::vector<Site> sites;
    };

    static Snapshot snap()
    {
        Snapshot s;
        for (int i = 0; i < 6; ++i) s.cell[i] = symm[0].cell[i];
        s.hm = symm[0].hmsym;
        for (int i = 0; i < bc.inatcnt; ++i) {
            const _atrec& a = inat[0][i];
            Site t{a.label, {a.xyz[0], a.xyz[1], a.xyz[2]}, a.itf, {a.tiso}, a.ivec,
                   {a.vec[0], a.vec[1], a.vec[2]}, a.veclen};
            for (int k = 0; k < 6; ++k) t.t[k + 1] = a.taniso[k];
            s.sites.push_back(t);
        }
        return s;
    }

    // Writes the current structure with writer, empties the model and imports the file as
    // format fmt the way the command line does. False when the import did not finish.
    // edit, when given, turns the written text into the file that is read.
    bool roundtrip(void (*writer)(), int fmt, std::string (*edit)(const std::string&) = nullptr)
    {
        const std::string path = dir + "/readback.txt";
        const std::string text = run(writer, "readback.txt");
        if (text == "(none)") return false;
        if (edit && !writeWholeFile(path, edit(text))) return false;
        deleteinp();
        bc.irec = 0;
        wxgen.impsymsrc = 0;
        wxgen.imptypesrc = 0;
        copystr(wxgen.imppath, path.c_str());
        limpfile = fopen(path.c_str(), "r");
        if (!limpfile) return false;
        const int rc = switchimport(fmt, true);
        if (limpfile) {
            fclose(limpfile);
            limpfile = nullptr;
        }
        return rc != 0;
    }

    static void samecell(const Snapshot& a, const Snapshot& b, double tol)
    {
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(a.cell[i], b.cell[i], tol) << "cell " << i;
    }

    // Labels compared as the reader keeps them (the free-form reader folds to upper case).
    static void samesites(const Snapshot& a, const Snapshot& b, bool labels, bool tf, bool foldcase = false)
    {
        ASSERT_EQ(a.sites.size(), b.sites.size());
        for (size_t i = 0; i < a.sites.size(); ++i) {
            const Site& x = a.sites[i];
            const Site& y = b.sites[i];
            if (labels) {
                EXPECT_EQ(foldcase ? stricmp(y.label.c_str(), x.label.c_str()) : y.label.compare(x.label), 0)
                    << y.label << " read back for " << x.label;
            }
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(y.xyz[k], x.xyz[k], 1e-5) << "site " << i << " axis " << k;
            if (!tf) continue;
            EXPECT_EQ(y.itf, x.itf) << "site " << i;
            if (tfisotropic(x.itf)) {
                EXPECT_NEAR(y.t[0], x.t[0], 1e-5) << "site " << i;
            } else {
                for (int k = 1; k < 7; ++k) EXPECT_NEAR(y.t[k], x.t[k], 1e-5) << "site " << i << " value " << k;
            }
        }
    }

    // Three sites with single occupants: anisotropic U, isotropic U, and one with a vector.
    void structure()
    {
        setcell(0, 5.1, 6.2, 7.3, 90, 101.5, 90);
        ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
        _atrec& fe = addsite("Fe1", 26, 0.1, 0.2, 0.3, "Fe");
        fe.itf = 8;
        const double u[6] = {0.011, 0.012, 0.013, 0.001, -0.002, 0.003};
        for (int k = 0; k < 6; ++k) fe.taniso[k] = u[k];
        fe.tfflag = 2;
        _atrec& o = addsite("O1", 8, 0.3, 0.25, 0.1, "O");
        o.itf = 10;
        o.tiso = 0.015;
        _atrec& mn = addsite("Mn2", 25, 0.4, 0.1, 0.2, "Mn");
        mn.itf = 10;
        mn.tiso = 0.02;
        mn.ivec = 1;
        mn.vec[2] = 0.5;
        mn.veclen = 0.5 * 7.3;
    }
};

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

// The phase block merged into a control file: a head without profile lines (profile switch,
// the fifteenth control value, set), the block's lines up to the last atom, the phase tail
// lines before the cell, the block's cell line and the lines after it.
std::string mergepcr(const std::string& block)
{
    std::vector<std::string> body;
    std::istringstream in(block);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '!') body.push_back(l);
    std::string out = "COMM merged\n0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0\nline 3\nline 5\nline 9\n";
    for (size_t i = 0; i + 1 < body.size(); ++i) out += body[i] + "\n";
    out += "0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0 0\n0 0 0 0 0 0 0\n";
    out += body.back() + "\n";
    out += "0 0 0 0 0 0\n0 0\n0 0\n0 0\n";
    return out;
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

void wdbws() { wlhpm(1); }
void wlhp() { wlhpm(0); }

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
    for (const Layout& w : {Layout{"DBWS", wdbws, 4}, Layout{"LHPM", wlhp, 5}}) {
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
struct EdgeWriter {
    const char* name;
    void (*writer)();
    int fmt;
    std::string (*edit)(const std::string&);
};

const EdgeWriter edgewriters[] = {
    {"Free-Form", writeinp, 0, nullptr},
    {"SHELX", wshelx, 2, nullptr},
    {"CIF", wcif, 3, nullptr},
    {"RETRIEVE", wretrieve, 6, nullptr},
    {"CANSND", wcansnd, 7, nullptr},
    {"Original", wcaos, 8, nullptr},
    {"ORTEP", wortep, 9, nullptr},
    {"RIETAN", wrietan, 11, nullptr},
    {"GSAS", wgsas, 12, nullptr},
    {"FULLPROF", wfullp, 14, mergepcr},
    {"Zorvik", wzorvik, 20, nullptr},
    {"DBWS", wdbws, 4, nullptr},
    {"LHPM", wlhp, 5, nullptr},
};

enum Edge { NO_OPERATORS, NO_ATOMS, ONE_ATOM };

TEST_F(ExportReadback, EdgeStructuresReadBackInEveryFormat)
{
    const char* const edgename[] = {"without operator lines", "without atoms", "of one atom"};
    for (const EdgeWriter& w : edgewriters) {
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

}  // namespace
