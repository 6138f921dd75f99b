// The cell transformation: refusal of a singular matrix, the listing switch, anisotropic
// factors in mode 1, recycling in mode 2, and the symmetry finder's deck and report.
#include "structure/finderrun.h"
#include "structure/hklreindex.h"
#include "structure/stdmatrix.h"
#include "structure/tempfac.h"
#include "structure/transform.h"
#include "structure/unitcell.h"

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <cmath>
#include <vector>

namespace {

// Fixture whose install directory is the scratch directory, so the listing of a conversion can be
// read back from doc.vlt there. The base class is set up first, so that its own settings do not
// replace this one.
class Transform : public ScratchDocTest {
protected:
    void SetUp() override
    {
        ScratchDocTest::SetUp();
        copystr(wxgen.instdir, dir.c_str());
    }
    // Fills bc.xmat row by row: the first three values say how the new a is made of the old axes.
    static void setmatrix(std::initializer_list<double> m)
    {
        int i = 0;
        for (double v : m) bc.xmat[i++] = v;
    }
    std::string listing() { return readWholeFile(dir + "/doc.vlt"); }
};

// exp(-2 pi^2 sum U_ij h_i h_j a*_i a*_j) exponent of form-8 values in record r.
double uexponent(const double* u, const _symm& r, const double* h)
{
    // The six values come in the order 11, 22, 33, 12, 13, 23. Each mixed term stands twice in the
    // full matrix, so the double sum counts it twice as the exponent requires. The constant factor
    // is left out, since both sides of a comparison would share it. r.rcell must have been filled
    // by recip().
    const double U[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += U[i][j] * h[i] * h[j] * r.rcell[i] * r.rcell[j];
    return s;
}

} // namespace

TEST_F(Transform, SingularMatrixRefused)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A", 1, 0.1, 0.2, 0.3);
    // A value no inversion would leave in all nine places marks the inverse as untouched.
    for (double& v : bc.xinv) v = 7.0;
    // The second row is twice the first, so the determinant is zero.
    setmatrix({1, 2, 3, 2, 4, 6, 0, 0, 1});
    for (int mode = 0; mode < 3; ++mode) {
        bc.applymode = mode;
        EXPECT_FALSE(doconvert());
    }
    EXPECT_TRUE(sui.shown(SINGULARMATRIX));
    for (double v : bc.xinv) EXPECT_EQ(v, 7.0) << "the inverse is never built from it";
    EXPECT_EQ(bc.newcnt, 0);
    EXPECT_TRUE(listing().empty());
    // The dialog's Invert Matrix refuses it too and leaves the matrix alone.
    EXPECT_FALSE(invertxmat());
    // The element still has the 2 set above, so the refused inversion wrote nothing back.
    EXPECT_EQ(bc.xmat[1], 2.0);
}

TEST_F(Transform, ListingSwitchClearedWhenTheListingCloses)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P -1"));
    addsite("A", 1, 0.1, 0.2, 0.3);
    setmatrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
    bc.newsym = -1;
    for (int mode = 0; mode < 3; ++mode) {
        bc.applymode = mode;
        ASSERT_TRUE(doconvert());
        // Both the switch and the file pointer live in bc and outlast the command. If either
        // stayed set, the next filling of a cell would write to a closed file.
        EXPECT_EQ(bc.liston, 0) << mode;
        EXPECT_EQ(bc.listfile, nullptr) << mode;
        EXPECT_FALSE(listing().empty()) << mode;
    }
    // Later fillings write nowhere.
    bc.irec = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    // P -1 makes two positions of the one site: 0.1 0.2 0.3 and its inverse through the origin.
    EXPECT_EQ(bc.uccnt, 2);
}

