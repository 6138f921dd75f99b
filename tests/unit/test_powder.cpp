// The powder settings' OK and wavelengths, the search bounds, the powder computation on small
// structures and the listing file.
#include "diffraction/powder.h"

#include "diffraction/powdersettings.h"
#include "diffraction/scatfac.h"
#include "files/vlxfile.h"
#include "framework/bounded.h"
#include "framework/jobstate.h"
#include "framework/modelutil.h"
#include "framework/progconst.h"
#include "framework/scriptedui.h"
#include "framework/wxgen.h"
#include "structure/atoms.h"
#include "structure/unitcell.h"
#include "symmetry/crystalrec.h"
#include "tests/support/scatfacdir.h"
#include "tests/support/testpaths.h"

#include "test_appstate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Fixture for the tests that need a loaded structure. A test reads a file with load, queues a
// dialog reply with answer or answerlisting, runs dopowder, then checks the globals bc and form,
// the messages held by sui, and the listing files in dir. Settings stay in bc between runs, so
// within one test a later reply starts from what the earlier one stored.
class Powder : public AppStateTest {
protected:
    // Scratch directory of the running test. It holds both the SCATFAC.DAT that the computation
    // reads and the Powder1.vlt and Powder2.vlt it writes, so removing or blocking a file here is
    // how a failure is provoked.
    std::string dir;

    // The base class must set up first, as the lines after it change state it prepares. A fatal
    // assertion in a helper ends only that helper, so the macro around scatfacinstdir is what
    // stops SetUp too.
    void SetUp() override
    {
        AppStateTest::SetUp();
        dir = scratchDir();
        wxgen.datadir[0] = '\0';
        ASSERT_NO_FATAL_FAILURE(scatfacinstdir(dir));
    }

    // Messages shown while reading are dropped, so a later look at sui sees only what the tested
    // step said.
    void load(const char* name)
    {
        ASSERT_EQ(rdfile(sourcePath(std::string("tests/data/diffraction/") + name).c_str()), 1) << name;
        sui.clear();
    }

    // The dialog answers OK with the current settings changed by edit.
    template <class F>
    void answer(F edit, bool ok = true)
    {
        // The reply starts from the settings stored at this moment, so edit names only the fields
        // it changes. It is queued here and used by the next dopowder, which means answer has to
        // come first. With ok false the same edited values stand for a dialog that was cancelled.
        ScriptedUi::PowderReply r;
        getpowdersettings(r.values);
        edit(r.values);
        r.ok = ok;
        r.replace = true;
        sui.powderReplies.push_back(r);
    }

    void answerlisting(int radmode = 0, double tthmax = 60.0)
    {
        // Capturing by reference is valid because answer calls the lambda before it returns and
        // does not keep it.
        answer([&](UiPowderSettings& s) {
            s.output = 0;
            s.radmode = radmode;
            s.tthmax = tthmax;
        });
    }

    std::vector<std::string> listinglines(const char* name) const
    {
        std::vector<std::string> lines;
        std::istringstream in(readWholeFile(dir + "/" + name));
        // getline gives no extra empty entry for the final newline, so the size of the result can
        // be compared directly with six heading lines plus one per reflection.
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // The input atoms also become the transformed ones.
    static void inputasnew()
    {
        symm[1] = symm[0];
        // Room is asked for one record more than is copied. The returned pointer replaces inat[1]
        // before the copy, and newcnt is set last, when the records it counts are filled.
        inat[1] = static_cast<_atrec*>(malgen(inat[1], sizeof(_atrec), bc.newcap, bc.inatcnt + 1));
        memcpy(inat[1], inat[0], sizeof(_atrec) * static_cast<size_t>(bc.inatcnt));
        bc.newcnt = bc.inatcnt;
    }
};

// Returns the settings as they stand in bc, not a fixed set: after a store it gives back the
// stored values. Tests change the copy and hand it to storepowdersettings or checkpowdersettings
// without going through the dialog.
UiPowderSettings defaults()
{
    UiPowderSettings s;
    getpowdersettings(s);
    return s;
}

} // namespace

TEST(PowderBound, SearchBounds)
{
    geninit();
    // The first row in numbers: 2 x 5.64 x 0.5 / 1.5418 is 3.66, plus 0.5 gives 4.16, truncated to
    // 4, plus 2 gives 6. At theta 90 the sine is 1: 7.32 + 0.5 truncates to 7, giving 9. The limit
    // of 1000 applies before the 2 is added, hence 1002, and -1 leaves a search nothing to loop
    // over.
    struct Case { double d, lambda, thmax; int want; const char* note; };
    const Case cases[] = {
        {5.64, 1.5418, 30, 6, "trunc(2 x 5.64 x 0.5 / 1.5418 + 0.5) + 2"},
        {5.64, 1.5418, 90, 9, "theta 90: 2 d / lambda"},
        {5.64, 1.5418, 100, 9, "theta beyond 90 searches the whole sphere, not less"},
        {5.64, 0.0, 30, -1, "no wavelength: no reflections"},
        {5.64, -1.5, 30, -1, "negative wavelength: no reflections"},
        {NAN, 1.5418, 30, -1, "a spacing that is not a number"},
        {1e9, 1.5418, 30, 1002, "a huge bound is held at 1000"},
        {5.64, 1e-300, 30, 1002, "a vanishing wavelength too"},
    };
    for (const Case& c : cases) EXPECT_EQ(powderbound(c.d, c.lambda, c.thmax), c.want) << c.note;
}

