// The import back-end: atoms and their elements, array growth, operator lines, temperature
// factors, vectors, cell completion, site occupancies, the SHELX ignore list, the data-set
// list and the matrix inverse.
#include "files/importback.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "symmetry/assignsym.h"
#include "symmetry/crystalrec.h"
#include "symmetry/symcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every test runs on global state (bc, symm, inat, wxgen) that outlives a single test, so SetUp
// builds it again each time: the UI that records messages first, then the program defaults, an
// empty import record and room for 20 atoms. gtest makes a new fixture object per test, so sui
// starts without events.
class Back : public ::testing::Test {
protected:
    ScriptedUi sui;
    void SetUp() override
    {
        setUi(&sui);
        geninit();
        initprog();
        wxgen.imptypesrc = 0;
        initimport(0);
        allocatom(20);
    }
    // sui is a member and is destroyed with the fixture, so the global UI pointer must be cleared
    // before it dangles.
    void TearDown() override { setUi(nullptr); }
};

// An atom as a reader hands it to addat, with one fully occupied occupant. itype stays 0 and elem
// empty, so addat has to find the element itself. itf = -1 marks an atom that has no temperature
// factor form yet, and npos carries the serial number that addtfac compares with atomno in mode 1.
_impat makeatom(const char* label, double x = 0, double y = 0, double z = 0, int serial = 0)
{
    _impat a{};
    copystr(a.at.label, label);
    copystr(a.at.sub[0].label, label);
    a.at.xyz[0] = x;
    a.at.xyz[1] = y;
    a.at.xyz[2] = z;
    a.at.nsub = 1;
    a.at.sub[0].sof = 1.0;
    a.at.itf = -1;
    a.at.npos = serial;
    return a;
}

}  // namespace

// The order in which addat settles the element: a type number from the reader comes first, then
// the type text if typesrc is 1, then the letters of the label. For "C1" with type text "N",
// source 1 gives 7 and "N", while source 0 gives 6 and "C". A symbol the reader gave is kept as
// written, charge included: "Ca2+" stays although the type becomes 20.
TEST_F(Back, AddatElements)
{
    struct Case {
        const char* label;
        int itype;          // given by the reader
        const char* elem;   // given by the reader
        const char* typetext;
        int typesrc;
        int wanttype;
        const char* wantelem;
        const char* note;
    };
    const Case cases[] = {
        {"X1", 14, "Si", "", 0, 14, "Si", "both given: nothing looked up"},
        {"Fe2", 0, "", "", 0, 26, "Fe", "looked up in the label"},
        {"C1", 0, "", "N", 1, 7, "N", "option Type: the type text wins"},
        {"C1", 0, "", "N", 0, 6, "C", "option Label: the type text is not used"},
        {"Fe1", 0, "", "", 1, 26, "Fe", "option Type with no type text: the label"},
        {"Fe1", 0, "", "Qx", 1, 26, "Fe", "a type text naming no element leaves the label's"},
        {"Q1", 0, "", "", 0, 0, "Q", "no element: the label's letters as symbol"},
        {"17", 0, "", "", 0, 0, "X", "no letters at all"},
        {"Ca1", 0, "Ca2+", "Ca2+", 0, 20, "Ca2+", "a given symbol is kept"},
        // A type column (Free-Form TYP) names the element: once the label's "B" (boron) for an
        // oxygen, which the writers of element symbols wrote, and a site of O read back as B.
        {"B_1", 8, "", "B_1", 1, 8, "O", "a type number given: its element, not the label's"},
        {"A1", 26, "", "", 0, 26, "Fe", "a type number given, a label naming none"},
    };
    for (const Case& c : cases) {
        // This sets the atom count back to 0, so the atom of each case lands in inat[0][0].
        initimport(0);
        wxgen.imptypesrc = c.typesrc;
        _impat a = makeatom(c.label);
        a.at.itype = c.itype;
        copystr(a.at.sub[0].elem, c.elem);
        ASSERT_EQ(addat(a, c.label, c.typetext), 1) << c.note;
        // The type has to reach both the atom and its first occupant, since each holds a copy of
        // its own.
        EXPECT_EQ(inat[0][0].itype, c.wanttype) << c.note;
        EXPECT_EQ(inat[0][0].sub[0].itype, c.wanttype) << c.note;
        EXPECT_STREQ(inat[0][0].sub[0].elem, c.wantelem) << c.note;
    }
}

