// The transformation dialog's commands: typed fields survive Clear, Invert Matrix and the
// standard matrices; a singular matrix is refused; the symmetry label; Transform and the HKL
// command store the fields first.
#include "structure/convdialog.h"
#include "framework/bigblock.h"   // setblocklimit
#include "framework/numvalid.h"   // numshow
#include "framework/runcommand.h"   // toolargemessage
#include "structure/stdmatrix.h"
#include "structure/transform.h"   // listingpath
#include "structure/finderrun.h"   // deckdecimals
#include "symmetry/symbolshow.h"   // groupname

#include "test_structure_fixture.h"
#include "tests/support/testpaths.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <new>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const double UNIT[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class ConvDialog : public ScratchDocTest {
protected:
    void SetUp() override
    {
        ScratchDocTest::SetUp();
        bc.atomtol = 0.4;
        bc.symtol = 0.1;
        bc.ndec = 6;
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        // The job state outlives deleteinp: start every test from no translations.
        for (double& t : bc.trns) t = 0.0;
        for (double& t : bc.trnx) t = 0.0;
        bc.hklcol[0] = 1;
        bc.hklcol[1] = 2;
        bc.hklcol[2] = 3;
    }

    // Fields as a user leaves them after typing into every kind of field.
    static _convfields typed()
    {
        _convfields f;
        loadconvfields(f);
        const double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 1};
        memcpy(f.xmat, m, sizeof m);
        f.trns[0] = 0.25;   // post-matrix x
        f.trns[3] = 0.5;    // pre-matrix x
        f.trnx[2] = 0.125;
        f.atomtol = 0.7;
        f.symtol = 0.3;
        f.applymode = 2;
        f.ndec = 4;
        return f;
    }

    static void expectmatrix(const double* got, const double* want, const char* note)
    {
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << note << " element " << i;
    }
};

}  // namespace

TEST_F(ConvDialog, CommandsKeepTheTypedFields)
{
    const double inverted[9] = {0.5, 0, 0, 0, 0.25, 0, 0, 0, 1};
    const double* fp = stdmatrices[7].m;
    struct {
        const char* name;
        std::function<bool(_convfields&)> run;
        const double* matrix;   // the matrix afterwards
        bool cleared;           // translations 0 and record 1 a copy of record 0
    } cases[] = {
        {"Invert Matrix", convinvert, inverted, false},
        {"F -> P", [](_convfields& f) { return convstdmatrix(f, 7); }, fp, false},
        {"Clear", convclear, UNIT, true},
    };
    for (const auto& c : cases) {
        copystr(symm[0].hmsym, "F m -3 m");
        copystr(symm[1].hmsym, "P 1");
        _convfields f = typed();
        sui.clear();
        sui.answers.push_back(UI_OK);
        ASSERT_TRUE(c.run(f)) << c.name;
        // Every typed value reached the job state before the fields were refilled from it.
        EXPECT_EQ(bc.atomtol, 0.7) << c.name;
        EXPECT_EQ(f.atomtol, 0.7) << c.name;
        EXPECT_EQ(f.symtol, 0.3) << c.name;
        EXPECT_EQ(f.applymode, 2) << c.name;
        EXPECT_STREQ(bc.fmtnum, "%8.4f") << c.name;
        expectmatrix(bc.xmat, c.matrix, c.name);
        expectmatrix(f.xmat, c.matrix, c.name);
        EXPECT_EQ(f.trns[0], c.cleared ? 0.0 : 0.25) << c.name;
        EXPECT_EQ(f.trns[3], c.cleared ? 0.0 : 0.5) << c.name;
        EXPECT_EQ(f.trnx[2], c.cleared ? 0.0 : 0.125) << c.name;
        EXPECT_STREQ(symm[1].hmsym, c.cleared ? "F m -3 m" : "P 1") << c.name;

        // Declined: neither the job state nor the fields change.
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        bc.atomtol = 0.4;
        f = typed();
        sui.answers.push_back(UI_CANCEL);
        EXPECT_FALSE(c.run(f)) << c.name;
        EXPECT_EQ(bc.atomtol, 0.4) << c.name;
        expectmatrix(bc.xmat, UNIT, c.name);
        EXPECT_EQ(f.xmat[0], 2.0) << c.name;
    }
}

TEST_F(ConvDialog, QuestionsAndTheirCaptions)
{
    _convfields f = typed();
    sui.answers = {UI_CANCEL, UI_CANCEL, UI_CANCEL};
    convclear(f);
    convinvert(f);
    convstdmatrix(f, 7);
    ASSERT_EQ(sui.events.size(), 3u);
    EXPECT_EQ(sui.events[0].text,
              "Do you want to clear the conversion matrix and translations and reset the new symmetry to the old?");
    EXPECT_EQ(sui.events[1].text, "Do you want to invert the transformation matrix?");
    EXPECT_EQ(sui.events[2].text, "Do you want to replace the current matrix with F -> P          ?");
    for (const auto& e : sui.events) {
        EXPECT_EQ(e.kind, "ask");
        EXPECT_EQ(e.caption, "");
    }
    // An index outside the table asks nothing.
    sui.clear();
    EXPECT_FALSE(convstdmatrix(f, -1));
    EXPECT_FALSE(convstdmatrix(f, NSTDMATRIX));
    EXPECT_TRUE(sui.events.empty());
}

