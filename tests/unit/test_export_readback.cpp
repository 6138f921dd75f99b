// Files written by the GSAS, ORTEP, Free-Form, FULLPROF, Zorvik QUARN, DBWS and LHPM writers
// read back through the program's own readers with the same cell, atoms and temperature factors.
#include "test_export_layouts_fixture.h"

#include "files/importback.h"      // limpfile
#include "files/importformats.h"
#include "framework/modelutil.h"   // getelem
#include "framework/textutil.h"    // stricmp
#include "structure/unitcell.h"
#include "structure/tempfac.h"

#include <algorithm>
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
        return importfile(path, fmt);
    }

    // Empties the model and imports path as format fmt the way the command line does.
    static bool importfile(const std::string& path, int fmt)
    {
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

// Real structures through every writer and back through the program's own reader: the unit
// cell holds the same positions with the same elements and occupancies, and each site keeps its
// displacement values where the format carries them. The structures are those on which the
// writers went wrong: operator lines that hold the centring (all 192 of F m -3 m, the 8 of
// C 2/c), charged type symbols, rhombohedral axes, anisotropic U, and cell edges over 100 A.
struct TripStructure {
    const char* file;   // under tests/data
    const char* note;
};

const TripStructure tripstructures[] = {
    {"export/trips/nacl_allops.cif", "F m -3 m with all 192 operations listed"},
    {"export/trips/zabuyelite_ops.cif", "C 2/c with the centring in its 8 lines, a half-occupied site"},
    {"export/trips/b2o3_charged.cif", "P 31 2 1 with the type symbols B3+ and O2-"},
    {"export/trips/v2o3_rhomb.cif", "R -3 c on rhombohedral axes"},
    {"import/rutile_aniso.cif", "P 42/m n m with anisotropic U"},
    {"export/trips/protein_large.cif", "P 21 21 21, cell edges of 155 and 210 A"},
};

// What a layout carries besides the positions and elements: the occupancy, and the
// displacement values (0 none, 1 isotropic only, 2 both forms), with the tolerance of their
// printed digits in U.
struct TripWriter {
    const EdgeWriter* w;
    bool occupancy;
    int tf;
    double utol;
};

class ExportTrip : public ExportReadback {
protected:
    struct Position {
        std::string occupants;   // "element sof" per occupant
        std::vector<double> sofs;
        double xyz[3];
    };
    struct Cell {
        double edges[6];   // a, b, c, alpha, beta, gamma (radians)
        std::vector<Position> positions;
        std::vector<std::vector<double>> u;   // per site: Uiso, or the six U values
    };

    static std::string element(const _subat& s)
    {
        char e[sizeof s.elem + 1];
        copystr(e, s.elem);
        return getelem(e) > 0 ? std::string(bc.elsym) : std::string(e);
    }

    // The unit cell of the imported structure and the displacement values of its sites as U.
    static Cell cellof(bool withocc)
    {
        Cell c;
        for (int k = 0; k < 6; ++k) c.edges[k] = symm[0].cell[k];
        bc.irec = 0;
        const int liston = bc.liston;
        bc.liston = 0;
        ucarray();
        unitcell(0, bc.inatcnt, bc.uccnt);
        bc.liston = liston;
        recip();
        for (int i = 0; i < bc.uccnt; ++i) {
            const _atrec& a = inat[0][uc[i].iatom - 1];
            Position p;
            std::vector<std::string> names;
            for (int k = 0; k < a.nsub; ++k) {
                names.push_back(element(a.sub[k]));
                if (withocc) p.sofs.push_back(a.sub[k].sof);
            }
            for (const auto& n : names) p.occupants += n + " ";
            for (int k = 0; k < 3; ++k) p.xyz[k] = wrapcell(uc[i].xyz[k]);
            c.positions.push_back(p);
        }
        for (int i = 0; i < bc.inatcnt; ++i) {
            std::vector<double> v;
            const int itf = inat[0][i].itf;
            if (itf == 6 || itf == 7 || itf == 10) {
                gettfacs(10, i);
                v.push_back(bc.tfout[0]);
            } else if (itf >= 0 && gettfacs(8, i) >= 0) {
                for (int k = 1; k <= 6; ++k) v.push_back(bc.tfout[k]);
            }
            c.u.push_back(v);
        }
        return c;
    }

    static bool near(const Position& a, const Position& b)
    {
        if (a.occupants != b.occupants || a.sofs.size() != b.sofs.size()) return false;
        for (int k = 0; k < 3; ++k) {
            double d = std::fabs(a.xyz[k] - b.xyz[k]);
            d = std::min(d, 1.0 - d);
            if (d > 2e-4) return false;
        }
        for (size_t k = 0; k < a.sofs.size(); ++k)
            if (std::fabs(a.sofs[k] - b.sofs[k]) > 2e-4) return false;
        return true;
    }

    static void samecontents(const Cell& want, const Cell& got)
    {
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got.edges[k], want.edges[k], k < 3 ? 1e-4 * want.edges[k] : 1e-5) << "cell value " << k;
        EXPECT_EQ(got.positions.size(), want.positions.size()) << "positions in the unit cell";
        std::vector<bool> used(got.positions.size(), false);
        for (const Position& p : want.positions) {
            size_t j = 0;
            while (j < got.positions.size() && (used[j] || !near(p, got.positions[j]))) ++j;
            if (j == got.positions.size()) {
                std::ostringstream o;
                o << p.occupants << "at " << p.xyz[0] << " " << p.xyz[1] << " " << p.xyz[2];
                for (double v : p.sofs) o << " occupancy " << v;
                ADD_FAILURE() << "no position for " << o.str();
                return;
            }
            used[j] = true;
        }
    }
};