TEST_F(Transform, Mode0MovesInputAtomsOnly)
{
    setcell(0, 5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A", 1, 0.7, 0.2, 0.3);
    setcell(1, 9, 9, 9, 90, 90, 90);
    bc.trnx[0] = 0.5;
    setmatrix({2, 0, 0, 0, 2, 0, 0, 0, 2});
    bc.applymode = 0;
    ASSERT_TRUE(doconvert());
    ASSERT_EQ(bc.newcnt, 1);
    // Mode 0 applies the shift but not the matrix: 0.7 + 0.5 = 1.2, which wraps to 0.2. Had the
    // doubling matrix been used, y and z would no longer be 0.2 and 0.3 in the listing line below.
    EXPECT_NEAR(inat[1][0].xyz[0], 0.2, 1e-12);
    EXPECT_EQ(symm[1].cell[0], 9.0) << "crystal record 1 untouched";
    EXPECT_NE(listing().find("\n       1       A     1    0.20000  0.20000  0.30000\n"), std::string::npos) << listing();
}

TEST_F(Transform, Mode1CarriesAnisotropicFactorsAsTensors)
{
    setcell(0, 5.1, 6.2, 7.3, 90, 104.5, 90);
    ASSERT_TRUE(setgroup(0, "P 1 21/c 1"));
    _atrec& a = addsite("Fe1", 1, 0.125, 0.21, 0.33);
    a.itf = 8;
    const double u[6] = {0.011, 0.012, 0.013, 0.001, -0.002, 0.003};
    for (int i = 0; i < 6; ++i) a.taniso[i] = u[i];
    _atrec& b = addsite("O1", 2, 0.41, 0.07, 0.18);
    // The atom also carries a vector, a + c in the old axes, to show that vectors are transformed
    // along with positions.
    b.ivec = 1;
    b.vec[0] = 1.0;
    b.vec[2] = 1.0;
    setmatrix({1, 0, 1, 0, 1, 0, 0, 0, 1});   // a' = a + c
    bc.applymode = 1;
    ASSERT_TRUE(doconvert());
    ASSERT_EQ(bc.newcnt, 2);
    const _atrec& n = inat[1][0];
    EXPECT_EQ(n.itf, 8);
    // doconvert leaves the new structure as the current record.
    EXPECT_EQ(bc.irec, 1);
    // uexponent needs the reciprocal cell of the old record as well, so the current record is
    // switched back before recip() runs.
    bc.irec = 0;
    recip();
    // Every reflection keeps its temperature factor: h' = M h.
    const double hs[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 1, 1}, {3, -1, 2}};
    for (const auto& h : hs) {
        // The matrix adds l to h and leaves the rest: 1 2 3 becomes 4 2 3.
        const double hn[3] = {h[0] + h[2], h[1], h[2]};
        EXPECT_NEAR(uexponent(n.taniso, symm[1], hn), uexponent(u, symm[0], h), 1e-12) << h[0] << h[1] << h[2];
    }
    // U_eq does not depend on the axes.
    double o1[7], o2[7];
    // Form 10 is a single isotropic value, returned in the first element. Each factor goes in with
    // the record of its own axes, because the six values mean nothing without the cell.
    tfconvert(inat[0][0], symm[0], 10, o1);
    tfconvert(n, symm[1], 10, o2);
    EXPECT_NEAR(o1[0], o2[0], 1e-12);
    // Coordinates and vector components change with the axes alike: x' = (M^-1)^T x.
    EXPECT_NEAR(n.xyz[2], 0.33 - 0.125, 1e-12);
    // The vector a + c is exactly the new a axis, so its components go from 1 0 1 to 1 0 0.
    EXPECT_NEAR(inat[1][1].vec[0], 1.0, 1e-12);
    EXPECT_NEAR(inat[1][1].vec[2], 0.0, 1e-12);
}

TEST(TransformBeta, NumericExample)
{
    // M = rows (1 0 1), (0 1 0), (0 0 1); M^-1 = rows (1 0 -1), (0 1 0), (0 0 1).
    const double minvm[9] = {1, 0, -1, 0, 1, 0, 0, 0, 1};
    // The order is 11, 22, 33, 12, 13, 23, and a mixed term is stored once, without the factor 2
    // it has in the sum.
    const double beta[6] = {0.01, 0.02, 0.03, 0.001, 0.002, 0.003};
    double out[6];
    // The function takes the inverse matrix, not the matrix itself, because the old indices are
    // M^-1 times the new ones. With these numbers beta'_33 is 0.036, beta'_13 is -0.008 and
    // beta'_23 is 0.002.
    transformbeta(minvm, beta, out);
    // beta'_33 = beta11 - 2 beta13 + beta33, beta'_13 = beta13 - beta11, beta'_23 = beta23 - beta12.
    const double want[6] = {0.01, 0.02, 0.01 - 0.004 + 0.03, 0.001, 0.002 - 0.01, 0.003 - 0.001};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-15) << i;
}

