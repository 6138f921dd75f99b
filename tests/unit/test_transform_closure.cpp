// The full-cell transformation's closure under the old lattice translations: placing the
// translation classes of an integer matrix once per orbit gives the positions, order,
// listing and questions of the walk over every translation of the closure's reach.
#include "structure/transform.h"
#include "structure/unitcell.h"   // wrapcell

#include "framework/workers.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::vector<_atrec> atoms;
    std::string listing;
    std::vector<std::string> texts;
};

struct Site {
    const char* label;
    int type;
    double x, y, z;
};

struct Case {
    const char* group;
    double cell[6];
    std::vector<Site> sites;
    std::vector<double> matrix;
    int newsym;   // -1 P1, 0 the group of record 1 (the input group)
    const char* note;
    double tol = 0.0;   // the atom tolerance, Angstrom (0: the smallest the transformation takes)
};

class Closure : public ScratchDocTest {
protected:
    // dress: gives each input site what addsite leaves out (temperature factors, vectors,
    // further occupants, drawing values).
    Outcome run(const Case& c, bool walk, void (*dress)(_atrec&, int) = nullptr,
                const std::vector<int>& answers = {UI_YES, UI_NO}, bool ends = true)
    {
        deleteinp();
        memset(&symm[0], 0, sizeof symm[0]);
        memset(&symm[1], 0, sizeof symm[1]);
        setcell(0, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        EXPECT_TRUE(setgroup(0, c.group)) << c.note;
        for (const Site& s : c.sites) {
            _atrec& a = addsite(s.label, s.type, s.x, s.y, s.z);
            if (dress) dress(a, bc.inatcnt);
        }
        setcell(1, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        EXPECT_TRUE(setgroup(1, c.group)) << c.note;
        for (int i = 0; i < 9; ++i) bc.xmat[i] = c.matrix[i];
        for (double& t : bc.trns) t = 0.0;
        for (double& t : bc.trnx) t = 0.0;
        bc.applymode = 2;
        bc.newsym = c.newsym;
        bc.atomtol = c.tol;
        sui.clear();
        sui.answers.assign(answers.begin(), answers.end());   // by default: go on at the matrix question or recycle once, then stop
        EXPECT_EQ(doconvert(walk ? ClosureWay::walk : ClosureWay::fastest), ends) << c.note;
        Outcome r;
        if (inat[1]) r.atoms.assign(inat[1], inat[1] + bc.newcnt);
        r.listing = readWholeFile(dir + "/doc.vlt");
        r.texts = sui.texts();
        return r;
    }
};

// The listings agree line by line and word by word; numbers may differ in their last printed
// digit only, as positions are no longer averaged with their own lattice images (which moves
// them by rounding alone).
void samelisting(const std::string& a, const std::string& b, const char* note)
{
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    int line = 0;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
        ++line;
        ASSERT_EQ(ga, gb) << note << ": listings end at different lines, line " << line;
        if (!ga) break;
        if (la == lb || la.find("Date:") != std::string::npos) continue;
        std::istringstream wa(la), wb(lb);
        std::string x, y;
        while (true) {
            const bool ha = static_cast<bool>(wa >> x), hb = static_cast<bool>(wb >> y);
            ASSERT_EQ(ha, hb) << note << ": line " << line << "\n" << la << "\n" << lb;
            if (!ha) break;
            if (x == y) continue;
            char* ex = nullptr;
            char* ey = nullptr;
            const double dx = strtod(x.c_str(), &ex), dy = strtod(y.c_str(), &ey);
            ASSERT_TRUE(*ex == 0 && *ey == 0 && x.find('.') != std::string::npos) << note << ": line " << line << "\n"
                                                                                   << la << "\n" << lb;
            const size_t decimals = x.size() - x.find('.') - 1;
            EXPECT_LE(fabs(dx - dy), 1.01 * pow(10.0, -static_cast<double>(decimals)))
                << note << ": line " << line << "\n" << la << "\n" << lb;
        }
    }
}

// A listing without its heading's date and time line.
std::string undated(const std::string& listing)
{
    const size_t at = listing.find("Date:");
    if (at == std::string::npos) return listing;
    const size_t begin = listing.rfind('\n', at);
    const size_t end = listing.find('\n', at);
    return listing.substr(0, begin == std::string::npos ? 0 : begin) + (end == std::string::npos ? "" : listing.substr(end));
}

} // namespace