TEST_F(ConvDialog, SingularMatrixIsNotInverted)
{
    _convfields f = typed();
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    memcpy(f.xmat, singular, sizeof singular);
    sui.answers.push_back(UI_OK);
    EXPECT_TRUE(convinvert(f));
    EXPECT_TRUE(sui.shown(SINGULARMATRIX));
    expectmatrix(bc.xmat, singular, "the typed matrix is kept");
    expectmatrix(f.xmat, singular, "and shown again");
    EXPECT_EQ(f.atomtol, 0.7);
}

TEST_F(ConvDialog, SymmetryLabel)
{
    std::string longsym(39, 'x');
    struct {
        int symopt;
        const char* hm;
        std::string label;
        int nsym = 1;   // record 1's operator lines
    } cases[] = {
        {SYMOPT_SPACEGROUP, "P 1 21/c 1", "Use specified symmetry - Space group: P 1 21/c 1"},
        {SYMOPT_CUSTOM, "Custom", "Use specified symmetry - Custom: Custom"},
        {SYMOPT_NONE, "P 1", "Original atoms"},
        {2, "P 1", "Original atoms"},
        // No lines for the new cell: the item is not shown (SymmetryChoiceWithoutAGroup).
        {SYMOPT_NONE, "", "Original atoms", 0},
        {SYMOPT_SPACEGROUP, longsym.c_str(), "Use specified symmetry - Space group: " + longsym},
    };
    for (const auto& c : cases) {
        symm[1].symopt = c.symopt;
        symm[1].nsym = c.nsym;
        copystr(symm[1].hmsym, c.hm);
        char out[96];
        newsymlabel(out, sizeof out);
        EXPECT_EQ(out, c.label);
    }
    // A short buffer is cut, never overrun.
    char small[12];
    memset(small, 'z', sizeof small);
    newsymlabel(small, 8);
    EXPECT_STREQ(small, "Use spe");
    EXPECT_EQ(small[8], 'z');
}

// The item the symmetry choice shows chosen is the one Transform takes: without operator lines
// for the new cell the second item would make it P 1 just as the first does, so it is not
// offered and a stored second shows (and is taken) as the first; the symmetry dialogs that give
// the new cell the group it lacked choose the second.
TEST_F(ConvDialog, SymmetryChoiceShowsWhatItTakes)
{
    struct Case { int nsym; int stored; int shown; const char* note; };
    const Case cases[] = {
        {0, 1, 0, "the second stored but not offered: the first, P1, what the run does"},
        {0, 0, 0, "the first"},
        {0, 2, 2, "the finder"},
        {3, 0, 0, "a group, the first chosen: the first"},
        {3, 1, 1, "a group, the second chosen: the second"},
        {3, 2, 2, "a group, the finder chosen: the finder"},
    };
    for (const Case& c : cases) {
        symm[1].nsym = c.nsym;
        EXPECT_EQ(newsymoffered(), c.nsym > 0) << c.note;
        EXPECT_EQ(newsymshown(c.stored), c.shown) << c.note;
        EXPECT_EQ(newsymshown(newsymshown(c.stored)), c.shown) << c.note << ": what is taken shows the same again";
    }
    // The finder runs on whole cells only: with the input atoms only (or a translation) its
    // item is not offered, and the new record keeps its group (P1 without one), as the run does.
    struct Mode { int nsym; int stored; int mode; int shown; const char* note; };
    const Mode modes[] = {
        {3, 2, 1, 1, "the finder stored, input atoms only: the new record's group"},
        {0, 2, 1, 0, "the same without a group: P1"},
        {3, 2, 0, 1, "translation only: the group"},
        {3, 2, 2, 2, "whole cells: the finder"},
        {3, 1, 1, 1, "the group, input atoms only: the group"},
    };
    for (const Mode& m : modes) {
        symm[1].nsym = m.nsym;
        EXPECT_EQ(newsymfinderoffered(m.mode), m.mode == 2) << m.note;
        EXPECT_EQ(newsymshown(m.stored, m.mode), m.shown) << m.note;
    }
    struct After { bool before; int nsym; int current; int shown; const char* note; };
    const After after[] = {
        {false, 1, 0, 1, "the dialogs gave the new cell a group: it is the one used"},
        {false, 1, 2, 1, "also after the finder was chosen"},
        {true, 1, 0, 0, "a group before and after: the choice stays"},
        {true, 1, 2, 2, "a group before and after, the finder chosen: stays"},
        {false, 0, 0, 0, "still no group: the first"},
        {true, 0, 1, 0, "the group taken away: the first"},
    };
    for (const After& a : after) {
        symm[1].nsym = a.nsym;
        EXPECT_EQ(newsymafterset(a.current, a.before), a.shown) << a.note;
    }
}