TEST_F(Transform, Mode1RoundTrip)
{
    setcell(0, 6.3, 6.3, 4.9, 90, 90, 120);
    ASSERT_TRUE(setgroup(0, "P 63/m"));
    _atrec& a = addsite("O1", 3, 0.34, 0.08, 0.07);
    a.itf = 9;
    const double u[6] = {0.011, 0.012, 0.013, 0.004, -0.002, 0.003};
    for (int i = 0; i < 6; ++i) a.taniso[i] = u[i];
    // A copy, not a reference: inat[0] is overwritten below by the transformed atom, and the
    // comparison needs the starting values.
    const _atrec orig = a;
    bc.applymode = 1;
    // The new b is a + 2b, which turns the hexagonal cell into a rectangular one of twice the
    // volume, with b = 6.3 times the square root of 3, about 10.91.
    setmatrix({1, 0, 0, 1, 2, 0, 0, 0, 1});
    ASSERT_TRUE(doconvert());
    // The new structure becomes the input and goes back.
    symm[0] = symm[1];
    // Cell record and atom must move together, since the coordinates and the six factor values
    // count in the axes of that record.
    memcpy(inat[0], inat[1], sizeof(_atrec));
    // The inverse of the first matrix: the old b is half of b' - a'.
    setmatrix({1, 0, 0, -0.5, 0.5, 0, 0, 0, 1});
    ASSERT_TRUE(doconvert());
    // The way back may end in a neighbouring cell, so the coordinate is brought into one cell
    // before it is compared.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(wrapcell(inat[1][0].xyz[j]), orig.xyz[j], 1e-12);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(inat[1][0].taniso[j], orig.taniso[j], 1e-12);
    // Edges are stored in angstroms but angles in radians, hence the factor on 90 and 120 only.
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(symm[1].cell[j], j < 3 ? (j < 2 ? 6.3 : 4.9) : (j < 5 ? 90 : 120) * wxgen.degrad, 1e-6);
}

TEST_F(Transform, RecycleOfferedWhenRegeneratedCellDiffers)
{
    // An atom 0.04 A off the origin of P m -3 m: the group makes six positions of it.
    setcell(0, 4, 4, 4, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A", 1, 0.01, 0, 0);
    setcell(1, 4, 4, 4, 90, 90, 90);
    ASSERT_TRUE(setgroup(1, "P m -3 m"));
    setmatrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
    bc.applymode = 2;
    bc.newsym = 0;
    // Messages from the setup are dropped, so that the first text is the question about recycling.
    sui.clear();
    // The answers are used in order: Yes starts the first cycle, No ends the recycling at the next
    // question.
    sui.answers = {UI_YES, UI_NO};
    ASSERT_TRUE(doconvert());
    const auto t = sui.texts();
    ASSERT_GE(t.size(), 2u);
    // One atom carried over against six generated ones is the difference that brings up the
    // question. The six are 0.01 and -0.01 along each of the three axes.
    EXPECT_EQ(t[0], "Original atoms in new unit cell: 1 - generated atoms in new unit cell: 6 - recycle to refine special positions?");
    EXPECT_NE(listing().find("\n ***\tRecycling - cycle no. 1\n"), std::string::npos);
    EXPECT_GE(bc.newcnt, 1) << "No keeps the unique atoms found";
    // The atoms kept have their factor in form 6, the B form also expected from a finder report.
    EXPECT_EQ(inat[1][0].itf, 6);
    // The working copies are shared pointers; null shows that they were given up when the command
    // ended.
    EXPECT_EQ(inat[2], nullptr);
    EXPECT_EQ(uc, nullptr);
    EXPECT_EQ(nc, nullptr);
}

TEST_F(Transform, FinderDeckTypeLines)
{
    struct Case { int n; int lines; const char* note; };
    const Case cases[] = {{45, 3, "20, 20 and 5 values"}, {20, 1, "a full line and no empty one after it"}, {1, 1, "one value"}};
    for (const Case& c : cases) {
        // Removes the site of the previous round, so that addsite fills inat[0][0] again.
        deleteinp();
        setcell(1, 5, 5, 5, 90, 90, 90);
        addsite("A", 7, 0, 0, 0);
        inat[2] = static_cast<_atrec*>(calloc(1, sizeof(_atrec)));
        inat[2][0] = inat[0][0];
        // The capacity is set to zero to agree with the null pointer handed to malgen, which then
        // makes room for the count asked for.
        bc.nccap = 0;
        nc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), bc.nccap, c.n + 1));
        for (int i = 0; i < c.n; ++i) {
            // iatom counts from 1, so 1 means inat[2][0], whose type 7 is what the type lines must
            // show.
            nc[i].iatom = 1;
            nc[i].xyz[0] = i / 100.0;
        }
        bc.nccnt = c.n;
        const std::string path = dir + "/deck";
        FILE* f = fopen(path.c_str(), "w");
        writedeck(f);
        fclose(f);
        const std::string deck = readWholeFile(path);
        std::vector<std::string> lines;
        size_t p = 0;
        while (p < deck.size()) {
            const size_t e = deck.find('\n', p);
            lines.push_back(deck.substr(p, e - p));
            p = e + 1;
        }
        // Nine lines come first, the last of them with the atom count, then the type lines with up
        // to 20 values each, then one line for each position: 45 atoms make 9 + 3 + 45 = 57 lines.
        ASSERT_EQ(static_cast<int>(lines.size()), 9 + c.lines + c.n) << c.note;
        EXPECT_EQ(lines[8], std::to_string(c.n));
        // Each type takes two characters, so a deck of one atom has only " 7" to compare.
        EXPECT_EQ(lines[9].substr(0, 6), std::string(" 7 7 7").substr(0, c.n == 1 ? 2 : 6)) << c.note;
        EXPECT_EQ(lines[9 + c.lines], " 0.000000  0.000000  0.000000") << c.note;
        // The array was allocated by this test, and the pointer is cleared so that no later
        // cleanup frees it a second time.
        free(inat[2]);
        inat[2] = nullptr;
    }
}