TEST_F(Closure, ClassesOnceGiveTheWalksCell)
{
    const std::vector<Site> mono = {
        {"Fe1", 1, 0.125, 0.21, 0.08}, {"O1", 2, 0.333333, 0.666667, 0.25}, {"O2", 2, 0.471205, 0.0123, 0.9}};
    const std::vector<Site> special = {{"Mg", 1, 1.0 / 3, 2.0 / 3, 0.25}};
    std::vector<Site> near = mono;
    near.push_back({"N1", 3, 0.13, 0.517, 0.187});
    const std::vector<Site> faces = {{"Na", 1, 0.0, 0.0, 0.0}, {"Cl", 2, 0.5, 0.5, 0.5}, {"X", 3, 0.99999, 0.5, 0.000004}};
    const Case cases[] = {
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {2, 0, 0, 0, 2, 0, 0, 0, 2}, -1, "2E in P1"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {3, 0, 0, 0, 1, 0, 0, 0, 2}, -1, "3 x 1 x 2"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {2, 1, 0, 0, 1, 0, 0, 0, 2}, -1, "sheared, det 4"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {1, 0, 0, 0, 1, 0, 0, 0, -2}, -1, "negative determinant"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {3, 1.22465e-14, 1.22465e-14, 0, 3, 1.22465e-14, 0, 0, 2}, -1,
         "3 x 3 x 2 with the rounding noise of a Cartesian conversion"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, "unit matrix, own group"},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {1, 0, 1, 0, 1, 0, 0, 0, 1}, 0, "det 1, other setting"},
        {"P 63/m m c", {3.209, 3.209, 5.211, 90, 90, 120}, special, {1, 0, 0, 1, 2, 0, 0, 0, 1}, -1, "orthohexagonal"},
        {"P 63/m m c", {3.209, 3.209, 5.211, 90, 90, 120}, special, {1, -1, 0, 1, 1, 0, 0, 0, 1}, -1, "hexagonal, det 2"},
        {"P m -3 m", {4, 4, 4, 90, 90, 90}, faces, {2, 0, 0, 0, 2, 0, 0, 0, 2}, 0, "positions on the cell faces"},
        {"P m -3 m", {4, 4, 4, 90, 90, 90}, faces, {1.5, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "no lattice: the walk itself"},
        {"P 1", {4, 4, 4, 90, 90, 90}, {{"Fe1", 1, 0.001, 0.2, 0.3}, {"Mn1", 2, 0.999, 0.2, 0.3}}, {2, 0, 0, 0, 1, 0, 0, 0, 1}, -1,
         "an image on another orbit's position: averaged and listed as the walk does"},
        {"P 1", {4, 4, 4, 90, 90, 90}, {{"Fe1", 1, 0.001, 0.2, 0.3}, {"Mn1", 2, 0.999, 0.2, 0.3}}, {2, 0, 0, 0, 1, 0, 0, 0, 1}, -1,
         "the same within the program's tolerance of 0.4 A: the orbits are not apart, the walk merges them", 0.4},
        {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, near, {2, 1, 0, -1, 1, 0, 0, 0, 2}, -1,
         "sheared, det 6, a wide tolerance and two sites 1 A apart: the roots alone prove nothing, every position is looked at",
         0.8},
    };
    for (const Case& c : cases) {
        const Outcome walk = run(c, true);
        const Outcome classes = run(c, false);
        EXPECT_EQ(classes.texts, walk.texts) << c.note;
        ASSERT_EQ(classes.atoms.size(), walk.atoms.size()) << c.note;
        ASSERT_FALSE(classes.atoms.empty()) << c.note;
        for (size_t i = 0; i < walk.atoms.size(); ++i) {
            const _atrec& a = classes.atoms[i];
            const _atrec& b = walk.atoms[i];
            EXPECT_STREQ(a.label, b.label) << c.note << " atom " << i + 1;
            EXPECT_EQ(a.itype, b.itype) << c.note << " atom " << i + 1;
            EXPECT_EQ(a.navd, b.navd) << c.note << " atom " << i + 1;
            EXPECT_EQ(a.nsub, b.nsub) << c.note << " atom " << i + 1;
            for (int j = 0; j < 3; ++j) {
                double d = fabs(a.xyz[j] - b.xyz[j]);
                if (d > 0.5) d = 1.0 - d;
                EXPECT_LT(d, 1e-12) << c.note << " atom " << i + 1 << " axis " << j;
            }
        }
        samelisting(classes.listing, walk.listing, c.note);
    }
}