TEST_F(Powder, WavelengthsByRadiationMode)
{
    load("nacl.vlx");
    // Marker values no mode produces, so the first row can show that a single wavelength leaves
    // both fields alone.
    bc.lambda2 = 9.0;
    bc.lamratio = 7.0;
    struct Case { int mode, target; double l1, l2; int nwave; double ratio; const char* note; };
    // The order of the rows matters, since each one starts from the bc the row before left. The
    // 1.39222 and 0.3 expected for modes 3 and 4 are what the Ka/Kb row stored, kept because those
    // modes set only the first wavelength and the count.
    const Case cases[] = {
        {0, 4, 1.5417833333, 9.0, 1, 7.0, "Cu Ka average; second wavelength and ratio untouched"},
        {1, 5, 0.70926, 0.713543, 2, 0.5, "Mo Ka1/Ka2"},
        {2, 4, 1.5417833333, 1.39222, 2, 0.3, "Cu Ka/Kb: ratio is the beta intensity"},
        {3, 4, 1.2345, 1.39222, 1, 0.3, "specified X-ray: count 1, the rest as it was"},
        {4, 4, 1.594, 1.39222, 1, 0.3, "neutrons"},
    };
    for (const Case& c : cases) {
        UiPowderSettings s = defaults();
        s.radmode = c.mode;
        s.target = c.target;
        s.betaint = 0.3;
        s.xlambda = 1.2345;
        s.nlambda = 1.594;
        ASSERT_EQ(storepowdersettings(s), 1) << c.note;
        // The average is a computed value, (2 x 1.54051 + 1.54433) / 3 = 1.541783..., and the
        // table above gives it to ten decimals, so the comparison needs a tolerance.
        EXPECT_NEAR(bc.lambda1, c.l1, 1e-9) << c.note;
        EXPECT_NEAR(bc.lambda2, c.l2, 1e-9) << c.note;
        EXPECT_EQ(bc.nwave, c.nwave) << c.note;
        EXPECT_NEAR(bc.lamratio, c.ratio, 1e-12) << c.note;
        EXPECT_EQ(bc.radmode, c.mode) << c.note;
    }
}

// Mode Ka/Kb takes the K-beta1 emission line of every anode (not its K absorption edge, which
// lies 0.01 A shorter and put the K-beta peaks 0.2 degrees low).
TEST_F(Powder, KBetaIsTheKBeta1LineOfEveryTarget)
{
    load("nacl.vlx");
    struct Case { int target; double kbeta; const char* note; };
    const Case cases[] = {
        {0, 2.08487, "Cr"}, {1, 1.75661, "Fe"}, {2, 1.62079, "Co"}, {3, 1.50014, "Ni"},
        {4, 1.39222, "Cu (its K edge is 1.3806)"}, {5, 0.63229, "Mo"}, {6, 0.49707, "Ag"},
    };
    for (const Case& c : cases) {
        UiPowderSettings s = defaults();
        s.radmode = 2;
        s.target = c.target;
        // Clearing in each round ties the check for no messages to this target alone.
        sui.clear();
        ASSERT_EQ(storepowdersettings(s), 1) << c.note;
        EXPECT_TRUE(sui.texts().empty()) << c.note;
        EXPECT_EQ(bc.lambda2, c.kbeta) << c.note;
        EXPECT_EQ(bc.nwave, 2) << c.note;
    }
}

TEST_F(Powder, OkStoresTheSettings)
{
    load("nacl.vlx");
    struct Case { double in, want; const char* note; };
    const Case cases[] = {
        {0.01, 0.02, "below 0.02 raised"},
        {0.02, 0.02, "the limit stays"},
        {0.5, 0.5, "above it stays"},
        {-3.0, 0.02, "negative raised"},
    };
    // vscale is the one entry here that is corrected instead of refused: storepowdersettings still
    // returns 1 and stores at least 0.02.
    for (const Case& c : cases) {
        UiPowderSettings s = defaults();
        s.vscale = c.in;
        ASSERT_EQ(storepowdersettings(s), 1);
        EXPECT_EQ(bc.vscale, c.want) << c.note;
    }
    // Several entries go by another name once stored: output becomes powout, graph powgraph,
    // scaling powfixed and indexgraph powindex. The values are copied without arithmetic, so exact
    // comparison of the doubles holds.
    UiPowderSettings s = defaults();
    s.output = 0;
    s.graph = 0;
    s.tthmin = 5;
    s.tthmax = 75;
    s.fwhm = 0.3;
    s.defb = 1.5;
    s.linewid = 0.01;
    s.deginch = 4;
    s.scaling = 1;
    s.indexgraph = false;
    ASSERT_EQ(storepowdersettings(s), 1);
    EXPECT_EQ(bc.powout, 0);
    EXPECT_EQ(bc.powgraph, 0);
    EXPECT_EQ(bc.tthmin, 5);
    EXPECT_EQ(bc.tthmax, 75);
    EXPECT_EQ(bc.fwhm, 0.3);
    EXPECT_EQ(bc.defb, 1.5);
    EXPECT_EQ(bc.linewid, 0.01);
    EXPECT_EQ(bc.deginch, 4);
    EXPECT_EQ(bc.powfixed, 1);
    EXPECT_EQ(bc.powindex, 0);
    // Any stored non-zero index flag opens checked and goes back as 1.
    bc.powindex = 7;
    s = defaults();
    EXPECT_TRUE(s.indexgraph);
    storepowdersettings(s);
    EXPECT_EQ(bc.powindex, 1);
}

