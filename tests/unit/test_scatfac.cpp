// Scattering-factor file reading, site scattering values, temperature factors by form code and
// the structure-factor sums.
#include "diffraction/scatfac.h"

#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/crystalrec.h"
#include "tests/support/testpaths.h"

#include "test_appstate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ScatFac : public AppStateTest {
protected:
    std::vector<double> table;
    std::string dir;

    void SetUp() override
    {
        AppStateTest::SetUp();
        dir = scratchDir();
        copystr(wxgen.instdir, dir.c_str());
        // Exactly the room the powder computation gives, so a store past it shows under ASan.
        table.assign(static_cast<size_t>(MAXSCAT) * SCATVALS, -7.0);
        bc.scattab = table.data();
        bc.nscat = 0;
    }
    void TearDown() override
    {
        bc.scattab = nullptr;
        AppStateTest::TearDown();
    }

    void writefile(const std::string& text) { ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", text)); }

    // A site at the origin with one occupant of type itype, as the only position of the cell.
    static _atrec& onesite(int itype)
    {
        inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, 4));
        bc.inatcnt = 1;
        _atrec& a = inat[0][0];
        a.itf = -1;
        a.nsub = 1;
        a.sub[0].sof = 1.0;
        a.sub[0].itype = itype;
        uc = static_cast<_ucat*>(malgen(uc, sizeof(_ucat), bc.uccap, 4));
        bc.uccnt = 1;
        uc[0].iatom = 1;
        uc[0].iop = 1;
        return a;
    }

    // Entry e (from 0) scatters e + 1 electrons at every angle and has the length 100 + e.
    void markedtable(int count)
    {
        for (int e = 0; e < count; ++e) {
            double* c = &table[static_cast<size_t>(e) * SCATVALS];
            for (int i = 0; i < 8; ++i) c[i] = 0.0;
            c[8] = e + 1;
            c[9] = 100 + e;
        }
        bc.nscat = count;
    }
};

std::string record(int first, const char* name, int number, int nreals = 10)
{
    std::string s = std::to_string(first) + " " + name;
    for (int i = 0; i < nreals; ++i) s += " " + std::to_string(first * 10 + i) + ".5";
    return s + " " + std::to_string(number) + "\n";
}

} // namespace

TEST_F(ScatFac, ReadsTheRecordsInOrder)
{
    struct Case { std::string text; int count; const char* message; const char* note; };
    const Case cases[] = {
        {"", 0, nullptr, "empty file: no entries, no message"},
        {record(1, "H", 1) + record(2, "He", 2), 2, nullptr, "two records"},
        {record(1, "H", 1) + record(2, "He", 2) + record(4, "Be", 4), 2, "Missing or extra scattering factor",
         "a record missing"},
        {record(1, "H", 1) + record(1, "H", 1), 1, "Missing or extra scattering factor", "a record repeated"},
        {record(1, "H", 1, 9) + record(2, "He", 2), 0, "Missing or extra scattering factor",
         "tenth real missing: the number is read as the length, the next record's first as its number"},
        {record(1, "H", 1) + "2 He 1.0 x", 1, nullptr, "a word where a real belongs ends the reading"},
        {record(1, "H", 1) + "junk", 1, nullptr, "trailing text that is no record"},
    };
    for (const Case& c : cases) {
        sui.clear();
        writefile(c.text);
        bc.nscat = -5;
        EXPECT_EQ(getscat(), 1) << c.note;
        EXPECT_EQ(bc.nscat, c.count) << c.note;
        if (c.message) {
            EXPECT_TRUE(sui.shown(c.message)) << c.note;
        } else {
            EXPECT_TRUE(sui.texts().empty()) << c.note;
        }
    }
    // Tokens, not lines: a record may run over several lines, in the file's field order.
    writefile("1\nH 1 2 3 4\n5 6 7 8 9 10\n1\n");
    EXPECT_EQ(getscat(), 1);
    ASSERT_EQ(bc.nscat, 1);
    for (int i = 0; i < SCATVALS; ++i) EXPECT_EQ(table[i], i + 1.0);
}

TEST_F(ScatFac, MissingFileLeavesTheCount)
{
    bc.nscat = 3;
    EXPECT_EQ(getscat(), 0);
    EXPECT_TRUE(sui.shown("Scattering factor file open failed"));
    EXPECT_EQ(bc.nscat, 3);
}

TEST_F(ScatFac, NeverStoresPastTheTable)
{
    std::string text;
    for (int n = 1; n <= MAXSCAT + 20; ++n) text += record(n, "X", n);
    writefile(text);
    EXPECT_EQ(getscat(), 1);
    EXPECT_EQ(bc.nscat, MAXSCAT);
    EXPECT_TRUE(sui.texts().empty());
}