TEST_F(Transform, FinderReportRead)
{
    // Two source sites; the new cell holds one position of each.
    setcell(1, 5, 5, 5, 90, 90, 90);
    _atrec& fe = addsite("Fe1", 1, 0, 0, 0, "Fe");
    fe.itf = 10;
    fe.tiso = 0.01;
    _atrec& o = addsite("O1", 2, 0.5, 0.5, 0.5, "O");
    // An occupancy other than 1 shows whether the occupant is copied from the source site or
    // merely filled in.
    o.sub[0].sof = 0.5;
    inat[2] = static_cast<_atrec*>(calloc(2, sizeof(_atrec)));
    memcpy(inat[2], inat[0], 2 * sizeof(_atrec));
    bc.nccap = 0;
    nc = static_cast<_ucat*>(malgen(nullptr, sizeof(_ucat), bc.nccap, 10));
    // The positions in nc are the deck atoms, numbered from 1 in the report. Their iatom leads on
    // to the source site in inat[2], from which label, type and occupant are taken.
    nc[0].iatom = 1;
    nc[1].iatom = 2;
    for (int j = 0; j < 3; ++j) nc[1].xyz[j] = 0.5;
    bc.nccnt = 2;
    bc.newcap = 0;
    // The atoms read from the report go to inat[1], so the array has to exist and newcnt has to
    // start at zero.
    inat[1] = static_cast<_atrec*>(malgen(nullptr, sizeof(_atrec), bc.newcap, 2));
    bc.newcnt = 0;
    bc.irec = 0;
    recip();
    const char* report =
        "------------------------------------------\n"
        "Space Group 221  Pm-3m     Pm-3m     \n"
        "Origin at    0.50000   0.50000   0.50000\n"
        "Values of a,b,c,alpha,beta,gamma:\n"
        "   5.00000   5.00000   5.00000  90.00000  90.00000  90.00000\n"
        "Wyckoff position a\n"
        "   1   0.00000   0.00000   0.00000\n"
        "Wyckoff position b\n"
        "   2   0.50000   0.50000   0.50000\n"
        "Wyckoff position c\n"
        "   99   0.00000   0.00000   0.00000\n";
    const std::string path = dir + "/log";
    writeWholeFile(path, report);
    FILE* f = fopen(path.c_str(), "r");
    const std::string lpath = dir + "/list";
    bc.listfile = fopen(lpath.c_str(), "w");
    // The second argument holds two empty lists, as many as there are deck atoms.
    readfinderlog(f, std::vector<std::vector<int>>(2));
    fclose(f);
    // Closing flushes the listing, which is read back below; the pointer in bc is cleared because
    // it is shared.
    fclose(bc.listfile);
    bc.listfile = nullptr;
    EXPECT_EQ(symm[1].sgnum, 221);
    EXPECT_STREQ(symm[1].hmsym, "Pm-3m") << "the last symbol on the line";
    EXPECT_STREQ(symm[1].sgnumtxt, "221");
    // The line for deck atom 99 is reported but adds no atom.
    ASSERT_EQ(bc.newcnt, 2);
    // The coordinates count from the reported origin already: taken as they stand.
    // Deck atom 1 is Fe, with its factor as B.
    EXPECT_STREQ(inat[1][0].label, "Fe1");
    // The reported origin is 0.5 0.5 0.5; had it been applied again, this coordinate would be 0.5.
    EXPECT_NEAR(inat[1][0].xyz[0], 0.0, 1e-12);
    EXPECT_EQ(inat[1][0].itf, 6);
    // B = 8 pi^2 U, so the U of 0.01 becomes about 0.79.
    EXPECT_NEAR(inat[1][0].tiso, 0.01 * 78.956835, 1e-9);
    // Deck atom 2 is the O position: its label, type and occupant.
    EXPECT_NEAR(inat[1][1].xyz[0], 0.5, 1e-12);
    EXPECT_STREQ(inat[1][1].label, "O1");
    EXPECT_EQ(inat[1][1].itype, 2);
    EXPECT_STREQ(inat[1][1].sub[0].elem, "O");
    EXPECT_EQ(inat[1][1].sub[0].sof, 0.5);
    EXPECT_TRUE(sui.shown("Error atomic coordinates line")) << "deck atom 99 does not exist";
    const std::string l = readWholeFile(lpath);
    // The report is copied to the listing whole, the refused line included, between a heading and
    // a closing line.
    EXPECT_EQ(l, std::string("\n *** Finding symmetry with GORVANT\n") + report + "\n *** End of GORVANT output\n\n");
    free(inat[2]);
    inat[2] = nullptr;
}