// An atom without a type symbol whose element is the first letters of a label that goes on with
// letters (AMCSD's water "Wat" is tungsten) is named, once for the import, with the count and the
// first few; labels that are an element and a number, or the symbol alone, are not.
TEST_F(Back, LabelThatGoesOnPastItsElementIsNamed)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> atoms;   // label, type text
        int typesrc;
        const char* message;   // empty: none
        const char* note;
    };
    // Expected wherever a single Wat is the only atom left without a usable type symbol.
    const char* const one = "1 atom has no type symbol, and its element is taken from the first letters of its label: "
                            "the label Wat goes on past the element symbol W";
    // A label goes on when a letter directly follows its element symbol: "Ca1a" does not count, as
    // a digit comes first, but "Cal2" does. In the long case all 7 atoms lack a type, 6 labels go
    // on (O1 does not), four are named and "2 more" covers OW1's successors Oxy and Cal2. When
    // every atom counted has such a label, the message leaves out the second count.
    const Case cases[] = {
        {{{"Wat", ""}}, 1, one, "no type text"},
        {{{"Wat", "Wat"}}, 0, one, "the label as type text (a CIF row without a type symbol)"},
        {{{"Wat", "?"}}, 1, one, "a type text that names no element"},
        {{{"Wat", "O"}}, 1, "", "a type symbol given"},
        {{{"O1", ""}, {"Si2", ""}, {"Fe", ""}, {"CA", ""}, {"Ca1a", ""}, {"O1'", ""}, {"Na+", ""}, {"17", ""}}, 1, "",
         "an element, then digits, signs or nothing"},
        {{{"Wat1", ""}, {"Wat2", ""}, {"OW1", ""}, {"Hw", ""}, {"Oxy", ""}, {"Cal2", ""}, {"O1", ""}}, 1,
         "7 atoms have no type symbols, and their elements are taken from the first letters of their labels; 6 labels "
         "go on past their element symbols: the label Wat1 goes on past the element symbol W; the label Wat2 goes on "
         "past the element symbol W; the label OW1 goes on past the element symbol O; the label Hw goes on past the "
         "element symbol H; and 2 more",
         "every atom without a type symbol counted, the first four labels that go on named"},
        {{{"Wat1", ""}, {"Wat2", ""}, {"Hw", ""}}, 1,
         "3 atoms have no type symbols, and their elements are taken from the first letters of their labels: the label "
         "Wat1 goes on past the element symbol W; the label Wat2 goes on past the element symbol W; the label Hw goes "
         "on past the element symbol H",
         "every label goes on: the count is theirs"},
        {{{"Mn1", "Mn1"}, {"Al1", "Al1"}, {"All", "All"}, {"Si1", "Si1"}, {"O1", "O1"}, {"Fe", "Fe"}}, 0,
         "6 atoms have no type symbols, and their elements are taken from the first letters of their labels; 1 label "
         "goes on past its element symbol: the label All goes on past the element symbol Al",
         "CIF rows without type symbols (carpholite): all counted, the one label that goes on named"},
        {{{"Wat", ""}, {"O1", "O"}, {"Si1", "Si"}}, 1, one, "atoms with type symbols are not counted"},
    };
    for (const Case& c : cases) {
        initimport(0);
        sui.clear();
        wxgen.imptypesrc = c.typesrc;
        // The full list of texts is compared below, so addat must stay silent here and leave the
        // one message to impnametypes.
        for (const auto& a : c.atoms) ASSERT_EQ(addat(makeatom(a.first), a.first, a.second), 1) << c.note;
        impnametypes();
        std::vector<std::string> want;
        if (c.message[0]) want.push_back(c.message);
        EXPECT_EQ(sui.texts(), want) << c.note;
    }
}