TEST_F(Powder, OkRefusals)
{
    // The transformed structure without atoms: nothing changes, not even the selector.
    load("nacl.vlx");
    // The changed range rides along with the refused structure, so an unchanged tthmax of 60 shows
    // that the refusal comes before anything is stored.
    UiPowderSettings s = defaults();
    s.which = 1;
    s.tthmax = 99;
    EXPECT_EQ(storepowdersettings(s), 0);
    EXPECT_TRUE(sui.shown("No transformed atoms - cannot do diffraction"));
    EXPECT_EQ(bc.irec, 0);
    EXPECT_EQ(bc.tthmax, 60.0);

    // No input atoms: settings kept, wavelengths not derived.
    deleteinp();
    bc.irec = 0;
    // A marker for the wavelength. Radiation mode 1 would replace it with a K-alpha1 value if the
    // wavelengths were derived, while tthmax moving to 99 shows that the settings were stored
    // before this refusal.
    bc.lambda1 = 3.0;
    sui.clear();
    s = defaults();
    s.tthmax = 99;
    s.radmode = 1;
    EXPECT_EQ(storepowdersettings(s), 0);
    EXPECT_TRUE(sui.shown("No input atoms"));
    EXPECT_EQ(bc.tthmax, 99.0);
    EXPECT_EQ(bc.lambda1, 3.0);

    // Asking for the transformed structure when there are no atoms at all leaves the
    // selector on the structure it named before.
    sui.clear();
    s.which = 1;
    // A count of 1 gets past the refusal for missing transformed atoms, so the later one for
    // missing input atoms is reached with which at 1. No record backs this count, which is why it
    // goes back to 0 at the end.
    bc.newcnt = 1;
    EXPECT_EQ(storepowdersettings(s), 0);
    EXPECT_TRUE(sui.shown("No input atoms"));
    EXPECT_EQ(bc.irec, 0);
    bc.newcnt = 0;
}

TEST_F(Powder, EntriesWithoutAPatternAreRefused)
{
    load("nacl.vlx");
    // edit is a plain function pointer. The lambdas in the rows convert to it only because they
    // capture nothing.
    struct Case { void (*edit)(UiPowderSettings&); const char* message; const char* note; };
    const Case cases[] = {
        {[](UiPowderSettings& s) { s.tthmin = 60; s.tthmax = 60; }, "The 2-theta maximum must be above the 2-theta minimum", "zero range"},
        {[](UiPowderSettings& s) { s.tthmin = 30; s.tthmax = 10; }, "The 2-theta maximum must be above the 2-theta minimum", "reversed range"},
        {[](UiPowderSettings& s) { s.tthmax = 0; }, "The 2-theta maximum must be above the 2-theta minimum", "maximum 0 at minimum 0"},
        {[](UiPowderSettings& s) { s.radmode = 4; s.nlambda = 0; }, "The neutron wavelength must be above 0", "neutrons, no wavelength"},
        {[](UiPowderSettings& s) { s.radmode = 4; s.nlambda = -1.5; }, "The neutron wavelength must be above 0", "neutrons, negative"},
        {[](UiPowderSettings& s) { s.radmode = 3; s.xlambda = 0; }, "The specified X-ray wavelength must be above 0", "specified X-ray 0"},
        {[](UiPowderSettings& s) { s.scaling = 1; s.deginch = 0; }, "The degrees per inch of the fixed scale must be above 0", "fixed scale 0 deg/in"},
    };
    for (const Case& c : cases) {
        bc.irec = 0;
        bc.lambda1 = 3.0;
        sui.clear();
        // which is set after the row's edit, so the refusal comes from the entry under test and
        // not from a structure without atoms.
        answer([&](UiPowderSettings& s) { c.edit(s); s.which = 0; });
        EXPECT_EQ(dopowder(), -1) << c.note;
        EXPECT_TRUE(sui.shown(c.message)) << c.note;
        // Here the settings must not be stored at all, unlike the refusal for missing input atoms
        // in storepowdersettings, which keeps them. The check therefore has to run before the
        // store.
        EXPECT_EQ(bc.tthmax, 60.0) << c.note << ": nothing stored";
        EXPECT_EQ(bc.lambda1, 3.0) << c.note;
    }
    // What the check lets through: a neutron wavelength with another radiation chosen, K-beta
    // of a target that has one, degrees per inch of a scale that is not fixed.
    const Case passes[] = {
        {[](UiPowderSettings& s) { s.radmode = 0; s.nlambda = 0; s.xlambda = 0; }, "", "Ka average ignores the others"},
        {[](UiPowderSettings& s) { s.radmode = 2; s.target = 3; }, "", "Ni has K-beta"},
        {[](UiPowderSettings& s) { s.radmode = 2; s.target = 0; }, "", "Cr has K-beta too"},
        {[](UiPowderSettings& s) { s.scaling = 0; s.deginch = 0; }, "", "fit in window"},
        {[](UiPowderSettings& s) { s.tthmin = 59.9; }, "", "a narrow range"},
    };
    for (const Case& c : passes) {
        UiPowderSettings s = defaults();
        c.edit(s);
        // checkpowdersettings answers with the message to show, or null when the entries can be
        // used. It is called directly, so no reply is queued and nothing is computed.
        EXPECT_EQ(checkpowdersettings(s), nullptr) << c.note;
    }
}

TEST_F(Powder, DamagedSettingsOpenAsDefaults)
{
    load("nacl.vlx");
    // Both values lie outside what the dialog offers, targets 0 to 6 and modes 0 to 4. They open
    // as target 4 and mode 0, and the store further down falls back to the same pair, which gives
    // the Cu average.
    bc.target = 12;
    bc.radmode = -4;
    UiPowderSettings s = defaults();
    EXPECT_EQ(s.target, 4);
    EXPECT_EQ(s.radmode, 0);
    s.target = 99;   // even a value the dialog cannot give does not index past the table
    s.radmode = 9;
    EXPECT_EQ(storepowdersettings(s), 1);
    EXPECT_NEAR(bc.lambda1, 1.5417833333, 1e-9);
}