// Each item the dialog shows chosen does what it says, in both modes that build a new record:
// the stored choice is shown as newsymshown gives it, and Transform with the item shown gives
// the new record the group the item names (P1 for the first, the given group for the second),
// as the listing says; the record's symbols and operator lines agree.
TEST_F(ConvDialog, EachShownSymmetryItemDoesWhatItSays)
{
    struct Case {
        const char* record1;   // the new record's group, nullptr: none
        bool lines;            // with its operator lines (a conversion of an earlier version had none)
        int stored;
        int mode;
        const char* group;     // the new record's group afterwards
        const char* listed;    // in the listing
        const char* note;
    };
    const Case cases[] = {
        {nullptr, false, 1, 1, "P 1", nullptr, "no group for the new cell: P1 shown, P1 made"},
        {nullptr, false, 1, 2, "P 1", "New Symmetry - None - space group P1", "the same for whole cells"},
        {"P 1 21 1", false, 1, 1, "P 1", "New Symmetry - Space group: P 1\n", "a symbol without lines: P1 shown, P1 made"},
        {"P 1 21 1", true, 1, 1, "P 1 21 1", "New Symmetry - Space group: P 1 21 1", "a group: it is shown and used"},
        {"P 1 21 1", true, 0, 1, "P 1", "New Symmetry - Space group: P 1\n",
         "P1 chosen over a group: the lines of the group go too"},
        {"P 1 21 1", true, 0, 2, "P 1", "New Symmetry - None - space group P1", "P1 chosen over a group, whole cells"},
        {"P 1 21 1", true, 2, 1, "P 1 21 1", "New Symmetry - Space group: P 1 21 1",
         "the finder stored, input atoms only: the group, which the run keeps"},
        {nullptr, false, 2, 1, "P 1", nullptr, "the finder stored, input atoms only, no group: P1"},
    };
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5, 6, 7, 90, 100, 90);
        ASSERT_TRUE(setgroup(0, "P 1 21 1"));
        addsite("Na1", 11, 0.1, 0.2, 0.3);
        symm[1] = symm[0];
        if (c.record1) {
            ASSERT_TRUE(setgroup(1, c.record1));
            if (!c.lines) symm[1].nsym = 0;
        } else {
            memset(&symm[1], 0, sizeof symm[1]);
        }
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        bc.newsym = c.stored - 1;
        _convfields f;
        loadconvfields(f);
        f.applymode = c.mode;
        f.newsymindex = newsymshown(f.newsymindex, f.applymode);   // the item the dialog shows chosen
        char label[96];
        newsymlabel(label, sizeof label);
        ASSERT_TRUE(convaccept(f)) << c.note;
        EXPECT_EQ(groupname(symm[1]), c.group) << c.note;
        if (std::string(c.group) == "P 1") {
            EXPECT_EQ(f.newsymindex, 0) << c.note;
            EXPECT_EQ(symm[1].nsym, 1) << c.note << ": P1's one operator line";
            EXPECT_EQ(std::string(symm[1].symline[0]).rfind("X,Y,Z", 0), 0u) << c.note;
        } else {
            EXPECT_EQ(std::string("Use specified symmetry - Space group: ") + c.group, label) << c.note;
            EXPECT_EQ(symm[1].nsym, 2) << c.note;
        }
        const std::string listing = readWholeFile(dir + "/doc.vlt");
        if (c.listed) {
            EXPECT_NE(listing.find(c.listed), std::string::npos) << c.note << "\n" << listing;
        }
    }
}

TEST_F(ConvDialog, TransformStoresTheFieldsFirst)
{
    setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "F m -3 m"));
    addsite("Na1", 11, 0, 0, 0);
    addsite("Cl1", 17, 0.5, 0.5, 0.5);
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);
    f.applymode = 2;
    f.newsymindex = 0;   // P1
    f.atomtol = 0.0;
    sui.clear();
    ASSERT_TRUE(convaccept(f));
    EXPECT_GE(sui.busyRaised, 1) << "the transformation works under the busy cursor";
    EXPECT_EQ(sui.busyDepth, 0) << "and puts it back";
    EXPECT_EQ(bc.atomtol, 0.00001);
    EXPECT_EQ(bc.newsym, -1);
    EXPECT_EQ(symm[1].nsym, 1) << "the new record is P1";
    EXPECT_NEAR(symm[1].cell[0], 5.64 / std::sqrt(2.0), 1e-6);
    EXPECT_EQ(bc.newcnt, 2) << "the primitive cell of rock salt holds one Na and one Cl";
    EXPECT_NE(readWholeFile(dir + "/doc.vlt").find("Transforming all atoms in unit cells"), std::string::npos);

    // A singular matrix transforms nothing.
    const double singular[9] = {1, 1, 0, 1, 1, 0, 0, 0, 1};
    memcpy(f.xmat, singular, sizeof singular);
    bc.newcnt = 0;
    sui.clear();
    EXPECT_FALSE(convaccept(f));
    EXPECT_TRUE(sui.shown(SINGULARMATRIX));
    EXPECT_EQ(bc.newcnt, 0);
}