// The 21st atom does not fit the 20 places of SetUp, so addat itself enlarges the array to 40. The
// atoms held before must survive the move with their source numbers, which count from 1 while the
// index counts from 0.
TEST_F(Back, AddatNumbersSourcesAndGrowsByTwenty)
{
    EXPECT_EQ(bc.inatcap, 20);
    for (int i = 0; i < 21; ++i) ASSERT_EQ(addat(makeatom("O1", i * 0.01), "O1", ""), 1);
    EXPECT_EQ(bc.inatcnt, 21);
    EXPECT_EQ(bc.inatcap, 40);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(inat[0][i].sub[0].iorig, i + 1);
    EXPECT_DOUBLE_EQ(inat[0][20].xyz[0], 0.2);
    // The argument is a capacity wanted, not an increment: 20 is no more than the 40 present, so
    // the array grows by a step of 20 to 60, while 500 is above 60 and is taken as it is.
    EXPECT_EQ(allocatom(20), 1);
    EXPECT_EQ(bc.inatcap, 60) << "room for 20 already: 20 more";
    EXPECT_EQ(allocatom(500), 1);
    EXPECT_EQ(bc.inatcap, 500);
}

TEST_F(Back, AddatGivesAnAtomWithoutOccupantsOne)
{
    // Zero-initialised, so nsub is 0; addat has to make the occupant, with the atom's label and
    // full occupancy.
    _impat a{};
    copystr(a.at.label, "N1");
    ASSERT_EQ(addat(a, "N1", ""), 1);
    EXPECT_EQ(inat[0][0].nsub, 1);
    EXPECT_DOUBLE_EQ(inat[0][0].sub[0].sof, 1.0);
    EXPECT_STREQ(inat[0][0].sub[0].label, "N1");
}

// The cases run in order on one atom and build on each other. Form 6 leaves the 3.0 set here, form
// 10 replaces it with the first value, 0.01, and form 8 expects 0.01 only because the forms before
// it left that value. Each form stores all six values in taniso.
TEST_F(Back, AddtfacForms)
{
    addat(makeatom("A1"), "A1", "");
    inat[0][0].tiso = 3.0;
    _aniso t{};
    copystr(t.label, "A1");
    // Six different values, 0.01 to 0.06, so that two components exchanged on the way would show.
    for (int k = 0; k < 6; ++k) t.val[k] = 0.01 * (k + 1);
    int unused = 0;
    struct Case {
        int form;
        double tiso;
        const char* note;
    };
    const Case cases[] = {
        {6, 3.0, "isotropic B: the atom's value stays"},
        {10, 0.01, "isotropic U: the first value"},
        {7, 0.01, "rms displacement: the first value"},
        {8, 0.01, "anisotropic U: tiso as the last form left it"},
    };
    for (const Case& c : cases) {
        addtfac(t, c.form, 0, unused);
        EXPECT_EQ(inat[0][0].itf, c.form) << c.note;
        EXPECT_DOUBLE_EQ(inat[0][0].tiso, c.tiso) << c.note;
        for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(inat[0][0].taniso[k], 0.01 * (k + 1)) << c.note;
    }
    EXPECT_TRUE(sui.texts().empty());
}