namespace {

// A finder report: group line, the three new cell vectors, the cell values and the orbit block.
std::string finderreport(const char* group, const char* vectors, const char* values, const char* orbits)
{
    // values comes without its line end, which is added here, while vectors and orbits bring their
    // own. With empty orbits the report ends right after the heading of the positions.
    return std::string("GORVANT, Version 3.2.3, August 2007\n\n------------------------------------------\n") +
           "Space Group " + group + "\nOrigin at    0.00000   0.00000   0.00000\nVectors a,b,c:\n" + vectors +
           "Values of a,b,c,alpha,beta,gamma:\n" + values + "\nAtomic positions in terms of a,b,c:\n" + orbits;
}

const char* const UNITV = "   1.00000   0.00000   0.00000\n   0.00000   1.00000   0.00000\n   0.00000   0.00000   1.00000\n";
// The new a is half the deck's a, so one deck cell holds two of the new cells.
const char* const HALFA = "   0.50000   0.00000   0.00000\n   0.00000   1.00000   0.00000\n   0.00000   0.00000   1.00000\n";
const char* const CUBIC = "   4.00000   4.00000   4.00000  90.00000  90.00000  90.00000";
// The two R cells differ in their angles, which tell the hexagonal axes with three lattice points
// from the rhombohedral ones with one.
const char* const HEXAX = "   4.00000   4.00000   9.00000  90.00000  90.00000 120.00000";
const char* const RHOAX = "   4.00000   4.00000   4.00000  70.00000  70.00000  70.00000";
const char* const CMCM = " 63  Cmcm      Cmcm      ";
// Each member line is 35 characters long with its line end, and the last number with its line end
// 8; the cuts in the cases below count on these lengths.
const char* const TWO = "Wyckoff position c, y =  0.83333\n   2   0.00000   0.83333   0.75000\n   3   0.00000   0.16667   0.25000\n";

} // namespace