TEST_F(ConvDialog, HklCommand)
{
    const std::string in = dir + "/in.hkl", out = dir + "/out.hkl";
    writeWholeFile(in, "1 0 0 12.5 0.3 7\n1 1 1 4.0 0.2 9\n");
    _convfields f;
    loadconvfields(f);
    memcpy(f.xmat, stdmatrices[7].m, sizeof f.xmat);
    f.hklcol[0] = 0;
    sui.files = {in, out};
    // 1 0 0 comes out fractional: Yes scales it to face indices (the default, No, leaves it out).
    sui.answers.push_back(UI_YES);
    EXPECT_TRUE(convhkl(f, convhklchooser));
    EXPECT_TRUE(sui.shown("Invalid column(s) for indices - reset to 1 2 3"));
    expectmatrix(bc.xmat, stdmatrices[7].m, "the typed matrix is used");
    EXPECT_EQ(readWholeFile(out), "0 1 1 12.5 0.3 7\n1 1 1 4.0 0.2 9\n") << "every field of a line is kept";

    // The input chosen again as output would be emptied before it is read: refused.
    sui.clear();
    sui.files = {in, in};
    EXPECT_FALSE(convhkl(f, convhklchooser));
    EXPECT_TRUE(sui.shown("The output HKL file must not be the input file"));
    EXPECT_EQ(readWholeFile(in), "1 0 0 12.5 0.3 7\n1 1 1 4.0 0.2 9\n");
    // Cancelling the input selector asks nothing more.
    sui.clear();
    sui.files = {""};
    EXPECT_FALSE(convhkl(f, convhklchooser));
    unlink(in.c_str());
    unlink(out.c_str());
}

namespace {
int symrec = -1;
void fakegetsymmetry() { symrec = bc.irec; }
}  // namespace

TEST_F(ConvDialog, SymmetryButtonWorksOnTheNewRecord)
{
    bc.irec = 0;
    convsymmetry(fakegetsymmetry);
    EXPECT_EQ(symrec, 1);
    EXPECT_EQ(bc.irec, 0);
}