// Mode 1 makes two passes over the atoms, each also asking for the serial number: first on two
// characters of the label, then on one. For "Si" with number 2, S9 comes earlier, has serial 2 and
// shares the S, yet the atom Si at index 2 wins because the two-character pass is finished first.
// "Sz" with number 3 finds nothing in that pass and falls back to Sx.
TEST_F(Back, AddtfacMatching)
{
    addat(makeatom("S9", 0.1, 0, 0, 2), "S9", "");
    addat(makeatom("Si1", 0.2, 0, 0, 1), "Si1", "");
    addat(makeatom("Si", 0.3, 0, 0, 2), "Si", "");
    addat(makeatom("Sx", 0.4, 0, 0, 3), "Sx", "");
    struct Case {
        const char* label;
        int atomno;
        int mode;
        int atom;   // index expected, -1 none
        const char* note;
    };
    const Case cases[] = {
        {"Si", 2, 1, 2, "two characters and the serial number"},
        {"Si", 1, 1, 1, "Si1 has serial 1"},
        {"Sz", 3, 1, 3, "first character when two do not agree"},
        {"Si", 2, 0, 2, "mode 0: exact label"},
        {"Si", 9, 0, 2, "mode 0 ignores the number"},
        {"si", 2, 0, -1, "case-sensitive"},
        {"Si1", 7, 1, -1, "no atom with that number"},
    };
    int unused = 0;
    for (const Case& c : cases) {
        // Clearing every atom removes the hit of the case before, so the check below proves that
        // exactly one atom, or none, was changed.
        for (int i = 0; i < bc.inatcnt; ++i) inat[0][i].itf = -1;
        sui.clear();
        _aniso t{};
        copystr(t.label, c.label);
        t.atomno = c.atomno;
        addtfac(t, 8, c.mode, unused);
        for (int i = 0; i < bc.inatcnt; ++i) EXPECT_EQ(inat[0][i].itf, i == c.atom ? 8 : -1) << c.note << " atom " << i;
        EXPECT_EQ(sui.shown("Temperature factor atom label not identified"), c.atom < 0) << c.note;
    }
}

TEST_F(Back, OperatorLines)
{
    initimport(2);
    EXPECT_EQ(symm[0].nsym, 1);
    EXPECT_STREQ(symm[0].symline[0], "X,Y,Z; ");
    EXPECT_EQ(symm[0].symopt, SYMOPT_CUSTOM);
    addxyz("  -x + 1/2 ,  y + 1/2 , -z + 1/2  ;  ");   // too long with its blanks
    EXPECT_STREQ(symm[0].symline[1], "-x+1/2,y+1/2,-z+1/2;");
    // Too long without blanks too: read whole, kept in the shortest form of its operation.
    addxyz("-x+1/2+1/3+1/6,-y+1/2+1/3+1/6,-z+1/2");
    // The translations of x and y add up to 1/2 + 1/3 + 1/6 = 1, a whole cell, and drop out; z
    // keeps its half.
    EXPECT_EQ(symm[0].nsym, 3);
    EXPECT_STREQ(symm[0].symline[2], "-x,-y,1/2-z");
    // 0.666667 times 12 is 8.000004, so 8/12 = 2/3, and 0.333333 becomes 4/12 = 1/3 in the same
    // way.
    addxyz("-y+0.666667,x-y+0.333333,z+0.333333");   // decimal translations: the nearest twelfths
    EXPECT_EQ(symm[0].nsym, 4);
    EXPECT_STREQ(symm[0].symline[3], "2/3-y,1/3+x-y,1/3+z");
    EXPECT_TRUE(sui.texts().empty());
    addxyz("-x+1/2+1/3+1/6,-y+1/2+1/3+1/6,-z+1/2,w");   // too long and no operator: refused
    addxyz(std::string(100000, 'x').c_str());           // longer than any line: refused
    EXPECT_EQ(symm[0].nsym, 4);
    EXPECT_EQ(sui.texts().size(), 2u);
    // A repeat of a line held counts once; distinct lines fill the record up to the limit, and
    // those past it are counted and said once.
    addxyz("x,y,z");
    // Lines are compared by their operation, not their text: case, blanks and the whole-cell shift
    // of y make no difference, so this is the identity again.
    addxyz("X, Y+1 ,Z");
    EXPECT_EQ(symm[0].nsym, 4);
    // The digits of t in base 12 are the twelfths along x, y and z: t = 157 gives 1, 1 and 1. Each
    // t is thus a different operation, and none repeats the four lines held, so 188 steps bring
    // the count from 4 to 192.
    for (int t = 0; t < 1728 && symm[0].nsym < 192; ++t)
        addxyz(("x+" + std::to_string(t % 12) + "/12,y+" + std::to_string(t / 12 % 12) + "/12,-z+" +
                std::to_string(t / 144 % 12) + "/12")
                   .c_str());
    EXPECT_EQ(symm[0].nsym, 192);
    addxyz("x,y,z+1/12");
    addxyz("x,y,z+1/12");
    addxyz("x,y,z+1/6");
    EXPECT_EQ(symm[0].nsym, 192);
    // Still the two refusals from above: lines past the limit are counted silently until
    // saysymlinesover reports them. The three calls count as 2, since one line was repeated.
    EXPECT_EQ(sui.texts().size(), 2u);
    saysymlinesover();
    EXPECT_TRUE(sui.shown("More than 192 symmetry lines - 2 lines past the limit were passed over"));
}