TEST_F(ScatFac, InstalledFileHoldsTheElements)
{
    copystr(wxgen.instdir, VELDRIX_INSTDIR);
    ASSERT_EQ(getscat(), 1);
    EXPECT_EQ(bc.nscat, 99);
    EXPECT_TRUE(sui.texts().empty());
    struct Case { int z; int field; double want; const char* note; };
    const Case cases[] = {
        {26, 0, 11.7695, "Fe a1"},
        {26, 1, 4.7611, "Fe b1: a and b interleaved"},
        {26, 8, 1.0369, "Fe c"},
        {1, 9, -0.3739, "H neutron length in 10^-12 cm"},
        {17, 9, 0.95770, "Cl neutron length"},
        // Type numbers 98 and 99 are tritium and deuterium: hydrogen's X-ray factor, the
        // isotopes' own neutron lengths (D 6.671 fm as gemmi gives it, T 4.792 fm).
        {98, 0, 0.493002, "T a1 is hydrogen's"},
        {98, 9, 0.4792, "T neutron length"},
        {99, 0, 0.493002, "D a1 is hydrogen's"},
        {99, 9, 0.6671, "D neutron length"},
    };
    for (const Case& c : cases) EXPECT_NEAR(table[static_cast<size_t>(c.z - 1) * SCATVALS + c.field], c.want, 1e-9) << c.note;
    // f(0) = a1 + a2 + a3 + a4 + c is close to the number of electrons: z for the elements,
    // one for the hydrogen isotopes.
    for (int z = 1; z <= 99; ++z) {
        const double* e = &table[static_cast<size_t>(z - 1) * SCATVALS];
        EXPECT_NEAR(e[0] + e[2] + e[4] + e[6] + e[8], z <= 97 ? z : 1, 0.1) << "type " << z;
        if (z < 98) continue;
        for (int i = 0; i < 9; ++i) EXPECT_EQ(e[i], table[i]) << "type " << z << " X-ray value " << i << " is hydrogen's";
    }
}

TEST_F(ScatFac, TypeNumbersSelectEntries)
{
    markedtable(MAXSCAT);
    struct Case { int itype; double xray; double neutron; const char* note; };
    const Case cases[] = {
        {1, 1, 100, "type 1 uses entry 0"},
        {100, 100, 199, "type 100 uses entry 99"},
        {101, 1, 100, "type 101 shares entry 0"},
        {150, 50, 149, "type 150 uses entry 49"},
        {0, 0, 0, "type 0 has no entry"},
        {-3, 0, 0, "a negative type has no entry"},
    };
    for (const Case& c : cases) {
        onesite(c.itype);
        double A, B;
        bc.radmode = 0;
        EXPECT_DOUBLE_EQ(calcsfac(0, 0, 0, 1e20, A, B), c.xray * c.xray) << c.note;
        EXPECT_DOUBLE_EQ(A, c.xray) << c.note;
        EXPECT_DOUBLE_EQ(B, 0.0) << c.note;
        EXPECT_DOUBLE_EQ(inat[0][0].work, c.xray) << c.note;
        bc.radmode = 4;
        calcsfac(0, 0, 0, 1e20, A, B);
        EXPECT_DOUBLE_EQ(A, c.neutron) << c.note;
    }
    // An entry the file did not supply scatters nothing.
    bc.nscat = 10;
    onesite(11);
    double A, B;
    bc.radmode = 0;
    EXPECT_EQ(calcsfac(0, 0, 0, 1e20, A, B), 0.0);
}

TEST_F(ScatFac, OccupantsAreWeightedAndFormFactorFallsOff)
{
    markedtable(MAXSCAT);
    table[1 * SCATVALS + 0] = 2.0;   // entry 1: 2 exp(-3 s^2) + 2
    table[1 * SCATVALS + 1] = 3.0;
    _atrec& a = onesite(1);
    a.nsub = 2;
    a.sub[0].sof = 0.5;
    a.sub[1].sof = 0.5;
    a.sub[1].itype = 2;
    a.itf = 6;            // isotropic B 0: T = 1
    a.tiso = 0.0;
    double A, B;
    bc.radmode = 0;
    const double d = 0.5;  // s^2 = 1
    calcsfac(0, 0, 0, d, A, B);
    EXPECT_NEAR(a.work, 0.5 * 1 + 0.5 * (2 * exp(-3.0) + 2), 1e-12);
    bc.radmode = 4;
    calcsfac(0, 0, 0, d, A, B);
    EXPECT_NEAR(a.work, 0.5 * 100 + 0.5 * 101, 1e-12);
}