TEST_F(ConvDialog, FinderToleranceSmallAgainstTheNewCell)
{
    setcell(0, 4, 6, 8, 90, 90, 90);
    struct Case {
        double tol;
        double m[9];
        int newsym, apply;   // the dialog's choices: 2 the finder, 2 full unit cells
        bool taken;
        const char* note;
    };
    const Case cases[] = {
        {0.5, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, true, "below a quarter of a = 4"},
        {1.0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "a quarter of a = 4"},
        {1.5, {2, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "the new cell's shortest edge is b = 6"},
        {1.4, {2, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, true, "below a quarter of the new b"},
        {0.9, {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "a halved a of 2 A"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "1000 A"},
        {0, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 2, false, "zero"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, 2, true, "no finder: the field is not used"},
        {1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 2, 1, true, "input atoms only: the finder does not run"},
    };
    for (const Case& c : cases) EXPECT_EQ(convsymtolrefusal(c.tol, c.m, c.newsym, c.apply).empty(), c.taken) << c.note;
}

// The inverse of an F -> P matrix and of a rotation hold zeros that the arithmetic leaves
// negative: the fields show them as 0, never "-0".
TEST_F(ConvDialog, InvertedMatrixShowsZerosAsZero)
{
    const double cases[][9] = {
        {0, 0.5, 0.5, 0.5, 0, 0.5, 0.5, 0.5, 0},   // F -> P
        {0, -1, 0, 1, 0, 0, 0, 0, 1},              // a fourfold rotation
        {-1, 0, 0, 0, -1, 0, 0, 0, 1},             // a twofold rotation
    };
    for (const auto& m : cases) {
        _convfields f = typed();
        memcpy(f.xmat, m, sizeof f.xmat);
        sui.answers.push_back(UI_OK);
        ASSERT_TRUE(convinvert(f));
        for (int i = 0; i < 9; ++i) {
            EXPECT_NE(numshow(f.xmat[i]), "-0") << "element " << i;
            EXPECT_NE(numshow(bc.xmat[i]), "-0") << "element " << i;
        }
    }
    EXPECT_EQ(numshow(-0.0), "0");
}

// A structure that never had a matrix (new, imported) opens the dialog with the identity, so
// OK transforms instead of refusing a matrix of zeros; a stored matrix is shown as stored.
TEST_F(ConvDialog, NoStoredMatrixOpensAsTheIdentity)
{
    struct Case { double m[9]; double shown[9]; const char* note; };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "zeros: none stored"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 1}, {2, 0, 0, 0, 1, 0, 0, 0, 1}, "a stored matrix"},
        {{0, 0, 0, 0, 0, 0, 0, 0, -0.0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "a negative zero is a zero"},
    };
    for (const Case& c : cases) {
        memcpy(bc.xmat, c.m, sizeof bc.xmat);
        _convfields f;
        loadconvfields(f);
        expectmatrix(f.xmat, c.shown, c.note);
    }
    // OK with the fields as they opened transforms (no "cannot be inverted").
    memset(bc.xmat, 0, sizeof bc.xmat);
    setcell(0, 4, 4, 4, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("Na1", 11, 0, 0, 0);
    _convfields f;
    loadconvfields(f);
    f.newsymindex = 0;
    sui.clear();
    EXPECT_TRUE(convaccept(f));
    EXPECT_FALSE(sui.shown(SINGULARMATRIX));
    EXPECT_EQ(bc.newcnt, 1);
}

// The listing of a document without a file is named after it and goes where the user's
// documents go, never into the install directory (which a system install cannot write).
TEST_F(ConvDialog, TheListingOfAnUntitledDocumentGoesWithTheUsersDocuments)
{
    const std::string inst = dir + "/install", home = dir + "/home", work = dir + "/work";
    for (const std::string& d : {inst, inst + "/Samples", home, work}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    const char* oldhome = getenv("HOME");
    const std::string keephome = oldhome ? oldhome : "";
    setenv("HOME", home.c_str(), 1);
    copystr(wxgen.instdir, inst.c_str());
    struct Case { const char* docpath; const char* docname; std::string lastdir; std::string want; const char* note; };
    const Case cases[] = {
        {"/d/quartz.vlx", "quartz.vlx", work, "/d/quartz.vlt", "a document with a file: beside it"},
        {"", "Untitled.vlx", inst + "/Samples", home + "/Untitled.vlt", "the samples of the install: the home folder"},
        {"", "untitled.vlx", work, work + "/untitled.vlt", "the folder the user works in"},
        {"", "", dir + "/missing", home + "/Untitled.vlt", "no name, a folder that is gone: the untitled document's one name"},
    };
    for (const Case& c : cases) {
        copystr(wxgen.docpath, c.docpath);
        copystr(wxgen.docname, c.docname);
        copystr(wxgen.lastdir, c.lastdir.c_str());
        char out[256];
        listingpath(out, sizeof out);
        EXPECT_EQ(std::string(out), c.want) << c.note;
    }
    if (oldhome) setenv("HOME", keephome.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(ConvDialog, MemoryRunningOutKeepsTheListingBefore)
{
    // The memory runs out while the listing of a run is half written (here at the question
    // the run asks before very many positions): the run's listing goes, the one in place
    // stays whole, and the message says why the command ended.
    struct OutOfMemoryAtAsk : ScriptedUi {
        int ask(const char* text, const char* caption, int buttons) override
        {
            ScriptedUi::ask(text, caption, buttons);
            throw std::bad_alloc();
        }
    } oom;
    const std::string listing = dir + "/doc.vlt";
    const std::string before = "The listing of the run before\n";
    {
        FILE* f = fopen(listing.c_str(), "w");
        ASSERT_TRUE(f);
        fputs(before.c_str(), f);
        fclose(f);
    }
    setcell(0, 4, 5, 6, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    addsite("A1", 1, 0.1, 0.2, 0.3);
    addsite("B1", 2, 0.6, 0.7, 0.8);
    _convfields f;
    loadconvfields(f);
    const double big[9] = {100, 0, 0, 0, 100, 0, 0, 0, 100};
    memcpy(f.xmat, big, sizeof big);
    f.applymode = 2;
    f.newsymindex = 0;   // P1
    setUi(&oom);
    const bool done = convaccept(f);
    setUi(&sui);
    EXPECT_FALSE(done);
    ASSERT_EQ(oom.events.size(), 2u);
    EXPECT_EQ(oom.events[0].kind, "ask");
    EXPECT_EQ(oom.events[1].text, toolargemessage("Transform"));
    EXPECT_EQ(readWholeFile(listing), before);
    EXPECT_EQ(bc.listfile, nullptr);
    EXPECT_EQ(bc.liston, 0);
    // No working file of the run is left beside the listing.
    DIR* d = opendir(dir.c_str());
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"doc.vlt"});
}

TEST_F(ConvDialog, MemoryRunningOutAfterTheListingKeepsTheRunBefore)
{
    // Rock salt to 3 x 3 x 3 in P1 after a first run to 2 x 1 x 1: an allocation that fails
    // once the run's listing is under way (the new atoms, the new cell) is said, the command
    // ends as one that ran out of memory, and the structure, the records and the listing of
    // the first run stay.
    setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "F m -3 m"));
    addsite("Na", 1, 0, 0, 0);
    addsite("Cl", 2, 0.5, 0.5, 0.5);
    struct Fail {
        size_t limit;       // the largest block had
        const char* said;   // the run's own message before the command's
        const char* note;
    };
    // 216 new atoms; the new cell's first block holds (5.64 * 3)^3 / 8 + 50 = 655 positions.
    const Fail fails[] = {
        {216 * sizeof(_atrec) - 1, "New input (inat[1]) memory allocation failed", "the new atoms"},
        {655 * sizeof(_ucat) - 1, "New cell memory allocation failed", "the new cell"},
    };
    ASSERT_LT(655 * sizeof(_ucat), 216 * sizeof(_atrec)) << "the fixture's limits must part the two";
    for (const Fail& fl : fails) {
        _convfields f;
        loadconvfields(f);
        const double two[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
        memcpy(f.xmat, two, sizeof two);
        f.applymode = 2;
        f.newsymindex = 0;   // P1
        ASSERT_TRUE(convaccept(f));
        ASSERT_EQ(bc.newcnt, 16);
        const std::vector<_atrec> before(inat[1], inat[1] + bc.newcnt);
        const _symm rec1 = symm[1];
        const std::string listing = readWholeFile(dir + "/doc.vlt");
        ASSERT_NE(listing.find("Symmetry-unique atoms in new unit cell"), std::string::npos);

        const double three[9] = {3, 0, 0, 0, 3, 0, 0, 0, 3};
        memcpy(f.xmat, three, sizeof three);
        sui.clear();
        setblocklimit(fl.limit);
        const bool done = convaccept(f);
        setblocklimit(0);
        EXPECT_FALSE(done) << fl.note;
        const std::vector<std::string> texts = sui.texts();
        ASSERT_GE(texts.size(), 2u) << fl.note;
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(fl.said)), texts.end()) << fl.note << ": " << texts[0];
        EXPECT_EQ(texts.back(), toolargemessage("Transform")) << fl.note;
        ASSERT_EQ(bc.newcnt, 16) << fl.note;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(inat[1][i].xyz[j], before[i].xyz[j]) << fl.note;
        // The record as the dialog's fields left it for the run: the first run's cell.
        EXPECT_EQ(memcmp(symm[1].cell, rec1.cell, sizeof rec1.cell), 0) << fl.note << ": the new cell changed";
        EXPECT_EQ(symm[1].nsym, rec1.nsym) << fl.note;
        EXPECT_EQ(readWholeFile(dir + "/doc.vlt"), listing) << fl.note;
        EXPECT_EQ(bc.listfile, nullptr);
        EXPECT_EQ(bc.liston, 0);
        EXPECT_EQ(inat[2], nullptr) << fl.note << ": the run's work arrays go";
        EXPECT_EQ(nc, nullptr) << fl.note;
    }
}

// "Numbers after decimal" takes what keeps a crystal: fewer decimals than the coordinates'
// own (0 put every atom on 0 or 1) and more than a double carries (17 wrote its binary noise)
// are refused with the range; a count kept from before outside it opens as the nearest.
TEST_F(ConvDialog, DecimalsTakeWhatKeepsACrystal)
{
    struct Case { int ndec; bool taken; int kept; const char* note; };
    const Case cases[] = {
        {0, false, MINNDEC, "no decimals: every coordinate 0 or 1"},
        {3, false, MINNDEC, "below the coordinates' own precision"},
        {MINNDEC, true, MINNDEC, "the least"},
        {6, true, 6, "the default"},
        {MAXNDEC, true, MAXNDEC, "the most a double carries"},
        {17, false, MAXNDEC, "binary noise"},
        {-2, false, MINNDEC, "no count of decimals"},
    };
    for (const Case& c : cases) {
        const std::string msg = convndecrefusal(c.ndec);
        EXPECT_EQ(msg.empty(), c.taken) << c.note;
        if (!c.taken) {
            EXPECT_NE(msg.find("it takes 4 to 15 decimals"), std::string::npos) << c.note << ": " << msg;
            EXPECT_EQ(msg.rfind(std::string("Value of ") + std::to_string(c.ndec) + " is ", 0), 0u) << msg;
        }
        // A count read from the settings (or given to the core) is held to the range.
        bc.ndec = c.ndec;
        setnumformats();
        EXPECT_EQ(bc.ndec, c.kept) << c.note;
        char want[32];
        snprintf(want, sizeof want, "%%%d.%df", c.kept + 4, c.kept);
        EXPECT_STREQ(bc.fmtnum, want) << c.note;
        _convfields f;
        loadconvfields(f);
        EXPECT_EQ(f.ndec, c.kept) << c.note;
    }
    EXPECT_EQ(convndecrefusal(0), "Value of 0 is lower than limit of 4 in the field 'Numbers after decimal': it takes 4 to "
                                  "15 decimals (fewer lose the precision of the coordinates, more show only the noise of "
                                  "their binary form)");
    bc.ndec = 6;
    setnumformats();
}

// A tolerance (A) below the least the transformation takes is raised to it with a word: 0
// would merge no two images of a site, a negative one none at all.
TEST_F(ConvDialog, ToleranceRaisedIsSaid)
{
    struct Case { double tol; bool said; };
    const Case cases[] = {{0.0, true}, {-0.4, true}, {0.000001, true}, {0.00001, false}, {0.4, false}};
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 5.64, 5.64, 5.64, 90, 90, 90);
        ASSERT_TRUE(setgroup(0, "F m -3 m"));
        addsite("Na1", 11, 0, 0, 0);
        memcpy(bc.xmat, UNIT, sizeof bc.xmat);
        _convfields f;
        loadconvfields(f);
        f.applymode = 1;
        f.atomtol = c.tol;
        sui.clear();
        ASSERT_TRUE(convaccept(f));
        EXPECT_EQ(convtolnote(c.tol).empty(), !c.said) << c.tol;
        EXPECT_EQ(sui.shown(convtolnote(c.tol).c_str()), c.said) << c.tol;
        EXPECT_EQ(bc.atomtol, c.said ? 0.00001 : c.tol);
    }
    EXPECT_EQ(convtolnote(0.0), "Tolerance (A) of 0 is below the least the transformation takes: 1e-05 is used");
}