// SetUp has already called initimport, so the fields are given wrong values first; without that
// the checks would pass even if the second call did nothing.
TEST_F(Back, InitimportResetsTheRecord)
{
    symm[0].nsym = 5;
    symm[0].latcode = LAT_F;
    symm[0].cell[0] = 9.0;
    bc.inatcnt = 3;
    isPDB = true;
    copystr(symm[0].hmsym, "F m -3 m");
    initimport(0);
    EXPECT_EQ(symm[0].nsym, 0);
    EXPECT_EQ(symm[0].latcode, LAT_P);
    EXPECT_STREQ(symm[0].latlet, "P");
    EXPECT_EQ(symm[0].acentric, 1);
    EXPECT_EQ(symm[0].symopt, 0);
    EXPECT_DOUBLE_EQ(symm[0].cell[0], 1.0);
    // The angles follow the three edges in the cell array and are held in radians.
    EXPECT_DOUBLE_EQ(symm[0].cell[3], 90.0 * DEGRAD);
    EXPECT_EQ(bc.inatcnt, 0);
    EXPECT_FALSE(isPDB);
    EXPECT_STREQ(symm[0].hmsym, "F m -3 m") << "symbols are left for endimport";
}

TEST_F(Back, Vectors)
{
    addat(makeatom("Fe1"), "Fe1", "");
    addat(makeatom("Fe2", 0.5), "Fe2", "");
    symm[0].cell[0] = 5.0;
    addvec(0, _vector{1, 2, 3, 4, 1}, 0);
    EXPECT_EQ(inat[0][0].ivec, 1);
    EXPECT_DOUBLE_EQ(inat[0][0].vec[0], 0.0) << "store 0 sets the flag only";
    addvec(1, _vector{1, 0, 0, 0, 1}, 1);
    // Only two atoms exist, so index 7 must be rejected before anything is written to the array.
    addvec(1, _vector{1, 0, 0, 0, 1}, 7);   // no such atom: ignored
    corrvec();
    // The vector is one cell edge along a, and a was set to 5, so corrvec gives a length of 5. The
    // first atom's vector was never stored and keeps length 0.
    EXPECT_DOUBLE_EQ(inat[0][1].veclen, 5.0);
    EXPECT_DOUBLE_EQ(inat[0][0].veclen, 0.0);
}