TEST_F(ScatFac, TemperatureFactorByFormCode)
{
    symm[0].rcell[0] = 0.5;
    symm[0].rcell[1] = 0.25;
    symm[0].rcell[2] = 0.2;
    bc.defb = 2.0;
    const double b[6] = {0.01, 0.02, 0.03, 0.004, 0.005, 0.006};
    const int h = 1, k = 2, l = 3;
    const double once = h * h * b[0] + k * k * b[1] + l * l * b[2] + h * k * b[3] + h * l * b[4] + k * l * b[5];
    const double twice = once + h * k * b[3] + h * l * b[4] + k * l * b[5];
    const double H = 0.5 * h, K = 0.25 * k, L = 0.2 * l;
    const double ronce = H * H * b[0] + K * K * b[1] + L * L * b[2] + H * K * b[3] + H * L * b[4] + K * L * b[5];
    const double rtwice = ronce + H * K * b[3] + H * L * b[4] + K * L * b[5];
    const double s2 = 0.04;   // d = 2.5
    struct Case { int itf; double tiso; double want; const char* note; };
    const Case cases[] = {
        {-1, 0, exp(-0.08), "none: default B 2 at d 2.5"},
        {11, 0, exp(-0.08), "a code that defines no factor takes the default B"},
        {0, 0, exp(-twice), "beta, cross terms twice"},
        {1, 0, exp(-once), "beta, cross terms once"},
        {2, 0, pow(2.0, -twice), "beta with base 2"},
        {3, 0, pow(2.0, -once), "beta with base 2, cross terms once"},
        {4, 0, exp(-0.25 * rtwice), "anisotropic B on the reciprocal edges"},
        {5, 0, exp(-0.25 * ronce), "anisotropic B, cross terms once"},
        {6, 1.5, exp(-1.5 * s2), "isotropic B"},
        {7, 0.1, exp(-78.9568 * 0.01 * s2), "root-mean-square displacement"},
        {8, 0, exp(-19.739209 * rtwice), "anisotropic U"},
        {9, 0, exp(-19.739209 * ronce), "anisotropic U, cross terms once"},
        {10, 0.02, exp(-78.9568 * 0.02 * s2), "isotropic U"},
    };
    _atrec a{};
    for (int i = 0; i < 6; ++i) a.taniso[i] = b[i];
    for (const Case& c : cases) {
        a.itf = c.itf;
        a.tiso = c.tiso;
        EXPECT_NEAR(tempfactor(a, h, k, l, s2), c.want, 1e-12) << c.note;
    }
    // Base 2: zero values give 1, an exponent of 1 gives one half.
    _atrec z{};
    z.itf = 2;
    EXPECT_DOUBLE_EQ(tempfactor(z, 1, 0, 0, 0.1), 1.0);
    z.taniso[0] = 1.0;
    EXPECT_DOUBLE_EQ(tempfactor(z, 1, 0, 0, 0.1), 0.5);
}

TEST_F(ScatFac, PhasesOfThePositions)
{
    markedtable(MAXSCAT);
    onesite(1);
    uc[0].xyz[0] = 0.125;   // h x = 1/8 for h = 1: phase 45 degrees
    const double PI4 = atan(1.0);
    double A, B;
    const double f2 = calcsfac(1, 0, 0, 1e20, A, B);
    EXPECT_NEAR(A, cos(PI4), 1e-6);
    EXPECT_NEAR(B, sin(PI4), 1e-6);
    EXPECT_NEAR(f2, 1.0, 1e-12);
    // No positions: nothing to sum.
    bc.uccnt = 0;
    EXPECT_EQ(calcsfac(1, 0, 0, 2.0, A, B), 0.0);
    EXPECT_EQ(A, 0.0);
    EXPECT_EQ(B, 0.0);
    // A position naming an atom that does not exist is left out.
    bc.uccnt = 1;
    uc[0].iatom = 2;
    EXPECT_EQ(calcsfac(1, 0, 0, 2.0, A, B), 0.0);
}

TEST_F(ScatFac, ImagesCarryTheirOwnEllipsoid)
{
    // Two images of one anisotropic atom under a four-fold about c (x, y -> -y, x): for 1 0 0
    // the image sees the atom's tensor along 0 1 0.
    markedtable(MAXSCAT);
    _atrec& a = onesite(1);
    a.itf = 0;
    a.taniso[0] = 0.1;    // beta11
    a.taniso[1] = 0.4;    // beta22
    _symm& r = symm[0];
    r.nmat = 2;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.rotmx[0][i][j] = i == j ? 1.0 : 0.0;
    // rotmx[k][i][j] is the coefficient of input i in output j: x' = -y, y' = x, z' = z.
    double (*R)[3] = r.rotmx[1];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[i][j] = 0.0;
    R[1][0] = -1.0;
    R[0][1] = 1.0;
    R[2][2] = 1.0;
    uc = static_cast<_ucat*>(malgen(uc, sizeof(_ucat), bc.uccap, 4));
    bc.uccnt = 2;
    uc[1] = uc[0];
    uc[1].iop = 2;
    double A, B;
    calcsfac(1, 0, 0, 1e20, A, B);
    EXPECT_NEAR(A, exp(-0.1) + exp(-0.4), 1e-12);
}