// The Cartesian-crystal conversion of a PDB or mmCIF import is one of the input atoms: the
// dialog shows "Input atoms only" for it, and Transform runs that, while the job's own Apply-to
// mode stays what it was (saved so, and the next structure opens with it). A mode the user
// picks becomes the job's.
TEST_F(ConvDialog, ConversionModeIsTheDocuments)
{
    const double conv[9] = {30, 0, 0, 0, 40, 0, -8.682409, 0, 49.240388};
    struct Case {
        bool cartesian;      // the input record is the 1 A Cartesian cube
        const double* xmat;
        int job;             // the job's mode
        int pick;            // the mode picked in the dialog, -1 as shown
        int shown, run, stored;
        const char* note;
    };
    const Case cases[] = {
        {true, conv, 2, -1, 1, 1, 2, "a conversion: Input atoms only shown and run, the job keeps Full unit cells"},
        {true, conv, 0, -1, 0, 0, 0, "the job's Translation only stays"},
        {true, conv, 2, 0, 1, 0, 0, "the user picks Translation only: the job's"},
        // (its full cells are refused: the 1 A cube repeats every atom at each Angstrom)
        {true, UNIT, 1, -1, 1, 1, 1, "a Cartesian record without a conversion: the job's"},
        {false, UNIT, 2, -1, 2, 2, 2, "a crystal: the job's"},
        {false, UNIT, 1, -1, 1, 1, 1, "a crystal, Input atoms only the job's"},
    };
    for (const Case& c : cases) {
        deleteinp();
        if (c.cartesian) {
            setcell(0, 1, 1, 1, 90, 90, 90);
            symm[0].axsys = 8;
        } else {
            setcell(0, 5, 6, 7, 90, 90, 90);
        }
        ASSERT_TRUE(setgroup(0, "P 1"));
        symm[1] = symm[0];
        addsite("C1", 6, 10, 20, 30);
        memcpy(bc.xmat, c.xmat, sizeof bc.xmat);
        bc.applymode = c.job;
        bc.newsym = -1;
        _convfields f;
        loadconvfields(f);
        EXPECT_EQ(f.applymode, c.shown) << c.note;
        if (c.pick >= 0) f.applymode = c.pick;
        if (c.run == 2) f.applymode = c.run;   // whole cells of one site: quick
        ASSERT_TRUE(convaccept(f)) << c.note;
        const std::string listing = readWholeFile(dir + "/doc.vlt");
        const char* heads[] = {"Translation only", "Transforming input atoms only", "Transforming all atoms in unit cells"};
        EXPECT_NE(listing.find(heads[c.run]), std::string::npos) << c.note;
        EXPECT_EQ(bc.applymode, c.stored) << c.note;
    }
}