// A 0 in the input stands for a value the file did not give, which the crystal system must supply.
// For monoclinic cells the oblique angle is moved to beta and uniqax tells where it was: 1 for
// alpha, 2 for gamma, 0 for beta. The edges are not exchanged with it. In the second case alpha is
// off by 0.00005, within the tolerance of 0.0001, so gamma decides.
TEST_F(Back, Completecell)
{
    struct Case {
        int crsys, rhomb;
        // Three edges, then three angles in degrees.
        double in[6];
        double out[6];
        int uniq;
        const char* note;
    };
    const Case cases[] = {
        {2, 0, {5, 6, 7, 95, 90, 90}, {5, 6, 7, 90, 95, 90}, 1, "monoclinic, unique axis a"},
        {2, 0, {5, 6, 7, 90.00005, 90, 91}, {5, 6, 7, 90.00005, 91, 90}, 2, "alpha within 0.0001 is 90"},
        {2, 0, {5, 6, 7, 90, 100, 90}, {5, 6, 7, 90, 100, 90}, 0, "unique axis b"},
        {4, 0, {5, 0, 7, 90, 90, 0}, {5, 5, 7, 90, 90, 120}, 0, "trigonal, hexagonal axes"},
        {4, 1, {5, 0, 0, 80, 0, 0}, {5, 5, 5, 80, 80, 80}, 0, "trigonal, rhombohedral axes"},
        {5, 0, {5, 0, 7, 90, 90, 90}, {5, 5, 7, 90, 90, 90}, 0, "tetragonal"},
        {6, 0, {5, 0, 7, 90, 90, 0}, {5, 5, 7, 90, 90, 120}, 0, "hexagonal"},
        {7, 0, {5, 0, 0, 90, 90, 90}, {5, 5, 5, 90, 90, 90}, 0, "cubic"},
        {3, 0, {5, 6, 7, 90, 90, 90}, {5, 6, 7, 90, 90, 90}, 0, "orthorhombic unchanged"},
    };
    for (const Case& c : cases) {
        _lsymm s{};
        s.crsys = c.crsys;
        s.rhombcode = c.rhomb;
        for (int k = 0; k < 3; ++k) {
            s.cell[k] = c.in[k];
            s.angle[k] = c.in[3 + k];
        }
        completecell(s);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(s.cell[k], c.out[k]) << c.note;
            EXPECT_DOUBLE_EQ(s.angle[k], c.out[3 + k]) << c.note;
        }
        EXPECT_EQ(s.uniqax, c.uniq) << c.note;
    }
}

// siteocc multiplies each occupancy by the number of general positions over the number of
// positions the site has. Na1 at the origin fills 4 of 192, so 1.0 becomes 192 / 4 = 48. Cl1 is
// half occupied and gives 0.5 * 48 = 24, and O1 fills all 192 and keeps 1. The symmetry has to be
// set up by assignsym and symcon before this count can be made.
TEST_F(Back, SiteoccOfAnFCentredStructure)
{
    copystr(symm[0].hmsym, "F m -3 m");
    symm[0].cell[0] = symm[0].cell[1] = symm[0].cell[2] = 5.64;
    ASSERT_EQ(assignsym(0), 1);
    symcon();
    ASSERT_EQ(symm[0].latcode, LAT_F);
    // With acentric 0 the inversion is not among the listed operators and doubles them; the factor
    // 4 is for the F lattice points.
    const int f = symm[0].nsym * (symm[0].acentric == 0 ? 2 : 1) * 4;
    ASSERT_EQ(f, 192);
    addat(makeatom("Na1", 0, 0, 0), "Na1", "");
    addat(makeatom("Cl1", 0.5, 0.5, 0.5), "Cl1", "");
    addat(makeatom("O1", 0.11, 0.23, 0.37), "O1", "");
    // The site of Na1 three cells away along b, beyond the reach of the cell filling.
    addat(makeatom("Na2", 0, -3, 0), "Na2", "");
    inat[0][1].sub[0].sof = 0.5;
    siteocc();
    EXPECT_EQ(inat[0][0].npos, 4);
    EXPECT_DOUBLE_EQ(inat[0][0].sub[0].sof, 48.0);
    EXPECT_DOUBLE_EQ(inat[0][1].sub[0].sof, 24.0);
    EXPECT_DOUBLE_EQ(inat[0][2].sub[0].sof, 1.0) << "a general position keeps its value";
    EXPECT_DOUBLE_EQ(inat[0][3].sub[0].sof, 48.0) << "its positions counted from the group, not 192";
    EXPECT_EQ(bc.liston, 1);
}