TEST_F(Transform, FinderReportCompleteness)
{
    struct Case {
        std::string report;
        int deck;
        bool complete;
        const char* note;
    };
    // A report is complete when lattice points times members times new cells in the deck cell
    // equal the deck atoms. Here C has 2 points and TWO lists 2 members, so 2 x 2 x 1 = 4. With
    // HALFA and a primitive group it is 1 x 1 x 2 = 2, and with F 4 x 1 x 1 = 4.
    const std::string whole = finderreport(CMCM, UNITV, CUBIC, TWO);
    const Case cases[] = {
        {whole, 4, true, "C: two lattice points, two members, four deck atoms"},
        {whole, 8, false, "members that do not account for the whole deck (a cut-off orbit list)"},
        {whole.substr(0, whole.size() - 1), 4, false, "the last line without its line end"},
        {whole.substr(0, whole.size() - 8), 4, false, "cut in the last line"},
        {whole.substr(0, whole.size() - 35), 4, false, "the last member line missing"},
        {whole + " Error in 010 find_symmetry\n This program has bombed.\n", 4, false, "the finder's error after the block"},
        {whole.substr(0, whole.find("Atomic")), 4, false, "cut before the positions"},
        {finderreport(CMCM, UNITV, CUBIC, ""), 4, false, "no orbit"},
        {finderreport(CMCM, UNITV, CUBIC, "Wyckoff position a\nWyckoff position c, y =  0.83333\n   2   0.00000   0.83333   0.75000\n   3   0.00000   0.16667   0.25000\n"), 4, false, "an orbit without members"},
        {finderreport(CMCM, UNITV, CUBIC, "Wyckoff position c, y =  0.83333\n   2   0.00000   0.83333   0.75000\n   9   0.00000   0.16667   0.25000\n"), 4, false, "a deck atom the deck does not have"},
        {whole.substr(whole.find("Origin")), 4, false, "no Space Group line"},
        {finderreport("225  Fm-3m     Fm-3m     ", UNITV, CUBIC, "Wyckoff position a\n   1   0.00000   0.00000   0.00000\n"), 4, true, "F: four lattice points"},
        {finderreport("221  Pm-3m     Pm-3m     ", HALFA, CUBIC, "Wyckoff position a\n   1   0.00000   0.00000   0.00000\n"), 2, true, "a deck cell of two new cells"},
        {finderreport("166  R-3m      R-3m      ", UNITV, HEXAX, "Wyckoff position a\n   1   0.00000   0.00000   0.00000\n"), 3, true, "R on hexagonal axes: three points"},
        {finderreport("166  R-3m      R-3m      ", UNITV, RHOAX, "Wyckoff position a\n   1   0.00000   0.00000   0.00000\n"), 3, false, "R on rhombohedral axes: one point"},
        {finderreport("166  R-3m      R-3m      ", UNITV, RHOAX, "Wyckoff position a\n   1   0.00000   0.00000   0.00000\n"), 1, true, "R on rhombohedral axes, one atom"},
    };
    const std::string path = dir + "/report";
    for (const Case& c : cases) {
        writeWholeFile(path, c.report);
        FILE* f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(finderreportcomplete(f, c.deck), c.complete) << c.note;
        fclose(f);
    }
}

TEST(FinderTolerance, SmallAgainstTheCell)
{
    struct Case {
        double tol;
        double cell[3];
        bool taken;
        const char* note;
    };
    // The limit is a quarter of the shortest edge and is itself refused: edges 4, 5, 6 give 1.0,
    // so 0.99 passes and 1.0 does not. An edge of zero makes the limit zero, which leaves no
    // tolerance to accept.
    const Case cases[] = {
        {2e-5, {4, 4, 4}, true, "the default"},
        {0.99, {4, 5, 6}, true, "just below a quarter of the shortest edge"},
        {1.0, {4, 5, 6}, false, "a quarter of the shortest edge"},
        {1.0, {6, 5, 4}, false, "the shortest edge is c"},
        {1000, {4, 4, 4}, false, "1000 A on a 4 A cell (the finder once grew to 14 GB)"},
        {0, {4, 4, 4}, false, "zero"},
        {-0.01, {4, 4, 4}, false, "negative"},
        {0.01, {0, 4, 4}, false, "a cell without an edge"},
    };
    // The function returns the text of the refusal, so an empty string means the tolerance is
    // taken.
    for (const Case& c : cases) EXPECT_EQ(findertolrefusal(c.tol, c.cell).empty(), c.taken) << c.note;
    const double cell[3] = {4, 5, 6};
    EXPECT_DOUBLE_EQ(findertolmax(cell), 1.0);
    EXPECT_NE(findertolrefusal(1000, cell).find("below 1,"), std::string::npos) << findertolrefusal(1000, cell);
}