TEST_F(Powder, CancelChangesNothing)
{
    load("nacl.vlx");
    // A full run first, so that there is a list, a largest intensity and a file that a cancelled
    // dialog could spoil.
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    const std::string before = readWholeFile(dir + "/Powder1.vlt");
    const int count = bc.nrefl[0];
    const double imax = bc.imax;
    answer([](UiPowderSettings& s) { s.which = 1; s.tthmax = 120; }, false);
    EXPECT_EQ(dopowder(), -1);
    EXPECT_EQ(bc.irec, 0);
    EXPECT_EQ(bc.tthmax, 60.0);
    EXPECT_EQ(bc.nrefl[0], count);
    EXPECT_EQ(bc.imax, imax);
    EXPECT_EQ(readWholeFile(dir + "/Powder1.vlt"), before);
}

TEST_F(Powder, OutputKinds)
{
    load("nacl.vlx");
    inputasnew();
    struct Case { int which, output, result; const char* file; const char* absent; const char* note; };
    // The rows run in this order for a reason: the graph row expects no Powder1.vlt, which the
    // second row then writes, and the second expects no Powder2.vlt, which the third writes. The
    // result is 0 for a graph and 1 for a written listing.
    const Case cases[] = {
        {0, 1, 0, nullptr, "Powder1.vlt", "graph: computed, no file"},
        {0, 0, 1, "Powder1.vlt", "Powder2.vlt", "listing of the input structure"},
        {1, 0, 1, "Powder2.vlt", nullptr, "listing of the transformed structure"},
    };
    for (const Case& c : cases) {
        answer([&](UiPowderSettings& s) { s.which = c.which; s.output = c.output; });
        EXPECT_EQ(dopowder(), c.result) << c.note;
        // Each structure has its own reflection count, indexed like the selector: 0 for the input
        // atoms, 1 for the transformed ones.
        EXPECT_GT(bc.nrefl[c.which], 0) << c.note;
        if (c.file) {
            EXPECT_TRUE(exists(dir + "/" + c.file)) << c.note;
        }
        if (c.absent) {
            EXPECT_FALSE(exists(dir + "/" + c.absent)) << c.note;
        }
    }
    EXPECT_EQ(listinglines("Powder2.vlt")[0], "New atoms: nacl");
    // The atoms of the cell and the scattering table exist only while dopowder runs. A test that
    // computes structure factors itself afterwards has to build both again and release them.
    EXPECT_EQ(uc, nullptr) << "the unit cell is released";
    EXPECT_EQ(bc.scattab, nullptr) << "the table is released";
}

TEST_F(Powder, ListingHeadings)
{
    load("nacl.vlx");
    struct Case { int mode; const char* line2; const char* line5; const char* note; };
    const Case cases[] = {
        {0, "Lambda:  1.54178  Magnif:   1.0  FWHM:  0.200",
         " No.    h   k   l      d        |F|    Phi    Mult.  2th.(Ka)  Int.(Ka)", "Cu Ka average, the defaults"},
        {1, "Lambda(1):  1.54051  Lambda(2):  1.54433  Magnif:   1.0  FWHM:  0.200",
         " No.    h   k   l      d        |F|    Phi    Mult.  2th.(Ka1)  Int.(Ka1)  2th.(Ka2)  Int.(Ka2)", "Ka1/Ka2"},
        {2, "Lambda(1):  1.54178  Lambda(2):  1.39222  Magnif:   1.0  FWHM:  0.200",
         " No.    h   k   l      d        |F|    Phi    Mult.  2th.(Ka)  Int.(Ka)  2th.(Kb)  Int.(Kb)", "Ka/Kb"},
        {3, "Lambda:  1.07500  Magnif:   1.0  FWHM:  0.200",
         " No.    h   k   l      d        |F|    Phi    Mult.  2th.( )  Int.( )", "specified X-ray"},
    };
    for (const Case& c : cases) {
        answerlisting(c.mode);
        ASSERT_EQ(dopowder(), 1) << c.note;
        const auto lines = listinglines("Powder1.vlt");
        // This must end the test on failure, because the lines below index the headings without a
        // further check.
        ASSERT_GT(lines.size(), 7u) << c.note;
        EXPECT_EQ(lines[0], "Old atoms: nacl") << c.note;
        EXPECT_EQ(lines[1], c.line2) << c.note;
        EXPECT_EQ(lines[2], "Space grp: F m -3 m  Direct cell:    5.6402    5.6402    5.6402   90.00   90.00   90.00") << c.note;
        EXPECT_EQ(lines[3], "") << c.note;
        EXPECT_EQ(lines[4], c.line5) << c.note;
        EXPECT_EQ(lines[5], "") << c.note;
        // Entries 0 to 5 are the heading, blank lines included, and each reflection adds one line.
        EXPECT_EQ(lines.size(), 6u + static_cast<size_t>(bc.nrefl[0])) << c.note;
    }
    answer([](UiPowderSettings& s) { s.output = 0; s.radmode = 4; s.nlambda = 1.594; });
    ASSERT_EQ(dopowder(), 1);
    EXPECT_EQ(listinglines("Powder1.vlt")[1], "Neutron - lambda:  1.59400  Magnif:   1.0  FWHM:  0.200");
}