TEST_F(Closure, SupercellHoldsEveryImageOnce)
{
    // 2 x 3 x 1 of one site in P1: six positions, each (x + i) / 2, (y + j) / 3 in the order
    // the walk first reaches them, and nothing averaged.
    const Case c = {"P 1", {4, 5, 6, 90, 90, 90}, {{"A", 1, 0.1, 0.2, 0.3}}, {2, 0, 0, 0, 3, 0, 0, 0, 1}, -1, "2 x 3 x 1"};
    const Outcome r = run(c, false);
    ASSERT_EQ(r.atoms.size(), 6u);
    std::vector<std::pair<int, int>> seen;
    for (const _atrec& a : r.atoms) {
        const int i = static_cast<int>(nearbyint(a.xyz[0] * 2 - 0.1));
        const int j = static_cast<int>(nearbyint(a.xyz[1] * 3 - 0.2));
        EXPECT_NEAR(a.xyz[0], (0.1 + i) / 2, 1e-15);
        EXPECT_NEAR(a.xyz[1], (0.2 + j) / 3, 1e-15);
        EXPECT_NEAR(a.xyz[2], 0.3, 1e-15);
        EXPECT_EQ(a.navd, 1);
        seen.emplace_back(i, j);
    }
    // The walk starts at u = v = -3 (the largest entry, 3): x - 3/2 reaches class 1 of a
    // first, with v = -3, -2, -1 reaching the classes 0, 1, 2 of b; then u = -2 the rest.
    const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 1}, {0, 2}};
    EXPECT_EQ(seen, order);
}

TEST_F(Closure, SameCellWhateverTheWorkerCount)
{
    // 9,216 positions, with the worker count at one and at eight: the closure, the new atoms,
    // the refilling and the listings run on the caller either way, with the same bytes and atoms.
    const std::vector<Site> mono = {
        {"Fe1", 1, 0.125, 0.21, 0.08}, {"O1", 2, 0.333333, 0.666667, 0.25}, {"O2", 2, 0.471205, 0.0123, 0.9}};
    const Case c = {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {8, 0, 0, 0, 8, 0, 1, 0, 12}, -1, "8 x 8 x 12, sheared"};
    setworkercount(1);
    const Outcome one = run(c, false);
    setworkercount(8);
    const Outcome many = run(c, false);
    setworkercount(0);
    ASSERT_EQ(one.atoms.size(), 9216u);
    ASSERT_EQ(many.atoms.size(), one.atoms.size());
    EXPECT_EQ(many.texts, one.texts);
    EXPECT_TRUE(undated(many.listing) == undated(one.listing)) << "listings differ";
    for (size_t i = 0; i < one.atoms.size(); ++i) {
        const _atrec& a = many.atoms[i];
        const _atrec& b = one.atoms[i];
        ASSERT_STREQ(a.label, b.label) << "atom " << i + 1;
        ASSERT_EQ(a.navd, b.navd) << "atom " << i + 1;
        ASSERT_EQ(a.npos, b.npos) << "atom " << i + 1;
        for (int j = 0; j < 3; ++j) ASSERT_EQ(a.xyz[j], b.xyz[j]) << "atom " << i + 1 << " axis " << j;
    }
}