TEST(StandardMatrices, Table)
{
    EXPECT_STREQ(stdmatrices[7].label, "F -> P");
    EXPECT_STREQ(stdmatrices[6].question, "A -> I / I-> A ");
    // The questions have a fixed width, and shorter ones are padded with blanks; the blank at the
    // end of "A -> I / I-> A " is part of it.
    for (const StdMatrix& s : stdmatrices) EXPECT_EQ(strlen(s.question), 15u) << s.label;
    // The nine values are stored row by row, so index 7 is the third row, second column.
    EXPECT_NEAR(stdmatrices[2].m[7], -2.0 / 3, 1e-16);
    // Rhomb -> Hex and Hex -> Rhomb are each other's inverse.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // Row i of the one matrix times column j of the other. For square matrices an identity
            // in this order proves the other order too.
            for (int k = 0; k < 3; ++k) s += stdmatrices[1].m[3 * i + k] * stdmatrices[2].m[3 * k + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15);
        }
}

TEST_F(Transform, DialogFieldsStored)
{
    _convfields f;
    // Loading first gives every field its current value, so that storing changes only the three
    // set here.
    loadconvfields(f);
    // Columns count from 1, so 0 is invalid; the whole set is then reset, which gives the second
    // index column 2 again.
    f.hklcol[1] = 0;
    f.ndec = 4;
    f.newsymindex = 0;
    storeconvfields(f);
    EXPECT_TRUE(sui.shown("Invalid column(s) for indices - reset to 1 2 3"));
    EXPECT_EQ(bc.hklcol[1], 2);
    // Four decimals set both number formats, the second with a leading blank to separate columns.
    EXPECT_STREQ(bc.fmtnum, "%8.4f");
    EXPECT_STREQ(bc.fmtnumsp, " %8.4f");
    // Entry 0 of the list is stored as -1, and record 1 gets P 1 in each of its symbol fields.
    EXPECT_EQ(bc.newsym, -1);
    EXPECT_STREQ(symm[1].hmsym, "P1");
    EXPECT_STREQ(symm[1].hallsym, "P 1");
    EXPECT_STREQ(symm[1].sgnumtxt, "1");
}

namespace {
std::vector<std::string> chosen;   // what the fake file selector was asked, in order
std::string hklin, hklout;
// Stands in for the file selector: it logs the request, then hands out hklin for mode 0 and hklout
// for any other mode.
int fakechooser(int mode, char* title, char* ext, char* type, char* out)
{
    chosen.push_back(std::to_string(mode) + " " + title + " " + ext + " " + type);
    const std::string& p = mode == 0 ? hklin : hklout;
    // An empty path plays the user who cancels: 0 is returned and out is left alone.
    if (p.empty()) return 0;
    copystr(out, 256, p.c_str());
    return 1;
}
} // namespace

TEST_F(Transform, HklCommandAsksForInputThenOutput)
{
    hklin = dir + "/in.hkl";
    hklout = dir + "/out.hkl";
    writeWholeFile(hklin, "1 0 0 5\n");
    setmatrix({0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0});
    chosen.clear();
    sui.answers = {UI_YES};   // face indices: 1 0 0 is scaled to 0 1 1
    EXPECT_TRUE(dohklreindex(fakechooser));
    EXPECT_EQ(chosen, (std::vector<std::string>{"0 Input HKL File hkl HKL Files", "1 Output HKL File hkl HKL Files"}));
    EXPECT_EQ(readWholeFile(hklout), "0 1 1 5\n");
    // An input that cannot be opened is reported before the output is asked for.
    hklin = dir + "/missing.hkl";
    // The log still holds the two requests of the first run; cleared, its size shows that only the
    // input was asked for.
    chosen.clear();
    EXPECT_FALSE(dohklreindex(fakechooser));
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(sui.shown("Input file open failed"));
}