const EdgeWriter* edgewriter(const char* name)
{
    for (const EdgeWriter& w : edgewriters)
        if (strcmp(w.name, name) == 0) return &w;
    return nullptr;
}

TEST_F(ExportTrip, EveryWriterKeepsTheCellContents)
{
    const TripWriter writers[] = {
        {edgewriter("SHELX"), true, 2, 2e-6},
        {edgewriter("CIF"), true, 2, 6e-4},   // U_iso with three decimals
        {edgewriter("DBWS"), true, 2, 2e-5},
        {edgewriter("LHPM"), true, 2, 2e-5},
        {edgewriter("RETRIEVE"), true, 2, 1e-4},
        {edgewriter("Original"), true, 2, 1e-5},
        {edgewriter("RIETAN"), true, 2, 1e-6},
        {edgewriter("FULLPROF"), true, 2, 2e-5},
        {edgewriter("GSAS"), true, 2, 2e-6},
        {edgewriter("ORTEP"), false, 0, 0},   // writes every atom anisotropic: its test above
        {edgewriter("CANSND"), false, 0, 0},
        {edgewriter("Free-Form"), false, 2, 2e-6},
        {edgewriter("Zorvik"), false, 0, 0},
    };
    for (const TripStructure& st : tripstructures) {
        const std::string src = std::string(VELDRIX_SOURCE_DIR) + "/tests/data/" + st.file;
        for (const TripWriter& tw : writers) {
            ASSERT_NE(tw.w, nullptr);
            SCOPED_TRACE(std::string(tw.w->name) + " of " + st.file + " (" + st.note + ")");
            sui.clear();
            ASSERT_TRUE(importfile(src, 3)) << "the source does not import";
            bc.expconv = bc.expaniso = bc.expiso = bc.expsingle = 0;
            const Cell want = cellof(tw.occupancy);
            if (!roundtrip(tw.w->writer, tw.w->fmt, tw.w->edit)) {
                ADD_FAILURE() << "not read back";
                continue;
            }
            const Cell got = cellof(tw.occupancy);
            samecontents(want, got);
            if (tw.tf == 0) continue;
            if (got.u.size() != want.u.size()) {
                ADD_FAILURE() << got.u.size() << " sites read back for " << want.u.size();
                continue;
            }
            for (size_t i = 0; i < want.u.size(); ++i) {
                if (tw.tf == 1 && want.u[i].size() == 6) continue;
                if (got.u[i].size() != want.u[i].size()) {
                    ADD_FAILURE() << "site " << i << ": " << got.u[i].size() << " displacement values read back for "
                                  << want.u[i].size();
                    continue;
                }
                for (size_t k = 0; k < want.u[i].size(); ++k)
                    EXPECT_NEAR(got.u[i][k], want.u[i][k], tw.utol) << "site " << i << " value " << k;
            }
        }
    }
}

}  // namespace