TEST_F(Closure, NewAtomsAreTheirSitesRecordsAtTheirPositions)
{
    // With P1 and the positions apart, every new atom is written from its site's record in one
    // stream; the walk's cell makes the same atoms one by one. Both must give the same records,
    // byte for byte past the position (which the walk averages with its own images), for sites
    // with and without a vector, with anisotropic, isotropic and no temperature factors, further
    // occupants and drawing values, with the vectors carried by the symmetry or not.
    auto dress = [](_atrec& a, int n) {
        a.radius = 0.1 * n;
        a.pen = n;
        a.rimrgb[1] = 10 * n;
        a.fillrgb[2] = 200;
        copystr(a.wyck, "4e");
        if (n % 3 == 1) {
            a.itf = 0;
            const double beta[6] = {0.004, 0.003, 0.002, 0.0005, -0.0004, 0.0001};
            for (int k = 0; k < 6; ++k) a.taniso[k] = beta[k] * n;
        } else if (n % 3 == 2) {
            a.itf = 6;
            a.tiso = a.taniso[0] = 1.25 * n;
        }
        if (n % 2 == 1) {
            a.ivec = 1;
            a.vec[0] = 0.5 * n;
            a.vec[1] = -0.25;
            a.vec[2] = 1.0 / n;
            a.veclen = 2.5 + n;
        }
        if (n == 2) {
            a.nsub = 2;
            copystr(a.sub[1].label, "Mn9");
            copystr(a.sub[1].elem, "Mn");
            a.sub[1].sof = 0.25;
            a.sub[0].sof = 0.75;
            a.sub[1].itype = 7;
        }
    };
    const std::vector<Site> mono = {{"Fe1", 1, 0.125, 0.21, 0.08},
                                    {"O1", 2, 0.333333, 0.666667, 0.25},
                                    {"O2", 2, 0.471205, 0.0123, 0.9},
                                    {"C1", 3, 0.9999995, 0.000001, 0.4}};
    const Case c = {"P 1 21/c 1", {5.1, 6.2, 7.3, 90, 104.5, 90}, mono, {3, 0, 0, 0, 2, 0, 0, 1, 2}, -1, "3 x 2 x 2, sheared"};
    for (int vecsym : {0, 1}) {
        bc.vecsym = vecsym;
        const Outcome walk = run(c, true, dress);
        const Outcome classes = run(c, false, dress);
        ASSERT_EQ(classes.atoms.size(), 16u * 12u);
        ASSERT_EQ(walk.atoms.size(), classes.atoms.size());
        const size_t from = sizeof(_atrec::xyz);
        for (size_t i = 0; i < walk.atoms.size(); ++i) {
            const _atrec& a = classes.atoms[i];
            const _atrec& b = walk.atoms[i];
            EXPECT_TRUE(memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from,
                               sizeof(_atrec) - from) == 0)
                << "vecsym " << vecsym << ", atom " << i + 1 << " (" << a.label << "): records differ";
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.xyz[j], b.xyz[j], 1e-12) << "atom " << i + 1 << " axis " << j;
        }
    }
    bc.vecsym = 0;
}

TEST_F(Closure, ImagesSeveralCellsAwayAreBroughtBack)
{
    // The two-fold screw -x, -y, x+y+z+1/2 along c of a cell with alpha = beta = 60 degrees
    // carries 0.9, 0.8, 0.95 to z = 3.15, three cells up: the image must still be found on
    // the site's partner, leaving one unique atom of two positions.
    deleteinp();
    memset(&symm[0], 0, sizeof symm[0]);
    memset(&symm[1], 0, sizeof symm[1]);
    for (int r = 0; r < 2; ++r) setcell(r, 4, 4, 4, 60, 60, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("Fe1", 1, 0.9, 0.8, 0.95);
    addsite("Fe2", 1, 0.1, 0.2, 0.15);
    _symm& r1 = symm[1];
    r1.nsym = 2;
    copystr(r1.symline[0], "x,y,z");
    copystr(r1.symline[1], "-x,-y,x+y+z+1/2");
    copystr(r1.hmsym, "P 1 1 21");
    copystr(r1.latlet, "P");
    r1.latcode = 1;
    r1.acentric = 1;
    r1.symopt = SYMOPT_CUSTOM;
    r1.matok = 0;
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) bc.xmat[i] = unit[i];
    for (double& t : bc.trns) t = 0.0;
    for (double& t : bc.trnx) t = 0.0;
    bc.applymode = 2;
    bc.newsym = 0;
    bc.atomtol = 0.0;
    sui.clear();
    sui.answers = {UI_YES, UI_NO};
    ASSERT_TRUE(doconvert());
    ASSERT_EQ(bc.newcnt, 1) << readWholeFile(dir + "/doc.vlt");
    EXPECT_EQ(inat[1][0].navd, 2);
}