TEST_F(Powder, ListingRows)
{
    load("nacl.vlx");
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    const auto lines = listinglines("Powder1.vlt");
    // NaCl with Cu Ka: 1 1 1 first, 2 0 0 strongest.
    EXPECT_EQ(lines[6], "   1    1   1   1    3.2564     17.8   3.142    8       27.39        9");
    // The numbers follow from the 5.6402 cell: d is 5.6402 / 2 = 2.8201, and asin(1.54178 / (2 x
    // 2.8201)) is 15.86 degrees, so 2-theta is 31.73. The multiplicity 6 counts the signs and
    // permutations of 2 0 0, and as the strongest line it shows 100.
    EXPECT_EQ(lines[7], "   2    2   0   0    2.8201     82.4   0.000    6       31.73      100");

    // Relative intensities round half up against the largest at the first wavelength.
    bc.nrefl[0] = 3;
    bc.imax = 1000.0;
    const double inten[3] = {1000.0, 4.0, 6.0};
    for (int i = 0; i < 3; ++i) form[0][i].inten[0] = inten[i];
    FILE* f = fopen((dir + "/rows.vlt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(writepowderlisting(f));
    fclose(f);
    std::istringstream in(readWholeFile(dir + "/rows.vlt"));
    std::vector<int> rel;
    int line = 0;
    for (std::string l; std::getline(in, l);)
        if (++line > 6) rel.push_back(atoi(l.c_str() + l.size() - 3));
    EXPECT_EQ(rel, (std::vector<int>{100, 0, 1})) << "0.4 % shows 0, 0.6 % shows 1";

    // Without any intensity the column shows 0, not a division by zero.
    bc.imax = 0.0;
    f = fopen((dir + "/rows.vlt").c_str(), "w");
    ASSERT_TRUE(writepowderlisting(f));
    fclose(f);
    EXPECT_EQ(readWholeFile(dir + "/rows.vlt").find("nan"), std::string::npos);
}

TEST_F(Powder, PhasesFollowTheCentre)
{
    struct Case { const char* file; bool centric; const char* note; };
    const Case cases[] = {
        {"nacl.vlx", true, "F m -3 m: centric at the origin, phases 0 and pi"},
        {"ortho.vlx", false, "P 21 21 21: any phase within -pi .. pi"},
    };
    for (const Case& c : cases) {
        // The structure of the previous round is removed before the next file is read.
        deleteinp();
        load(c.file);
        answer([](UiPowderSettings& s) { s.tthmax = 90; });
        ASSERT_EQ(dopowder(), 0) << c.note;
        bool inner = false;
        for (int i = 0; i < bc.nrefl[0]; ++i) {
            const double p = form[0][i].phase;
            if (c.centric) {
                // The exact comparison works because the centric case gives one of two constants.
                // Its pi is the literal 3.14159, and M_PI would not compare equal to it.
                EXPECT_TRUE(p == 0.0 || p == 3.14159) << c.note << " " << p;
            } else {
                EXPECT_TRUE(p > -M_PI && p <= M_PI) << c.note << " " << p;
                // In P 21 21 21 many reflections with a zero index are restricted to multiples of
                // pi/2. Only a phase clearly away from 0, pi/2 and pi counts here, so a result
                // that knew only the quadrants would not pass.
                if (fabs(p) > 0.01 && fabs(fabs(p) - M_PI / 2) > 0.01 && fabs(p) < 3.13) inner = true;
            }
        }
        if (!c.centric) {
            EXPECT_TRUE(inner) << "general phases occur";
        }
    }
}

TEST_F(Powder, PhaseOfANegativeAmplitudeIsPi)
{
    // P -1 given by both its operations as lines, so the record lists every operation: the
    // amplitudes are real, and a negative one has the phase pi (its quadrant), not 0.
    deleteinp();
    load("ortho.vlx");
    _symm& r = symm[0];
    r.symopt = SYMOPT_CUSTOM;
    r.nsym = 2;
    copystr(r.symline[0], "X,Y,Z; ");
    copystr(r.symline[1], "-X,-Y,-Z; ");
    // With acentric set, the phase comes from the summed cosine and sine parts, and the centre
    // shows only in the sines cancelling. That is the path this test is after.
    r.acentric = 1;
    r.latcode = LAT_P;
    copystr(r.latlet, "P");
    r.hmsym[0] = r.hallsym[0] = '\0';
    r.matok = 0;
    answer([](UiPowderSettings& s) { s.tthmax = 90; });
    ASSERT_EQ(dopowder(), 0);
    int negative = 0;
    for (int i = 0; i < bc.nrefl[0]; ++i) {
        const double p = form[0][i].phase;
        // The tolerance also tells the two paths apart: the constant 3.14159 of the centric case
        // is 2.7e-6 away from M_PI and would fail here.
        EXPECT_TRUE(fabs(p) < 1e-6 || fabs(p - M_PI) < 1e-6) << "reflection " << i << ": phase " << p;
        if (fabs(p - M_PI) < 1e-6) ++negative;
    }
    // Signs of real amplitudes fall about evenly, so more than a fifth is a loose bound that still
    // fails when negative amplitudes lose their phase.
    EXPECT_GT(negative, bc.nrefl[0] / 5) << "negative amplitudes are common";
}

TEST_F(Powder, ListingWritesNoNegativeZero)
{
    // P -1 listed with both its operations: the sines of each centric pair cancel only to
    // about 1e-8, so half the phases come out just below zero. The listing writes them, and any
    // other number that rounds to zero, as zero of the column's width; pi stays 3.142.
    deleteinp();
    load("ortho.vlx");
    _symm& r = symm[0];
    r.symopt = SYMOPT_CUSTOM;
    r.nsym = 2;
    copystr(r.symline[0], "X,Y,Z; ");
    copystr(r.symline[1], "-X,-Y,-Z; ");
    r.acentric = 1;
    r.latcode = LAT_P;
    copystr(r.latlet, "P");
    // The symbol brings a genuine minus into the heading, which the clean-up of negative zeros
    // must leave alone.
    copystr(r.hmsym, "P -1");
    r.hallsym[0] = '\0';
    r.matok = 0;
    answer([](UiPowderSettings& s) {
        s.output = 0;
        s.tthmax = 90;
    });
    ASSERT_EQ(dopowder(), 1);
    // Counts phases that three decimals would print as -0.000. The assertion after the loop keeps
    // the test from passing on data that has no such phase.
    int below = 0;
    for (int i = 0; i < bc.nrefl[0]; ++i)
        if (form[0][i].phase < 0.0 && form[0][i].phase > -0.0005) ++below;
    ASSERT_GT(below, 0) << "the fixture has phases just below zero";
    const std::vector<std::string> lines = listinglines("Powder1.vlt");
    ASSERT_EQ(lines.size(), 6u + static_cast<size_t>(bc.nrefl[0]));
    EXPECT_NE(lines[2].find("Space grp: P -1  "), std::string::npos) << "a symbol's minus stays";
    int zeros = 0, pis = 0;
    // The title line is skipped, and every word of the others is examined. A word fails when it
    // starts with a minus and consists only of minus signs, zeros and points: -0.000 fails, while
    // -1 and a lone dash pass.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        for (std::string w; words >> w;)
            EXPECT_FALSE(w[0] == '-' && w.find_first_not_of("-0.") == std::string::npos && w.size() > 1)
                << "line " << i + 1 << ": " << lines[i];
        if (i < 6) continue;
        // Columns 37 to 43 hold the phase. In a row such as the 1 1 1 line of NaCl they read as
        // two blanks and 3.142. The comparisons below add 0 or 1 to each count.
        const std::string phase = lines[i].substr(37, 7);
        zeros += phase == "  0.000";
        pis += phase == "  3.142";
        EXPECT_TRUE(phase == "  0.000" || phase == "  3.142") << lines[i];
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(pis, 0);
}

TEST_F(Powder, TwoWavelengthsAndNeutrons)
{
    load("ortho.vlx");
    answer([](UiPowderSettings& s) { s.radmode = 1; });
    ASSERT_EQ(dopowder(), 0);
    std::vector<double> f2;
    for (int i = 0; i < bc.nrefl[0]; ++i) {
        const _hklrec& r = form[0][i];
        EXPECT_GT(r.tth[1], r.tth[0]) << "Ka2 lies a little above Ka1";
        EXPECT_LT(r.tth[1], r.tth[0] + 0.5);
        if (r.inten[0] > 0) {
            // The second line has half the weight of the first. The ratio is not exactly 0.5,
            // because the angular factor is taken at a slightly larger angle, and the test for a
            // positive intensity above avoids dividing by zero.
            EXPECT_NEAR(r.inten[1] / r.inten[0], 0.5, 0.01);
        }
        f2.push_back(r.famp * r.famp);
    }
    // Neutrons: the amplitude column is ten times sqrt(F^2), the intensities use F^2 itself.
    answer([](UiPowderSettings& s) { s.radmode = 4; s.nlambda = 1.5; });
    ASSERT_EQ(dopowder(), 0);
    ASSERT_GT(bc.nrefl[0], 0);
    for (int i = 0; i < bc.nrefl[0]; ++i) {
        const _hklrec& r = form[0][i];
        const double th = r.tth[0] * wxgen.degrad / 2.0;
        // Lorentz and polarisation factor for theta in radians; tth holds 2-theta in degrees,
        // hence the halving above. As famp is ten times the amplitude, its square is divided by
        // 100: a famp of 30 stands for F^2 = 9. The absolute part of the tolerance covers
        // reflections of zero intensity.
        const double lp = (1 + cos(2 * th) * cos(2 * th)) / (sin(th) * sin(2 * th));
        EXPECT_NEAR(r.inten[0], r.famp * r.famp / 100.0 * r.mult * lp, 1e-6 * r.inten[0] + 1e-9);
    }
}

TEST_F(Powder, SecondAngleBeyondNinetyDegrees)
{
    // d = 0.7712: Cu Ka1 diffracts at theta 87 degrees, Ka2 (longer) cannot diffract at all.
    load("tinycube.vlx");
    // With d = 0.7712 the sine for Ka1 is 1.54051 / 1.5424 = 0.9988, which gives 2-theta 174.33.
    // For Ka2 it is 1.54433 / 1.5424 = 1.0013, which no angle has, so the record holds 180 and
    // intensity 0 in place of a result that is not a number.
    answer([](UiPowderSettings& s) { s.radmode = 1; s.tthmax = 180; s.output = 0; });
    ASSERT_EQ(dopowder(), 1);
    ASSERT_EQ(bc.nrefl[0], 1);
    const _hklrec& r = form[0][0];
    EXPECT_NEAR(r.tth[0], 174.33, 0.01);
    EXPECT_EQ(r.tth[1], 180.0);
    EXPECT_EQ(r.inten[1], 0.0);
    const auto lines = listinglines("Powder1.vlt");
    EXPECT_EQ(lines[6].find("nan"), std::string::npos) << lines[6];
}

TEST_F(Powder, NoWavelengthGivesAnEmptyList)
{
    // The dialog refuses such a choice; the computation still stays safe without one.
    load("nacl.vlx");
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    ASSERT_GT(bc.nrefl[0], 0);
    for (double lambda : {0.0, -1.0}) {
        // Written straight into bc, because storepowdersettings would derive the wavelength anew.
        // An empty list counts as success, and it replaces the filled one from the run above.
        bc.lambda1 = lambda;
        bc.nwave = 1;
        ASSERT_TRUE(calcpowder());
        EXPECT_EQ(bc.nrefl[0], 0) << lambda;
        FILE* f = fopen((dir + "/empty.vlt").c_str(), "w");
        ASSERT_TRUE(f);
        EXPECT_TRUE(writepowderlisting(f));
        fclose(f);
        // Only the six heading lines remain.
        EXPECT_EQ(listinglines("empty.vlt").size(), 6u) << lambda;
    }
}

TEST_F(Powder, LargeCellListsEveryReflection)
{
    // P 1 with a = 40 A cubic to 60 degrees: one reflection for each pair +-(h k l) within the
    // angle limit, some 36,000, the whole range and not the first thousand met.
    load("bigcell.vlx");
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    EXPECT_FALSE(sui.shown("Limit exceeded for hkls"));
    // Counts the reflections independently of the search under test. For this cell sin(theta) is
    // lambda x sqrt(q) / 80, so theta 30 allows sqrt(q) up to about 25.9 and indices to 30 cover
    // it. q = 0 is the origin and is left out, and halving joins h k l with its opposite.
    int want = 0;
    for (int h = -30; h <= 30; ++h)
        for (int k = -30; k <= 30; ++k)
            for (int l = -30; l <= 30; ++l) {
                const int q = h * h + k * k + l * l;
                if (q && asin(bc.lambda1 * sqrt(static_cast<double>(q)) / 80.0) / wxgen.degrad <= bc.thmax) ++want;
            }
    want /= 2;
    EXPECT_GT(want, 30000);
    // Fatal on a mismatch, because the lines below index form up to want.
    ASSERT_EQ(bc.nrefl[0], want);
    const std::vector<std::string> lines = listinglines("Powder1.vlt");
    ASSERT_EQ(lines.size(), 6u + static_cast<size_t>(want));
    char last[16];
    snprintf(last, sizeof last, "%5d", want);
    EXPECT_EQ(lines.back().compare(0, 5, last), 0) << lines.back();
    // Equal neighbours are allowed: in a cubic cell many reflections share one q and so one angle.
    for (int i = 1; i < want; ++i) ASSERT_LE(form[0][i - 1].tth[0], form[0][i].tth[0]);
    EXPECT_GT(form[0][want - 1].tth[0], 59.5);
    EXPECT_LE(form[0][want - 1].tth[0], 60.0);
    EXPECT_GT(bc.imax, 0.0);
}

TEST_F(Powder, ListSharedOutAmongThreadsGivesTheSumsOfOnePlan)
{
    // Enough positions and reflections that the sums are shared out among threads (where the
    // machine has several processors): every amplitude and phase, and the sites' work fields
    // afterwards, exactly as one plan gives them reflection after reflection.
    load("bigcell.vlx");
    ASSERT_EQ(bc.inatcnt, 1);
    const int nsites = 240;
    inat[0] = static_cast<_atrec*>(malgen(inat[0], sizeof(_atrec), bc.inatcap, nsites));
    ASSERT_NE(inat[0], nullptr);
    const int types[] = {6, 7, 8, 16};
    // Site 0 stays as read and serves as the pattern for the rest. The multipliers spread the
    // positions over the cell, and the cycles of four types and five temperature factors make many
    // sites share a pair of them.
    for (int i = 1; i < nsites; ++i) {
        _atrec& a = inat[0][i];
        a = inat[0][0];
        a.xyz[0] = fmod(0.1373 * i, 1.0);
        a.xyz[1] = fmod(0.2711 * i + 0.05, 1.0);
        a.xyz[2] = fmod(0.0917 * i + 0.3, 1.0);
        a.itype = a.sub[0].itype = types[i % 4];
        a.tiso = 0.01 * (i % 5);
    }
    bc.inatcnt = nsites;
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    const int n = bc.nrefl[0];
    ASSERT_GT(n, 30000);
    std::vector<double> work(static_cast<size_t>(nsites));
    // Saved now, because the plan below writes the same fields again.
    for (int i = 0; i < nsites; ++i) work[static_cast<size_t>(i)] = inat[0][i].work;

    // dopowder has released its own table, so the test lends one. The vector owns the memory, and
    // bc.scattab must be null again before the vector goes out of scope.
    std::vector<double> table(static_cast<size_t>(MAXSCAT) * SCATVALS, 0.0);
    bc.scattab = table.data();
    ASSERT_EQ(getscat(), 1);
    bc.liston = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    // P 1 has a single operation, so the cell holds exactly one atom per site.
    ASSERT_EQ(bc.uccnt, nsites);
    SfacPlan plan;
    for (int i = 0; i < n; ++i) {
        const _hklrec& f = form[0][i];
        double A = 0, B = 0;
        const double f2 = plan.calc(f.h, f.k, f.l, f.dsp, A, B);
        ASSERT_EQ(f.famp, sqrt(f2)) << "reflection " << i;
        const double p = A == 0.0 && B == 0.0 ? 0.0 : atan2(B, A);
        // Phases lie above -pi and up to pi. A value within 1e-6 of -pi is moved up a full turn,
        // and fmin stops rounding from taking it past M_PI: -pi itself becomes pi. Two zero sums
        // count as phase 0.
        ASSERT_EQ(f.phase, p <= -M_PI + 1e-6 ? fmin(p + 2.0 * M_PI, M_PI) : p) << "reflection " << i;
    }
    // The fields hold what the last reflection left, so the shared computation has to finish as if
    // the list had been worked through in order.
    for (int i = 0; i < nsites; ++i) EXPECT_EQ(inat[0][i].work, work[static_cast<size_t>(i)]) << "site " << i;
    free(uc);
    uc = nullptr;
    // Count and capacity go to zero with the pointer, so that a later ucarray or unitcell does not
    // rely on memory already freed.
    bc.uccnt = bc.uccap = 0;
    bc.scattab = nullptr;
}

TEST_F(Powder, FailuresStopTheCommand)
{
    load("nacl.vlx");
    answerlisting();
    ASSERT_EQ(dopowder(), 1);
    const int count = bc.nrefl[0];
    const double amp = form[0][0].famp;

    // No scattering factors: the message, and the earlier list stays whole.
    ASSERT_EQ(unlink((dir + "/SCATFAC.DAT").c_str()), 0);
    // The wider range would give a longer list, so an unchanged count and amplitude show that the
    // factors are read before the old list is touched.
    answer([](UiPowderSettings& s) { s.tthmax = 120; s.output = 0; });
    sui.clear();
    EXPECT_EQ(dopowder(), -1);
    EXPECT_TRUE(sui.shown("Scattering factor file open failed"));
    EXPECT_EQ(bc.nrefl[0], count);
    EXPECT_EQ(form[0][0].famp, amp);

    // A listing that cannot be written is reported, not claimed: a directory in its place,
    // and no install directory at all.
    ASSERT_TRUE(writeWholeFile(dir + "/SCATFAC.DAT", readWholeFile(instPath("SCATFAC.DAT"))));
    unlink((dir + "/Powder1.vlt").c_str());
    // A directory under the listing's name makes opening it for writing fail whatever rights the
    // user has, which file permissions would not do for root. The file from the first run has to
    // be removed first to free the name.
    ASSERT_EQ(mkdir((dir + "/Powder1.vlt").c_str(), 0755), 0);
    answerlisting();
    sui.clear();
    EXPECT_EQ(dopowder(), -1);
    EXPECT_TRUE(sui.shown("Powder listing file open failed"));
    wxgen.instdir[0] = '\0';
    answerlisting();
    sui.clear();
    EXPECT_EQ(dopowder(), -1);
    // Without an install directory the scattering factors are missed first, so this message comes
    // and not the one about the listing.
    EXPECT_TRUE(sui.shown("Scattering factor file open failed"));
}

TEST_F(Powder, SharedFactorsGiveEachReflectionsSumsToTheLastBit)
{
    // The pattern's structure factors share scattering and temperature factors between sites;
    // every sum must be calcsfac's exactly, whatever the form codes, with sites sharing a factor,
    // occupants without an entry, and X-rays or neutrons.
    load("ortho.vlx");
    answerlisting(0, 90.0);
    ASSERT_EQ(dopowder(), 1);
    ASSERT_GT(bc.nrefl[0], 100);
    ASSERT_EQ(bc.inatcnt, 3);
    _atrec* at = inat[0];
    at[2].tiso = at[1].tiso;                  // N1 shares S1's factor while their codes agree
    // One site now has three occupants: the original, one that must add nothing, and one at a
    // quarter occupancy whose type has to be reduced before the table is used.
    at[1].nsub = 3;
    at[1].sub[1] = at[1].sub[0];
    at[1].sub[1].itype = 0;                   // no entry: scatters nothing
    at[1].sub[2] = at[1].sub[0];
    at[1].sub[2].itype = 108;                 // folds onto entry 8
    at[1].sub[2].sof = 0.25;
    std::vector<double> table(static_cast<size_t>(MAXSCAT) * SCATVALS, 0.0);
    bc.scattab = table.data();
    ASSERT_EQ(getscat(), 1);
    bc.liston = 0;
    ucarray();
    unitcell(0, bc.inatcnt, bc.uccnt);
    ASSERT_GT(bc.uccnt, 3);
    struct Case { int zn, s, n, radmode; };
    // zn, s and n are the form codes given to sites 0, 1 and 2. The rows mix equal and different
    // codes, so that S1 and N1 share a factor in some and not in others, and one row uses
    // neutrons.
    const Case cases[] = {{8, 10, 10, 0}, {0, 6, 6, 0}, {1, 7, 10, 0}, {2, -1, -1, 0}, {3, 12, -1, 0},
                          {4, 10, 10, 4}, {5, 6, 7, 0}, {9, 10, 6, 0}, {10, 10, 10, 0}, {-1, 8, 10, 0}};
    for (const Case& c : cases) {
        at[0].itf = c.zn;
        at[1].itf = c.s;
        at[2].itf = c.n;
        bc.radmode = c.radmode;
        // A new plan for every row, as the codes and the radiation mode have just changed.
        SfacPlan plan;
        for (int i = 0; i < bc.nrefl[0]; ++i) {
            const _hklrec& f = form[0][i];
            double A1 = 0, B1 = 0, A2 = 0, B2 = 0;
            const double want = calcsfac(f.h, f.k, f.l, f.dsp, A1, B1);
            // calcsfac runs first and its work values are copied at once, because plan.calc writes
            // the same fields and would otherwise be compared with itself.
            const double w[3] = {at[0].work, at[1].work, at[2].work};
            const double got = plan.calc(f.h, f.k, f.l, f.dsp, A2, B2);
            // Compared with == on purpose: a different order of summation could change the last
            // bit, and that counts as a failure here.
            ASSERT_TRUE(want == got && A1 == A2 && B1 == B2) << c.zn << " " << c.s << " reflection " << i;
            ASSERT_TRUE(w[0] == at[0].work && w[1] == at[1].work && w[2] == at[2].work) << c.zn;
        }
    }
    free(uc);
    uc = nullptr;
    bc.uccnt = bc.uccap = 0;
    // The table belongs to a local vector, so the global pointer must not outlive this test.
    bc.scattab = nullptr;
}