// The finder's deck carries the coordinates to the precision its tolerance needs: six decimals
// (what it always had) for a small cell, more where six would move positions of a large cell
// apart by more than half the tolerance (a 5 x 5 x 15 supercell of rock salt at the default
// tolerance needs seven).
TEST_F(ConvDialog, DeckDecimalsFollowTheTolerance)
{
    struct Case { double tol; double a, b, c; int d; const char* note; };
    const Case cases[] = {
        {2e-5, 5.64, 5.64, 5.64, 6, "rock salt at the default tolerance: six, as before"},
        {0.001, 3.209, 5.558, 5.211, 6, "a coarse tolerance"},
        {2e-5, 28.2, 28.2, 84.6, 7, "rock salt 5 x 5 x 15"},
        {2e-5, 200, 200, 200, 8, "a protein cell"},
        {1e-6, 1000, 1000, 1000, 10, "the finder's least tolerance on a large cell"},
        {1e-30, 1000, 1000, 1000, 17, "at most 17"},
        {0.0, 84.6, 84.6, 84.6, 6, "no tolerance: six (the run is refused anyway)"},
    };
    for (const Case& c : cases) {
        const double cell[3] = {c.a, c.b, c.c};
        EXPECT_EQ(deckdecimals(c.tol, cell), c.d) << c.note;
    }
}