TEST_F(Closure, VeryManyPositionsAreAskedForFirst)
{
    // The question names the count of the cell itself, exact wherever the old lattice repeats
    // in the new cell, whatever its shape: one long entry as much as three (an entry past the
    // whole numbers the class walk takes, or an inverse entry of 1e-9, is a lattice of its own,
    // not a whole number). More than an int counts is refused with the count.
    const std::vector<Site> one = {{"A", 1, 0.1, 0.2, 0.3}};
    const std::vector<Site> two = {{"A", 1, 0.1, 0.2, 0.3}, {"B", 2, 0.6, 0.7, 0.8}};
    const double r3 = 866.0254037844387;
    const double e = 1.22465e-14;
    struct Ask {
        Case c;
        const char* said;   // the start of the question or message; empty: none
        bool question;
        size_t atoms;       // answering No to a question
    };
    const Ask cases[] = {
        {{"P 1", {4, 5, 6, 90, 90, 90}, two, {100, 0, 0, 0, 100, 0, 0, 0, 100}, -1, "a cell 10^6 times larger"},
         "Full unit cells: the new cell would hold 2,000,000 positions (2 from the old cell, each repeated 1,000,000 times)",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {1000, 0, 0, 0, 1000, 0, 0, 0, 2}, -1, "2,000,000 positions in three entries"},
         "Full unit cells: the new cell would hold 2,000,000 positions (1 from the old cell, each repeated 2,000,000 times), "
         "taking long and about ",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {2000000, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "2,000,000 positions in one entry"},
         "Full unit cells: the new cell would hold 2,000,000 positions (1 from the old cell, each repeated 2,000,000 times), "
         "taking long and about ",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {2000000, e, 0, 0, 1, e, e, 0, 1}, -1, "the same with rounding noise"},
         "Full unit cells: the new cell would hold 2,000,000 positions (1 from the old cell, each repeated 2,000,000 times), "
         "taking long and about ",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {10000000, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "10^7 in one entry"},
         "Full unit cells: the new cell would hold 10,000,000 positions (1 from the old cell, each repeated 10,000,000 times)",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {1e9, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "10^9: an inverse entry of 1e-9"},
         "Full unit cells: the new cell would hold 1,000,000,000 positions (1 from the old cell, each repeated "
         "1,000,000,000 times)",
         true, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {2147483648.0, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "2^31: more than an int counts"},
         "Full unit cells: the new cell would hold 2,147,483,648 positions (1 from the old cell, each repeated "
         "2,147,483,648 times) - more than the program can hold",
         false, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {1e15, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "10^15"},
         "Full unit cells: the new cell would hold 1,000,000,000,000,000 positions (1 from the old cell, each repeated "
         "1,000,000,000,000,000 times) - more than the program can hold",
         false, 0},
        {{"P 1", {2, 2, 2, 90, 90, 90}, two, {1000, 0, 0, -500, r3, 0, 0, 0, 1000}, -1,
          "a hexagonal cell over a cubic one: the old lattice never repeats"},
         "Full unit cells: the new cell would hold up to ", false, 0},
        {{"P 1", {4, 5, 6, 90, 90, 90}, two, {8, 0, 0, 0, 8, 0, 0, 0, 8}, -1, "1,024 positions: nothing to ask"}, "", false, 1024},
    };
    for (const Ask& a : cases) {
        const Outcome r = run(a.c, false, nullptr, {UI_NO, UI_NO}, a.atoms > 0);
        const std::string said = a.said;
        if (said.empty()) {
            EXPECT_TRUE(r.texts.empty()) << a.c.note << ": " << (r.texts.empty() ? "" : r.texts[0]);
        } else {
            ASSERT_FALSE(r.texts.empty()) << a.c.note;
            EXPECT_EQ(r.texts[0].compare(0, said.size(), said), 0) << a.c.note << ": " << r.texts[0];
            ASSERT_FALSE(sui.events.empty());
            EXPECT_EQ(sui.events[0].kind, a.question ? "ask" : "message") << a.c.note;
            if (a.question) {
                EXPECT_EQ(sui.events[0].caption, "Very many positions") << a.c.note;
                EXPECT_NE(r.texts[0].find("Build them?"), std::string::npos) << a.c.note;
            }
            EXPECT_EQ(r.texts.size(), 1u) << a.c.note << ": " << r.texts.back();
            // Nothing built and no listing written: the run before stays (none here).
            EXPECT_EQ(r.listing, "") << a.c.note;
        }
        EXPECT_EQ(r.atoms.size(), a.atoms) << a.c.note;
    }
}