TEST_F(Back, IgnoreList)
{
    // Found without any addtag call, so the list is filled during setup; the comparison ignores
    // case.
    EXPECT_TRUE(testtag("zerr"));
    EXPECT_TRUE(testtag("SFACX")) << "four characters compared";
    EXPECT_FALSE(testtag("HKLF"));
    addtag("HKLF");
    EXPECT_TRUE(testtag("hklf"));
    bc.nshxign = 0;
    EXPECT_FALSE(testtag("ZERR")) << "an empty list holds nothing";
    // Setting the count alone makes the list look full, which is enough to test that addtag
    // refuses and leaves the count unchanged.
    bc.nshxign = MAXSHXIGN;
    addtag("ABCD");
    EXPECT_EQ(bc.nshxign, MAXSHXIGN);
    EXPECT_TRUE(sui.shown("Limit reached for SHELX commands to ignore: 100"));
}

TEST_F(Back, DataSetList)
{
    const std::string longname(40, 'n');
    // Numbers count from 1. Entry 7 gets a name of 40 characters, which is cut to 31 when stored,
    // and the entries after it must stay intact.
    for (int n = 1; n <= 100; ++n) ASSERT_TRUE(add2list(n == 7 ? longname.c_str() : ("set" + std::to_string(n)).c_str(), n));
    EXPECT_EQ(wxgen.nxdat, 100);
    EXPECT_STREQ(getxdatnam(1), "set1");
    EXPECT_STREQ(getxdatnam(100), "set100");
    EXPECT_EQ(strlen(getxdatnam(7)), 31u);
    EXPECT_FALSE(sui.shown("More than 100 data sets: remainder ignored"));
    EXPECT_FALSE(add2list("set101", 101));
    EXPECT_TRUE(sui.shown("More than 100 data sets: remainder ignored"));
    EXPECT_EQ(wxgen.nxdat, 100);
    // Numbers on either side of the list, 101 and 0, give an empty text.
    EXPECT_STREQ(getxdatnam(101), "");
    EXPECT_STREQ(getxdatnam(0), "");
}

TEST_F(Back, Invertmx)
{
    // The inverse replaces the matrix. The lower block {4, 1; 0, 0.5} has determinant 2, so its
    // off-diagonal element becomes -1 / 2 = -0.5.
    double m[3][3] = {{2, 0, 0}, {0, 4, 1}, {0, 0, 0.5}};
    ASSERT_TRUE(invertmx(m));
    EXPECT_DOUBLE_EQ(m[0][0], 0.5);
    EXPECT_DOUBLE_EQ(m[1][1], 0.25);
    EXPECT_DOUBLE_EQ(m[1][2], -0.5);
    EXPECT_DOUBLE_EQ(m[2][2], 2.0);
    // The second row is twice the first, so the determinant is 0 and there is no inverse.
    double s[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}};
    EXPECT_FALSE(invertmx(s));
    EXPECT_DOUBLE_EQ(s[1][1], 4.0) << "a singular matrix is left alone";
}

// Only the symbols of rhombohedral groups change: H becomes R and ":H" is appended, with outer
// blanks removed and either case of the letter accepted. "H 4" and "H 3 2 1" also begin with H but
// name no such group, so they stay as they are.
TEST_F(Back, HexrsymbolNamesTheRhombohedralGroupsOnHexagonalAxes)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"H 3", "R 3:H"},       {"H 3 2", "R 3 2:H"}, {" H -3 m ", "R -3 m:H"}, {"h 3 c", "R 3 c:H"},
        {"H32", "R 32:H"},      {"P 3", "P 3"},       {"H 4", "H 4"},           {"H 3 2 1", "H 3 2 1"},
        {"R 3", "R 3"},         {"", ""},
    };
    for (const Case& c : cases) {
        char hm[40];
        copystr(hm, c.in);
        hexrsymbol(hm, sizeof hm);
        EXPECT_STREQ(hm, c.out) << c.in;
    }
    // A cut name would be another symbol: a text too small for the new name keeps the old.
    char small[5] = "H 3";
    // "R 3:H" has five characters and needs six with its terminating null, one more than small
    // holds.
    hexrsymbol(small, sizeof small);
    EXPECT_STREQ(small, "H 3");
}