// An exact rock-salt supercell of 5 x 5 x 15 cells in P 1 (3000 sites, coordinates to eight
// decimals), the finder of the install directory at the default tolerance: F m -3 m on the
// cell of rock salt. With six decimals in its deck (1/30 as 0.033333, 2.8e-5 A off on the 85 A
// edge) it found I 4/m m m.
TEST_F(ConvDialog, FinderFindsTheGroupOfALargeExactSupercell)
{
    copystr(wxgen.instdir, VELDRIX_INSTDIR);
    copystr(wxgen.datadir, dir.c_str());
    setcell(0, 5 * 5.64, 5 * 5.64, 15 * 5.64, 90, 90, 90);
    ASSERT_TRUE(setgroup(0, "P 1"));
    symm[1] = symm[0];
    const double fcc[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
    auto eight = [](double v) { return std::round((v - std::floor(v)) * 1e8) / 1e8; };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 15; ++k)
                for (const auto& p : fcc)
                    for (int s = 0; s < 2; ++s)
                        addsite(s ? "Cl" : "Na", s ? 17 : 11, eight((i + p[0] + 0.5 * s) / 5), eight((j + p[1]) / 5),
                                eight((k + p[2]) / 15));
    ASSERT_EQ(bc.inatcnt, 3000);
    memcpy(bc.xmat, UNIT, sizeof bc.xmat);
    bc.symtol = 2e-5;   // the default
    _convfields f;
    loadconvfields(f);
    f.applymode = 2;
    f.newsymindex = 2;   // Use GORVANT
    sui.clear();
    sui.answers.assign(4, UI_NO);   // no recycling
    ASSERT_TRUE(convaccept(f));
    const std::string listing = readWholeFile(dir + "/doc.vlt");
    EXPECT_NE(listing.find("Space Group 225"), std::string::npos) << listing.substr(0, 3000);
    EXPECT_EQ(symm[1].sgnum, 225);
    EXPECT_NEAR(symm[1].cell[0], 5.64, 1e-6);
    EXPECT_NEAR(symm[1].cell[2], 5.64, 1e-6);
    EXPECT_EQ(bc.newcnt, 2) << "one Na and one Cl";
}

// A conversion saved by an earlier version names the new record's group without its operator
// lines: the dialog gives the record the lines of its symbol, on the crystal's cell, so the
// item that names the group is offered and does what it says. A symbol the engine cannot take
// cleanly leaves the record as it was, and the user is shown nothing.
TEST_F(ConvDialog, GroupNamedWithoutLinesGetsThem)
{
    const double conv[9] = {30, 0, 0, 0, 40, 0, -8.682409, 0, 49.240388};
    struct Case { const char* symbol; bool built; int lines; };
    const Case cases[] = {{"P 1 21 1", true, 2}, {"P 6", false, 0}, {"Q 9 9", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        deleteinp();
        setcell(0, 1, 1, 1, 90, 90, 90);
        symm[0].axsys = 8;
        ASSERT_TRUE(setgroup(0, "P 1"));
        memset(&symm[1], 0, sizeof symm[1]);
        copystr(symm[1].hmsym, c.symbol);
        symm[1].symopt = SYMOPT_SPACEGROUP;
        memcpy(bc.xmat, conv, sizeof bc.xmat);
        sui.clear();
        EXPECT_EQ(newsymfromsymbol(), c.built) << c.symbol;
        EXPECT_TRUE(sui.events.empty()) << c.symbol << ": " << sui.events[0].text;
        EXPECT_EQ(symm[1].nsym, c.lines) << c.symbol;
        EXPECT_EQ(newsymoffered(), c.built) << c.symbol;
        EXPECT_STREQ(symm[1].hmsym, c.symbol) << c.symbol << ": the record keeps its symbol";
        EXPECT_EQ(bc.irec, 0);
    }
}