TEST_F(Closure, AStoppedRunLeavesTheRunBefore)
{
    // A run that stops (No to the question before very many positions, the refusal of more
    // than the program holds, No or Cancel at the matrix-error question) leaves the atoms,
    // the new record and the listing of the run before as they were, and says nothing of
    // atoms removed.
    const std::vector<Site> two = {{"A", 1, 0.1, 0.2, 0.3}, {"B", 2, 0.6, 0.7, 0.8}};
    const Case first = {"P 1", {4, 5, 6, 90, 90, 90}, two, {2, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "2 x 1 x 1 first"};
    struct Stop {
        std::vector<double> matrix;
        std::vector<int> answers;
        const char* caption;   // of the first thing said
        const char* note;
    };
    const Stop stops[] = {
        {{100, 0, 0, 0, 100, 0, 0, 0, 100}, {UI_NO}, "Very many positions", "No to very many positions"},
        {{1e15, 0, 0, 0, 1, 0, 0, 0, 1}, {}, "Message", "more than the program can hold"},
        // a' = 1.5 a: the old lattice puts three positions per site in a cell of 1.5 times the
        // volume, twice the ratio, and the closure asks before it appends past 1.5 times.
        {{1.5, 0, 0, 0, 1, 0, 0, 0, 1}, {UI_NO}, "Possible matrix error", "No at the matrix-error question"},
        {{1.5, 0, 0, 0, 1, 0, 0, 0, 1}, {UI_CANCEL}, "Possible matrix error", "Cancel at the matrix-error question"},
    };
    for (const Stop& st : stops) {
        const Outcome before = run(first, false);
        ASSERT_EQ(before.atoms.size(), 4u);
        const _symm rec1 = symm[1];
        const _symm rec0 = symm[0];
        // The second run on the structure as the first left it.
        for (int i = 0; i < 9; ++i) bc.xmat[i] = st.matrix[i];
        sui.clear();
        sui.answers.assign(st.answers.begin(), st.answers.end());
        EXPECT_FALSE(doconvert()) << st.note;
        const std::vector<std::string> texts = sui.texts();
        ASSERT_FALSE(texts.empty()) << st.note;
        EXPECT_EQ(sui.events[0].caption, st.caption) << st.note << ": " << texts[0];
        for (const std::string& t : texts) EXPECT_EQ(t.find("removed"), std::string::npos) << st.note << ": " << t;
        ASSERT_EQ(bc.newcnt, 4) << st.note;
        ASSERT_NE(inat[1], nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_STREQ(inat[1][i].label, before.atoms[i].label) << st.note;
            for (int j = 0; j < 3; ++j) EXPECT_EQ(inat[1][i].xyz[j], before.atoms[i].xyz[j]) << st.note;
        }
        EXPECT_EQ(memcmp(&symm[1], &rec1, sizeof rec1), 0) << st.note << ": the new record changed";
        EXPECT_EQ(memcmp(&symm[0], &rec0, sizeof rec0), 0) << st.note << ": the input record changed";
        EXPECT_EQ(readWholeFile(dir + "/doc.vlt"), before.listing) << st.note;
        EXPECT_EQ(bc.listfile, nullptr);
        EXPECT_EQ(bc.liston, 0);
    }
}

TEST_F(Closure, FullCellsOfTheCartesianCubeAreRefused)
{
    // A structure in Cartesian axes (a PDB or mmCIF conversion leaves the 1 A cube as its
    // cell): its whole cells would put a copy of every atom at each whole Angstrom. Refused
    // before anything is built or written, naming the mode the conversion takes; a zero cell
    // is taken as that cube, as the transformation takes it. A cell that is not the cube
    // builds.
    const std::vector<Site> molecule = {{"CA", 6, 0.0, 0.0, 0.0}, {"N", 7, 0.0, 0.0, 0.5}, {"O", 8, 0.5, 0.0, 0.0}};
    const double r3 = 8.660254037844387;
    const Case cases[] = {
        {"P 1", {1, 1, 1, 90, 90, 90}, molecule, {200, 0, 0, 0, 200, 0, 0, 0, 200}, -1, "the 200 A cell of a PDB molecule"},
        {"P 1", {1, 1, 1, 90, 90, 90}, molecule, {10, 0, 0, -5, r3, 0, 0, 0, 10}, -1, "a hexagonal crystal cell"},
        {"P 1", {1, 1, 1, 90, 90, 90}, molecule, {1, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "the unit matrix"},
        {"P m -3 m", {1, 1, 1, 90, 90, 90}, molecule, {2, 0, 0, 0, 2, 0, 0, 0, 2}, 0, "with a group on the new record"},
        {"P 1", {0, 0, 0, 0, 0, 0}, molecule, {2, 0, 0, 0, 2, 0, 0, 0, 2}, -1, "no cell: the cube"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c, false, nullptr, {UI_NO, UI_NO}, false);
        ASSERT_EQ(r.texts.size(), 1u) << c.note;
        EXPECT_EQ(r.texts[0], CARTESIANFULLCELL) << c.note;
        EXPECT_NE(r.texts[0].find("\"Input atoms only\""), std::string::npos);
        EXPECT_EQ(sui.events[0].kind, "message") << c.note;
        EXPECT_TRUE(r.atoms.empty()) << c.note;
        EXPECT_EQ(r.listing, "") << c.note;
    }
    // The cube's input atoms alone are the conversion, and a cell beside the cube builds.
    bc.applymode = 1;
    sui.clear();
    EXPECT_TRUE(doconvert());
    EXPECT_EQ(bc.newcnt, 3);
    EXPECT_TRUE(sui.texts().empty());
    const double near[6] = {1.01, 1, 1, 1.5707963267948966, 1.5707963267948966, 1.5707963267948966};
    EXPECT_FALSE(cartesiancube(near));
    const double angled[6] = {1, 1, 1, 1.5707963267948966, 1.5707963267948966, 2.0943951023931957};
    EXPECT_FALSE(cartesiancube(angled));
    const Case fine = {"P 1", {3, 3, 3, 90, 90, 90}, molecule, {2, 0, 0, 0, 2, 0, 0, 0, 2}, -1, "a 3 A cube"};
    EXPECT_EQ(run(fine, false).atoms.size(), 24u);
}

// The positions of each site s of c (old coordinates p_s) under old lattice translations
// (k0, k1, k2), 0 <= k_i < n_i: new coordinates y = A (p_s + k) brought into the cell, A the
// transposed inverse of the matrix. Every atom of r must be one of them and each must be met
// once; with order set, site by site after the sites themselves, k2 innermost.
void eachimageonce(const Outcome& r, const Case& c, const double A[3][3], const int n[3], bool order)
{
    const size_t sites = c.sites.size();
    const size_t per = static_cast<size_t>(n[0]) * n[1] * n[2];
    ASSERT_EQ(r.atoms.size(), sites * per) << c.note;
    // Each expected position by its coordinates in billionths (periodic), with its site and k.
    auto key = [](const double* y) {
        std::array<long, 3> k;
        for (int j = 0; j < 3; ++j) {
            const double w = y[j] - floor(y[j]);
            k[j] = static_cast<long>(nearbyint(w * 1e9)) % 1000000000L;
        }
        return k;
    };
    std::map<std::array<long, 3>, size_t> expected;
    for (size_t s = 0; s < sites; ++s) {
        const double p[3] = {c.sites[s].x, c.sites[s].y, c.sites[s].z};
        for (size_t k = 0; k < per; ++k) {
            const int kk[3] = {static_cast<int>(k / (n[1] * n[2])), static_cast<int>(k / n[2] % n[1]), static_cast<int>(k % n[2])};
            double y[3] = {0, 0, 0};
            for (int j = 0; j < 3; ++j)
                for (int l = 0; l < 3; ++l) y[j] += A[j][l] * (p[l] + kk[l]);
            ASSERT_TRUE(expected.emplace(key(y), s * per + k).second) << c.note << ": a fixture with coinciding images";
        }
    }
    std::vector<char> met(sites * per, 0);
    for (size_t i = 0; i < r.atoms.size(); ++i) {
        const _atrec& a = r.atoms[i];
        const auto it = expected.find(key(a.xyz));
        ASSERT_TRUE(it != expected.end()) << c.note << ": atom " << i + 1 << " " << a.label << " at " << a.xyz[0] << " "
                                          << a.xyz[1] << " " << a.xyz[2];
        const size_t s = it->second / per, k = it->second % per;
        EXPECT_STREQ(a.label, c.sites[s].label) << c.note << ": atom " << i + 1;
        EXPECT_FALSE(met[it->second]) << c.note << ": atom " << i + 1 << " twice";
        met[it->second] = 1;
        if (order) {
            EXPECT_EQ(i, k == 0 ? s : sites + s * (per - 1) + (k - 1)) << c.note << ": atom " << i + 1 << " out of order";
        }
    }
}

TEST_F(Closure, LongAndNearlyWholeMatricesBuildEachPositionOnce)
{
    // Matrices whose translation walk grows with the cell ratio (a long cell; a cell whose
    // translations are reached through a only; a whole-number matrix with the 1.22465e-14 that
    // cos 90 degrees times 15 leaves where a zero belongs) build every image of every site
    // once, in time in proportion to their number.
    const std::vector<Site> two = {{"A", 1, 0.1, 0.2, 0.3}, {"B", 2, 0.6, 0.7, 0.8}};
    const std::vector<Site> one = {{"A", 1, 0.1, 0.2, 0.3}};
    const std::vector<Site> molecule = {{"CA", 6, 0.0, 0.0, 0.0}, {"N", 7, 0.0, 0.0, 0.5}, {"O", 8, 0.5, 0.0, 0.0}};
    const double e = 1.22465e-14;
    struct Long {
        Case c;
        double A[3][3];
        int n[3];
        bool order;   // a diagonal matrix: the walk's order
    };
    const Long cases[] = {
        {{"P 1", {4, 5, 6, 90, 90, 90}, two, {1000, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "1000 x 1 x 1"},
         {{1e-3, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1000, 1, 1}, true},
        {{"P 1", {4, 5, 6, 90, 90, 90}, two, {300, 0, 0, 0, 1, 0, 0, 1, 1}, -1, "300 x 1 x 1 with c' = b + c"},
         {{1.0 / 300, 0, 0}, {0, 1, -1}, {0, 0, 1}}, {300, 1, 1}, false},
        {{"P 1", {2, 2, 2, 90, 90, 90}, molecule, {15, e, e, 0, 15, e, 0, 0, 15}, -1, "15 x 15 x 15 with the rounding noise of a conversion"},
         {{1.0 / 15, 0, 0}, {0, 1.0 / 15, 0}, {0, 0, 1.0 / 15}}, {15, 15, 15}, true},
        {{"P 1", {4, 5, 6, 90, 90, 90}, one, {120000, 0, 0, 0, 1, 0, 0, 0, 1}, -1, "120,000 x 1 x 1: past the whole numbers taken before"},
         {{1.0 / 120000, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {120000, 1, 1}, true},
        {{"P 1", {4, 5, 6, 90, 90, 90}, two, {60000, 0, 0, 0, 1, 0, 0, 1, 1}, -1, "60,000 x 1 x 1 with c' = b + c"},
         {{1.0 / 60000, 0, 0}, {0, 1, -1}, {0, 0, 1}}, {60000, 1, 1}, false},
    };
    for (const Long& l : cases) {
        const Outcome r = run(l.c, false);
        EXPECT_TRUE(r.texts.empty()) << l.c.note << ": " << (r.texts.empty() ? "" : r.texts[0]);
        eachimageonce(r, l.c, l.A, l.n, l.order);
    }
}
